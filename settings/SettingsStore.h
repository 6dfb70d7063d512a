#pragma once
// The user's settings file. Each store keeps the document it last read or wrote, with a
// stamp of the file it came from (which file, its size, modification time and checksum
// line), and reads the file again only when the stamp changed: so a key press or an
// editor's refresh costs a look at the file, not a parse of it. Every change still reads
// under the lock (from that cache when the file is as it was), changes the document and
// writes it back whole under the lock: a change never writes a stale copy. Each filter
// instance owns its own store on the same file; a save of one replaces the file (a new
// file, a new stamp), so the others read it again at their next call. GUI thread only.
//
// Files in the folder:
//   settings.json             the settings (checksum line + JSON); may be a symbolic link,
//                             which then stays and its target is replaced
//   settings.json.bak         the file that the latest save replaced
//   settings.json.lock        the lock that every change holds (beside the link's target
//                             when settings.json is a link); never removed
//   settings.json.tmp-<pid>-<n>  a file being written (beside the target), or left by a
//                             save whose check failed or that was killed; the next
//                             change removes it
//   settings.json.unreadable  a settings file that could not be used (damaged, wrong
//                             checksum, too large, written by a newer version), kept
//                             before a save replaced it
// Loading falls back from the settings file to the backup to the defaults. The next change
// sets an unusable settings file aside and replaces it. The store keeps a note for the
// window to tell the user (takeRecovery): at the read that first falls back from such a
// file, what was used instead; at its replace, when that was not told yet.
//
// Several processes (two OBS instances) may own stores on the same file. Every change
// holds the lock from its read of the file to its rename, so changes of different
// processes come one after the other, each on the file its predecessor left. A reader
// takes no lock: the settings file and the backup are only ever replaced whole by a
// rename, so a read sees one complete file or another.
//
// Nothing throws out of the store, allocation failures included: operations answer with
// their return values.

#include "audio/Presets.h"
#include "settings/KeyAssignments.h"
#include "settings/Platform.h"
#include "settings/SettingsDocument.h"

#include <chrono>
#include <optional>
#include <string>
#include <type_traits>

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
    LockFailed,         // the lock file could not be opened or locked
    Busy,               // another process held the lock for longer than the store waits
    TooLarge,           // the document would write a file over the size limit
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

// A settings file that could not be used: what came in its place, and where it is kept.
struct StoreRecovery {
    bool fromBackup = false; // the settings came back from the backup; else from the defaults
    std::string keptAt;      // where the unusable file is kept, or will be by the next change
    bool setAside = false;   // it was kept there and replaced; else it still stands in place
};

class SettingsStore {
public:
    // How long a change waits for another process's change to finish before it gives up
    // (Busy). A change holds the lock for milliseconds; this only runs out when the other
    // process hangs in the middle of one.
    static constexpr std::chrono::milliseconds kDefaultLockWait{3000};

    // An empty folder selects the per-user default (defaultSettingsFolder); any other
    // folder is used as it is. The folder is created by the first save.
    explicit SettingsStore(const std::string& folder) noexcept;

    const std::string& folder() const noexcept { return folder_; }
    std::string settingsPath() const;
    std::string backupPath() const;
    std::string unreadablePath() const;
    // The lock file: the settings file's final target (after symbolic links) + ".lock".
    std::string lockPath() const;

    void setLockWait(std::chrono::milliseconds wait) noexcept { lockWait_ = wait; }

    // The settings file's document, else the backup's, else the default; the built-ins
    // installed (and saved at once) when missing. Never fails.
    SettingsDocument load() noexcept;
    // What load gives, without the copy: valid until the next call of this store.
    const SettingsDocument& current() noexcept;

    // Writes this document in place of whatever the file holds, under the lock. True when
    // the new settings file is in place; false leaves the settings file and the backup as
    // they were. A document loaded earlier may miss what another process saved since: to
    // change part of the file use update or the operations below.
    bool save(const SettingsDocument& document) noexcept;

    // Under the lock: reads the file as it is now (as load does, built-ins included),
    // calls change(document) and saves the result. change returns false when it has
    // nothing to change; then nothing is written (unless the built-ins had to be put
    // back) and the result is false with NotFound. An exception from change is caught.
    template <class Change>
    bool update(Change&& change) noexcept
    {
        using Function = std::remove_reference_t<Change>;
        return updateWith([](void* c, SettingsDocument& d) { return (*static_cast<Function*>(c))(d); },
                          const_cast<void*>(static_cast<const void*>(&change)));
    }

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
    // missing, unreadable, larger than the limit, damaged, not a document, or a document
    // that would write a file larger than the limit.
    static std::optional<SettingsDocument> tryLoadFile(const std::string& path) noexcept;

    // Why the latest save, change or delete of this store returned false; None after one
    // that succeeded.
    StoreFailure lastFailure() const noexcept { return failure_; }

    // What the user has not been told yet of an unusable settings file, once: that a read
    // fell back from it, or, when nothing was told before, that a change replaced it. Then
    // nothing until a settings file goes bad again.
    std::optional<StoreRecovery> takeRecovery() noexcept;

    // How many times this store has read a settings or backup file whole (each one a
    // parse): for tests and benchmarks.
    std::size_t fileReads() const noexcept { return fileReads_; }

private:
    enum class Source { File, Backup, Defaults };
    // The document last read or written, and the stamps of the files it stands for.
    struct Cache {
        SettingsDocument document;
        std::optional<FileStamp> settings; // no value: no settings file could be opened
        std::optional<FileStamp> backup;   // compared only when the document is not the file's
        Source source = Source::Defaults;
        bool usable = false; // the settings file is known to be one a save may keep as the backup
        bool valid = false;
    };

    bool fail(StoreError error, bool withSystemError = false) noexcept;
    // An unusable settings file was kept aside and replaced by this store's change.
    void noteSetAside(bool fromBackup) noexcept;
    bool updateWith(bool (*change)(void*, SettingsDocument&), void* context) noexcept;
    // The cached document when the files are as they were, else the files read anew.
    SettingsDocument& readDocument();
    std::optional<SettingsDocument> readFile(const std::string& path);
    bool lock(FileLock& lock) noexcept;
    bool writeLocked(const SettingsDocument& document);

    std::string folder_;
    StoreFailure failure_;
    std::chrono::milliseconds lockWait_ = kDefaultLockWait;
    Cache cache_;
    std::optional<StoreRecovery> recovery_;
    // A note of the unusable settings file that stands now was made (told or not).
    bool unusableNoted_ = false;
    std::size_t fileReads_ = 0;
};

} // namespace Kelvora
