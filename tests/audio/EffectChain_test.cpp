/*
 * Tests the whole effect chain through its public interface: prepare, applyPreset, process, the
 * chainOn switch and the atomic level meters. Audio is fed as planes in blocks, and results are
 * compared either bit for bit against the input or against an analytic biquad response evaluated
 * in double precision. The chain must be prepared before a preset is applied, and a new prepare
 * drops the applied preset. Further tests cover invalid and extreme settings, non-finite samples,
 * a second thread that keeps publishing presets while blocks run, and counting allocations and
 * locks during processing.
 */
#include "audio/EffectChain.h"

#include "audio/DenormalGuard.h"

#include "support/RealtimeGuard.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using Kelvora::EffectChain;
using Kelvora::EffectPreset;
using namespace KelvoraTest;

// Shared by every prepare call and by the analytic responses.
constexpr double kRate = 48000.0;
// 480 frames is 10 ms at 48 kHz, and it is also the largest block passed to prepare.
constexpr int kBlock = 480;

EffectPreset activePreset()
{
    EffectPreset p;
    p.active = true;
    return p;
}

// Every section this chain runs switched on with audible settings.
EffectPreset everythingOn()
{
    EffectPreset p = activePreset();
    p.inputGainDb = 6.0f;
    p.outputGainDb = -3.0f;
    p.eq.enabled = true;
    p.eq.lowCutEnabled = true;
    p.eq.lowCutHz = 120.0f;
    p.eq.highShelfEnabled = true;
    p.eq.highShelfHz = 4000.0f;
    p.eq.highShelfGainDb = 4.0f;
    p.eq.highCutEnabled = true;
    p.eq.highCutHz = 12000.0f;
    // Five bands at 300, 600, 900, 1200 and 1500 Hz, with even-indexed bands cutting 8 dB and
    // odd-indexed ones lifting 5 dB, all at q 3.
    for (int b = 0; b < 5; ++b) {
        auto& band = p.eq.notchBands[static_cast<size_t>(b)];
        band.enabled = true;
        band.centerHz = 300.0f * static_cast<float>(b + 1);
        band.gainDb = b % 2 ? 5.0f : -8.0f;
        band.q = 3.0f;
    }
    return p;
}

// Runs planes through the chain in blocks of `block` frames.
void run(EffectChain& chain, std::vector<std::vector<float>>& planes, int block = kBlock)
{
    const int frames = static_cast<int>(planes[0].size());
    std::vector<float*> ptrs(planes.size());
    // A last block shorter than block gets only the frames that remain.
    for (int at = 0; at < frames; at += block) {
        const int n = std::min(block, frames - at);
        for (size_t c = 0; c < planes.size(); ++c)
            ptrs[c] = planes[c].data() + at;
        chain.process(ptrs.data(), static_cast<int>(planes.size()), n);
    }
}

// ---- The analytic response, from the textbook biquad formulas in double precision ----

struct Coeffs {
    // Numerator b0..b2 and denominator a0..a2, with a0 left unnormalised; magnitudeDb divides it
    // out through the ratio.
    double b0, b1, b2, a0, a1, a2;
};

double magnitudeDb(const Coeffs& k, double hz, double rate = kRate)
{
    // z1 is e^(-jw) for the probe frequency, so num and den are the transfer function's numerator
    // and denominator on the unit circle.
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * hz / rate);
    const std::complex<double> z2 = z1 * z1;
    const auto num = k.b0 + k.b1 * z1 + k.b2 * z2;
    const auto den = k.a0 + k.a1 * z1 + k.a2 * z2;
    return 20.0 * std::log10(std::abs(num) / std::abs(den));
}

