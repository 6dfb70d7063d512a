// The key-assignment editor against a real settings store in a temporary folder: what it
// reads at start and whenever it is shown, that every edit reaches the file (a key name
// once typing pauses or the editing ends) changing only its own field, the plate and the
// header, and how it behaves without a store or when the file cannot be written.

#include "PanelStoreSupport.h"
#include "UiTestSupport.h"
#include "support/TempDir.h"

#include "settings/BuiltinPresets.h"
#include "settings/Json.h"
#include "settings/KeyAssignments.h"
#include "settings/SettingsStore.h"
#include "ui/Language.h"
#include "ui/MetaTypes.h"
#include "ui/panels/KeyAssignPanel.h"
#include "ui/widgets/ElidingLabel.h"
#include "ui/widgets/MeterFaderWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>

using namespace Kelvora;
using namespace KelvoraTest;

namespace Kelvora {

// A failed comparison shows the bindings as the settings file spells them, not as bytes.
static void PrintTo(const KeyAssignments& ka, std::ostream* os)
{
    JsonWriter writer;
    writeJsonPretty(writer, keyAssignmentsToJson(ka));
    *os << writer.out.str();
}

} // namespace Kelvora

namespace {

struct KeyAssign : ::testing::Test {
    TempDir dir;
    SettingsStore store{dir.str()};
    KeyAssign()
    {
        registerMetaTypes();
        setLanguage("en");
    }
    ~KeyAssign() override { setLanguage("ja"); }

    KeyAssignments storedAssignments() { return store.load().keyAssignments; }
    void savePreset(const std::string& name)
    {
        EffectPreset p;
        p.name = name;
        store.saveEffectPreset(p);
    }
};

QStringList items(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

QStringList builtInFxNames()
{
    QStringList out;
    for (const SoundFxPreset& p : builtInSoundFxPresets())
        out << QString::fromStdString(p.name);
    return out;
}

bool isLit(const QPushButton* key)
{
    return !key->styleSheet().contains(QStringLiteral("#00BFAB"));
}

// Return ends the editing of the field, as leaving it does: a waiting name is written.
void finishTyping(QLineEdit* edit)
{
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

TEST_F(KeyAssign, StartsFromTheStoredAssignmentsWithTheSavedPresetsToChooseFrom)
{
    savePreset("Talk");
    savePreset("Sing");
    KeyAssignPanel panel(&store);
    // The first load of a fresh folder installs the built-in layout.
    EXPECT_EQ(panel.assignments(), builtInKeyAssignments());
    EXPECT_EQ(items(panel.soundCombo), (QStringList{"(none)", "Talk", "Sing"}));
    EXPECT_EQ(items(panel.fxCombo), QStringList{"(none)"} + builtInFxNames());
    EXPECT_EQ(panel.cardTitle->text(), "▼ Click a key to configure");

    panel.selectKey(1);
    EXPECT_EQ(panel.cardTitle->text(), "▼ Down settings");
    EXPECT_EQ(panel.headerLabel->text(), "Down");
    EXPECT_TRUE(panel.momentaryRadio->isChecked());
    EXPECT_EQ(panel.soundCombo->currentText(), "(none)");
    EXPECT_EQ(panel.fxCombo->currentText(), builtInFxNames()[1]);
}

TEST_F(KeyAssign, EveryEditIsWrittenAndANewPanelReadsItBack)
{
    savePreset("Talk");
    savePreset("Sing");
    KeyAssignPanel panel(&store);
    panel.show();
    QSignalSpy changed(&panel, &KeyAssignPanel::assignmentsChanged);
    panel.selectKey(1);
    EXPECT_EQ(changed.count(), 0);

    // One signal per keystroke; the name reaches the file when typing pauses.
    const size_t reads = store.fileReads();
    QTest::keyClicks(panel.nameEdit, "ab");
    EXPECT_EQ(storedAssignments().keys[1].keyName, "") << "not on every keystroke";
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedAssignments().keys[1].keyName == "ab"; }, 5000));
    EXPECT_EQ(store.fileReads(), reads) << "the panel's own write is not read back from the file";
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).value<KeyAssignments>().keys[1].keyName, "ab");
    EXPECT_EQ(panel.cardTitle->text(), "▼ ab settings");

    // The other fields are written at once.
    QTest::mouseClick(panel.toggleRadio, Qt::LeftButton);
    EXPECT_EQ(storedAssignments().keys[1].mode, KeyMode::Toggle);
    panel.soundCombo->setCurrentIndex(panel.soundCombo->findText("Sing"));
    panel.fxCombo->setCurrentIndex(0);
    EXPECT_EQ(changed.count(), 5);

    KeyBinding expected;
    expected.keyName = "ab";
    expected.mode = KeyMode::Toggle;
    expected.hasEffectPreset = true;
    expected.effectPresetName = "Sing";
    EXPECT_EQ(storedAssignments().keys[1], expected);
    EXPECT_EQ(storedAssignments(), panel.assignments());

    KeyAssignPanel again(&store);
    EXPECT_EQ(again.assignments(), panel.assignments());
    again.selectKey(1);
    EXPECT_EQ(again.nameEdit->text(), "ab");
    EXPECT_TRUE(again.toggleRadio->isChecked());
    EXPECT_EQ(again.soundCombo->currentText(), "Sing");
    EXPECT_EQ(again.fxCombo->currentText(), "(none)");
}

