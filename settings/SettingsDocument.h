#pragma once
// The whole content of the settings file as one value. The store parses the file's text
// into a document (again only when the file changed), changes it and serializes it back.
// Reading is lenient: once the root is an Object nothing can fail, and a member that is
// missing or of the wrong type reads as its default.

#include "settings/DiagnosisRecords.h"
#include "settings/Json.h"
#include "settings/JsonFields.h"
#include "settings/KeyAssignments.h"
#include "settings/PresetRecords.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kelvora {

// The application settings block: carried in the file and written again on every save,
// but nothing applies what is read.
struct AppSettings {
    bool isRecordingMode = false;
    std::string lastPresetName;
    float uiScale = 1.0f;
    bool showNumericValues = true;
};

// Lists keep the file's order; names are not unique and may be empty (lookups by name
// take the first match).
struct SettingsDocument {
    int32_t version = 2; // always 2 in memory, whatever the file said
    AppSettings settings;
    std::vector<SavedEffectPreset> presets;
    std::vector<SavedSoundFxPreset> soundFxPresets;
    KeyAssignments keyAssignments;
    std::vector<KeyAssignPreset> keyAssignPresets;
    std::vector<DiagnosisHistoryEntry> diagnosisHistory;
};

// Only the first entries of the history are read; the next save writes only those.
constexpr size_t kMaxDiagnosisHistory = 20;

AppSettings appSettingsFromJson(const JsonValue& v);
JsonValue appSettingsToJson(const AppSettings& settings);

// `json` is the file's text after the checksum line. Empty when it is not JSON, stops
// early, or its root is not an Object. A version of 3 or more gives a default document;
// a version below 2 (or none) drops the saved sound-quality presets, whose stored form
// changed.
//
// Empty too when the document would write more than maxWrittenBytes: every record
// missing from the text is filled with its defaults, so a small file of empty objects
// can stand for a document far larger than itself. Such a text is refused from its list
// lengths before any record is made, so reading stays bounded by the text's size.
std::optional<SettingsDocument> parseSettingsDocument(const std::string& json,
                                                      size_t maxWrittenBytes = static_cast<size_t>(-1));

// The document's JSON text (without the checksum line), keys sorted at every level.
std::string serializeSettingsDocument(const SettingsDocument& doc);

// serializeSettingsDocument(doc).size(), worked out one record at a time, without the
// whole text or its tree in memory. Stops counting, with a result above stopAbove, once
// the count passes stopAbove.
size_t writtenSettingsDocumentBytes(const SettingsDocument& doc, size_t stopAbove = static_cast<size_t>(-1));

// The first entry of a saved list with that name, or null; names are meant to be unique,
// and where a hand-edited file repeats one, the first counts everywhere.
template <class Saved>
const Saved* findNamed(const std::vector<Saved>& list, const std::string& name)
{
    for (const Saved& saved : list) {
        if (saved.name == name)
            return &saved;
    }
    return nullptr;
}
template <class Saved>
Saved* findNamed(std::vector<Saved>& list, const std::string& name)
{
    return const_cast<Saved*>(findNamed(std::as_const(list), name));
}

} // namespace Kelvora