Coeffs highPass(double f, double q, double rate = kRate)
{
    // High-pass: alpha = sin(w)/(2q), numerator (1+cos w)/2, -(1+cos w), (1+cos w)/2.
    const double w = 2 * kPi * f / rate, c = std::cos(w), al = std::sin(w) / (2 * q);
    return {(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al};
}
Coeffs lowPass(double f, double q, double rate = kRate)
{
    const double w = 2 * kPi * f / rate, c = std::cos(w), al = std::sin(w) / (2 * q);
    return {(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al};
}
Coeffs peaking(double f, double gainDb, double q, double rate = kRate)
{
    const double w = 2 * kPi * f / rate, c = std::cos(w), al = std::sin(w) / (2 * q);
    // A is 10^(gain/40), the square root of the linear gain; at 0 dB A is 1 and the section is
    // flat.
    const double A = std::pow(10.0, gainDb / 40.0);
    return {1 + al * A, -2 * c, 1 - al * A, 1 + al / A, -2 * c, 1 - al / A};
}
Coeffs highShelf(double f, double gainDb, double rate = kRate)
{
    // The shelf slope is fixed: alpha = sin(w)/sqrt(2), with no q parameter.
    const double w = 2 * kPi * f / rate, c = std::cos(w), al = std::sin(w) / std::sqrt(2.0);
    const double A = std::pow(10.0, gainDb / 40.0), s = 2 * std::sqrt(A) * al;
    return {A * ((A + 1) + (A - 1) * c + s), -2 * A * ((A - 1) + (A + 1) * c), A * ((A + 1) + (A - 1) * c - s),
            (A + 1) - (A - 1) * c + s,       2 * ((A - 1) - (A + 1) * c),      (A + 1) - (A - 1) * c - s};
}

// Steady-state gain of the chain at one frequency, measured on both stereo planes over
// the second half of one second of sine (a whole number of cycles for even frequencies).
double measuredGainDb(EffectChain& chain, double hz)
{
    const int frames = static_cast<int>(kRate);
    // A 0.1 amplitude tone on both planes; one second is 48000 frames, run in the default blocks.
    std::vector<std::vector<float>> planes{sine(hz, 0.1, frames), sine(hz, 0.1, frames)};
    run(chain, planes);
    const double left = toneAmplitude(planes[0], hz, kRate, frames / 2);
    const double right = toneAmplitude(planes[1], hz, kRate, frames / 2);
    // The tolerance is relative (1e-6 of the amplitude) with a tiny absolute part, so deep cuts,
    // where the amplitude is small, are compared fairly.
    EXPECT_NEAR(left, right, 1e-9 + 1e-6 * left) << "the two planes were filtered differently at " << hz;
    return 20.0 * std::log10(left / 0.1);
}

// Builds a fresh chain for each probe frequency so no state from another tone carries over.
double measuredGainDb(const EffectPreset& p, double hz)
{
    EffectChain chain;
    chain.prepare(kRate, kBlock);
    chain.applyPreset(p);
    return measuredGainDb(chain, hz);
}

// Probes span 20 Hz to 20 kHz, all below the 24 kHz Nyquist limit.
const std::vector<double> kProbeHz{20, 50, 100, 200, 500, 1000, 2000, 3000, 4000, 6000, 8000, 12000, 16000, 20000};

void expectResponse(const std::function<double(double)>& measure, const std::vector<Coeffs>& sections,
                    const std::string& what)
{
    for (double hz : kProbeHz) {
        // Cascaded sections multiply in magnitude, so their dB responses add.
        double expected = 0.0;
        for (const auto& s : sections)
            expected += magnitudeDb(s, hz);
        // Deep in a stop band the float filter's own noise is a larger share of the tone.
        const double tol = expected > -40.0 ? 0.02 : 0.3;
        EXPECT_NEAR(measure(hz), expected, tol) << what << " at " << hz << " Hz";
    }
}

// ---- Pass-through ----

TEST(EffectChain, PassesAudioBitExactWheneverItHasNothingToDo)
{
    struct Case {
        const char* name;
        std::function<void(EffectChain&)> setUp;
    };
    // Each case leaves the chain with nothing audible to do: off, inactive, recording, or active
    // with only flat sections.
    const std::vector<Case> cases{
        {"never switched on", [](EffectChain&) {}},
        {"switched off after an active preset",
         [](EffectChain& c) {
             c.applyPreset(everythingOn());
             // Applying the active preset switches the chain on; storing false afterwards must
             // switch processing off again.
             c.chainOn.store(false);
         }},
        {"inactive preset with the chain forced on",
         [](EffectChain& c) {
             EffectPreset p = everythingOn();
             p.active = false;
             c.applyPreset(p);
             // Forcing chainOn does not make an inactive preset process.
             c.chainOn.store(true);
         }},
        {"recording preset with the chain forced on",
         [](EffectChain& c) {
             EffectPreset p = everythingOn();
             p.recording = true;
             c.applyPreset(p);
             c.chainOn.store(true);
         }},
        {"active default preset", [](EffectChain& c) { c.applyPreset(activePreset()); }},
        {"equaliser on with every section off",
         [](EffectChain& c) {
             EffectPreset p = activePreset();
             p.eq.enabled = true;
             c.applyPreset(p);
         }},
        {"bands on at 0 dB",
         [](EffectChain& c) {
             EffectPreset p = activePreset();
             p.eq.enabled = true;
             for (auto& b : p.eq.notchBands)
                 b.enabled = true;
             c.applyPreset(p);
         }},
    };
    for (const auto& tc : cases) {
        EffectChain chain;
        chain.prepare(kRate, kBlock);
        tc.setUp(chain);
        std::vector<std::vector<float>> planes{whiteNoise(0.5, 4800, 1), sine(440, 0.3, 4800)};
        const auto original = planes;
        run(chain, planes);
        // memcmp compares the bit patterns, so even a sign flip on a zero sample would fail.
        EXPECT_EQ(0, std::memcmp(planes[0].data(), original[0].data(), planes[0].size() * sizeof(float))) << tc.name;
        EXPECT_EQ(0, std::memcmp(planes[1].data(), original[1].data(), planes[1].size() * sizeof(float))) << tc.name;
        // When nothing processes, the output meter must read the same as the input meter.
        EXPECT_EQ(chain.inLevelDb.load(), chain.outLevelDb.load()) << tc.name;
        // White noise at 0.5 and a sine at 0.3 average well above -20 dB, so this fails if the
        // input meter stopped measuring while the chain is off.
        EXPECT_GT(chain.inLevelDb.load(), -20.0f) << tc.name << ": the input meter measures even when off";
    }
}

TEST(EffectChain, PublishingSwitchesTheChainOnOnlyForActiveNonRecordingPresets)
{
    struct Case {
        bool active, recording, expectedOn;
    };
    // Only active and not recording switches the chain on; the other three combinations switch it
    // off.
    for (const Case tc : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false},
                          Case{false, true, false}}) {
        EffectChain chain;
        chain.prepare(kRate, kBlock);
        // Starting chainOn at the opposite value shows that applyPreset really wrote it in every
        // case.
        chain.chainOn.store(!tc.expectedOn);
        EffectPreset p;
        p.active = tc.active;
        p.recording = tc.recording;
        p.name = "named";
        chain.applyPreset(p);
        EXPECT_EQ(chain.chainOn.load(), tc.expectedOn) << tc.active << tc.recording;
        // The whole preset is kept, including fields such as name that do not affect the audio.
        EXPECT_EQ(chain.preset().name, "named");
        EXPECT_EQ(chain.preset().active, tc.active);
    }
}

