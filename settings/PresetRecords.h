#pragma once
// Saved sound-quality and sound-effects presets as the settings file holds them: the
// preset with the local time of its last save, and their JSON objects.
//
// Not every field is stored. A read sound-quality preset has the equaliser's high cut,
// the compressor's knee, both noise filters (the learned profile included), the input and
// output gains and `active` at their defaults; a read sound-effects preset has its gains
// and the formant bands' q at their defaults. The sound-quality sections are clamped on
// reading; sound-effects values are read as they are (the chain guards its own inputs).

#include "audio/Presets.h"
#include "settings/Json.h"

#include <string>

namespace Kelvora {

// The preset's fields in their order, then savedAt ("%Y-%m-%d %H:%M:%S", any text on
// reading). Slicing to EffectPreset drops savedAt; SavedEffectPreset{preset, time} makes one.
struct SavedEffectPreset : EffectPreset {
    std::string savedAt;
};

struct SavedSoundFxPreset : SoundFxPreset {
    std::string savedAt;
};

JsonValue eqToJson(const EqSettings& eq);
JsonValue compressorToJson(const CompressorSettings& comp);
JsonValue limiterToJson(const LimiterSettings& limiter);
JsonValue gateToJson(const GateSettings& gate);
JsonValue effectPresetToJson(const SavedEffectPreset& preset);

EqSettings eqFromJson(const JsonValue& v);
CompressorSettings compressorFromJson(const JsonValue& v);
LimiterSettings limiterFromJson(const JsonValue& v);
GateSettings gateFromJson(const JsonValue& v);
SavedEffectPreset effectPresetFromJson(const JsonValue& v);

JsonValue pitchToJson(const PitchSettings& pitch);
JsonValue reverbToJson(const ReverbSettings& reverb);
JsonValue delayToJson(const DelaySettings& delay);
JsonValue radioToJson(const RadioSettings& radio);
JsonValue modToJson(const ModSettings& mod);
JsonValue soundFxPresetToJson(const SavedSoundFxPreset& preset);

PitchSettings pitchFromJson(const JsonValue& v);
ReverbSettings reverbFromJson(const JsonValue& v);
DelaySettings delayFromJson(const JsonValue& v);
RadioSettings radioFromJson(const JsonValue& v);
ModSettings modFromJson(const JsonValue& v);
SavedSoundFxPreset soundFxPresetFromJson(const JsonValue& v);

} // namespace Kelvora
