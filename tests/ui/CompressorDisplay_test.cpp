/*
 * Tests the compressor's transfer curve function against worked values, including its continuity
 * and slopes around the knee. It then tests the CompressorDisplay widget: its curve must come from
 * its own public parameters, and pushLiveValues must fill a 300-entry ring of input and reduction
 * history. The widget is rendered off screen with the paint helper to check that reduction
 * readouts appear only above a threshold and that painting works at any width.
 */
#include "UiTestSupport.h"

#include "ui/widgets/CompressorDisplay.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Kelvora;
using namespace KelvoraTest;

TEST(CompressorCurve, TableOfHardAndSoftKnees)
{
    struct Case {
        float in, threshold, ratio, knee, makeup, expected;
    };
    const Case cases[] = {
        // hard knee, 4:1 at -20
        {-40, -20, 4, 0, 0, -40},
        {-20, -20, 4, 0, 0, -20},     // at the threshold: no reduction yet
        {-8, -20, 4, 0, 0, -17},      // 12 dB over -> 3 dB over
        {0, -20, 4, 0, 3, -12},       // make-up moves the curve up
        {-30, -20, 1, 0, 5, -25},     // ratio 1: a straight line + make-up
        // soft knee 12 dB, 2:1 at -20: bends from -26 to -14
        {-27, -20, 2, 12, 0, -27},    // below the knee
        {-26, -20, 2, 12, 0, -26},    // knee start: (0)^2
        {-20, -20, 2, 12, 0, -20.75f}, // centre: 0.5 * 6^2 / 24 below
        {-14, -20, 2, 12, 0, -17},    // knee end meets the straight part: -14 - 0.5*6
        {-2, -20, 2, 12, 0, -11},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(compressorCurveDb(c.in, c.threshold, c.ratio, c.knee, c.makeup), c.expected,
                    1e-4)
            << "in " << c.in << " knee " << c.knee;
}

TEST(CompressorCurve, SoftKneeIsContinuousAndSmoothHardKneeHasACorner)
{
    // A central difference over ±0.01 dB gives the curve's slope at in. The slope is 1 below the
    // threshold and 1/ratio above it.
    const auto slope = [](float in, float knee) {
        const float h = 0.01f;
        return (compressorCurveDb(in + h, -20, 4, knee, 0) - compressorCurveDb(in - h, -20, 4, knee, 0))
               / (2 * h);
    };
    for (float edge : {-26.0f, -14.0f}) {
        EXPECT_NEAR(compressorCurveDb(edge - 1e-3f, -20, 4, 12, 0),
                    compressorCurveDb(edge + 1e-3f, -20, 4, 12, 0), 1e-2);
        // Equal slopes on both sides of each knee edge mean the soft knee joins both straight
        // parts without a corner.
        EXPECT_NEAR(slope(edge - 0.05f, 12), slope(edge + 0.05f, 12), 0.02);
    }
    // With a 4:1 hard knee at -20, the slope jumps from 1 just below the threshold to 0.25 just
    // above it.
    EXPECT_NEAR(slope(-20.1f, 0), 1.0f, 1e-3);
    EXPECT_NEAR(slope(-19.9f, 0), 0.25f, 1e-3);
}

TEST(CompressorCurve, RatioUnderOneIsTreatedAsOne)
{
    // A NaN ratio must fall back to the same unity line as ratios of one or less, so -5 in gives
    // -5 out.
    for (float ratio : {0.0f, 0.5f, -3.0f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(compressorCurveDb(-5, -20, ratio, 0, 0), -5.0f) << ratio;
}

TEST(CompressorDisplay, UsesItsOwnParametersForTheCurve)
{
    CompressorDisplay d;
    d.thresholdDb = -30;
    d.ratio = 3;
    d.kneeDb = 6;
    d.makeupDb = 2;
    for (float in : {-50.0f, -31.0f, -30.0f, -10.0f, 6.0f})
        EXPECT_EQ(d.curveOutputDb(in), compressorCurveDb(in, -30, 3, 6, 2));
}

TEST(CompressorDisplay, HistoryRingKeepsTheLast300TicksOldestFirst)
{
    CompressorDisplay d;
    // A fresh display starts its traces at -60 and its live input level at -96.
    EXPECT_EQ(d.inputHistoryDb[0], -60.0f);
    EXPECT_EQ(d.inputLevelDb, -96.0f);
    d.pushLiveValues(-80.0f, -1.0f, -2.0f);
    EXPECT_EQ(d.inputLevelDb, -80.0f);
    EXPECT_EQ(d.compGrDb, -1.0f);
    EXPECT_EQ(d.inputHistoryDb[0], -60.0f); // floored for the traces
    EXPECT_EQ(d.compGrHistoryDb[0], 0.0f);
    EXPECT_EQ(d.limGrHistoryDb[0], 0.0f);
    EXPECT_EQ(d.writeIndex, 1);
    // The 299 further pushes fill indices 1 to 299 and wrap writeIndex back to 0.
    for (int i = 1; i < 300; ++i)
        d.pushLiveValues(-50.0f + i * 0.1f, 2.0f, 1.0f);
    EXPECT_EQ(d.writeIndex, 0);
    // The last push, with i = 299, wrote -50 + 29.9 = -20.1.
    EXPECT_NEAR(d.inputHistoryDb[299], -50.0f + 29.9f, 1e-4);
    d.pushLiveValues(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f);
    // The ring has wrapped, so this push lands at index 0, and a NaN input is stored as the -60
    // floor.
    EXPECT_EQ(d.inputHistoryDb[0], -60.0f);
}

TEST(CompressorDisplay, ReductionReadoutsAppearOnlyAboveATenthOfADecibel)
{
    CompressorDisplay d;
    d.resize(400, 110);
    const QImage none = paint(&d);
    // The readouts sit in the second text row of the history panel.
    const QRect readoutRow(static_cast<int>(0.42 * 400) + 2, 4 + 13, 400 - 170, 13);
    // The row runs from x = 0.42·400 + 2 = 170 across 230 pixels and from y = 17 for 13 rows. Any
    // pixel difference there means a readout was drawn.
    const auto rowDiffers = [&](const QImage& a, const QImage& b) {
        for (int y = readoutRow.top(); y <= readoutRow.bottom(); ++y)
            for (int x = readoutRow.left(); x <= readoutRow.right(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    return true;
        return false;
    };
    // Exactly 0.1 dB on both meters still counts as no reduction, while 0.2 dB must draw a
    // readout.
    d.compGrDb = 0.1f;
    d.limGrDb = 0.1f;
    EXPECT_FALSE(rowDiffers(none, paint(&d)));
    d.compGrDb = 0.2f;
    EXPECT_TRUE(rowDiffers(none, paint(&d)));
}

TEST(CompressorDisplay, PaintsAtAnyWidthIncludingATinyHistoryPanel)
{
    for (int width : {4, 8, 60, 800}) {
        CompressorDisplay d;
        // Lifting the minimum width lets resize really give 4 or 8 pixels, so the history panel
        // shrinks to almost nothing.
        d.setMinimumWidth(0);
        d.resize(width, 110);
        d.inputLevelDb = 12.0f; // beyond the scale: the point sits on the right edge
        d.pushLiveValues(-10.0f, 5.0f, 3.0f);
        EXPECT_FALSE(paint(&d).isNull()) << width;
    }
}