TEST(EffectChain, PrepareSwitchesOffAndForgetsThePublishedPreset)
{
    EffectChain chain;
    chain.prepare(kRate, kBlock);
    chain.applyPreset(everythingOn());
    // A second prepare, even at another rate, must leave the chain off with a default preset.
    chain.prepare(44100.0, 4410);
    EXPECT_FALSE(chain.chainOn.load());
    EXPECT_FALSE(chain.preset().active);
    EXPECT_FALSE(chain.preset().eq.enabled);
}

// ---- Gains and meters ----

TEST(EffectChain, GainsScaleTheSignalAndTheInputMeterReadsAfterTheInputGain)
{
    struct Case {
        float inDb, outDb;
    };
    // The gains add in dB: Case{-20, 20} gives unity output while the input meter reads 20 dB
    // under the raw level.
    for (const Case tc : {Case{6, 0}, Case{0, -6}, Case{6, -12}, Case{-20, 20}, Case{12, 3}}) {
        EffectChain chain;
        chain.prepare(kRate, kBlock);
        EffectPreset p = activePreset();
        p.inputGainDb = tc.inDb;
        p.outputGainDb = tc.outDb;
        chain.applyPreset(p);
        std::vector<std::vector<float>> planes{sine(1000, 0.1, kBlock), sine(1000, 0.1, kBlock)};
        // Measured before processing, since run overwrites the planes in place.
        const double measuredInDb = rmsDb(planes[0]);
        run(chain, planes);
        EXPECT_NEAR(rmsDb(planes[0]) - measuredInDb, tc.inDb + tc.outDb, 1e-3);
        EXPECT_NEAR(rmsDb(planes[1]) - measuredInDb, tc.inDb + tc.outDb, 1e-3);
        // The input meter reads after the input gain, so it is the raw level plus inDb.
        EXPECT_NEAR(chain.inLevelDb.load(), measuredInDb + tc.inDb, 1e-3);
        EXPECT_NEAR(chain.outLevelDb.load(), rmsDb(planes[0]), 1e-3);
    }
}

TEST(EffectChain, LevelMetersAverageTheTwoPlanesRmsAndReadTheFloorForSilence)
{
    EffectChain chain;
    chain.prepare(kRate, kBlock);
    std::vector<std::vector<float>> planes{sine(1000, 0.5, kBlock), sine(1000, 0.1, kBlock)};
    run(chain, planes);
    // The meter averages the two planes' linear RMS before converting to dB: 0.5 and 0.1 sines
    // have RMS of about 0.354 and 0.071, their mean about 0.212, which reads about -13.5 dB.
    EXPECT_NEAR(chain.inLevelDb.load(), 20 * std::log10((rms(planes[0]) + rms(planes[1])) / 2), 1e-3);

    std::vector<std::vector<float>> silence{std::vector<float>(kBlock, 0.0f), std::vector<float>(kBlock, 0.0f)};
    EffectPreset p = activePreset();
    p.inputGainDb = 6.0f;
    chain.applyPreset(p);
    run(chain, silence);
    // Silence reads the -96 dB floor, and the +6 dB input gain does not move it.
    EXPECT_EQ(chain.inLevelDb.load(), -96.0f) << "input gain does not lift silence off the floor";
    EXPECT_EQ(chain.outLevelDb.load(), -96.0f);

    float* none[2] = {planes[0].data(), planes[1].data()};
    // A zero-frame call still updates the meters, to the floor.
    chain.process(none, 2, 0);
    EXPECT_EQ(chain.inLevelDb.load(), -96.0f) << "an empty block measures the floor";
}

