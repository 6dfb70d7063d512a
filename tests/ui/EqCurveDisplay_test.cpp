/*
 * Google Test cases for EqCurveDisplay: how it maps frequency, gain and spectrum level to pixels,
 * how switched-on sections combine into the response curves, where handles stand, how mouse drags
 * edit bands and cuts, how spectrum frames are smoothed, how frequency labels are laid out, and
 * what gets painted. The fixture holds one display sized 800x166 with spies on its three change
 * signals, plus helpers that switch on a notch band and find a handle. xOf gives the expected x on
 * the 50 Hz to 20 kHz log axis. Many tests paint images and compare them with a blank display or a
 * freshly built one. A final test checks that this display and CompressorDisplay stay opaque under
 * a transparent page style.
 */
#include "UiTestSupport.h"

#include "ui/widgets/CompressorDisplay.h"
#include "ui/widgets/EqCurveDisplay.h"

#include <QFontMetricsF>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Kelvora;
using namespace KelvoraTest;

namespace {

// Matches the width the fixture gives the display, so every expected x scales with it.
constexpr double kW = 800.0;
constexpr double kH = 150.0; // plot height at the fixed widget height of 166

// The spies are declared after display and members initialise in declaration order, so display
// exists when each spy connects to it.
struct EqCurveDisplayTest : ::testing::Test {
    EqCurveDisplay display;
    QSignalSpy bandSpy{&display, &EqCurveDisplay::notchBandChanged};
    QSignalSpy lowSpy{&display, &EqCurveDisplay::lowCutChanged};
    QSignalSpy highSpy{&display, &EqCurveDisplay::highCutChanged};
    // The height of 166 is what makes plotHeight() come out at kH.
    EqCurveDisplayTest() { display.resize(static_cast<int>(kW), 166); }

    // Returns a reference into display.eq, so tests can write settings directly and read back what
    // a drag changed.
    NotchBand& band(int i) { return display.eq.notchBands[static_cast<size_t>(i)]; }
    void enableBand(int i, float hz, float gainDb, float q = 4.0f)
    {
        // The braces fill the fields in order: enabled, centre Hz, gain dB, Q.
        band(i) = NotchBand{true, hz, gainDb, q};
    }
    // Scans handles() for a matching kind and band index; cut handles carry band -1, hence the
    // default. On a miss it records a non-fatal failure and returns (0,0), so the test goes on.
    QPointF handleOf(int kind, int bandIdx = -1)
    {
        for (const auto& h : display.handles())
            if (h.kind == kind && h.band == bandIdx)
                return h.pos;
        ADD_FAILURE() << "no handle";
        return {};
    }
};

// Log scale with 50 Hz at x 0 and 20 kHz at x kW. Example: log10(1000/50) is exactly half of
// log10(20000/50), so xOf(1000) = 400.
double xOf(double hz)
{
    return kW * (std::log10(hz) - std::log10(50.0)) / (std::log10(20000.0) - std::log10(50.0));
}

} // namespace

TEST_F(EqCurveDisplayTest, GeometryMapsFrequencyGainAndSpectrum)
{
    EXPECT_EQ(display.plotHeight(), kH);
    EXPECT_NEAR(display.xOfHz(50), 0.0, 1e-9);
    EXPECT_NEAR(display.xOfHz(20000), kW, 1e-9);
    // 20 Hz lies 0.153 of the width left of the plot: the mapping is not clamped to the axis.
    EXPECT_NEAR(display.xOfHz(20), -0.153 * kW, 0.001 * kW);
    // 0 Hz maps like 1 Hz, so the log never sees zero.
    EXPECT_NEAR(display.xOfHz(0), display.xOfHz(1), 1e-12);
    // Gain scale: 0 dB at mid-height and 18 dB at the top, which is 75 px per 18 dB. Gains past
    // the scale sit on the edges.
    EXPECT_NEAR(display.yOfEqGain(0), kH / 2, 1e-4);
    EXPECT_NEAR(display.yOfEqGain(18), 0, 1e-4);
    EXPECT_NEAR(display.yOfEqGain(30), 0, 1e-4);
    EXPECT_NEAR(display.yOfEqGain(-25), kH, 1e-4);
    // The spectrum scale is not linear: -35 dB lands mid-height rather than at 96ths. Levels above
    // 0 dB go past the top edge.
    EXPECT_NEAR(display.yOfSpectrum(0), 0, 1e-4);
    EXPECT_NEAR(display.yOfSpectrum(-35), kH / 2, 1e-4);
    EXPECT_NEAR(display.yOfSpectrum(-96), kH, 1e-4);
    EXPECT_LT(display.yOfSpectrum(6), 0);
}

