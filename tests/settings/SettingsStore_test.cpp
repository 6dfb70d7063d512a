#include "settings/SettingsStore.h"

#include "settings/BuiltinPresets.h"
#include "settings/Platform.h"
#include "settings/SettingsEnvelope.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <regex>
#include <string>

#include <sys/stat.h>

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

ino_t inodeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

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
    EXPECT_FALSE(pathExists(f.store.temporaryPath()));
    EXPECT_FALSE(pathExists(f.store.unreadablePath()));

    const std::optional<SettingsDocument> onDisk = SettingsStore::tryLoadFile(f.store.settingsPath());
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(onDisk->soundFxPresets.size(), 4u);
    EXPECT_EQ(onDisk->keyAssignments, builtInKeyAssignments());

    // Loading again finds the built-ins and writes nothing.
    const ino_t before = inodeOf(f.store.settingsPath());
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
    ASSERT_EQ(std::remove(f.store.settingsPath().c_str()), 0);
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
    const ino_t inode = inodeOf(f.store.settingsPath());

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

TEST(SettingsStore, DeletingTheDefaultKeyLayoutBringsEveryBuiltInBack)
{
    StoreFixture f;
    KeyAssignments mine;
    mine.keys[0].hasSoundFxPreset = true;
    mine.keys[0].soundFxPresetName = "mine";
    ASSERT_TRUE(f.store.saveKeyAssignments(mine));
    SoundFxPreset changed = builtInSoundFxPresets()[3];
    changed.delay.timeMs = 999.0f;
    ASSERT_TRUE(f.store.saveSoundFxPreset(changed));

    ASSERT_TRUE(f.store.deleteKeyAssignPreset(defaultKeyAssignPresetName));
    const SettingsDocument doc = f.store.load();
    EXPECT_EQ(doc.keyAssignments, builtInKeyAssignments()) << "the user's assignments are replaced";
    ASSERT_EQ(doc.keyAssignPresets.size(), 1u);
    ASSERT_EQ(doc.soundFxPresets.size(), 4u);
    EXPECT_EQ(doc.soundFxPresets[3].delay.timeMs, 212.0f);

    const std::optional<SettingsDocument> onDisk = SettingsStore::tryLoadFile(f.store.settingsPath());
    ASSERT_TRUE(onDisk.has_value()) << "the reinstall is written at once";
    EXPECT_EQ(onDisk->keyAssignPresets.size(), 1u);
}

TEST(SettingsStore, DocumentWithANonFiniteNumberIsNeverSaved)
{
    StoreFixture f;
    ASSERT_TRUE(f.store.saveEffectPreset(effectPreset("fine", -20.0f)));
    const std::string before = readBytes(f.store.settingsPath());

    EXPECT_FALSE(f.store.saveEffectPreset(effectPreset("nan", std::numeric_limits<float>::quiet_NaN())));
    EXPECT_FALSE(f.store.saveEffectPreset(effectPreset("inf", std::numeric_limits<float>::infinity())));
    EXPECT_EQ(readBytes(f.store.settingsPath()), before);
    EXPECT_TRUE(pathExists(f.store.temporaryPath())) << "the refused file stays for inspection";

    // The leftover temporary file is simply overwritten by the next save.
    ASSERT_TRUE(f.store.saveEffectPreset(effectPreset("later", -9.0f)));
    EXPECT_FALSE(pathExists(f.store.temporaryPath()));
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
        StoreFixture f; // the temporary file's name is a folder
        saveTwoGenerations(f.store, "old", "new");
        const std::string before = readBytes(f.store.settingsPath());
        ASSERT_TRUE(createFolders(f.store.temporaryPath() + "/inside"));
        EXPECT_FALSE(f.store.saveEffectPreset(effectPreset("p", -1.0f)));
        EXPECT_EQ(readBytes(f.store.settingsPath()), before);
        EXPECT_TRUE(pathExists(f.store.temporaryPath() + "/inside"));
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
