/*
 * Gives the settings store its file-system calls: reading, writing, replacing, linking, locking
 * and stamping files, with one UTF-8 path string for every platform. On Windows each call widens
 * the path to UTF-16 for the W functions and narrows the names it gets back; on POSIX the bytes
 * pass through unchanged. Writes are flushed before they return, so a writer can follow them with
 * renameReplace and then syncFolder and publish only complete data, while FileLock keeps such
 * sequences of different processes apart. Failures come back as false, an empty optional or a
 * fallback value, some with errno set; the noexcept calls turn exceptions such as a failed
 * allocation into such results.
 */
#include "settings/Platform.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shlobj.h>
#ifdef _MSC_VER
#pragma comment(lib, "shell32.lib")
#endif
#else
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Kelvora {

namespace {

// Appended to the per-user base folder by defaultSettingsFolder.
constexpr const char* kFolderName = "Kelvora";

#ifdef _WIN32

// Converts in two passes: the first call only measures the UTF-16 length, the second fills a
// string of exactly that size.
std::wstring widen(const std::string& utf8)
{
    // An empty input returns at once, because MultiByteToWideChar reports a zero length as a
    // failure.
    if (utf8.empty())
        return {};
    // The explicit byte count, rather than -1, keeps any terminating NUL out of the result;
    // std::wstring supplies its own.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// Takes a NUL-terminated string, so the measured length counts the NUL: an empty input measures 1,
// and 0 means the conversion failed.
std::string narrow(const wchar_t* wide)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return {};
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), n, nullptr, nullptr);
    out.pop_back(); // the terminating NUL
    return out;
}

// Builds the path from the widened text, because a std::filesystem::path made from a narrow string
// on Windows would read its bytes in the ANSI code page instead of UTF-8.
std::filesystem::path fsPath(const std::string& utf8)
{
    return std::filesystem::path(widen(utf8));
}

std::string utf8Of(const std::filesystem::path& path)
{
    return narrow(path.c_str());
}

#else

std::filesystem::path fsPath(const std::string& path)
{
    return std::filesystem::path(path);
}

std::string utf8Of(const std::filesystem::path& path)
{
    return path.string();
}

// Opens a regular file for reading. O_NONBLOCK keeps a FIFO put in the file's place
// from blocking the GUI thread; anything that is not a regular file is refused.
int openRegularForReading(const std::string& path)
{
    // Retried while a signal interrupts the open, so a signal is not reported as a missing file.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    // The check runs on the opened descriptor rather than on the name, so the file that is checked
    // is also the file that is read afterwards.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const char* data, size_t size)
{
    // write may store fewer bytes than asked; the loop moves past what was written and retries on
    // EINTR until every byte is written or a real error ends it.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads a descriptor to its end in chunks, handing each to `sink`; false on a read error
// or when the sink refuses a chunk.
template <typename Sink>
bool readChunks(int fd, Sink&& sink)
{
    // A 64 KiB buffer on the heap; a failed allocation throws to the caller's catch.
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!sink(buffer.data(), static_cast<size_t>(n)))
            return false;
    }
}

bool copyFile(const std::string& from, const std::string& to)
{
    const int in = openRegularForReading(from);
    if (in < 0)
        return false;
    // O_EXCL and O_NOFOLLOW make the copy fail when anything, a link included, already stands at
    // the destination, so it never writes into an existing file or through a link.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = readChunks(in, [out](const char* data, size_t n) { return writeAll(out, data, n); });
    ::close(in);
    // fsync before close, so a true result means the copy's data has reached the disk.
    ok = ok && ::fsync(out) == 0;
    // close is called before ok is tested, so the descriptor is closed even when the copy already
    // failed.
    ok = (::close(out) == 0) && ok;
    return ok;
}

#endif

} // namespace

// Uses the reentrant conversions; their results are not checked, so a failed conversion returns
// the all-zero tm.
std::tm localTime(std::time_t t) noexcept
{
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    return local;
}

// Examples: ("/home/a", "x") and ("/home/a/", "x") both give "/home/a/x", and ("", "x") gives "x".
// On Windows a trailing slash counts as a separator just as a backslash does.
std::string joinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    const char last = folder.back();
#ifdef _WIN32
    if (last == '\\' || last == '/')
        return folder + name;
