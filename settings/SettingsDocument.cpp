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

// ---- the written size ----------------------------------------------------------------

size_t printedBytes(const JsonValue& v, int depth) {
    JsonWriter w;
    w.indent = 2;
    w.depth = depth;
    writeJsonPretty(w, v);
    return static_cast<size_t>(w.out.tellp());
}

// What a non-empty list of n elements, whose own texts (printed at depth + 1) add up to
// elementBytes, adds to the "[]" of an empty one printed at depth: the line breaks, the
// indentation of each element and of the closing bracket, the commas.
size_t listBytes(size_t n, size_t elementBytes, int depth) {
    if (n == 0) return 0;
    const size_t d = static_cast<size_t>(depth);
    return elementBytes + n * (2 * d + 4) + 2 * d;
}

// Every record writes the same members whatever it holds (and its nested lists at full
// length, the items of a diagnosis result aside), so only the leaves differ between two
// records of a kind. A leaf prints at least as "0", "true" and "" and at most as 15
// bytes of number, "false" and a string of a vocabulary word (up to 9 bytes) or of text
// from the file; the latter is counted apart, from the file's size.
enum class Leaves { Narrowest, Widest };

void reshapeLeaves(JsonValue& v, Leaves how) {
    const bool narrow = how == Leaves::Narrowest;
    switch (v.type) {
    case JsonType::Null: return;
    case JsonType::Bool: v.boolValue = narrow; return;
    case JsonType::Number: v.number = narrow ? 0.0 : -99999999999999.0; return;
    case JsonType::String: v.text.assign(narrow ? 0 : 16, 'x'); return;
    case JsonType::Array:
        for (JsonValue& e : v.elements) reshapeLeaves(e, how);
        return;
    case JsonType::Object:
        for (auto& member : v.members) reshapeLeaves(member.second, how);
        return;
    }
}

// The deepest a list element sits in the document (an item of a history entry's result).
constexpr int kDeepestElement = 5;

struct RecordBytes {
    size_t least = 0; // the text alone, at no depth
    size_t most = 0;  // with the indentation and separators of the deepest list element
};

RecordBytes recordBytes(JsonValue v) {
    RecordBytes bytes;
    reshapeLeaves(v, Leaves::Narrowest);
    bytes.least = printedBytes(v, 0) + 1; // and at least a line break after it
    reshapeLeaves(v, Leaves::Widest);
    bytes.most = printedBytes(v, kDeepestElement) + 2 * kDeepestElement + 2;
    return bytes;
}

struct DocumentBytes {
    RecordBytes effect, soundFx, keyPreset, historyEntry, item;
    size_t mostSkeleton = 0; // the document without list elements, brackets of full lists included
};

const DocumentBytes& documentBytes() {
    static const DocumentBytes bytes = [] {
        DocumentBytes b;
        b.effect = recordBytes(effectPresetToJson(SavedEffectPreset{}));
        b.soundFx = recordBytes(soundFxPresetToJson(SavedSoundFxPreset{}));
        b.keyPreset = recordBytes(keyAssignPresetToJson(KeyAssignPreset{}));
        b.historyEntry = recordBytes(historyEntryToJson(DiagnosisHistoryEntry{}));
        b.item = recordBytes(diagnosisItemToJson(DiagnosisItem{}));
        bool ok = false;
        JsonValue skeleton = parseJson(serializeSettingsDocument(SettingsDocument{}), &ok);
        reshapeLeaves(skeleton, Leaves::Widest);
        b.mostSkeleton = printedBytes(skeleton, 0) + 64 * 8;
        return b;
    }();
    return bytes;
}

size_t listLength(const JsonValue& list) { return list.isArray() ? list.size() : 0; }

// Whether the document a text reads as may write more than maxWrittenBytes: no when even
// the widest reading of every record stays within it, yes when even the narrowest does
// not, else only counting tells.
enum class Fit { Fits, TooLarge, Count };

