#include "UiTestSupport.h"

#include "ui/widgets/Knob.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>
#include <vector>
#include <gtest/gtest.h>

using namespace Kelvora;
using namespace KelvoraTest;

namespace {

struct KnobFixture : ::testing::Test {
    Knob knob;
    QSignalSpy spy{&knob, &Knob::valueChanged};
    KnobFixture() { knob.resize(64, 80); }

    void configure(double min, double max, double value, bool log = false)
    {
        knob.blockSignals(true);
        knob.setRange(min, max);
        knob.setValue(value);
        knob.setLogScale(log);
        knob.blockSignals(false);
    }
    void drag(int fromY, int toY)
    {
        press(&knob, QPointF(32, fromY));
        move(&knob, QPointF(32, toY));
        release(&knob, QPointF(32, toY));
    }
};

} // namespace

TEST_F(KnobFixture, SetValueClampsAndSignalsOnlyRealChanges)
{
    configure(0, 10, 5);
    knob.setValue(42);
    EXPECT_EQ(knob.value(), 10);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toDouble(), 10);
    knob.setValue(42); // clamps to the same stored value: nothing to report
    knob.setValue(10);
    EXPECT_EQ(spy.count(), 1);
    knob.setValue(-3);
    EXPECT_EQ(knob.value(), 0);
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(KnobFixture, SetRangeDoesNotReclampUntilNextSetValue)
{
    configure(0, 100, 80);
    knob.setRange(0, 50);
    EXPECT_EQ(knob.value(), 80);
    EXPECT_EQ(spy.count(), 0);
    knob.setValue(knob.value());
    EXPECT_EQ(knob.value(), 50);
}

TEST_F(KnobFixture, NormalizedValueLinearLogAndDegenerateRanges)
{
    struct Case {
        double min, max, value;
        bool log;
        double expected;
    };
    const Case cases[] = {
        {0, 10, 2.5, false, 0.25},
        {20, 20000, 632.455532, true, 0.5}, // geometric middle
        {20, 20000, 632.455532, false, (632.455532 - 20) / 19980},
        {0, 100, 50, true, 0.5},            // log with a minimum of 0 stays linear
        {-10, 10, 0, true, 0.5},
        {5, 5, 5, false, 0.0},              // an empty range
    };
    for (const Case& c : cases) {
        configure(c.min, c.max, c.value, c.log);
        EXPECT_NEAR(knob.normalizedValue(), c.expected, 1e-6) << c.min << ".." << c.max;
    }
}

TEST_F(KnobFixture, ValueTextHasSuffixOnlyWhenSet)
{
    configure(20, 20000, 1000);
    knob.setDecimals(0);
    EXPECT_EQ(knob.valueText(), QStringLiteral("1000"));
    knob.setSuffix(QStringLiteral("Hz"));
    EXPECT_EQ(knob.valueText(), QStringLiteral("1000 Hz"));
    knob.setDecimals(2);
    knob.setSuffix(QString());
    EXPECT_EQ(knob.valueText(), QStringLiteral("1000.00"));
}

TEST_F(KnobFixture, LinearDragSweepsRangeIn500PixelsAndStopsAtMaximum)
{
    configure(0, 10, 0);
    press(&knob, QPointF(32, 600));
    move(&knob, QPointF(32, 350));
    EXPECT_NEAR(knob.value(), 5.0, 1e-9);
    move(&knob, QPointF(32, 100));
    EXPECT_NEAR(knob.value(), 10.0, 1e-9);
    const int emitted = spy.count();
    move(&knob, QPointF(32, -100)); // further up: clamped, no change, no signal
    move(&knob, QPointF(32, -300));
    EXPECT_EQ(knob.value(), 10);
    EXPECT_EQ(spy.count(), emitted);
    move(&knob, QPointF(32, 600)); // computed from the press point, not accumulated
    EXPECT_EQ(knob.value(), 0);
    release(&knob, QPointF(32, 600));
    move(&knob, QPointF(32, 0)); // released: moves do nothing
    EXPECT_EQ(knob.value(), 0);
}

TEST_F(KnobFixture, LogDragGivesEqualRatiosPerPixel)
{
    configure(20, 20000, 20, true);
    press(&knob, QPointF(32, 700));
    move(&knob, QPointF(32, 400)); // half of the 600-pixel sweep
    EXPECT_NEAR(knob.value(), std::sqrt(20.0 * 20000.0), 1e-6);
    move(&knob, QPointF(32, 100));
    EXPECT_NEAR(knob.value(), 20000.0, 1e-6);
    release(&knob, QPointF(32, 100));
}

TEST_F(KnobFixture, LogDragFromValueBelowMinimumStartsAtMinimum)
{
    configure(1, 100, 0.01);
    knob.setRange(10, 1000); // value now lies below the range
    knob.setLogScale(true);
    press(&knob, QPointF(32, 700));
    move(&knob, QPointF(32, 400));
    EXPECT_NEAR(knob.value(), 100.0, 1e-6);
}

TEST_F(KnobFixture, LogModeWithMinimumZeroDragsLinearly)
{
    configure(0, 100, 0, true);
    drag(600, 350);
    EXPECT_NEAR(knob.value(), 50.0, 1e-9);
}

