#pragma once
// The per-instance state of the filter source: what the host hands back to every
// callback and what the main window points to.

#include <cstdint>

struct obs_source;

namespace Kelvora {

struct ObsFilterState {
    obs_source* source = nullptr; // the filter's own source; kept, not used further
    bool isRecordingMode = false;
    uint32_t sampleRate = 48000;  // of the host's audio output, Hz
    uint32_t channels = 1;        // of the host's audio output; recorded and logged only
};

// Builds a state for the given output format; null when any part of it cannot be made
// (memory). Never throws.
ObsFilterState* createFilterState(obs_source* source, uint32_t sampleRate, uint32_t channels) noexcept;
void destroyFilterState(ObsFilterState* state) noexcept;

// Channel count of a libobs speaker layout value; 0 for unknown or unused values.
uint32_t channelsForSpeakerLayout(int layout) noexcept;

} // namespace Kelvora
