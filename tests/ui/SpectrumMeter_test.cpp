/*
 * Tests how SpectrumMeter smooths each band, holds and drops its peaks, treats floor and
 * non-finite input, and paints. Every test feeds a full array of kSpectrumBands values through
 * setSpectrum and then reads levels() and peaks(), which hold the state left by earlier calls. The
 * painting tests compare a grab of the meter with a grab of an untouched meter of the same size.
 */
#include "UiTestSupport.h"

#include "ui/widgets/SpectrumMeter.h"

#include <array>
#include <gtest/gtest.h>
#include <limits>

using namespace Kelvora;
using namespace KelvoraTest;

namespace {
// All bands get the same dB value; tests then change single entries to set one band apart.
std::array<float, kSpectrumBands> filled(float dB)
{
    std::array<float, kSpectrumBands> a{};
    a.fill(dB);
    return a;
}
} // namespace

TEST(SpectrumMeter, ConstantInputRisesByFactorPointSixAndPeaksRideTheBars)
{
    SpectrumMeter meter;
    const auto input = filled(-20.0f);
    // The meter starts at the -72 floor, and each call moves 60% of the way to the input: the
    // first call gives 0.4 * -72 + 0.6 * -20 = -40.8.
    double expected = -72.0;
    for (int call = 0; call < 30; ++call) {
        meter.setSpectrum(input.data());
        expected = 0.4 * expected + 0.6 * -20.0;
        ASSERT_NEAR(meter.levels()[10], expected, 1e-3) << call;
        // While a band is rising, the peak equals the level exactly.
        ASSERT_EQ(meter.peaks()[10], meter.levels()[10]);
    }
    // After 30 calls the remaining gap of 52 * 0.4^30 is negligible, so the last band (63) also
    // sits at -20.
    EXPECT_NEAR(meter.levels()[63], -20.0f, 1e-3);
}

TEST(SpectrumMeter, PeakHoldsFortyCallsThenFallsPointSevenPerCall)
{
    SpectrumMeter meter;
    auto input = filled(-72.0f);
    input[5] = 0.0f;
    meter.setSpectrum(input.data());
    const float top = meter.levels()[5];
    // One call at 0 dB rises only to 0.4 * -72 = -28.8, and that value becomes the held peak.
    EXPECT_NEAR(top, -72.0f * 0.4f, 1e-4);
    input[5] = -72.0f;
    float level = top;
    for (int call = 1; call <= 40; ++call) {
        meter.setSpectrum(input.data());
        // A fall is slower than a rise (18% per call instead of 60%): -28.8 becomes 0.82 * -28.8 +
        // 0.18 * -72 = -36.576.
        level = 0.82f * level + 0.18f * -72.0f;
        ASSERT_NEAR(meter.levels()[5], level, 1e-3);
        ASSERT_EQ(meter.peaks()[5], top) << call;
    }
    meter.setSpectrum(input.data());
    // On the 41st call after the peak, the hold ends and the peak drops by 0.7.
    EXPECT_NEAR(meter.peaks()[5], top - 0.7f, 1e-4);
    for (int call = 0; call < 200; ++call)
        meter.setSpectrum(input.data());
    // 200 further drops of 0.7 would take -28.8 far below -72, so the peak must stop at the floor.
    EXPECT_NEAR(meter.peaks()[5], -72.0f, 1e-3);
}

TEST(SpectrumMeter, ValuesBelowTheFloorCountAsTheFloor)
{
    SpectrumMeter meter;
    // -1e30, negative infinity and NaN must all come out as exactly -72, which is checked with
    // ASSERT_EQ rather than a tolerance.
    auto input = filled(-1e30f);
    input[1] = -std::numeric_limits<float>::infinity();
    input[2] = std::numeric_limits<float>::quiet_NaN();
    meter.setSpectrum(input.data());
    for (int i = 0; i < kSpectrumBands; ++i) {
        ASSERT_EQ(meter.levels()[static_cast<size_t>(i)], -72.0f) << i;
        ASSERT_EQ(meter.peaks()[static_cast<size_t>(i)], -72.0f) << i;
    }
}

TEST(SpectrumMeter, NonFiniteInputCountsAsTheFloorSoABandNeverSticks)
{
    // An infinite level would stay infinite through the smoothing forever and could not be
    // turned into a bar height.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    for (float bad : {kInf, std::numeric_limits<float>::quiet_NaN()}) {
        SpectrumMeter meter;
        auto input = filled(-20.0f);
        input[3] = bad;
        meter.setSpectrum(input.data());
        ASSERT_EQ(meter.levels()[3], -72.0f);
        ASSERT_EQ(meter.peaks()[3], -72.0f);
        meter.setSpectrum(filled(-20.0f).data());
        // Once the input is finite again, the band smooths up from the floor to -40.8 like any
        // other band.
        EXPECT_NEAR(meter.levels()[3], 0.4f * -72.0f + 0.6f * -20.0f, 1e-3);
        // Painting runs after a bad value too, to check that the bar height is drawn from a finite
        // level.
        meter.resize(256, 64);
        (void)paint(&meter);
    }
}

TEST(SpectrumMeter, NarrowWidgetsStillDrawEveryBarOnePixelWide)
{
    for (int width : {200, 100, 40}) {
        SpectrumMeter meter;
        meter.resize(width, 64);
        const auto loud = filled(0.0f);
        for (int i = 0; i < 20; ++i)
            meter.setSpectrum(loud.data());
        SpectrumMeter empty;
        empty.resize(width, 64);
        const QImage image = paint(&meter);
        const QImage background = paint(&empty);
        // Every column that a bar starts at is lit near the bottom.
        for (int i = 0; i < kSpectrumBands; ++i) {
            // A bar starts at column i * width / 64; at width 40 that is 0.625 per bar, so bar 5
            // starts at column 3 and neighbouring bars can share a column.
            const int x0 = static_cast<int>(i * (width / 64.0f));
            ASSERT_NE(image.pixel(x0, 60), background.pixel(x0, 60))
                << "width " << width << " bar " << i;
        }
    }
}

TEST(SpectrumMeter, QuietPeaksDrawNoTick)
{
    SpectrumMeter meter;
    meter.resize(128, 64);
    auto input = filled(-72.0f);
    // 0.4 * -72 + 0.6 * -71.5 = -71.7.
    input[0] = -71.5f; // smoothed to about -71.7: under the tick threshold
    meter.setSpectrum(input.data());
    EXPECT_LE(meter.peaks()[0], -71.0f);
    const QImage image = paint(&meter);
    SpectrumMeter empty;
    empty.resize(128, 64);
    // The whole image must equal the empty meter's, so not a single tick pixel may be drawn.
    EXPECT_EQ(image, paint(&empty));
}