Fit fitOf(const JsonValue& root, size_t textBytes, bool readsPresets, size_t maxWrittenBytes) {
    const DocumentBytes& b = documentBytes();
    const size_t presets = readsPresets ? listLength(root.get("presets")) : 0;
    const size_t soundFx = listLength(root.get("soundFxPresets"));
    const size_t keyPresets = listLength(root.get("keyAssignPresets"));
    const JsonValue& history = root.get("diagnosisHistory");
    const size_t entries = std::min(listLength(history), kMaxDiagnosisHistory);
    size_t items = 0;
    for (size_t i = 0; i < entries; ++i) items += listLength(history.at(i).get("result").get("items"));

    // Counts are bounded by the text's size, so none of these products overflows.
    const size_t least = presets * b.effect.least + soundFx * b.soundFx.least + keyPresets * b.keyPreset.least
                         + entries * b.historyEntry.least + items * b.item.least;
    if (least > maxWrittenBytes) return Fit::TooLarge;
    // A byte of a string prints as at most 6 (a control byte as \u00XX).
    const size_t most = b.mostSkeleton + presets * b.effect.most + soundFx * b.soundFx.most
                        + keyPresets * b.keyPreset.most + entries * b.historyEntry.most + items * b.item.most
                        + 6 * textBytes;
    return most <= maxWrittenBytes ? Fit::Fits : Fit::Count;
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

std::optional<SettingsDocument> parseSettingsDocument(const std::string& json, size_t maxWrittenBytes) {
    bool ok = false;
    const JsonValue root = parseJson(json, &ok);
    if (!ok || !root.isObject()) return std::nullopt;

    const int version = documentVersion(root.get("version"));
    SettingsDocument doc;
    if (version >= 3) return doc; // written by a newer program: nothing of it is kept

    // Version-1 files stored sound-quality presets in a form that no longer maps.
    const bool readsPresets = version >= 2;
    const Fit fit = fitOf(root, json.size(), readsPresets, maxWrittenBytes);
    if (fit == Fit::TooLarge) return std::nullopt;

    constexpr size_t kUnbounded = static_cast<size_t>(-1);
    doc.settings = appSettingsFromJson(root.get("settings"));
    if (readsPresets)
        forEachListElement(root.get("presets"), kUnbounded,
                           [&](const JsonValue& v) { doc.presets.push_back(effectPresetFromJson(v)); });
    forEachListElement(root.get("soundFxPresets"), kUnbounded,
                       [&](const JsonValue& v) { doc.soundFxPresets.push_back(soundFxPresetFromJson(v)); });
    doc.keyAssignments = keyAssignmentsFromJson(root.get("keyAssignments"));
    forEachListElement(root.get("keyAssignPresets"), kUnbounded,
                       [&](const JsonValue& v) { doc.keyAssignPresets.push_back(keyAssignPresetFromJson(v)); });
    forEachListElement(root.get("diagnosisHistory"), kMaxDiagnosisHistory,
                       [&](const JsonValue& v) { doc.diagnosisHistory.push_back(historyEntryFromJson(v)); });

    if (fit == Fit::Count && writtenSettingsDocumentBytes(doc, maxWrittenBytes) > maxWrittenBytes)
        return std::nullopt;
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

namespace Kelvora {

size_t writtenSettingsDocumentBytes(const SettingsDocument& doc, size_t stopAbove) {
    SettingsDocument skeleton;
    skeleton.settings = doc.settings;
    skeleton.keyAssignments = doc.keyAssignments;
    size_t total = serializeSettingsDocument(skeleton).size();

    // The document's lists are members of the root, so printed at depth 1.
    auto addList = [&](const auto& list, auto&& elementBytes) {
        size_t sum = 0;
        for (const auto& element : list) {
            sum += elementBytes(element);
            if (total + sum > stopAbove) return false;
        }
        total += listBytes(list.size(), sum, 1);
        return total <= stopAbove;
    };
    auto effect = [](const SavedEffectPreset& p) { return printedBytes(effectPresetToJson(p), 2); };
    auto soundFx = [](const SavedSoundFxPreset& p) { return printedBytes(soundFxPresetToJson(p), 2); };
    auto keyPreset = [](const KeyAssignPreset& p) { return printedBytes(keyAssignPresetToJson(p), 2); };
    // An entry's items sit in its result's "items" (depth 4); they are measured one by
    // one, as a result may hold very many.
    auto entry = [stopAbove](const DiagnosisHistoryEntry& e) {
        size_t items = 0;
        for (const DiagnosisItem& item : e.result.items) {
            items += printedBytes(diagnosisItemToJson(item), 5);
            if (items > stopAbove) break;
        }
        return printedBytes(historyEntryToJson(e, false), 2) + listBytes(e.result.items.size(), items, 4);
    };
    if (addList(doc.presets, effect) && addList(doc.soundFxPresets, soundFx)
        && addList(doc.keyAssignPresets, keyPreset) && addList(doc.diagnosisHistory, entry))
        return total;
    return stopAbove == static_cast<size_t>(-1) ? stopAbove : stopAbove + 1;
}

} // namespace Kelvora
