#pragma once
// The diagnosis history of the settings file and the JSON objects of a diagnosis result,
// its items and the words for microphone types and item statuses. Only what the results
// page needs again is stored: the English texts, the step summaries and the noise
// spectrum stay in memory.

#include "diagnosis/DiagnosisResult.h"
#include "settings/Json.h"

#include <string>

namespace Kelvora {

struct DiagnosisHistoryEntry {
    std::string timestamp;
    DiagnosisResult result;
    std::string presetApplied;
};

// Unknown texts read as Unknown / OK; values outside the enumerations write as those too.
MicType micTypeFromString(const JsonValue& v);
JsonValue micTypeToString(MicType type);
ItemStatus itemStatusFromString(const JsonValue& v);
JsonValue itemStatusToString(ItemStatus status);

DiagnosisItem diagnosisItemFromJson(const JsonValue& v);
JsonValue diagnosisItemToJson(const DiagnosisItem& item);

// Always valid, also when v is no Object: a stored result was a shown result.
DiagnosisResult diagnosisResultFromJson(const JsonValue& v);
// withItems false writes "items" as an empty list, whatever the result holds (for
// measuring a result's text without building its items).
JsonValue diagnosisResultToJson(const DiagnosisResult& result, bool withItems = true);

DiagnosisHistoryEntry historyEntryFromJson(const JsonValue& v);
JsonValue historyEntryToJson(const DiagnosisHistoryEntry& entry, bool withItems = true);

} // namespace Kelvora
