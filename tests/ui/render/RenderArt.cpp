// Paints the window's pictures and its handwriting font for a look by eye:
//   render_art <folder>
// art.png: the stars, the clouds and the character in every mood on the window's
// gradient, at the sizes the window draws them; font.png: Latin, kana and the kanji the
// pages use, in the embedded font at the bubbles' size and larger.
#include "ui/Language.h"

#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cstdio>
#include <utility>

using namespace Kelvora;

namespace {

void paintWindowBackground(QPainter& p, const QRect& r)
{
    QLinearGradient base(r.topLeft(), r.bottomRight());
    base.setColorAt(0.0, QColor(230, 222, 248));
    base.setColorAt(0.45, QColor(214, 246, 234));
    base.setColorAt(1.0, QColor(230, 222, 248));
    p.fillRect(r, base);
    QRadialGradient glow(0.58 * r.width(), 0.38 * r.height(), 0.78 * r.width());
    glow.setColorAt(0.0, QColor(200, 248, 232, 100));
    glow.setColorAt(1.0, QColor(200, 248, 232, 0));
    p.fillRect(r, glow);
}

// Draws the picture scaled to the width; returns its height, 0 when it does not load.
int drawPicture(QPainter& p, const QString& path, int x, int y, int width, double opacity = 1.0)
{
    const QImage image(path);
    if (image.isNull()) {
        p.setPen(Qt::red);
        p.drawText(x, y + 16, QStringLiteral("missing: ") + path);
        return 0;
    }
    const QImage scaled = image.scaledToWidth(width, Qt::SmoothTransformation);
    p.setOpacity(opacity);
    p.drawImage(x, y, scaled);
    p.setOpacity(1.0);
    return scaled.height();
}

bool renderArt(const QString& file)
{
    QImage sheet(1240, 900, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&sheet);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    paintWindowBackground(p, sheet.rect());
    p.setFont(appFont(12));
    p.setPen(QColor(45, 27, 105));

    // Star diameters and opacities the background uses (smallest to largest).
    int x = 20;
    for (auto [d, opacity] : {std::pair{32, 0.5}, {36, 0.55}, {40, 0.6}, {72, 0.45}, {88, 0.51}, {104, 0.57}}) {
        drawPicture(p, resolveImagePath(QStringLiteral("starshape.png")), x, 20, d, opacity);
        drawPicture(p, resolveImagePath(QStringLiteral("starframe.png")), x, 130, d, opacity);
        x += d + 16;
    }
    // Cloud widths and opacities of the background's seven clouds.
    x = 460;
    int y = 20;
    for (auto [w, opacity] : {std::pair{75, 0.82}, {120, 0.68}, {175, 0.55}, {320, 0.45}}) {
        drawPicture(p, resolveImagePath(QStringLiteral("view_cloud01_01.png")), x, y, w, opacity);
        x += w + 16;
    }

    const char* const moods[] = {"1 greeting", "2 listening", "3 worried", "4 happy",
                                 "5 unsure", "6 hushing", "7 talking", "8 cheering"};
    for (int mood = 1; mood <= 8; ++mood) {
        const int col = (mood - 1) % 4;
        const int row = (mood - 1) / 4;
        const int left = 20 + col * 230;
        const int top = 250 + row * 320;
        const int h = drawPicture(p, resolveCharacterImagePath(mood), left, top, 210);
        p.drawText(left, top + h + 22, QString::fromLatin1(moods[mood - 1]));
    }
    // The home page's larger size.
    drawPicture(p, resolveCharacterImagePath(1), 950, 250, 252);
    p.end();
    return sheet.save(file);
}

bool renderFont(const QString& file)
{
    const QString lines[] = {
        QStringLiteral("Let's check your mic quality! Sounding great! 0123456789 (%) -12.5 dB"),
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz àéïõü ß"),
        QStringLiteral("あいうえお かきくけこ さしすせそ ぱぴぷぺぽ ゃゅょっ をん"),
        QStringLiteral("アイウエオ マイク ノイズ エフェクト プリセット コンデンサー"),
        QStringLiteral("診断 音質 設定 保存 読込 録音 声量 距離 結果 開始 全部"),
        QStringLiteral("マイクの音質を診断しましょう！「はい」、次へ。〜ー・…"),
    };
    QImage sheet(1280, 640, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&sheet);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    paintWindowBackground(p, sheet.rect());
    p.setPen(QColor(45, 27, 105));
    int y = 10;
    for (int size : {15, 24}) {
        const QFont font = appFont(size);
        p.setFont(appFont(10));
        p.drawText(16, y + 14, QStringLiteral("%1 pt, family \"%2\"").arg(size).arg(font.family()));
        y += 20;
        p.setFont(font);
        const int step = QFontMetrics(font).lineSpacing() + 4;
        for (const QString& line : lines) {
            y += step;
            p.drawText(16, y, line);
        }
        y += 24;
    }
    p.end();
    return sheet.save(file);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: render_art <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const bool ok = renderArt(folder + QStringLiteral("/art.png"))
                    && renderFont(folder + QStringLiteral("/font.png"));
    if (!ok)
        std::fprintf(stderr, "render_art: cannot write into %s\n", argv[1]);
    return ok ? 0 : 1;
}
