#pragma once
// The diagnosis evaluation: the five recorded steps summarised, six items rated with
// advice in Japanese and English, an overall verdict and the room-noise spectrum.
// Fixed rules with fixed thresholds; both languages are always produced and the reader
// picks one.

#include "diagnosis/DiagnosisCapture.h"
#include "diagnosis/DiagnosisResult.h"

#include <optional>
#include <string>

namespace Kelvora {

class DiagnosisEvaluator {
public:
    // Reads the record only and keeps no state, so it may run on a background task on
    // its own copy of the record. Throws nothing of its own; only an allocation failure
    // can escape.
    DiagnosisResult evaluate(const DiagnosisCapture& capture) const;
};

// An absent English message takes the Japanese one; an absent English hint the Japanese hint.
DiagnosisItem makeDiagnosisItem(std::string key, ItemStatus status, std::string message, std::string hint,
                                float valueDb, std::optional<std::string> messageEn = std::nullopt,
                                std::optional<std::string> hintEn = std::nullopt);

ItemStatus worstStatus(const DiagnosisResult& result);
std::string overallSummaryJa(ItemStatus overall, const DiagnosisResult& result);
std::string overallSummaryEn(ItemStatus overall, const DiagnosisResult& result);

// dB added to "low band minus mid band" before the distance is rated: the proximity
// effect differs by microphone type. 0 for Unknown and any value outside 0-2.
float micDistanceOffset(MicType type);

// 0-2 stay as they are; anything else is Unknown.
MicType normalizedMicType(MicType type);

} // namespace Kelvora
