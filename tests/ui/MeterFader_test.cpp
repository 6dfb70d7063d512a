#include "UiTestSupport.h"

#include "ui/widgets/MeterFaderWidget.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Kelvora;
using namespace KelvoraTest;

TEST(FormatGainDb, SignedOneDecimal)
{
    const std::pair<float, const char*> cases[] = {
        {3.5f, "+3.5"}, {-6.0f, "-6.0"}, {0.0f, "+0.0"}, {24.0f, "+24.0"}, {-0.04f, "-0.0"},
        {-59.96f, "-60.0"},
    };
    for (const auto& [dB, text] : cases)
        EXPECT_EQ(formatGainDb(dB), QString::fromLatin1(text)) << dB;
}

namespace {

struct InStrip : ::testing::Test {
    MeterFaderWidget strip{-12.0f, 24.0f};
    QSignalSpy spy{&strip, &MeterFaderWidget::gainChanged};
    InStrip() { strip.resize(361, 34); } // 360 pixel steps: 0.1 dB per pixel
};

} // namespace

TEST_F(InStrip, StartsSilentWithNoBarNoPeak)
{
    EXPECT_EQ(strip.level(), -96.0f);
    EXPECT_EQ(strip.peak(), -96.0f);
    // The bar's area in the middle of the meter shows only the strip's translucent panel.
    const QImage silent = paint(&strip);
    strip.setLevel(0.0f);
    const QImage loud = paint(&strip);
    EXPECT_NE(silent.pixelColor(180, 8), loud.pixelColor(180, 8));
}

TEST_F(InStrip, LevelIsClampedToTheMeterScale)
{
    strip.setLevel(3.0f);
    EXPECT_EQ(strip.level(), 0.0f);
    strip.setLevel(-80.0f);
    EXPECT_EQ(strip.level(), -60.0f);
    strip.setLevel(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(strip.level(), -60.0f);
}

TEST_F(InStrip, PeakHoldsFourteenCallsThenDropsToTheLevel)
{
    strip.setLevel(-10.0f);
    for (int call = 1; call <= 14; ++call) {
        strip.setLevel(-40.0f);
        ASSERT_EQ(strip.peak(), -10.0f) << "call " << call;
    }
    strip.setLevel(-40.0f);
    EXPECT_EQ(strip.peak(), -40.0f);
    strip.setLevel(-45.0f); // released: follows the level down at once
    EXPECT_EQ(strip.peak(), -45.0f);
}

TEST_F(InStrip, LouderCallRestartsTheHold)
{
    strip.setLevel(-20.0f);
    for (int i = 0; i < 10; ++i)
        strip.setLevel(-50.0f);
    strip.setLevel(-15.0f);
    for (int i = 0; i < 14; ++i)
        strip.setLevel(-50.0f);
    EXPECT_EQ(strip.peak(), -15.0f);
    strip.setLevel(-50.0f);
    EXPECT_EQ(strip.peak(), -50.0f);
}

TEST_F(InStrip, SetGainClampsWithoutSignal)
{
    strip.setGain(30.0f);
    EXPECT_EQ(strip.gain(), 24.0f);
    strip.setGain(-100.0f);
    EXPECT_EQ(strip.gain(), -12.0f);
    strip.setGain(3.0f);
    EXPECT_EQ(strip.gain(), 3.0f);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(InStrip, ClicksAtTheEdgesGiveTheRangeEnds)
{
    press(&strip, QPointF(0, 26));
    release(&strip, QPointF(0, 26));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toFloat(), -12.0f);
    press(&strip, QPointF(360, 26));
    release(&strip, QPointF(360, 26));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toFloat(), 24.0f);
}

TEST_F(InStrip, DragEmitsOncePerMoveWithTheClampedGain)
{
    press(&strip, QPointF(120, 26)); // 0 dB
    EXPECT_NEAR(strip.gain(), 0.0f, 1e-4);
    move(&strip, QPointF(150.7, 26)); // x truncated to 150
    EXPECT_NEAR(strip.gain(), 3.0f, 1e-4);
    move(&strip, QPointF(150, 26)); // the same place still reports
    move(&strip, QPointF(900, 26));
    EXPECT_EQ(strip.gain(), 24.0f);
    release(&strip, QPointF(900, 26));
    move(&strip, QPointF(0, 26)); // after the release only the hover state changes
    EXPECT_EQ(spy.count(), 4);
    EXPECT_EQ(spy.last().at(0).toFloat(), 24.0f);
}

TEST_F(InStrip, RightButtonDoesNothing)
{
    press(&strip, QPointF(0, 26), Qt::RightButton);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(strip.gain(), 0.0f);
}

TEST_F(InStrip, WheelStepsHalfADecibelAndSignalsEvenAtTheEnd)
{
    EXPECT_TRUE(wheel(&strip, QPointF(100, 20), 120));
    EXPECT_EQ(strip.gain(), 0.5f);
    wheel(&strip, QPointF(100, 20), -120);
    wheel(&strip, QPointF(100, 20), -120);
    EXPECT_EQ(strip.gain(), -0.5f);
    strip.setGain(24.0f);
    spy.clear();
    wheel(&strip, QPointF(100, 20), 120);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toFloat(), 24.0f);
}

