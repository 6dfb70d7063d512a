#pragma once
// Helpers shared by the audio benchmarks: a stereo block of speech-like test signal that
// is restored before every pass (the units work in place, so a block run through a gain
// over and over would drift towards infinity or zero), and the real-time counter.

#include "audio/DenormalGuard.h"
#include "audio/Presets.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace KelvoraBench {

constexpr double kSampleRate = 48000.0;

// Block sizes the host uses: 10 ms at 48 kHz and the host's own 1024-frame chunk.
inline void blockSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(480)->Arg(1024);
}

class StereoBlock {
public:
    explicit StereoBlock(int frames, uint32_t seed = 1) : frames_(frames)
    {
        // A voice-like mix: a 180 Hz fundamental with harmonics, plus a little noise.
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> noise(-0.02f, 0.02f);
        for (int c = 0; c < 2; ++c) {
            source_[c].resize(static_cast<size_t>(frames));
            work_[c].resize(static_cast<size_t>(frames));
            for (int i = 0; i < frames; ++i) {
                const double t = i / kSampleRate;
                double v = 0.0;
                for (int h = 1; h <= 8; ++h)
                    v += 0.25 / h * std::sin(2.0 * 3.14159265358979323846 * 180.0 * h * t + c * 0.3);
                source_[c][static_cast<size_t>(i)] = static_cast<float>(v) + noise(rng);
            }
            planes_[c] = work_[c].data();
        }
        restore();
    }

    // Puts the original samples back; costs a copy of the block, a small share of any unit.
    void restore()
    {
        for (int c = 0; c < 2; ++c)
            std::copy(source_[c].begin(), source_[c].end(), work_[c].begin());
    }

    float* const* planes() { return planes_; }
    int frames() const { return frames_; }

private:
    int frames_;
    std::vector<float> source_[2];
    std::vector<float> work_[2];
    float* planes_[2] = {nullptr, nullptr};
};

// Cost as a share of the block's real-time duration: rt_fraction 0.01 means the unit
// needs 1 % of the time the block lasts. The console prints it like a time with an SI
// prefix ("10ms" is 0.01, "120us" is 0.00012); the JSON output holds the plain number.
// Set after the timing loop.
inline void setRealtimeFraction(benchmark::State& state, int frames, double sampleRate = kSampleRate)
{
    const double audioSeconds = static_cast<double>(state.iterations()) * frames / sampleRate;
    const auto kCpuShare = benchmark::Counter::kIsRate | benchmark::Counter::kInvert;
    state.counters["rt_fraction"] = benchmark::Counter(audioSeconds, kCpuShare);
}

// Runs one unit over a restored block per iteration, with flush-to-zero on as in the host.
template <typename Unit, typename Settings>
inline void runUnit(benchmark::State& state, Unit& unit, const Settings& s)
{
    Kelvora::DenormalGuard ftz;
    const int frames = static_cast<int>(state.range(0));
    StereoBlock block(frames);
    for (auto _ : state) {
        block.restore();
        unit.process(block.planes(), 2, frames, s);
        benchmark::DoNotOptimize(block.planes()[0][0]);
    }
    setRealtimeFraction(state, frames);
}

// Settings that keep every unit working on the test voice (gate open, compressor over
// its threshold, limiter cutting, spectral filter suppressing a learned floor).
// The neural filter runs only where its library is installed (elsewhere the chain skips
// it, as in the host).
inline Kelvora::EffectPreset everySoundQualitySection(bool neural)
{
    Kelvora::EffectPreset p;
    p.active = true;
    p.inputGainDb = 3.0f;
    p.outputGainDb = -2.0f;
    p.ambientNoise.enabled = true;
    p.ambientNoise.strength = 0.8f;
    p.ambientNoise.noiseProfile.fill(-60.0f);
    p.aiNoise.enabled = neural;
    p.gate.enabled = true;
    p.gate.thresholdDb = -50.0f;
    auto& eq = p.eq;
    eq.enabled = true;
    eq.lowCutEnabled = true;
    eq.highShelfEnabled = true;
    eq.highShelfGainDb = 3.0f;
    eq.highCutEnabled = true;
    const float centres[5] = {200.0f, 500.0f, 1200.0f, 3000.0f, 7000.0f};
    for (size_t b = 0; b < 5; ++b)
        eq.notchBands[b] = {true, centres[b], b % 2 ? 2.0f : -3.0f, 2.0f};
    p.comp.enabled = true;
    p.comp.thresholdDb = -24.0f;
    p.comp.ratio = 3.0f;
    p.comp.kneeDb = 6.0f;
    p.comp.makeupGainDb = 4.0f;
    p.limiter.enabled = true;
    p.limiter.ceilingDb = -6.0f;
    return p;
}

// Every effect on, with settings that keep each one busy: both pitch layers, tilt and
// formant equaliser, a flanger (the costliest modulation), radio, echo and a reverb with
// low cut and ducking.
inline Kelvora::SoundFxPreset allFiveEffects()
{
    Kelvora::SoundFxPreset p;
    p.inputGainDb = 2.0f;
    p.outputGainDb = -1.0f;
    auto& pitch = p.pitch;
    pitch.enabled = true;
    pitch.semitonesA = 4.0f;
    pitch.formantShiftA = 0.3f;
    pitch.wetMix = 0.9f;
    pitch.layerBEnabled = true;
    pitch.semitonesB = -5.0f;
    pitch.mixAB = 0.4f;
    pitch.formantEqEnabled = true;
    for (auto& band : pitch.fband)
        band.gainDb = 3.0f;
    p.mod.enabled = true;
    p.mod.type = static_cast<int32_t>(Kelvora::ModType::Flanger);
    p.mod.depth = 0.7f;
    p.mod.feedback = 0.5f;
    p.radio.enabled = true;
    p.radio.overdrive = 0.4f;
    p.delay.enabled = true;
    p.delay.timeMs = 220.0f;
    p.delay.feedback = 0.4f;
    p.reverb.enabled = true;
    p.reverb.roomSize = 0.8f;
    p.reverb.lowCutHz = 200.0f;
    p.reverb.duckingAmount = 0.3f;
    return p;
}

} // namespace KelvoraBench
