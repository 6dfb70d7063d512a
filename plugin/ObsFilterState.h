#pragma once
// The per-instance state of the filter source: what the host hands back to every
// callback and what the main window points to. It owns the analyser, both chains and
// the settings store; everything the audio callback touches is allocated here, in create.

#include "audio/AudioAnalyzer.h"
#include "audio/EffectChain.h"
#include "audio/SoundFxChain.h"
#include "settings/SettingsDocument.h"
#include "settings/PublishedState.h"
#include "settings/SettingsStore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct obs_source;

namespace Kelvora {

static_assert(alignof(AudioAnalyzer) >= 64);

struct ObsFilterState {
    obs_source* source = nullptr; // the filter's own source; kept, not used further
    // Its own 64-byte-aligned allocation (the type is over-aligned), so the state itself
    // needs no more than ordinary alignment for it.
    std::unique_ptr<AudioAnalyzer> analyzer;
    EffectChain effectChain;
    SoundFxChain fxChain;
    // Only isRecordingMode is written here (by update); the main window owns the rest.
    AppSettings appSettings;
    std::unique_ptr<SettingsStore> settingsStore;
    SettingsStore* settingsStoreRef = nullptr; // the store the main window uses
    uint32_t sampleRate = 48000;               // of the host's audio output, Hz
    uint32_t channels = 1; // of the host's audio output; recorded and logged only
    // Set by the host glue: keeps the window's last published presets and switches in
    // the instance's host settings (publishedStateToJson). Empty in tests and tools.
    std::function<void(const std::string& json)> persistPublished;
};

// A prepared state for the host's output format, with its store on the user's default
// settings folder; null when any part of it cannot be made. Never throws.
ObsFilterState* createFilterState(obs_source* source, uint32_t sampleRate, uint32_t channels) noexcept;
void destroyFilterState(ObsFilterState* state) noexcept;

// Audio thread: one block through the sound-quality chain, the sound-effects chain and
// then the analyser, which so measures what leaves the filter. In place on planes 0 and 1;
// further planes pass unchanged. Never allocates, locks or throws.
void processFilterBlock(ObsFilterState& state, float* const* planes, int planeCount, int frames) noexcept;

// Before the first block: puts a kept published state into both chains, with their
// switches as the window had them.
void restorePublished(ObsFilterState& state, const PublishedState& published);

// Channel count of a libobs speaker layout value; 0 for unknown or unused values.
uint32_t channelsForSpeakerLayout(int layout) noexcept;

} // namespace Kelvora
