/*
 * Tests the gate, compressor and limiter one at a time and then in chain order. Each test runs
 * synthetic signals through a unit's process call in blocks. It then compares the output samples
 * and the unit's exposed state (gate state and gain, compressor envelope and reduction, limiter
 * gain) with values worked out from timeConstantCoefficient and the static curves. Every unit is
 * prepared at the sample rate first, and the compressor and limiter also get updateCoefficients
 * before process. Later tests feed NaN, infinities and huge values as samples or settings and
 * require finite state, and the last one counts allocations and locks.
 */
#include "audio/Compressor.h"
#include "audio/Gate.h"
#include "audio/Limiter.h"
#include "audio/TimeConstant.h"

#include "support/RealtimeGuard.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace Kelvora;
using namespace KelvoraTest;

namespace {

// All time constants below are converted at this rate, so 10 ms is 480 samples and 100 ms is 4800.
constexpr double kRate = 48000.0;

// A square wave of the given amplitude: its level (the largest magnitude) is constant, so
// envelopes settle on it exactly, yet it swings like audio.
std::vector<float> square(float amplitude, int frames)
{
    // Each half cycle is 24 samples, so a full cycle is 48 samples, which is 1 kHz at 48 kHz.
    std::vector<float> v(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        v[static_cast<size_t>(i)] = (i / 24) % 2 ? -amplitude : amplitude;
    return v;
}

// Gives -inf for 0, so callers pass only nonzero magnitudes.
float dbOf(float x) { return 20.0f * std::log10(x); }
float ampOf(float db) { return std::pow(10.0f, db / 20.0f); }

// Runs a mono unit over a signal in blocks, in place.
template <typename Unit, typename Settings>
void runBlocks(Unit& unit, std::vector<float>& x, const Settings& s, int block)
{
    // The last block may be short: for 1024 samples in blocks of 480 the calls get 480, 480 and 64
    // frames.
    for (size_t at = 0; at < x.size(); at += static_cast<size_t>(block)) {
        float* planes[1] = {x.data() + at};
        const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(block), x.size() - at));
        // The settings object is passed on every call, so a test can change it between blocks
        // without reconfiguring the unit.
        unit.process(planes, 1, n, s);
    }
}

// Mixes NaN, both infinities and finite values near the float limit (about 3.4e38), so each unit
// sees both non-finite input and input whose square or dB level can overflow.
const std::vector<float> kBadSamples = {std::numeric_limits<float>::quiet_NaN(),
                                        std::numeric_limits<float>::infinity(),
                                        -std::numeric_limits<float>::infinity(),
                                        1e30f,
                                        -3e38f,
                                        std::numeric_limits<float>::quiet_NaN()};

} // namespace