#else
    if (last == '/')
        return folder + name;
#endif
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path += folder;
    path += kPathSeparator;
    path += name;
    return path;
}

std::string defaultSettingsFolder() noexcept
{
    try {
#ifdef _WIN32
        // SHGetFolderPathW requires a buffer of MAX_PATH characters.
        wchar_t buffer[MAX_PATH] = {};
        if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, buffer))) {
            const std::string appData = narrow(buffer);
            if (!appData.empty())
                return joinPath(appData, kFolderName);
        }
#else
        // A relative XDG_CONFIG_HOME is invalid by the XDG rules and is ignored, so that
        // the file never lands wherever the host happens to have been started from.
        const char* xdg = std::getenv("XDG_CONFIG_HOME");
        if (xdg && xdg[0] == '/')
            return joinPath(xdg, kFolderName);
        const char* home = std::getenv("HOME");
        // An empty HOME counts as unset.
        std::string homeDir = home && home[0] ? home : "";
        if (homeDir.empty()) {
            // Scratch space for the strings of the password entry; when it is too small or no
            // entry exists, homeDir stays empty and the result falls back to ".".
            std::vector<char> buffer(16384);
            struct passwd pw {};
            struct passwd* found = nullptr;
            if (::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found
                && found->pw_dir)
                homeDir = found->pw_dir;
        }
        // For example, a home of "/home/a" gives "/home/a/.config/Kelvora".
        if (!homeDir.empty())
            return joinPath(joinPath(homeDir, ".config"), kFolderName);
#endif
    } catch (...) {
    }
    return ".";
}

bool createFolders(const std::string& path) noexcept
{
    try {
        if (path.empty())
            return false;
        // The error_code forms are used so that no filesystem_error is thrown; the result is
        // judged only by is_directory afterwards.
        std::error_code ec;
        const std::filesystem::path p = fsPath(path);
        std::filesystem::create_directories(p, ec);
        // A folder that already existed counts as success; a file standing at the path counts as
        // failure.
        return std::filesystem::is_directory(p, ec);
    } catch (...) {
        return false;
    }
}

bool pathExists(const std::string& path) noexcept
{
#ifdef _WIN32
    try {
        return GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    } catch (...) {
        return false;
    }
#else
    struct stat st {};
    // lstat does not follow links, so a dangling link still counts as something existing.
    return ::lstat(path.c_str(), &st) == 0;
#endif
}

std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes) noexcept
{
    try {
#ifdef _WIN32
        // Opened with every kind of sharing, so writers and renamers in other processes are not
        // blocked while the file is read.
        HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return std::nullopt;
        std::optional<std::string> result;
        LARGE_INTEGER size{};
        // Pipes and devices are refused, and so is a file whose reported size is above maxBytes,
        // before anything is read.
        if (GetFileType(h) == FILE_TYPE_DISK && GetFileSizeEx(h, &size) && size.QuadPart >= 0
            && static_cast<unsigned long long>(size.QuadPart) <= maxBytes) {
            std::string text;
            // Reserved from the reported size; the loop below still enforces the limit on what is
            // actually read.
            text.reserve(static_cast<size_t>(size.QuadPart));
            // 64 KiB on the stack per call.
            char buffer[64 * 1024];
            bool ok = true;
            for (;;) {
                DWORD got = 0;
                if (!ReadFile(h, buffer, sizeof buffer, &got, nullptr)) {
                    ok = false;
                    break;
                }
                if (got == 0)
                    break;
                // Growth past maxBytes during the read gives no value rather than a truncated
                // text.
                if (text.size() + got > maxBytes) {
                    ok = false;
                    break;
                }
                text.append(buffer, got);
            }
            if (ok)
                result = std::move(text);
        }
        // Closed on every path once the open succeeded; result stays empty unless every check and
        // read succeeded.
        CloseHandle(h);
        return result;
#else
        const int fd = openRegularForReading(path);
        if (fd < 0)
            return std::nullopt;
        struct stat st {};
        // The size is checked before reading, so an oversized file costs no reading.
        if (::fstat(fd, &st) != 0 || st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) {
            ::close(fd);
            return std::nullopt;
        }
        std::string text;
        text.reserve(static_cast<size_t>(st.st_size));
        const bool ok = readChunks(fd, [&](const char* data, size_t n) {
            // The file may grow while it is read; the limit holds for what is read.
            if (text.size() + n > maxBytes)
                return false;
            text.append(data, n);
            return true;
        });
        ::close(fd);
        if (!ok)
            return std::nullopt;
        return text;
#endif
    } catch (...) {
        return std::nullopt;
    }
}

