// Per-block cost of the sound-quality chain and of the analyser, stereo at 48 kHz, with
// flush-to-zero on as in the host callback.

#include "BenchCommon.h"

#include "audio/AudioAnalyzer.h"
#include "audio/DenormalGuard.h"
#include "audio/EffectChain.h"

#include <memory>

namespace {

using namespace KelvoraBench;
using Kelvora::EffectPreset;

// Every section of the chain's gains and equaliser switched on.
EffectPreset gainsAndEqualiser()
{
    EffectPreset p;
    p.active = true;
    p.inputGainDb = 3.0f;
    p.outputGainDb = -2.0f;
    auto& eq = p.eq;
    eq.enabled = true;
    eq.lowCutEnabled = true;
    eq.lowCutHz = 90.0f;
    eq.highShelfEnabled = true;
    eq.highShelfHz = 6000.0f;
    eq.highShelfGainDb = 3.0f;
    eq.highCutEnabled = true;
    eq.highCutHz = 15000.0f;
    const float centres[5] = {200.0f, 500.0f, 1200.0f, 3000.0f, 7000.0f};
    for (size_t b = 0; b < 5; ++b)
        eq.notchBands[b] = {true, centres[b], b % 2 ? 2.0f : -3.0f, 2.0f};
    return p;
}

enum class ChainSetup { Defaults, ActiveDefaults, GainsAndEqualiser };

void runChain(benchmark::State& state, ChainSetup setup)
{
    Kelvora::DenormalGuard ftz;
    const int frames = static_cast<int>(state.range(0));
    Kelvora::EffectChain chain;
    chain.prepare(kSampleRate, static_cast<uint32_t>(kSampleRate / 10));
    if (setup == ChainSetup::ActiveDefaults) {
        EffectPreset p;
        p.active = true;
        chain.applyPreset(p);
    } else if (setup == ChainSetup::GainsAndEqualiser) {
        chain.applyPreset(gainsAndEqualiser());
    }
    StereoBlock block(frames);
    for (auto _ : state) {
        block.restore();
        chain.process(block.planes(), 2, frames);
        benchmark::DoNotOptimize(block.planes()[0][0]);
    }
    setRealtimeFraction(state, frames);
}

// The chain as a new filter has it: switched off, measuring its input only.
void BM_EffectChain_Defaults(benchmark::State& state) { runChain(state, ChainSetup::Defaults); }
// Switched on with an active default preset: the two meters and nothing else.
void BM_EffectChain_ActiveDefaults(benchmark::State& state) { runChain(state, ChainSetup::ActiveDefaults); }
// Input and output gain, low cut, five bands, high shelf and high cut.
void BM_EffectChain_GainsAndEqualiser(benchmark::State& state) { runChain(state, ChainSetup::GainsAndEqualiser); }

void BM_AudioAnalyzer_Feed(benchmark::State& state)
{
    Kelvora::DenormalGuard ftz;
    const int frames = static_cast<int>(state.range(0));
    auto analyzer = std::make_unique<Kelvora::AudioAnalyzer>();
    analyzer->prepare(kSampleRate);
    StereoBlock block(frames);
    for (auto _ : state) {
        analyzer->feed(block.planes(), 2, frames); // reads only: no restore needed
        benchmark::ClobberMemory();
    }
    setRealtimeFraction(state, frames);
}

// The part of the host callback this chain and the analyser make up: the chain with
// gains and equaliser on, then the analyser on its output.
void BM_ChainThenAnalyzer(benchmark::State& state)
{
    Kelvora::DenormalGuard ftz;
    const int frames = static_cast<int>(state.range(0));
    Kelvora::EffectChain chain;
    chain.prepare(kSampleRate, static_cast<uint32_t>(kSampleRate / 10));
    chain.applyPreset(gainsAndEqualiser());
    auto analyzer = std::make_unique<Kelvora::AudioAnalyzer>();
    analyzer->prepare(kSampleRate);
    StereoBlock block(frames);
    for (auto _ : state) {
        block.restore();
        chain.process(block.planes(), 2, frames);
        analyzer->feed(block.planes(), 2, frames);
        benchmark::ClobberMemory();
    }
    setRealtimeFraction(state, frames);
}

// The restore copy alone, to read the figures above against.
void BM_StereoBlockRestore(benchmark::State& state)
{
    StereoBlock block(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        block.restore();
        benchmark::DoNotOptimize(block.planes()[0][0]);
    }
}

BENCHMARK(BM_EffectChain_Defaults)->Apply(blockSizes);
BENCHMARK(BM_EffectChain_ActiveDefaults)->Apply(blockSizes);
BENCHMARK(BM_EffectChain_GainsAndEqualiser)->Apply(blockSizes);
BENCHMARK(BM_AudioAnalyzer_Feed)->Apply(blockSizes);
BENCHMARK(BM_ChainThenAnalyzer)->Apply(blockSizes);
BENCHMARK(BM_StereoBlockRestore)->Apply(blockSizes);

} // namespace
