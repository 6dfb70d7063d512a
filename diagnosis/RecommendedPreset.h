#pragma once
// The sound-quality setting recommended after a diagnosis, derived from the speech and
// silence summaries by fixed formulas, and its short Japanese description.

#include "audio/Presets.h"
#include "diagnosis/DiagnosisResult.h"

#include <string>

namespace Kelvora {

// Pure; never fails. The preset comes back inactive: whoever publishes it sets `active`.
// neuralFilterAvailable says whether the neural noise filter runs where the preset will
// be applied; where it does not, the spectral noise filter takes over its part.
EffectPreset makeRecommendedPreset(const DiagnosisResult& result, bool recordingMode, bool neuralFilterAvailable);

// What the preset switches on, in one Japanese sentence.
std::string describePresetChanges(const EffectPreset& preset);

// The room-noise level that the gate and the gain raise are set against, dBFS. The
// silence step's peak hold still carries the decaying plosive of the step before it
// (1.5 s time constant, about 3 s earlier), so it is capped at the step's median level
// plus the crest of steady noise.
float roomNoiseReferenceDb(const StepSummary& silence);

} // namespace Kelvora