TEST_F(EqCurveDisplayTest, EverySectionOffGivesAFlatTotalNoHandlesAndInertPresses)
{
    const auto curves = display.responseCurves();
    // With nothing on, total still holds all 400 points and each is exactly 1.0; disabled sections
    // give empty vectors.
    ASSERT_EQ(curves.total.size(), 400u);
    for (double m : curves.total)
        ASSERT_EQ(m, 1.0);
    EXPECT_TRUE(curves.lowCut.empty());
    EXPECT_TRUE(display.handles().empty());
    // Handles depend only on the per-section switches.
    display.eq.enabled = true; // the master switch is not what the display follows
    EXPECT_TRUE(display.handles().empty());
    // A press and drag on an empty plot must start no drag and emit nothing.
    press(&display, QPointF(xOf(1000), kH / 2));
    move(&display, QPointF(xOf(1000) + 50, 10));
    EXPECT_EQ(display.dragKind, EqCurveDisplay::DragNone);
    EXPECT_EQ(bandSpy.count(), 0);
}

TEST_F(EqCurveDisplayTest, TotalIsTheProductOfTheSwitchedOnSections)
{
    display.eq.lowCutEnabled = true;
    enableBand(2, 1000, 6, 1);
    enableBand(4, 3000, -6, 2);
    const auto c = display.responseCurves();
    ASSERT_EQ(c.bands[2].size(), 400u);
    EXPECT_TRUE(c.bands[0].empty());
    EXPECT_TRUE(c.highShelf.empty());
    // Samples every 13th of the 400 points; the total must equal the product of the low cut and
    // the two enabled bands.
    for (size_t i = 0; i < 400; i += 13)
        ASSERT_NEAR(c.total[i], c.lowCut[i] * c.bands[2][i] * c.bands[4][i], 1e-12);
}

TEST_F(EqCurveDisplayTest, HandlesStandAtTheirValuesAndAreNotClamped)
{
    enableBand(0, 1000, 0);
    // 30 Hz falls left of x 0 and 25 dB is past the scale, so this handle shows where clamping
    // does and does not apply.
    enableBand(1, 30, 25);
    display.eq.lowCutEnabled = true;
    display.eq.highCutEnabled = true;
    // 20 kHz is the right end of the axis, so the high cut handle sits at x kW.
    display.eq.highCutHz = 20000;
    EXPECT_NEAR(handleOf(EqCurveDisplay::DragBand, 0).x(), xOf(1000), 1e-6);
    EXPECT_NEAR(handleOf(EqCurveDisplay::DragBand, 0).y(), kH / 2, 1e-4);
    EXPECT_LT(handleOf(EqCurveDisplay::DragBand, 1).x(), 0);  // beside the plot
    EXPECT_NEAR(handleOf(EqCurveDisplay::DragBand, 1).y(), 0, 1e-4); // gain on the top edge
    // The low cut handle sits on the 0 dB line at mid-height.
    EXPECT_NEAR(handleOf(EqCurveDisplay::DragLowCut).y(), kH / 2, 1e-9);
    EXPECT_NEAR(handleOf(EqCurveDisplay::DragHighCut).x(), kW, 1e-6);
}

