/*
 * Tests the settings platform layer against real files in temporary folders. Covered are path
 * joining, the default settings folder, folder creation, bounded reads, truncating writes,
 * rename-replace, link-or-copy, exclusive creation, link resolution and the file lock shared
 * between processes. Each test makes its own TempDir, so no test sees another's files. Where
 * Windows and POSIX differ, the _WIN32 switch compiles a separate test for each platform. The
 * shared tests build their paths with '/'. Setup goes through std::ofstream, so a writer under
 * test never prepares its own input.
 */
#include "settings/Platform.h"

#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Kelvora;
using KelvoraTest::TempDir;

namespace {

// Writes through std::ofstream rather than writeWholeFile, so setup does not depend on the code
// being tested. Binary mode keeps the bytes exactly as given, with no newline translation. An open
// failure is silent here and only shows in the later checks.
void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(KelvoraTest::fsPath(path), std::ios::binary) << text;
}

std::string readText(const std::string& path)
{
    // The limit is 1u << 20 = 1,048,576 bytes, far above any text these tests write. A failed read
    // yields the marker "<unreadable>", so a failure can never equal an expected empty or short
    // content.
    return readWholeFile(path, 1u << 20).value_or("<unreadable>");
}

#ifndef _WIN32
// Sets an environment variable for the scope and puts the old value back afterwards.
class ScopedEnv {
public:
    // The old value is copied before the variable changes, because getenv's pointer may not
    // survive setenv. A null value unsets the variable, which is how the tests model an absent
    // setting.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Restores exactly what was there before: the old text, or no variable at all when there was
    // none. Objects in one scope are destroyed in reverse order, so nested ScopedEnv objects on
    // the same name unwind correctly.
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the caller's name string must outlive this object. The tests
    // pass string literals.
    const char* name_;
    // Empty means the variable did not exist, which is different from existing with an empty
    // value.
    std::optional<std::string> old_;
};
#endif

} // namespace

#ifdef _WIN32
// Both separators count as the end of a folder. A trailing '\\' or '/' is reused rather than
// doubled. folderOf and nameOf split at the last separator of either kind, so
// "C:\\a/b\\settings.json" splits into "C:\\a/b" and "settings.json".
TEST(Platform, JoinsWithABackslashAndTakesEitherSeparatorAsAnEnd)
{
    EXPECT_EQ(joinPath("C:\\a\\b", "settings.json"), "C:\\a\\b\\settings.json");
    EXPECT_EQ(joinPath("C:\\a\\b\\", "settings.json"), "C:\\a\\b\\settings.json");
    EXPECT_EQ(joinPath("C:/a/b/", "settings.json"), "C:/a/b/settings.json");
    EXPECT_EQ(folderOf("C:\\a/b\\settings.json"), "C:\\a/b");
    EXPECT_EQ(nameOf("C:\\a\\b/settings.json"), "settings.json");
}

// The roaming folder of a user whose name is outside the ANSI code page (the Wine run's
// user is 山田) must come out as UTF-8, compared here with the environment's own
// account of it.
TEST(Platform, DefaultFolderIsTheRoamingApplicationDataFolderInUtf8)
{
    // The wide form reads APPDATA without passing it through the ANSI code page, so the expected
    // value keeps every character.
    const wchar_t* appData = _wgetenv(L"APPDATA");
    ASSERT_NE(appData, nullptr);
    const std::string expected = KelvoraTest::utf8(std::filesystem::path(appData) / "Kelvora");
    EXPECT_EQ(defaultSettingsFolder(), expected);
    // Printed so the actual UTF-8 text can be checked by eye in the run log.
    std::printf("settings folder: %s\n", defaultSettingsFolder().c_str());
}
#else
TEST(Platform, JoinsWithTheSlashAndKeepsBackslashesAsOrdinaryBytes)
{
    EXPECT_EQ(joinPath("/a/b", "settings.json"), "/a/b/settings.json");
    EXPECT_EQ(joinPath("/a/b/", "settings.json"), "/a/b/settings.json");
    // On POSIX a backslash is an ordinary byte in a name, so "dir\\x" counts as having no trailing
    // separator and gets a '/'.
    EXPECT_EQ(joinPath("dir\\x", "f"), "dir\\x/f");
}

TEST(Platform, DefaultFolderFollowsXdgConfigHomeThenHome)
{
    TempDir xdg, home;
    {
        ScopedEnv x("XDG_CONFIG_HOME", xdg.str().c_str());
        ScopedEnv h("HOME", home.str().c_str());
        EXPECT_EQ(defaultSettingsFolder(), xdg.str() + "/Kelvora");
    }
    // The cast makes the initializer list deduce const char* for all three entries; a bare nullptr
    // would have its own type. Null (unset), empty and relative values must all be passed over in
    // favour of HOME.
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        ScopedEnv x("XDG_CONFIG_HOME", unusable);
        ScopedEnv h("HOME", home.str().c_str());
        // Each iteration's ScopedEnv objects restore both variables at the end of that iteration,
        // so the cases do not leak into each other.
        EXPECT_EQ(defaultSettingsFolder(), home.str() + "/.config/Kelvora");
    }
}
#endif