namespace {

// Writes bytes to path and flushes them to the disk. With createOnly the name must be
// free: anything standing there, a link included, makes it fail with errno EEXIST.
bool writeFile(const std::string& path, const std::string& bytes, bool createOnly) noexcept
{
    // Flags by mode: createOnly adds O_EXCL and O_NOFOLLOW and opens nothing that exists;
    // otherwise O_TRUNC empties an existing file and follows a link there. On Windows CREATE_NEW
    // and CREATE_ALWAYS play the same parts, and createOnly also denies other writers while the
    // file is written.
    try {
#ifdef _WIN32
        HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_WRITE,
                               createOnly ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               createOnly ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            // Maps the Windows error onto errno so callers test EEXIST on every platform; every
            // other open failure becomes EIO.
            errno = GetLastError() == ERROR_FILE_EXISTS ? EEXIST : EIO;
            return false;
        }
        bool ok = true;
        const char* data = bytes.data();
        size_t left = bytes.size();
        while (ok && left > 0) {
            // WriteFile takes a DWORD count, so large data goes in chunks of at most 1 GiB: a 3
            // GiB string is written in three calls.
            const DWORD chunk = static_cast<DWORD>(left < (1u << 30) ? left : (1u << 30));
            DWORD written = 0;
            // A short write counts as a failure and ends the loop.
            ok = WriteFile(h, data, chunk, &written, nullptr) && written == chunk;
            data += written;
            left -= written;
        }
        ok = ok && FlushFileBuffers(h);
        // CloseHandle runs even after a failure, and its own failure also makes the result false.
        ok = CloseHandle(h) && ok;
        return ok;
#else
        const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (createOnly ? O_EXCL | O_NOFOLLOW : O_TRUNC);
        int fd;
        do {
            fd = ::open(path.c_str(), flags, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return false;
        bool ok = writeAll(fd, bytes.data(), bytes.size());
        ok = ok && ::fsync(fd) == 0;
        ok = (::close(fd) == 0) && ok;
        return ok;
#endif
    } catch (...) {
        return false;
    }
}

} // namespace

bool writeWholeFile(const std::string& path, const std::string& bytes) noexcept
{
    // Replaces the file's content in place; only writeNewFile refuses an existing name.
    return writeFile(path, bytes, false);
}

#ifdef _WIN32
bool replaceRefusalLasts(const std::string& to) noexcept
{
    try {
        const std::wstring wide = widen(to);
        // A read-only file or a folder at the target is a refusal that never passes, so the open
        // below is not needed.
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES
            && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
            return true;
        // The rename needs to delete what it replaces; with every kind of sharing allowed,
        // only a holder's own sharing or a refusal of the rights can stand in the way.
        HANDLE h = CreateFileW(wide.c_str(), GENERIC_WRITE | DELETE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        // The open succeeded, so the rights are there and the earlier refusal came from a holder.
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            return false;
        }
        // Any other error, such as a sharing violation from a holder or nothing at the path, is
        // not a lasting refusal.
        return GetLastError() == ERROR_ACCESS_DENIED;
    } catch (...) {
        return false;
    }
}
#endif

bool renameReplace(const std::string& from, const std::string& to,
                   std::chrono::steady_clock::time_point waitUntil) noexcept
{
#ifdef _WIN32
    try {
        const std::wstring wFrom = widen(from);
        const std::wstring wTo = widen(to);
        // Windows will not replace a file that any program holds open, even one that
        // shares delete: a reader of another store for the milliseconds of its read, a
        // virus scanner or an editor a little longer. Such a holder lets go soon, so the
        // rename is tried again for a while, as the lock is waited for. Windows says
        // "access denied" alike for such a holder and for a refusal that never passes;
        // only the holder is waited for.
        auto pause = std::chrono::milliseconds(1);
        // Between attempts the pause doubles, 1, 2, 4, 8 ms, then stays at 16 ms until waitUntil
        // has passed.
        for (;;) {
            if (MoveFileExW(wFrom.c_str(), wTo.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
                return true;
            const DWORD error = GetLastError();
            // Sharing and lock violations always count as a holder; access denied counts as one
            // only when replaceRefusalLasts finds the refusal not lasting.
            const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION
                              || (error == ERROR_ACCESS_DENIED && !replaceRefusalLasts(to));
            if (!held || std::chrono::steady_clock::now() >= waitUntil) {
                const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
                // Example: a file still held when the time runs out gives EACCES, a missing source
                // or folder ENOENT, anything else EIO.
                errno = held || error == ERROR_ACCESS_DENIED ? EACCES : missing ? ENOENT : EIO;
                return false;
            }
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(16));
        }
    } catch (...) {
        // Only the string conversions can throw here, and they throw only when allocation fails.
        errno = ENOMEM;
        return false;
    }
#else
    (void)waitUntil;
    // POSIX rename replaces an open file too, so no waiting is needed; errno is left as rename set
    // it.
    return ::rename(from.c_str(), to.c_str()) == 0;
#endif
}

bool removeFile(const std::string& path) noexcept
{
#ifdef _WIN32
    try {
        const std::wstring wide = widen(path);
        // True also when the delete fails but nothing is left, so a missing file counts as
        // removed.
        return DeleteFileW(wide.c_str()) || GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES;
    } catch (...) {
        return false;
    }
#else
    // ENOENT counts as success for the same reason; unlink refuses a folder, so then the result is
    // false.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
#endif
}

bool linkOrCopyFile(const std::string& from, const std::string& to) noexcept
{
#ifdef _WIN32
    try {
        const std::wstring wFrom = widen(from);
        const std::wstring wTo = widen(to);
        // The delete's result is ignored; when something stays, the link fails and the copy, told
        // to fail on an existing file, fails too.
        DeleteFileW(wTo.c_str());
        if (CreateHardLinkW(wTo.c_str(), wFrom.c_str(), nullptr))
            return true;
        // A copy is made where no hard link can be, for example across volumes.
        return CopyFileW(wFrom.c_str(), wTo.c_str(), TRUE) != 0; // TRUE: fail if it exists
    } catch (...) {
        return false;
    }
#else
    try {
        // unlink refuses folders, so a folder in the target's place stays and the link
        // and the copy below fail on it.
        ::unlink(to.c_str());
        if (::link(from.c_str(), to.c_str()) == 0)
            return true;
        // copyFile opens the target with O_EXCL, so a file that appeared after the unlink makes
        // this fail rather than be overwritten.
        return copyFile(from, to);
    } catch (...) {
        return false;
    }
#endif
}

bool writeNewFile(const std::string& path, const std::string& bytes) noexcept
{
    return writeFile(path, bytes, true);
}

std::string resolveLinks(const std::string& path)
{
    namespace fs = std::filesystem;
    // Each pass either follows one link or ends the walk.
    fs::path current = fsPath(path);
    // As many links as the kernels follow in one path before they give up (ELOOP).
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(current, ec);
        if (!ec && fs::is_symlink(status)) {
            const fs::path target = fs::read_symlink(current, ec);
            if (ec || target.empty())
                return path;
            // A relative target is taken from the link's folder: the link "/a/cfg" pointing to
            // "sub/x" leads to "/a/sub/x".
            current = target.is_absolute() ? target : current.parent_path() / target;
            continue;
        }
        // One spelling for one file, whichever name or folder link led here.
        if (current.has_parent_path()) {
            // Only the folder is made canonical and the last name is kept as it stands, so the
            // target need not exist.
            const fs::path folder = fs::canonical(current.parent_path(), ec);
            if (!ec)
                return utf8Of(folder / current.filename());
        }
        // When the folder cannot be made canonical: a path that was no link is returned unchanged,
        // a followed chain in its lexically normalized form.
        return hop == 0 ? path : utf8Of(current.lexically_normal());
    }
    // More than 40 links means a loop or an overlong chain, and the input is returned.
    return path;
}

// Listed with the system's own calls: std::filesystem's iterator is noexcept in its
// error-code form and ends the process when it cannot allocate.
void removeFilesStartingWith(const std::string& folder, const std::string& prefix) noexcept
{
    try {
        // Every name is collected before any removal, so the listing is not changed while it is
        // read.
        std::vector<std::string> names;
#ifdef _WIN32
        WIN32_FIND_DATAW found{};
        // The prefix+"*" pattern lets Windows do the name filtering; folders are dropped while
        // listing.
        HANDLE h = FindFirstFileW(widen(joinPath(folder, prefix + "*")).c_str(), &found);
        if (h == INVALID_HANDLE_VALUE)
            return;
        try {
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    names.push_back(narrow(found.cFileName));
            } while (FindNextFileW(h, &found));
        } catch (...) {
            FindClose(h);
            // The handle is closed before the exception goes on to the outer catch, which ends the
            // call.
            throw;
        }
        FindClose(h);
#else
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            return;
        try {
            while (const struct dirent* entry = ::readdir(dir)) {
                // strncmp over prefix.size() bytes tests only the start of the name; an empty
                // prefix matches every entry, "." and ".." included, which the folder check below
                // then skips.
                if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
                    names.emplace_back(entry->d_name);
            }
        } catch (...) {
            ::closedir(dir);
            throw;
        }
        ::closedir(dir);
#endif
        for (const std::string& name : names) {
            const std::string path = joinPath(folder, name);
#ifndef _WIN32
            struct stat st {};
            // lstat rather than stat, so a link to a folder is removed as a link and the folder it
            // names is left alone.
            if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
                continue;
#endif
            removeFile(path);
        }
    } catch (...) {
    }
}

