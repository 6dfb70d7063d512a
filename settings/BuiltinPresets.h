#pragma once
// What a new user finds on the arrow keys: four sound-effects presets, the current key
// assignments bound to them, and that layout saved as the key-assignment preset
// defaultKeyAssignPresetName. The store installs them whenever a loaded document lacks
// that preset, so deleting it brings back whichever of them are missing.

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

// Adds each of the four presets that no saved preset's name matches, makes the built-in
// assignments current when no binding is set at all, and adds the key-assignment preset
// defaultKeyAssignPresetName when it is missing. Never changes what the document holds.
// Does not save.
void installBuiltInPresets(SettingsDocument& document);

} // namespace Kelvora
