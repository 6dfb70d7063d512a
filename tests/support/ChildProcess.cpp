/*
 * Starts a helper program with its output on a pipe, reads that output, and kills and waits for
 * the program, with one Windows and one POSIX version of each member. Both versions follow the
 * same order: create the pipe, start the child with the pipe's write end as its output, close the
 * parent's copy of that end, and keep the read end. The destructor kills a child that is still
 * running and then waits for it, so no child outlives its object. On POSIX, `running()` and
 * `wait()` share `reaped_` and `status_`, because a pid can be reaped only once. `readAll` and
 * `readLine` are written once for both platforms on top of `read()`.
 */
#include "support/ChildProcess.h"

#include "support/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace KelvoraTest {

#ifdef _WIN32

namespace {

// The exit code TerminateProcess gives a killed child; no helper exits with it itself.
constexpr UINT kKilledCode = 0xDEAD;

// Measures the UTF-16 length first and then converts into a buffer of that size. An empty input,
// or one that fails to measure, gives an empty string.
std::wstring widen(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// One argument as the C runtime's command-line splitter reads it back: quoted, with
// backslashes doubled only before a quote.
void appendQuoted(std::wstring& line, const std::wstring& arg)
{
    // Backslashes are counted and held back until the next character shows whether they precede a
    // quote. Example: `a\"b` becomes `"a\\\"b"`, which is three backslashes and then the quote.
    // `C:\dir\` becomes `"C:\dir\\"`, so the closing quote is not escaped. `a\b` is kept as it is.
    line += L'"';
    size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args)
{
    // Both pipe ends are created inheritable. The read end is then made private, so the child
    // holds only the write end.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    const std::wstring wideProgram = widen(program);
    std::wstring line;
    appendQuoted(line, wideProgram);
    for (const std::string& a : args) {
        line += L' ';
        appendQuoted(line, widen(a));
    }
    // Only the pipe is handed down, not every inheritable handle of the test.
    SIZE_T size = 0;
    // This call only reports the size the list needs and is expected to return false.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> attributes(size);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    HANDLE handed[] = {writeEnd};
    const bool listed = InitializeProcThreadAttributeList(list, 1, 0, &size)
                        && UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handed,
                                                     sizeof handed, nullptr, nullptr);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = nullptr;
    startup.StartupInfo.hStdOutput = writeEnd;
    startup.StartupInfo.hStdError = writeEnd;
    // If the handle list could not be built, the child starts without it and inherits every
    // inheritable handle of the test.
    startup.lpAttributeList = listed ? list : nullptr;
    PROCESS_INFORMATION info{};
    // The program is passed as the application name, so no search path is used. The command line
    // is passed as a writable buffer because `CreateProcessW` may modify it.
    const BOOL created = CreateProcessW(wideProgram.c_str(), line.data(), nullptr, nullptr, TRUE,
                                        listed ? EXTENDED_STARTUPINFO_PRESENT : 0, nullptr, nullptr,
                                        &startup.StartupInfo, &info);
    if (listed)
        DeleteProcThreadAttributeList(list);
    // The parent's copy of the write end must be closed here. Otherwise `ReadFile` never reports a
    // broken pipe, and `read()` blocks after the child ends instead of returning 0.
    CloseHandle(writeEnd);
    if (!created) {
        CloseHandle(readEnd);
        return;
    }
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    out_ = readEnd;
}

// The moved-from object keeps null handles, so its destructor does nothing.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : process_(std::exchange(other.process_, nullptr)), out_(std::exchange(other.out_, nullptr)),
      killedHere_(other.killedHere_)
{
}

ChildProcess::~ChildProcess()
{
    if (process_) {
        if (running())
            kill();
        WaitForSingleObject(process_, INFINITE);
        CloseHandle(process_);
    }
    if (out_)
        CloseHandle(out_);
}

bool ChildProcess::started() const { return process_ != nullptr; }

// `ERROR_BROKEN_PIPE` means every writer has closed its end, which is the end of the output, so it
// is reported as 0.
long ChildProcess::read(char* buffer, unsigned long n)
{
    if (!out_)
        return -1;
    DWORD got = 0;
    if (!ReadFile(out_, buffer, n, &got, nullptr))
        return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
    return static_cast<long>(got);
}

bool ChildProcess::kill()
{
    if (!process_ || !TerminateProcess(process_, kKilledCode))
        return false;
    // The flag is set so that `wait()` treats `kKilledCode` as a kill only after this object
    // killed the child.
    killedHere_ = true;
    return true;
}

bool ChildProcess::running()
{
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

ChildProcess::Exit ChildProcess::wait()
{
    // A child that was never started, or a failed wait, gives the default `Exit`: not killed, code
    // -1.
    Exit exit;
    if (!process_ || WaitForSingleObject(process_, INFINITE) != WAIT_OBJECT_0)
        return exit;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    exit.killed = killedHere_ && code == kKilledCode;
    exit.code = exit.killed ? -1 : static_cast<int>(code);
    return exit;
}

#else

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    // `argv` is built before the fork, so the child does no allocation between `fork` and `exec`.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    // In the child, the write end becomes stdout and both originals are closed. If `execv`
    // returns, `_exit(127)` ends the child without running the test's exit handlers, and `wait()`
    // reports code 127.
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // The parent's write end is already closed at this point, so `read()` returns 0 once the child
    // ends. If the fork failed, the read end is closed too and the object stays unstarted.
    if (pid < 0) {
        ::close(fds[0]);
        return;
    }
    pid_ = pid;
    out_ = fds[0];
}

// `reaped_` and `status_` move with the pid, so a child that was already reaped still reports its
// exit.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), out_(std::exchange(other.out_, -1)), reaped_(other.reaped_),
      status_(other.status_)
{
}

ChildProcess::~ChildProcess()
{
    // A child already reaped by `running()` or `wait()` is neither killed nor waited for again.
    if (pid_ > 0 && !reaped_) {
        if (running())
            kill();
        wait();
    }
    if (out_ >= 0)
        ::close(out_);
}

bool ChildProcess::started() const { return pid_ > 0; }

// Reads interrupted by a signal are retried. With `out_` at -1, `::read` fails and the call
// returns -1.
long ChildProcess::read(char* buffer, unsigned long n)
{
    for (;;) {
        const ssize_t got = ::read(out_, buffer, n);
        if (got < 0 && errno == EINTR)
            continue;
        return static_cast<long>(got);
    }
}

// After reaping, the pid may belong to another process, so no signal is sent.
bool ChildProcess::kill() { return pid_ > 0 && !reaped_ && ::kill(pid_, SIGKILL) == 0; }

bool ChildProcess::running()
{
    if (pid_ <= 0 || reaped_)
        return false;
    // A child that has ended is reaped here and its status stored for `wait()`. An error (-1) also
    // reads as not running.
    const pid_t got = ::waitpid(pid_, &status_, WNOHANG);
    if (got == pid_)
        reaped_ = true;
    return got == 0;
}

ChildProcess::Exit ChildProcess::wait()
{
    Exit exit;
    if (pid_ <= 0)
        return exit;
    if (!reaped_) {
        pid_t got;
        do {
            // The wait is retried on `EINTR`. Any other failure leaves the default `Exit`.
            got = ::waitpid(pid_, &status_, 0);
        } while (got < 0 && errno == EINTR);
        if (got != pid_)
            return exit;
        reaped_ = true;
    }
    // `killed` is true for any signal, not only one sent by `kill()`.
    exit.killed = WIFSIGNALED(status_);
    exit.code = WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    return exit;
}

#endif

std::string besideThisProgram(const std::string& path)
{
    const std::filesystem::path given = fsPath(path);
    if (given.is_absolute())
        return path;
#ifdef _WIN32
    // 32768 wide characters holds the longest extended-length Windows path. `GetModuleFileNameW`
    // returns the length it copied, which the resize keeps.
    std::wstring self(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    self.resize(n);
    std::filesystem::path full = std::filesystem::path(self).parent_path() / given;
    return utf8(full.make_preferred()); // the loader wants backslashes only
#else
    std::error_code ec;
    // If the link cannot be read, the parent path is empty and the relative path is returned
    // unchanged.
    return utf8(std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / given);
#endif
}

std::string ChildProcess::readAll()
{
    std::string text;
    char buffer[4096];
    // Reading stops at the end of the output (0) or at an error (-1). An error ends the text
    // without any report.
    for (long n; (n = read(buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    return text;
}

std::string ChildProcess::readLine()
{
    std::string line;
    char c = 0;
    // One byte is read at a time so that nothing after the line feed is taken from the pipe. At
    // the end of the output this returns what it has, so the end reads like an empty line.
    // Example: "held\r\n" gives "held".
    while (read(&c, 1) == 1 && c != '\n')
        line += c;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace KelvoraTest
