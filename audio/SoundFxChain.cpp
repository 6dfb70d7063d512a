#include "audio/SoundFxChain.h"

#include "audio/Db.h"
#include "audio/FxSafety.h"

#include <algorithm>
#include <cmath>

namespace Kelvora {

namespace {

// RMS of all samples of the first n planes together, in dB.
float blockLevelDb(const float* const* planes, int n, int frames) noexcept
{
    if (n <= 0 || frames <= 0)
        return kFloorDb;
    double sum = 0.0;
    for (int c = 0; c < n; ++c)
        for (int i = 0; i < frames; ++i)
            sum += static_cast<double>(planes[c][i]) * planes[c][i];
    const double level = std::sqrt(sum / (static_cast<double>(n) * frames));
    if (!std::isfinite(level) || !(level > 1e-9))
        return kFloorDb;
    return static_cast<float>(20.0 * std::log10(level));
}

// A gain from a stored file: NaN or an absurd value must not turn the audio non-finite.
float safeGainDb(float db) noexcept { return clampFinite(db, -96.0f, 48.0f, 0.0f); }

void applyGain(float* const* planes, int n, int frames, float db) noexcept
{
    if (db == 0.0f)
        return;
    const float g = dbToLinear(db);
    for (int c = 0; c < n; ++c)
        for (int i = 0; i < frames; ++i)
            planes[c][i] *= g;
}

} // namespace

SoundFxChain::SoundFxChain() { handoff_.reset(SoundFxPreset{}); }

void SoundFxChain::prepare(double sampleRate, uint32_t /*maxBlockFrames*/)
{
    // A host that reports no rate still gets working effects rather than divisions by 0.
    sampleRate_ = (std::isfinite(sampleRate) && sampleRate >= 1000.0) ? sampleRate : 48000.0;
    delay_.prepare(sampleRate_);
    modulation_.prepare(sampleRate_);
    radio_.prepare(sampleRate_);
    reverb_.prepare(sampleRate_);
    pitch_.prepare(sampleRate_);
    const SoundFxPreset& current = handoff_.latest();
    pitch_.setPitches(current.pitch.semitonesA, current.pitch.semitonesB);
}

void SoundFxChain::applyPreset(const SoundFxPreset& preset)
{
    // Repaired here, on the GUI thread, as the editor repairs it: a damaged stored order
    // would otherwise run one effect several times and another never, unlike what is shown.
    SoundFxPreset repaired = preset;
    repaired.effectOrder = repairedEffectOrder(preset.effectOrder);
    handoff_.publish(repaired);
    // Retuned here, on the GUI thread: SoundTouch allocates whenever its pitch changes.
    pitch_.setPitches(preset.pitch.semitonesA, preset.pitch.semitonesB);
}

SoundFxPreset SoundFxChain::preset() const { return handoff_.latest(); }

void SoundFxChain::levels(float& inDb, float& outDb) const noexcept
{
    inDb = inLevelDb.load(std::memory_order_relaxed);
    outDb = outLevelDb.load(std::memory_order_relaxed);
}

void SoundFxChain::process(float* const* planes, int planeCount, int frames) noexcept
{
    const int n = leadingPlanes(planes, planeCount, 2);
    const SoundFxPreset& p = handoff_.acquire();
    if (n <= 0 || frames <= 0) {
        inLevelDb.store(kFloorDb, std::memory_order_relaxed);
        outLevelDb.store(kFloorDb, std::memory_order_relaxed);
        return;
    }
    const float inputGainDb = safeGainDb(p.inputGainDb);

    if (!fxOn.load(std::memory_order_relaxed) || !hasEffectOn(p)) {
        // Bypassed: the meters still move, the input one as if the gain had applied.
        const float level = blockLevelDb(planes, n, frames);
        inLevelDb.store(level + inputGainDb, std::memory_order_relaxed);
        outLevelDb.store(level, std::memory_order_relaxed);
        return;
    }

    applyGain(planes, n, frames, inputGainDb);
    inLevelDb.store(blockLevelDb(planes, n, frames), std::memory_order_relaxed);

    for (const int32_t id : p.effectOrder)
        runEffect(id, p, planes, n, frames);

    applyGain(planes, n, frames, safeGainDb(p.outputGainDb));
    outLevelDb.store(blockLevelDb(planes, n, frames), std::memory_order_relaxed);
}

void SoundFxChain::runEffect(int32_t id, const SoundFxPreset& p, float* const* planes, int n, int frames) noexcept
{
    switch (id) {
    case static_cast<int32_t>(FxEffectId::Pitch):
        if (p.pitch.enabled)
            pitch_.process(planes, n, frames, p.pitch);
        break;
    case static_cast<int32_t>(FxEffectId::Mod):
        if (p.mod.enabled)
            modulation_.process(planes, n, frames, p.mod);
        break;
    case static_cast<int32_t>(FxEffectId::Radio):
        if (p.radio.enabled)
            radio_.process(planes, n, frames, p.radio);
        break;
    case static_cast<int32_t>(FxEffectId::Delay):
        if (p.delay.enabled)
            delay_.process(planes, n, frames, p.delay);
        break;
    case static_cast<int32_t>(FxEffectId::Reverb):
        if (p.reverb.enabled)
            reverb_.process(planes, n, frames, p.reverb);
        break;
    default:
        break; // not an effect: a damaged order skips the entry instead of indexing past it
    }
}

} // namespace Kelvora
