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

void BM_Gate(benchmark::State& state)
{
    Kelvora::Gate unit;
    unit.prepare(kSampleRate);
    Kelvora::GateSettings s;
    s.thresholdDb = -50.0f;
    runUnit(state, unit, s);
}

void BM_Compressor(benchmark::State& state)
{
    Kelvora::Compressor unit;
    unit.prepare(kSampleRate);
    const Kelvora::CompressorSettings s = everySoundQualitySection(false).comp;
    unit.updateCoefficients(s);
    runUnit(state, unit, s);
}

void BM_Limiter(benchmark::State& state)
{
    Kelvora::Limiter unit;
    unit.prepare(kSampleRate);
    const Kelvora::LimiterSettings s = everySoundQualitySection(false).limiter;
    unit.updateCoefficients(s);
    runUnit(state, unit, s);
}

// Two units, one per channel, as the chain holds them.
void BM_SpectralDenoiser(benchmark::State& state)
{
    Kelvora::DenormalGuard ftz;
    const int frames = static_cast<int>(state.range(0));
    auto units = std::make_unique<Kelvora::SpectralDenoiser[]>(2);
    const auto settings = everySoundQualitySection(false).ambientNoise;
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
    chain->applyPreset(everySoundQualitySection(false));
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