// Two filters, each with its window, on one settings file: each edit changes only its own
// field of the file as it is, and an editor shows what the file holds when it is shown.
TEST_F(KeyAssign, TwoEditorsOnOneFileKeepEachOthersEdits)
{
    SettingsStore otherStore(dir.str());
    KeyAssignPanel a(&store);
    KeyAssignPanel b(&otherStore);
    a.show();
    b.show();

    a.selectKey(0);
    QTest::keyClicks(a.nameEdit, "Sing");
    finishTyping(a.nameEdit);
    b.selectKey(1);
    QTest::keyClicks(b.nameEdit, "Robot");
    finishTyping(b.nameEdit);
    b.selectKey(2);
    b.fxCombo->setCurrentIndex(0);
    a.selectKey(3);
    QTest::mouseClick(a.toggleRadio, Qt::LeftButton);

    const KeyAssignments stored = storedAssignments();
    EXPECT_EQ(stored.keys[0].keyName, "Sing");
    EXPECT_EQ(stored.keys[1].keyName, "Robot");
    EXPECT_FALSE(stored.keys[2].hasSoundFxPreset);
    EXPECT_EQ(stored.keys[3].mode, KeyMode::Toggle);
    EXPECT_TRUE(stored.keys[3].hasSoundFxPreset) << "the rest of the binding as it was";
    EXPECT_EQ(a.assignments(), stored) << "an edit brings the editor in step with the file";

    b.hide();
    b.show();
    EXPECT_EQ(b.assignments(), stored);
    b.selectKey(0);
    EXPECT_EQ(b.nameEdit->text(), "Sing");
}

// A typed name is never lost: whatever ends the editing before the pause writes it.
TEST_F(KeyAssign, ATypedNameIsWrittenWhenTheEditorHidesOrGoes)
{
    struct Case {
        const char* what;
        std::function<void(std::unique_ptr<KeyAssignPanel>&)> end;
    };
    const Case cases[] = {
        {"hidden", [](std::unique_ptr<KeyAssignPanel>& p) { p->hide(); }},
        {"another key selected", [](std::unique_ptr<KeyAssignPanel>& p) { p->selectKey(2); }},
        {"store taken away", [](std::unique_ptr<KeyAssignPanel>& p) { p->setStore(nullptr); }},
        {"destroyed", [](std::unique_ptr<KeyAssignPanel>& p) { p.reset(); }},
    };
    for (const Case& c : cases) {
        auto panel = std::make_unique<KeyAssignPanel>(&store);
        panel->show();
        panel->selectKey(0);
        panel->nameEdit->clear();
        finishTyping(panel->nameEdit);
        QTest::keyClicks(panel->nameEdit, c.what);
        c.end(panel);
        EXPECT_EQ(storedAssignments().keys[0].keyName, c.what);
    }
}

