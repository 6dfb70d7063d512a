/*
 * Checks the built-in sound-effect presets and key layout, and how installBuiltInPresets and
 * ensureBuiltInPresets merge them into a SettingsDocument. Each expected preset starts as a
 * default-constructed SoundFxPreset with only its differing fields set, so a change to a built-in
 * value or to a struct default shows up here. The install tests pin the merge rule: presets match
 * by exact name, a user's preset of a built-in name is left as it is, and missing built-ins are
 * appended after the user's own in built-in order. Live key assignments that already hold a set-up
 * key are kept; a fresh document takes the built-in assignments.
 */
#include "settings/BuiltinPresets.h"

#include "settings/SettingsDocument.h"
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kelvora;

namespace {

// The names as UTF-8 bytes, so an editor's normalisation of the source cannot slip by.
const std::string kComputerRadio =
    "\xe3\x82\xb3\xe3\x83\xb3\xe3\x83\x94\xe3\x83\xa5\xe3\x83\xbc\xe3\x82\xbf\xe3\x83\xbc\xe3\x82\xb7"
    "\xe3\x82\xb9\xe3\x83\x86\xe3\x83\xa0\xef\xbc\x8b" "FM" "\xe3\x83\xa9\xe3\x82\xb8\xe3\x82\xaa";
const std::string kDeathGame = "\xe3\x83\x87\xe3\x82\xb9\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0";
const std::string kSingingRoom = "\xe3\x83\x87\xe3\x82\xa3\xe3\x83\xac\xe3\x82\xa4\xe6\xad\x8c\xe6\x9e\xa0"
                                 "\xef\xbc\x8b\xe6\xad\x8c\xe6\x9e\xa0\xe3\x83\xaa\xe3\x83\x90\xe3\x83\xbc\xe3\x83\x96";
const std::string kInnerVoice =
    "\xe3\x83\x87\xe3\x82\xa3\xe3\x83\xac\xe3\x82\xa4\xe7\x89\xb9\xe6\x92\xae\xe3\x83\x92\xe3\x83\xbc"
    "\xe3\x83\xad\xe3\x83\xbc\xef\xbc\x8b\xe3\x83\xaa\xe3\x83\x90\xe3\x83\xbc\xe3\x83\x96\xe5\xbf\x83"
    "\xe3\x81\xae\xe4\xb8\xad\xe3\x81\xae\xe3\x82\xbb\xe3\x83\xaa\xe3\x83\x95";
const std::string kDefaultLayout =
    "\xe3\x83\x87\xe3\x83\x95\xe3\x82\xa9\xe3\x83\xab\xe3\x83\x88\xe5\x8d\x81\xe5\xad\x97\xe3\x82\xad\xe3\x83\xbc";

// Every field of two presets: the stored ones through the settings file's form, the
// few that the file leaves out by hand.
void expectSamePreset(const SoundFxPreset& actual, const SoundFxPreset& expected, int index)
{
    // An empty savedAt on both sides keeps the timestamp out of the JSON comparison, so the two
    // texts differ only where stored preset fields differ.
    EXPECT_TRUE(soundFxPresetToJson(SavedSoundFxPreset{actual, ""}) == soundFxPresetToJson(SavedSoundFxPreset{expected, ""}))
        << "preset " << index;
    EXPECT_EQ(actual.inputGainDb, expected.inputGainDb) << "preset " << index;
    EXPECT_EQ(actual.outputGainDb, expected.outputGainDb) << "preset " << index;
    // The band q values are among the fields the JSON form leaves out, so they are compared band
    // by band, over the expected preset's band count.
    for (size_t b = 0; b < expected.pitch.fband.size(); ++b)
        EXPECT_EQ(actual.pitch.fband[b].q, expected.pitch.fband[b].q) << "preset " << index;
}

} // namespace

// The order of builtInSoundFxPresets is part of the contract: indexes 0 to 3 must hold these names
// in this order, because the key-binding and install tests below rely on the same order.
TEST(BuiltinPresets, NamesAreTheProductsOwnBytes)
{
    const auto presets = builtInSoundFxPresets();
    EXPECT_EQ(presets[0].name, kComputerRadio);
    EXPECT_EQ(presets[1].name, kDeathGame);
    EXPECT_EQ(presets[2].name, kSingingRoom);
    EXPECT_EQ(presets[3].name, kInnerVoice);
    EXPECT_EQ(std::string(defaultKeyAssignPresetName), kDefaultLayout);
}