TEST_F(KnobFixture, OnlyLeftButtonStartsDrag)
{
    configure(0, 10, 5);
    press(&knob, QPointF(32, 300), Qt::RightButton);
    move(&knob, QPointF(32, 100));
    EXPECT_EQ(knob.value(), 5);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(KnobFixture, DoubleClickDialogConfirmSetsValueCancelLeavesIt)
{
    configure(0, 100, 10);
    knob.setLabel(QStringLiteral("Gain"));
    knob.setDecimals(1);
    QString title, prompt;
    int decimals = -1;
    answerNextDialog<QInputDialog>([&](QInputDialog* d) {
        title = d->windowTitle();
        prompt = d->labelText();
        decimals = d->doubleDecimals();
        EXPECT_EQ(d->doubleMaximum(), 100);
        EXPECT_EQ(d->doubleValue(), 10);
        d->setDoubleValue(42.5);
        d->accept();
    });
    doubleClick(&knob, QPointF(32, 40));
    EXPECT_EQ(knob.value(), 42.5);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(title, QStringLiteral("Gain"));
    EXPECT_EQ(prompt, QStringLiteral("Gain:"));
    EXPECT_EQ(decimals, 1);

    answerNextDialog<QInputDialog>([](QInputDialog* d) {
        d->setDoubleValue(7);
        d->reject();
    });
    doubleClick(&knob, QPointF(32, 40));
    EXPECT_EQ(knob.value(), 42.5);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(KnobFixture, DialogEndsTheDragThatItsDoubleClickPressStarted)
{
    configure(0, 10, 5);
    press(&knob, QPointF(32, 300)); // Qt delivers the second press before the double-click
    answerNextDialog<QInputDialog>([](QInputDialog* d) { d->reject(); });
    doubleClick(&knob, QPointF(32, 300));
    move(&knob, QPointF(32, 100)); // its release went to the dialog: no drag is left
    EXPECT_EQ(knob.value(), 5);
    EXPECT_EQ(spy.count(), 0);
}

TEST(Knob, WheelScrollsTheSurroundingAreaAndLeavesTheValue)
{
    QScrollArea area;
    auto* content = new QWidget;
    content->setFixedSize(200, 2000);
    auto* knob = new Knob(content);
    knob->move(10, 10);
    knob->setValue(0.3);
    area.setWidget(content);
    area.resize(220, 200);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QSignalSpy spy(knob, &Knob::valueChanged);
    ASSERT_GT(area.verticalScrollBar()->maximum(), 0);
    ASSERT_EQ(area.verticalScrollBar()->value(), 0);
    EXPECT_FALSE(wheel(knob, QPointF(30, 30), -120));
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
    EXPECT_EQ(knob->value(), 0.3);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(KnobFixture, ValueArcAppearsOnlyAboveHalfADegree)
{
    // A pixel on the arc just after its start (225 degrees, lower left), where the sharp
    // value arc lies over the track. At 64 x 80 the arc has radius 23 about (32, 40).
    const double angle = (225.0 - 10.0) * std::numbers::pi / 180.0;
    const QPoint onArc(32 + qRound(23 * std::cos(angle)), 40 - qRound(23 * std::sin(angle)));
    configure(0, 270, 0);
    const QColor atMinimum = paint(&knob).pixelColor(onArc);
    configure(0, 270, 0.4); // sweep 0.4 degrees: still no arc
    EXPECT_EQ(paint(&knob).pixelColor(onArc), atMinimum);
    configure(0, 270, 135);
    const QColor atMiddle = paint(&knob).pixelColor(onArc);
    EXPECT_NE(atMiddle, atMinimum);
    EXPECT_LT(atMiddle.red(), atMinimum.red()); // the deep blue value arc over the pale track
}

// A caption runs along the frame's top edge; one as wide as the frame ("Formant A",
// "Attenuation") runs into the frame's sides. The knob grows to keep it
// clear of them, and a short caption keeps the usual 64 pixels.
TEST(Knob, GrowsToShowItsCaptionWholeInsideTheFrame)
{
    QFont font = QApplication::font();
    font.setPointSize(8);
    font.setWeight(QFont::Bold);
    const QFontMetricsF metrics(font);
    QWidget host;
    auto* layout = new QHBoxLayout(&host);
    std::vector<Knob*> knobs;
    const char* const captions[] = {"Q1", "Pitch A", "Formant A", "Feedback", "Attenuation",
                                    "フォルマントA", "ダッキング"};
    for (const char* caption : captions) {
        auto* knob = new Knob(&host);
        knob->setLabel(QString::fromUtf8(caption));
        layout->addWidget(knob);
        knobs.push_back(knob);
    }
    layout->addStretch();
    host.resize(1200, 120);
    layout->activate();
    for (Knob* knob : knobs) {
        SCOPED_TRACE(knob->label().toStdString());
        const double needed = metrics.horizontalAdvance(knob->label()) + 8.0;
        EXPECT_GE(knob->width(), needed);
        EXPECT_GE(knob->width(), 64);
        if (needed <= 64) {
            EXPECT_EQ(knob->width(), 64);
        }
        EXPECT_EQ(knob->height(), 80);
    }
    // A caption changed later (a language switch) resizes the knob with it.
    Knob* first = knobs.front();
    first->setLabel(QStringLiteral("Formant A"));
    layout->activate();
    EXPECT_GE(first->width(), metrics.horizontalAdvance(QStringLiteral("Formant A")) + 8.0);
}
