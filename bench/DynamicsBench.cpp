// Per-block cost of the noise filters and dynamics, each alone and in the whole
// sound-quality chain (every section but the neural filter, whose library is not part of
// the build), stereo at 48 kHz, with flush-to-zero on as in the host callback.

#include "BenchCommon.h"

#include "audio/Compressor.h"
#include "audio/DenormalGuard.h"
#include "audio/EffectChain.h"
#include "audio/Gate.h"
#include "audio/Limiter.h"
#include "audio/SpectralDenoiser.h"

#include <memory>

namespace {

using namespace KelvoraBench;
using Kelvora::EffectPreset;

// Settings that keep every unit working on the test voice (gate open, compressor over
// its threshold, limiter cutting, spectral filter suppressing a learned floor).
EffectPreset everySectionButNeural()
{
    EffectPreset p;
    p.active = true;
    p.inputGainDb = 3.0f;
    p.outputGainDb = -2.0f;
    p.ambientNoise.enabled = true;
    p.ambientNoise.strength = 0.8f;
    p.ambientNoise.noiseProfile.fill(-60.0f);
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

void BM_Gate(benchmark::State& state)
{
    Kelvora::DenormalGuard ftz;
    const int frames = static_cast<int>(state.range(0));
    Kelvora::Gate gate;
    gate.prepare(kSampleRate);
    Kelvora::GateSettings s;
    s.thresholdDb = -50.0f;
    StereoBlock block(frames);
    for (auto _ : state) {
        block.restore();
        gate.process(block.planes(), 2, frames, s);
        benchmark::DoNotOptimize(block.planes()[0][0]);
    }
    setRealtimeFraction(state, frames);
}

void BM_Compressor(benchmark::State& state)
{
    Kelvora::DenormalGuard ftz;
    const int frames = static_cast<int>(state.range(0));
    Kelvora::Compressor comp;
    comp.prepare(kSampleRate);
    Kelvora::CompressorSettings s = everySectionButNeural().comp;
    comp.updateCoefficients(s);
    StereoBlock block(frames);
    for (auto _ : state) {
        block.restore();
        comp.process(block.planes(), 2, frames, s);
        benchmark::DoNotOptimize(block.planes()[0][0]);
    }
    setRealtimeFraction(state, frames);
}

void BM_Limiter(benchmark::State& state)
{
    Kelvora::DenormalGuard ftz;
    const int frames = static_cast<int>(state.range(0));
    Kelvora::Limiter lim;
    lim.prepare(kSampleRate);
    Kelvora::LimiterSettings s = everySectionButNeural().limiter;
    lim.updateCoefficients(s);
    StereoBlock block(frames);
    for (auto _ : state) {
        block.restore();
        lim.process(block.planes(), 2, frames, s);
        benchmark::DoNotOptimize(block.planes()[0][0]);
    }
    setRealtimeFraction(state, frames);
}

// Two units, one per channel, as the chain holds them.
void BM_SpectralDenoiser(benchmark::State& state)
{
    Kelvora::DenormalGuard ftz;
    const int frames = static_cast<int>(state.range(0));
    auto units = std::make_unique<Kelvora::SpectralDenoiser[]>(2);
    const auto settings = everySectionButNeural().ambientNoise;
    for (int c = 0; c < 2; ++c) {
        units[c].prepare(kSampleRate);
        units[c].setStrength(settings.strength);
        units[c].setNoiseProfile(settings.noiseProfile, kSampleRate);
        units[c].setEnabled(true);
    }
    StereoBlock block(frames);
    for (auto _ : state) {
        block.restore();
        for (int c = 0; c < 2; ++c)
            units[c].process(block.planes()[c], frames);
        benchmark::DoNotOptimize(block.planes()[0][0]);
    }
    setRealtimeFraction(state, frames);
}

void BM_SoundQualityChainAllButNeural(benchmark::State& state)
{
    Kelvora::DenormalGuard ftz;
    const int frames = static_cast<int>(state.range(0));
    auto chain = std::make_unique<Kelvora::EffectChain>();
    chain->prepare(kSampleRate, static_cast<uint32_t>(kSampleRate / 10));
    chain->applyPreset(everySectionButNeural());
    StereoBlock block(frames);
    for (auto _ : state) {
        block.restore();
        chain->process(block.planes(), 2, frames);
        benchmark::DoNotOptimize(block.planes()[0][0]);
    }
    setRealtimeFraction(state, frames);
}

} // namespace

BENCHMARK(BM_Gate)->Apply(blockSizes);
BENCHMARK(BM_Compressor)->Apply(blockSizes);
BENCHMARK(BM_Limiter)->Apply(blockSizes);
BENCHMARK(BM_SpectralDenoiser)->Apply(blockSizes);
BENCHMARK(BM_SoundQualityChainAllButNeural)->Apply(blockSizes);
