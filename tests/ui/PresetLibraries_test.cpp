// The three preset libraries against a real settings store in a temporary folder: what the
// cards show and in which order, and load, rename, annotate and delete round trips.

#include "PanelStoreSupport.h"
#include "UiTestSupport.h"
#include "support/TempDir.h"

#include "settings/BuiltinPresets.h"
#include "settings/SettingsStore.h"
#include "ui/Language.h"
#include "ui/MetaTypes.h"
#include "ui/panels/KeyAssignPanel.h"
#include "ui/panels/KeyAssignPresetsPanel.h"
#include "ui/panels/PresetsPanel.h"
#include "ui/panels/SoundFxPresetsPanel.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

using namespace Kelvora;
using namespace KelvoraTest;

namespace {

// Gives each test its own temporary folder and a store rooted in it, and sets English so button
// texts and the empty-list text match the English strings used below. It switches the language to
// "ja" again on destruction.
struct StoreFixture {
    TempDir dir;
    // Built from dir, so it depends on dir being declared first; members are initialised in
    // declaration order.
    SettingsStore store{dir.str()};
    StoreFixture()
    {
        registerMetaTypes();
        setLanguage("en");
    }
    ~StoreFixture() { setLanguage("ja"); }
};

// The cards as listed, top first (the empty-list text counts as one).
std::vector<QWidget*> cards(const PresetLibraryPanel& panel)
{
    // Only layout items that hold a widget count, so stretches and spacers in the list layout are
    // skipped.
    std::vector<QWidget*> out;
    for (int i = 0; i < panel.listLayout->count(); ++i)
        if (QWidget* w = panel.listLayout->itemAt(i)->widget())
            out.push_back(w);
    return out;
}

QString cardName(QWidget* card)
{
    const auto edits = card->findChildren<QLineEdit*>();
    // Editable cards give their first line edit, the name field. Cards without line edits, such as
    // key-assignment cards, give their first label's text.
    return edits.isEmpty() ? card->findChildren<QLabel*>().at(0)->text() : edits.at(0)->text();
}

QStringList cardNames(const PresetLibraryPanel& panel)
{
    QStringList names;
    for (QWidget* card : cards(panel))
        names << cardName(card);
    return names;
}

QStringList labelTexts(QWidget* card)
{
    QStringList out;
    for (QLabel* label : card->findChildren<QLabel*>())
        out << label->text();
    return out;
}

QPushButton* cardButton(QWidget* card, const char* source)
{
    // Looks the label up in the same translation context as the panel, so the match holds under
    // whatever language the fixture set. It returns nullptr when no button has that text, which
    // lets a test check that a button is absent.
    const QString text = QCoreApplication::translate("Kelvora::PresetLibraryPanel", source);
    for (QPushButton* b : card->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

void click(QWidget* card, const char* source)
{
    QPushButton* button = cardButton(card, source);
    // A failed ASSERT here only returns from click; the failure is still recorded and the calling
    // test goes on.
    ASSERT_NE(button, nullptr) << source;
    QTest::mouseClick(button, Qt::LeftButton);
}

// The card's name (0) or note (1) field.
QLineEdit* edit(QWidget* card, int i)
{
    return card->findChildren<QLineEdit*>().at(i);
}

void typeInto(QLineEdit* edit, const QString& text)
{
    // Select-all then Delete empties the field with real key events, so the typed text replaces
    // the old text. Typing "" leaves the field empty.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// The two kinds of preset that a card can rename and annotate, with a stored setting that
// tells two presets apart.
struct QualityKind {
    using Panel = PresetsPanel;
    using Preset = EffectPreset;
    // The threshold carries the distinguishing number, and value() reads it back, so a test can
    // tell which of two same-named presets it got.
    static Preset make(const std::string& name, float value)
    {
        Preset p;
        p.name = name;
        p.description = "note of " + name;
        p.comp.thresholdDb = value;
        return p;
    }
    static float value(const Preset& p) { return p.comp.thresholdDb; }
    static void save(SettingsStore& s, const Preset& p) { s.saveEffectPreset(p); }
    static const auto& list(const SettingsDocument& d) { return d.presets; }
    static auto& list(SettingsDocument& d) { return d.presets; }
    // No effect presets are installed on first load, so user presets start at index 0 of the
    // stored list.
    static constexpr int builtIns = 0;
};

struct EffectsKind {
    using Panel = SoundFxPresetsPanel;
    using Preset = SoundFxPreset;
    static Preset make(const std::string& name, float value)
    {
        Preset p;
        p.name = name;
        p.description = "note of " + name;
        // Delay time stands for the number: value -20 gives 200 ms, and value() turns 200 back
        // into -20.
        p.delay.timeMs = -value * 10.0f;
        return p;
    }
    static float value(const Preset& p) { return -p.delay.timeMs / 10.0f; }
    static void save(SettingsStore& s, const Preset& p) { s.saveSoundFxPreset(p); }
    static const auto& list(const SettingsDocument& d) { return d.soundFxPresets; }
    static auto& list(SettingsDocument& d) { return d.soundFxPresets; }
    // Four sound-effect presets are installed on the first load and stand before any user preset
    // in the file. That is why user indexes below are offset by builtIns.
    static constexpr int builtIns = 4;
};

// Every TYPED_TEST runs once per kind, each time on a fresh folder and store.
template <class Kind>
struct PresetLibrary : ::testing::Test, StoreFixture {
    using Panel = typename Kind::Panel;
    using Preset = typename Kind::Preset;

    // A, B and C saved in that order, after the built-ins of the first load.
    void saveThree()
    {
        // In the file they end up at builtIns, builtIns+1 and builtIns+2. On the panel, which
        // lists newest first, they read C, B, A at the top.
        Kind::save(store, Kind::make("A", -30.0f));
        Kind::save(store, Kind::make("B", -20.0f));
        Kind::save(store, Kind::make("C", -12.0f));
    }
    // Reads the file anew on each call; the auto return copies the list out of the loaded
    // document.
    auto stored() { return Kind::list(store.load()); }
};

using PresetKinds = ::testing::Types<QualityKind, EffectsKind>;
TYPED_TEST_SUITE(PresetLibrary, PresetKinds);

} // namespace

TYPED_TEST(PresetLibrary, CardsStandNewestFirstAndASecondSaveKeepsTheCardsPlace)
{
    this->saveThree();
    typename TestFixture::Panel panel(&this->store);
    panel.show();
    auto names = cardNames(panel);
    // Three user presets plus the kind's built-ins, which come after them on the panel.
    ASSERT_EQ(names.size(), 3 + TypeParam::builtIns);
    EXPECT_EQ(names.mid(0, 3), (QStringList{"C", "B", "A"}));

    // Saving again under an existing name with another value must not move A's card to the top.
    TypeParam::save(this->store, TypeParam::make("A", -6.0f));
    panel.refreshList();
    EXPECT_EQ(cardNames(panel).mid(0, 3), (QStringList{"C", "B", "A"}));
}

TYPED_TEST(PresetLibrary, LoadEmitsThePresetAsStoredWithoutTheTyping)
{
    this->saveThree();
    typename TestFixture::Panel panel(&this->store);
    panel.show();
    QSignalSpy loaded(&panel, &TestFixture::Panel::presetLoaded);
    // Index 1 is B, because C, the newest, is on top.
    QWidget* b = cards(panel).at(1);
    typeInto(edit(b, 0), "typed");
    typeInto(edit(b, 1), "typed note");
    click(b, "Load");
    ASSERT_EQ(loaded.count(), 1);
    const auto preset = loaded.at(0).at(0).template value<typename TestFixture::Preset>();
    EXPECT_EQ(preset.name, "B");
    EXPECT_EQ(preset.description, "note of B");
    EXPECT_FLOAT_EQ(TypeParam::value(preset), -20.0f);
    // The typing was only in the fields: the file still holds B at builtIns+1.
    EXPECT_EQ(TypeParam::list(this->store.load())[TypeParam::builtIns + 1].name, "B");
}

TYPED_TEST(PresetLibrary, SaveRenamesAndAnnotatesInTheFileKeepingSettingsPlaceAndTime)
{
    this->saveThree();
    const auto before = this->stored();
    typename TestFixture::Panel panel(&this->store);
    panel.show();
    QWidget* b = cards(panel).at(1);
    // Typed as it is: not trimmed, markup kept as characters.
    typeInto(edit(b, 0), " <b>Bee</b> ");
    // An empty note is saved as an empty description, not skipped.
    typeInto(edit(b, 1), "");
    click(b, "💾 Save");

    const auto after = this->stored();
    // Same count: the preset was renamed in place, not added beside the old one.
    ASSERT_EQ(after.size(), before.size());
    const auto& renamed = after[TypeParam::builtIns + 1];
    EXPECT_EQ(renamed.name, " <b>Bee</b> ");
    EXPECT_EQ(renamed.description, "");
    // The rename keeps the original save time and the stored value (-20).
    EXPECT_EQ(renamed.savedAt, before[TypeParam::builtIns + 1].savedAt);
    EXPECT_FLOAT_EQ(TypeParam::value(renamed), -20.0f);
    // The renamed card keeps its second place instead of rising to the top.
    EXPECT_EQ(cardNames(panel).mid(0, 3), (QStringList{"C", " <b>Bee</b> ", "A"}));

    // The rebuilt card acts on the new name.
    QSignalSpy loaded(&panel, &TestFixture::Panel::presetLoaded);
    click(cards(panel).at(1), "Load");
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(loaded.at(0).at(0).template value<typename TestFixture::Preset>().name, " <b>Bee</b> ");
}

TYPED_TEST(PresetLibrary, WithTwoPresetsOfOneNameSaveAndDeleteActOnTheFirstInTheFile)
{
    this->saveThree();
    typename TestFixture::Panel panel(&this->store);
    panel.show();
    // Renaming C to "A" leaves two presets named A: the file's first (value -30) and the former C
    // (value -12).
    typeInto(edit(cards(panel).at(0), 0), "A"); // C becomes a second A
    click(cards(panel).at(0), "💾 Save");
    // Order is unchanged by the rename: former C on top, then B, then the original A.
    ASSERT_EQ(cardNames(panel).mid(0, 3), (QStringList{"A", "B", "A"}));

    click(cards(panel).at(0), "Delete"); // the top card, but the first A of the file goes
    const auto after = this->stored();
    // Traced: the file held A(-30), B, A(-12). Deleting removed the first A, leaving B and then A
    // with -12.
    ASSERT_EQ(after.size(), TypeParam::builtIns + 2u);
    EXPECT_EQ(after[TypeParam::builtIns].name, "B");
    EXPECT_EQ(after[TypeParam::builtIns + 1].name, "A");
    EXPECT_FLOAT_EQ(TypeParam::value(after[TypeParam::builtIns + 1]), -12.0f);
}

TYPED_TEST(PresetLibrary, DeleteRemovesAtOnceWithoutAQuestionUntilTheEmptyTextShows)
{
    this->saveThree();
    typename TestFixture::Panel panel(&this->store);
    panel.show();
    MessageBoxWatch watch;
    // Deletes the top card until nothing is left, built-ins included: 3 for quality, 7 for
    // effects. Each delete must shrink the file by exactly one.
    for (int left = 3 + TypeParam::builtIns; left > 0; --left) {
        const QString top = cardNames(panel).at(0);
        click(cards(panel).at(0), "Delete");
        EXPECT_EQ(this->stored().size(), size_t(left - 1));
        if (left > 1) {
            // After each delete but the last, a different card must be on top.
            EXPECT_NE(cardNames(panel).at(0), top);
        }
    }
    EXPECT_TRUE(watch.texts.isEmpty());
    const auto left = cards(panel);
    ASSERT_EQ(left.size(), 1u);
    // The last item is the bare empty-list label, placed directly in the layout, and under English
    // it starts with "No ".
    auto* empty = qobject_cast<QLabel*>(left[0]);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->text().startsWith("No ")) << empty->text().toStdString();
}

TYPED_TEST(PresetLibrary, AFailedSaveWarnsAndKeepsWhatWasTyped)
{
    this->saveThree();
    typename TestFixture::Panel panel(&this->store);
    panel.show();
    QWidget* b = cards(panel).at(1);
    QLineEdit* name = edit(b, 0);
    typeInto(name, "Bee");
    QString warning;
    {
        FailingSaves failing(this->store);
        answerNextDialog<QMessageBox>([&](QMessageBox* box) {
            warning = box->text();
            box->accept();
        });
        click(b, "💾 Save");
    }
    // The warning quotes the stored name "B", not the typed "Bee".
    EXPECT_TRUE(warning.contains("\"B\"")) << warning.toStdString();
    // After the failure the card is not rebuilt: same widget, typed text intact, file unchanged.
    EXPECT_EQ(cards(panel).at(1), b);
    EXPECT_EQ(name->text(), "Bee");
    EXPECT_EQ(this->stored()[TypeParam::builtIns + 1].name, "B");

    // Once the file can be written, the same card saves.
    click(b, "💾 Save");
    EXPECT_EQ(this->stored()[TypeParam::builtIns + 1].name, "Bee");
}

TYPED_TEST(PresetLibrary, AFailedDeleteWarnsButAnItemGoneElsewhereDoesNot)
{
    this->saveThree();
    typename TestFixture::Panel panel(&this->store);
    panel.show();
    {
        FailingSaves failing(this->store);
        MessageBoxWatch watch;
        click(cards(panel).at(0), "Delete");
        // Exactly one warning, naming C, and C's card stays on top.
        ASSERT_EQ(watch.texts.size(), 1);
        EXPECT_TRUE(watch.texts[0].contains("\"C\"")) << watch.texts[0].toStdString();
        EXPECT_EQ(cardNames(panel).at(0), "C");
    }
    // Deleted behind the panel's back: the store finds nothing, the list just updates.
    QWidget* stale = cards(panel).at(1);
    ASSERT_EQ(cardName(stale), "B");
    SettingsDocument doc = this->store.load();
    auto& list = TypeParam::list(doc);
    // Removes B straight from the file, after the built-ins, while the panel still shows its card.
    list.erase(list.begin() + TypeParam::builtIns + 1);
    ASSERT_TRUE(this->store.save(doc));
    MessageBoxWatch watch;
    // Deleting what the file no longer has raises no warning; the list is only refreshed to C, A.
    click(stale, "Delete");
    EXPECT_TRUE(watch.texts.isEmpty());
    EXPECT_EQ(cardNames(panel).mid(0, 2), (QStringList{"C", "A"}));
}

TYPED_TEST(PresetLibrary, AHiddenLibraryBuildsItsCardsWhenItIsShown)
{
    this->saveThree();
    typename TestFixture::Panel panel(&this->store);
    // Retranslating and refreshing a panel that was never shown must not build any card; cards
    // appear on the first show.
    panel.retranslateUi();
    panel.refreshList();
    EXPECT_TRUE(cards(panel).empty());
    panel.show();
    EXPECT_EQ(cardNames(panel).mid(0, 3), (QStringList{"C", "B", "A"}));

    // Saved while the library was hidden: there when it is shown again.
    panel.hide();
    // Saved while hidden and refreshed while hidden, D must still lead the list once the panel is
    // shown again.
    TypeParam::save(this->store, TypeParam::make("D", -3.0f));
    panel.refreshList();
    panel.show();
    EXPECT_EQ(cardNames(panel).mid(0, 4), (QStringList{"D", "C", "B", "A"}));
}

TYPED_TEST(PresetLibrary, ARefreshBuildsOnlyTheCardsOfNewItemsAndDropsOnlyThoseOfGoneOnes)
{
    this->saveThree();
    typename TestFixture::Panel panel(&this->store);
    panel.show();
    const std::vector<QWidget*> before = cards(panel);
    typeInto(edit(before[1], 1), "typed, not saved yet");

    // Nothing changed: shown again, refreshed, retranslated, every card stays, typing too.
    panel.hide();
    panel.show();
    panel.refreshList();
    panel.retranslateUi();
    // Pointer equality shows the same card widgets were kept, not rebuilt, which is why the
    // unsaved note survives.
    EXPECT_EQ(cards(panel), before);
    EXPECT_EQ(edit(before[1], 1)->text(), "typed, not saved yet");

    // One more preset: one card more, on top.
    TypeParam::save(this->store, TypeParam::make("D", -3.0f));
    panel.refreshList();
    std::vector<QWidget*> expected = before;
    const std::vector<QWidget*> withD = cards(panel);
    ASSERT_EQ(withD.size(), before.size() + 1);
    EXPECT_EQ(cardName(withD[0]), "D");
    // Expected list: D's new card first, then every earlier card object in its old order.
    expected.insert(expected.begin(), withD[0]);
    EXPECT_EQ(withD, expected);

    // Deleting B drops B's card alone.
    click(withD[2], "Delete");
    expected.erase(expected.begin() + 2);
    EXPECT_EQ(cards(panel), expected);
}

TYPED_TEST(PresetLibrary, AKeptCardLoadsThePresetAsTheLatestRefreshReadIt)
{
    this->saveThree();
    typename TestFixture::Panel panel(&this->store);
    panel.show();
    QWidget* b = cards(panel).at(1);

    // Changed in the file with name, note and time as they were (another OBS, a hand edit).
    SettingsDocument doc = this->store.load();
    // Assigning through the Preset part replaces the whole preset with value -40, then the old
    // savedAt is put back. Name, note and time therefore match what the card was built from.
    auto& stored = TypeParam::list(doc)[TypeParam::builtIns + 1];
    const std::string savedAt = stored.savedAt;
    static_cast<typename TestFixture::Preset&>(stored) = TypeParam::make("B", -40.0f);
    stored.savedAt = savedAt;
    ASSERT_TRUE(this->store.save(doc));
    panel.refreshList();
    // With name, note and time unchanged, the refresh keeps B's card object. Yet Load must emit
    // -40, the value read by that latest refresh.
    ASSERT_EQ(cards(panel).at(1), b);

    QSignalSpy loaded(&panel, &TestFixture::Panel::presetLoaded);
    click(b, "Load");
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_FLOAT_EQ(TypeParam::value(loaded.at(0).at(0).template value<typename TestFixture::Preset>()), -40.0f);
}

TYPED_TEST(PresetLibrary, APastedControlCharacterKeepsItsSpellingThroughTheCard)
{
    // Ctrl-A, escape, form feed and NUL, as a paste puts them into a name and a note.
    const std::string name("Stream\x01" "A\x1b\x0c\x00z", 11);
    const std::string note("memo\x01\x00", 6);
    typename TestFixture::Preset p = TypeParam::make(name, -30.0f);
    p.description = note;
    TypeParam::save(this->store, p);
    // The control characters reach the file intact before the panel is involved.
    ASSERT_EQ(TypeParam::list(this->store.load()).back().name, name);

    typename TestFixture::Panel panel(&this->store);
    panel.show();
    QWidget* card = cards(panel).at(0);
    EXPECT_EQ(edit(card, 0)->text().toStdString(), name);
    EXPECT_EQ(edit(card, 1)->text().toStdString(), note);
    click(card, "💾 Save"); // nothing typed: nothing changes, no second preset
    const auto after = this->stored();
    // One user preset beside the built-ins.
    ASSERT_EQ(after.size(), TypeParam::builtIns + 1u);
    EXPECT_EQ(after.back().name, name);
    EXPECT_EQ(after.back().description, note);

    QSignalSpy loaded(&panel, &TestFixture::Panel::presetLoaded);
    click(cards(panel).at(0), "Load");
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(loaded.at(0).at(0).template value<typename TestFixture::Preset>().name, name);
}

TEST(SoundFxLibrary, CardsTagTheEffectsThatAreOnAndShowOnlyASavedAtThatIsThere)
{
    StoreFixture f;
    struct Case {
        const char* name;
        std::function<void(SoundFxPreset&)> switchOn;
        // When tags is empty, savedAt is left empty too, so that card must have no labels at all.
        QString tags; // empty: no tag line
    };
    const std::vector<Case> cases = {
        {"none", [](SoundFxPreset&) {}, {}},
        {"reverb and pitch",
         [](SoundFxPreset& p) { p.reverb.enabled = p.pitch.enabled = true; },
         QStringLiteral("🎹 Pitch  🌊 Reverb")},
        {"mod and radio", [](SoundFxPreset& p) { p.mod.enabled = p.radio.enabled = true; },
         QStringLiteral("📻 Radio  🌀 Mod")},
        {"all",
         [](SoundFxPreset& p) {
             p.pitch.enabled = p.reverb.enabled = p.delay.enabled = p.radio.enabled = p.mod.enabled = true;
         },
         QStringLiteral("🎹 Pitch  🌊 Reverb  🔁 Delay  📻 Radio  🌀 Mod")},
    };
    SettingsDocument doc = f.store.load();
    // Removes the built-ins too, so the card count equals the number of cases.
    doc.soundFxPresets.clear();
    for (const Case& c : cases) {
        SavedSoundFxPreset p;
        p.name = c.name;
        c.switchOn(p);
        p.savedAt = c.tags.isEmpty() ? "" : "2024-05-06 07:08:09";
        doc.soundFxPresets.push_back(p);
    }
    ASSERT_TRUE(f.store.save(doc));

    SoundFxPresetsPanel panel(&f.store);
    panel.show();
    const auto listed = cards(panel);
    ASSERT_EQ(listed.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        // Cards are newest first, so card i belongs to the case saved last minus i.
        const Case& c = cases[cases.size() - 1 - i];
        SCOPED_TRACE(c.name);
        // A card's labels are the tag line, then the save time. The tags always follow the order
        // Pitch, Reverb, Delay, Radio, Mod, whatever was switched on.
        const QStringList expected = c.tags.isEmpty() ? QStringList{}
                                                      : QStringList{c.tags, QStringLiteral("2024-05-06 07:08:09")};
        EXPECT_EQ(labelTexts(listed[i]), expected);
    }
}

TEST(KeyAssignLibrary, LoadEmitsTheSavedAssignmentsAndTheCardHasNoNoteOrSave)
{
    StoreFixture f;
    KeyAssignments mine;
    mine.keys[2].keyName = "Whisper";
    mine.keys[2].hasSoundFxPreset = true;
    mine.keys[2].soundFxPresetName = "デスゲーム";
    mine.defaultKey.mode = KeyMode::Momentary;
    f.store.saveKeyAssignPreset(mine, "Mine");

    KeyAssignPresetsPanel panel(&f.store);
    panel.show();
    // The user's layout stands above the built-in one.
    ASSERT_EQ(cardNames(panel), (QStringList{"Mine", QString::fromUtf8(defaultKeyAssignPresetName)}));
    QWidget* card = cards(panel).at(0);
    // Key-assignment cards have neither name or note fields nor a Save button.
    EXPECT_TRUE(card->findChildren<QLineEdit*>().isEmpty());
    EXPECT_EQ(cardButton(card, "💾 Save"), nullptr);

    QSignalSpy loaded(&panel, &KeyAssignPresetsPanel::presetLoaded);
    click(card, "Load");
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(loaded.at(0).at(0).value<KeyAssignments>(), mine);
    click(cards(panel).at(1), "Load");
    // The built-in card emits the built-in assignments.
    EXPECT_EQ(loaded.at(1).at(0).value<KeyAssignments>(), builtInKeyAssignments());
}

TEST(KeyAssignLibrary, DeletingTheBuiltInLayoutReinstallsItAndKeepsTheUsersWork)
{
    StoreFixture f;
    KeyAssignments mine;
    mine.keys[0].keyName = "Mine";
    f.store.saveKeyAssignPreset(mine, "Mine");
    // Current key bindings and a changed built-in effect, which must survive deleting the built-in
    // layout.
    f.store.saveKeyAssignments(mine);
    SoundFxPreset changed = builtInSoundFxPresets()[1];
    changed.delay.enabled = true;
    f.store.saveSoundFxPreset(changed);

    KeyAssignPresetsPanel panel(&f.store);
    panel.show();
    const QString builtIn = QString::fromUtf8(defaultKeyAssignPresetName);
    ASSERT_EQ(cardNames(panel), (QStringList{"Mine", builtIn}));
    MessageBoxWatch watch;
    // Deleting the built-in layout must not ask anything.
    click(cards(panel).at(1), "Delete");

    // Back at once, as the newest item; the user's keys and presets as they were.
    EXPECT_EQ(cardNames(panel), (QStringList{builtIn, "Mine"}));
    EXPECT_TRUE(watch.texts.isEmpty());
    const SettingsDocument doc = f.store.load();
    EXPECT_EQ(doc.keyAssignments, mine);
    // The reinstalled layout is appended after "Mine", carries a save time, and leaves the four
    // effect presets, including the changed one, as they were.
    ASSERT_EQ(doc.keyAssignPresets.size(), 2u);
    EXPECT_EQ(doc.keyAssignPresets[1].assignments, builtInKeyAssignments());
    EXPECT_FALSE(doc.keyAssignPresets[1].savedAt.empty());
    ASSERT_EQ(doc.soundFxPresets.size(), 4u);
    EXPECT_TRUE(doc.soundFxPresets[1].delay.enabled);
}

TEST(PresetLibraries, WithoutAStoreTheListIsEmptyAndSilentAndNothingTouchesTheOldStore)
{
    using Make = std::function<std::unique_ptr<PresetLibraryPanel>(SettingsStore*)>;
    const std::vector<std::pair<const char*, Make>> kinds = {
        {"sound quality", [](SettingsStore* s) { return std::make_unique<PresetsPanel>(s); }},
        {"sound effects", [](SettingsStore* s) { return std::make_unique<SoundFxPresetsPanel>(s); }},
        {"key assignments", [](SettingsStore* s) { return std::make_unique<KeyAssignPresetsPanel>(s); }},
    };
    for (const auto& [kind, make] : kinds) {
        SCOPED_TRACE(kind);
        // A fresh folder per kind, so no store file exists before the store-less panel is made.
        StoreFixture f;
        // With no store, the list holds only the empty-list label, and retranslating must not
        // create the settings file.
        const auto none = make(nullptr);
        none->retranslateUi();
        EXPECT_EQ(none->listLayout->count(), 1);
        EXPECT_FALSE(std::filesystem::exists(f.store.settingsPath()));

        // An effect preset is saved for every kind. That loads the store, creating the folder with
        // its file and built-ins, so each panel has cards.
        f.store.saveEffectPreset(QualityKind::make("A", -30.0f));
        const auto panel = make(&f.store);
        panel->show();
        ASSERT_FALSE(cards(*panel).empty());
        // Detaching the store drops the cards back to the single empty-list label.
        panel->setStore(nullptr);
        EXPECT_EQ(panel->listLayout->count(), 1);
        // A load would write the folder back: every load of a fresh folder installs the
        // built-ins and saves them.
        std::filesystem::remove_all(f.dir.path());
        panel->refreshList();
        panel->retranslateUi();
        // Neither refresh nor retranslate may read the detached store, which would recreate the
        // removed folder.
        EXPECT_FALSE(std::filesystem::exists(f.dir.path()));
    }
}

TEST(PresetLibraries, AListOfManyPresetsBuildsCardsAsItIsScrolled)
{
    StoreFixture f;
    SettingsDocument doc = f.store.load();
    // Appended after a load, so the file holds P0 to P199 in that order, and P199 is the newest.
    for (int i = 0; i < 200; ++i) {
        SavedEffectPreset p;
        p.name = "P" + std::to_string(i);
        doc.presets.push_back(p);
    }
    ASSERT_TRUE(f.store.save(doc));

    PresetsPanel panel(&f.store);
    // A fixed height lets only part of the 200 cards be built at first.
    panel.resize(440, 600);
    panel.show();
    QCoreApplication::processEvents();
    const auto first = cards(panel);
    ASSERT_LT(first.size(), 200u);
    EXPECT_EQ(cardName(first[0]), "P199");

    // Scrolled to the end again and again: every preset gets its card, newest first.
    auto* bar = panel.findChild<QScrollArea*>()->verticalScrollBar();
    // At most 20 scrolls to the bottom, stopping as soon as all 200 cards exist.
    for (int round = 0; round < 20 && cards(panel).size() < 200; ++round) {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    const auto all = cards(panel);
    ASSERT_EQ(all.size(), 200u);
    EXPECT_EQ(cardName(all.back()), "P0");
    // Cards built first stay as the same widgets at the head of the list.
    EXPECT_TRUE(std::equal(first.begin(), first.end(), all.begin()));
}

TEST(PresetLibraries, TheLinesOfACardHaveNoBoxOfTheirOwn)
{
    StoreFixture f;
    EffectPreset quality;
    quality.name = "Quality";
    f.store.saveEffectPreset(quality);
    SoundFxPreset effects;
    effects.name = "Effects";
    effects.reverb.enabled = true;
    f.store.saveSoundFxPreset(effects);

    PresetsPanel presets(&f.store);
    SoundFxPresetsPanel soundFx(&f.store);
    KeyAssignPresetsPanel keyPresets(&f.store);
    for (PresetLibraryPanel* panel : std::initializer_list<PresetLibraryPanel*>{&presets, &soundFx, &keyPresets}) {
        SCOPED_TRACE(panel->metaObject()->className());
        panel->resize(440, 600);
        panel->show();
        QCoreApplication::processEvents();
        QWidget* card = cards(*panel).at(0);
        // The card is grabbed as an image, and each label's geometry, relative to its parent, is
        // used to pick pixels from it.
        const QImage image = card->grab().toImage();
        const QList<QLabel*> labels = card->findChildren<QLabel*>();
        ASSERT_FALSE(labels.isEmpty());
        for (const QLabel* label : labels) {
            // The right end of a short line: the card's own background, no border's edge.
            const QRect r = label->geometry();
            // Compares the pixel at the label's right edge with one 4 px to its left at mid
            // height. A border of the label's own would make them differ.
            EXPECT_EQ(image.pixel(r.right(), r.center().y()), image.pixel(r.right() - 4, r.center().y()))
                << label->text().toStdString();
        }
    }
}

TEST(PresetLibraries, UserTextIsShownAsPlainTextEverywhere)
{
    StoreFixture f;
    const std::string marked = "<b>x</b>";
    EffectPreset quality;
    quality.name = marked;
    quality.description = marked;
    f.store.saveEffectPreset(quality);
    SoundFxPreset effects;
    effects.name = marked;
    f.store.saveSoundFxPreset(effects);
    KeyAssignments ka;
    ka.keys[0].keyName = marked;
    f.store.saveKeyAssignPreset(ka, marked);
    // The key editor shows the file's bindings whenever it is shown.
    f.store.saveKeyAssignments(ka);
    SettingsDocument doc = f.store.load();
    // A markup-looking save time on the quality preset, so the saved-at line is tested too.
    doc.presets[0].savedAt = marked;
    f.store.save(doc);

    PresetsPanel presets(&f.store);
    SoundFxPresetsPanel soundFx(&f.store);
    KeyAssignPresetsPanel keyPresets(&f.store);
    KeyAssignPanel keys(&f.store);
    // Selects key 0 so the key panel shows the markup key name.
    keys.setAssignments(ka);
    keys.selectKey(0);
    int seen = 0;
    for (QWidget* panel : std::initializer_list<QWidget*>{&presets, &soundFx, &keyPresets, &keys}) {
        panel->show();
        for (QLabel* label : panel->findChildren<QLabel*>()) {
            // text() returns the source either way, so this picks every label whose content
            // contains markup.
            if (!label->text().contains(QStringLiteral("<b>")))
                continue;
            ++seen;
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
    // The saved-at line, the key-assignment card, the header and the card title.
    EXPECT_EQ(seen, 4);
}