TEST(EffectChain, ProcessesPlaneZeroForMonoBothForStereoAndLeavesFurtherPlanesAlone)
{
    // With six planes only the first two are processed; planes 2 to 5 must stay untouched.
    for (int planeCount : {1, 2, 6}) {
        EffectChain chain;
        chain.prepare(kRate, kBlock);
        EffectPreset p = activePreset();
        p.inputGainDb = 6.0f;
        chain.applyPreset(p);
        std::vector<std::vector<float>> planes;
        for (int c = 0; c < planeCount; ++c)
            planes.push_back(sine(500.0 * (c + 1), 0.05 * (c + 1), kBlock));
        const auto original = planes;
        run(chain, planes);
        double sumRms = 0;
        for (int c = 0; c < planeCount; ++c) {
            const double gainDb = rmsDb(planes[static_cast<size_t>(c)]) - rmsDb(original[static_cast<size_t>(c)]);
            if (c < 2) {
                EXPECT_NEAR(gainDb, 6.0, 1e-3) << planeCount << " planes, plane " << c;
                sumRms += rms(original[static_cast<size_t>(c)]);
            } else {
                EXPECT_EQ(planes[static_cast<size_t>(c)], original[static_cast<size_t>(c)]) << "plane " << c;
            }
        }
        // The meter averages the RMS over min(count, 2) planes and then adds the 6 dB input gain.
        EXPECT_NEAR(chain.inLevelDb.load(), 20 * std::log10(sumRms / std::min(planeCount, 2)) + 6.0, 1e-3)
            << planeCount << " planes";
    }
}

TEST(EffectChain, PlaneCountBelowOneOrNoPlanesIsNothingToDo)
{
    EffectChain chain;
    chain.prepare(kRate, kBlock);
    chain.applyPreset(everythingOn());
    std::vector<std::vector<float>> planes{sine(500.0, 0.3, kBlock), sine(700.0, 0.3, kBlock)};
    const auto original = planes;
    float* ptrs[2] = {planes[0].data(), planes[1].data()};
    // Zero, negative and INT_MIN plane counts must all leave the audio alone and set both meters
    // to the floor.
    for (int count : {0, -1, std::numeric_limits<int>::min()}) {
        chain.process(ptrs, count, kBlock);
        EXPECT_EQ(planes, original) << count << " planes";
        EXPECT_EQ(chain.inLevelDb.load(), -96.0f) << count << " planes";
        EXPECT_EQ(chain.outLevelDb.load(), -96.0f) << count << " planes";
    }
    // A null plane array with a positive count is also treated as nothing to do.
    chain.process(nullptr, 2, kBlock);
    EXPECT_EQ(chain.inLevelDb.load(), -96.0f);
}

TEST(EffectChain, MetersReadTheFloorAfterABlockHoldingAnInfiniteSample)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Both the pass-through path (chain off) and the full processing path are checked with +inf
    // and -inf.
    for (bool on : {false, true})
        for (float bad : {inf, -inf}) {
            EffectChain chain;
            chain.prepare(kRate, kBlock);
            if (on)
                chain.applyPreset(everythingOn());
            std::vector<std::vector<float>> planes{sine(500.0, 0.3, kBlock), sine(500.0, 0.3, kBlock)};
            // One infinite sample in the whole block is enough to put both meters at the floor.
            planes[0][100] = bad;
            run(chain, planes);
            EXPECT_EQ(chain.inLevelDb.load(), -96.0f) << (on ? "on " : "off ") << bad;
            EXPECT_EQ(chain.outLevelDb.load(), -96.0f) << (on ? "on " : "off ") << bad;
        }
}

// ---- Equaliser responses ----

TEST(EffectChain, EqualiserSectionsFollowTheAnalyticBiquadResponse)
{
    struct Case {
        const char* name;
        std::function<void(Kelvora::EqSettings&)> set;
        std::vector<Coeffs> sections;
    };
    const std::vector<Case> cases{
        {"low cut 100 Hz",
         [](auto& eq) {
             eq.lowCutEnabled = true;
             eq.lowCutHz = 100;
         },
         {highPass(100, 0.707)}},
        {"high cut 4 kHz Q 0.707",
         [](auto& eq) {
             eq.highCutEnabled = true;
             eq.highCutHz = 4000;
         },
         {lowPass(4000, 0.707)}},
        {"high cut 8 kHz Q 2",
         [](auto& eq) {
             eq.highCutEnabled = true;
             eq.highCutHz = 8000;
             eq.highCutQ = 2;
         },
         {lowPass(8000, 2)}},
        {"shelf 3 kHz +6 dB",
         [](auto& eq) {
             eq.highShelfEnabled = true;
             eq.highShelfHz = 3000;
             eq.highShelfGainDb = 6;
         },
         {highShelf(3000, 6)}},
        {"shelf 6 kHz -9 dB",
         [](auto& eq) {
             eq.highShelfEnabled = true;
             eq.highShelfHz = 6000;
             eq.highShelfGainDb = -9;
         },
         {highShelf(6000, -9)}},
        {"notch 1 kHz -12 dB q 4",
         [](auto& eq) { eq.notchBands[2] = {true, 1000, -12, 4}; },
         {peaking(1000, -12, 4)}},
        {"two bands",
         [](auto& eq) {
             eq.notchBands[0] = {true, 2500, 8, 1};
             eq.notchBands[4] = {true, 200, -6, 0.7f};
         },
         {peaking(2500, 8, 1), peaking(200, -6, 0.7)}},
        {"every section",
         [](auto& eq) {
             eq.lowCutEnabled = true;
             eq.lowCutHz = 80;
             eq.notchBands[1] = {true, 3000, -10, 6};
             eq.highShelfEnabled = true;
             eq.highShelfHz = 5000;
             eq.highShelfGainDb = 3;
             eq.highCutEnabled = true;
             eq.highCutHz = 14000;
             eq.highCutQ = 0.9f;
         },
         {highPass(80, 0.707), peaking(3000, -10, 6), highShelf(5000, 3), lowPass(14000, 0.9)}},
    };
    for (const auto& tc : cases) {
        EffectPreset p = activePreset();
        p.eq.enabled = true;
        // The lambda sets only the sections under test; everything else keeps its default.
        tc.set(p.eq);
        expectResponse([&](double hz) { return measuredGainDb(p, hz); }, tc.sections, tc.name);
    }
}