TEST_F(EqCurveDisplayTest, BandDragFollowsTheWholeDisplacementSinceThePress)
{
    enableBand(3, 1000, 0, 4);
    const QPointF start = handleOf(EqCurveDisplay::DragBand, 3);
    press(&display, start);
    EXPECT_EQ(display.dragKind, EqCurveDisplay::DragBand);
    EXPECT_EQ(display.dragBand, 3);
    EXPECT_EQ(bandSpy.count(), 0);

    // Pixels per decade, about 307.4 at 800 px across 2.6 decades.
    const double decade = kW / (std::log10(20000.0) - std::log10(50.0));
    // A decade right takes 1000 Hz to 10000 Hz. Up kH/4 is 37.5 px, and at 75 px per 18 dB that is
    // 9 dB.
    move(&display, start + QPointF(decade, -kH / 4)); // one decade right, a quarter up
    ASSERT_EQ(bandSpy.count(), 1);
    EXPECT_NEAR(band(3).centerHz, 10000.0f, 0.5f);
    EXPECT_NEAR(band(3).gainDb, 9.0f, 1e-4);
    // A plain drag leaves Q alone.
    EXPECT_EQ(band(3).q, 4.0f);
    // notchBandChanged carries the band index, the new centre and the new gain.
    const QList<QVariant> args = bandSpy.at(0);
    EXPECT_EQ(args.at(0).toInt(), 3);
    EXPECT_EQ(args.at(1).toFloat(), band(3).centerHz);
    EXPECT_EQ(args.at(2).toFloat(), band(3).gainDb);

    // Frequency clamps at 20 Hz, below the axis start of 50 Hz, and gain clamps at -18 dB.
    move(&display, start + QPointF(-2 * kW, kH)); // far left and down: clamped
    EXPECT_EQ(band(3).centerHz, 20.0f);
    EXPECT_EQ(band(3).gainDb, -18.0f);
    // Values are computed from the press position, not added up from step to step, so returning to
    // the start restores 1000 Hz and 0 dB.
    move(&display, start); // back to the press point: back to the start values
    EXPECT_NEAR(band(3).centerHz, 1000.0f, 0.01f);
    EXPECT_NEAR(band(3).gainDb, 0.0f, 1e-4);
    release(&display, start);
    EXPECT_EQ(display.dragKind, EqCurveDisplay::DragNone);
    EXPECT_EQ(display.dragBand, -1);
    // After release a move emits nothing; the count of 3 is the three moves made during the drag.
    move(&display, start + QPointF(100, 0));
    EXPECT_EQ(bandSpy.count(), 3);
}

TEST_F(EqCurveDisplayTest, AltDragSetsQAndFreezesGainUntilReleased)
{
    enableBand(0, 1000, 3, 2);
    const QPointF start = handleOf(EqCurveDisplay::DragBand, 0);
    press(&display, start);
    // Vertical Alt motion scales Q exponentially: half the plot height up multiplies it by 2
    // (4^(1/2)), taking 2 to 4.
    move(&display, start + QPointF(0, -kH / 2), Qt::AltModifier); // Q x 4^(1/2)
    EXPECT_NEAR(band(0).q, 4.0f, 1e-4);
    EXPECT_EQ(band(0).gainDb, 3.0f);
    move(&display, start + QPointF(0, -kH * 5), Qt::AltModifier);
    // Q clamps at 20 above and at 0.1 below.
    EXPECT_EQ(band(0).q, 20.0f);
    move(&display, start + QPointF(0, kH * 5), Qt::AltModifier);
    EXPECT_NEAR(band(0).q, 0.1f, 1e-6);
    // Without Alt, gain is again taken from the start gain of 3 dB: kH/6 is 25 px, which is 6 dB,
    // giving 9. Q keeps its last Alt value.
    move(&display, start + QPointF(0, -kH / 6)); // Alt let go: gain jumps to start + 6 dB
    EXPECT_NEAR(band(0).gainDb, 9.0f, 1e-4);
    EXPECT_NEAR(band(0).q, 0.1f, 1e-6);
    // Each of the four moves emits once, whether it changed Q or gain.
    EXPECT_EQ(bandSpy.count(), 4);
}

TEST_F(EqCurveDisplayTest, GainBeyondTheScaleIsClampedAtTheFirstMove)
{
    enableBand(1, 500, 24);
    const QPointF start = handleOf(EqCurveDisplay::DragBand, 1);
    press(&display, start);
    // The press stores the unclamped 24 dB. The first move, though only 1 px, snaps the gain into
    // the 18 dB scale.
    EXPECT_EQ(display.dragStartGainDb, 24.0f);
    move(&display, start + QPointF(0, 1));
    EXPECT_EQ(band(1).gainDb, 18.0f);
}