namespace {

size_t lastSeparator(const std::string& path)
{
#ifdef _WIN32
    // Windows accepts both separators, so the last of either counts.
    return path.find_last_of("\\/");
#else
    return path.rfind('/');
#endif
}

} // namespace

std::string folderOf(const std::string& path)
{
    const size_t at = lastSeparator(path);
    if (at == std::string::npos)
        return ".";
    // Examples: "/a/b" gives "/a", "/b" gives "/" (the root is kept), "b" gives ".", and on
    // Windows "C:\x" gives "C:".
    return at == 0 ? path.substr(0, 1) : path.substr(0, at);
}

std::string nameOf(const std::string& path)
{
    const size_t at = lastSeparator(path);
    // Examples: "/a/b" gives "b", "b" gives "b", and "/a/" gives "".
    return at == std::string::npos ? path : path.substr(at + 1);
}

unsigned long currentProcessId() noexcept
{
#ifdef _WIN32
    return static_cast<unsigned long>(GetCurrentProcessId());
#else
    return static_cast<unsigned long>(::getpid());
#endif
}

bool FileLock::held() const noexcept
{
#ifdef _WIN32
    // Set only when acquire has taken the lock, and cleared by release.
    return handle_ != nullptr;
#else
    return fd_ >= 0;
#endif
}