TEST(BuiltinPresets, EachPresetDiffersFromTheDefaultOnlyWhereItShould)
{
    const auto presets = builtInSoundFxPresets();

    // Any field not set here must equal its SoundFxPreset default; the braced radio value fills
    // that struct's members in declaration order.
    SoundFxPreset radio;
    radio.name = kComputerRadio;
    radio.pitch.enabled = true;
    radio.pitch.semitonesA = 4.7f;
    radio.pitch.formantShiftA = 0.31f;
    radio.pitch.wetMix = 1.0f;
    radio.pitch.layerBEnabled = true;
    radio.pitch.semitonesB = 3.4f;
    radio.pitch.formantShiftB = 0.35f;
    radio.pitch.mixAB = 0.5f;
    radio.radio = {true, 233.0f, 8000.0f, 0.09f};

    SoundFxPreset death;
    death.name = kDeathGame;
    death.pitch.enabled = true;
    death.pitch.semitonesA = 12.0f;
    death.pitch.formantShiftA = 0.3f;
    death.pitch.layerBEnabled = true;
    death.pitch.semitonesB = -12.0f;
    death.pitch.formantShiftB = -0.34f;
    death.pitch.mixAB = 0.66f;

    // These two change only delay and reverb, so their pitch section must stay at its defaults,
    // disabled.
    SoundFxPreset singing;
    singing.name = kSingingRoom;
    singing.delay = {true, 180.0f, 0.1f, 0.05f};
    singing.reverb = {true, 0.79f, 0.31f, 0.05f, 325.0f, 0.28f};

    SoundFxPreset inner;
    inner.name = kInnerVoice;
    inner.delay = {true, 212.0f, 0.33f, 0.2f};
    inner.reverb = {true, 0.9f, 0.67f, 0.22f, 1469.0f, 0.0f};

    // Same order as builtInSoundFxPresets; the index goes into every failure message.
    const SoundFxPreset expected[4] = {radio, death, singing, inner};
    for (int i = 0; i < 4; ++i)
        expectSamePreset(presets[i], expected[i], i);
}

// Slots 0 to 3 bind the presets in built-in order with only hasSoundFxPreset, the name and the
// mode set, so keyName stays empty and no effect preset is bound. Only slot 2 toggles; the other
// three are momentary, and defaultKey must stay a default binding.
TEST(BuiltinPresets, KeysBindTheFourPresetsAndOnlyLeftToggles)
{
    const KeyAssignments a = builtInKeyAssignments();
    const std::string names[4] = {kComputerRadio, kDeathGame, kSingingRoom, kInnerVoice};
    const KeyMode modes[4] = {KeyMode::Momentary, KeyMode::Momentary, KeyMode::Toggle, KeyMode::Momentary};
    for (int i = 0; i < 4; ++i) {
        KeyBinding expected;
        expected.hasSoundFxPreset = true;
        expected.soundFxPresetName = names[i];
        expected.mode = modes[i];
        EXPECT_EQ(a.keys[i], expected) << "key " << i;
    }
    EXPECT_EQ(a.defaultKey, KeyBinding{});
}

// Into an empty document the install adds four sound-effect presets, each stamped with a non-empty
// savedAt, sets the live assignments to the built-ins, and adds one layout preset named
// kDefaultLayout holding those same assignments.
TEST(BuiltinPresets, InstallIntoAnEmptyDocumentAddsExactlyTheBuiltIns)
{
    SettingsDocument doc;
    installBuiltInPresets(doc);
    ASSERT_EQ(doc.soundFxPresets.size(), 4u);
    const auto presets = builtInSoundFxPresets();
    for (int i = 0; i < 4; ++i) {
        expectSamePreset(doc.soundFxPresets[i], presets[i], i);
        EXPECT_FALSE(doc.soundFxPresets[i].savedAt.empty());
    }
    EXPECT_EQ(doc.keyAssignments, builtInKeyAssignments());
    ASSERT_EQ(doc.keyAssignPresets.size(), 1u);
    EXPECT_EQ(doc.keyAssignPresets[0].name, kDefaultLayout);
    EXPECT_EQ(doc.keyAssignPresets[0].assignments, builtInKeyAssignments());
    EXPECT_TRUE(doc.presets.empty()) << "no sound-quality preset is built in";
}

