// The window's pictures as the build renders them from their SVG sources, found where the
// window looks for them. Each is checked for what the window relies on: it loads, its
// background is see-through, and it is big enough for the largest size it is drawn at.
#include "ui/Language.h"

#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Kelvora;

namespace {

QImage load(const QString& path)
{
    QImage image(path);
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32);
}

int alphaAt(const QImage& image, double fx, double fy)
{
    return qAlpha(image.pixel(int(fx * (image.width() - 1)), int(fy * (image.height() - 1))));
}

// The smallest rectangle holding every clearly visible pixel.
QRect opaqueBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) > 128)
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

double differingShare(const QImage& a, const QImage& b)
{
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = qAbs(qRed(la[x]) - qRed(lb[x])) + qAbs(qGreen(la[x]) - qGreen(lb[x]))
                          + qAbs(qBlue(la[x]) - qBlue(lb[x])) + qAbs(qAlpha(la[x]) - qAlpha(lb[x]));
            if (d > 96)
                ++differing;
        }
    }
    return double(differing) / (double(a.width()) * a.height());
}

std::vector<QString> characterPaths()
{
    std::vector<QString> paths;
    for (int mood = 1; mood <= 8; ++mood)
        paths.push_back(resolveCharacterImagePath(mood));
    return paths;
}

std::vector<QString> allPaths()
{
    std::vector<QString> paths = characterPaths();
    for (const char* name : {"starshape.png", "starframe.png", "view_cloud01_01.png"})
        paths.push_back(resolveImagePath(QString::fromLatin1(name)));
    return paths;
}

} // namespace

TEST(Images, EveryPictureIsThereAndHasASeeThroughBackground)
{
    for (const QString& path : allPaths()) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_GT(QFileInfo(path).size(), 0);
        const QImage image = load(path);
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.hasAlphaChannel());
        for (auto [fx, fy] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}})
            EXPECT_EQ(alphaAt(image, fx, fy), 0) << "corner " << fx << "," << fy;
    }
}

TEST(Images, StarsAreSquareAndNeverScaledUp)
{
    // The largest background star is 2 x 52 px across.
    for (const char* name : {"starshape.png", "starframe.png"}) {
        SCOPED_TRACE(name);
        const QImage star = load(resolveImagePath(QString::fromLatin1(name)));
        ASSERT_FALSE(star.isNull());
        EXPECT_EQ(star.width(), star.height());
        EXPECT_GE(star.width(), 104);
        EXPECT_LE(star.width(), 256);
    }
    // The filled star is solid in the middle; the outline star is hollow, with its line
    // on the way up to the top point.
    const QImage filled = load(resolveImagePath(QStringLiteral("starshape.png")));
    const QImage frame = load(resolveImagePath(QStringLiteral("starframe.png")));
    ASSERT_FALSE(filled.isNull());
    ASSERT_FALSE(frame.isNull());
    EXPECT_GT(alphaAt(filled, 0.5, 0.55), 200);
    EXPECT_LT(alphaAt(frame, 0.5, 0.55), 30);
    int lineAlpha = 0;
    for (int y = 0; y < frame.height() / 2; ++y)
        lineAlpha = qMax(lineAlpha, qAlpha(frame.pixel(frame.width() / 2, y)));
    EXPECT_GT(lineAlpha, 200);
}

TEST(Images, CloudIsWideSolidAndLargeEnoughForTheBiggestCloud)
{
    const QImage cloud = load(resolveImagePath(QStringLiteral("view_cloud01_01.png")));
    ASSERT_FALSE(cloud.isNull());
    // The largest cloud is drawn 320 px wide.
    EXPECT_GE(cloud.width(), 320);
    EXPECT_LE(cloud.width(), 1024);
    const double aspect = double(cloud.height()) / cloud.width();
    EXPECT_GT(aspect, 0.35);
    EXPECT_LT(aspect, 0.8);
    EXPECT_GT(alphaAt(cloud, 0.5, 0.6), 200);
}

TEST(Images, CharacterFillsARoughlySquarePictureInEveryMood)
{
    for (const QString& path : characterPaths()) {
        SCOPED_TRACE(path.toStdString());
        const QImage image = load(path);
        ASSERT_FALSE(image.isNull());
        // The pages scale it to 210 or 252 px wide, under a bubble of their own width.
        EXPECT_GE(image.width(), 252);
        EXPECT_LE(image.width(), 1024);
        EXPECT_LE(qAbs(image.width() - image.height()), image.width() / 10);
        EXPECT_GT(alphaAt(image, 0.5, 0.6), 200);
        const QRect drawn = opaqueBounds(image);
        EXPECT_GE(drawn.width(), image.width() * 7 / 10);
        EXPECT_GE(drawn.height(), image.height() * 7 / 10);
    }
}

TEST(Images, EveryMoodLooksDifferent)
{
    const std::vector<QString> paths = characterPaths();
    std::vector<QImage> moods;
    for (const QString& path : paths)
        moods.push_back(load(path));
    for (size_t i = 0; i < moods.size(); ++i) {
        for (size_t j = i + 1; j < moods.size(); ++j) {
            SCOPED_TRACE((paths[i] + QStringLiteral(" / ") + paths[j]).toStdString());
            ASSERT_FALSE(moods[i].isNull());
            ASSERT_EQ(moods[i].size(), moods[j].size());
            // Face, arms and props change: far more than a stray pixel or two.
            EXPECT_GT(differingShare(moods[i], moods[j]), 0.02);
        }
    }
}
