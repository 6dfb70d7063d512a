// A user named 山田 has the settings folder C:\Users\山田\AppData\Roaming\Kelvora. Paths are
// UTF-8 inside the store and must reach the system as those very characters: a call that
// read them in the ANSI code page would make, and later miss, a folder of other
// characters beside the user's own.

#include "settings/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Kelvora;
using KelvoraTest::TempDir;

TEST(SettingsStoreFolderName, FolderNamedOutsideTheAnsiCodePageHoldsEveryFileUnderItsOwnName)
{
    TempDir dir;
    const std::filesystem::path folder = dir.path() / u8"山田" / "AppData" / "Roaming" / "Kelvora";
    SettingsStore store(KelvoraTest::utf8(folder));
    SettingsDocument doc = store.load();
    doc.settings.lastPresetName = "声";
    ASSERT_TRUE(store.save(doc));
    EffectPreset preset;
    preset.name = "voice";
    ASSERT_TRUE(store.saveEffectPreset(preset));

    for (const char* name : {"settings.json", "settings.json.bak", "settings.json.lock"})
        EXPECT_TRUE(std::filesystem::is_regular_file(folder / name)) << name;
    std::vector<std::string> inFolder, beside;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        inFolder.push_back(KelvoraTest::utf8(e.path().filename()));
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        beside.push_back(KelvoraTest::utf8(e.path().filename()));
    EXPECT_EQ(inFolder.size(), 3u) << "no temporary file is left";
    EXPECT_EQ(beside, std::vector<std::string>{"山田"});

    const SettingsDocument loaded = store.load();
    EXPECT_EQ(loaded.settings.lastPresetName, "声");
    ASSERT_EQ(loaded.presets.size(), 1u);
    EXPECT_EQ(loaded.presets[0].name, "voice");
}
