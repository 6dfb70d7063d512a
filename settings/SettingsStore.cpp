#include "settings/SettingsStore.h"

#include "settings/BuiltinPresets.h"
#include "settings/Json.h"
#include "settings/Platform.h"
#include "settings/SettingsEnvelope.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace Kelvora {

namespace {

constexpr const char* kSettingsName = "settings.json";
constexpr const char* kBackupName = "settings.json.bak";
constexpr const char* kTemporaryName = "settings.json.tmp";
constexpr const char* kUnreadableName = "settings.json.unreadable";

enum class FileState { Missing, Usable, Unusable };

// Whether the file at path is one the store can use as it stands. Unusable covers
// everything a load would not take as the user's settings: unreadable, over the size
// limit, a broken checksum line, no JSON object, and a version newer than this one
// (which a load reads as the defaults).
FileState classifyFile(const std::string& path)
{
    if (!pathExists(path))
        return FileState::Missing;
    std::optional<std::string> text = readWholeFile(path, kMaxSettingsFileBytes);
    if (!text || !verifyAndStripChecksum(*text))
        return FileState::Unusable;
    bool ok = false;
    const JsonValue root = parseJson(*text, &ok);
    if (!ok || !root.isObject())
        return FileState::Unusable;
    const JsonValue& version = root.get("version");
    if (version.isNumber() && version.number >= 3.0)
        return FileState::Unusable;
    return FileState::Usable;
}

template <class List>
bool eraseFirstNamed(List& list, const std::string& name)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.name == name; });
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

} // namespace

void upsertEffectPreset(SettingsDocument& document, const EffectPreset& preset)
{
    std::string now = currentTimestamp();
    for (SavedEffectPreset& saved : document.presets) {
        if (saved.name == preset.name) {
            static_cast<EffectPreset&>(saved) = preset;
            saved.savedAt = std::move(now);
            return;
        }
    }
    document.presets.push_back(SavedEffectPreset{preset, std::move(now)});
}

void upsertSoundFxPreset(SettingsDocument& document, const SoundFxPreset& preset)
{
    std::string now = currentTimestamp();
    for (SavedSoundFxPreset& saved : document.soundFxPresets) {
        if (saved.name == preset.name) {
            static_cast<SoundFxPreset&>(saved) = preset;
            saved.savedAt = std::move(now);
            return;
        }
    }
    document.soundFxPresets.push_back(SavedSoundFxPreset{preset, std::move(now)});
}

void upsertKeyAssignPreset(SettingsDocument& document, const KeyAssignments& assignments, const std::string& name)
{
    std::string now = currentTimestamp();
    for (KeyAssignPreset& saved : document.keyAssignPresets) {
        if (saved.name == name) {
            saved.assignments = assignments;
            saved.savedAt = std::move(now);
            return;
        }
    }
    document.keyAssignPresets.push_back(KeyAssignPreset{assignments, name, std::move(now)});
}

bool ensureBuiltInPresets(SettingsDocument& document)
{
    for (const KeyAssignPreset& preset : document.keyAssignPresets)
        if (preset.name == defaultKeyAssignPresetName)
            return false;
    installBuiltInPresets(document);
    return true;
}

std::string currentTimestamp()
{
    const std::tm local = localTime(std::time(nullptr));
    char text[32];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(text, n);
}

SettingsStore::SettingsStore(const std::string& folder) noexcept
{
    try {
        folder_ = folder.empty() ? defaultSettingsFolder() : folder;
    } catch (...) {
        // Without a folder every save fails and load gives the defaults.
        folder_.clear();
    }
}

std::string SettingsStore::settingsPath() const { return joinPath(folder_, kSettingsName); }
std::string SettingsStore::backupPath() const { return joinPath(folder_, kBackupName); }
std::string SettingsStore::temporaryPath() const { return joinPath(folder_, kTemporaryName); }
std::string SettingsStore::unreadablePath() const { return joinPath(folder_, kUnreadableName); }

std::optional<SettingsDocument> SettingsStore::tryLoadFile(const std::string& path) noexcept
{
    try {
        std::optional<std::string> text = readWholeFile(path, kMaxSettingsFileBytes);
        if (!text || !verifyAndStripChecksum(*text))
            return std::nullopt;
        return parseSettingsDocument(*text);
    } catch (...) {
        return std::nullopt;
    }
}

