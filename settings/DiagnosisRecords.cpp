/*
 * Converts diagnosis results, their items and history entries to and from the settings file's JSON
 * values, and maps the MicType and ItemStatus enumerations to words by their position in two word
 * tables. Reading goes through the typed field helpers, so a missing or mistyped member takes its
 * default instead of failing, while writing always emits every member. A history entry nests a
 * result and a result nests its items, so each level calls the one below it.
 */
#include "settings/DiagnosisRecords.h"

#include "settings/JsonFields.h"

#include <cstddef>

namespace Kelvora {

namespace {
// Indexed by the enumerations' values.
const char* const kMicTypeWords[] = {"Dynamic", "Condenser", "USB", "Unknown"};
const char* const kItemStatusWords[] = {"OK", "Caution", "Warning"};
} // namespace

MicType micTypeFromString(const JsonValue& v) {
    const std::string word = jsonString(v, "Unknown");
    // The loop stops before "Unknown": that word and every unmatched one reach the same
    // MicType::Unknown below.
    for (int i = 0; i < 3; ++i)
        if (word == kMicTypeWords[i]) return static_cast<MicType>(i);
    return MicType::Unknown;
}

JsonValue micTypeToString(MicType type) {
    const auto i = static_cast<int32_t>(type);
    // A value outside 0..3, such as a cast 7, writes "Unknown" instead of reading past the table.
    return JsonValue(kMicTypeWords[i >= 0 && i <= 3 ? i : 3]);
}

ItemStatus itemStatusFromString(const JsonValue& v) {
    const std::string word = jsonString(v, "OK");
    // Starts at 1 because "OK", at index 0, is the fallback anyway.
    for (int i = 1; i < 3; ++i)
        if (word == kItemStatusWords[i]) return static_cast<ItemStatus>(i);
    return ItemStatus::OK;
}

JsonValue itemStatusToString(ItemStatus status) {
    const auto i = static_cast<int32_t>(status);
    return JsonValue(kItemStatusWords[i >= 0 && i <= 2 ? i : 0]);
}

DiagnosisItem diagnosisItemFromJson(const JsonValue& v) {
    DiagnosisItem item;
    item.key = jsonString(v.get("key"), {});
    item.status = itemStatusFromString(v.get("status"));
    item.message = jsonString(v.get("message"), {});
    item.hint = jsonString(v.get("hint"), {});
    // A missing, non-finite or out-of-float-range level reads as -96 dB.
    item.valueDb = jsonFloat(v.get("valueDb"), -96.0f);
    return item;
}

JsonValue diagnosisItemToJson(const DiagnosisItem& item) {
    JsonValue obj = JsonValue::makeObject();
    obj["key"] = JsonValue(item.key);
    obj["status"] = itemStatusToString(item.status);
    obj["message"] = JsonValue(item.message);
    obj["hint"] = JsonValue(item.hint);
    obj["valueDb"] = JsonValue(static_cast<double>(item.valueDb));
    return obj;
}

DiagnosisResult diagnosisResultFromJson(const JsonValue& v) {
    DiagnosisResult result;
    result.overall = itemStatusFromString(v.get("overall"));
    result.micType = micTypeFromString(v.get("micType"));
    result.summary = jsonString(v.get("summary"), {});
    // The bound size_t(-1) never stops the loop, so every element of an "items" Array is read; a
    // non-Array gives no items.
    forEachListElement(v.get("items"), static_cast<size_t>(-1),
                       [&](const JsonValue& item) { result.items.push_back(diagnosisItemFromJson(item)); });
    result.valid = true;
    return result;
}

JsonValue diagnosisResultToJson(const DiagnosisResult& result, bool withItems) {
    JsonValue obj = JsonValue::makeObject();
    obj["overall"] = itemStatusToString(result.overall);
    obj["micType"] = micTypeToString(result.micType);
    obj["summary"] = JsonValue(result.summary);
    JsonValue items = JsonValue::makeArray();
    if (withItems)
        for (const DiagnosisItem& item : result.items) items.elements.push_back(diagnosisItemToJson(item));
    obj["items"] = std::move(items);
    return obj;
}

DiagnosisHistoryEntry historyEntryFromJson(const JsonValue& v) {
    DiagnosisHistoryEntry entry;
    entry.timestamp = jsonString(v.get("timestamp"), {});
    entry.presetApplied = jsonString(v.get("presetApplied"), {});
    // A missing "result" reads as the shared Null, so each of its members takes its default and
    // the result still comes out valid.
    entry.result = diagnosisResultFromJson(v.get("result"));
    return entry;
}

JsonValue historyEntryToJson(const DiagnosisHistoryEntry& entry, bool withItems) {
    JsonValue obj = JsonValue::makeObject();
    obj["timestamp"] = JsonValue(entry.timestamp);
    obj["presetApplied"] = JsonValue(entry.presetApplied);
    obj["result"] = diagnosisResultToJson(entry.result, withItems);
    return obj;
}

} // namespace Kelvora
