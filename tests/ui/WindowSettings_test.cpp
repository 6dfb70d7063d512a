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

struct WindowSettings : ::testing::Test {
    Instance instance;
    std::unique_ptr<TestWindow> w;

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

// The settings file goes bad while the window is open: the next save works on the
// backup's settings and keeps the damaged file aside, and the window says so once.
TEST_F(WindowSettings, ADamagedFileReplacedByItsBackupIsToldOnce)
{
    openWindow();
    ASSERT_TRUE(store().saveEffectPreset(EffectPreset{}));
    std::string file = readWholeFile(store().settingsPath(), kMaxSettingsFileBytes).value();
    file[file.size() / 2] ^= 0x01;
    ASSERT_TRUE(writeWholeFile(store().settingsPath(), file));
    w->tick(0.016);
    EXPECT_TRUE(recoveryBoxes().isEmpty()) << "nothing was replaced yet";

    EffectPreset later;
    later.name = "later";
    ASSERT_TRUE(store().saveEffectPreset(later));
    w->tick(0.016);
    ASSERT_EQ(recoveryBoxes().size(), 1);
    QMessageBox* box = recoveryBoxes().front();
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal()) << "the window goes on";
    EXPECT_TRUE(box->text().contains(QString::fromStdString(store().unreadablePath())));
    EXPECT_TRUE(box->text().contains(QStringLiteral("バックアップ")));

    ASSERT_TRUE(store().saveEffectPreset(later));
    w->tick(0.016);
    w->tick(0.016);
    EXPECT_EQ(recoveryBoxes().size(), 1) << "once";
    box->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w->tick(0.016);
    EXPECT_TRUE(recoveryBoxes().isEmpty());

    setLanguage("en");
    const QString english = storeRecoveryText({true, "/x/settings.json.unreadable"});
    setLanguage("ja");
    EXPECT_TRUE(english.contains(QStringLiteral("restored from the backup")));
    EXPECT_TRUE(english.contains(QStringLiteral("/x/settings.json.unreadable")));
}