TEST(EffectChain, NewSettingsMakeNewCoefficientsIncludingThoseChangedWhileASectionWasOff)
{
    using Step = std::function<void(Kelvora::EqSettings&)>;
    struct Case {
        const char* name;
        // Each step changes the preset in place, so later steps build on earlier ones.
        std::vector<Step> steps; // published one after another, a second of audio each
        std::vector<Coeffs> after;
    };
    const std::vector<Case> cases{
        {"low cut moved while off",
         {[](auto& eq) { eq.lowCutEnabled = true, eq.lowCutHz = 100; },
          [](auto& eq) { eq.lowCutEnabled = false, eq.lowCutHz = 1000; },
          [](auto& eq) { eq.lowCutEnabled = true; }},
         {highPass(1000, 0.707)}},
        {"band q alone",
         {[](auto& eq) { eq.notchBands[0] = {true, 1000, -12, 4}; }, [](auto& eq) { eq.notchBands[0].q = 1; }},
         {peaking(1000, -12, 1)}},
        {"band gain to 0 dB and back to another gain",
         {[](auto& eq) { eq.notchBands[0] = {true, 1000, -12, 4}; }, [](auto& eq) { eq.notchBands[0].gainDb = 0; },
          [](auto& eq) { eq.notchBands[0].gainDb = 6; }},
         {peaking(1000, 6, 4)}},
        {"shelf gain alone",
         {[](auto& eq) { eq.highShelfEnabled = true, eq.highShelfHz = 3000, eq.highShelfGainDb = 6; },
          [](auto& eq) { eq.highShelfGainDb = -6; }},
         {highShelf(3000, -6)}},
        {"high cut q alone",
         {[](auto& eq) { eq.highCutEnabled = true, eq.highCutHz = 6000; }, [](auto& eq) { eq.highCutQ = 3; }},
         {lowPass(6000, 3)}},
    };
    for (const auto& tc : cases) {
        // For every probe frequency a new chain replays all steps, each measured over a second of
        // audio, and only the final step's gain is compared.
        auto measure = [&](double hz) {
            EffectChain chain;
            chain.prepare(kRate, kBlock);
            EffectPreset p = activePreset();
            p.eq.enabled = true;
            double last = 0;
            for (const auto& step : tc.steps) {
                step(p.eq);
                chain.applyPreset(p);
                last = measuredGainDb(chain, hz);
            }
            return last;
        };
        expectResponse(measure, tc.after, tc.name);
    }
}

TEST(EffectChain, ResponsesScaleWithThePreparedSampleRate)
{
    EffectPreset p = activePreset();
    p.eq.enabled = true;
    p.eq.notchBands[0] = {true, 1000, -12, 4};
    EffectChain chain;
    chain.prepare(kRate, kBlock);
    chain.applyPreset(p);
    // The first measurement at 48 kHz leaves filter state behind before the chain is prepared
    // again.
    measuredGainDb(chain, 1000);
    chain.prepare(44100.0, 4410);
    // The preset is applied again because prepare drops it.
    chain.applyPreset(p);
    std::vector<float> tone = sine(1000, 0.1, 44100, 44100.0);
    std::vector<float> right = tone;
    float* planes[2] = {tone.data(), right.data()};
    // One hundred blocks of 441 frames make one second at 44.1 kHz.
    for (int at = 0; at + 441 <= 44100; at += 441) {
        float* block[2] = {planes[0] + at, planes[1] + at};
        chain.process(block, 2, 441);
    }
    // The band must still cut 12 dB at 1 kHz, so coefficients are recomputed for the new rate.
    EXPECT_NEAR(20 * std::log10(toneAmplitude(tone, 1000, 44100.0, 22050) / 0.1), -12.0, 0.02);
}