TEST_F(EqCurveDisplayTest, CutDragsMoveOnlyTheFrequencyAndSignalTheirOwnChange)
{
    display.eq.lowCutEnabled = true;
    display.eq.lowCutHz = 100;
    display.eq.highCutEnabled = true;
    display.eq.highCutHz = 8000;
    // Pixels per octave, about 92.5.
    const double octave = kW * std::log10(2.0) / (std::log10(20000.0) - std::log10(50.0));

    QPointF start = handleOf(EqCurveDisplay::DragLowCut);
    press(&display, start);
    // One octave right doubles 100 Hz to 200 Hz. The 40 px vertical motion must not affect a cut.
    move(&display, start + QPointF(octave, 40));
    release(&display, start + QPointF(octave, 40));
    ASSERT_EQ(lowSpy.count(), 1);
    EXPECT_NEAR(display.eq.lowCutHz, 200.0f, 0.01f);
    EXPECT_EQ(lowSpy.at(0).at(0).toFloat(), display.eq.lowCutHz);

    start = handleOf(EqCurveDisplay::DragHighCut);
    press(&display, start);
    // Dragging a full width right clamps the high cut at 20 kHz.
    move(&display, start + QPointF(kW, 0));
    release(&display, start);
    ASSERT_EQ(highSpy.count(), 1);
    EXPECT_EQ(display.eq.highCutHz, 20000.0f);
    // Cut drags emit only their own signal.
    EXPECT_EQ(bandSpy.count(), 0);
}

TEST_F(EqCurveDisplayTest, PressPicksWithin15PixelsAndTheEarliestOfEqualHandles)
{
    display.eq.lowCutEnabled = true;
    display.eq.lowCutHz = 1000;
    // Band 2 and band 4 at 1000 Hz and 0 dB stand on the same point as the low cut handle. The
    // press must take band 2 over both.
    enableBand(2, 1000, 0); // exactly on the low cut's handle
    enableBand(4, 1000, 0);
    const QPointF at = handleOf(EqCurveDisplay::DragLowCut);
    press(&display, at);
    EXPECT_EQ(display.dragKind, EqCurveDisplay::DragBand);
    EXPECT_EQ(display.dragBand, 2);
    release(&display, at);

    // Between 15 and 16 pixels: the move cursor shows, but a press takes nothing.
    const QPointF near = at + QPointF(0, 15.5);
    // At 15.5 px the hover cursor already shows, yet the press below selects nothing.
    hoverMove(&display, near);
    EXPECT_EQ(display.cursor().shape(), Qt::SizeAllCursor);
    press(&display, near);
    EXPECT_EQ(display.dragKind, EqCurveDisplay::DragNone);
    hoverMove(&display, at + QPointF(0, 40));
    EXPECT_EQ(display.cursor().shape(), Qt::ArrowCursor);

    // At 14.5 px the press falls within the pick radius.
    press(&display, at + QPointF(0, 14.5));
    EXPECT_EQ(display.dragKind, EqCurveDisplay::DragBand);
    release(&display, at);
    // Only the left button starts a drag.
    press(&display, at, Qt::RightButton);
    EXPECT_EQ(display.dragKind, EqCurveDisplay::DragNone);
}

TEST_F(EqCurveDisplayTest, SpectrumRisesHalfWayAndFallsEighteenPercent)
{
    // hasSpectrum stays false until the first setSpectrum.
    EXPECT_FALSE(display.hasSpectrum);
    std::array<float, kSpectrumBands> in{};
    in.fill(-20.0f);
    // Levels start at the -96 floor. Rising halves the gap each call: -58, -39, -29.5, -24.75.
    float expected = -96.0f;
    for (int call = 0; call < 4; ++call) {
        display.setSpectrum(in.data());
        expected = 0.5f * expected + 0.5f * -20.0f;
        ASSERT_NEAR(display.spectrumDb[7], expected, 1e-4);
    }
    EXPECT_TRUE(display.hasSpectrum);
    in.fill(-200.0f); // under the floor: counts as -96
    display.setSpectrum(in.data());
    // Falling moves only 18% of the way toward the new level; -200 is first raised to the -96
    // floor.
    EXPECT_NEAR(display.spectrumDb[7], 0.82f * expected + 0.18f * -96.0f, 1e-4);
}

TEST_F(EqCurveDisplayTest, NonFiniteSpectrumCountsAsTheFloorSoABandNeverSticks)
{
    std::array<float, kSpectrumBands> in{};
    in.fill(-20.0f);
    // Both +infinity and NaN are replaced by the floor, so the next normal frame rises from -96
    // (to -58) instead of staying stuck.
    in[9] = std::numeric_limits<float>::infinity();
    in[10] = std::numeric_limits<float>::quiet_NaN();
    display.setSpectrum(in.data());
    EXPECT_EQ(display.spectrumDb[9], -96.0f);
    EXPECT_EQ(display.spectrumDb[10], -96.0f);
    in.fill(-20.0f);
    display.setSpectrum(in.data());
    EXPECT_NEAR(display.spectrumDb[9], 0.5f * -96.0f + 0.5f * -20.0f, 1e-4);
}

