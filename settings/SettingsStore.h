#pragma once
// The user's settings file. Every operation reads the whole file, changes the document and
// writes it back whole; nothing is cached, so each filter instance can own its own store
// on the same file and every read sees the file as it is. GUI thread only; no lock.
//
// Files in the folder:
//   settings.json             the settings (checksum line + JSON)
//   settings.json.bak         the file that the latest save replaced
//   settings.json.tmp         exists only during a save, or after one whose check failed
//   settings.json.unreadable  a settings file that could not be used (damaged, wrong
//                             checksum, too large, written by a newer version), kept
//                             before a save replaced it
// Loading falls back from the settings file to the backup to the defaults.
//
// Nothing throws out of the store, allocation failures included: operations answer with
// their return values (callers ignore them; a failed save is not shown).

#include "audio/Presets.h"
#include "settings/KeyAssignments.h"
#include "settings/SettingsDocument.h"

#include <optional>
#include <string>

namespace Kelvora {

// The built-in key-assignment preset; a loaded document without it gets every built-in
// preset installed (again).
inline constexpr const char* defaultKeyAssignPresetName = "デフォルト十字キー";

// Document helpers. Names match byte for byte; the first entry of a name is the one
// replaced; savedAt becomes the current local time.
void upsertEffectPreset(SettingsDocument& document, const EffectPreset& preset);
void upsertSoundFxPreset(SettingsDocument& document, const SoundFxPreset& preset);
void upsertKeyAssignPreset(SettingsDocument& document, const KeyAssignments& assignments,
                           const std::string& name);
// Installs the built-ins when no key-assignment preset is named defaultKeyAssignPresetName;
// true when it did.
bool ensureBuiltInPresets(SettingsDocument& document);
// Local time as "%Y-%m-%d %H:%M:%S".
std::string currentTimestamp();

// Why the last change of a store did not reach the settings file.
enum class StoreError {
    None,
    NoFolder,           // no settings folder could be determined
    FolderNotCreated,   // the folder is missing and could not be made
    WriteFailed,        // the temporary file could not be written (full disk, no rights)
    VerifyFailed,       // the temporary file did not read back as written
    DamagedNotKept,     // an unusable settings file could not be set aside first
    ReplaceFailed,      // the new file could not take the settings file's place
    NotFound,           // nothing of that name to change
    OutOfMemory,
};

struct StoreFailure {
    StoreError error = StoreError::None;
    int systemError = 0; // errno of the failing call where there was one, else 0
};

class SettingsStore {
public:
    // An empty folder selects the per-user default (defaultSettingsFolder); any other
    // folder is used as it is. The folder is created by the first save.
    explicit SettingsStore(const std::string& folder) noexcept;

    const std::string& folder() const noexcept { return folder_; }
    std::string settingsPath() const;
    std::string backupPath() const;
    std::string temporaryPath() const;
    std::string unreadablePath() const;

    // The settings file's document, else the backup's, else the default; the built-ins
    // installed (and saved at once) when missing. Never fails.
    SettingsDocument load() noexcept;

    // Writes the document through the verified temporary file. True when the new settings
    // file is in place; false leaves the settings file and the backup as they were.
    bool save(const SettingsDocument& document) noexcept;

    bool saveAppSettings(const AppSettings& settings) noexcept;
    bool saveEffectPreset(const EffectPreset& preset) noexcept;
    bool saveSoundFxPreset(const SoundFxPreset& preset) noexcept;
    bool saveKeyAssignPreset(const KeyAssignments& assignments, const std::string& name) noexcept;
    bool saveKeyAssignments(const KeyAssignments& assignments) noexcept;

    // Erase the first entry of that name and save; false without writing anything when no
    // entry has that name.
    bool deleteEffectPreset(const std::string& name) noexcept;
    bool deleteSoundFxPreset(const std::string& name) noexcept;
    bool deleteKeyAssignPreset(const std::string& name) noexcept;

    // The document of one file (checksum line, then JSON); no value when the file is
    // missing, unreadable, larger than the limit, damaged or not a document.
    static std::optional<SettingsDocument> tryLoadFile(const std::string& path) noexcept;

    // Why the latest save, change or delete of this store returned false; None after one
    // that succeeded.
    StoreFailure lastFailure() const noexcept { return failure_; }

private:
    bool fail(StoreError error, bool withSystemError = false) noexcept;

    template <class Change>
    bool loadChangeSave(Change&& change) noexcept;

    std::string folder_;
    StoreFailure failure_;
};

} // namespace Kelvora
