/*
 * Creates a uniquely named folder under the system temporary directory when constructed and
 * deletes it recursively when destroyed. It also converts between std::filesystem::path and UTF-8
 * byte strings by copying code units through std::u8string. On Windows, which has no mkdtemp, it
 * tries up to 100 names built from the process id, a process-wide atomic counter and the steady
 * clock, and keeps the first folder create_directory makes. Elsewhere mkdtemp fills in the
 * template's six X characters. Either way, construction throws std::runtime_error when no folder
 * is made.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <atomic>
#include <chrono>
#include <windows.h>
#endif

namespace KelvoraTest {

TempDir::TempDir()
{
#ifdef _WIN32
    // No mkdtemp: a name of this process, a count and the clock, made afresh.
    static std::atomic<unsigned> count{0};
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        const std::filesystem::path candidate = base
            / ("kelvora-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count) + "-"
               + std::to_string(static_cast<unsigned long long>(ticks) % 1000000u));
        std::error_code ec;
        // A name that already exists returns false without an exception, so a clash only moves on
        // to the next attempt.
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
#else
    std::string templ = (std::filesystem::temp_directory_path() / "kelvora-test-XXXXXX").string();
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = templ;
#endif
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::str() const
{
    const std::u8string utf8 = path_.u8string();
    return std::string(utf8.begin(), utf8.end());
}

std::filesystem::path fsPath(const std::string& utf8)
{
    // Building the path from a u8string makes it read the bytes as UTF-8 rather than in the narrow
    // encoding.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace KelvoraTest