// ---- Stored files can carry anything ----

TEST(EffectChain, InvalidFilterSettingsSwitchTheirSectionOff)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::function<void(Kelvora::EqSettings&)> set;
    };
    // Zero, negative, non-finite or too-large frequencies and q values, and non-finite gains; 0.49
    // of 48 kHz is 23520 Hz, the first value that counts as too high here.
    const std::vector<Case> cases{
        {"band q NaN", [&](auto& eq) { eq.notchBands[0] = {true, 1000, -12, nan}; }},
        {"band q 0", [](auto& eq) { eq.notchBands[0] = {true, 1000, -12, 0}; }},
        {"band q negative", [](auto& eq) { eq.notchBands[0] = {true, 1000, -12, -2}; }},
        {"band q infinite", [&](auto& eq) { eq.notchBands[0] = {true, 1000, -12, inf}; }},
        {"band centre 0", [](auto& eq) { eq.notchBands[1] = {true, 0, -12, 4}; }},
        {"band centre negative", [](auto& eq) { eq.notchBands[1] = {true, -100, -12, 4}; }},
        {"band centre at 0.49 of the rate", [](auto& eq) { eq.notchBands[1] = {true, 23520, -12, 4}; }},
        {"band centre above Nyquist", [](auto& eq) { eq.notchBands[1] = {true, 30000, -12, 4}; }},
        {"band centre NaN", [&](auto& eq) { eq.notchBands[1] = {true, nan, -12, 4}; }},
        {"band gain NaN", [&](auto& eq) { eq.notchBands[2] = {true, 1000, nan, 4}; }},
        {"band gain infinite", [&](auto& eq) { eq.notchBands[2] = {true, 1000, -inf, 4}; }},
        {"high cut NaN", [&](auto& eq) { eq.highCutEnabled = true, eq.highCutHz = nan; }},
        {"high cut above 0.49 of the rate", [](auto& eq) { eq.highCutEnabled = true, eq.highCutHz = 24000; }},
        {"high cut q 0", [](auto& eq) { eq.highCutEnabled = true, eq.highCutHz = 4000, eq.highCutQ = 0; }},
        {"high cut q NaN", [&](auto& eq) { eq.highCutEnabled = true, eq.highCutHz = 4000, eq.highCutQ = nan; }},
        {"low cut NaN", [&](auto& eq) { eq.lowCutEnabled = true, eq.lowCutHz = nan; }},
        {"low cut negative", [](auto& eq) { eq.lowCutEnabled = true, eq.lowCutHz = -80; }},
        {"shelf frequency infinite", [&](auto& eq) { eq.highShelfEnabled = true, eq.highShelfHz = inf; }},
        {"shelf gain NaN",
         [&](auto& eq) { eq.highShelfEnabled = true, eq.highShelfHz = 3000, eq.highShelfGainDb = nan; }},
    };
    for (const auto& tc : cases) {
        EffectChain chain;
        chain.prepare(kRate, kBlock);
        EffectPreset p = activePreset();
        p.eq.enabled = true;
        tc.set(p.eq);
        chain.applyPreset(p);
        std::vector<std::vector<float>> planes{whiteNoise(0.3, 4800, 2), whiteNoise(0.3, 4800, 3)};
        const auto original = planes;
        run(chain, planes);
        // Only the invalid section is enabled, so a section that switched itself off leaves the
        // noise unchanged bit for bit.
        EXPECT_EQ(planes, original) << tc.name;

        // The same chain still works once the setting is mended.
        p.eq = {};
        p.eq.enabled = true;
        p.eq.notchBands[3] = {true, 1000, -12, 4};
        chain.applyPreset(p);
        EXPECT_NEAR(measuredGainDb(chain, 1000), -12.0, 0.02) << tc.name;
    }
}