// Polled rather than waited for in the call, which has no timeout; the first retries
// come quickly, as a save holds the lock for milliseconds.
bool FileLock::acquire(const std::string& path, std::chrono::milliseconds wait) noexcept
{
    // Lets go of a lock this object already holds; otherwise a second acquire of the same file
    // would wait for the object's own lock.
    release();
    // With a wait of zero the lock is tried once and then fails with ETIMEDOUT.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::milliseconds(1);
    try {
#ifdef _WIN32
        // No security attributes: the handle is not inheritable. Windows lets go of a
        // lock only when the last handle to the open file closes, so a handle that a
        // process started by the host inherited would keep the lock after the host died.
        HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            errno = EACCES;
            return false;
        }
        for (;;) {
            OVERLAPPED at{};
            // Locks only the first byte of the file, and LOCKFILE_FAIL_IMMEDIATELY returns at once
            // instead of blocking.
            if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
                handle_ = h;
                return true;
            }
            // ERROR_LOCK_VIOLATION alone means another holder; any other error is not waited for.
            if (GetLastError() != ERROR_LOCK_VIOLATION) {
                CloseHandle(h);
                errno = EIO;
                return false;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                CloseHandle(h);
                errno = ETIMEDOUT;
                return false;
            }
            std::this_thread::sleep_for(pause);
            // The pauses grow 1, 2, 4 ms and stay at 4 ms, so a short-lived holder is noticed soon
            // after it lets go.
            pause = std::min(pause * 2, std::chrono::milliseconds(4));
        }
