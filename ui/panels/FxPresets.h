#pragma once
// The built-in one-click presets of the sound-effects editor: four rows per effect section,
// in button order. Row 0 of each table switches its effect off with the default values;
// the other rows are character voices. A row writes only its own effect's fields, never
// another effect's or the order. Each call builds a new table.

#include "ui/panels/SoundFxPanel.h"

#include <vector>

namespace Kelvora {

std::vector<SoundFxPanel::FxPresetDef> sPitchPresets();
std::vector<SoundFxPanel::FxPresetDef> sModPresets();
std::vector<SoundFxPanel::FxPresetDef> sRadioPresets();
std::vector<SoundFxPanel::FxPresetDef> sDelayPresets();
std::vector<SoundFxPanel::FxPresetDef> sReverbPresets();

} // namespace Kelvora
