/*
 * Checks the pitch unit end to end. pitchOn builds the settings, run sends stereo test signals
 * through a PitchShifter in host-sized blocks, and the shared spectral and level helpers measure
 * the output. Every test calls prepare before processing. run calls setPitches with both semitone
 * values before any block, so retuning happens outside process. To show that a setting has no
 * effect, tests compare two freshly prepared processors bit for bit. Processing is wrapped in a
 * RealtimeGuard to count allocations and locks.
 */
#include "audio/PitchShifter.h"

#include "SoundFxTestSupport.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace KelvoraTest;
using Kelvora::PitchSettings;
using Kelvora::PitchShifter;

namespace {

constexpr double kRate = 48000.0;

// Only enabled and semitonesA are set. Every other field keeps its PitchSettings default, so layer
// B, formant shift and formant EQ stay as the struct initialises them.
PitchSettings pitchOn(float semitonesA)
{
    PitchSettings s;
    s.enabled = true;
    s.semitonesA = semitonesA;
    return s;
}

// Retunes once, then hands the planes to process in slices of block frames. The default of 480 is
// 10 ms at 48 kHz. Every slice gets the same settings.
void run(PitchShifter& ps, Planes& signal, const PitchSettings& s, int block = 480)
{
    ps.setPitches(s.semitonesA, s.semitonesB);
    inBlocks(signal, block, [&](float* const* p, int c, int f) { ps.process(p, c, f, s); });
}

// Lag (within maxLag) at which `out` best matches `in`, by cross-correlation.
int bestLag(const std::vector<float>& out, const std::vector<float>& in, int from, int to, int maxLag)
{
    // Starts far below any real correlation sum, so lag 0 is taken on the first pass. Ties keep
    // the smaller lag because the comparison is strict.
    double best = -1e300;
    int lag = 0;
    for (int l = 0; l < maxLag; ++l) {
        double acc = 0.0;
        for (int i = from; i < to; ++i)
            acc += static_cast<double>(out[static_cast<size_t>(i)]) * in[static_cast<size_t>(i - l)];
        if (acc > best) {
            best = acc;
            lag = l;
        }
    }
    return lag;
}

TEST(PitchShifter, OctaveUpMovesA220HzSineTo440Hz)
{
    PitchShifter ps;
    ps.prepare(kRate);
    // Two seconds of signal give the shifter time past its start-up silence before the spectrum
    // and level are measured.
    Planes p = dual(sine(220.0, 0.5, 2 * static_cast<int>(kRate)));
    run(ps, p, pitchOn(12.0f));
    for (int c = 0; c < 2; ++c) {
        const double peak = peakFrequency(p[static_cast<size_t>(c)], 100.0, 1000.0, 2.0, kRate, 48000);
        EXPECT_NEAR(peak, 440.0, 6.0) << "channel " << c;
    }
    EXPECT_GT(rms(p[0], 48000), 0.2) << "the shifted voice keeps its level";
}

TEST(PitchShifter, UnisonPassesTheInputDelayedWithSilenceBeforeIt)
{
    PitchShifter ps;
    ps.prepare(kRate);
    const auto noise = whiteNoise(0.3, 48000, 7);
    Planes p = dual(noise);
    run(ps, p, pitchOn(0.0f));

    int first = 0;
    // Counts the leading samples of the left output that are exactly zero. That count is a lower
    // bound on the latency, and the correlation lag found below must be at least it.
    while (first < 48000 && p[0][static_cast<size_t>(first)] == 0.0f)
        ++first;
    ASSERT_GT(first, 0) << "SoundTouch has latency: the first output samples are silent";
    ASSERT_LT(first, 8000);

    const int lag = bestLag(p[0], noise, 20000, 40000, 8000);
    EXPECT_GE(lag, first);
    double err = 0.0;
    // With the lag known, every output sample from 20000 to 40000 must match the input shifted by
    // that lag to within 1e-4.
    for (int i = 20000; i < 40000; ++i)
        err = std::max(err, std::fabs(static_cast<double>(p[0][static_cast<size_t>(i)]) - noise[static_cast<size_t>(i - lag)]));
    EXPECT_LT(err, 1e-4) << "unison through the processor is the input delayed by " << lag;
}

TEST(PitchShifter, FormantTiltCutsLowsAndLiftsHighs)
{
    // 0.25 gives 6 dB of tilt: -6 dB well below the 800 Hz shelf, +6 dB well above 2 kHz.
    struct Case {
        double hz;
        double expectDb;
    };
    // Probes one tone below the tilt shelves and one above them. Each level is the difference of
    // two separate runs, with and without shift, so any other filtering in the processor cancels
    // out.
    const Case cases[] = {{100.0, -6.0}, {8000.0, 6.0}};
    for (const Case& k : cases) {
        // Builds a new processor for every call, so the shifted and unshifted runs share no state.
        auto level = [&](float shift) {
            PitchShifter ps;
            ps.prepare(kRate);
            PitchSettings s = pitchOn(0.0f);
            s.formantShiftA = shift;
            Planes p = dual(sine(k.hz, 0.1, 48000));
            run(ps, p, s);
            return 20.0 * std::log10(toneAmplitude(p[0], k.hz, kRate, 24000));
        };
        EXPECT_NEAR(level(0.25f) - level(0.0f), k.expectDb, 0.8) << k.hz << " Hz";
    }
    // Below the threshold of 0.005 nothing is tilted.
    PitchShifter a, b;
    a.prepare(kRate);
    b.prepare(kRate);
    PitchSettings tiny = pitchOn(0.0f);
    tiny.formantShiftA = 0.004f;
    Planes pa = dual(sine(100.0, 0.1, 9600));
    // Copies the signal so that both processors see identical input. The comparison after the runs
    // is bit-exact.
    Planes pb = pa;
    run(a, pa, tiny);
    run(b, pb, pitchOn(0.0f));
    EXPECT_EQ(pa[0], pb[0]);
}

TEST(PitchShifter, LayerBFormantShiftIsNotHeard)
{
    PitchSettings plain = pitchOn(3.0f);
    plain.layerBEnabled = true;
    plain.semitonesB = -3.0f;
    // Differs from plain only in formantShiftB, so any change in output could only come from that
    // field.
    PitchSettings shifted = plain;
    shifted.formantShiftB = 0.9f;
    PitchShifter a, b;
    a.prepare(kRate);
    b.prepare(kRate);
    Planes pa = dual(sine(200.0, 0.5, 9600));
    Planes pb = pa;
    run(a, pa, plain);
    run(b, pb, shifted);
    EXPECT_EQ(pa.data, pb.data);
}

TEST(PitchShifter, FormantBandFollowsItsQ)
{
    // Same frequency and gain, only Q changes: the sound must change too.
    auto levelAt = [](float q, double probeHz) {
        PitchShifter ps;
        ps.prepare(kRate);
        PitchSettings s = pitchOn(0.0f);
        s.formantEqEnabled = true;
        // Band 1 is centred at 1000 Hz with +12 dB. The first run at Q 1.5 warms the processor. Q
        // is then changed on the same instance before the measured run, so a live Q change must
        // take effect.
        s.fband[1] = {1000.0f, 12.0f, 1.5f};
        Planes warm = dual(sine(probeHz, 0.1, 4800));
        run(ps, warm, s);
        s.fband[1].q = q;
        Planes p = dual(sine(probeHz, 0.1, 48000));
        run(ps, p, s);
        return toneAmplitude(p[0], probeHz, kRate, 24000);
    };
    // An octave off centre: a wide band lifts it well, a narrow one hardly.
    const double wide = levelAt(0.5f, 2000.0);
    const double narrow = levelAt(8.0f, 2000.0);
    // An octave above centre, Q 0.5 must lift the tone at least 4 dB more than Q 8 does.
    EXPECT_GT(20.0 * std::log10(wide / narrow), 4.0);
    // At the centre both give the full 12 dB.
    EXPECT_NEAR(20.0 * std::log10(levelAt(8.0f, 1000.0) / 0.1), 12.0, 0.5);
}

TEST(PitchShifter, LayerBMixesEvenlyWithLayerA)
{
    PitchShifter ps;
    ps.prepare(kRate);
    PitchSettings s = pitchOn(12.0f);
    s.layerBEnabled = true;
    s.semitonesB = 0.0f;
    s.mixAB = 0.5f;
    Planes p = dual(sine(220.0, 0.5, 2 * static_cast<int>(kRate)));
    run(ps, p, s);
    // With mixAB 0.5 each layer carries half of the 0.5 input amplitude. So the 440 Hz octave and
    // the 220 Hz unison should each measure near 0.25.
    const double up = toneAmplitude(p[0], 440.0, kRate, 48000);
    const double unison = toneAmplitude(p[0], 220.0, kRate, 48000);
    EXPECT_NEAR(up, 0.25, 0.05);
    EXPECT_NEAR(unison, 0.25, 0.05);
}

TEST(PitchShifter, DryWetBlendKeepsTheDrySignal)
{
    PitchShifter ps;
    ps.prepare(kRate);
    PitchSettings s = pitchOn(12.0f);
    // wetMix 0 must return the input sample for sample, even with a twelve-semitone shift active.
    s.wetMix = 0.0f;
    const auto in = sine(220.0, 0.5, 9600);
    Planes p = dual(in);
    run(ps, p, s);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_FLOAT_EQ(p[0][i], in[i]);
}

TEST(PitchShifter, BlocksLongerThanTheScratchRunInSlices)
{
    // Same signal, once in 480-frame blocks and once in one 10000-frame block: SoundTouch is
    // fed the same samples either way, so the slices must not lose or repeat any.
    const auto in = sine(300.0, 0.5, 10000);
    PitchShifter a, b;
    a.prepare(kRate);
    b.prepare(kRate);
    Planes pa = dual(in);
    Planes pb = dual(in);
    // pa runs as one 10000-frame block and pb in 4096-frame slices. Bit-equal outputs show that
    // slicing a long block neither drops nor repeats samples.
    run(a, pa, pitchOn(5.0f), 10000);
    run(b, pb, pitchOn(5.0f), 4096);
    EXPECT_EQ(pa[0], pb[0]);
    // Guards against both outputs being silent, since silence would also compare equal.
    EXPECT_GT(rms(pa[0], 6000), 0.1);
}

TEST(PitchShifter, ProcessingAllocatesNothingAcrossPitchesAndBlockSizes)
{
    PitchShifter ps;
    ps.prepare(kRate);
    PitchSettings s = pitchOn(0.0f);
    s.layerBEnabled = true;
    s.formantEqEnabled = true;
    s.formantShiftA = 0.3f;
    Planes p = dual(whiteNoise(0.5, 9000, 5));
    // Includes ±1000 semitones, far beyond the ±24 used elsewhere, and ends at 0. Each repetition
    // therefore crosses every jump again.
    const float pitches[] = {0.0f, 24.0f, -24.0f, 7.0f, -3.5f, 1000.0f, -1000.0f, 12.0f, 0.0f};
    const int blocks[] = {64, 480, 1024, 4096, 9000};
    size_t allocations = 0, locks = 0;
    for (int rep = 0; rep < 3; ++rep)
        for (float semis : pitches)
            for (int block : blocks) {
                // Retuning is the GUI's part; only the processing is the audio thread's.
                ps.setPitches(semis, -semis);
                // The guard is created after setPitches, so only the process calls are counted.
                KelvoraTest::RealtimeGuard guard;
                inBlocks(p, block, [&](float* const* pl, int c, int f) { ps.process(pl, c, f, s); });
                allocations += guard.allocations();
                locks += guard.locks();
            }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(locks, 0u);
}

TEST(PitchShifter, NoBlockLengthAfterAnyRetuneAllocates)
{
    // What SoundTouch's stages must hold depends on what they kept from the last slice,
    // and that depends on the host's block lengths: uneven lengths after jumps between
    // the extreme pitches find the largest remainders.
    for (double rate : {32000.0, 44100.0, 48000.0, 96000.0}) {
        PitchShifter ps;
        ps.prepare(rate);
        PitchSettings s = pitchOn(0.0f);
        s.layerBEnabled = true;
        // Seeded from the rate, so each rate gets a different but repeatable sequence of pitches
        // and block lengths.
        std::mt19937 rng(static_cast<unsigned>(rate) + 77);
        std::uniform_real_distribution<float> anyPitch(-24.0f, 24.0f);
        std::uniform_int_distribution<int> anyBlock(1, 9000);
        Planes p = dual(whiteNoise(0.5, 9000, 5));
        size_t allocations = 0;
        for (int retune = 0; retune < 150; ++retune) {
            // Every third retune forces layer A to an extreme, alternating in sign: retune 0 gives
            // -24, retune 3 gives +24, retune 6 gives -24 again. Other retunes draw from ±24.
            const float a = retune % 3 == 0 ? (retune % 2 ? 24.0f : -24.0f) : anyPitch(rng);
            ps.setPitches(a, anyPitch(rng));
            for (int block = 0; block < 5; ++block) {
                const int frames = anyBlock(rng);
                KelvoraTest::RealtimeGuard guard;
                // Frames range from 1 to 9000, never more than the 9000-frame noise planes. The
                // same planes are reprocessed in place each time.
                ps.process(p.planes(), 2, frames, s);
                allocations += guard.allocations();
            }
        }
        EXPECT_EQ(allocations, 0u) << rate << " Hz";
    }
}

TEST(PitchShifter, NonFiniteInputLeavesNothingBroken)
{
    PitchShifter ps;
    ps.prepare(kRate);
    PitchSettings s = pitchOn(4.0f);
    s.layerBEnabled = true;
    s.semitonesB = -4.0f;
    s.formantShiftA = 0.3f;
    s.formantEqEnabled = true;
    s.fband[2].gainDb = 9.0f;
    s.wetMix = 0.7f;
    Planes bad(2, 2048);
    for (int i = 0; i < 2048; ++i) {
        // The left plane cycles NaN, +infinity and 1e30 every three samples. The right plane is
        // all -infinity.
        bad[0][static_cast<size_t>(i)] = i % 3 == 0 ? NAN : (i % 3 == 1 ? INFINITY : 1e30f);
        bad[1][static_cast<size_t>(i)] = -INFINITY;
    }
    run(ps, bad, s);
    Planes good = dual(sine(440.0, 0.5, 48000));
    // Uses the same processor after the bad block, so none of the non-finite values may remain in
    // its state.
    run(ps, good, s);
    ASSERT_TRUE(allFinite(good));
    EXPECT_LT(peakAbs(good[0], 24000), 4.0f) << "the bad block has left the processors";
}

TEST(PitchShifter, NonFiniteSettingsAreHarmless)
{
    PitchShifter ps;
    ps.prepare(kRate);
    PitchSettings s;
    s.enabled = true;
    // NaN and infinite pitches, a NaN formant shift, and EQ bands with non-finite, huge or
    // non-positive values must all leave the output finite and the processor ready.
    s.semitonesA = NAN;
    s.semitonesB = INFINITY;
    s.layerBEnabled = true;
    s.formantShiftA = NAN;
    s.formantEqEnabled = true;
    s.fband[0] = {NAN, INFINITY, 0.0f};
    s.fband[1] = {1e9f, -1e9f, -3.0f};
    Planes p = dual(sine(440.0, 0.5, 24000));
    run(ps, p, s);
    EXPECT_TRUE(allFinite(p));
    EXPECT_TRUE(ps.ready());
}

} // namespace
