/*
 * Tests LevelMeterPanel's bypass button, gain faders, buttons, level display and repaint timer on
 * a shown 600 by 90 panel. Setters such as setBypassed and the gain setters change the widgets
 * without emitting the panel's signals. User actions on the child widgets are forwarded as panel
 * signals. Several checks compare rendered images from paint, so the panel is shown first. The
 * repaint test counts paint events on the input strip to show that the panel's 100 ms timer holds
 * back while levels keep arriving and takes over once they stop.
 */
#include "UiTestSupport.h"

#include "ui/widgets/BypassButton.h"
#include "ui/widgets/LevelMeterPanel.h"
#include "ui/widgets/MeterFaderWidget.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>
#include <gtest/gtest.h>

using namespace Kelvora;
using namespace KelvoraTest;

namespace {

struct Panel : ::testing::Test {
    LevelMeterPanel panel;
    Panel()
    {
        // Showing the panel lets rendering, hover and window exposure behave as in real use.
        panel.resize(600, 90);
        panel.show();
    }
};

} // namespace

TEST_F(Panel, SetBypassedChangesTheButtonSilentlyAndAClickStillSignals)
{
    QSignalSpy toggled(panel.bypassButton, &BypassButton::toggled);
    QSignalSpy bypass(&panel, &LevelMeterPanel::bypassChanged);
    // Painted before bypassing, as the reference for the unbypassed look.
    const QImage on = paint(panel.bypassButton);
    panel.setBypassed(true);
    EXPECT_TRUE(panel.bypassButton->isChecked());
    EXPECT_EQ(toggled.count(), 0);
    EXPECT_EQ(bypass.count(), 0);
    // setBypassed must leave the button's signal blocking as it found it; the outer-block test
    // below checks the other case.
    EXPECT_FALSE(panel.bypassButton->signalsBlocked());
    // The warm colours: the body turns from cool to a reddish tint.
    const QImage off = paint(panel.bypassButton);
    // A pixel 8 from the right edge at mid height is taken as the button body's colour.
    const QColor body = off.pixelColor(off.width() - 8, off.height() / 2);
    EXPECT_GT(body.red(), body.blue());
    EXPECT_NE(on.pixelColor(on.width() - 8, on.height() / 2), body);

    // The click toggles back out of bypass, so the forwarded signal carries false.
    QTest::mouseClick(panel.bypassButton, Qt::LeftButton);
    ASSERT_EQ(bypass.count(), 1);
    EXPECT_FALSE(bypass.at(0).at(0).toBool());
}

TEST_F(Panel, BypassButtonLightsUnderThePointerAndGoesBackOnLeaving)
{
    BypassButton* button = panel.bypassButton;
    const QImage idle = paint(button);
    // The enter event is sent directly, so no real pointer position is needed to trigger the hover
    // look.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QApplication::sendEvent(button, &enter);
    EXPECT_NE(paint(button), idle);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(paint(button), idle);
}

TEST_F(Panel, SetBypassedKeepsAnOuterSignalBlock)
{
    panel.bypassButton->blockSignals(true);
    panel.setBypassed(true);
    EXPECT_TRUE(panel.bypassButton->signalsBlocked());
}

TEST_F(Panel, GainSettersClampWithoutSignals)
{
    QSignalSpy in(&panel, &LevelMeterPanel::inputGainChanged);
    QSignalSpy out(&panel, &LevelMeterPanel::outputGainChanged);
    // Out-of-range values are clamped: 30 dB input becomes 24, -20 dB output becomes -12, with no
    // signal from either.
    panel.setInputGain(30.0f);
    panel.setOutputGain(-20.0f);
    EXPECT_EQ(panel.inputGain(), 24.0f);
    EXPECT_EQ(panel.outputGain(), -12.0f);
    EXPECT_EQ(in.count() + out.count(), 0);
}

TEST_F(Panel, FaderActionsAreForwarded)
{
    QSignalSpy in(&panel, &LevelMeterPanel::inputGainChanged);
    QSignalSpy out(&panel, &LevelMeterPanel::outputGainChanged);
    MeterFaderWidget* inStrip = panel.inFader;
    press(inStrip, QPointF(10, 26));
    move(inStrip, QPointF(20, 26));
    move(inStrip, QPointF(-50, 26));
    release(inStrip, QPointF(-50, 26));
    // The test expects three input signals for this drag, the last at -12 after the pointer goes
    // far past the strip's left edge.
    ASSERT_EQ(in.count(), 3);
    EXPECT_EQ(in.last().at(0).toFloat(), -12.0f);

    // Starting at 11.8, one wheel notch reaches the 12 dB top; the second notch still emits 12, so
    // a value held at its limit is signalled again.
    panel.setOutputGain(11.8f);
    wheel(panel.outFader, QPointF(10, 10), 120);
    wheel(panel.outFader, QPointF(10, 10), 120);
    ASSERT_EQ(out.count(), 2);
    EXPECT_EQ(out.at(0).at(0).toFloat(), 12.0f);
    EXPECT_EQ(out.at(1).at(0).toFloat(), 12.0f);
    wheel(panel.outFader, QPointF(10, 10), -120);
    // One notch down from 12 gives 11.5.
    EXPECT_EQ(out.last().at(0).toFloat(), 11.5f);
}

