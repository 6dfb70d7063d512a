/*
 * Tests the Modulation unit's tremolo, chorus and flanger modes against exact levels, delays and
 * pass-through cases. runMod builds a fresh unit at 48 kHz and feeds a two-channel signal through
 * inBlocks in fixed-size blocks, so each case starts from an empty state. Further cases cover
 * out-of-range type values, clamped flanger feedback, low sample rates, and recovery from
 * non-finite samples or settings.
 */
#include "audio/Modulation.h"

#include "SoundFxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace KelvoraTest;
using Kelvora::ModSettings;
using Kelvora::ModType;
using Kelvora::Modulation;

namespace {

constexpr double kRate = 48000.0;

// The type is stored as a raw int32_t, so a test can overwrite it afterwards with values that
// match no ModType.
ModSettings mod(ModType type, float rate, float depth, float feedback, float wet)
{
    ModSettings s;
    s.enabled = true;
    s.type = static_cast<int32_t>(type);
    s.rate = rate;
    s.depth = depth;
    s.feedback = feedback;
    s.wetMix = wet;
    return s;
}

// Uses a new unit on every call so that no delay or LFO state carries over between cases. The
// default block of 480 samples is 10 ms at 48 kHz.
Planes runMod(const ModSettings& s, Planes signal, int block = 480)
{
    Modulation m;
    m.prepare(kRate);
    inBlocks(signal, block, [&](float* const* p, int c, int f) { m.process(p, c, f, s); });
    return signal;
}

TEST(Modulation, TremoloAtFullDepthSwingsBetweenSilenceAndUnityAtItsRate)
{
    const auto out = runMod(mod(ModType::Tremolo, 2.0f, 1.0f, 0.0f, 1.0f), dual(std::vector<float>(48000, 1.0f)));
    for (int c = 0; c < 2; ++c) {
        const auto& v = out.data[static_cast<size_t>(c)];
        EXPECT_NEAR(*std::min_element(v.begin(), v.end()), 0.0f, 1e-4f);
        EXPECT_NEAR(*std::max_element(v.begin(), v.end()), 1.0f, 1e-4f);
    }
    // Gain (sin + 1)/2 at 2 Hz: unity a quarter period in, silence three quarters in.
    EXPECT_NEAR(out.data[0][6000], 1.0f, 1e-3f);
    // 18000 samples is 0.375 s, three quarters of the 0.5 s period, where the gain is 0.
    EXPECT_NEAR(out.data[0][18000], 0.0f, 1e-3f);
    // 30000 samples is 0.625 s, a period and a quarter, so the gain is back at unity.
    EXPECT_NEAR(out.data[0][30000], 1.0f, 1e-3f);
}

TEST(Modulation, TransparentSettingsLeaveTheSignalAlone)
{
    const auto in = dual(sine(440.0, 0.5, 24000));
    struct Case {
        const char* what;
        ModSettings s;
        float tolerance;
    };
    // The chorus and flanger cases use zero tolerance, so a wet mix of 0 must return the input
    // exactly even with feedback set.
    const Case cases[] = {
        {"tremolo depth 0", mod(ModType::Tremolo, 5.0f, 0.0f, 0.0f, 0.7f), 1e-6f},
        {"chorus wet 0", mod(ModType::Chorus, 1.0f, 0.9f, 0.0f, 0.0f), 0.0f},
        {"flanger wet 0", mod(ModType::Flanger, 1.0f, 0.9f, 0.5f, 0.0f), 0.0f},
    };
    for (const Case& k : cases) {
        const auto out = runMod(k.s, in);
        for (size_t i = 0; i < in.data[0].size(); ++i)
            ASSERT_NEAR(out.data[0][i], in.data[0][i], k.tolerance) << k.what << " at " << i;
    }
}

TEST(Modulation, UnknownTypeChangesNothing)
{
    const auto in = dual(whiteNoise(0.5, 4800, 2));
    // Each of these type values must leave the buffers bit-identical to the input.
    for (int32_t type : {3, -1, 1000}) {
        ModSettings s = mod(ModType::Chorus, 1.0f, 0.9f, 0.5f, 1.0f);
        s.type = type;
        EXPECT_EQ(runMod(s, in).data, in.data) << "type " << type;
    }
}

TEST(Modulation, ChorusAtFullWetIsHalfTheEngineOutput)
{
    // A steady input settles each engine at x(1 + 1/(1 - 0.2))/2 = 1.125x; the unit halves it.
    const auto out = runMod(mod(ModType::Chorus, 0.5f, 0.5f, 0.0f, 1.0f), dual(std::vector<float>(24000, 1.0f)));
    EXPECT_NEAR(out.data[0].back(), 0.5625f, 1e-3f);
    EXPECT_NEAR(out.data[1].back(), 0.5625f, 1e-3f);
}

TEST(Modulation, FlangerAtZeroDepthDelaysByATenthOfAMillisecond)
{
    // 0.1 ms at 48 kHz is 4.8 samples: the echo splits 0.2 / 0.8 over samples 4 and 5.
    const auto out = runMod(mod(ModType::Flanger, 1.0f, 0.0f, 0.0f, 1.0f), dual(impulse(64)));
    // With a dry impulse at wet 1, the unit's halving gives 0.5 at sample 0 and splits the echo
    // into 0.2 × 0.5 = 0.1 at sample 4 and 0.8 × 0.5 = 0.4 at sample 5.
    EXPECT_NEAR(out.data[0][0], 0.5f, 1e-6f);
    EXPECT_NEAR(out.data[0][4], 0.1f, 1e-4f);
    EXPECT_NEAR(out.data[0][5], 0.4f, 1e-4f);
    EXPECT_NEAR(out.data[0][6], 0.0f, 1e-6f);
}

TEST(Modulation, FlangerNeverReadsTheSlotAboutToBeWritten)
{
    // Below 10 kHz a tenth of a millisecond is under one sample. Reading the slot about to
    // be written would return the input of a whole line earlier: a ghost echo after 4800
    // samples. The shortest delay is one sample instead.
    for (double rate : {8000.0, 1000.0}) {
        Modulation m;
        m.prepare(rate);
        // The buffer is three delay lines long, so an echo from a wrapped read would fall inside
        // it.
        Planes sig = dual(impulse(3 * Modulation::kFlangerLength));
        const ModSettings s = mod(ModType::Flanger, 1.0f, 0.0f, 0.0f, 1.0f);
        inBlocks(sig, 480, [&](float* const* p, int c, int f) { m.process(p, c, f, s); });
        for (const auto& v : sig.data) {
            EXPECT_NEAR(v[0], 0.5f, 1e-6f) << rate;
            EXPECT_NEAR(v[1], 0.5f, 1e-6f) << rate;
            // Everything from sample 2 on must be silent, which rules out any later ghost echo.
            EXPECT_EQ(peakAbs(v, 2), 0.0f) << rate;
        }
    }
}

TEST(Modulation, FlangerFeedbackIsLimitedSoItNeverRingsForever)
{
    auto run = [](float feedback) {
        Planes sig = dual(impulse(96000));
        return runMod(mod(ModType::Flanger, 0.5f, 0.5f, feedback, 1.0f), sig);
    };
    const auto limited = run(0.97f);
    // Feedback of 1 and 50 give the same output as 0.97, so the magnitude is limited to 0.97.
    EXPECT_EQ(run(1.0f).data, limited.data);
    EXPECT_EQ(run(50.0f).data, limited.data);
    // About 1.9 s in, the echoes must have fallen below 1e-3.
    EXPECT_LT(peakAbs(limited.data[0], 90000), 1e-3f) << "the echoes die away";
    // Negative feedback is limited to -0.97 in the same way.
    EXPECT_EQ(run(-50.0f).data, run(-0.97f).data);
}

TEST(Modulation, EveryTypeRecoversFromNonFiniteInput)
{
    for (ModType type : {ModType::Chorus, ModType::Flanger, ModType::Tremolo}) {
        Modulation m;
        m.prepare(kRate);
        const ModSettings s = mod(type, 1.0f, 0.8f, 0.9f, 0.6f);
        Planes bad(2, 480);
        bad[0].assign(480, NAN);
        bad[1].assign(480, INFINITY);
        inBlocks(bad, 480, [&](float* const* p, int c, int f) { m.process(p, c, f, s); });
        // Feeding the same instance a clean sine after the NaN and infinity block checks that its
        // internal state recovers.
        Planes good = dual(sine(300.0, 0.5, 9600));
        inBlocks(good, 480, [&](float* const* p, int c, int f) { m.process(p, c, f, s); });
        EXPECT_TRUE(allFinite(good)) << "type " << static_cast<int>(type);
    }
}

TEST(Modulation, NonFiniteSettingsStayFinite)
{
    const float bad[] = {NAN, INFINITY, -INFINITY, 1e30f};
    for (ModType type : {ModType::Chorus, ModType::Flanger, ModType::Tremolo})
        for (float v : bad) {
            // Rate, depth and feedback all take the same bad value, while wet is held at 0.5.
            const auto out = runMod(mod(type, v, v, v, 0.5f), dual(sine(300.0, 0.5, 4800)));
            auto copy = out;
            EXPECT_TRUE(allFinite(copy)) << "type " << static_cast<int>(type) << " value " << v;
        }
}

} // namespace
