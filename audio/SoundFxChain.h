#pragma once
// The sound-effects chain: input gain, then the five voice effects (pitch and formant,
// modulation, radio, delay, reverb) in the preset's order, each only when enabled, then
// output gain; in place on planes 0 and 1 on the host's audio thread.
//
// Threads: the GUI publishes presets through a wait-free triple buffer and writes `fxOn`;
// the audio thread takes one whole preset per block and stores the two meters once per
// block. Nothing on the audio side waits, locks or allocates.

#include "audio/DelayEffect.h"
#include "audio/Modulation.h"
#include "audio/PitchShifter.h"
#include "audio/PresetHandoff.h"
#include "audio/Presets.h"
#include "audio/RadioEffect.h"
#include "audio/Reverb.h"

#include <atomic>
#include <cstdint>

namespace Kelvora {

class SoundFxChain {
public:
    SoundFxChain();
    SoundFxChain(const SoundFxChain&) = delete;
    SoundFxChain& operator=(const SoundFxChain&) = delete;

    // GUI thread, while the audio thread is not running. Resets every effect's state;
    // the published preset and `fxOn` stay as they are. The block length is not needed:
    // longer blocks are sliced where a unit has a fixed scratch size.
    void prepare(double sampleRate, uint32_t maxBlockFrames);
    // Audio thread, once per block.
    void process(float* const* planes, int planeCount, int frames) noexcept;
    // GUI thread. Publishes the preset with its effect order repaired as the editor shows
    // it. Never touches `fxOn`: switching the effects is the window's alone.
    void applyPreset(const SoundFxPreset& preset);
    // GUI thread: the preset most recently published.
    SoundFxPreset preset() const;
    // GUI thread.
    void levels(float& inDb, float& outDb) const noexcept;

    std::atomic<bool> fxOn{true};
    std::atomic<float> inLevelDb{-96.0f};
    std::atomic<float> outLevelDb{-96.0f};

    double sampleRate() const noexcept { return sampleRate_; }

private:
    void runEffect(int32_t id, const SoundFxPreset& p, float* const* planes, int n, int frames) noexcept;

    double sampleRate_ = 48000.0;
    PresetHandoff<SoundFxPreset> handoff_;
    PitchShifter pitch_;
    Modulation modulation_;
    RadioEffect radio_;
    DelayEffect delay_;
    Reverb reverb_;
};

} // namespace Kelvora