// A trigger or preset changed while a typed name still waits, with no focus change first
// to write the name (an accessibility tool, a style whose controls take the focus only by
// Tab): the name's write reads the file back, and the change must not give way to the
// file's old value. The name may also be another key's, kept waiting by a write that
// failed when the selection moved on.
TEST_F(KeyAssign, AChangeWhileATypedNameWaitsKeepsTheNameAndTheChange)
{
    savePreset("Talk");
    struct Case {
        const char* field;
        std::function<void(KeyAssignPanel&)> change;
        std::function<bool(const KeyAssignPanel&)> inCard;
        std::function<bool(const KeyBinding&)> inFile;
    };
    // Down's built-in binding is momentary, with no sound preset and the second effects preset.
    const Case cases[] = {
        {"trigger", [](KeyAssignPanel& p) { p.toggleRadio->setChecked(true); },
         [](const KeyAssignPanel& p) { return p.toggleRadio->isChecked(); },
         [](const KeyBinding& b) { return b.mode == KeyMode::Toggle; }},
        {"sound preset", [](KeyAssignPanel& p) { p.soundCombo->setCurrentIndex(p.soundCombo->findText("Talk")); },
         [](const KeyAssignPanel& p) { return p.soundCombo->currentText() == "Talk"; },
         [](const KeyBinding& b) { return b.hasEffectPreset && b.effectPresetName == "Talk"; }},
        {"effects preset", [](KeyAssignPanel& p) { p.fxCombo->setCurrentIndex(0); },
         [](const KeyAssignPanel& p) { return p.fxCombo->currentIndex() == 0; },
         [](const KeyBinding& b) { return !b.hasSoundFxPreset; }},
    };
    for (const Case& c : cases) {
        for (const int namedKey : {1, 0}) {
            SCOPED_TRACE(std::string(c.field) + (namedKey == 1 ? ", the selected key named" : ", another key named"));
            store.saveKeyAssignments(builtInKeyAssignments());
            KeyAssignPanel panel(&store);
            panel.show();
            panel.selectKey(namedKey);
            QTest::keyClicks(panel.nameEdit, "Named");
            if (namedKey != 1) {
                MessageBoxWatch watch;
                FailingSaves failing(store);
                panel.selectKey(1);
            }
            ASSERT_NE(storedAssignments().keys[static_cast<size_t>(namedKey)].keyName, "Named") << "the name waits";

            c.change(panel);
            const KeyAssignments stored = storedAssignments();
            EXPECT_EQ(stored.keys[static_cast<size_t>(namedKey)].keyName, "Named");
            EXPECT_TRUE(c.inFile(stored.keys[1]));
            EXPECT_TRUE(c.inCard(panel));
            EXPECT_EQ(panel.nameEdit->text(), namedKey == 1 ? "Named" : "");
            EXPECT_EQ(panel.assignments(), stored);
        }
    }
}

