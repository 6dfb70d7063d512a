#pragma once
// The few file-system calls the settings store needs, with the operating system's own
// semantics kept in one place. Paths are UTF-8 byte strings everywhere; on Windows they
// are widened here, so a user folder with characters outside the ANSI code page still
// works. No function throws: failures are return values.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace Kelvora {

// The separator that joinPath puts between a folder and a name: a backslash on Windows,
// a slash elsewhere (where a backslash is an ordinary byte of a file name).
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// "<per-user settings folder>/Kelvora": $XDG_CONFIG_HOME/Kelvora, else
// $HOME/.config/Kelvora on Linux; the roaming application-data folder on Windows.
// "." (the current folder) when no such folder can be found. Not created here.
std::string defaultSettingsFolder() noexcept;

// The local time of t (thread-safe conversion).
std::tm localTime(std::time_t t) noexcept;

// folder + separator + name; no second separator when folder already ends with one.
std::string joinPath(const std::string& folder, const std::string& name);

// Creates the folder and every missing parent. True when the folder exists afterwards.
bool createFolders(const std::string& path) noexcept;

// True when something (file, folder, anything) exists at the path.
bool pathExists(const std::string& path) noexcept;

// The whole file, read shared (other processes may write it meanwhile). No value when
// the file cannot be opened or read, or is larger than maxBytes.
std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes) noexcept;

// Writes bytes to the file (created or truncated) and flushes them to the disk before
// returning, so that a rename that follows never publishes a file whose data is still
// only in memory. True when every byte was written and flushed.
bool writeWholeFile(const std::string& path, const std::string& bytes) noexcept;

// How long the renames of one change may wait, all together, for programs that hold
// their files open (Windows; see renameReplace).
inline constexpr std::chrono::milliseconds kReplaceWait{2000};

// Moves from onto to in one step, replacing an existing to. On Windows across volumes
// too (then by copying). Windows replaces no file that a program holds open, so there the
// rename is tried again until waitUntil for the holder to let go; a change that makes
// several renames gives them all one time, so that it waits at most kReplaceWait in all.
// A refusal that never passes (see replaceRefusalLasts) fails at once instead: the
// interface would wait with it in vain. errno is EACCES after a refusal of either kind.
bool renameReplace(const std::string& from, const std::string& to,
                   std::chrono::steady_clock::time_point waitUntil = std::chrono::steady_clock::now()
                                                                      + kReplaceWait) noexcept;

#ifdef _WIN32
// Whether Windows' "access denied" for a rename onto `to` lasts: true for a read-only
// file or a folder there, or a file that is denied even an open for writing and deleting
// with every kind of sharing (no rights to it; under Wine an immutable file); false when
// nothing is there, or that open succeeds or meets only a holder's sharing, as a program
// that holds the file open does. Declared for the tests: Wine replaces a read-only file
// where Windows refuses.
bool replaceRefusalLasts(const std::string& to) noexcept;
#endif

// Removes the file (not a folder). True when nothing is left at the path afterwards.
bool removeFile(const std::string& path) noexcept;

// Makes to a second name of the file from (a hard link), or where links are not possible
// a copy of it. Whatever stands at to is removed first, and to is then made anew: an
// existing file there (which may be another name of from) is never opened for writing,
// and when something appears at to meanwhile the call fails. from is never changed.
bool linkOrCopyFile(const std::string& from, const std::string& to) noexcept;

// Like writeWholeFile, but only creates: fails (errno EEXIST) when anything stands at the
// path, a link included, so that nothing is ever written through another name.
bool writeNewFile(const std::string& path, const std::string& bytes) noexcept;

// The file that the path finally names when it is a symbolic link (or a chain of them),
// relative targets taken from the link's folder, in the one spelling of its folder with
// every link and "." or ".." resolved (so that two names of one file give one result).
// The path itself for a chain that loops or cannot be read. The target need not exist.
std::string resolveLinks(const std::string& path);

// Removes every entry of the folder that is not a folder and whose name starts with
// prefix (leftovers of earlier runs). Best effort.
void removeFilesStartingWith(const std::string& folder, const std::string& prefix) noexcept;

// The folder part of a path ("." when it has none) and the name part.
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);

// This process's id, for names no other process makes at the same moment.
unsigned long currentProcessId() noexcept;

// An exclusive advisory lock on a lock file, held by this object until release or its
// destruction, and let go by the operating system when the process ends however it ends,
// so that a killed holder never blocks others. Between processes (flock on POSIX,
// LockFileEx on Windows) and between objects in one process alike. Only programs that
// take the same lock are held off; the locked file itself can still be read and written.
class FileLock {
public:
    FileLock() noexcept = default;
    ~FileLock() { release(); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens (creating when missing) the lock file and takes the lock, waiting at most
    // `wait` for another holder to let go. False with errno ETIMEDOUT when the wait ran
    // out, with the failing call's errno when the file cannot be opened or locked.
    bool acquire(const std::string& path, std::chrono::milliseconds wait) noexcept;
    void release() noexcept;
    bool held() const noexcept;

private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

// One version of one file, as far as can be told without reading it whole: which file it
// is (device and index: a rename puts a new file in place), its size and modification
// time, and its first bytes (the checksum line of a settings file), so that a file
// replaced twice within one tick of the file system's clock by one of equal size still
// differs. All taken from one open handle.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0; // nanoseconds on POSIX, 100 ns units on Windows
    std::array<char, 16> head{};
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file that the path names (links followed); no value when there is no
// regular file there or it cannot be opened.
std::optional<FileStamp> fileStamp(const std::string& path) noexcept;

// Makes finished renames in the folder durable (POSIX: fsync of the folder). Best effort.
void syncFolder(const std::string& folder) noexcept;

} // namespace Kelvora