TEST(MeterFaderWidget, TinyWidthsNeverDivideByZero)
{
    for (int width : {1, 2}) {
        MeterFaderWidget strip(-12.0f, 12.0f);
        strip.setMinimumWidth(0);
        strip.resize(width, 34);
        ASSERT_EQ(strip.width(), width);
        QSignalSpy spy(&strip, &MeterFaderWidget::gainChanged);
        press(&strip, QPointF(0, 26));
        EXPECT_EQ(strip.gain(), -12.0f);
        move(&strip, QPointF(1, 26));
        EXPECT_EQ(strip.gain(), 12.0f);
        EXPECT_EQ(spy.count(), 2);
        EXPECT_FALSE(paint(&strip).isNull());
    }
}

TEST(MeterFaderWidget, ZeroMarkOfANegativeRangeSitsAtTheRightEnd)
{
    MeterFaderWidget strip(-60.0f, 0.0f);
    strip.resize(201, 34);
    EXPECT_EQ(strip.xOfGain(0.0f), 200);
    EXPECT_EQ(strip.xOfGain(10.0f), 200);
    EXPECT_EQ(strip.xOfGain(-30.0f), 100);
}

TEST_F(InStrip, HandleGrowsWhenHoveredAndMoreWhileDragging)
{
    strip.setGain(0.0f);
    const QImage idle = paint(&strip);
    QEnterEvent enter(QPointF(120, 26), QPointF(120, 26), QPointF(strip.mapToGlobal(QPoint(120, 26))));
    QApplication::sendEvent(&strip, &enter);
    const QImage hovered = paint(&strip);
    press(&strip, QPointF(120, 26));
    const QImage dragging = paint(&strip);
    release(&strip, QPointF(120, 26));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&strip, &leave);
    EXPECT_NE(idle, hovered);
    EXPECT_NE(hovered, dragging);
    EXPECT_EQ(paint(&strip), idle);
}

namespace {

// The gain fader lies below the level's 18 rows.
constexpr int kFaderTop = 18;

// The strip drawn over the teal of the handle's edges. Everything the fader draws besides
// the readout (its panel, track and zero mark, the handle and its glow) is white or a teal
// at least as green as this, so only the readout's grey ink comes out less green.
const QColor kBackdrop(78, 205, 196);

QImage overBackdrop(MeterFaderWidget& strip)
{
    QImage image(strip.size(), QImage::Format_RGB32);
    image.fill(kBackdrop);
    strip.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

bool isInk(QRgb pixel)
{
    return qGreen(pixel) < kBackdrop.green() - 2; // blending rounds by a level or two
}

} // namespace

// The home and wizard pages' level strip rests its fader at 0 dB on the right edge, where
// the gain readout stands; the meter panels' faders can be dragged there. The handle in
// every state must leave the readout's text whole. The handle's pixels are those that
// differ between a resting, a hovered and a dragged strip at the same gain (the readout
// does not move with the state); the readout's are its ink in the fader's rows.
TEST(MeterFaderWidget, TheHandleNeverCoversTheGainReadout)
{
    struct Case {
        float minDb, maxDb;
        int width;
    };
    const Case cases[] = {{-60.0f, 0.0f, 200}, {-60.0f, 0.0f, 460}, {-12.0f, 24.0f, 220}, {-12.0f, 12.0f, 361}};
    for (const Case& c : cases) {
        MeterFaderWidget resting(c.minDb, c.maxDb);
        MeterFaderWidget hovered(c.minDb, c.maxDb);
        MeterFaderWidget dragged(c.minDb, c.maxDb);
        MeterFaderWidget* const strips[] = {&resting, &hovered, &dragged};
        for (MeterFaderWidget* strip : strips)
            strip->resize(c.width, 34);
        QEnterEvent enter(QPointF(0, 26), QPointF(0, 26), QPointF(hovered.mapToGlobal(QPoint(0, 26))));
        QApplication::sendEvent(&hovered, &enter);
        press(&dragged, QPointF(0, 26));
        for (float gain = c.minDb; gain <= c.maxDb; gain += 0.5f) {
            SCOPED_TRACE(::testing::Message() << c.minDb << ".." << c.maxDb << " at " << c.width << " px, gain " << gain);
            std::vector<QImage> images;
            for (MeterFaderWidget* strip : strips) {
                strip->setGain(gain);
                images.push_back(overBackdrop(*strip));
            }
            int leftmostInk = c.width;
            int rightmostInk = -1;
            int covered = 0;
            QPoint firstCovered;
            for (int y = kFaderTop; y < images[0].height(); ++y) {
                for (int x = 0; x < images[0].width(); ++x) {
                    const QRgb r = images[0].pixel(x, y), h = images[1].pixel(x, y), d = images[2].pixel(x, y);
                    if (!isInk(r) && !isInk(h) && !isInk(d))
                        continue;
                    leftmostInk = std::min(leftmostInk, x);
                    rightmostInk = std::max(rightmostInk, x);
                    if ((r != h || r != d) && covered++ == 0)
                        firstCovered = QPoint(x, y);
                }
            }
            // Drawn, and not cut off by the strip's ends.
            EXPECT_GT(leftmostInk, 0);
            EXPECT_LT(rightmostInk, c.width - 1);
            EXPECT_EQ(covered, 0) << "the first at " << firstCovered.x() << "," << firstCovered.y();
        }
        // Away from the handle the readout keeps its place at the right end.
        resting.setGain(c.minDb);
        const QImage away = overBackdrop(resting);
        int rightmostInk = -1;
        for (int y = kFaderTop; y < away.height(); ++y)
            for (int x = 0; x < away.width(); ++x)
                if (isInk(away.pixel(x, y)))
                    rightmostInk = std::max(rightmostInk, x);
        EXPECT_GE(rightmostInk, c.width - 4);
    }
}