// An edit a failed save left in the editor, a typed name whose key is no longer selected
// or a trigger or preset change, goes with the next save that works, whichever key or
// field that save is for; fields another window saved meanwhile stay as it left them,
// those of the binding the edit is for too.
TEST_F(KeyAssign, AnEditAFailedSaveKeptReachesTheFileWithTheNextSaveThatWorks)
{
    savePreset("Talk");
    struct Edit {
        const char* what;
        std::function<void(KeyAssignPanel&)> make;
        std::function<void(KeyAssignments&)> apply;
        // What another window saves meanwhile in another field of the edited binding.
        std::function<void(KeyAssignments&)> besideIt;
    };
    struct Save {
        const char* what;
        std::function<void(KeyAssignPanel&)> make;
        std::function<void(KeyAssignments&)> apply;
    };
    // Up's and Down's built-in bindings are momentary and unnamed; Down's has no sound
    // preset and the second effects preset.
    const auto downNamedByTheOtherWindow = [](KeyAssignments& ka) { ka.keys[1].keyName = "Theirs"; };
    const Edit edits[] = {
        {"a name on Up, then Down selected",
         [](KeyAssignPanel& p) {
             p.selectKey(0);
             QTest::keyClicks(p.nameEdit, "Alpha");
             p.selectKey(1);
         },
         [](KeyAssignments& ka) { ka.keys[0].keyName = "Alpha"; },
         [](KeyAssignments& ka) { ka.keys[0].mode = KeyMode::Toggle; }},
        {"Down's trigger",
         [](KeyAssignPanel& p) {
             p.selectKey(1);
             QTest::mouseClick(p.toggleRadio, Qt::LeftButton);
         },
         [](KeyAssignments& ka) { ka.keys[1].mode = KeyMode::Toggle; },
         downNamedByTheOtherWindow},
        {"Down's sound preset",
         [](KeyAssignPanel& p) {
             p.selectKey(1);
             p.soundCombo->setCurrentIndex(p.soundCombo->findText("Talk"));
         },
         [](KeyAssignments& ka) {
             ka.keys[1].hasEffectPreset = true;
             ka.keys[1].effectPresetName = "Talk";
         },
         downNamedByTheOtherWindow},
        {"Down's effects preset",
         [](KeyAssignPanel& p) {
             p.selectKey(1);
             p.fxCombo->setCurrentIndex(0);
         },
         [](KeyAssignments& ka) {
             ka.keys[1].hasSoundFxPreset = false;
             ka.keys[1].soundFxPresetName.clear();
         },
         downNamedByTheOtherWindow},
    };
    // Every edit leaves Down selected. Right's built-in binding is momentary.
    const Save saves[] = {
        {"a name typed on Down and Return",
         [](KeyAssignPanel& p) {
             QTest::keyClicks(p.nameEdit, "Beta");
             finishTyping(p.nameEdit);
         },
         [](KeyAssignments& ka) { ka.keys[1].keyName = "Beta"; }},
        {"Right's trigger",
         [](KeyAssignPanel& p) {
             p.selectKey(3);
             QTest::mouseClick(p.toggleRadio, Qt::LeftButton);
         },
         [](KeyAssignments& ka) { ka.keys[3].mode = KeyMode::Toggle; }},
        {"the editor hidden and shown again",
         [](KeyAssignPanel& p) {
             p.hide();
             p.show();
         },
         [](KeyAssignments&) {}},
    };
    // What another window saves elsewhere while the editor still holds the edit.
    const auto otherWindow = [](KeyAssignments& ka) {
        ka.keys[2].keyName = "Theirs";
        ka.defaultKey.hasEffectPreset = true;
        ka.defaultKey.effectPresetName = "Talk";
    };
    for (const Edit& edit : edits) {
        for (const Save& save : saves) {
            SCOPED_TRACE(std::string(edit.what) + ", then " + save.what);
            store.saveKeyAssignments(builtInKeyAssignments());
            KeyAssignPanel panel(&store);
            panel.show();
            MessageBoxWatch watch;
            {
                FailingSaves failing(store);
                edit.make(panel);
            }
            EXPECT_EQ(watch.texts.size(), 1);
            ASSERT_EQ(panel.selectedKey, 1);
            ASSERT_EQ(storedAssignments(), builtInKeyAssignments()) << "nothing written while saves fail";
            SettingsStore other(dir.str());
            ASSERT_TRUE(other.update([&](SettingsDocument& d) {
                otherWindow(d.keyAssignments);
                edit.besideIt(d.keyAssignments);
                return true;
            }));

            save.make(panel);
            // In the order they were made: a name typed on Down after the other window
            // named it is Down's name.
            KeyAssignments expected = builtInKeyAssignments();
            edit.apply(expected);
            otherWindow(expected);
            edit.besideIt(expected);
            save.apply(expected);
            EXPECT_EQ(storedAssignments(), expected);
            EXPECT_EQ(panel.assignments(), expected);
            const KeyBinding& shown = expected.keys[static_cast<size_t>(panel.selectedKey)];
            EXPECT_EQ(panel.nameEdit->text().toStdString(), shown.keyName);
            EXPECT_EQ(panel.toggleRadio->isChecked(), shown.mode == KeyMode::Toggle);
            EXPECT_EQ(panel.soundCombo->currentText().toStdString(),
                      shown.hasEffectPreset ? shown.effectPresetName : "(none)");
            EXPECT_EQ(panel.fxCombo->currentText().toStdString(),
                      shown.hasSoundFxPreset ? shown.soundFxPresetName : "(none)");
            EXPECT_EQ(watch.texts.size(), 1) << "no warning once saves work";
        }
    }
}

TEST_F(KeyAssign, ABindingToADeletedPresetShowsNoneAndIsRewrittenOnlyWhenItsChoiceIsEdited)
{
    savePreset("Talk");
    KeyAssignments ka;
    ka.keys[0].hasEffectPreset = true;
    ka.keys[0].effectPresetName = "Talk";
    store.saveKeyAssignments(ka);
    store.deleteEffectPreset("Talk");

    KeyAssignPanel panel(&store);
    panel.selectKey(0);
    EXPECT_EQ(panel.soundCombo->currentText(), "(none)");
    panel.selectKey(2); // commits the card in memory only
    EXPECT_FALSE(panel.assignments().keys[0].hasEffectPreset);
    EXPECT_EQ(storedAssignments(), ka);

    // A name changes the name only.
    panel.selectKey(0);
    QTest::keyClicks(panel.nameEdit, "L");
    finishTyping(panel.nameEdit);
    EXPECT_EQ(storedAssignments().keys[0].keyName, "L");
    EXPECT_TRUE(storedAssignments().keys[0].hasEffectPreset);

    savePreset("Other");
    panel.refresh();
    panel.soundCombo->setCurrentIndex(panel.soundCombo->findText("Other"));
    panel.soundCombo->setCurrentIndex(0);
    EXPECT_FALSE(storedAssignments().keys[0].hasEffectPreset);
    EXPECT_EQ(storedAssignments().keys[0].effectPresetName, "");
}

