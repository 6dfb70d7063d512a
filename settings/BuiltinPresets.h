#pragma once
// What a new user finds on the arrow keys: four sound-effects presets, the current key
// assignments bound to them, and that layout saved as the key-assignment preset
// defaultKeyAssignPresetName. The store installs them whenever a loaded document lacks
// that preset, so deleting it brings all of them back.

#include "audio/Presets.h"
#include "settings/KeyAssignments.h"

#include <array>

namespace Kelvora {

struct SettingsDocument;

// In the order they are installed: Up, Down, Left, Right.
std::array<SoundFxPreset, 4> builtInSoundFxPresets();

// Each arrow key bound to its built-in sound-effects preset; Left toggles, the others act
// while held; an empty default binding.
KeyAssignments builtInKeyAssignments();

// Upserts the four presets by name, replaces the current key assignments and upserts the
// key-assignment preset defaultKeyAssignPresetName. Does not save.
void installBuiltInPresets(SettingsDocument& document);

} // namespace Kelvora