TEST(Platform, CreatesNestedFoldersButNotUnderAFile)
{
    TempDir dir;
    const std::string nested = dir.str() + "/a/b/c";
    EXPECT_TRUE(createFolders(nested));
    // A second call on folders that already exist must still report success.
    EXPECT_TRUE(createFolders(nested)) << "an existing folder is fine";

    writeText(dir.str() + "/plain", "x");
    EXPECT_FALSE(createFolders(dir.str() + "/plain")) << "a file is no folder";
    // A path below a regular file fails, because "plain" cannot become a folder.
    EXPECT_FALSE(createFolders(dir.str() + "/plain/sub"));
    EXPECT_FALSE(createFolders(""));
}

TEST(Platform, ReadsWholeFilesUpToTheLimitOnly)
{
    TempDir dir;
    const std::string path = dir.str() + "/f";
    writeText(path, std::string(1000, 'x'));
    // The limit is inclusive: a 1000-byte file reads under a limit of 1000. With 999 the whole
    // read fails rather than returning a truncated text.
    EXPECT_EQ(readWholeFile(path, 1000).value_or("").size(), 1000u);
    EXPECT_FALSE(readWholeFile(path, 999).has_value());

    writeText(path, "");
    // An engaged optional holding "" stays distinct from the empty optional that means failure.
    ASSERT_TRUE(readWholeFile(path, 10).has_value()) << "an empty file reads as empty text";
    EXPECT_EQ(*readWholeFile(path, 10), "");

    EXPECT_FALSE(readWholeFile(dir.str() + "/missing", 10).has_value());
    EXPECT_FALSE(readWholeFile(dir.str(), 10).has_value()) << "a folder is not a file";
}

// If the read waited for a writer that never comes, the test would hang rather than fail, so
// passing shows the special file is refused.
TEST(Platform, ReadingAFifoFailsInsteadOfBlocking)
{
#ifdef _WIN32
    // Windows keeps its pipes outside the folders; a path can still name one.
    const std::string name = "\\\\.\\pipe\\kelvora-test-" + std::to_string(currentProcessId());
    // The process id in the name keeps concurrent test runs from meeting the same pipe. No client
    // ever connects, so reading the pipe could only block.
    HANDLE server = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096,
                                     0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(readWholeFile(name, 100).has_value());
    CloseHandle(server);
#else
    TempDir dir;
    const std::string fifo = dir.str() + "/settings.json";
    // The FIFO carries the usual settings file name, so only the file's type tells it apart from a
    // real settings file.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(readWholeFile(fifo, 100).has_value());
#endif
}

TEST(Platform, WriteTruncatesAndRenameReplaces)
{
    TempDir dir;
    const std::string a = dir.str() + "/a", b = dir.str() + "/b";
    writeText(a, "a long old content");
    ASSERT_TRUE(writeWholeFile(a, "new"));
    // The old 18-byte text must leave no tail behind the 3 new bytes.
    EXPECT_EQ(readText(a), "new");

    writeText(b, "old b");
    ASSERT_TRUE(renameReplace(a, b));
    EXPECT_EQ(readText(b), "new");
    EXPECT_FALSE(pathExists(a));
    // After a successful move the source name is gone, so repeating the same rename fails.
    EXPECT_FALSE(renameReplace(a, b)) << "nothing left to move";

    // Parent folders are not created by the write.
    EXPECT_FALSE(writeWholeFile(dir.str() + "/no/such/folder/f", "x"));
    EXPECT_FALSE(writeWholeFile(dir.str(), "x")) << "a folder cannot be written as a file";
}