TEST_F(KeyAssign, RefreshPicksUpNewPresetsAndKeepsTheChoices)
{
    savePreset("Talk");
    KeyAssignPanel panel(&store);
    panel.selectKey(3);
    panel.soundCombo->setCurrentIndex(1);
    savePreset("Alpha");
    panel.refresh();
    EXPECT_EQ(items(panel.soundCombo), (QStringList{"(none)", "Talk", "Alpha"}));
    EXPECT_EQ(panel.soundCombo->currentText(), "Talk");
    EXPECT_EQ(panel.fxCombo->currentText(), builtInFxNames()[3]);
}

TEST_F(KeyAssign, TheSelectedKeyIsColouredAndTheDefaultBindingHasNoTrigger)
{
    KeyAssignPanel panel(&store);
    panel.show();
    for (QPushButton* key : panel.keyButtons)
        EXPECT_FALSE(isLit(key));

    QTest::mouseClick(panel.defaultButton, Qt::LeftButton);
    EXPECT_EQ(panel.selectedKey, KeyAssignPanel::kDefaultKey);
    EXPECT_TRUE(panel.triggerRow->isHidden());
    EXPECT_TRUE(panel.defaultButton->styleSheet().contains("#00DDCC"));
    EXPECT_EQ(panel.cardTitle->text(), "▼ Default settings");

    QTest::mouseClick(panel.keyButtons[2], Qt::LeftButton);
    EXPECT_EQ(panel.selectedKey, 2);
    EXPECT_FALSE(panel.triggerRow->isHidden());
    EXPECT_FALSE(panel.defaultButton->styleSheet().contains("#00DDCC"));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(isLit(panel.keyButtons[k]), k == 2) << k;
    // Left's own colours, lit or not.
    EXPECT_TRUE(panel.keyButtons[2]->styleSheet().contains("#00AADD"));
}

TEST_F(KeyAssign, TheHeaderShowsTheFirstLitKeyThenTheSelectedKeyThenTheDefault)
{
    KeyAssignPanel panel(&store);
    KeyAssignments ka;
    ka.keys[0].keyName = "Sing";
    ka.keys[3].keyName = "Robot";
    panel.setAssignments(ka);
    panel.selectKey(2);

    struct Step {
        int key;
        bool on;
        const char* header;
        const char* background;
    };
    const Step steps[] = {
        {3, true, "Robot", "rgba(220,120,0,210)"},
        {0, true, "Sing", "rgba(220,30,90,210)"}, // the first lit key wins
        {0, false, "Robot", "rgba(220,120,0,210)"},
        {3, false, "Left", "rgba(10,150,210,210)"},
        {4, true, "Left", "rgba(10,150,210,210)"}, // not a lit key
        {-1, true, "Left", "rgba(10,150,210,210)"},
    };
    for (const Step& s : steps) {
        panel.setKeyActive(s.key, s.on);
        SCOPED_TRACE(s.key);
        EXPECT_EQ(panel.headerLabel->text(), s.header);
        EXPECT_TRUE(panel.headerBar->styleSheet().contains(s.background));
    }
    EXPECT_TRUE(isLit(panel.keyButtons[2]));
    EXPECT_FALSE(isLit(panel.keyButtons[3]));

    panel.selectKey(4);
    EXPECT_EQ(panel.headerLabel->text(), "Default");
    EXPECT_TRUE(panel.headerBar->styleSheet().contains("rgba(45,27,105,220)"));
}

