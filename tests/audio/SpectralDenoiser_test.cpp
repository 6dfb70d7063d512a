/*
 * Drives a SpectralDenoiser block by block through runBlocks and checks its output against delayed
 * input, overall level and single-tone amplitudes from the shared signal helpers. Each unit comes
 * from makeDenoiser, which calls prepare, setStrength, setNoiseProfile and setEnabled in that
 * order. Noise profiles are per-band dB arrays: flat, rising, or learned by averaging
 * AudioAnalyzer spectra of noise. The checks cover the E1 helper, the pure delay at zero strength,
 * bypass, suppression of learned noise next to a preserved tone, the mapping from bands to per-bin
 * noise power, and clamping of bad values. They also check recovery from non-finite input and that
 * processing neither allocates nor locks.
 */
#include "audio/AudioAnalyzer.h"
#include "audio/SpectralDenoiser.h"

#include "support/RealtimeGuard.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Kelvora;
using namespace KelvoraTest;

namespace {

// Every unit is prepared at this rate, except in the test that loops over several rates.
constexpr double kRate = 48000.0;
using Profile = std::array<float, kSpectrumBands>;

// fill writes every band, so no entry of the returned array is left uninitialised.
Profile flatProfile(float db)
{
    Profile p;
    p.fill(db);
    return p;
}

// The units are large (several 1024-sample buffers): keep them off the test's stack.
std::unique_ptr<SpectralDenoiser> makeDenoiser(float strength, const Profile& profile)
{
    auto d = std::make_unique<SpectralDenoiser>();
    d->prepare(kRate);
    d->setStrength(strength);
    d->setNoiseProfile(profile, kRate);
    d->setEnabled(true);
    return d;
}

// Processes in place; the last block is shorter when the length is not a multiple of block, e.g.
// 4096 samples in 480-sample blocks gives eight full blocks (3840) and one of 256.
void runBlocks(SpectralDenoiser& d, std::vector<float>& x, int block)
{
    for (size_t at = 0; at < x.size(); at += static_cast<size_t>(block))
        d.process(x.data() + at, static_cast<int>(std::min<size_t>(static_cast<size_t>(block), x.size() - at)));
}

// A speech-like test voice: a 150 Hz glottal-ish harmonic series whose level swells and
// falls like syllables.
std::vector<float> voice(int frames, double amplitude)
{
    // Twelve harmonics of 150 Hz at 1/h amplitude; the syllable gain swings between 0.1 and 1.0 at
    // 3 Hz, so the voice never falls fully silent.
    std::vector<float> v(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const double t = i / kRate;
        double s = 0.0;
        for (int h = 1; h <= 12; ++h)
            s += std::sin(2.0 * kPi * 150.0 * h * t) / h;
        const double syllable = 0.55 + 0.45 * std::sin(2.0 * kPi * 3.0 * t);
        v[static_cast<size_t>(i)] = static_cast<float>(amplitude * syllable * s / 2.0);
    }
    return v;
}

} // namespace

// The tolerance is relative (1e-4 of the reference) except for large x, where E1 is tiny and the
// 2e-6 absolute floor governs.
TEST(SpectralDenoiser, ExponentialIntegralMatchesTheReference)
{
    // E1(x) = -Ei(-x); both series of the approximation and the switch between them.
    const float xs[] = {1e-4f, 0.001f, 0.01f, 0.1f, 0.3f, 0.5f, 0.9f, 0.999f,
                        1.0f, 1.001f, 1.5f, 2.0f, 3.0f, 5.0f, 10.0f, 20.0f, 40.0f, 60.0f};
    for (float x : xs) {
        const double ref = -std::expint(-static_cast<double>(x));
        const double got = exponentialIntegralE1(x);
        EXPECT_NEAR(got, ref, std::max(2e-6, 1e-4 * ref)) << "x = " << x;
    }
    // Zero, negative and NaN arguments all return exactly 4.0.
    EXPECT_EQ(exponentialIntegralE1(0.0f), 4.0f);
    EXPECT_EQ(exponentialIntegralE1(-1.0f), 4.0f);
    EXPECT_EQ(exponentialIntegralE1(std::numeric_limits<float>::quiet_NaN()), 4.0f);
}

TEST(SpectralDenoiser, StrengthZeroOnlyDelaysBy1024Samples)
{
    // At strength 0 the unit must be a pure delay of kLatency samples: zeros first, then the input
    // bit-shifted within 2e-6.
    auto d = makeDenoiser(0.0f, flatProfile(-20.0f));
    const auto in = whiteNoise(0.5, 12000, 7);
    auto out = in;
    runBlocks(*d, out, 480);
    for (int i = 0; i < SpectralDenoiser::kLatency; ++i)
        ASSERT_NEAR(out[static_cast<size_t>(i)], 0.0f, 1e-6f) << "the first 1024 samples are silent";
    for (size_t i = SpectralDenoiser::kLatency; i < out.size(); ++i)
        ASSERT_NEAR(out[i], in[i - SpectralDenoiser::kLatency], 2e-6f) << i;
}