#ifdef _WIN32
// Windows answers a rename onto a file that some program holds open and one onto a file
// that can never be replaced with the same "access denied"; only the first is worth
// waiting for. (Wine replaces a read-only file, so only this check shows that branch.)
TEST(Platform, ReplaceRefusalLastsForAReadOnlyFileOrAFolderNotForAHeldFile)
{
    TempDir dir;
    const std::string file = dir.str() + "\\settings.json";
    writeText(file, "content");
    EXPECT_FALSE(replaceRefusalLasts(dir.str() + "\\missing")) << "nothing in the way";
    EXPECT_FALSE(replaceRefusalLasts(file)) << "a plain file";

    // Pairs a label for the failure message with the share mode the handle is opened with.
    struct Held {
        const char* what;
        DWORD share;
    };
    const Held held[] = {
        {"held sharing everything", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
        {"held sharing reading and writing", FILE_SHARE_READ | FILE_SHARE_WRITE},
        {"held sharing nothing", 0},
    };
    for (const Held& h : held) {
        // Read access with the given share flags keeps the file busy during the check. The handle
        // is closed before the next mode so each case starts alone.
        HANDLE holder = CreateFileW(KelvoraTest::fsPath(file).c_str(), GENERIC_READ, h.share, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE) << h.what;
        EXPECT_FALSE(replaceRefusalLasts(file)) << h.what;
        CloseHandle(holder);
    }

    const std::wstring wide = KelvoraTest::fsPath(file).wstring();
    // Marking the file read-only turns the refusal into a lasting one. Clearing the attribute
    // afterwards must turn the answer back to false.
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(replaceRefusalLasts(file)) << "a read-only file";
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_FALSE(replaceRefusalLasts(file)) << "writable again";

    ASSERT_TRUE(createFolders(dir.str() + "\\folder"));
    EXPECT_TRUE(replaceRefusalLasts(dir.str() + "\\folder")) << "a folder";
}
#endif

TEST(Platform, LinkOrCopyReplacesTheTargetAndKeepsTheSource)
{
    TempDir dir;
    const std::string from = dir.str() + "/from", to = dir.str() + "/to";
    writeText(from, "content");
    writeText(to, "stale");
    // The existing target "stale" is overwritten, and the source must still read "content".
    ASSERT_TRUE(linkOrCopyFile(from, to));
    EXPECT_EQ(readText(to), "content");
    EXPECT_EQ(readText(from), "content");

    // Replacing the source afterwards by a rename leaves the second name on the old data.
    writeText(dir.str() + "/next", "next");
    ASSERT_TRUE(renameReplace(dir.str() + "/next", from));
    EXPECT_EQ(readText(from), "next");
    EXPECT_EQ(readText(to), "content");

    // A missing source fails, and so does a folder given as either source or target.
    EXPECT_FALSE(linkOrCopyFile(dir.str() + "/missing", to));
    ASSERT_TRUE(createFolders(dir.str() + "/folder"));
    EXPECT_FALSE(linkOrCopyFile(dir.str() + "/folder", to)) << "a folder is neither linked nor copied";
    ASSERT_TRUE(createFolders(dir.str() + "/target/inside"));
    EXPECT_FALSE(linkOrCopyFile(from, dir.str() + "/target")) << "a folder in the target's place stays";
    // The failed call must leave the folder in the target's place, with its content, untouched.
    EXPECT_TRUE(pathExists(dir.str() + "/target/inside"));
}

TEST(Platform, WriteNewFileNeverWritesThroughAnExistingName)
{
    TempDir dir;
    const std::string fresh = dir.str() + "/fresh", other = dir.str() + "/other", link = dir.str() + "/link";
    ASSERT_TRUE(writeNewFile(fresh, "one"));
    EXPECT_EQ(readText(fresh), "one");
    // errno is cleared first, so the EEXIST check sees only what this call set.
    errno = 0;
    EXPECT_FALSE(writeNewFile(fresh, "two"));
    EXPECT_EQ(errno, EEXIST);
    // The refused second write must not touch the first content.
    EXPECT_EQ(readText(fresh), "one");

#ifdef _WIN32
    (void)other;
    (void)link;
    std::printf("not run on Windows: writing through symbolic links (making one needs a privilege there)\n");
#else
    writeText(other, "kept");
    ASSERT_EQ(::symlink(other.c_str(), link.c_str()), 0);
    // A link to an existing file counts as an existing name, so the call fails instead of opening
    // its target.
    EXPECT_FALSE(writeNewFile(link, "through the link"));
    ASSERT_EQ(::symlink((dir.str() + "/missing").c_str(), (dir.str() + "/dangling").c_str()), 0);
    EXPECT_FALSE(writeNewFile(dir.str() + "/dangling", "x")) << "a dangling link is not created through";
    // The dangling link's target must not come into being, and "other" must keep its text.
    EXPECT_FALSE(pathExists(dir.str() + "/missing"));
    EXPECT_EQ(readText(other), "kept");
#endif
}

#ifdef _WIN32
TEST(Platform, ResolveLinksGivesOneSpellingOfAPathWithoutLinks)
{
    TempDir dir;
    const std::string d = dir.str();
    ASSERT_TRUE(createFolders(d + "\\real"));
    const std::string canonical = resolveLinks(d + "\\real\\plain.json");
    // The path need not exist; only its folders are real here. Whatever spelling comes back, the
    // last component stays "plain.json".
    EXPECT_EQ(nameOf(canonical), "plain.json");
    // Mixed separators, ".." and "." must all give the same spelling.
    EXPECT_EQ(resolveLinks(d + "/real/../real/plain.json"), canonical);
    EXPECT_EQ(resolveLinks(d + "\\real\\.\\plain.json"), canonical);
    std::printf("not run on Windows: symbolic links (making one needs a privilege there)\n");
}
#else
TEST(Platform, ResolveLinksFindsTheFinalTarget)
{
    TempDir dir;
    const std::string d = dir.str();
    ASSERT_TRUE(createFolders(d + "/real/sub"));
    // The link holds the relative text "real", which is resolved against the folder that holds the
    // link.
    ASSERT_EQ(::symlink("real", (d + "/alias").c_str()), 0);
    ASSERT_EQ(::symlink("sub/file.json", (d + "/real/rel").c_str()), 0);
    ASSERT_EQ(::symlink((d + "/real/rel").c_str(), (d + "/abs").c_str()), 0);
    // The two links point at each other, so resolution never ends on a target. The loop case
    // expects the path back unchanged.
    ASSERT_EQ(::symlink("loop2", (d + "/loop1").c_str()), 0);
    ASSERT_EQ(::symlink("loop1", (d + "/loop2").c_str()), 0);
    struct Case {
        std::string path, expected;
    };
    const Case cases[] = {
        {d + "/real/plain.json", d + "/real/plain.json"},        // no link, need not exist
        {d + "/real/rel", d + "/real/sub/file.json"},            // relative to the link's folder
        {d + "/abs", d + "/real/sub/file.json"},                 // a chain, dangling at its end
        {d + "/alias/rel", d + "/real/sub/file.json"},           // through a linked folder
        {d + "/alias/../real/plain.json", d + "/real/plain.json"}, // one spelling
        {d + "/loop1", d + "/loop1"},                            // a loop stays as it is
    };
    // The path goes into the failure message, so a failing case can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(resolveLinks(c.path), c.expected) << c.path;
}
#endif

TEST(Platform, FileLockIsExclusiveUntilReleasedAndRefusesAFolder)
{
    TempDir dir;
    const std::string path = dir.str() + "/settings.json.lock";
    FileLock first, second;
    // A zero timeout is a single try with no waiting.
    ASSERT_TRUE(first.acquire(path, std::chrono::milliseconds(0)));
    EXPECT_TRUE(first.held());
    errno = 0;
    // The second FileLock must wait the full 20 ms and fail, with errno set to ETIMEDOUT, even
    // though both holders are in the same process.
    EXPECT_FALSE(second.acquire(path, std::chrono::milliseconds(20))) << "a second holder on its own descriptor";
    EXPECT_EQ(errno, ETIMEDOUT);
    EXPECT_FALSE(second.held());
    first.release();
    // After release the lock is free at once, so a zero-timeout try succeeds.
    EXPECT_TRUE(second.acquire(path, std::chrono::milliseconds(0)));

    // A lock held by a process that ends is let go, however it ends.
    second.release();
#ifdef _WIN32
    {
        // A helper program takes the lock and prints "held" on success. Reading that line first
        // guarantees the lock is taken before the test checks it.
        KelvoraTest::ChildProcess holder(KelvoraTest::besideThisProgram(KELVORA_STORE_WRITER), {"hold-lock", path});
        ASSERT_TRUE(holder.started());
        EXPECT_EQ(holder.readLine(), "held");
        EXPECT_FALSE(first.acquire(path, std::chrono::milliseconds(0))) << "the helper holds it";
        // Killing the helper gives it no chance to release the lock. The wait must report a kill
        // rather than a normal exit.
        ASSERT_TRUE(holder.kill());
        ASSERT_TRUE(holder.wait().killed);
    }
#else
    const pid_t child = ::fork();
    // The forked child takes the lock on its own and then kills itself with SIGKILL, so no release
    // or destructor runs. If the lock cannot be taken it exits with 1 instead, which WIFSIGNALED
    // tells apart.
    if (child == 0) {
        // _exit skips the atexit handlers and stream flushing the child shares with the parent's
        // test runner. The ", 0" after kill is never reached.
        FileLock held;
        ::_exit(held.acquire(path, std::chrono::milliseconds(0)) ? (::kill(::getpid(), SIGKILL), 0) : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
#endif
    // Succeeding here shows that the lock ended when its holder process died.
    EXPECT_TRUE(first.acquire(path, std::chrono::milliseconds(0)));

    ASSERT_TRUE(createFolders(dir.str() + "/folder.lock"));
    errno = 0;
    EXPECT_FALSE(second.acquire(dir.str() + "/folder.lock", std::chrono::milliseconds(20)));
    // A folder in the lock file's place is reported as an error other than a timeout.
    EXPECT_NE(errno, ETIMEDOUT);
}
