#pragma once
// What the window last published to a filter instance's two chains, kept in that
// instance's own host settings so that a restart of the host or a reload of the scene
// collection brings the user's voice processing back before the first block.
//
// The presets are written in the settings file's preset format; the fields that format
// leaves out on purpose (a learned noise profile, the gains, the neural filter, ...) go
// in an "unstored" object beside each preset, because here nothing may be lost.

#include "audio/Presets.h"

#include <optional>
#include <string>

namespace Kelvora {

struct PublishedState {
    EffectPreset effectPreset;
    SoundFxPreset soundFxPreset;
    bool effectEnabled = true; // the window's sound-quality switch (its bypass button)
    bool fxEnabled = true;     // the window's sound-effects switch
};

std::string publishedStateToJson(const PublishedState& state);
// No value for an empty, damaged or foreign text; the caller keeps its defaults then.
std::optional<PublishedState> publishedStateFromJson(const std::string& text);

} // namespace Kelvora