// The user's work is never overwritten: a preset of a built-in name stays as the user
// saved it, and set-up keys stay; only what is missing is added.
TEST(BuiltinPresets, InstallAddsOnlyWhatIsMissing)
{
    // The document holds a user preset of its own name and one whose name equals kDeathGame but
    // whose content differs (description and reverb on), plus key 0 set to "W".
    SettingsDocument doc;
    SavedSoundFxPreset mine;
    mine.name = "mine";
    SavedSoundFxPreset clash;
    clash.name = kDeathGame;
    clash.description = "user's own";
    clash.reverb.enabled = true;
    doc.soundFxPresets = {mine, clash};
    doc.keyAssignments.keys[0].keyName = "W";

    installBuiltInPresets(doc);
    // Five is two user presets plus three built-ins: kDeathGame is not added again because a
    // preset of that name already exists, and the new ones follow in built-in order with it
    // skipped.
    ASSERT_EQ(doc.soundFxPresets.size(), 5u) << "mine, the user's of a built-in name, then the other three";
    EXPECT_EQ(doc.soundFxPresets[0].name, "mine");
    EXPECT_EQ(doc.soundFxPresets[1].description, "user's own");
    // Comparing against clash proves the user's reverb setting and other fields survived, not only
    // the name.
    expectSamePreset(doc.soundFxPresets[1], clash, 1);
    EXPECT_EQ(doc.soundFxPresets[2].name, kComputerRadio);
    EXPECT_EQ(doc.soundFxPresets[3].name, kSingingRoom);
    EXPECT_EQ(doc.soundFxPresets[4].name, kInnerVoice);
    EXPECT_EQ(doc.keyAssignments.keys[0].keyName, "W") << "a set-up key stays, and so do the others";
    // Key 1 staying default shows the built-in bindings were not merged slot by slot into a
    // document that has a set-up key.
    EXPECT_EQ(doc.keyAssignments.keys[1], KeyBinding{});
    ASSERT_EQ(doc.keyAssignPresets.size(), 1u);
    // The layout preset is still added with the built-in assignments even though the live
    // assignments were kept.
    EXPECT_EQ(doc.keyAssignPresets[0].assignments, builtInKeyAssignments());

    // Keys that nothing was set for take the built-in layout.
    SettingsDocument fresh;
    installBuiltInPresets(fresh);
    EXPECT_EQ(fresh.keyAssignments, builtInKeyAssignments());
}

// ensureBuiltInPresets returns false and changes nothing when a layout preset named exactly
// kDefaultLayout exists, even with no sound-effect presets and a layout whose content differs from
// the built-ins. A trailing space makes the name different, so the second document gets a second
// layout preset and the call returns true.
TEST(BuiltinPresets, EnsureLeavesADocumentWithTheDefaultLayoutUnchanged)
{
    SettingsDocument doc;
    KeyAssignPreset layout;
    layout.name = kDefaultLayout;
    layout.assignments.keys[1].keyName = "S";
    doc.keyAssignPresets.push_back(layout);
    doc.keyAssignments.keys[0].keyName = "W";

    EXPECT_FALSE(ensureBuiltInPresets(doc));
    EXPECT_TRUE(doc.soundFxPresets.empty());
    EXPECT_EQ(doc.keyAssignments.keys[0].keyName, "W");
    EXPECT_EQ(doc.keyAssignPresets[0], layout);

    SettingsDocument without;
    without.keyAssignPresets.push_back(KeyAssignPreset{{}, kDefaultLayout + " ", ""});
    EXPECT_TRUE(ensureBuiltInPresets(without)) << "the name must match exactly";
    EXPECT_EQ(without.keyAssignPresets.size(), 2u);
}