TEST_F(Panel, ButtonsAreForwarded)
{
    QSignalSpy save(&panel, &LevelMeterPanel::savePresetRequested);
    QSignalSpy load(&panel, &LevelMeterPanel::loadPresetRequested);
    QSignalSpy reset(&panel, &LevelMeterPanel::resetRequested);
    QTest::mouseClick(panel.saveButton, Qt::LeftButton);
    QTest::mouseClick(panel.loadButton, Qt::LeftButton);
    QTest::mouseClick(panel.loadButton, Qt::LeftButton);
    QTest::mouseClick(panel.resetButton, Qt::LeftButton);
    EXPECT_EQ(save.count(), 1);
    EXPECT_EQ(load.count(), 2);
    EXPECT_EQ(reset.count(), 1);
}

TEST_F(Panel, LevelsGoToTheirStrips)
{
    panel.setInputLevel(-12.0f);
    panel.setOutputLevel(-70.0f);
    EXPECT_EQ(panel.inFader->level(), -12.0f);
    // An output level of -70 is shown as -60, the strip's floor.
    EXPECT_EQ(panel.outFader->level(), -60.0f);
}

TEST_F(Panel, StripsRepaintEvery100MsWithoutLevels)
{
    ASSERT_TRUE(panel.repaintTimer->isActive());
    EXPECT_EQ(panel.repaintTimer->interval(), 100);
    QSignalSpy ticks(panel.repaintTimer, &QTimer::timeout);
    // Waits up to 500 ms for at least one tick even though no levels are being fed.
    EXPECT_TRUE(ticks.wait(500));
}

TEST_F(Panel, ConstructionTextsAreJapanese)
{
    // These expectations rely on Japanese being the language in force, which the language tests
    // restore after each run.
    EXPECT_EQ(panel.resetButton->text(), QStringLiteral("↺ リセット"));
    EXPECT_EQ(panel.saveButton->text(), QStringLiteral("💾 保存"));
    EXPECT_EQ(panel.loadButton->text(), QStringLiteral("📂 読込"));
    EXPECT_EQ(panel.bypassButton->toolTip(),
              QStringLiteral("バイパス: エフェクトを一時的に全てオフにする"));
    EXPECT_EQ(panel.loadButton->toolTip(), QStringLiteral("保存済みプリセットを読み込む"));
}

TEST(BypassButton, PowerIconIsValidSvgWithTheColourFilledIn)
{
    // The colour string is inserted verbatim into the SVG's fill attribute.
    const QByteArray svg = BypassButton::powerIconSvg(QStringLiteral("rgb(78,205,196)"));
    EXPECT_TRUE(svg.contains("fill='rgb(78,205,196)'"));
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    renderer.render(&p, QRectF(0, 0, 128, 128));
    p.end();
    // Filled disc, but the symbol's bar and ring are cut out.
    EXPECT_GT(image.pixelColor(64, 120).alpha(), 200); // disc below the ring
    EXPECT_LT(image.pixelColor(64, 45).alpha(), 50);   // inside the bar
    EXPECT_LT(image.pixelColor(64, 96).alpha(), 50);   // on the ring's bottom
    EXPECT_GT(image.pixelColor(64, 78).alpha(), 200);  // the disc between bar and ring
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);      // outside the disc
}

namespace {

struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false only counts the paint and lets it proceed.
        return false;
    }
};

} // namespace

// While the window's tick brings levels, the strips are repainted when a level moves and
// not again by the panel's own timer; once levels stop coming, the timer takes over.
TEST_F(Panel, TheOwnRepaintWaitsWhileLevelsArrive)
{
    // Paint events arrive only once the window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.setInputLevel(-20.0f);
    panel.setOutputLevel(-20.0f);
    // Flushes the repaints caused by the first level changes before counting starts.
    QApplication::processEvents();
    PaintCounter counter;
    panel.inFader->installEventFilter(&counter);
    QElapsedTimer clock;
    clock.start();
    // Feeds the same levels every 16 ms for 450 ms, the way a window tick would, so each level is
    // unchanged.
    while (clock.elapsed() < 450) {
        panel.setInputLevel(-20.0f); // steady: nothing to repaint
        panel.setOutputLevel(-20.0f);
        QTest::qWait(16);
    }
    // Repeated equal levels caused no repaint, and the 100 ms timer did not repaint either while
    // levels kept arriving.
    EXPECT_EQ(counter.paints, 0);

    // After levels stop, the timer's 100 ms ticks repaint the strip at least twice within 450 ms.
    QTest::qWait(450);
    EXPECT_GE(counter.paints, 2);
}
