#pragma once
// A helper program started by a test, with its standard output (on Windows its standard
// error too) on a pipe, that the test can kill without warning (as a crash or the task
// manager would) and wait for.
// POSIX: fork and exec, SIGKILL. Windows: CreateProcessW with the arguments quoted the
// way the C runtime splits them again, TerminateProcess.

#include <string>
#include <vector>

namespace KelvoraTest {

// A file that the build put beside (or below) the test program, as a full UTF-8 path:
// relative paths are taken from the running program's folder, absolute ones returned as
// they are. The Windows build names its helper programs and libraries relative, since
// the build machine's paths mean nothing to the Windows program.
std::string besideThisProgram(const std::string& path);

class ChildProcess {
public:
    // Starts program (UTF-8 path) with args; started() tells whether it did.
    ChildProcess(const std::string& program, const std::vector<std::string>& args);
    ~ChildProcess(); // kills a child still running and waits for it
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const;
    // Reads up to n bytes of the child's output; 0 at its end, -1 on an error.
    long read(char* buffer, unsigned long n);
    // Everything the child writes until it closes its output (or ends).
    std::string readAll();
    // The next line of the child's output, without its line break (a carriage return
    // before the line feed included, as Windows programs write them).
    std::string readLine();
    // Ends the child at once; true when it was told to.
    bool kill();
    // True while the child runs (does not wait).
    bool running();
    struct Exit {
        bool killed = false; // ended by kill() (POSIX: by a signal)
        int code = -1;       // its exit code when it ended by itself
    };
    // Waits for the child's end.
    Exit wait();

private:
#ifdef _WIN32
    void* process_ = nullptr;
    void* out_ = nullptr;
    bool killedHere_ = false;
#else
    int pid_ = -1;
    int out_ = -1;
    bool reaped_ = false;
    int status_ = 0;
#endif
};

} // namespace KelvoraTest
