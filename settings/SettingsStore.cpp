#include "settings/SettingsStore.h"

#include "settings/BuiltinPresets.h"
#include "settings/Json.h"
#include "settings/Platform.h"
#include "settings/SettingsEnvelope.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>

namespace Kelvora {

namespace {

constexpr const char* kSettingsName = "settings.json";
constexpr const char* kBackupName = "settings.json.bak";
constexpr const char* kUnreadableName = "settings.json.unreadable";
constexpr const char* kLockSuffix = ".lock";
// A file being made for `name` is "<name>.tmp-<process id>-<count>".
constexpr const char* kTemporarySuffix = ".tmp";

// The JSON text a save may write: the file limit less the checksum line.
constexpr size_t kMaxJsonBytes = kMaxSettingsFileBytes - kChecksumLineBytes;

// A name beside `path` that no other process and no other save of this one uses.
std::string temporaryFor(const std::string& path)
{
    static std::atomic<unsigned long> count{0};
    return path + kTemporarySuffix + "-" + std::to_string(currentProcessId()) + "-" + std::to_string(++count);
}

// Makes a new file beside `path` with `make(name)`, which must create the name afresh
// (so that it fails on a name left by a dead process that had this id). The name made,
// or empty with errno of the last failure.
template <class Make>
std::string makeTemporaryFor(const std::string& path, Make&& make)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string name = temporaryFor(path);
        errno = 0;
        if (make(name))
            return name;
        if (errno != EEXIST)
            break;
    }
    return {};
}

// Puts a second name (or a copy) of `source` at `path` in one rename, so that `path`
// holds a complete file at every moment and nothing is written through its old name.
bool keepAs(const std::string& source, const std::string& path, std::chrono::steady_clock::time_point waitUntil)
{
    const std::string made = makeTemporaryFor(path, [&](const std::string& name) { return linkOrCopyFile(source, name); });
    if (made.empty())
        return false;
    if (renameReplace(made, path, waitUntil))
        return true;
    const int error = errno;
    removeFile(made);
    errno = error;
    return false;
}

bool hasDefaultKeyLayout(const SettingsDocument& document)
{
    return findNamed(document.keyAssignPresets, std::string(defaultKeyAssignPresetName)) != nullptr;
}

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
    if (!parseSettingsDocument(*text, kMaxJsonBytes))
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
    if (hasDefaultKeyLayout(document))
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
std::string SettingsStore::unreadablePath() const { return joinPath(folder_, kUnreadableName); }
std::string SettingsStore::lockPath() const { return resolveLinks(settingsPath()) + kLockSuffix; }