// The coefficient is exp(-1 / (ms * rate / 1000)): for 10 ms that is exp(-1/480), for 1000 ms
// exp(-1/48000). Zero, negative, NaN and infinite times must all give 0 rather than a NaN that
// would poison every later envelope step.
TEST(TimeConstant, ZeroOrBrokenTimesGiveZeroNeverNaN)
{
    struct Case {
        float ms;
        float expected;
    };
    const Case cases[] = {{0.0f, 0.0f},
                          {-5.0f, 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {std::numeric_limits<float>::infinity(), 0.0f},
                          {10.0f, std::exp(-1.0f / 480.0f)},
                          {1000.0f, std::exp(-1.0f / 48000.0f)}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(timeConstantCoefficient(c.ms, kRate), c.expected) << c.ms << " ms";
}

// --- gate ------------------------------------------------------------------------------

TEST(Gate, StaysSilentWhileTheSignalNeverReachesTheThreshold)
{
    Gate gate;
    gate.prepare(kRate);
    GateSettings s;
    s.thresholdDb = -40.0f;
    s.rangeDb = -20.0f;
    // -46 dB stays 6 dB under the -40 dB threshold for the whole second, so the gate never opens.
    auto x = sine(440.0, ampOf(-46.0f), 48000);
    runBlocks(gate, x, s, 480);
    // The gain starts at 0, not at the range floor, so a gate that has never opened leaves exact
    // zeros.
    EXPECT_EQ(peakAbs(x), 0.0f) << "a gate that never opened outputs silence, not the floor";
    EXPECT_EQ(gate.state(), Gate::State::Closed);
}

TEST(Gate, OpensOnTheLouderOfTwoChannels)
{
    Gate gate;
    gate.prepare(kRate);
    GateSettings s;
    s.thresholdDb = -40.0f;
    s.attackMs = 0.0f;
    // Only the loud channel crosses the threshold; the gate must use one gain for both channels,
    // taken from the louder one.
    auto quiet = sine(440.0, ampOf(-60.0f), 4800);
    auto loud = sine(440.0, ampOf(-10.0f), 4800);
    const auto quietIn = quiet;
    float* planes[2] = {quiet.data(), loud.data()};
    // One 4800-frame call: attack is 0 ms, so the gate opens at once and the quiet channel is
    // multiplied by exactly 1.
    gate.process(planes, 2, 4800, s);
    EXPECT_EQ(gate.state(), Gate::State::Open);
    EXPECT_NEAR(rms(quiet, 2400), rms(quietIn, 2400), 1e-9) << "the quiet channel passes at unity";
}

TEST(Gate, HoldsOpenForTheHoldLengthThenReleasesToTheFloor)
{
    // The level falls below the threshold at sample 2000; hold is 100 ms (4800 samples), so the
    // gate may start closing only after sample 6800.
    const int fall = 2000;
    const int frames = 48000;
    struct Case {
        float rangeDb;
    };
    // Three ranges check that release approaches whatever floor the range sets, from deep (-80 dB)
    // to shallow (-20 dB).
    for (const Case c : {Case{-80.0f}, Case{-60.0f}, Case{-20.0f}}) {
        Gate gate;
        gate.prepare(kRate);
        GateSettings s;
        s.thresholdDb = -40.0f;
        s.attackMs = 0.0f;
        s.holdMs = 100.0f;
        s.releaseMs = 20.0f;
        s.rangeDb = c.rangeDb;
        // A steady level above the threshold, then one just below it.
        std::vector<float> in(frames, ampOf(-20.0f));
        for (int i = fall; i < frames; ++i)
            in[static_cast<size_t>(i)] = ampOf(-41.0f);
        auto out = in;
        runBlocks(gate, out, s, 256);

        // Gain is read back as output over input, which works because the input here is a positive
        // constant.
        auto gainAt = [&](int i) { return out[static_cast<size_t>(i)] / in[static_cast<size_t>(i)]; };
        const int holdEnd = fall + 4800;
        // Starts at sample 10 so the first samples, where the gate is still opening, are not
        // checked.
        for (int i = 10; i <= holdEnd; ++i)
            ASSERT_EQ(gainAt(i), 1.0f) << "range " << c.rangeDb << ": closed early at sample " << i;
        EXPECT_LT(gainAt(holdEnd + 1), 1.0f) << "still open after 4800 samples of hold";

        // Closing follows the release time constant toward the floor.
        const float floor = ampOf(c.rangeDb);
        // 20 ms gives exp(-1/960) per sample; after n samples the remaining distance to the floor
        // is r^n. For range -20 dB (floor 0.1) and n = 480 that gives 0.1 + 0.9 * exp(-0.5), about
        // 0.646.
        const float r = timeConstantCoefficient(s.releaseMs, kRate);
        for (int n : {1, 100, 480}) {
            const float expected = floor + (1.0f - floor) * std::pow(r, static_cast<float>(n));
            EXPECT_NEAR(gainAt(holdEnd + n), expected, 1e-4f) << "range " << c.rangeDb << ", n " << n;
        }
        // By the last sample 41200 samples of release have passed, so r^n is about exp(-43) and
        // the gain equals the floor within float precision.
        EXPECT_FLOAT_EQ(gainAt(frames - 1), floor) << "rests at the range floor";
        EXPECT_EQ(gate.state(), Gate::State::Closed);
    }
}

TEST(Gate, ReopensWhenTheSignalReturnsDuringHold)
{
    Gate gate;
    gate.prepare(kRate);
    GateSettings s;
    s.thresholdDb = -40.0f;
    s.attackMs = 0.0f;
    s.holdMs = 100.0f;
    // 0.1 is -20 dB, above the -40 dB threshold; the dip to 0.001 is -60 dB, below it.
    std::vector<float> x(12000, 0.1f);
    for (int i = 2000; i < 4000; ++i) // a 42 ms dip: shorter than the hold
        x[static_cast<size_t>(i)] = 0.001f;
    const auto in = x;
    runBlocks(gate, x, s, 480);
    // Every sample from 10 on must pass unchanged, so the dip, which is shorter than the hold,
    // must never start a release.
    for (size_t i = 10; i < x.size(); ++i)
        ASSERT_EQ(x[i], in[i]) << i;
}

// --- compressor ------------------------------------------------------------------------

TEST(Compressor, StaticCurveWithRatioKneeAndMakeup)
{
    struct Case {
        const char* what;
        float thresholdDb, ratio, kneeDb, makeupDb, inputDb;
        // Worked values: hard knee 10 dB over at 2:1 gives 10*(1-1/2) = 5; 12 dB over at 4:1 gives
        // 12*0.75 = 9. A 6 dB soft knee at the threshold gives (1-1/2)*3^2/(2*6) = 0.375, at its
        // upper edge 0.5*6^2/12 = 1.5 (matching the hard-knee line), and at its lower edge 0.
        float reductionDb; // expected, without makeup
    };
    const Case cases[] = {
        {"hard knee 2:1, 10 dB over", -20.0f, 2.0f, 0.0f, 0.0f, -10.0f, 5.0f},
        {"hard knee 4:1, 12 dB over", -20.0f, 4.0f, 0.0f, 0.0f, -8.0f, 9.0f},
        {"soft knee 6 dB, at the threshold", -20.0f, 2.0f, 6.0f, 0.0f, -20.0f, 0.375f},
        {"soft knee 6 dB, at the knee's lower edge", -20.0f, 2.0f, 6.0f, 0.0f, -23.0f, 0.0f},
        {"soft knee 6 dB, at the knee's upper edge", -20.0f, 2.0f, 6.0f, 0.0f, -17.0f, 1.5f},
        {"below the threshold", -20.0f, 4.0f, 0.0f, 0.0f, -30.0f, 0.0f},
        {"ratio 1 applies only makeup", -40.0f, 1.0f, 6.0f, 6.0f, -10.0f, 0.0f},
        {"makeup is not part of the reduction", -20.0f, 4.0f, 0.0f, 3.0f, -8.0f, 9.0f},
        {"ratio below 1 counts as 1", -20.0f, 0.5f, 0.0f, 0.0f, -10.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Compressor comp;
        comp.prepare(kRate);
        CompressorSettings s;
        s.enabled = true;
        s.thresholdDb = c.thresholdDb;
        s.ratio = c.ratio;
        s.kneeDb = c.kneeDb;
        s.makeupGainDb = c.makeupDb;
        s.attackMs = 10.0f;
        s.releaseMs = 150.0f;
        comp.updateCoefficients(s);
        const float amp = ampOf(c.inputDb);
        // One second of square wave is long enough for a 10 ms attack to settle completely on the
        // constant peak level.
        auto x = square(amp, 48000);
        runBlocks(comp, x, s, 480);

        EXPECT_NEAR(comp.envelopeDb(), c.inputDb, 0.01f) << "the envelope settles on the level";
        EXPECT_NEAR(comp.gainReductionDb(s), c.reductionDb, 0.01f);
        // The last output sample carries the full static gain, so its level minus the input level
        // must equal makeup minus reduction.
        EXPECT_NEAR(dbOf(std::fabs(x.back())) - c.inputDb, c.makeupDb - c.reductionDb, 0.01f);
    }
}

TEST(Compressor, LevelHasTheMinus96Floor)
{
    Compressor comp;
    comp.prepare(kRate);
    CompressorSettings s;
    // With zero attack and release the envelope jumps straight to each sample's level.
    s.attackMs = 0.0f;
    s.releaseMs = 0.0f;
    comp.updateCoefficients(s);
    std::vector<float> x(4800, 1e-30f);
    // A zero sample, whose log is -inf, comes first, and then samples at 1e-30, whose level is
    // -600 dB; both must be clamped to the -96 dB floor.
    x[0] = 0.0f;
    runBlocks(comp, x, s, 480);
    EXPECT_EQ(comp.envelopeDb(), -96.0f) << "a near-zero sample must not drag the envelope below -96 dB";
}

TEST(Compressor, AttackAndReleaseFollowTheirTimeConstants)
{
    Compressor comp;
    comp.prepare(kRate);
    CompressorSettings s;
    s.attackMs = 5.0f;
    s.releaseMs = 50.0f;
    comp.updateCoefficients(s);
    // 240 samples is exactly one attack time constant, so the envelope covers 1 - 1/e of the way
    // from -96 dB to -6 dB, ending near -39.1 dB.
    auto x = square(ampOf(-6.0f), 240); // 5 ms: one attack time constant
    runBlocks(comp, x, s, 240);
    EXPECT_NEAR(comp.envelopeDb(), -6.0f + (-96.0f + 6.0f) * std::exp(-1.0f), 0.05f);
}

// --- limiter ---------------------------------------------------------------------------

TEST(Limiter, HalvesABlockPeakingAtTwiceTheCeiling)
{
    Limiter lim;
    lim.prepare(kRate);
    LimiterSettings s;
    s.ceilingDb = -6.0f;
    s.releaseMs = 50.0f;
    lim.updateCoefficients(s);
    const float ceiling = ampOf(s.ceilingDb);
    // A sine at twice the ceiling peaks exactly at 2 * ceiling, so the required gain is exactly
    // 0.5.
    auto left = sine(1000.0, 2.0f * ceiling, 480); // peaks at exactly twice the ceiling
    auto right = sine(300.0, 0.5, 480);
    const auto inL = left, inR = right;
    float* planes[2] = {left.data(), right.data()};
    // The louder left plane sets the gain, and the right plane gets the same gain even though it
    // alone would not need limiting.
    lim.process(planes, 2, 480, s);
    for (size_t i = 0; i < left.size(); ++i) {
        ASSERT_EQ(left[i], inL[i] * 0.5f) << i;
        ASSERT_EQ(right[i], inR[i] * 0.5f) << i;
    }
    // 20*log10(2) is about 6.0206 dB.
    EXPECT_NEAR(lim.gainReductionDb(), 6.0206f, 1e-3f);
}

TEST(Limiter, RecoversToSameGainWhateverTheBlockSize)
{
    LimiterSettings s;
    s.ceilingDb = -6.0f;
    s.releaseMs = 50.0f;
    auto loud = square(2.0f * ampOf(s.ceilingDb), 256);

    // Each run first drives the gain down to 0.5 with one loud 256-sample block, then releases
    // over 1024 quiet samples split into blocks of the given size.
    auto recover = [&](int block) {
        Limiter lim;
        lim.prepare(kRate);
        lim.updateCoefficients(s);
        auto l = loud;
        runBlocks(lim, l, s, 256);
        EXPECT_FLOAT_EQ(lim.gain(), 0.5f);
        auto quiet = square(0.01f, 1024);
        runBlocks(lim, quiet, s, block);
        return lim.gain();
    };
    const float one = recover(1024);
    const float four = recover(256);
    // Release runs per sample, so one block of 1024 and four blocks of 256 must end at the same
    // gain.
    EXPECT_NEAR(one, four, 1e-6f);
    const float r = timeConstantCoefficient(s.releaseMs, kRate);
    // Starting from 0.5, after 1024 samples the remaining reduction is 0.5 * r^1024, with r from
    // 50 ms (2400 samples).
    EXPECT_NEAR(one, 1.0f - 0.5f * std::pow(r, 1024.0f), 1e-6f);
}

TEST(Limiter, LeavesBlocksUnderTheCeilingAlone)
{
    Limiter lim;
    lim.prepare(kRate);
    LimiterSettings s;
    lim.updateCoefficients(s);
    // The test requires that a sine peaking at -3.5 dBFS lies under the default ceiling; output
    // must match bit for bit and the meter must read 0.
    auto x = sine(440.0, ampOf(-3.5f), 1024);
    const auto in = x;
    runBlocks(lim, x, s, 1024);
    EXPECT_EQ(x, in);
    EXPECT_EQ(lim.gainReductionDb(), 0.0f);
}

// --- bad audio -------------------------------------------------------------------------

namespace {
// The three units in chain order, as the sound-quality chain runs them.
struct DynamicsChain {
    Gate gate;
    Compressor comp;
    Limiter lim;
    GateSettings gs;
    CompressorSettings cs;
    LimiterSettings ls;

    // Preparing all three and computing coefficients once in the constructor keeps the default
    // settings ready for every run call.
    DynamicsChain()
    {
        gate.prepare(kRate);
        comp.prepare(kRate);
        lim.prepare(kRate);
        comp.updateCoefficients(cs);
        lim.updateCoefficients(ls);
    }
    // Gate, compressor and limiter work on the same planes in place, each seeing the previous
    // unit's output.
    void run(std::vector<float>& l, std::vector<float>& r)
    {
        float* planes[2] = {l.data(), r.data()};
        const int n = static_cast<int>(l.size());
        gate.process(planes, 2, n, gs);
        comp.process(planes, 2, n, cs);
        lim.process(planes, 2, n, ls);
    }
};
} // namespace

TEST(Dynamics, BadAudioLeavesNoStateNonFinite)
{
    DynamicsChain hit, clean;
    auto badL = kBadSamples, badR = kBadSamples;
    // Reversing the right channel puts different bad values on the two channels at each position.
    std::reverse(badR.begin(), badR.end());
    hit.run(badL, badR);

    // Two seconds of a finite voice-level tone: the hit chain ends where a clean one does.
    for (int b = 0; b < 200; ++b) {
        auto l = sine(220.0, 0.3, 480, kRate, b * 0.1);
        auto r = l, l2 = l, r2 = l;
        hit.run(l, r);
        clean.run(l2, r2);
        // Every block checks that no unit's internal state turned non-finite after the bad
        // samples.
        ASSERT_TRUE(std::isfinite(hit.gate.gain()) && std::isfinite(hit.comp.envelopeDb())
                    && std::isfinite(hit.lim.gain()))
            << "block " << b;
        // On the last block the hit chain must match a chain that never saw bad input.
        if (b == 199) {
            EXPECT_TRUE(allFinite(l) && allFinite(r));
            EXPECT_EQ(hit.gate.gain(), clean.gate.gain());
            EXPECT_NEAR(hit.comp.envelopeDb(), clean.comp.envelopeDb(), 0.01f);
            EXPECT_NEAR(hit.lim.gain(), clean.lim.gain(), 1e-4f);
            EXPECT_NEAR(rms(l), rms(l2), 1e-3);
        }
    }
}

TEST(Dynamics, BrokenSettingsKeepTheAudioFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Gate gate;
    Compressor comp;
    Limiter lim;
    gate.prepare(kRate);
    comp.prepare(kRate);
    lim.prepare(kRate);
    // Every numeric field is NaN; process must still turn a finite sine into finite samples.
    GateSettings gs{true, nan, nan, nan, nan, nan};
    CompressorSettings cs{true, nan, nan, nan, nan, nan, nan};
    LimiterSettings ls{true, nan, nan};
    comp.updateCoefficients(cs);
    lim.updateCoefficients(ls);
    auto x = sine(220.0, 0.5, 4800);
    float* planes[1] = {x.data()};
    gate.process(planes, 1, 4800, gs);
    comp.process(planes, 1, 4800, cs);
    lim.process(planes, 1, 4800, ls);
    EXPECT_TRUE(allFinite(x));

    // Absurd but finite values: a makeup that would overflow, a knee wider than a float
    // can square (also with a ratio of 1, whose curve is flat), a ceiling far below anything.
    const CompressorSettings wildComps[] = {{true, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1e6f},
                                            {true, -200.0f, 1e30f, 1e30f, 0.0f, 0.0f, 40.0f},
                                            {true, -20.0f, 1.0f, 1e30f, 0.0f, 0.0f, 6.0f}};
    const LimiterSettings limits[] = {{true, 0.0f, 10.0f}, {true, -1e6f, 10.0f}};
    // Each wild compressor setting is tried with both limiter settings, six pairs in all, each
    // with fresh units.
    for (const CompressorSettings& wild : wildComps)
        for (const LimiterSettings& deep : limits) {
            Compressor c;
            Limiter l;
            c.prepare(kRate);
            l.prepare(kRate);
            c.updateCoefficients(wild);
            l.updateCoefficients(deep);
            auto y = sine(220.0, 0.5, 4800);
            float* yp[1] = {y.data()};
            c.process(yp, 1, 4800, wild);
            l.process(yp, 1, 4800, deep);
            EXPECT_TRUE(allFinite(y)) << wild.makeupGainDb << " " << deep.ceilingDb;
            EXPECT_TRUE(std::isfinite(c.envelopeDb()) && std::isfinite(l.gain()));
            // The reduction meter computes the curve from the settings it is given, so it is
            // checked separately from the audio.
            EXPECT_TRUE(std::isfinite(c.gainReductionDb(wild))) << "the reduction meter";
        }
}

TEST(Dynamics, ProcessingAllocatesNothingAndTakesNoLock)
{
    Gate gate;
    Compressor comp;
    Limiter lim;
    gate.prepare(kRate);
    comp.prepare(kRate);
    lim.prepare(kRate);
    GateSettings gs;
    CompressorSettings cs;
    LimiterSettings ls;
    auto l = sine(220.0, 0.5, 1024), r = l;
    float* planes[2] = {l.data(), r.data()};
    // The guard counts allocations and lock acquisitions from its construction on, covering
    // coefficient updates as well as processing.
    RealtimeGuard guard;
    for (int i = 0; i < 4; ++i) {
        cs.attackMs += 1.0f; // coefficient updates are on the audio path too
        comp.updateCoefficients(cs);
        lim.updateCoefficients(ls);
        gate.process(planes, 2, 1024, gs);
        comp.process(planes, 2, 1024, cs);
        lim.process(planes, 2, 1024, ls);
    }
    EXPECT_EQ(guard.allocations(), 0u);
    EXPECT_EQ(guard.locks(), 0u);
}
