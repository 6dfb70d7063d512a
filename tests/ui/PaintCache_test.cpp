// A cached widget must look exactly as it would uncached, over a background that keeps
// repainting, after each kind of change to it; and once cached it must not paint itself.

#include "ui/widgets/PaintCache.h"

#include <QCheckBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Kelvora;

namespace {

// A window whose own painting fills every spot, as the real window's gradient does.
class Backdrop : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient wash(0, 0, width(), height());
        wash.setColorAt(0.0, QColor(230, 222, 248));
        wash.setColorAt(1.0, QColor(40, 160, 120));
        p.fillRect(rect(), wash);
    }
};

// Buttons and labels styled the way the window styles them: see-through backgrounds,
// rounded borders, colour emoji. (Japanese glyphs come out a shade different on a
// see-through picture than straight on the window, so the texts here are Latin.)
struct Scene {
    Backdrop window;
    QPushButton* button = nullptr;
    QLabel* framed = nullptr;
    QLabel* plain = nullptr;
    QCheckBox* box = nullptr;
    QWidget* panel = nullptr;
    QFrame* header = nullptr;
    QWidget* filled = nullptr;

    explicit Scene(bool cached)
    {
        window.resize(260, 350);
        auto* layout = new QVBoxLayout(&window);
        // Containers whose style sheet draws a see-through rounded background and border,
        // one of them a gradient, with their own children.
        panel = new QWidget;
        panel->setStyleSheet(QStringLiteral(
            "QWidget { background: rgba(240,252,250,200); border: 1px solid rgba(78,205,196,120);"
            " border-radius: 8px; } QLabel { background: transparent; border: none; }"));
        auto* inside = new QVBoxLayout(panel);
        inside->addWidget(new QLabel(QStringLiteral("🎛️ in a panel")));
        header = new QFrame;
        header->setFixedHeight(26);
        header->setStyleSheet(QStringLiteral(
            "QFrame { background: qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #4ECDC4, stop:1 #45B7D1);"
            " border-radius: 6px; }"));
        // And one that Qt fills from its palette.
        filled = new QWidget;
        filled->setFixedHeight(16);
        QPalette amber = filled->palette();
        amber.setColor(QPalette::Window, QColor(255, 200, 0, 120));
        filled->setPalette(amber);
        filled->setAutoFillBackground(true);
        layout->addWidget(panel);
        layout->addWidget(header);
        layout->addWidget(filled);
        button = new QPushButton(QStringLiteral("🎙 Mic check"));
        button->setCheckable(true);
        button->setStyleSheet(QStringLiteral(
            "QPushButton { background: rgba(255,255,255,120); border: 2px solid rgba(40,20,100,150);"
            " border-radius: 9px; color: #2D1B69; padding: 6px; }"
            "QPushButton:checked { background: rgba(60,200,170,160); }"
            "QPushButton:hover { background: rgba(255,150,200,200); }"));
        framed = new QLabel(QStringLiteral("✨ A soft label that wraps over two lines ✨"));
        framed->setWordWrap(true);
        framed->setStyleSheet(QStringLiteral(
            "QLabel { background: rgba(255,255,255,90); border: 1px solid rgba(0,0,0,120);"
            " border-radius: 6px; color: #2D1B69; }"));
        plain = new QLabel(QStringLiteral("🎛️ Sound"));
        box = new QCheckBox(QStringLiteral("💾 Keep"));
        for (QWidget* w : {static_cast<QWidget*>(button), static_cast<QWidget*>(framed),
                           static_cast<QWidget*>(plain), static_cast<QWidget*>(box)})
            layout->addWidget(w);
        if (cached)
            PaintCache::attachAll(&window);
        window.show();
    }