TEST(SpectralDenoiser, OffPassesAudioUnchanged)
{
    // Even at full strength with a 0 dB profile, a disabled unit returns the input bit for bit,
    // with no delay.
    auto d = makeDenoiser(1.0f, flatProfile(0.0f));
    d->setEnabled(false);
    const auto in = whiteNoise(0.5, 4096, 3);
    auto out = in;
    runBlocks(*d, out, 512);
    EXPECT_EQ(out, in);
}

TEST(SpectralDenoiser, NothingLearnedKeepsTheVoice)
{
    // A -96 dB profile stands for no learned noise, so a full-strength unit should leave the
    // voice's level and harmonics intact.
    auto d = makeDenoiser(1.0f, flatProfile(-96.0f));
    const auto in = voice(96000, 0.3);
    auto out = in;
    runBlocks(*d, out, 480);
    // Skips the first 0.1 s; tail starts at out[4800] and delayed at in[4800 - kLatency], and both
    // hold 91200 samples, so they line up sample for sample.
    const size_t from = 4800;
    std::vector<float> delayed(in.begin() + static_cast<long>(from - SpectralDenoiser::kLatency),
                               in.end() - SpectralDenoiser::kLatency);
    std::vector<float> tail(out.begin() + static_cast<long>(from), out.end());
    EXPECT_NEAR(rmsDb(tail), rmsDb(delayed), 0.2);
    // These are harmonics 1, 3 and 8 of the 150 Hz voice.
    for (double hz : {150.0, 450.0, 1200.0})
        EXPECT_NEAR(20.0 * std::log10(toneAmplitude(tail, hz, kRate) / toneAmplitude(delayed, hz, kRate)), 0.0, 0.3)
            << hz << " Hz";
}

namespace {
// What noise learning does: the per-band mean, in dB, of the analyser's spectra of a
// recording of the room alone, snapshot after snapshot.
Profile learnProfile(const std::vector<float>& room)
{
    // Feeds the same mono recording as two planes in 480-sample blocks and drops any partial tail;
    // the first ten blocks (4800 samples) are not averaged. For 96000 samples that averages 190
    // snapshots per band.
    auto analyser = std::make_unique<AudioAnalyzer>();
    analyser->prepare(kRate);
    std::vector<double> sum(kSpectrumBands, 0.0);
    int snapshots = 0;
    auto left = room, right = room;
    for (size_t at = 0; at + 480 <= room.size(); at += 480) {
        float* planes[2] = {left.data() + at, right.data() + at};
        analyser->feed(planes, 2, 480);
        if (at < 4800)
            continue; // the first spectra still hold the silence before the recording
        const AudioMetrics m = analyser->snapshot();
        for (int b = 0; b < kSpectrumBands; ++b)
            sum[static_cast<size_t>(b)] += m.spectrumDb[static_cast<size_t>(b)];
        ++snapshots;
    }
    Profile p;
    for (int b = 0; b < kSpectrumBands; ++b)
        p[static_cast<size_t>(b)] = static_cast<float>(sum[static_cast<size_t>(b)] / snapshots);
    return p;
}
} // namespace

TEST(SpectralDenoiser, LearnedNoiseIsSuppressedWhileAToneAboveItKeepsItsLevel)
{
    // The profile is learned from one noise seed and the unit then processes another, so
    // suppression cannot rely on the exact samples.
    const Profile profile = learnProfile(whiteNoise(0.02, 96000, 21));

    // The same kind of noise later (another stretch of it), alone and under a tone.
    const auto noise = whiteNoise(0.02, 144000, 22);
    auto d = makeDenoiser(1.0f, profile);
    auto out = noise;
    runBlocks(*d, out, 480);
    // The first second is excluded from both level measurements while the unit settles.
    const size_t settle = 48000;
    const double lossDb = rmsDb(noise, settle) - rmsDb(out, settle);
    EXPECT_GT(lossDb, 15.0) << "the learned noise keeps more than 3 % of its power";

    // The same noise now sits under a 1 kHz tone; the tone's amplitude after processing must stay
    // within 0.3 dB of the clean sine's.
    auto mixed = sine(1000.0, 0.1, 144000);
    for (size_t i = 0; i < mixed.size(); ++i)
        mixed[i] += noise[i];
    const auto tone = sine(1000.0, 0.1, 144000);
    // A fresh unit, so nothing from the noise-only run carries over.
    auto d2 = makeDenoiser(1.0f, profile);
    auto outMixed = mixed;
    runBlocks(*d2, outMixed, 480);
    const double toneIn = toneAmplitude(tone, 1000.0, kRate, settle);
    const double toneOut = toneAmplitude(outMixed, 1000.0, kRate, settle);
    EXPECT_NEAR(20.0 * std::log10(toneOut / toneIn), 0.0, 0.3) << "the tone above the noise lost level";
}

