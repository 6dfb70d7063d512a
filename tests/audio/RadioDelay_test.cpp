/*
 * Tests the radio band-limit-and-saturation unit and the echo unit. Small settings builders enable
 * each effect, and one generic runUnit feeds any unit's process in blocks. Each test prepares a
 * fresh unit at 48 kHz and drives it with a sine or an impulse, so expected samples and levels
 * follow directly from the settings.
 */
#include "audio/DelayEffect.h"
#include "audio/RadioEffect.h"

#include "SoundFxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace KelvoraTest;
using Kelvora::DelayEffect;
using Kelvora::DelaySettings;
using Kelvora::RadioEffect;
using Kelvora::RadioSettings;

namespace {

constexpr double kRate = 48000.0;

// Enables the effect and sets only the two corners and the overdrive. Other fields keep their
// defaults.
RadioSettings radio(float lowCut, float highCut, float overdrive)
{
    RadioSettings s;
    s.enabled = true;
    s.lowCutHz = lowCut;
    s.highCutHz = highCut;
    s.overdrive = overdrive;
    return s;
}

DelaySettings delay(float ms, float feedback, float wet)
{
    DelaySettings s;
    s.enabled = true;
    s.timeMs = ms;
    s.feedback = feedback;
    s.wetMix = wet;
    return s;
}

// Works for any unit whose process takes planes, channel count, frame count and settings. The
// default of 480 frames is 10 ms at 48 kHz.
template <typename Unit, typename Settings>
void runUnit(Unit& u, Planes& signal, const Settings& s, int block = 480)
{
    inBlocks(signal, block, [&](float* const* p, int c, int f) { u.process(p, c, f, s); });
}

TEST(RadioEffect, FullScaleSinePeaksWhereTheDriveSaturatesIt)
{
    struct Case {
        float overdrive;
        float expectPeak; // tanh(drive) / sqrt(drive), drive = 9 overdrive + 1
    };
    // Traced for overdrive 0.2: drive = 9 × 0.2 + 1 = 2.8. tanh(2.8) ≈ 0.9926 and sqrt(2.8) ≈
    // 1.673, which gives 0.5932.
    const Case cases[] = {{0.0f, 0.7616f}, {1.0f, 0.3162f}, {0.2f, 0.5932f}};
    for (const Case& k : cases) {
        RadioEffect r;
        r.prepare(kRate);
        Planes p = dual(sine(1000.0, 1.0, 24000));
        runUnit(r, p, radio(300.0f, 3400.0f, k.overdrive));
        EXPECT_NEAR(peakAbs(p[0], 12000), k.expectPeak, 0.01f) << "overdrive " << k.overdrive;
        EXPECT_NEAR(peakAbs(p[1], 12000), k.expectPeak, 0.01f);
    }
}

TEST(RadioEffect, BandLimitKeepsTheVoiceBandOnly)
{
    struct Case {
        double hz;
        double minDb, maxDb;
    };
    // 1 kHz sits inside the 300 to 3400 Hz band and must stay within half a dB. 80 Hz and 12 kHz
    // lie outside it and must drop between 20 and 40 dB.
    const Case cases[] = {{1000.0, -0.5, 0.2}, {80.0, -40.0, -20.0}, {12000.0, -40.0, -20.0}};
    for (const Case& k : cases) {
        RadioEffect r;
        r.prepare(kRate);
        Planes p = dual(sine(k.hz, 0.01, 24000));
        runUnit(r, p, radio(300.0f, 3400.0f, 0.0f));
        const double db = 20.0 * std::log10(toneAmplitude(p[0], k.hz, kRate, 12000) / 0.01);
        EXPECT_GT(db, k.minDb) << k.hz << " Hz";
        EXPECT_LT(db, k.maxDb) << k.hz << " Hz";
    }
}

TEST(RadioEffect, CutChangeOnAMonoBlockRetunesBothChannels)
{
    RadioEffect r;
    r.prepare(kRate);
    Planes warm = dual(sine(1000.0, 0.1, 4800));
    runUnit(r, warm, radio(300.0f, 3400.0f, 0.0f));
    // A one-channel block carries the new 800 Hz high cut. The stereo block after it shows whether
    // channel 1 picked up the change too.
    Planes mono(1, 480);
    runUnit(r, mono, radio(300.0f, 800.0f, 0.0f));
    Planes p = dual(sine(3000.0, 0.1, 24000));
    runUnit(r, p, radio(300.0f, 800.0f, 0.0f));
    const double left = toneAmplitude(p[0], 3000.0, kRate, 12000);
    const double right = toneAmplitude(p[1], 3000.0, kRate, 12000);
    EXPECT_NEAR(right, left, 1e-4) << "the second channel must use the new 800 Hz cut too";
    EXPECT_LT(left, 0.02);
}

TEST(RadioEffect, NegativeDriveActsAsNone)
{
    RadioEffect a, b;
    a.prepare(kRate);
    b.prepare(kRate);
    Planes pa = dual(sine(1000.0, 1.0, 4800));
    Planes pb = pa;
    // Overdrive -5 must produce exactly the same samples as overdrive 0.
    runUnit(a, pa, radio(300.0f, 3400.0f, -5.0f));
    runUnit(b, pb, radio(300.0f, 3400.0f, 0.0f));
    EXPECT_EQ(pa.data, pb.data);
}

TEST(DelayEffect, ImpulseEchoesEveryDelayWithWetTimesFeedbackPowers)
{
    DelayEffect d;
    d.prepare(kRate);
    Planes p = dual(impulse(4000));
    // 10 ms at 48 kHz is 480 samples, so every echo lands on a multiple of 480.
    runUnit(d, p, delay(10.0f, 0.5f, 0.4f)); // 480 samples
    const float wet = 0.4f, fb = 0.5f;
    const struct {
        size_t at;
        float value;
    } expect[] = {{0, 1.0f - wet}, {480, wet}, {960, wet * fb}, {1440, wet * fb * fb}, {1920, wet * fb * fb * fb}};
    for (const auto& e : expect) {
        EXPECT_FLOAT_EQ(p[0][e.at], e.value) << "sample " << e.at;
        EXPECT_FLOAT_EQ(p[1][e.at], e.value) << "sample " << e.at;
    }
    float elsewhere = 0.0f;
    // Every sample off the multiples of 480 must be exactly zero, so the line adds nothing between
    // echoes.
    for (size_t i = 1; i < 4000; ++i)
        if (i % 480 != 0)
            elsewhere = std::max(elsewhere, std::fabs(p[0][i]));
    EXPECT_EQ(elsewhere, 0.0f);
}

TEST(DelayEffect, DelayTimeIsLimitedToTheLine)
{
    DelayEffect d;
    d.prepare(kRate);
    const struct {
        float ms;
        int samples;
    } cases[] = {{0.0f, 1}, {-50.0f, 1}, {NAN, 1}, {250.0f, 12000}, {10000.0f, 95999}, {1e30f, 95999}, {INFINITY, 95999}};
    for (const auto& k : cases)
        EXPECT_EQ(d.delaySamples(k.ms), k.samples) << k.ms << " ms";

    // 0 ms still echoes one sample later.
    Planes p = dual(impulse(8));
    // Full wet with no feedback: sample 0 is silent and the impulse appears one sample later.
    runUnit(d, p, delay(0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(p[0][0], 0.0f);
    EXPECT_FLOAT_EQ(p[0][1], 1.0f);
}

TEST(DelayEffect, FeedbackAboveOneIsHeldAtOne)
{
    DelayEffect d;
    d.prepare(kRate);
    Planes p = dual(impulse(48000));
    // Feedback 3 acts as 1 with full wet, so every echo repeats the impulse at exactly 1.0 for a
    // whole second.
    runUnit(d, p, delay(10.0f, 3.0f, 1.0f));
    for (size_t at = 480; at < 48000; at += 480)
        ASSERT_FLOAT_EQ(p[0][at], 1.0f) << "echoes neither grow nor decay, sample " << at;
}

TEST(DelayEffect, RecoversFromNonFiniteInput)
{
    DelayEffect d;
    d.prepare(kRate);
    Planes bad(2, 480);
    bad[0].assign(480, NAN);
    bad[1].assign(480, -INFINITY);
    // With feedback 1 the line recirculates without decay, so any non-finite value kept in it
    // would reach the later good block.
    runUnit(d, bad, delay(5.0f, 1.0f, 0.5f));
    Planes good = dual(sine(300.0, 0.5, 48000));
    runUnit(d, good, delay(5.0f, 1.0f, 0.5f));
    EXPECT_TRUE(allFinite(good));
}

} // namespace