TEST_F(KeyAssign, WithoutAStoreTheEditorWorksInMemoryAndWritesNothing)
{
    KeyAssignPanel panel(nullptr);
    QSignalSpy changed(&panel, &KeyAssignPanel::assignmentsChanged);
    EXPECT_EQ(panel.soundCombo->count(), 0);
    panel.selectKey(0);
    QTest::keyClicks(panel.nameEdit, "Up!");
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(panel.assignments().keys[0].keyName, "Up!");
    EXPECT_FALSE(panel.assignments().keys[0].hasEffectPreset);
    EXPECT_FALSE(std::filesystem::exists(store.settingsPath()));
}

TEST_F(KeyAssign, AfterTheStoreIsTakenAwayNothingTouchesIt)
{
    KeyAssignPanel panel(&store);
    panel.selectKey(0);
    panel.setStore(nullptr);
    std::filesystem::remove_all(dir.path());
    QTest::keyClicks(panel.nameEdit, "x");
    panel.refresh();
    panel.retranslateUi();
    panel.selectKey(1);
    EXPECT_EQ(panel.assignments().keys[0].keyName, "x");
    EXPECT_FALSE(std::filesystem::exists(dir.path()));

    // A new store is read at once.
    TempDir other;
    SettingsStore second(other.str());
    KeyAssignments ka;
    ka.keys[1].keyName = "From the second store";
    second.saveKeyAssignments(ka);
    panel.setStore(&second);
    EXPECT_EQ(panel.assignments(), ka);
    EXPECT_EQ(panel.nameEdit->text(), "From the second store");
    EXPECT_EQ(items(panel.fxCombo), QStringList{"(none)"} + builtInFxNames());
}

TEST_F(KeyAssign, AFailedSaveWarnsOncePerRunOfFailuresAndKeepsTheEdit)
{
    KeyAssignPanel panel(&store);
    panel.show();
    panel.selectKey(0);
    MessageBoxWatch watch;
    {
        FailingSaves failing(store);
        QTest::keyClicks(panel.nameEdit, "abc");
        finishTyping(panel.nameEdit);
        EXPECT_EQ(watch.texts.size(), 1);
        EXPECT_EQ(panel.nameEdit->text(), "abc");
        EXPECT_EQ(panel.assignments().keys[0].keyName, "abc");
        EXPECT_EQ(storedAssignments().keys[0].keyName, "");
    }
    QTest::keyClicks(panel.nameEdit, "d");
    finishTyping(panel.nameEdit);
    EXPECT_EQ(storedAssignments().keys[0].keyName, "abcd");
    {
        FailingSaves failing(store);
        QTest::keyClicks(panel.nameEdit, "e");
        finishTyping(panel.nameEdit);
    }
    EXPECT_EQ(watch.texts.size(), 2);
}

// Each caption shows its whole text in both languages, the widest one setting the width
// of all, so the fields still start in one column.
TEST_F(KeyAssign, CaptionsShowTheirWholeText)
{
    for (const char* language : {"ja", "en"}) {
        setLanguage(language);
        KeyAssignPanel panel(&store);
        panel.retranslateUi();
        panel.resize(472, 700);
        panel.show();
        panel.selectKey(0);
        const QList<QLabel*> captions = {panel.nameLabel, panel.triggerLabel, panel.soundLabel};
        for (QLabel* label : captions) {
            SCOPED_TRACE(language + (": " + label->text().toStdString()));
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
            EXPECT_EQ(label->width(), panel.nameLabel->width());
            EXPECT_GE(label->width(), 80);
        }
        EXPECT_GE(panel.nameEdit->width(), 200) << "the field keeps most of the row";
    }
}

TEST_F(KeyAssign, PassesOnTheFaderAndThePresetRequests)
{
    KeyAssignPanel panel(nullptr);
    panel.resize(420, 600);
    panel.show();
    QSignalSpy gain(&panel, &KeyAssignPanel::outputGainChanged);
    QSignalSpy save(&panel, &KeyAssignPanel::saveAssignPresetRequested);
    QSignalSpy load(&panel, &KeyAssignPanel::loadAssignPresetRequested);
    ASSERT_TRUE(wheel(panel.outFader, QPointF(20, 20), 120));
    EXPECT_EQ(gain.count(), 1);
    QTest::mouseClick(panel.saveButton, Qt::LeftButton);
    QTest::mouseClick(panel.loadButton, Qt::LeftButton);
    EXPECT_EQ(save.count(), 1);
    EXPECT_EQ(load.count(), 1);
    panel.setOutputLevel(-6.0f);
    EXPECT_FLOAT_EQ(panel.outFader->level(), -6.0f);
}

