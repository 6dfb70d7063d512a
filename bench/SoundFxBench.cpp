// Per-block cost of each voice effect, of the whole sound-effects chain with all five on,
// and of the whole filter road (sound-quality chain, sound-effects chain, analyser) with
// both chains fully on; stereo at 48 kHz, flush-to-zero on as in the host callback.

#include "BenchCommon.h"

#include "audio/AudioAnalyzer.h"
#include "audio/DelayEffect.h"
#include "audio/DenormalGuard.h"
#include "audio/EffectChain.h"
#include "audio/Modulation.h"
#include "audio/PitchShifter.h"
#include "audio/RadioEffect.h"
#include "audio/Reverb.h"
#include "audio/SoundFxChain.h"

#include <memory>

namespace {

using namespace KelvoraBench;

void BM_FxPitchTwoLayersWithFormants(benchmark::State& state)
{
    // As with the other units here apart from the radio, the unit lives on the heap and only a
    // pointer sits on the stack.
    auto unit = std::make_unique<Kelvora::PitchShifter>();
    unit->prepare(kSampleRate);
    const auto s = allFiveEffects().pitch;
    // Both layers' semitone values are set once before runUnit, so every timed pass runs at those
    // fixed pitches.
    unit->setPitches(s.semitonesA, s.semitonesB);
    runUnit(state, *unit, s);
}

void BM_FxModulation(benchmark::State& state)
{
    auto unit = std::make_unique<Kelvora::Modulation>();
    unit->prepare(kSampleRate);
    auto s = allFiveEffects().mod;
    // The second benchmark argument overrides the flanger from allFiveEffects. The label maps 0 to
    // chorus and 1 to flanger, and any other value is labelled tremolo.
    s.type = static_cast<int32_t>(state.range(1));
    state.SetLabel(s.type == 0 ? "chorus" : s.type == 1 ? "flanger" : "tremolo");
    runUnit(state, *unit, s);
}

void BM_FxRadio(benchmark::State& state)
{
    Kelvora::RadioEffect unit;
    unit.prepare(kSampleRate);
    runUnit(state, unit, allFiveEffects().radio);
}

void BM_FxDelay(benchmark::State& state)
{
    auto unit = std::make_unique<Kelvora::DelayEffect>();
    unit->prepare(kSampleRate);
    runUnit(state, *unit, allFiveEffects().delay);
}

void BM_FxReverb(benchmark::State& state)
{
    auto unit = std::make_unique<Kelvora::Reverb>();
    unit->prepare(kSampleRate);
    runUnit(state, *unit, allFiveEffects().reverb);
}

void BM_SoundFxChainAllFive(benchmark::State& state)
{
    Kelvora::DenormalGuard ftz;
    const int frames = static_cast<int>(state.range(0));
    auto chain = std::make_unique<Kelvora::SoundFxChain>();
    // The maximum block is 4800 frames, 100 ms at 48 kHz. fxOn keeps its default of true, so all
    // five enabled effects run in every pass.
    chain->prepare(kSampleRate, static_cast<uint32_t>(kSampleRate / 10));
    chain->applyPreset(allFiveEffects());
    StereoBlock block(frames);
    for (auto _ : state) {
        block.restore();
        chain->process(block.planes(), 2, frames);
        benchmark::DoNotOptimize(block.planes()[0][0]);
    }
    setRealtimeFraction(state, frames);
}

// What the host's audio callback runs per block, both chains fully on.
void BM_FilterRoadBothChainsOn(benchmark::State& state)
{
    // No guard is set before the loop. A DenormalGuard is built inside it after the restore, once
    // per block, so building it falls within the timed pass.
    const int frames = static_cast<int>(state.range(0));
    auto quality = std::make_unique<Kelvora::EffectChain>();
    auto effects = std::make_unique<Kelvora::SoundFxChain>();
    auto analyzer = std::make_unique<Kelvora::AudioAnalyzer>();
    quality->prepare(kSampleRate, static_cast<uint32_t>(kSampleRate / 10));
    effects->prepare(kSampleRate, static_cast<uint32_t>(kSampleRate / 10));
    analyzer->prepare(kSampleRate);
    // The neural section is requested here, and chainOn is set true on the quality chain
    // explicitly, while the effects chain relies on fxOn's default.
    quality->applyPreset(everySoundQualitySection(true));
    quality->chainOn = true;
    effects->applyPreset(allFiveEffects());
    StereoBlock block(frames);
    for (auto _ : state) {
        block.restore();
        Kelvora::DenormalGuard ftz;
        // The quality chain runs first, then the effects chain, then the analyser, which reads the
        // result of both chains.
        quality->process(block.planes(), 2, frames);
        effects->process(block.planes(), 2, frames);
        analyzer->feed(block.planes(), 2, frames);
        benchmark::DoNotOptimize(block.planes()[0][0]);
    }
    setRealtimeFraction(state, frames);
}

} // namespace

// Each benchmark registered with blockSizes runs twice, at 480 and at 1024 frames.
BENCHMARK(BM_FxPitchTwoLayersWithFormants)->Apply(blockSizes);
// This yields six runs, each of the two block sizes with each of types 0, 1 and 2. range(0) holds
// the frame count and range(1) the type.
BENCHMARK(BM_FxModulation)->ArgsProduct({{480, 1024}, {0, 1, 2}});
BENCHMARK(BM_FxRadio)->Apply(blockSizes);
BENCHMARK(BM_FxDelay)->Apply(blockSizes);
BENCHMARK(BM_FxReverb)->Apply(blockSizes);
BENCHMARK(BM_SoundFxChainAllFive)->Apply(blockSizes);
BENCHMARK(BM_FilterRoadBothChainsOn)->Apply(blockSizes);