    // What the screen shows after the backdrop repainted under everything a few times,
    // as the moving stars make it do.
    QImage onScreen()
    {
        for (int i = 0; i < 3; ++i) {
            window.update();
            QApplication::processEvents();
        }
        window.update(QRect(0, 0, window.width() / 2, window.height()));
        QApplication::processEvents();
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

struct Change {
    const char* name;
    std::function<void(Scene&)> apply;
};

} // namespace

TEST(PaintCache, LooksAsUncachedThroughEveryKindOfChange)
{
    const Change changes[] = {
        {"nothing", [](Scene&) {}},
        {"text", [](Scene& s) { s.button->setText(QStringLiteral("🔊 other")); s.plain->setText(QStringLiteral("🎵 FX")); }},
        {"checked", [](Scene& s) { s.button->setChecked(true); s.box->setChecked(true); }},
        {"disabled", [](Scene& s) { s.window.setEnabled(false); }},
        {"style sheet", [](Scene& s) {
             s.framed->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
             s.panel->setStyleSheet(QStringLiteral("QWidget { background: rgba(255,200,200,160); }"));
         }},
        {"font", [](Scene& s) { QFont f = s.window.font(); f.setPointSize(15); s.window.setFont(f); }},
        {"resized", [](Scene& s) { s.window.resize(300, 280); }},
        {"pressed", [](Scene& s) { s.button->setDown(true); }},
        {"not filled", [](Scene& s) { s.filled->setAutoFillBackground(false); }},
    };
    Scene uncached(false);
    Scene cached(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&uncached.window));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cached.window));
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply(uncached);
        change.apply(cached);
        const QImage expected = uncached.onScreen();
        const QImage seen = cached.onScreen();
        // A see-through picture laid over the backdrop rounds once more than painting
        // straight onto it (by up to 4 levels under Qt 5); a stale look or a background
        // painted twice is off by tens.
        EXPECT_LE(largestDifference(expected, seen), 6);
    }
}

namespace {

class CountingWidget : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter p(this);
        p.setBrush(QColor(200, 40, 90, 128));
        p.drawEllipse(rect().adjusted(2, 2, -2, -2));
    }
};

} // namespace

TEST(PaintCache, ACachedWidgetPaintsItselfOnlyAfterAChange)
{
    Backdrop window;
    window.resize(120, 120);
    auto* counted = new CountingWidget;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(counted);
    PaintCache::attach(counted);
    PaintCache::attach(counted); // a second cache would paint twice
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();

    const int settled = counted->paints;
    for (int i = 0; i < 5; ++i) {
        window.update();
        QApplication::processEvents();
    }
    EXPECT_EQ(counted->paints, settled) << "the backdrop's repaints are served from the picture";

    window.resize(150, 150);
    QApplication::processEvents();
    window.update();
    QApplication::processEvents();
    EXPECT_GT(counted->paints, settled) << "a new size paints anew";
}

// Hover is known to the cache only through Qt's enter and leave handling: a pointer
// moved onto a cached button must light it up, and moved off must put it back. (One
// scene at a time: the pointer can be over only one window.)
TEST(PaintCache, AButtonUnderThePointerLooksAsUncached)
{
    struct Seen {
        QImage resting, hovered, left;
    };
    const auto hover = [](bool cachedScene) {
        Scene s(cachedScene);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&s.window));
        Seen seen;
        seen.resting = s.onScreen();
        QTest::mouseMove(s.button, s.button->rect().center());
        QApplication::processEvents();
        EXPECT_TRUE(s.button->underMouse());
        seen.hovered = s.onScreen();
        QTest::mouseMove(&s.window, QPoint(2, s.window.height() - 2));
        QApplication::processEvents();
        seen.left = s.onScreen();
        return seen;
    };
    const Seen uncached = hover(false);
    const Seen cached = hover(true);
    EXPECT_GT(largestDifference(uncached.hovered, uncached.resting), 40) << "the hover style shows";
    EXPECT_LE(largestDifference(cached.hovered, uncached.hovered), 6);
    EXPECT_LE(largestDifference(cached.left, uncached.left), 6);
    EXPECT_LE(largestDifference(cached.left, cached.resting), 6);
}
