#include "settings/Platform.h"

#include <filesystem>
#include <system_error>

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
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#endif

namespace Kelvora {

namespace {

constexpr const char* kFolderName = "Kelvora";

#ifdef _WIN32

std::wstring widen(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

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

std::filesystem::path fsPath(const std::string& utf8)
{
    return std::filesystem::path(widen(utf8));
}

#else

std::filesystem::path fsPath(const std::string& path)
{
    return std::filesystem::path(path);
}

// Opens a regular file for reading. O_NONBLOCK keeps a FIFO put in the file's place
// from blocking the GUI thread; anything that is not a regular file is refused.
int openRegularForReading(const std::string& path)
{
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const char* data, size_t size)
{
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
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = readChunks(in, [out](const char* data, size_t n) { return writeAll(out, data, n); });
    ::close(in);
    ok = ok && ::fsync(out) == 0;
    ok = (::close(out) == 0) && ok;
    return ok;
}

#endif

} // namespace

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
        std::string homeDir = home && home[0] ? home : "";
        if (homeDir.empty()) {
            std::vector<char> buffer(16384);
            struct passwd pw {};
            struct passwd* found = nullptr;
            if (::getpwuid_r(::getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found
                && found->pw_dir)
                homeDir = found->pw_dir;
        }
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
        std::error_code ec;
        const std::filesystem::path p = fsPath(path);
        std::filesystem::create_directories(p, ec);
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
    return ::lstat(path.c_str(), &st) == 0;
#endif
}

std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes) noexcept
{
    try {
#ifdef _WIN32
        HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return std::nullopt;
        std::optional<std::string> result;
        LARGE_INTEGER size{};
        if (GetFileType(h) == FILE_TYPE_DISK && GetFileSizeEx(h, &size) && size.QuadPart >= 0
            && static_cast<unsigned long long>(size.QuadPart) <= maxBytes) {
            std::string text;
            text.reserve(static_cast<size_t>(size.QuadPart));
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
                if (text.size() + got > maxBytes) {
                    ok = false;
                    break;
                }
                text.append(buffer, got);
            }
            if (ok)
                result = std::move(text);
        }
        CloseHandle(h);
        return result;
#else
        const int fd = openRegularForReading(path);
        if (fd < 0)
            return std::nullopt;
        struct stat st {};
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

bool writeWholeFile(const std::string& path, const std::string& bytes) noexcept
{
    try {
#ifdef _WIN32
        HANDLE h = CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        bool ok = true;
        const char* data = bytes.data();
        size_t left = bytes.size();
        while (ok && left > 0) {
            const DWORD chunk = static_cast<DWORD>(left < (1u << 30) ? left : (1u << 30));
            DWORD written = 0;
            ok = WriteFile(h, data, chunk, &written, nullptr) && written == chunk;
            data += written;
            left -= written;
        }
        ok = ok && FlushFileBuffers(h);
        ok = CloseHandle(h) && ok;
        return ok;
#else
        int fd;
        do {
            fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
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

bool renameReplace(const std::string& from, const std::string& to) noexcept
{
#ifdef _WIN32
    try {
        return MoveFileExW(widen(from).c_str(), widen(to).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH)
               != 0;
    } catch (...) {
        return false;
    }
#else
    return ::rename(from.c_str(), to.c_str()) == 0;
#endif
}

bool removeFile(const std::string& path) noexcept
{
#ifdef _WIN32
    try {
        const std::wstring wide = widen(path);
        return DeleteFileW(wide.c_str()) || GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES;
    } catch (...) {
        return false;
    }
#else
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
#endif
}

bool linkOrCopyFile(const std::string& from, const std::string& to) noexcept
{
#ifdef _WIN32
    try {
        const std::wstring wFrom = widen(from);
        const std::wstring wTo = widen(to);
        DeleteFileW(wTo.c_str());
        if (CreateHardLinkW(wTo.c_str(), wFrom.c_str(), nullptr))
            return true;
        return CopyFileW(wFrom.c_str(), wTo.c_str(), FALSE) != 0;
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
        return copyFile(from, to);
    } catch (...) {
        return false;
    }
#endif
}

void syncFolder(const std::string& folder) noexcept
{
#ifndef _WIN32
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
