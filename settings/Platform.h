#pragma once
// The few file-system calls the settings store needs, with the operating system's own
// semantics kept in one place. Paths are UTF-8 byte strings everywhere; on Windows they
// are widened here, so a user folder with characters outside the ANSI code page still
// works. No function throws: failures are return values.

#include <cstddef>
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

// Moves from onto to in one step, replacing an existing to. On Windows across volumes
// too (then by copying).
bool renameReplace(const std::string& from, const std::string& to) noexcept;

// Removes the file (not a folder). True when nothing is left at the path afterwards.
bool removeFile(const std::string& path) noexcept;

// Makes to a second name of the file from (a hard link), or where links are not possible
// a copy of it; an existing file at to is replaced. from is never changed.
bool linkOrCopyFile(const std::string& from, const std::string& to) noexcept;

// Makes finished renames in the folder durable (POSIX: fsync of the folder). Best effort.
void syncFolder(const std::string& folder) noexcept;

} // namespace Kelvora