TEST(EffectChain, NoEqualiserSectionRingsOnOnceItsInputStops)
{
    // Stored bands are read without clamps. Whatever a section is given, a burst followed
    // by silence must die away, also when the coefficients change under a ringing state.
    // Each case gets about twice the time it was measured to need from a loud burst down
    // to -100 dBFS. The slowest of all is a band held at the lowest corner with +60 dB
    // and the highest q: a resonance 1 Hz wide that takes some 70 s.
    using Kelvora::EqSettings;
    using Kelvora::NotchBand;
    struct Case {
        const char* name;
        std::function<void(EqSettings&)> during; // while the burst plays
        std::function<void(EqSettings&)> after;  // from the first silent block on
        double seconds;
    };
    // Builds a setter that places the band in slot 2.
    auto band = [](NotchBand b) { return [b](EqSettings& eq) { eq.notchBands[2] = b; }; };
    const std::vector<Case> cases{
        {"band q 1e6", band({true, 1000, 12, 1e6f}), nullptr, 1},
        {"band turned to q 1e6 while ringing", band({true, 1000, 12, 2}), band({true, 1000, 12, 1e6f}), 1},
        {"band q 1e30 near the top", band({true, 23500, 60, 1e30f}), nullptr, 10},
        {"band q 1e-30 cutting 60 dB", band({true, 1000, -60, 1e-30f}), nullptr, 1},
        {"band q 1e-30 cutting 60 dB low down", band({true, 1e-3f, -60, 1e-30f}), nullptr, 20},
        {"band at 1 mHz lifting 60 dB", band({true, 1e-3f, 60, 4}), nullptr, 40},
        {"band at the lowest corner, +60 dB, q 1e6", band({true, 20, 12, 2}), band({true, 20, 60, 1e6f}), 120},
        {"low cut at 1 mHz", [](auto& eq) { eq.lowCutEnabled = true, eq.lowCutHz = 1e-3f; }, nullptr, 1},
        {"shelf at 1 mHz lifting 60 dB",
         [](auto& eq) { eq.highShelfEnabled = true, eq.highShelfHz = 1e-3f, eq.highShelfGainDb = 60; }, nullptr, 1},
        {"shelf at 1 mHz cutting 60 dB",
         [](auto& eq) { eq.highShelfEnabled = true, eq.highShelfHz = 1e-3f, eq.highShelfGainDb = -60; }, nullptr, 3},
        {"high cut at 1 mHz, q 1e6",
         [](auto& eq) { eq.highCutEnabled = true, eq.highCutHz = 1e-3f, eq.highCutQ = 1e6f; }, nullptr, 5},
        {"high cut near the top, q 1e6",
         [](auto& eq) { eq.highCutEnabled = true, eq.highCutHz = 23500, eq.highCutQ = 1e6f; }, nullptr, 1},
    };
    // Flush-to-zero stays on for every case in this test.
    Kelvora::DenormalGuard ftz; // as the host's audio callback runs
    for (const auto& tc : cases) {
        EffectChain chain;
        chain.prepare(kRate, kBlock);
        EffectPreset p = activePreset();
        p.eq.enabled = true;
        tc.during(p.eq);
        chain.applyPreset(p);
        // A quarter second of white noise at 0.5 on a single plane.
        std::vector<std::vector<float>> burst{whiteNoise(0.5, static_cast<int>(kRate / 4), 5)};
        run(chain, burst);
        if (tc.after) {
            tc.after(p.eq);
            chain.applyPreset(p);
        }
        const int block = 4800;
        // Blocks of 4800 samples are 100 ms, so the loop runs ten blocks per second of the case.
        const long blocks = static_cast<long>(tc.seconds * kRate) / block;
        std::vector<float> silence(block);
        float* plane = silence.data();
        float tailPeak = 0.0f;
        bool finite = true;
        for (long b = 0; b < blocks; ++b) {
            // The buffer is refilled with zeros each block because process overwrites it in place.
            std::fill(silence.begin(), silence.end(), 0.0f);
            chain.process(&plane, 1, block);
            finite = finite && allFinite(silence);
            if (b == blocks - 1)
                tailPeak = peakAbs(silence); // the last 100 ms
        }
        EXPECT_TRUE(finite) << tc.name;
        // 1e-5 is -100 dBFS, the threshold the case timings were measured against.
        EXPECT_LT(tailPeak, 1e-5f) << tc.name << ": still ringing after " << tc.seconds << " s";
    }
}

TEST(EffectChain, NonFiniteOrHugeGainsNeverProduceNonFiniteAudio)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN, infinity and plus or minus 1e30 dB as both input and output gain.
    for (float g : {nan, std::numeric_limits<float>::infinity(), 1e30f, -1e30f}) {
        EffectChain chain;
        chain.prepare(kRate, kBlock);
        EffectPreset p = everythingOn();
        p.inputGainDb = g;
        p.outputGainDb = g;
        chain.applyPreset(p);
        std::vector<std::vector<float>> planes{sine(1000, 0.5, 4800), sine(1000, 0.5, 4800)};
        run(chain, planes);
        EXPECT_TRUE(allFinite(planes[0]) && allFinite(planes[1])) << g;
        EXPECT_TRUE(std::isfinite(chain.inLevelDb.load()) && std::isfinite(chain.outLevelDb.load())) << g;
    }
}

