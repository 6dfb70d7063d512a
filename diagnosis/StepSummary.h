#pragma once
// Robust statistics of one recorded step: medians and a high percentile rather than
// means, so a cough or a door in the room does not move the ratings.

#include "audio/AudioMetrics.h"
#include "diagnosis/DiagnosisResult.h"

#include <vector>

namespace Kelvora {

StepSummary summarizeStep(const std::vector<AudioMetrics>& frames);

// -96 for an empty list. Reorders its argument (a selection, not a full sort).
float medianOf(std::vector<float>& values);

// p in 0..1, linear between neighbours; -96 for an empty list. Sorts its argument.
float percentileOf(std::vector<float>& values, float p);

} // namespace Kelvora