TEST_F(EqCurveDisplayTest, BandCentresFollowTheAnalyserBandsForTheSampleRate)
{
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        display.setSampleRate(rate);
        const double top = rate / 2.0;
        // The 64 bands split 20 Hz to Nyquist evenly in log frequency. Band i spans lo to
        // lo*ratio, and its centre is their geometric mean, lo*sqrt(ratio).
        const double ratio = std::pow(top / 20.0, 1.0 / 64.0);
        for (int i = 0; i < kSpectrumBands; ++i) {
            const double lo = 20.0 * std::pow(ratio, i);
            ASSERT_NEAR(display.bandCentreHz(i), lo * std::sqrt(ratio), lo * 1e-9) << rate;
        }
        // The last band's upper edge lands exactly on Nyquist.
        EXPECT_NEAR(display.bandCentreHz(63) * std::sqrt(ratio), top, 1e-6);
    }
    // A zero rate is ignored and 96 kHz stays.
    display.setSampleRate(0); // ignored
    EXPECT_EQ(display.sampleRate(), 96000.0);
}

TEST_F(EqCurveDisplayTest, SpectrumIsDrawnAtTheTrueBandCentre)
{
    // Lights one band at 0 dB over a -96 background. Thirty frames let the smoothing settle. The
    // column of the highest plot pixel that differs from a blank display is taken as the drawn
    // peak. Because the scan stops at bestY, only strictly higher pixels replace it, so the
    // leftmost column at that height wins.
    const auto peakColumn = [&](double rate, int band) {
        EqCurveDisplay d;
        d.resize(static_cast<int>(kW), 166);
        d.setSampleRate(rate);
        std::array<float, kSpectrumBands> in{};
        in.fill(-96.0f);
        in[static_cast<size_t>(band)] = 0.0f;
        for (int i = 0; i < 30; ++i)
            d.setSpectrum(in.data());
        EqCurveDisplay blank;
        blank.resize(static_cast<int>(kW), 166);
        const QImage lit = paint(&d);
        const QImage bare = paint(&blank);
        int bestX = -1, bestY = 1000;
        for (int x = 0; x < lit.width(); ++x)
            for (int y = 0; y < 150 && y < bestY; ++y)
                if (lit.pixel(x, y) != bare.pixel(x, y)) {
                    bestX = x;
                    bestY = y;
                }
        return bestX;
    };
    for (double rate : {48000.0, 96000.0}) {
        EqCurveDisplay ref;
        ref.resize(static_cast<int>(kW), 166);
        ref.setSampleRate(rate);
        // The drawn peak must fall within 3 px of band 40's computed centre at each rate.
        EXPECT_NEAR(peakColumn(rate, 40), ref.xOfHz(ref.bandCentreHz(40)), 3.0) << rate;
    }
}

// Both editors show the display at their own widths; at every one the labels at the plot's
// two ends must read whole, not "0" for 50 Hz and "20" for 20 kHz.
TEST_F(EqCurveDisplayTest, FrequencyLabelsLieWholeInsideTheDisplay)
{
    // Each label box must be at least as wide as its text in the display's own label font.
    const QFontMetricsF metrics(EqCurveDisplay::frequencyLabelFont());
    for (const int width : {320, 420, 460, 800}) {
        SCOPED_TRACE(width);
        // Widths from 320 up to 800; the ends must read "50" and "20k" at every one.
        display.resize(width, 166);
        const auto labels = display.frequencyLabels();
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.front().text, QStringLiteral("50"));
        EXPECT_EQ(labels.back().text, QStringLiteral("20k"));
        for (size_t i = 0; i < labels.size(); ++i) {
            const auto& l = labels[i];
            SCOPED_TRACE(l.text.toStdString());
            EXPECT_GE(l.box.left(), 0.0);
            EXPECT_LE(l.box.right(), width);
            EXPECT_GE(l.box.width(), metrics.horizontalAdvance(l.text));
            EXPECT_GE(l.box.top(), display.plotHeight());
            EXPECT_LE(l.box.bottom(), 166.0);
            if (i > 0) {
                // Neighbouring label boxes may touch but not overlap.
                EXPECT_LE(labels[i - 1].box.right(), l.box.left()) << "overlaps " << labels[i - 1].text.toStdString();
            }
            // Away from the ends a label stays centred on its grid line.
            if (l.x - l.box.width() / 2 >= 0 && l.x + l.box.width() / 2 <= width) {
                // Labels near the ends may be shifted inward; all others sit centred on their grid
                // line.
                EXPECT_NEAR(l.box.center().x(), l.x, 1e-9);
            }
        }
    }
}

