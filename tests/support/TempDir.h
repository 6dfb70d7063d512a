#pragma once
// A fresh temporary folder per test, removed with everything in it afterwards.
// Paths in the code under test are UTF-8 byte strings; on Windows a std::filesystem::path
// made from a plain std::string reads it in the ANSI code page instead, so tests convert
// with fsPath and utf8 (the temporary folder may lie under a user name like 山田).

#include <filesystem>
#include <string>

namespace KelvoraTest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // The folder as UTF-8.
    std::string str() const;

private:
    std::filesystem::path path_;
};

std::filesystem::path fsPath(const std::string& utf8);
std::string utf8(const std::filesystem::path& path);

} // namespace KelvoraTest