TEST(SpectralDenoiser, NoisePowerFollowsTheProfileBands)
{
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        SCOPED_TRACE(rate);
        SpectralDenoiser d;
        d.prepare(rate);
        Profile p;
        for (int b = 0; b < kSpectrumBands; ++b)
            p[static_cast<size_t>(b)] = -90.0f + b; // rising: each band louder than the last
        d.setNoiseProfile(p, rate);
        const auto& n = d.noisePower();
        for (int k = 0; k < SpectralDenoiser::kBins; ++k) {
            // Every bin must hold finite positive power that never falls from one bin to the next.
            ASSERT_TRUE(std::isfinite(n[static_cast<size_t>(k)]) && n[static_cast<size_t>(k)] > 0.0f) << k;
            if (k > 0) {
                ASSERT_GE(n[static_cast<size_t>(k)], n[static_cast<size_t>(k - 1)]) << k;
            }
        }
        // The top bin carries the last band, scaled by 512^2.
        EXPECT_FLOAT_EQ(n[512], std::pow(10.0f, (-90.0f + 63.0f) / 10.0f) * 262144.0f);
        // 1 kHz lies in the band whose edges 20*B^(b/64) surround it, B = (rate/2)/20.
        const double span = rate / 2.0 / 20.0;
        // At 48 kHz, span = 1200 and 64·ln(50)/ln(1200) ≈ 35.3, so 1 kHz lies in band 35 (-55 dB);
        // its bin is round(1000/46.875) = 21.
        const int band = static_cast<int>(std::floor(64.0 * std::log(1000.0 / 20.0) / std::log(span)));
        const int bin = static_cast<int>(std::lround(1000.0 / (rate / 1024.0)));
        // Dividing by 512² undoes the bin scaling; the 1.01 dB tolerance also accepts a
        // neighbouring band, since bands step by 1 dB.
        EXPECT_NEAR(10.0 * std::log10(n[static_cast<size_t>(bin)] / 262144.0f), -90.0 + band, 1.01);
    }
}

TEST(SpectralDenoiser, BrokenProfileValuesKeepTheNoisePowerFinite)
{
    SpectralDenoiser d;
    d.prepare(kRate);
    // NaN, both infinities and an overlarge value sit in single bands; every bin's noise power
    // must still come out finite.
    Profile p = flatProfile(-60.0f);
    p[10] = std::numeric_limits<float>::quiet_NaN();
    p[20] = std::numeric_limits<float>::infinity();
    p[30] = -std::numeric_limits<float>::infinity();
    p[40] = 1e30f;
    d.setNoiseProfile(p, kRate);
    for (float v : d.noisePower())
        ASSERT_TRUE(std::isfinite(v));
    // A NaN strength becomes 0.75, and out-of-range values clamp into [0, 1].
    d.setStrength(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(d.strength(), 0.75f);
    d.setStrength(3.0f);
    EXPECT_EQ(d.strength(), 1.0f);
    d.setStrength(-1.0f);
    EXPECT_EQ(d.strength(), 0.0f);
}

TEST(SpectralDenoiser, BadAudioLeavesNoStateNonFinite)
{
    // Both units share a profile; one swallows five broken samples, the other five zeros, so both
    // reach the tone at the same sample position.
    auto hit = makeDenoiser(1.0f, flatProfile(-70.0f));
    auto clean = makeDenoiser(1.0f, flatProfile(-70.0f));
    auto tone = sine(440.0, 0.3, 48000);
    auto bad = std::vector<float>{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(), 1e30f, -3e38f};
    runBlocks(*hit, bad, 480);
    // The clean unit starts the same number of samples in, with silence.
    std::vector<float> pad(bad.size(), 0.0f);
    runBlocks(*clean, pad, 480);

    auto a = tone, b = tone;
    runBlocks(*hit, a, 480);
    runBlocks(*clean, b, 480);
    EXPECT_TRUE(allFinite(a));
    // Once the broken samples have left both frames, the two units agree.
    const size_t from = 8192;
    // From 8192 samples on, the unit that saw the broken samples must match the clean one within
    // 1e-4.
    for (size_t i = from; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], 1e-4f) << i;
}

TEST(SpectralDenoiser, ProcessingAllocatesNothingAndTakesNoLock)
{
    // Besides steady processing, the guarded span includes a profile change and a switch from 480-
    // to 1024-sample blocks; the guard's allocation and lock counts must both stay zero.
    auto d = makeDenoiser(0.8f, flatProfile(-60.0f));
    auto x = whiteNoise(0.2, 4096, 5);
    RealtimeGuard guard;
    runBlocks(*d, x, 480);
    d->setNoiseProfile(flatProfile(-50.0f), kRate);
    runBlocks(*d, x, 1024);
    EXPECT_EQ(guard.allocations(), 0u);
    EXPECT_EQ(guard.locks(), 0u);
}