TEST_F(EqCurveDisplayTest, WithoutSpectrumNothingOfItIsDrawn)
{
    // The formant display never receives a spectrum: whatever the stored levels, the
    // layers are drawn only after a setSpectrum.
    const QImage before = paint(&display);
    // Writing spectrumDb directly, without setSpectrum, must leave the painted image unchanged.
    display.spectrumDb.fill(-10.0f);
    EXPECT_EQ(paint(&display), before);
    std::array<float, kSpectrumBands> loud{};
    loud.fill(-10.0f);
    display.setSpectrum(loud.data());
    EXPECT_NE(paint(&display), before);
}

// With every section off the equalised layer lies on the measured one and both are drawn
// as one, in their blended colours: it must look as the two drawn apart do. A band of a
// ten-thousandth of a decibel keeps the layers apart without moving a pixel of them;
// only the rows under its curve and handle are compared.
TEST_F(EqCurveDisplayTest, FlatEqualiserDrawsItsTwoSpectrumLayersAsOne)
{
    std::array<float, kSpectrumBands> voice{};
    for (int i = 0; i < kSpectrumBands; ++i)
        voice[static_cast<size_t>(i)] = -55.0f + 9.0f * std::sin(0.4f * static_cast<float>(i));
    EqCurveDisplay apart;
    apart.resize(display.size());
    // A 1e-4 dB band is far too small to move a pixel, but it switches that display to drawing the
    // two layers separately.
    apart.eq.notchBands[2] = NotchBand{true, 1000.0f, 1e-4f, 4.0f};
    for (int i = 0; i < 30; ++i) {
        display.setSpectrum(voice.data());
        apart.setSpectrum(voice.data());
    }
    const QImage one = paint(&display);
    const QImage two = paint(&apart);
    EqCurveDisplay blank;
    blank.resize(display.size());
    const QImage bare = paint(&blank);
    // Compares from 10 px below mid-height down to the plot bottom, where the quiet voice spectrum
    // lies.
    const int firstRow = static_cast<int>(display.plotHeight() / 2.0) + 10;
    int compared = 0, lit = 0, apartByMore = 0, worst = 0;
    for (int y = firstRow; y < static_cast<int>(display.plotHeight()); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const QColor a = one.pixelColor(x, y), b = two.pixelColor(x, y);
            const int d = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                    std::abs(a.blue() - b.blue())});
            ++compared;
            lit += one.pixel(x, y) != bare.pixel(x, y);
            apartByMore += d > 2;
            worst = std::max(worst, d);
        }
    // Guards the comparison: more than a third of the compared pixels must show the spectrum.
    EXPECT_GT(lit, compared / 3) << "the spectrum is not in the rows compared";
    // The areas match to rounding; only the outline's smoothed edge pixels, blended
    // once instead of twice, differ a little.
    EXPECT_LT(apartByMore, compared / 20);
    // Any one colour channel may differ by at most 32.
    EXPECT_LE(worst, 32);
}

