/*
 * Reads and writes single key bindings, the whole key-assignment table and named key-assignment
 * presets as settings-file JSON, each level calling the one below it. Reading resets its target
 * and takes defaults for missing or mistyped members, while writing emits every member and always
 * writes the mode as one of the two words.
 */
#include "settings/KeyAssignments.h"

#include "settings/JsonFields.h"

namespace Kelvora {

namespace {
const char* const kMomentary = "Momentary";
const char* const kToggle = "Toggle";
} // namespace

void keyBindingFromJson(const JsonValue& v, KeyBinding& out) {
    // The reset keeps fields of a binding read earlier into the same object from surviving members
    // that are missing now.
    out = KeyBinding{};
    out.hasEffectPreset = jsonBool(v.get("hasEffectPreset"), false);
    out.hasSoundFxPreset = jsonBool(v.get("hasSoundFxPreset"), false);
    out.effectPresetName = jsonString(v.get("effectPresetName"), {});
    out.soundFxPresetName = jsonString(v.get("soundFxPresetName"), {});
    // Exactly "Momentary"; every other spelling and type falls back to Toggle.
    out.mode = jsonString(v.get("mode"), {}) == kMomentary ? KeyMode::Momentary : KeyMode::Toggle;
    out.keyName = jsonString(v.get("keyName"), {});
}

JsonValue keyBindingToJson(const KeyBinding& b) {
    JsonValue obj = JsonValue::makeObject();
    obj["hasEffectPreset"] = JsonValue(b.hasEffectPreset);
    obj["hasSoundFxPreset"] = JsonValue(b.hasSoundFxPreset);
    obj["effectPresetName"] = JsonValue(b.effectPresetName);
    obj["soundFxPresetName"] = JsonValue(b.soundFxPresetName);
    obj["mode"] = JsonValue(b.mode == KeyMode::Momentary ? kMomentary : kToggle);
    obj["keyName"] = JsonValue(b.keyName);
    return obj;
}

KeyAssignments keyAssignmentsFromJson(const JsonValue& v) {
    KeyAssignments a;
    // A missing "assignments" member keeps the default-constructed table.
    if (v.isNull()) return a;
    size_t i = 0;
    // The table's own size bounds the loop: stored bindings beyond it are dropped, and missing
    // ones keep their defaults; i walks the table in step with the list.
    forEachListElement(v.get("keys"), a.keys.size(),
                       [&](const JsonValue& binding) { keyBindingFromJson(binding, a.keys[i++]); });
    const JsonValue& defaultKey = v.get("defaultKey");
    // A missing defaultKey keeps the default binding rather than being reset by
    // keyBindingFromJson.
    if (!defaultKey.isNull()) keyBindingFromJson(defaultKey, a.defaultKey);
    return a;
}

JsonValue keyAssignmentsToJson(const KeyAssignments& a) {
    JsonValue obj = JsonValue::makeObject();
    JsonValue keys = JsonValue::makeArray();
    for (const KeyBinding& b : a.keys) keys.elements.push_back(keyBindingToJson(b));
    obj["keys"] = std::move(keys);
    obj["defaultKey"] = keyBindingToJson(a.defaultKey);
    return obj;
}

KeyAssignPreset keyAssignPresetFromJson(const JsonValue& v) {
    KeyAssignPreset p;
    p.name = jsonString(v.get("name"), {});
    p.savedAt = jsonString(v.get("savedAt"), {});
    // A missing or non-Object "assignments" member gives the default table.
    p.assignments = keyAssignmentsFromJson(v.get("assignments"));
    return p;
}

JsonValue keyAssignPresetToJson(const KeyAssignPreset& p) {
    JsonValue obj = JsonValue::makeObject();
    obj["name"] = JsonValue(p.name);
    obj["savedAt"] = JsonValue(p.savedAt);
    obj["assignments"] = keyAssignmentsToJson(p.assignments);
    return obj;
}

} // namespace Kelvora