TEST_F(KeyAssign, APresetNamedLikeTheNoPresetEntryIsBoundAsThatPreset)
{
    const struct {
        const char* language;
        const char* none; // the entry's text in that language
    } cases[] = {{"en", "(none)"}, {"ja", "（なし）"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        setLanguage(c.language);
        savePreset(c.none);
        SoundFxPreset fx;
        fx.name = c.none;
        store.saveSoundFxPreset(fx);
        {
            KeyAssignPanel panel(&store);
            panel.selectKey(0);
            ASSERT_EQ(panel.soundCombo->itemText(0), QString::fromUtf8(c.none));
            // The preset of that name is the last one listed.
            panel.soundCombo->setCurrentIndex(panel.soundCombo->count() - 1);
            panel.fxCombo->setCurrentIndex(panel.fxCombo->count() - 1);
            ASSERT_EQ(panel.soundCombo->currentText(), QString::fromUtf8(c.none));
        }
        const KeyBinding up = storedAssignments().keys[0];
        EXPECT_TRUE(up.hasEffectPreset);
        EXPECT_EQ(up.effectPresetName, c.none);
        EXPECT_TRUE(up.hasSoundFxPreset);
        EXPECT_EQ(up.soundFxPresetName, c.none);

        // Read back, the preset is chosen, not the entry; the entry still means no preset.
        KeyAssignPanel again(&store);
        again.selectKey(0);
        EXPECT_EQ(again.soundCombo->currentIndex(), again.soundCombo->count() - 1);
        EXPECT_EQ(again.fxCombo->currentIndex(), again.fxCombo->count() - 1);
        again.soundCombo->setCurrentIndex(0);
        EXPECT_FALSE(storedAssignments().keys[0].hasEffectPreset);
        EXPECT_EQ(storedAssignments().keys[0].effectPresetName, "");
    }
}

TEST_F(KeyAssign, APastedControlCharacterInAPresetNameIsBoundAsSpelled)
{
    const std::string name("Stream\x01" "A\x1b\x0c\x00z", 11);
    savePreset("Talk");
    savePreset(name);
    {
        KeyAssignPanel panel(&store);
        panel.selectKey(2);
        panel.soundCombo->setCurrentIndex(2);
        ASSERT_EQ(panel.soundCombo->currentText().toStdString(), name);
    }
    const KeyBinding left = storedAssignments().keys[2];
    EXPECT_TRUE(left.hasEffectPreset);
    EXPECT_EQ(left.effectPresetName, name);
    // What the key engine looks the binding up in: the stored preset of that very name.
    const SettingsDocument document = store.load();
    ASSERT_NE(findNamed(document.presets, left.effectPresetName), nullptr);

    KeyAssignPanel again(&store);
    again.selectKey(2);
    EXPECT_EQ(again.soundCombo->currentIndex(), 2);
}

TEST_F(KeyAssign, AVeryLongPresetOrKeyNameIsShownCutAndWholeInATooltip)
{
    const std::string longName(200, 'W');
    savePreset(longName);
    KeyAssignments ka;
    ka.keys[0] = {true, false, longName, "", KeyMode::Toggle, longName};
    store.saveKeyAssignments(ka);

    KeyAssignPanel panel(&store);
    panel.selectKey(0);
    panel.setKeyActive(0, true);
    // The editor asks for no more than the window's 500 pixels.
    EXPECT_LE(panel.minimumSizeHint().width(), 500);
    panel.resize(472, 700);
    panel.show();
    QApplication::processEvents();
    for (ElidingLabel* label : {static_cast<ElidingLabel*>(panel.headerLabel), static_cast<ElidingLabel*>(panel.cardTitle)}) {
        EXPECT_TRUE(label->isElided());
        EXPECT_TRUE(label->shownText().endsWith(QStringLiteral("…")));
        EXPECT_TRUE(label->text().contains(QString::fromStdString(longName)));
    }
    EXPECT_EQ(panel.soundCombo->currentIndex(), 1);
    EXPECT_LT(panel.soundCombo->currentText().size(), 200);
    EXPECT_EQ(panel.soundCombo->toolTip().toStdString(), longName);
    for (const QWidget* w : std::initializer_list<const QWidget*>{panel.saveButton, panel.loadButton, panel.soundCombo,
                                                                 panel.keyButtons[3]})
        EXPECT_LE(w->mapTo(&panel, QPoint(w->width(), 0)).x(), panel.width());
}