TEST(EffectChain, RecoversWithinOneBlockAfterNaNInfinityOrHugeSamples)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float value;
    };
    // Values near the float maximum count as huge; -3.4e38 is almost at the limit.
    for (const Case tc : {Case{"NaN", nan}, Case{"+inf", inf}, Case{"-inf", -inf}, Case{"huge", 3e38f},
                          Case{"huge negative", -3.4e38f}}) {
        EffectChain chain, reference;
        for (auto* c : {&chain, &reference}) {
            c->prepare(kRate, kBlock);
            c->applyPreset(everythingOn());
        }
        const int frames = 20 * kBlock;
        std::vector<std::vector<float>> planes{sine(1000, 0.3, frames), sine(1000, 0.3, frames)};
        auto clean = planes;
        // Block 5 carries the bad samples (a few, mid-block); everything else is clean.
        for (auto& pl : planes)
            for (int i = 5 * kBlock + 100; i < 5 * kBlock + 110; ++i)
                pl[static_cast<size_t>(i)] = tc.value;
        run(chain, planes);
        run(reference, clean);

        for (int c = 0; c < 2; ++c) {
            const auto& out = planes[static_cast<size_t>(c)];
            // Block 6 is the first block after the bad one, and it must already be finite.
            const std::vector<float> next(out.begin() + 6 * kBlock, out.begin() + 7 * kBlock);
            EXPECT_TRUE(allFinite(next)) << tc.name << ": the block after the bad one";
            // From block 15 to the end (blocks 15 to 19), the level must match a chain that never
            // saw the bad samples.
            const std::vector<float> late(out.begin() + 15 * kBlock, out.end());
            const std::vector<float> lateRef(clean[static_cast<size_t>(c)].begin() + 15 * kBlock,
                                             clean[static_cast<size_t>(c)].end());
            EXPECT_NEAR(rmsDb(late), rmsDb(lateRef), 0.05) << tc.name << ": the chain sounds as before";
        }
        EXPECT_TRUE(std::isfinite(chain.inLevelDb.load())) << tc.name;
        EXPECT_TRUE(std::isfinite(chain.outLevelDb.load())) << tc.name;
    }
}

// ---- Threads ----

TEST(EffectChain, EveryBlockSeesExactlyOneWholePresetWhileTheGuiPublishes)
{
    // Each preset's input and output gains cancel, so a constant input comes out
    // unchanged only if both gains came from the same preset.
    EffectChain chain;
    chain.prepare(kRate, kBlock);
    chain.applyPreset(activePreset());
    // Set by the publishing thread after its last preset, so the audio loop knows when to stop.
    std::atomic<bool> done{false};
    std::thread gui([&] {
        EffectPreset p = activePreset();
        for (int i = 0; i < 50000; ++i) {
            // Gains cycle through -12, -8, ..., +12 dB as i%7 goes from 0 to 6; the output gain is
            // always the negative of the input gain.
            const float g = static_cast<float>((i % 7) * 4 - 12);
            p.inputGainDb = g;
            p.outputGainDb = -g;
            p.name = "a preset name long enough to live on the heap #" + std::to_string(i);
            // Switching the equaliser on and off and moving a 0 dB band also change the chain's
            // work between blocks, while the sound stays the same.
            p.eq.enabled = (i % 3) == 0;
            p.eq.notchBands[0] = {true, 1000.0f + static_cast<float>(i % 5) * 100.0f, 0.0f, 4.0f};
            chain.applyPreset(p);
            // Every thousandth preset the chain is switched off; the next applyPreset switches it
            // on again because the preset is active.
            if (i % 1000 == 0)
                chain.chainOn.store(false);
        }
        done.store(true);
    });
    std::vector<float> left(64), right(64);
    float* planes[2] = {left.data(), right.data()};
    long blocks = 0;
    // The audio loop runs until the publisher is done and at least 2000 blocks have been checked.
    while (!done.load() || blocks < 2000) {
        std::fill(left.begin(), left.end(), 0.25f);
        std::fill(right.begin(), right.end(), -0.25f);
        chain.process(planes, 2, 64);
        for (int i = 0; i < 64; ++i) {
            // A block that took its input gain from one preset and its output gain from another
            // would move 0.25 by at least 4 dB.
            ASSERT_NEAR(left[static_cast<size_t>(i)], 0.25f, 1e-5f) << "block " << blocks;
            ASSERT_NEAR(right[static_cast<size_t>(i)], -0.25f, 1e-5f) << "block " << blocks;
        }
        ++blocks;
    }
    gui.join();
    // The last preset published is the one the chain keeps.
    EXPECT_TRUE(chain.preset().name.ends_with("#49999"));
}

TEST(EffectChain, ProcessAllocatesNothingAndTakesNoLock)
{
    EffectChain chain;
    chain.prepare(kRate, kBlock);
    EffectPreset p = everythingOn();
    chain.applyPreset(p);
    std::vector<float> left = whiteNoise(0.3, kBlock, 4), right = whiteNoise(0.3, kBlock, 5);
    float* planes[2] = {left.data(), right.data()};
    // One block is run before the guard so the chain has taken up the preset before counting
    // starts.
    chain.process(planes, 2, kBlock);
    p.eq.notchBands[0].q = 2.0f; // new coefficients within the guarded blocks
    p.eq.highShelfGainDb = -2.0f;
    // The changed band q and shelf gain are applied before the guard, so the first guarded block
    // has to compute the new coefficients without allocating.
    chain.applyPreset(p);

    RealtimeGuard guard;
    for (int i = 0; i < 50; ++i)
        chain.process(planes, 2, kBlock);
    EXPECT_EQ(guard.allocations(), 0u);
    EXPECT_EQ(guard.locks(), 0u);
}

} // namespace
