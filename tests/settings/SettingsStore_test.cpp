#include "settings/SettingsStore.h"

#include "settings/BuiltinPresets.h"
#include "settings/Platform.h"
#include "settings/SettingsEnvelope.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kelvora;
using KelvoraTest::TempDir;

namespace {

std::string folderIn(const TempDir& dir) { return dir.str() + "/Kelvora"; }

} // namespace

TEST(SettingsStore, FirstLoadCreatesTheFileWithTheBuiltIns)
{
    TempDir dir;
    SettingsStore store(folderIn(dir));
    const SettingsDocument doc = store.load();

    ASSERT_EQ(doc.soundFxPresets.size(), 4u);
    ASSERT_EQ(doc.keyAssignPresets.size(), 1u);
    EXPECT_EQ(doc.keyAssignPresets[0].name, defaultKeyAssignPresetName);
    EXPECT_EQ(doc.keyAssignments, builtInKeyAssignments());
    EXPECT_TRUE(pathExists(store.settingsPath()));
    EXPECT_FALSE(pathExists(store.backupPath())) << "the first save has nothing to back up";
    EXPECT_FALSE(pathExists(store.temporaryPath()));

    const std::optional<SettingsDocument> onDisk = SettingsStore::tryLoadFile(store.settingsPath());
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(onDisk->soundFxPresets.size(), 4u);

    // A second save backs up the first file.
    EXPECT_TRUE(store.save(doc));
    EXPECT_TRUE(SettingsStore::tryLoadFile(store.backupPath()).has_value());
}
