#include "settings/SettingsStore.h"

#include "settings/BuiltinPresets.h"
#include "settings/Platform.h"
#include "settings/SettingsEnvelope.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Kelvora;
using KelvoraTest::TempDir;

namespace {

std::string readBytes(const std::string& path)
{
    return readWholeFile(path, std::numeric_limits<size_t>::max()).value_or("<unreadable>");
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    ASSERT_TRUE(writeWholeFile(path, bytes)) << path;
}

// Changes one byte of the JSON text, leaving the checksum line as it was.
std::string damaged(std::string file)
{
    const size_t at = file.find('"');
    file[at + 1] = static_cast<char>(file[at + 1] ^ 0x01);
    return file;
}

// The files that saves were writing (or left): "settings.json.tmp-<pid>-<n>" and the
// like, in the folder.
std::vector<std::string> temporaryFiles(const std::string& folder)
{
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(KelvoraTest::fsPath(folder))) {
        const std::string name = e.path().filename().string();
        if (name.find(".tmp") != std::string::npos)
            names.push_back(name);
    }
    return names;
}

#ifdef _WIN32
// The file's index on its volume: Windows' inode number.
unsigned long long inodeOf(const std::string& path)
{
    HANDLE h = CreateFileW(KelvoraTest::fsPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    return ok ? (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow : 0;
}

// True when even an open for writing with every kind of sharing is denied.
bool writingDenied(const std::string& path)
{
    HANDLE h = CreateFileW(KelvoraTest::fsPath(path).c_str(), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return false;
    }
    return GetLastError() == ERROR_ACCESS_DENIED;
}

// Makes a file refuse to be replaced for as long as this object lives, as a file the
// user marked read-only or has no rights to does. Windows refuses to replace a read-only
// file; Wine replaces it all the same, but refuses one whose Unix side is immutable, so
// under Wine `chattr +i` is run on the file's Unix name (which needs root and a file
// system that keeps the flag: tmpfs, ext4). Wine starts a Unix program without a handle
// to wait on, so the refusal is looked for until it shows. whyNot() is empty when it did.
class LastingRefusal {
public:
    explicit LastingRefusal(std::string path) : path_(std::move(path))
    {
        const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
        using UnixName = char*(CDECL*)(const WCHAR*);
        using DosName = WCHAR*(CDECL*)(const char*);
        const auto unixName = reinterpret_cast<UnixName>(
            reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")));
        const auto dosName =
            reinterpret_cast<DosName>(reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_dos_file_name")));
        if (!unixName || !dosName) {
            readOnly_ = SetFileAttributesW(KelvoraTest::fsPath(path_).c_str(), FILE_ATTRIBUTE_READONLY);
            if (!readOnly_)
                whyNot_ = "the read-only attribute could not be set";
            return;
        }
        char* unixPath = unixName(KelvoraTest::fsPath(path_).c_str());
        WCHAR* chattr = dosName("/usr/bin/chattr");
        if (unixPath && chattr && GetFileAttributesW(chattr) != INVALID_FILE_ATTRIBUTES) {
            // The Unix name goes back to UTF-8 on its way to the program's arguments.
            unixPath_ = KelvoraTest::fsPath(unixPath).wstring();
            chattr_ = chattr;
        }
        HeapFree(GetProcessHeap(), 0, unixPath);
        HeapFree(GetProcessHeap(), 0, chattr);
        if (chattr_.empty()) {
            whyNot_ = "under Wine, /usr/bin/chattr (e2fsprogs) is needed to make a file immutable";
            return;
        }
        if (!runChattr(L"+i") || !becomes(true))
            whyNot_ = "under Wine, chattr +i did not make the file immutable (it needs root and a file system "
                      "that keeps the flag)";
    }
    ~LastingRefusal() { release(); }
    void release()
    {
        if (readOnly_)
            SetFileAttributesW(KelvoraTest::fsPath(path_).c_str(), FILE_ATTRIBUTE_NORMAL);
        else if (!chattr_.empty() && runChattr(L"-i"))
            becomes(false);
        readOnly_ = false;
        chattr_.clear();
    }
    LastingRefusal(const LastingRefusal&) = delete;
    LastingRefusal& operator=(const LastingRefusal&) = delete;
    const std::string& whyNot() const { return whyNot_; }

private:
    bool runChattr(const wchar_t* flag)
    {
        std::wstring line = L"\"" + chattr_ + L"\" -f " + flag + L" \"" + unixPath_ + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
            return false;
        if (started.hProcess)
            CloseHandle(started.hProcess);
        if (started.hThread)
            CloseHandle(started.hThread);
        return true;
    }
    bool becomes(bool denied) const
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (writingDenied(path_) != denied) {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;
            Sleep(10);
        }
        return true;
    }

    std::string path_;
    std::wstring unixPath_, chattr_;
    bool readOnly_ = false;
    std::string whyNot_;
};
#else
ino_t inodeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Makes a file refuse to be replaced for as long as this object lives (or until release),
// as Windows refuses for a read-only file: the file is made immutable, which needs root
// and a file system that keeps the flag (ext4, tmpfs). whyNot() is empty when it did.
class LastingRefusal {
public:
    explicit LastingRefusal(std::string path) : path_(std::move(path))
    {
        if (!setImmutable(true))
            whyNot_ = "making a file immutable needs root and a file system that keeps the flag";
    }
    ~LastingRefusal() { release(); }
    LastingRefusal(const LastingRefusal&) = delete;
    LastingRefusal& operator=(const LastingRefusal&) = delete;
    const std::string& whyNot() const { return whyNot_; }
    void release()
    {
        if (whyNot_.empty() && !released_)
            released_ = setImmutable(false);
    }

private:
    bool setImmutable(bool on) const
    {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }
    std::string path_;
    std::string whyNot_;
    bool released_ = false;
};
#endif

// Puts the file's modification time back as it was when this was made, at the end of the
// scope: a rewrite in place then leaves the file's size and time as they were.
class KeepModifiedTime {
public:
    explicit KeepModifiedTime(std::string path) : path_(std::move(path))
    {
#ifdef _WIN32
        HANDLE h = CreateFileW(KelvoraTest::fsPath(path_).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE) << path_;
        EXPECT_TRUE(GetFileTime(h, nullptr, nullptr, &modified_)) << path_;
        CloseHandle(h);
#else
        struct stat st {};
        EXPECT_EQ(::stat(path_.c_str(), &st), 0) << path_;
        modified_ = st.st_mtim;
#endif
    }
    ~KeepModifiedTime()
    {
#ifdef _WIN32
        HANDLE h = CreateFileW(KelvoraTest::fsPath(path_).c_str(), FILE_WRITE_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &modified_)) << path_;
        CloseHandle(h);
#else
        const timespec times[2] = {{0, UTIME_OMIT}, modified_};
        EXPECT_EQ(::utimensat(AT_FDCWD, path_.c_str(), times, 0), 0) << path_;
#endif
    }
    KeepModifiedTime(const KeepModifiedTime&) = delete;
    KeepModifiedTime& operator=(const KeepModifiedTime&) = delete;

private:
    std::string path_;
#ifdef _WIN32
    FILETIME modified_{};
#else
    timespec modified_{};
#endif
};

// A store in a folder of its own that does not exist yet.
struct StoreFixture {
    TempDir dir;
    SettingsStore store{dir.str() + "/Kelvora"};
};

EffectPreset effectPreset(const std::string& name, float thresholdDb)
{
    EffectPreset p;
    p.name = name;
    p.comp.enabled = true;
    p.comp.thresholdDb = thresholdDb;
    return p;
}

// A document with a marker, saved through the store twice, so that the settings file
// holds `second` and the backup holds `first`.
void saveTwoGenerations(SettingsStore& store, const std::string& first, const std::string& second)
{
    SettingsDocument doc = store.load();
    doc.settings.lastPresetName = first;
    ASSERT_TRUE(store.save(doc));
    doc.settings.lastPresetName = second;
    ASSERT_TRUE(store.save(doc));
}

} // namespace

TEST(SettingsStore, FirstLoadCreatesTheFolderAndTheFileWithTheBuiltIns)
{
    StoreFixture f;
    const SettingsDocument doc = f.store.load();

    ASSERT_EQ(doc.soundFxPresets.size(), 4u);
    const auto builtIns = builtInSoundFxPresets();
    for (size_t i = 0; i < builtIns.size(); ++i)
        EXPECT_EQ(doc.soundFxPresets[i].name, builtIns[i].name);
    ASSERT_EQ(doc.keyAssignPresets.size(), 1u);
    EXPECT_EQ(doc.keyAssignPresets[0].name, defaultKeyAssignPresetName);
    EXPECT_EQ(doc.keyAssignments, builtInKeyAssignments());
    EXPECT_TRUE(doc.presets.empty());

    EXPECT_TRUE(pathExists(f.store.settingsPath()));
    EXPECT_FALSE(pathExists(f.store.backupPath())) << "the first save has nothing to back up";
    EXPECT_TRUE(temporaryFiles(f.store.folder()).empty());
    EXPECT_FALSE(pathExists(f.store.unreadablePath()));

    const std::optional<SettingsDocument> onDisk = SettingsStore::tryLoadFile(f.store.settingsPath());
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(onDisk->soundFxPresets.size(), 4u);
    EXPECT_EQ(onDisk->keyAssignments, builtInKeyAssignments());

    // Loading again finds the built-ins and writes nothing.
    const auto before = inodeOf(f.store.settingsPath());
    f.store.load();
    EXPECT_EQ(inodeOf(f.store.settingsPath()), before);
    EXPECT_FALSE(pathExists(f.store.backupPath()));

    // The second save keeps the first file as the backup.
    const std::string first = readBytes(f.store.settingsPath());
    EXPECT_TRUE(f.store.saveEffectPreset(effectPreset("voice", -18.0f)));
    EXPECT_EQ(readBytes(f.store.backupPath()), first);
}

TEST(SettingsStore, WrittenFileIsTheChecksumLineThenTheDocumentText)
{
    StoreFixture f;
    SettingsDocument doc = f.store.load();
    doc.settings.lastPresetName = "名前";
    ASSERT_TRUE(f.store.save(doc));

    const std::string file = readBytes(f.store.settingsPath());
    const std::string json = serializeSettingsDocument(doc);
    EXPECT_TRUE(std::regex_search(file, std::regex("^#KLSUM:[0-9A-F]{8}\n\\{"))) << file.substr(0, 20);
    EXPECT_EQ(file.substr(16), json) << "no byte-order mark, no final line break";
    EXPECT_EQ(file, withChecksumHeader(json));
}

// Checks the checksum with Python, so that a fault shared by the writer and the reader
// of this code (say, signed bytes in both) cannot hide.
TEST(SettingsStore, ChecksumOfAWrittenFileHoldsForAnIndependentReader)
{
    if (std::system("python3 -c pass >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 not available";
    StoreFixture f;
    SettingsDocument doc = f.store.load();
    doc.settings.lastPresetName = "ディレイ\xc3\xbf\x7f"; // bytes above 0x7F and DEL
    ASSERT_TRUE(f.store.save(doc));

    const std::string script =
        "import re,sys\n"
        "data=open(sys.argv[1],'rb').read()\n"
        "line,_,body=data.partition(b'\\n')\n"
        "m=re.fullmatch(rb'#KLSUM:([0-9A-F]{8})',line)\n"
        "h=5381\n"
        "for b in body: h=(h*33+b)&0xFFFFFFFF\n"
        "sys.exit(0 if m and int(m.group(1),16)==h else 1)\n";
    const std::string scriptPath = f.dir.str() + "/check.py";
    writeBytes(scriptPath, script);
    const std::string command = "python3 '" + scriptPath + "' '" + f.store.settingsPath() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);

    // The same check refuses a damaged file, so it really looks at the bytes.
    writeBytes(f.store.settingsPath(), damaged(readBytes(f.store.settingsPath())));
    EXPECT_NE(std::system(command.c_str()), 0);
}

TEST(SettingsStore, LoadFallsBackFromTheFileToTheBackupToTheDefaults)
{
    StoreFixture f;
    saveTwoGenerations(f.store, "old", "new");
    const std::string good = readBytes(f.store.settingsPath());
    EXPECT_EQ(f.store.load().settings.lastPresetName, "new");

    struct Case {
        const char* what;
        std::string settingsFile;
    };
    const Case unusable[] = {
        {"one changed byte", damaged(good)},
        {"CR-LF after the checksum line", good.substr(0, 15) + "\r" + good.substr(15)},
        {"checksum line only", good.substr(0, 16)},
        {"empty file", ""},
        {"JSON without the checksum line", good.substr(16)},
    };
    for (const Case& c : unusable) {
        writeBytes(f.store.settingsPath(), c.settingsFile);
        EXPECT_EQ(f.store.load().settings.lastPresetName, "old") << c.what;
        EXPECT_EQ(readBytes(f.store.settingsPath()), c.settingsFile)
            << c.what << ": the backup is not copied back by a load";
    }

    // Missing settings file: the backup too.
    ASSERT_TRUE(std::filesystem::remove(KelvoraTest::fsPath(f.store.settingsPath())));
    EXPECT_EQ(f.store.load().settings.lastPresetName, "old");
    EXPECT_FALSE(pathExists(f.store.settingsPath()));

    // Both unusable: the defaults, with the built-ins installed and saved.
    writeBytes(f.store.settingsPath(), damaged(good));
    writeBytes(f.store.backupPath(), damaged(good));
    const SettingsDocument fallback = f.store.load();
    EXPECT_EQ(fallback.settings.lastPresetName, "");
    EXPECT_EQ(fallback.soundFxPresets.size(), 4u);
    EXPECT_TRUE(SettingsStore::tryLoadFile(f.store.settingsPath()).has_value());
}

TEST(SettingsStore, LowerCaseChecksumDigitsAreAccepted)
{
    StoreFixture f;
    saveTwoGenerations(f.store, "old", "new");
    std::string file = readBytes(f.store.settingsPath());
    for (size_t i = 7; i < 15; ++i)
        file[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(file[i])));
    writeBytes(f.store.settingsPath(), file);
    EXPECT_EQ(f.store.load().settings.lastPresetName, "new");
}

// A file the store cannot use is kept once, as settings.json.unreadable, before the save
// that replaces it; the backup is left alone, as it may be the last good copy.
TEST(SettingsStore, UnusableSettingsFileIsKeptBeforeItIsReplaced)
{
    StoreFixture f;
    saveTwoGenerations(f.store, "old", "new");
    const std::string good = readBytes(f.store.settingsPath());
    const std::string backup = readBytes(f.store.backupPath());
    const std::string broken = damaged(good);
    writeBytes(f.store.settingsPath(), broken);

    EXPECT_EQ(f.store.load().settings.lastPresetName, "old");
    EXPECT_FALSE(pathExists(f.store.unreadablePath())) << "a load alone overwrites nothing";

    ASSERT_TRUE(f.store.saveEffectPreset(effectPreset("after", -10.0f)));
    EXPECT_EQ(readBytes(f.store.unreadablePath()), broken);
    EXPECT_EQ(readBytes(f.store.backupPath()), backup) << "the good backup survives";
    const SettingsDocument now = f.store.load();
    EXPECT_EQ(now.settings.lastPresetName, "old");
    ASSERT_EQ(now.presets.size(), 1u);

    // A good file is backed up as usual and leaves the kept copy alone.
    ASSERT_TRUE(f.store.saveEffectPreset(effectPreset("again", -12.0f)));
    EXPECT_EQ(readBytes(f.store.unreadablePath()), broken);

    // A later unusable file replaces the kept copy.
    const std::string brokenAgain = "not a settings file at all";
    writeBytes(f.store.settingsPath(), brokenAgain);
    ASSERT_TRUE(f.store.saveEffectPreset(effectPreset("third", -14.0f)));
    EXPECT_EQ(readBytes(f.store.unreadablePath()), brokenAgain);
}

TEST(SettingsStore, FileOfANewerVersionReadsAsDefaultsAndIsKept)
{
    StoreFixture f;
    const std::string json = "{\n  \"settings\": {\"lastPresetName\": \"future\"},\n  \"version\": 3\n}";
    ASSERT_TRUE(createFolders(f.store.folder()));
    writeBytes(f.store.settingsPath(), withChecksumHeader(json));

    const SettingsDocument doc = f.store.load(); // installs the built-ins and saves
    EXPECT_EQ(doc.settings.lastPresetName, "");
    EXPECT_EQ(doc.soundFxPresets.size(), 4u);
    EXPECT_EQ(readBytes(f.store.unreadablePath()), withChecksumHeader(json));
    EXPECT_FALSE(pathExists(f.store.backupPath())) << "a newer file is no backup of ours";
}

TEST(SettingsStore, FilesOverThirtyTwoMebibytesAreUnreadable)
{
    StoreFixture f;
    saveTwoGenerations(f.store, "old", "new");
    // A valid file, just too large: trailing whitespace after the JSON object.
    std::string json = readBytes(f.store.settingsPath()).substr(16);
    json.resize(kMaxSettingsFileBytes - 16 + 1, ' ');
    const std::string huge = withChecksumHeader(json);
    ASSERT_EQ(huge.size(), kMaxSettingsFileBytes + 1);
    writeBytes(f.store.settingsPath(), huge);
    EXPECT_EQ(f.store.load().settings.lastPresetName, "old");

    // One byte less is a valid file.
    json.pop_back();
    writeBytes(f.store.settingsPath(), withChecksumHeader(json));
    EXPECT_EQ(f.store.load().settings.lastPresetName, "new");
}

TEST(SettingsStore, DeletesThatMatchNothingWriteNothing)
{
    StoreFixture f;
    ASSERT_TRUE(f.store.saveEffectPreset(effectPreset("keep", -20.0f)));
    const std::string before = readBytes(f.store.settingsPath());
    const std::string backupBefore = readBytes(f.store.backupPath());
    const auto inode = inodeOf(f.store.settingsPath());

    EXPECT_FALSE(f.store.deleteEffectPreset("missing"));
    EXPECT_FALSE(f.store.deleteEffectPreset("Keep")) << "names match byte for byte";
    EXPECT_FALSE(f.store.deleteSoundFxPreset("missing"));
    EXPECT_FALSE(f.store.deleteKeyAssignPreset("missing"));

    EXPECT_EQ(inodeOf(f.store.settingsPath()), inode) << "the file was replaced";
    EXPECT_EQ(readBytes(f.store.settingsPath()), before);
    EXPECT_EQ(readBytes(f.store.backupPath()), backupBefore);
}

TEST(SettingsStore, SavesUpsertAndDeletesEraseTheFirstEntryOfAName)
{
    StoreFixture f;
    SettingsDocument doc = f.store.load();
    doc.presets.push_back(SavedEffectPreset{effectPreset("dup", -30.0f), "2020-01-01 00:00:00"});
    doc.presets.push_back(SavedEffectPreset{effectPreset("dup", -40.0f), "2020-01-01 00:00:00"});
    ASSERT_TRUE(f.store.save(doc));

    ASSERT_TRUE(f.store.saveEffectPreset(effectPreset("dup", -25.0f)));
    doc = f.store.load();
    ASSERT_EQ(doc.presets.size(), 2u);
    EXPECT_EQ(doc.presets[0].comp.thresholdDb, -25.0f);
    EXPECT_NE(doc.presets[0].savedAt, "2020-01-01 00:00:00");
    EXPECT_TRUE(std::regex_match(doc.presets[0].savedAt, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
        << doc.presets[0].savedAt;
    EXPECT_EQ(doc.presets[1].comp.thresholdDb, -40.0f);

    ASSERT_TRUE(f.store.saveEffectPreset(effectPreset("new", -7.0f)));
    ASSERT_TRUE(f.store.deleteEffectPreset("dup"));
    doc = f.store.load();
    ASSERT_EQ(doc.presets.size(), 2u);
    EXPECT_EQ(doc.presets[0].name, "dup");
    EXPECT_EQ(doc.presets[0].comp.thresholdDb, -40.0f);
    EXPECT_EQ(doc.presets[1].name, "new");

    // Sound-effects presets: a built-in name is replaced in place, a new one appended.
    SoundFxPreset fx = builtInSoundFxPresets()[1];
    fx.description = "mine";
    fx.pitch.semitonesA = 3.0f;
    ASSERT_TRUE(f.store.saveSoundFxPreset(fx));
    fx.name = "extra";
    ASSERT_TRUE(f.store.saveSoundFxPreset(fx));
    doc = f.store.load();
    ASSERT_EQ(doc.soundFxPresets.size(), 5u);
    EXPECT_EQ(doc.soundFxPresets[1].description, "mine");
    EXPECT_EQ(doc.soundFxPresets[1].pitch.semitonesA, 3.0f);
    EXPECT_EQ(doc.soundFxPresets[4].name, "extra");
    ASSERT_TRUE(f.store.deleteSoundFxPreset(builtInSoundFxPresets()[0].name));
    EXPECT_EQ(f.store.load().soundFxPresets.size(), 4u);
}

TEST(SettingsStore, KeyAssignPresetOfAnExistingNameKeepsItsNameAndTakesTheAssignments)
{
    StoreFixture f;
    KeyAssignments a;
    a.keys[2].hasEffectPreset = true;
    a.keys[2].effectPresetName = "voice";
    a.keys[2].mode = KeyMode::Momentary;
    ASSERT_TRUE(f.store.saveKeyAssignPreset(a, "layout"));
    a.keys[2].effectPresetName = "voice 2";
    ASSERT_TRUE(f.store.saveKeyAssignPreset(a, "layout"));

    const SettingsDocument doc = f.store.load();
    ASSERT_EQ(doc.keyAssignPresets.size(), 2u);
    EXPECT_EQ(doc.keyAssignPresets[1].name, "layout");
    EXPECT_EQ(doc.keyAssignPresets[1].assignments, a);
    EXPECT_FALSE(doc.keyAssignPresets[1].savedAt.empty());
    EXPECT_EQ(doc.keyAssignments, builtInKeyAssignments()) << "saving a preset is not applying it";

    ASSERT_TRUE(f.store.saveKeyAssignments(a));
    EXPECT_EQ(f.store.load().keyAssignments, a);

    AppSettings s;
    s.isRecordingMode = true;
    s.lastPresetName = "layout";
    s.uiScale = 1.25f;
    s.showNumericValues = false;
    ASSERT_TRUE(f.store.saveAppSettings(s));
    const AppSettings read = f.store.load().settings;
    EXPECT_TRUE(read.isRecordingMode);
    EXPECT_EQ(read.lastPresetName, "layout");
    EXPECT_EQ(read.uiScale, 1.25f);
    EXPECT_FALSE(read.showNumericValues);
}

// Deleting the built-in key layout brings back only what is missing: the user's keys and
// a built-in effects preset the user changed and saved stay as they are.
TEST(SettingsStore, DeletingTheDefaultKeyLayoutBringsBackOnlyWhatIsMissing)
{
    StoreFixture f;
    KeyAssignments mine;
    mine.keys[0].hasSoundFxPreset = true;
    mine.keys[0].soundFxPresetName = "mine";
    ASSERT_TRUE(f.store.saveKeyAssignments(mine));
    SoundFxPreset changed = builtInSoundFxPresets()[2];
    changed.delay.timeMs = 777.0f;
    ASSERT_TRUE(f.store.saveSoundFxPreset(changed));
    const std::string deathGame = builtInSoundFxPresets()[1].name;
    ASSERT_TRUE(f.store.deleteSoundFxPreset(deathGame));

    ASSERT_TRUE(f.store.deleteKeyAssignPreset(defaultKeyAssignPresetName));
    const SettingsDocument doc = f.store.load();
    EXPECT_EQ(doc.keyAssignments, mine) << "the user's assignments stay";
    ASSERT_EQ(doc.keyAssignPresets.size(), 1u);
    EXPECT_EQ(doc.keyAssignPresets[0].assignments, builtInKeyAssignments());
    ASSERT_EQ(doc.soundFxPresets.size(), 4u);
    EXPECT_EQ(findNamed(doc.soundFxPresets, changed.name)->delay.timeMs, 777.0f);
    EXPECT_EQ(doc.soundFxPresets.back().name, deathGame) << "the deleted built-in is added again";

    const std::optional<SettingsDocument> onDisk = SettingsStore::tryLoadFile(f.store.settingsPath());
    ASSERT_TRUE(onDisk.has_value()) << "the reinstall is written at once";
    EXPECT_EQ(onDisk->keyAssignPresets.size(), 1u);
    EXPECT_EQ(onDisk->keyAssignments, mine);
}

// Each store keeps the document it read and reads the file again only when the file
// changed: another store's save (a new file in place), a copy put there by another
// process, a second save of the same size within one tick of the file clock.
TEST(SettingsStore, ReadsTheFileAgainOnlyWhenItChanged)
{
    TempDir dir;
    SettingsStore a(dir.str()), b(dir.str());
    ASSERT_TRUE(a.saveEffectPreset(effectPreset("first", -3.0f)));
    const size_t afterSave = a.fileReads();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a.current().presets.size(), 1u);
    EXPECT_EQ(a.load().presets.size(), 1u);
    EXPECT_EQ(a.fileReads(), afterSave) << "its own save and unchanged file: no read";

    ASSERT_TRUE(b.saveEffectPreset(effectPreset("from b", -4.0f)));
    EXPECT_EQ(a.current().presets.size(), 2u);
    EXPECT_EQ(a.fileReads(), afterSave + 1);
    a.current();
    EXPECT_EQ(a.fileReads(), afterSave + 1);

    // Saves that follow each other within one tick of the file clock: each one is read.
    KeyAssignments keys;
    for (KeyMode mode : {KeyMode::Momentary, KeyMode::Toggle, KeyMode::Momentary}) {
        keys.keys[0].mode = mode;
        ASSERT_TRUE(b.saveKeyAssignments(keys));
        EXPECT_EQ(a.current().keyAssignments, keys);
    }

    // The same file rewritten in place, to the same size, with its old modification time
    // put back: only its checksum line tells the two apart.
    {
        SettingsDocument sameSize = b.load();
        sameSize.settings.lastPresetName = "before";
        ASSERT_TRUE(b.save(sameSize));
        ASSERT_EQ(a.current().settings.lastPresetName, "before");
        const std::optional<FileStamp> stamp = fileStamp(a.settingsPath());
        ASSERT_TRUE(stamp.has_value());
        sameSize.settings.lastPresetName = "after!";
        {
            const KeepModifiedTime keep(a.settingsPath());
            writeBytes(a.settingsPath(), withChecksumHeader(serializeSettingsDocument(sameSize)));
        }
        const std::optional<FileStamp> rewritten = fileStamp(a.settingsPath());
        ASSERT_TRUE(rewritten.has_value());
        ASSERT_EQ(rewritten->index, stamp->index) << "rewritten in place";
        ASSERT_EQ(rewritten->size, stamp->size);
        ASSERT_EQ(rewritten->modified, stamp->modified);
        EXPECT_EQ(a.current().settings.lastPresetName, "after!");
    }

    // Another process puts a file of its own in place.
    SettingsDocument other = b.load();
    other.settings.lastPresetName = "other process";
    const std::string copy = dir.str() + "/other";
    writeBytes(copy, withChecksumHeader(serializeSettingsDocument(other)));
    ASSERT_TRUE(renameReplace(copy, a.settingsPath()));
    EXPECT_EQ(a.current().settings.lastPresetName, "other process");

    // A change reads the file as it is under the lock: nothing of b's is lost.
    const size_t beforeChange = b.fileReads();
    ASSERT_TRUE(a.saveEffectPreset(effectPreset("from a", -5.0f)));
    const SettingsDocument both = b.load();
    EXPECT_EQ(both.settings.lastPresetName, "other process");
    EXPECT_EQ(both.presets.size(), 3u);
    EXPECT_EQ(b.fileReads(), beforeChange + 1);
}

// A settings file that went bad is told of at the first read that shows what came in its
// place, once: that read still leaves it where it is; the next change keeps it aside.
TEST(SettingsStore, ADamagedFileIsToldOfOnceAtTheReadThatFallsBackFromIt)
{
    StoreFixture f;
    saveTwoGenerations(f.store, "old", "new");
    EXPECT_FALSE(f.store.takeRecovery().has_value()) << "nothing was wrong";
    const std::string broken = damaged(readBytes(f.store.settingsPath()));
    writeBytes(f.store.settingsPath(), broken);

    EXPECT_EQ(f.store.current().settings.lastPresetName, "old");
    const std::optional<StoreRecovery> told = f.store.takeRecovery();
    ASSERT_TRUE(told.has_value());
    EXPECT_TRUE(told->fromBackup);
    EXPECT_FALSE(told->setAside) << "a read changes no file";
    EXPECT_EQ(told->keptAt, f.store.unreadablePath());
    EXPECT_FALSE(pathExists(f.store.unreadablePath()));
    EXPECT_EQ(readBytes(f.store.settingsPath()), broken);

    // Read again whole (the backup changed): nothing new.
    SettingsDocument older = f.store.load();
    older.settings.lastPresetName = "older";
    const size_t reads = f.store.fileReads();
    writeBytes(f.store.backupPath(), withChecksumHeader(serializeSettingsDocument(older)));
    EXPECT_EQ(f.store.load().settings.lastPresetName, "older");
    EXPECT_GT(f.store.fileReads(), reads);
    EXPECT_FALSE(f.store.takeRecovery().has_value()) << "once";

    ASSERT_TRUE(f.store.saveEffectPreset(effectPreset("after", -10.0f)));
    EXPECT_FALSE(f.store.takeRecovery().has_value()) << "the replace was told of at the read";
    EXPECT_EQ(readBytes(f.store.unreadablePath()), broken);
    ASSERT_TRUE(f.store.saveEffectPreset(effectPreset("again", -10.0f)));
    EXPECT_FALSE(f.store.takeRecovery().has_value());

    // The file goes bad a second time: told again.
    writeBytes(f.store.settingsPath(), "broken");
    f.store.current();
    const std::optional<StoreRecovery> second = f.store.takeRecovery();
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(second->fromBackup);
    EXPECT_FALSE(second->setAside);

    // Put right, bad again, and put right by another process before anyone was told.
    const std::string good = withChecksumHeader(serializeSettingsDocument(older));
    writeBytes(f.store.settingsPath(), good);
    EXPECT_EQ(f.store.current().settings.lastPresetName, "older");
    writeBytes(f.store.settingsPath(), "broken again");
    f.store.current();
    writeBytes(f.store.settingsPath(), good);
    EXPECT_EQ(f.store.current().settings.lastPresetName, "older");
    EXPECT_FALSE(f.store.takeRecovery().has_value()) << "nothing is wrong any more";
}

// What is told when nobody took the note of the read before the file was replaced: the
// replace, with where the settings came from.
TEST(SettingsStore, AReplaceNotToldBeforeIsToldAsDone)
{
    struct Case {
        const char* what;
        bool backupUsable;
        bool changeAfterRead; // else the read itself replaces it (installing the built-ins)
    };
    const Case cases[] = {
        {"the backup read, then a change", true, true},
        {"neither usable: the defaults written at the read", false, false},
    };
    for (const Case& c : cases) {
        StoreFixture f;
        saveTwoGenerations(f.store, "old", "new");
        writeBytes(f.store.settingsPath(), "broken");
        if (!c.backupUsable)
            writeBytes(f.store.backupPath(), "broken too");
        f.store.current();
        if (c.changeAfterRead) {
            ASSERT_TRUE(f.store.saveEffectPreset(effectPreset("after", -10.0f))) << c.what;
        }

        const std::optional<StoreRecovery> recovery = f.store.takeRecovery();
        ASSERT_TRUE(recovery.has_value()) << c.what;
        EXPECT_EQ(recovery->fromBackup, c.backupUsable) << c.what;
        EXPECT_TRUE(recovery->setAside) << c.what;
        EXPECT_EQ(readBytes(recovery->keptAt), "broken") << c.what;
        EXPECT_FALSE(f.store.takeRecovery().has_value()) << c.what << ": once";
        ASSERT_TRUE(f.store.saveEffectPreset(effectPreset("later", -10.0f))) << c.what;
        EXPECT_FALSE(f.store.takeRecovery().has_value()) << c.what;
    }
}

// A change that kept the damaged file aside but could not replace it has replaced
// nothing: it is not told as done, and the change that does replace it later tells
// nothing new.
TEST(SettingsStore, AFailedReplaceOfADamagedFileIsNotToldAsDone)
{
    StoreFixture f;
    saveTwoGenerations(f.store, "old", "new");
    writeBytes(f.store.settingsPath(), "broken");
    LastingRefusal stuck(f.store.settingsPath());
    if (!stuck.whyNot().empty())
        GTEST_SKIP() << "not run: " << stuck.whyNot();

    EXPECT_FALSE(f.store.saveEffectPreset(effectPreset("refused", -10.0f)));
    EXPECT_EQ(f.store.lastFailure().error, StoreError::ReplaceFailed);
    EXPECT_EQ(readBytes(f.store.settingsPath()), "broken");
    const std::optional<StoreRecovery> told = f.store.takeRecovery();
    ASSERT_TRUE(told.has_value()) << "the read that fell back from it";
    EXPECT_TRUE(told->fromBackup);
    EXPECT_FALSE(told->setAside) << "nothing was replaced";

    EXPECT_FALSE(f.store.saveEffectPreset(effectPreset("refused again", -10.0f)));
    EXPECT_FALSE(f.store.takeRecovery().has_value()) << "the same file, told already";

    stuck.release();
    ASSERT_TRUE(f.store.saveEffectPreset(effectPreset("after", -10.0f)));
    EXPECT_FALSE(f.store.takeRecovery().has_value()) << "told at the read";
    EXPECT_EQ(readBytes(f.store.unreadablePath()), "broken");
    const SettingsDocument after = f.store.load();
    EXPECT_EQ(after.settings.lastPresetName, "old");
    ASSERT_EQ(after.presets.size(), 1u);
    EXPECT_EQ(after.presets[0].name, "after");
}

TEST(SettingsStore, DocumentWithANonFiniteNumberIsNeverSaved)
{
    StoreFixture f;
    ASSERT_TRUE(f.store.saveEffectPreset(effectPreset("fine", -20.0f)));
    const std::string before = readBytes(f.store.settingsPath());

    EXPECT_FALSE(f.store.saveEffectPreset(effectPreset("nan", std::numeric_limits<float>::quiet_NaN())));
    EXPECT_FALSE(f.store.saveEffectPreset(effectPreset("inf", std::numeric_limits<float>::infinity())));
    EXPECT_EQ(readBytes(f.store.settingsPath()), before);
    EXPECT_EQ(temporaryFiles(f.store.folder()).size(), 1u) << "the latest refused file stays for inspection";

    // Leftover temporary files are removed by the next save.
    ASSERT_TRUE(f.store.saveEffectPreset(effectPreset("later", -9.0f)));
    EXPECT_TRUE(temporaryFiles(f.store.folder()).empty());
    EXPECT_EQ(f.store.load().presets.size(), 2u);
}

// Failure injection that works as root too: no permission bits, only things in the way.
TEST(SettingsStore, FolderThatCannotBeCreatedFailsQuietly)
{
    TempDir dir;
    writeBytes(dir.str() + "/file", "x");
    SettingsStore store(dir.str() + "/file/Kelvora");
    const SettingsDocument doc = store.load();
    EXPECT_EQ(doc.soundFxPresets.size(), 4u) << "the defaults with the built-ins";
    EXPECT_FALSE(store.save(doc));
    EXPECT_FALSE(store.saveEffectPreset(effectPreset("p", -1.0f)));
    EXPECT_FALSE(store.deleteKeyAssignPreset(defaultKeyAssignPresetName)) << "found in the defaults, but the save fails";
    EXPECT_EQ(readBytes(dir.str() + "/file"), "x");
}

TEST(SettingsStore, FoldersInPlaceOfItsFilesFailQuietly)
{
    {
        StoreFixture f; // the lock file's name is a folder: no change can be made
        saveTwoGenerations(f.store, "old", "new");
        const std::string before = readBytes(f.store.settingsPath());
        ASSERT_TRUE(removeFile(f.store.lockPath()));
        ASSERT_TRUE(createFolders(f.store.lockPath() + "/inside"));
        EXPECT_FALSE(f.store.saveEffectPreset(effectPreset("p", -1.0f)));
        EXPECT_EQ(f.store.lastFailure().error, StoreError::LockFailed);
        EXPECT_EQ(readBytes(f.store.settingsPath()), before);
        EXPECT_EQ(f.store.load().settings.lastPresetName, "new") << "reading takes no lock";
        EXPECT_TRUE(pathExists(f.store.lockPath() + "/inside"));
    }
    {
        StoreFixture f; // a folder named like a leftover temporary file is left alone
        saveTwoGenerations(f.store, "old", "new");
        ASSERT_TRUE(createFolders(f.store.settingsPath() + ".tmp/inside"));
        EXPECT_TRUE(f.store.saveEffectPreset(effectPreset("p", -1.0f)));
        EXPECT_TRUE(pathExists(f.store.settingsPath() + ".tmp/inside"));
    }
    {
        StoreFixture f; // the settings file's name is a folder
        ASSERT_TRUE(createFolders(f.store.settingsPath() + "/inside"));
        const SettingsDocument doc = f.store.load();
        EXPECT_EQ(doc.soundFxPresets.size(), 4u);
        EXPECT_FALSE(f.store.save(doc));
        EXPECT_TRUE(pathExists(f.store.settingsPath() + "/inside"));
    }
    {
        StoreFixture f; // the backup's name is a folder: the save goes on without a backup
        ASSERT_TRUE(createFolders(f.store.backupPath() + "/inside"));
        f.store.load();
        ASSERT_TRUE(f.store.saveEffectPreset(effectPreset("p", -1.0f)));
        EXPECT_EQ(f.store.load().presets.size(), 1u);
        EXPECT_TRUE(pathExists(f.store.backupPath() + "/inside"));
    }
    {
        StoreFixture f; // no place to keep an unusable file: it is not replaced
        saveTwoGenerations(f.store, "old", "new");
        const std::string broken = damaged(readBytes(f.store.settingsPath()));
        writeBytes(f.store.settingsPath(), broken);
        ASSERT_TRUE(createFolders(f.store.unreadablePath() + "/inside"));
        EXPECT_FALSE(f.store.saveEffectPreset(effectPreset("p", -1.0f)));
        EXPECT_EQ(readBytes(f.store.settingsPath()), broken);
    }
}

TEST(SettingsStore, EmptyFolderArgumentUsesThePerUserFolder)
{
#ifdef _WIN32
    // Windows gives no way to point the roaming folder elsewhere for one process, and
    // tests never write a real user's settings: only the folder is checked here.
    EXPECT_EQ(SettingsStore("").folder(), defaultSettingsFolder());
    GTEST_SKIP() << "not run on Windows: a first load in the per-user folder (it cannot be pointed at a "
                    "temporary folder there)";
#else
    TempDir config;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    setenv("XDG_CONFIG_HOME", config.str().c_str(), 1);

    SettingsStore store("");
    EXPECT_EQ(store.folder(), config.str() + "/Kelvora");
    store.load();
    EXPECT_TRUE(SettingsStore::tryLoadFile(config.str() + "/Kelvora/settings.json").has_value());

    if (saved)
        setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
#endif
}

TEST(SettingsStore, StoresOnTheSameFolderSeeEachOthersWrites)
{
    TempDir dir;
    SettingsStore a(dir.str()), b(dir.str());
    ASSERT_TRUE(a.saveEffectPreset(effectPreset("from a", -3.0f)));
    ASSERT_TRUE(b.saveEffectPreset(effectPreset("from b", -4.0f)));
    const SettingsDocument doc = a.load();
    ASSERT_EQ(doc.presets.size(), 2u);
    EXPECT_EQ(doc.presets[0].name, "from a");
    EXPECT_EQ(doc.presets[1].name, "from b");
}

// A checksummed file of a few hundred kilobytes whose lists hold empty objects stands for
// a document far over the size limit, as every empty record is filled with its defaults.
// Read as it stands it cost seconds and gigabytes on every load, and no save could ever
// succeed. It is an unusable file: the backup is read, and the next save keeps it aside.
TEST(SettingsStore, SmallFileThatExpandsBeyondTheSizeLimitIsUnusable)
{
    struct Case {
        const char* what;
        std::string list;
    };
    std::string empties = "{}";
    for (int i = 1; i < 100000; ++i)
        empties += ",{}";
    // (The items of a diagnosis, the other list without a bound, are covered with the
    // document's reader under a small limit.)
    const Case cases[] = {
        {"sound-quality presets", "\"presets\": [" + empties + "]"},
        {"sound-effects presets", "\"soundFxPresets\": [" + empties + "]"},
        {"key-assignment presets", "\"keyAssignPresets\": [" + empties + "]"},
    };
    for (const Case& c : cases) {
        StoreFixture f;
        saveTwoGenerations(f.store, "old", "new");
        const std::string backup = readBytes(f.store.backupPath());
        const std::string bomb = withChecksumHeader("{\"version\": 2, " + c.list + "}");
        ASSERT_LT(bomb.size(), kMaxSettingsFileBytes / 16) << c.what;
        writeBytes(f.store.settingsPath(), bomb);

        EXPECT_FALSE(SettingsStore::tryLoadFile(f.store.settingsPath()).has_value()) << c.what;
        EXPECT_EQ(f.store.load().settings.lastPresetName, "old") << c.what << ": the backup is read";
        ASSERT_TRUE(f.store.saveEffectPreset(effectPreset(c.what, -6.0f))) << c.what;
        EXPECT_EQ(readBytes(f.store.unreadablePath()), bomb) << c.what;
        EXPECT_EQ(readBytes(f.store.backupPath()), backup) << c.what << ": the good backup survives";
        const SettingsDocument after = f.store.load();
        EXPECT_EQ(after.settings.lastPresetName, "old") << c.what;
        ASSERT_EQ(after.presets.size(), 1u) << c.what;
        EXPECT_EQ(after.presets[0].name, c.what);
    }
}

TEST(SettingsStore, DocumentOverTheSizeLimitIsNotWritten)
{
    StoreFixture f;
    SettingsDocument doc = f.store.load();
    const std::string before = readBytes(f.store.settingsPath());
    doc.settings.lastPresetName.assign(kMaxSettingsFileBytes, 'x');
    EXPECT_FALSE(f.store.save(doc));
    EXPECT_EQ(f.store.lastFailure().error, StoreError::TooLarge);
    EXPECT_EQ(readBytes(f.store.settingsPath()), before);
    EXPECT_TRUE(temporaryFiles(f.store.folder()).empty()) << "nothing was written";
}

// A settings file that is a symbolic link (kept in a dotfiles folder) stays a link; its
// target is replaced, from a temporary file beside the target, and the lock is taken
// beside the target too, so that stores that reach the file by other names share it.
TEST(SettingsStore, SettingsFileThatIsALinkStaysALinkAndItsTargetIsReplaced)
{
#ifdef _WIN32
    GTEST_SKIP() << "not run on Windows: a settings file that is a symbolic link (making one needs a privilege there)";
#else
    struct Case {
        const char* what;
        bool relative;
        bool chain;
    };
    const Case cases[] = {{"absolute link", false, false}, {"relative link", true, false}, {"chain of links", true, true}};
    for (const Case& c : cases) {
        StoreFixture f;
        const std::string dotfiles = f.dir.str() + "/dotfiles";
        ASSERT_TRUE(createFolders(dotfiles));
        ASSERT_TRUE(createFolders(f.store.folder()));
        const std::string target = dotfiles + "/kelvora.json";
        std::string linkTo = c.relative ? "../dotfiles/kelvora.json" : target;
        if (c.chain) {
            ASSERT_EQ(::symlink("kelvora.json", (dotfiles + "/current").c_str()), 0);
            linkTo = "../dotfiles/current";
        }
        ASSERT_EQ(::symlink(linkTo.c_str(), f.store.settingsPath().c_str()), 0) << c.what;

        SettingsDocument doc = f.store.load(); // creates the target through the link
        doc.settings.lastPresetName = "first";
        ASSERT_TRUE(f.store.save(doc)) << c.what << " " << static_cast<int>(f.store.lastFailure().error) << " "
                                       << f.store.lastFailure().systemError;
        ASSERT_TRUE(f.store.saveEffectPreset(effectPreset("second", -3.0f))) << c.what;

        struct stat st {};
        ASSERT_EQ(::lstat(f.store.settingsPath().c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.what << ": the link was replaced by a file";
        const std::optional<SettingsDocument> inTarget = SettingsStore::tryLoadFile(target);
        ASSERT_TRUE(inTarget.has_value()) << c.what;
        EXPECT_EQ(inTarget->settings.lastPresetName, "first");
        ASSERT_EQ(inTarget->presets.size(), 1u) << c.what;
        EXPECT_EQ(f.store.load().presets.size(), 1u) << c.what;

        EXPECT_EQ(f.store.lockPath(), target + ".lock") << c.what;
        EXPECT_TRUE(pathExists(target + ".lock")) << c.what;
        const std::optional<SettingsDocument> backup = SettingsStore::tryLoadFile(f.store.backupPath());
        ASSERT_TRUE(backup.has_value()) << c.what;
        EXPECT_TRUE(backup->presets.empty()) << c.what << ": the backup holds the file before the last save";
        EXPECT_TRUE(temporaryFiles(dotfiles).empty()) << c.what;
        EXPECT_TRUE(temporaryFiles(f.store.folder()).empty()) << c.what;
    }
#endif
}

// While another process holds the lock, a change waits for it, then gives up with Busy
// instead of hanging the window; reading goes on meanwhile.
TEST(SettingsStore, ChangeGivesUpWhenTheLockIsHeldTooLong)
{
    StoreFixture f;
    ASSERT_TRUE(f.store.saveEffectPreset(effectPreset("before", -1.0f)));
    const std::string before = readBytes(f.store.settingsPath());

    FileLock other;
    ASSERT_TRUE(other.acquire(f.store.lockPath(), std::chrono::milliseconds(0)));
    f.store.setLockWait(std::chrono::milliseconds(30));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(f.store.saveEffectPreset(effectPreset("blocked", -2.0f)));
    EXPECT_EQ(f.store.lastFailure().error, StoreError::Busy);
    EXPECT_FALSE(f.store.deleteEffectPreset("before"));
    EXPECT_EQ(f.store.lastFailure().error, StoreError::Busy);
    EXPECT_FALSE(f.store.save(f.store.load()));
    EXPECT_EQ(f.store.lastFailure().error, StoreError::Busy);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << "the waits are bounded";
    EXPECT_EQ(readBytes(f.store.settingsPath()), before);
    EXPECT_EQ(f.store.load().presets.size(), 1u);

    other.release();
    EXPECT_TRUE(f.store.saveEffectPreset(effectPreset("after", -3.0f)));
    EXPECT_EQ(f.store.load().presets.size(), 2u);
}

#ifdef _WIN32
// A replace that is refused for good (a read-only settings file, missing rights) fails
// the change at once, leaving the settings file as it was: waiting for it only froze the
// interface, for two seconds per rename of the change.
TEST(SettingsStore, ChangeFailsAtOnceWhenTheFileCanNeverBeReplaced)
{
    struct Case {
        const char* what;
        bool damaged; // a damaged file is set aside first: one more rename
    };
    const Case cases[] = {{"a usable settings file", false}, {"a damaged settings file", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreFixture f;
        saveTwoGenerations(f.store, "old", "new");
        if (c.damaged)
            writeBytes(f.store.settingsPath(), damaged(readBytes(f.store.settingsPath())));
        const std::string before = readBytes(f.store.settingsPath());
        LastingRefusal refusal(f.store.settingsPath());
        if (!refusal.whyNot().empty())
            GTEST_SKIP() << "not run: " << refusal.whyNot();

        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(f.store.saveEffectPreset(effectPreset("refused", -1.0f)));
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        EXPECT_LT(took, std::chrono::seconds(1)) << "waited " << took.count() << " ms for a refusal that lasts";
        EXPECT_EQ(f.store.lastFailure().error, StoreError::ReplaceFailed);
        EXPECT_EQ(f.store.lastFailure().systemError, EACCES);
        EXPECT_EQ(readBytes(f.store.settingsPath()), before);
        EXPECT_TRUE(temporaryFiles(f.store.folder()).empty());
        EXPECT_EQ(f.store.load().settings.lastPresetName, c.damaged ? "old" : "new");
        EXPECT_TRUE(f.store.load().presets.empty());
    }
}

// Programs that hold the settings file and the backup open for longer than a change
// waits (as most programs open files: without sharing delete): the change gives up after
// one wait for all its renames, not one for each, and leaves both files as they were.
TEST(SettingsStore, ChangeWaitsOnceInAllForFilesHeldOpen)
{
    StoreFixture f;
    saveTwoGenerations(f.store, "old", "new");
    const std::string before = readBytes(f.store.settingsPath());
    const std::string backupBefore = readBytes(f.store.backupPath());
    std::vector<HANDLE> holders;
    for (const std::string& path : {f.store.settingsPath(), f.store.backupPath()}) {
        holders.push_back(CreateFileW(KelvoraTest::fsPath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_NE(holders.back(), INVALID_HANDLE_VALUE) << path;
    }

    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(f.store.saveEffectPreset(effectPreset("held", -1.0f)));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    for (HANDLE h : holders)
        CloseHandle(h);
    EXPECT_GE(took, kReplaceWait - std::chrono::milliseconds(100)) << "a holder that may let go is waited for";
    EXPECT_LT(took, kReplaceWait + std::chrono::seconds(1)) << "waited " << took.count() << " ms in all";
    EXPECT_EQ(f.store.lastFailure().error, StoreError::ReplaceFailed);
    EXPECT_EQ(readBytes(f.store.settingsPath()), before);
    EXPECT_EQ(readBytes(f.store.backupPath()), backupBefore);

    // The backup's second name of the held file could not be removed either; the next
    // change does that.
    ASSERT_TRUE(f.store.saveEffectPreset(effectPreset("let go", -1.0f)));
    EXPECT_EQ(readBytes(f.store.backupPath()), before);
    EXPECT_TRUE(temporaryFiles(f.store.folder()).empty());
}
#endif

// A change works on the file as it is when it holds the lock, not on a document read
// before: what another store saved in between stays.
TEST(SettingsStore, UpdateAppliesItsChangeToTheFileAsItIsNow)
{
    TempDir dir;
    SettingsStore mine(dir.str()), other(dir.str());
    ASSERT_TRUE(mine.saveEffectPreset(effectPreset("a", -1.0f)));
    const SettingsDocument stale = mine.load();
    ASSERT_TRUE(other.saveEffectPreset(effectPreset("b", -2.0f)));

    ASSERT_TRUE(mine.update([&](SettingsDocument& d) {
        EXPECT_EQ(d.presets.size(), stale.presets.size() + 1) << "the change sees the other store's preset";
        findNamed(d.presets, std::string("a"))->description = "renamed";
        return true;
    }));
    const SettingsDocument now = mine.load();
    ASSERT_EQ(now.presets.size(), 2u);
    EXPECT_EQ(now.presets[0].description, "renamed");
    EXPECT_EQ(now.presets[1].name, "b");

    EXPECT_FALSE(mine.update([](SettingsDocument&) { return false; }));
    EXPECT_EQ(mine.lastFailure().error, StoreError::NotFound);
    EXPECT_FALSE(mine.update([](SettingsDocument&) -> bool { throw std::runtime_error("x"); }));
    EXPECT_EQ(mine.load().presets.size(), 2u);
}
