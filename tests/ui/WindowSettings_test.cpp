// The window and the settings file: the built-in key layout deleted while the user's keys
// and presets stand, and a damaged settings file replaced while the window is open.

#include "WindowTestSupport.h"

#include "settings/BuiltinPresets.h"
#include "settings/SettingsEnvelope.h"
#include "ui/Language.h"
#include "ui/StoreMessages.h"
#include "ui/panels/KeyAssignPanel.h"
#include "ui/panels/KeyAssignPresetsPanel.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace Kelvora;
using namespace KelvoraTest;

namespace {

// What the store tells, in English.
QString englishRecoveryText(const StoreRecovery& recovery)
{
    const std::string before = currentLanguage();
    setLanguage("en");
    const QString text = storeRecoveryText(recovery);
    setLanguage(before);
    return text;
}

struct WindowSettings : ::testing::Test {
    Instance instance;
    std::unique_ptr<TestWindow> w;
    const std::string languageBefore = currentLanguage();

    // The window starts in Japanese, whatever an earlier test left.
    void SetUp() override { setLanguage("ja"); }
    void TearDown() override
    {
        w.reset();
        setLanguage(languageBefore);
    }

    SettingsStore& store() { return instance.store(); }
    void openWindow()
    {
        w = std::make_unique<TestWindow>(nullptr, instance.state);
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    void press(int key)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &down);
    }
    QList<QMessageBox*> recoveryBoxes() const
    {
        return w->findChildren<QMessageBox*>(QStringLiteral("storeRecoveryBox"));
    }
};

} // namespace

// Deleting the built-in layout's card puts back only what is missing: the user's keys and
// the user's version of a built-in effects preset stay, and the open editor and the arrow
// keys go on with what the file holds.
TEST_F(WindowSettings, DeletingTheBuiltInKeyLayoutKeepsTheUsersWork)
{
    SoundFxPreset echo = builtInSoundFxPresets()[2];
    echo.delay.timeMs = 777.0f;
    ASSERT_TRUE(store().saveSoundFxPreset(echo));
    KeyAssignments mine;
    mine.keys[0] = {false, true, "", echo.name, KeyMode::Momentary, "Echo"};
    ASSERT_TRUE(store().saveKeyAssignments(mine));

    openWindow();
    w->showKeyAssignEditor();
    w->keyAssignPanel->selectKey(1);

    // What the card's Delete does: delete, then the list reads the file again.
    ASSERT_TRUE(store().deleteKeyAssignPreset(defaultKeyAssignPresetName));
    w->keyAssignPresetsPanel->refreshList();

    QTest::keyClicks(w->keyAssignPanel->nameEdit, "Down!");
    QTest::keyClick(w->keyAssignPanel->nameEdit, Qt::Key_Return);
    w->keyAssignPanel->nameEdit->clearFocus();

    const SettingsDocument doc = store().load();
    EXPECT_EQ(doc.keyAssignments.keys[0], mine.keys[0]);
    EXPECT_EQ(doc.keyAssignments.keys[1].keyName, "Down!");
    EXPECT_EQ(findNamed(doc.soundFxPresets, echo.name)->delay.timeMs, 777.0f);
    EXPECT_NE(findNamed(doc.keyAssignPresets, std::string(defaultKeyAssignPresetName)), nullptr);
    EXPECT_EQ(w->keyAssignPanel->assignments(), doc.keyAssignments);

    press(Qt::Key_Up);
    EXPECT_EQ(w->heldKey(), 0);
    EXPECT_EQ(w->publishedSoundFxPreset().delay.timeMs, 777.0f);
}

// The settings file went bad before the window opened: the first time the window is
// seen it says that it shows the backup's settings and where the damaged file will be
// kept; the change that keeps it there tells nothing new.
TEST_F(WindowSettings, ADamagedFileIsToldWhenTheWindowFirstShowsTheBackup)
{
    ASSERT_TRUE(store().saveEffectPreset(EffectPreset{}));
    EffectPreset newest;
    newest.name = "newest";
    ASSERT_TRUE(store().saveEffectPreset(newest));
    std::string file = readWholeFile(store().settingsPath(), kMaxSettingsFileBytes).value();
    file[file.size() / 2] ^= 0x01;
    ASSERT_TRUE(writeWholeFile(store().settingsPath(), file));

    openWindow();
    w->tick(0.016);
    ASSERT_EQ(recoveryBoxes().size(), 1);
    QMessageBox* box = recoveryBoxes().front();
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal()) << "the window goes on";
    EXPECT_TRUE(box->text().contains(QString::fromStdString(store().unreadablePath())));
    EXPECT_TRUE(box->text().contains(QStringLiteral("バックアップの設定を表示しています")));
    EXPECT_TRUE(box->text().contains(QStringLiteral("次に変更を保存するとき")));
    EXPECT_FALSE(pathExists(store().unreadablePath())) << "showing changes no file";
    box->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EffectPreset later;
    later.name = "later";
    ASSERT_TRUE(store().saveEffectPreset(later));
    w->tick(0.016);
    EXPECT_TRUE(recoveryBoxes().isEmpty()) << "told once";
    EXPECT_EQ(readWholeFile(store().unreadablePath(), kMaxSettingsFileBytes), file);

    const QString english = englishRecoveryText({false, "/x/settings.json.unreadable", false});
    EXPECT_TRUE(english.contains(QStringLiteral("the default settings are shown")));
    EXPECT_TRUE(english.contains(QStringLiteral("/x/settings.json.unreadable")));
    EXPECT_TRUE(english.contains(QStringLiteral("When the next change is saved")));
}

// The settings file goes bad while the window is open: nothing tells until something
// reads it; the change that reads it keeps it aside, and the window says so once.
TEST_F(WindowSettings, ADamagedFileReplacedByItsBackupIsToldOnce)
{
    openWindow();
    ASSERT_TRUE(store().saveEffectPreset(EffectPreset{}));
    std::string file = readWholeFile(store().settingsPath(), kMaxSettingsFileBytes).value();
    file[file.size() / 2] ^= 0x01;
    ASSERT_TRUE(writeWholeFile(store().settingsPath(), file));
    w->tick(0.016);
    EXPECT_TRUE(recoveryBoxes().isEmpty()) << "nothing has read it yet";

    EffectPreset later;
    later.name = "later";
    ASSERT_TRUE(store().saveEffectPreset(later));
    w->tick(0.016);
    ASSERT_EQ(recoveryBoxes().size(), 1);
    QMessageBox* box = recoveryBoxes().front();
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->text().contains(QString::fromStdString(store().unreadablePath())));
    EXPECT_TRUE(box->text().contains(QStringLiteral("バックアップから設定を復元しました")));

    ASSERT_TRUE(store().saveEffectPreset(later));
    w->tick(0.016);
    w->tick(0.016);
    EXPECT_EQ(recoveryBoxes().size(), 1) << "once";
    box->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w->tick(0.016);
    EXPECT_TRUE(recoveryBoxes().isEmpty());

    const QString english = englishRecoveryText({true, "/x/settings.json.unreadable", true});
    EXPECT_TRUE(english.contains(QStringLiteral("restored from the backup")));
    EXPECT_TRUE(english.contains(QStringLiteral("/x/settings.json.unreadable")));
}