std::optional<SettingsDocument> SettingsStore::tryLoadFile(const std::string& path) noexcept
{
    try {
        std::optional<std::string> text = readWholeFile(path, kMaxSettingsFileBytes);
        if (!text || !verifyAndStripChecksum(*text))
            return std::nullopt;
        return parseSettingsDocument(*text, kMaxJsonBytes);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<SettingsDocument> SettingsStore::readFile(const std::string& path)
{
    ++fileReads_;
    return tryLoadFile(path);
}

SettingsDocument& SettingsStore::readDocument()
{
    if (folder_.empty()) {
        if (!cache_.valid)
            cache_ = Cache{SettingsDocument{}, std::nullopt, std::nullopt, Source::Defaults, false, true};
        return cache_.document;
    }
    const std::string path = settingsPath();
    const std::string backup = backupPath();
    std::optional<FileStamp> settings = fileStamp(path);
    if (cache_.valid && cache_.settings == settings
        && (cache_.source == Source::File || cache_.backup == fileStamp(backup)))
        return cache_.document;

    cache_.valid = false;
    // A file replaced while it is read is read again: the stamps taken before and after
    // must agree, or the cache would keep a document under another file's stamp.
    for (int attempt = 0; attempt < 3; ++attempt) {
        Cache fresh;
        fresh.settings = settings;
        if (std::optional<SettingsDocument> fromFile = readFile(path)) {
            fresh.document = std::move(*fromFile);
            fresh.source = Source::File;
            fresh.usable = hasDefaultKeyLayout(fresh.document);
        } else {
            fresh.backup = fileStamp(backup);
            if (std::optional<SettingsDocument> fromBackup = readFile(backup)) {
                fresh.document = std::move(*fromBackup);
                fresh.source = Source::Backup;
            }
        }
        std::optional<FileStamp> after = fileStamp(path);
        fresh.valid = after == settings && (fresh.source == Source::File || fresh.backup == fileStamp(backup));
        cache_ = std::move(fresh);
        if (cache_.valid)
            break;
        settings = std::move(after);
    }
    // A settings file that stands but cannot be used is told of at the first read that
    // shows what came in its place; reading it again (a failed change drops the cache)
    // tells nothing new. One put right meanwhile (by another process) is not told of.
    if (cache_.source == Source::File || !pathExists(resolveLinks(path))) {
        if (recovery_ && !recovery_->setAside)
            recovery_.reset();
        unusableNoted_ = false;
    } else if (!unusableNoted_) {
        recovery_ = StoreRecovery{cache_.source == Source::Backup, unreadablePath(), false};
        unusableNoted_ = true;
    }
    return cache_.document;
}

const SettingsDocument& SettingsStore::current() noexcept
{
    try {
        SettingsDocument& document = readDocument();
        if (hasDefaultKeyLayout(document))
            return document;
        // Installed on the file as it stands under the lock: another process may have
        // saved since the read above.
        FileLock held;
        if (!lock(held)) {
            ensureBuiltInPresets(document);
            return document;
        }
        SettingsDocument& locked = readDocument();
        // A failed write leaves the document with the built-ins in memory under the old
        // stamp, so the next call neither reads nor tries again.
        if (ensureBuiltInPresets(locked))
            writeLocked(locked);
        return cache_.document;
    } catch (...) {
        cache_.valid = false;
        static const SettingsDocument defaults;
        return defaults;
    }
}

SettingsDocument SettingsStore::load() noexcept
{
    try {
        return current();
    } catch (...) {
        return SettingsDocument{};
    }
}

std::optional<StoreRecovery> SettingsStore::takeRecovery() noexcept
{
    std::optional<StoreRecovery> taken;
    taken.swap(recovery_);
    return taken;
}

void SettingsStore::noteSetAside(bool fromBackup) noexcept
{
    try {
        // A note not yet taken says what happened instead of what will; one already
        // taken told the user that this change would keep the file.
        if (recovery_)
            recovery_->setAside = true;
        else if (!unusableNoted_)
            recovery_ = StoreRecovery{fromBackup, unreadablePath(), true};
    } catch (...) {
        // The file is replaced all the same; only the note is lost.
    }
}

bool SettingsStore::fail(StoreError error, bool withSystemError) noexcept
{
    failure_ = {error, withSystemError ? errno : 0};
    return false;
}

bool SettingsStore::lock(FileLock& held) noexcept
{
    try {
        if (folder_.empty())
            return fail(StoreError::NoFolder);
        if (!createFolders(folder_))
            return fail(StoreError::FolderNotCreated, true);
        errno = 0;
        if (held.acquire(lockPath(), lockWait_))
            return true;
        if (errno == ETIMEDOUT)
            return fail(StoreError::Busy);
        return fail(StoreError::LockFailed, true);
    } catch (...) {
        return fail(StoreError::OutOfMemory);
    }
}

bool SettingsStore::save(const SettingsDocument& document) noexcept
{
    try {
        failure_ = {};
        FileLock held;
        if (!lock(held))
            return false;
        return writeLocked(document);
    } catch (...) {
        return fail(StoreError::OutOfMemory);
    }
}

// Runs with the lock held. The settings file is never missing: the backup is made as a
// second name (or a copy) of the current file, and the verified temporary file then
// replaces the settings file in one rename. A kill at any point leaves the old or the
// new settings file in place. When the settings file is a symbolic link, its target is
// what is replaced, from a temporary file beside it, so that the link stays.
bool SettingsStore::writeLocked(const SettingsDocument& document)
{
    failure_ = {};
    const std::string target = resolveLinks(settingsPath());
    const std::string targetFolder = folderOf(target);

    // Whatever earlier saves left (a refused or killed one) is no longer being written:
    // every writer holds the lock while its files exist.
    removeFilesStartingWith(targetFolder, nameOf(target) + kTemporarySuffix);
    removeFilesStartingWith(folder_, std::string(kSettingsName) + kTemporarySuffix);
    removeFilesStartingWith(folder_, std::string(kBackupName) + kTemporarySuffix);
    removeFilesStartingWith(folder_, std::string(kUnreadableName) + kTemporarySuffix);

    const std::string content = withChecksumHeader(serializeSettingsDocument(document));
    if (content.size() > kMaxSettingsFileBytes)
        return fail(StoreError::TooLarge);
    const std::string temporary =
        makeTemporaryFor(target, [&](const std::string& name) { return writeNewFile(name, content); });
    if (temporary.empty())
        return fail(StoreError::WriteFailed, true);

    // A refused file stays for inspection until the next change.
    std::optional<std::string> readBack = readWholeFile(temporary, kMaxSettingsFileBytes);
    if (!readBack || *readBack != content || !verifyAndStripChecksum(*readBack))
        return fail(StoreError::VerifyFailed);
    bool ok = false;
    const JsonValue root = parseJson(*readBack, &ok);
    if (!ok || root.isNull())
        return fail(StoreError::VerifyFailed);

    const std::optional<FileStamp> before = fileStamp(settingsPath());
    const bool knownUsable = cache_.valid && cache_.usable && cache_.source == Source::File && before
                             && cache_.settings == before;
    const bool fromBackup = cache_.valid && cache_.source == Source::Backup;
    bool settingAside = false;
    // One wait for all the renames of this change, however many there are: the
    // interface waits with it.
    const auto waitUntil = std::chrono::steady_clock::now() + kReplaceWait;
    switch (knownUsable ? FileState::Usable : classifyFile(target)) {
    case FileState::Missing:
        break;
    case FileState::Usable:
        // Without a backup the save still goes on: the settings file itself is safe.
        keepAs(target, backupPath(), waitUntil);
        break;
    case FileState::Unusable:
        // Keep what cannot be read before it is replaced, and keep the backup as it
        // is: it may be the last good copy, and an unusable file is no backup.
        if (!keepAs(target, unreadablePath(), waitUntil)) {
            fail(StoreError::DamagedNotKept, true);
            removeFile(temporary);
            return false;
        }
        settingAside = true;
        break;
    }

    errno = 0;
    const bool replaced = renameReplace(temporary, target, waitUntil);
    const int renameError = errno;
    syncFolder(targetFolder);
    if (targetFolder != folder_)
        syncFolder(folder_);
    if (!replaced) {
        removeFile(temporary);
        failure_ = {StoreError::ReplaceFailed, renameError};
        return false;
    }
    if (settingAside)
        noteSetAside(fromBackup);
    unusableNoted_ = false;
    // The file now holds this document: later reads take it from here while the file
    // stays as this save left it.
    cache_.valid = false;
    if (&document != &cache_.document) {
        try {
            cache_.document = document;
        } catch (...) {
            return true; // saved all the same; the next read takes it from the file
        }
    }
    cache_.settings = fileStamp(settingsPath());
    cache_.backup.reset();
    cache_.source = Source::File;
    cache_.usable = true;
    cache_.valid = cache_.settings.has_value();
    return true;
}

bool SettingsStore::updateWith(bool (*change)(void*, SettingsDocument&), void* context) noexcept
{
    try {
        failure_ = {};
        FileLock held;
        if (!lock(held))
            return false;
        // Changed in place: on any failure the cache is dropped, so that the next read
        // takes the file as it is rather than a change that never reached it.
        SettingsDocument& document = readDocument();
        const bool installed = ensureBuiltInPresets(document);
        if (!change(context, document)) {
            // As a load would have: a file without the built-ins gets them back.
            if (installed && !writeLocked(document))
                cache_.valid = false;
            return fail(StoreError::NotFound);
        }
        if (writeLocked(document))
            return true;
        cache_.valid = false;
        return false;
    } catch (...) {
        cache_.valid = false;
        return fail(StoreError::OutOfMemory);
    }
}

bool SettingsStore::saveAppSettings(const AppSettings& settings) noexcept
{
    return update([&](SettingsDocument& d) { d.settings = settings; return true; });
}

bool SettingsStore::saveEffectPreset(const EffectPreset& preset) noexcept
{
    return update([&](SettingsDocument& d) { upsertEffectPreset(d, preset); return true; });
}

bool SettingsStore::saveSoundFxPreset(const SoundFxPreset& preset) noexcept
{
    return update([&](SettingsDocument& d) { upsertSoundFxPreset(d, preset); return true; });
}

bool SettingsStore::saveKeyAssignPreset(const KeyAssignments& assignments, const std::string& name) noexcept
{
    return update([&](SettingsDocument& d) { upsertKeyAssignPreset(d, assignments, name); return true; });
}

bool SettingsStore::saveKeyAssignments(const KeyAssignments& assignments) noexcept
{
    return update([&](SettingsDocument& d) { d.keyAssignments = assignments; return true; });
}

bool SettingsStore::deleteEffectPreset(const std::string& name) noexcept
{
    return update([&](SettingsDocument& d) { return eraseFirstNamed(d.presets, name); });
}

bool SettingsStore::deleteSoundFxPreset(const std::string& name) noexcept
{
    return update([&](SettingsDocument& d) { return eraseFirstNamed(d.soundFxPresets, name); });
}

bool SettingsStore::deleteKeyAssignPreset(const std::string& name) noexcept
{
    return update([&](SettingsDocument& d) { return eraseFirstNamed(d.keyAssignPresets, name); });
}

} // namespace Kelvora