#else
        // O_NOFOLLOW and the regular-file check: a link or a FIFO put in the lock file's
        // place is refused rather than created through or waited on.
        int fd;
        do {
            // O_NONBLOCK keeps a FIFO at the lock path from blocking the open.
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return false;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            errno = EINVAL;
            return false;
        }
        for (;;) {
            // LOCK_NB makes flock return EWOULDBLOCK instead of waiting, so the loop can apply the
            // deadline.
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                fd_ = fd;
                return true;
            }
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK) {
                // Saved because close may change errno before it is returned.
                const int error = errno;
                ::close(fd);
                errno = error;
                return false;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                ::close(fd);
                errno = ETIMEDOUT;
                return false;
            }
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(4));
        }
#endif
    } catch (...) {
        errno = ENOMEM;
        return false;
    }
}

void FileLock::release() noexcept
{
#ifdef _WIN32
    if (handle_) {
        OVERLAPPED at{};
        // The byte is unlocked before closing; release does nothing when no lock is held.
        UnlockFileEx(static_cast<HANDLE>(handle_), 0, 1, 0, &at);
        CloseHandle(static_cast<HANDLE>(handle_));
        handle_ = nullptr;
    }
#else
    if (fd_ >= 0) {
        ::close(fd_); // closing the only descriptor lets go of the lock
        fd_ = -1;
    }
#endif
}

std::optional<FileStamp> fileStamp(const std::string& path) noexcept
{
    try {
        FileStamp stamp;
#ifdef _WIN32
        // Every field is read through this one handle, so all of them describe the same file even
        // if the name is replaced meanwhile.
        HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return std::nullopt;
        BY_HANDLE_FILE_INFORMATION info{};
        DWORD got = 0;
        // A single ReadFile of at most 16 bytes; a shorter file leaves the rest of head zero.
        const bool ok = GetFileType(h) == FILE_TYPE_DISK && GetFileInformationByHandle(h, &info)
                        && ReadFile(h, stamp.head.data(), static_cast<DWORD>(stamp.head.size()), &got, nullptr);
        CloseHandle(h);
        if (!ok)
            return std::nullopt;
        stamp.device = info.dwVolumeSerialNumber;
        // The high and low halves are joined into one 64-bit number; the size below is joined the
        // same way.
        stamp.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        stamp.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        // The FILETIME value, counted in 100 ns units.
        stamp.modified = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32)
                                                   | info.ftLastWriteTime.dwLowDateTime);
#else
        const int fd = openRegularForReading(path);
        if (fd < 0)
            return std::nullopt;
        struct stat st {};
        bool ok = ::fstat(fd, &st) == 0;
        size_t got = 0;
        // Reads until head is full or the file ends, so a 5-byte file gives those 5 bytes followed
        // by zeros.
        while (ok && got < stamp.head.size()) {
            const ssize_t n = ::read(fd, stamp.head.data() + got, stamp.head.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // End of file is fine; a read error makes the whole stamp fail.
                ok = n == 0;
                break;
            }
            got += static_cast<size_t>(n);
        }
        ::close(fd);
        if (!ok)
            return std::nullopt;
        stamp.device = static_cast<std::uint64_t>(st.st_dev);
        stamp.index = static_cast<std::uint64_t>(st.st_ino);
        stamp.size = static_cast<std::uint64_t>(st.st_size);
#ifdef __APPLE__
        const struct timespec& modified = st.st_mtimespec;
#else
        const struct timespec& modified = st.st_mtim;
#endif
        // Seconds and nanoseconds joined into nanoseconds: 2 s and 5 ns give 2000000005.
        stamp.modified = static_cast<std::int64_t>(modified.tv_sec) * 1000000000 + modified.tv_nsec;
#endif
        return stamp;
    } catch (...) {
        return std::nullopt;
    }
}

void syncFolder(const std::string& folder) noexcept
{
#ifndef _WIN32
    // O_DIRECTORY makes the open fail unless the path is a folder; the fsync of the folder makes
    // its renames durable, and any error is ignored.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
#else
    (void)folder;
#endif
}

} // namespace Kelvora