// The grid, the curves and the handles are kept as pictures between repaints. The owner
// writes eq whole and repaints; whatever field it changed, the display must then show
// what a display that never showed anything else shows.
TEST(EqCurveDisplayPictures, EveryChangeOfTheEqualiserOrDragReachesTheScreen)
{
    // A starting state with the low cut, high shelf, high cut and one band switched on, so each
    // case below changes something visible.
    const auto start = [] {
        EqSettings eq;
        eq.enabled = true;
        eq.lowCutEnabled = true;
        eq.highShelfEnabled = true;
        eq.highShelfGainDb = 3.0f;
        eq.highCutEnabled = true;
        eq.notchBands[1] = NotchBand{true, 1000.0f, -6.0f, 2.0f};
        return eq;
    };
    // Each case changes a single field, or the drag state, directly, without notifying the
    // display.
    const struct {
        const char* name;
        void (*change)(EqCurveDisplay&);
    } cases[] = {
        {"low cut off", [](EqCurveDisplay& d) { d.eq.lowCutEnabled = false; }},
        {"low cut frequency", [](EqCurveDisplay& d) { d.eq.lowCutHz = 150.0f; }},
        {"high shelf off", [](EqCurveDisplay& d) { d.eq.highShelfEnabled = false; }},
        {"high shelf frequency", [](EqCurveDisplay& d) { d.eq.highShelfHz = 8000.0f; }},
        {"high shelf gain", [](EqCurveDisplay& d) { d.eq.highShelfGainDb = -6.0f; }},
        {"high cut off", [](EqCurveDisplay& d) { d.eq.highCutEnabled = false; }},
        {"high cut frequency", [](EqCurveDisplay& d) { d.eq.highCutHz = 6000.0f; }},
        {"high cut Q", [](EqCurveDisplay& d) { d.eq.highCutQ = 4.0f; }},
        {"band on", [](EqCurveDisplay& d) { d.eq.notchBands[3] = NotchBand{true, 4000.0f, 6.0f, 1.0f}; }},
        {"band off", [](EqCurveDisplay& d) { d.eq.notchBands[1].enabled = false; }},
        {"band frequency", [](EqCurveDisplay& d) { d.eq.notchBands[1].centerHz = 300.0f; }},
        {"band gain", [](EqCurveDisplay& d) { d.eq.notchBands[1].gainDb = 9.0f; }},
        {"band Q", [](EqCurveDisplay& d) { d.eq.notchBands[1].q = 8.0f; }},
        {"dragged handle", [](EqCurveDisplay& d) {
             d.dragKind = EqCurveDisplay::DragBand;
             d.dragBand = 1;
         }},
    };
    std::array<float, kSpectrumBands> voice{};
    for (int i = 0; i < kSpectrumBands; ++i)
        voice[static_cast<size_t>(i)] = -30.0f - 0.4f * static_cast<float>(i);
    for (const auto& c : cases) {
        EqCurveDisplay shown;
        shown.resize(static_cast<int>(kW), 166);
        // The display is painted once with the start state, so its pictures are built before the
        // change.
        shown.eq = start();
        shown.setSpectrum(voice.data());
        const QImage before = paint(&shown);
        c.change(shown);
        // A display that only ever held the changed state gives the reference image.
        EqCurveDisplay fresh;
        fresh.resize(static_cast<int>(kW), 166);
        fresh.eq = shown.eq;
        fresh.dragKind = shown.dragKind;
        fresh.dragBand = shown.dragBand;
        fresh.setSpectrum(voice.data());
        const QImage after = paint(&fresh);
        // First checks that the change is visible at all, so the equality below is meaningful.
        EXPECT_NE(after, before) << c.name << ": the change should show";
        EXPECT_EQ(paint(&shown), after) << c.name;
    }
}

namespace {

// Counts its own paint events, to detect repaints caused by child widgets.
class CountingPage : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

// The pages' "background: transparent" reaches every widget under them. The displays
// repaint 60 times a second while audio plays; if Qt took them for see-through, the page
// and the window would repaint under them each time.
TEST(OpaqueDisplays, StayOpaqueUnderAPageStyleSheetAndARestyle)
{
    CountingPage page;
    page.resize(500, 320);
    page.setStyleSheet(QStringLiteral("background: transparent;"));
    // Both displays are parented to the page, which deletes them with itself.
    auto* eq = new EqCurveDisplay(&page);
    auto* compressor = new CompressorDisplay(&page);
    eq->setGeometry(0, 0, 500, 166);
    compressor->setGeometry(0, 180, 500, 110);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    for (int restyle = 0; restyle < 2; ++restyle) {
        SCOPED_TRACE(restyle == 0 ? "polished" : "restyled");
        // The second pass restyles the whole tree with a new sheet.
        if (restyle == 1)
            page.setStyleSheet(QStringLiteral("QWidget { background: transparent; border: none; }"));
        QApplication::processEvents();
        for (QWidget* display : {static_cast<QWidget*>(eq), static_cast<QWidget*>(compressor)})
            EXPECT_TRUE(display->testAttribute(Qt::WA_OpaquePaintEvent));
        // Once events settle, updating both displays must not repaint the page beneath them.
        const int settled = page.paints;
        eq->update();
        compressor->update();
        QApplication::processEvents();
        EXPECT_EQ(page.paints, settled);
    }
}