SettingsDocument SettingsStore::load() noexcept
{
    try {
        SettingsDocument document;
        if (!folder_.empty()) {
            if (std::optional<SettingsDocument> fromFile = tryLoadFile(settingsPath()))
                document = std::move(*fromFile);
            else if (std::optional<SettingsDocument> fromBackup = tryLoadFile(backupPath()))
                document = std::move(*fromBackup);
        }
        if (ensureBuiltInPresets(document))
            save(document);
        return document;
    } catch (...) {
        return SettingsDocument{};
    }
}

bool SettingsStore::fail(StoreError error, bool withSystemError) noexcept
{
    failure_ = {error, withSystemError ? errno : 0};
    return false;
}

// The settings file is never missing: the backup is made as a second name (or a copy) of
// the current file, and the verified temporary file then replaces the settings file in
// one rename. A kill at any point leaves the old or the new settings file in place.
bool SettingsStore::save(const SettingsDocument& document) noexcept
{
    try {
        failure_ = {};
        if (folder_.empty())
            return fail(StoreError::NoFolder);
        if (!createFolders(folder_))
            return fail(StoreError::FolderNotCreated, true);

        const std::string content = withChecksumHeader(serializeSettingsDocument(document));
        const std::string temporary = temporaryPath();
        // A fresh file: writing through whatever stands at the name (a link to another
        // file) would change that file too.
        removeFile(temporary);
        errno = 0;
        if (!writeWholeFile(temporary, content))
            return fail(StoreError::WriteFailed, true);

        std::optional<std::string> readBack = readWholeFile(temporary, kMaxSettingsFileBytes);
        if (!readBack || *readBack != content || !verifyAndStripChecksum(*readBack))
            return fail(StoreError::VerifyFailed);
        bool ok = false;
        const JsonValue root = parseJson(*readBack, &ok);
        if (!ok || root.isNull())
            return fail(StoreError::VerifyFailed);

        const std::string settings = settingsPath();
        switch (classifyFile(settings)) {
        case FileState::Missing:
            break;
        case FileState::Usable:
            // Without a backup the save still goes on: the settings file itself is safe.
            linkOrCopyFile(settings, backupPath());
            break;
        case FileState::Unusable:
            // Keep what cannot be read before it is replaced, and keep the backup as it
            // is: it may be the last good copy, and an unusable file is no backup.
            errno = 0;
            if (!linkOrCopyFile(settings, unreadablePath()))
                return fail(StoreError::DamagedNotKept, true);
            break;
        }

        errno = 0;
        const bool replaced = renameReplace(temporary, settings);
        const int renameError = errno;
        syncFolder(folder_);
        if (!replaced) {
            failure_ = {StoreError::ReplaceFailed, renameError};
            return false;
        }
        return true;
    } catch (...) {
        return fail(StoreError::OutOfMemory);
    }
}

template <class Change>
bool SettingsStore::loadChangeSave(Change&& change) noexcept
{
    try {
        SettingsDocument document = load();
        if (!change(document))
            return fail(StoreError::NotFound);
        return save(document);
    } catch (...) {
        return fail(StoreError::OutOfMemory);
    }
}

bool SettingsStore::saveAppSettings(const AppSettings& settings) noexcept
{
    return loadChangeSave([&](SettingsDocument& d) { d.settings = settings; return true; });
}

bool SettingsStore::saveEffectPreset(const EffectPreset& preset) noexcept
{
    return loadChangeSave([&](SettingsDocument& d) { upsertEffectPreset(d, preset); return true; });
}

bool SettingsStore::saveSoundFxPreset(const SoundFxPreset& preset) noexcept
{
    return loadChangeSave([&](SettingsDocument& d) { upsertSoundFxPreset(d, preset); return true; });
}

bool SettingsStore::saveKeyAssignPreset(const KeyAssignments& assignments, const std::string& name) noexcept
{
    return loadChangeSave([&](SettingsDocument& d) { upsertKeyAssignPreset(d, assignments, name); return true; });
}

bool SettingsStore::saveKeyAssignments(const KeyAssignments& assignments) noexcept
{
    return loadChangeSave([&](SettingsDocument& d) { d.keyAssignments = assignments; return true; });
}

bool SettingsStore::deleteEffectPreset(const std::string& name) noexcept
{
    return loadChangeSave([&](SettingsDocument& d) { return eraseFirstNamed(d.presets, name); });
}

bool SettingsStore::deleteSoundFxPreset(const std::string& name) noexcept
{
    return loadChangeSave([&](SettingsDocument& d) { return eraseFirstNamed(d.soundFxPresets, name); });
}

bool SettingsStore::deleteKeyAssignPreset(const std::string& name) noexcept
{
    return loadChangeSave([&](SettingsDocument& d) { return eraseFirstNamed(d.keyAssignPresets, name); });
}

} // namespace Kelvora
