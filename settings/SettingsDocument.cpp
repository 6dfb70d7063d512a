#include "settings/SettingsDocument.h"

#include <algorithm>
#include <cmath>

namespace Kelvora {

namespace {

// A missing or non-Number version counts as 1 and a fraction is truncated. A version
// beyond the int range saturates, so that 1e10 still means "newer than this program"
// rather than the fallback 1.
int documentVersion(const JsonValue& v) {
    if (!v.isNumber() || std::isnan(v.number)) return 1;
    const double clamped = std::clamp(std::trunc(v.number), -2147483648.0, 2147483647.0);
    return static_cast<int>(clamped);
}

} // namespace

AppSettings appSettingsFromJson(const JsonValue& v) {
    AppSettings s;
    s.isRecordingMode = jsonBool(v.get("isRecordingMode"), s.isRecordingMode);
    s.lastPresetName = jsonString(v.get("lastPresetName"), s.lastPresetName);
    s.uiScale = jsonFloat(v.get("uiScale"), s.uiScale);
    s.showNumericValues = jsonBool(v.get("showNumericValues"), s.showNumericValues);
    return s;
}

JsonValue appSettingsToJson(const AppSettings& s) {
    JsonValue obj = JsonValue::makeObject();
    obj["isRecordingMode"] = JsonValue(s.isRecordingMode);
    obj["lastPresetName"] = JsonValue(s.lastPresetName);
    obj["uiScale"] = JsonValue(static_cast<double>(s.uiScale));
    obj["showNumericValues"] = JsonValue(s.showNumericValues);
    return obj;
}

std::optional<SettingsDocument> parseSettingsDocument(const std::string& json) {
    bool ok = false;
    const JsonValue root = parseJson(json, &ok);
    if (!ok || !root.isObject()) return std::nullopt;

    const int version = documentVersion(root.get("version"));
    SettingsDocument doc;
    if (version >= 3) return doc; // written by a newer program: nothing of it is kept

    constexpr size_t kUnbounded = static_cast<size_t>(-1);
    doc.settings = appSettingsFromJson(root.get("settings"));
    forEachListElement(root.get("presets"), kUnbounded,
                       [&](const JsonValue& v) { doc.presets.push_back(effectPresetFromJson(v)); });
    forEachListElement(root.get("soundFxPresets"), kUnbounded,
                       [&](const JsonValue& v) { doc.soundFxPresets.push_back(soundFxPresetFromJson(v)); });
    doc.keyAssignments = keyAssignmentsFromJson(root.get("keyAssignments"));
    forEachListElement(root.get("keyAssignPresets"), kUnbounded,
                       [&](const JsonValue& v) { doc.keyAssignPresets.push_back(keyAssignPresetFromJson(v)); });
    forEachListElement(root.get("diagnosisHistory"), kMaxDiagnosisHistory,
                       [&](const JsonValue& v) { doc.diagnosisHistory.push_back(historyEntryFromJson(v)); });

    // Version-1 files stored sound-quality presets in a form that no longer maps.
    if (version < 2) doc.presets.clear();
    doc.version = 2;
    return doc;
}

std::string serializeSettingsDocument(const SettingsDocument& doc) {
    JsonValue root = JsonValue::makeObject();
    root["version"] = JsonValue(2);
    root["settings"] = appSettingsToJson(doc.settings);

    JsonValue presets = JsonValue::makeArray();
    for (const auto& p : doc.presets) presets.elements.push_back(effectPresetToJson(p));
    root["presets"] = std::move(presets);

    JsonValue fx = JsonValue::makeArray();
    for (const auto& p : doc.soundFxPresets) fx.elements.push_back(soundFxPresetToJson(p));
    root["soundFxPresets"] = std::move(fx);

    root["keyAssignments"] = keyAssignmentsToJson(doc.keyAssignments);

    JsonValue keyPresets = JsonValue::makeArray();
    for (const auto& p : doc.keyAssignPresets) keyPresets.elements.push_back(keyAssignPresetToJson(p));
    root["keyAssignPresets"] = std::move(keyPresets);

    JsonValue history = JsonValue::makeArray();
    for (const auto& e : doc.diagnosisHistory) history.elements.push_back(historyEntryToJson(e));
    root["diagnosisHistory"] = std::move(history);

    JsonWriter writer;
    writer.indent = 2;
    writeJsonPretty(writer, root);
    return writer.out.str();
}

} // namespace Kelvora
