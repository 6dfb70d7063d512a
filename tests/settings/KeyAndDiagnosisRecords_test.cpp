/*
 * Covers reading and writing key assignments, key layout presets and diagnosis results through
 * their JSON forms. The readers never fail: a wrong type, a missing member or an unknown word
 * gives the field's default, and enumeration words match only their exact spelling. Round trips
 * pass through oneLine and parsed, so the printed text is exercised as well as the tree.
 */
#include "JsonTestUtil.h"
#include "SampleRecords.h"
#include "settings/DiagnosisRecords.h"
#include "settings/KeyAssignments.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kelvora;
using KelvoraTest::oneLine;
using KelvoraTest::parsed;

// Mode reading compares with "Momentary" exactly; another case, a trailing space, a number, null
// or a missing member all give Toggle, and writing produces only those two words.
TEST(KeyAssignmentRecords, OnlyTheExactWordMomentaryIsMomentary) {
    const struct {
        const char* binding;
        KeyMode mode;
    } cases[] = {
        {R"({"mode":"Momentary"})", KeyMode::Momentary}, {R"({"mode":"momentary"})", KeyMode::Toggle},
        {R"({"mode":"MOMENTARY"})", KeyMode::Toggle},    {R"({"mode":"Momentary "})", KeyMode::Toggle},
        {R"({"mode":"Toggle"})", KeyMode::Toggle},       {R"({"mode":1})", KeyMode::Toggle},
        {R"({"mode":null})", KeyMode::Toggle},           {R"({})", KeyMode::Toggle},
    };
    for (const auto& c : cases) {
        KeyBinding b;
        keyBindingFromJson(parsed(c.binding), b);
        EXPECT_EQ(b.mode, c.mode) << c.binding;
    }
    KeyBinding momentary;
    momentary.mode = KeyMode::Momentary;
    EXPECT_EQ(keyBindingToJson(momentary).get("mode").text, "Momentary");
    EXPECT_EQ(keyBindingToJson(KeyBinding{}).get("mode").text, "Toggle");
}

// Reading does not merge into b: fields absent from the JSON go back to their defaults, and a
// non-object such as 7 leaves a fully default binding.
TEST(KeyAssignmentRecords, BindingReadReplacesEveryField) {
    KeyBinding b = KelvoraTest::sampleBinding(0);
    keyBindingFromJson(parsed(R"({"effectPresetName":"Warm"})"), b);
    EXPECT_FALSE(b.hasEffectPreset); // the name is kept without its flag
    EXPECT_EQ(b.effectPresetName, "Warm");
    EXPECT_FALSE(b.hasSoundFxPreset);
    EXPECT_EQ(b.soundFxPresetName, "");
    EXPECT_EQ(b.mode, KeyMode::Toggle);
    EXPECT_EQ(b.keyName, "");

    keyBindingFromJson(parsed("7"), b);
    EXPECT_EQ(b, KeyBinding{});
}

// keys fill the slots in array order and entries past four are dropped, so six copies give four
// equal slots. Non-object entries read as default bindings, and a missing, null or non-object
// input leaves every field default.
TEST(KeyAssignmentRecords, KeysListReadsUpToFourAndDefaultsTheRest) {
    const KeyBinding one = KelvoraTest::sampleBinding(1);
    const JsonValue bindingJson = keyBindingToJson(one);
    auto withKeys = [&](int n) {
        JsonValue obj = JsonValue::makeObject();
        obj["keys"] = JsonValue::makeArray();
        for (int i = 0; i < n; ++i) obj["keys"].elements.push_back(bindingJson);
        return obj;
    };
    KeyAssignments two = keyAssignmentsFromJson(withKeys(2));
    EXPECT_EQ(two.keys[0], one);
    EXPECT_EQ(two.keys[1], one);
    EXPECT_EQ(two.keys[2], KeyBinding{});
    EXPECT_EQ(two.keys[3], KeyBinding{});
    EXPECT_EQ(two.defaultKey, KeyBinding{});

    KeyAssignments six = keyAssignmentsFromJson(withKeys(6));
    for (const auto& k : six.keys) EXPECT_EQ(k, one);

    const KeyAssignments scalars = keyAssignmentsFromJson(parsed(R"({"keys":[3,"Up",null,true]})"));
    EXPECT_EQ(scalars, KeyAssignments{});

    for (const char* json : {R"({})", R"({"keys":null,"defaultKey":null})", "null", "[1]", "\"x\""})
        EXPECT_EQ(keyAssignmentsFromJson(parsed(json)), KeyAssignments{}) << json;
}

// The written keys array always has four entries; a layout preset with only a name reads back with
// an empty savedAt and default assignments.
TEST(KeyAssignmentRecords, AssignmentsAndPresetsRoundTrip) {
    const KeyAssignments a = KelvoraTest::sampleKeyAssignments();
    const JsonValue written = keyAssignmentsToJson(a);
    EXPECT_EQ(written.get("keys").size(), 4u);
    EXPECT_EQ(keyAssignmentsFromJson(parsed(oneLine(written))), a);

    KeyAssignPreset p;
    p.assignments = a;
    p.name = "\xe3\x83\x87\xe3\x83\x95\xe3\x82\xa9\xe3\x83\xab\xe3\x83\x88";
    p.savedAt = "2026-12-14 10:00:00";
    EXPECT_EQ(keyAssignPresetFromJson(parsed(oneLine(keyAssignPresetToJson(p)))), p);

    const KeyAssignPreset onlyName = keyAssignPresetFromJson(parsed(R"({"name":"N"})"));
    EXPECT_EQ(onlyName.name, "N");
    EXPECT_EQ(onlyName.savedAt, "");
    EXPECT_EQ(onlyName.assignments, KeyAssignments{});
}

// MicType and ItemStatus read only their exact words; another case, a non-string or an array falls
// back to Unknown for the microphone and OK for the status. Writing an out-of-range enumerator
// gives the same fallback word instead of failing.
TEST(DiagnosisRecords, EnumerationWordsAreExactAndUnknownValuesFallBack) {
    const struct {
        const char* json;
        MicType type;
    } micCases[] = {
        {"\"Dynamic\"", MicType::Dynamic}, {"\"Condenser\"", MicType::Condenser}, {"\"USB\"", MicType::USB},
        {"\"usb\"", MicType::Unknown},     {"\"Unknown\"", MicType::Unknown},     {"2", MicType::Unknown},
        {"null", MicType::Unknown},
    };
    for (const auto& c : micCases) EXPECT_EQ(micTypeFromString(parsed(c.json)), c.type) << c.json;

    const struct {
        const char* json;
        ItemStatus status;
    } statusCases[] = {
        {"\"OK\"", ItemStatus::OK},       {"\"Caution\"", ItemStatus::Caution}, {"\"Warning\"", ItemStatus::Warning},
        {"\"warning\"", ItemStatus::OK},  {"\"ok\"", ItemStatus::OK},           {"1", ItemStatus::OK},
        {"[\"Caution\"]", ItemStatus::OK},
    };
    for (const auto& c : statusCases) EXPECT_EQ(itemStatusFromString(parsed(c.json)), c.status) << c.json;

    EXPECT_EQ(micTypeToString(MicType::Condenser).text, "Condenser");
    EXPECT_EQ(micTypeToString(static_cast<MicType>(9)).text, "Unknown");
    EXPECT_EQ(micTypeToString(static_cast<MicType>(-1)).text, "Unknown");
    EXPECT_EQ(itemStatusToString(ItemStatus::Warning).text, "Warning");
    EXPECT_EQ(itemStatusToString(static_cast<ItemStatus>(5)).text, "OK");
}

// Only the stored fields survive the round trip: the English texts, speechSummary and
// noiseSpectrum come back as defaults, and the result read back is marked valid.
TEST(DiagnosisRecords, ResultRoundTripKeepsStoredFieldsAndIsValid) {
    const DiagnosisResult sample = KelvoraTest::sampleDiagnosisResult();
    const DiagnosisResult back = diagnosisResultFromJson(parsed(oneLine(diagnosisResultToJson(sample))));
    EXPECT_TRUE(back.valid);
    EXPECT_EQ(back.overall, ItemStatus::Warning);
    EXPECT_EQ(back.micType, MicType::USB);
    EXPECT_EQ(back.summary, sample.summary);
    ASSERT_EQ(back.items.size(), sample.items.size());
    for (size_t i = 0; i < back.items.size(); ++i) {
        EXPECT_EQ(back.items[i].key, sample.items[i].key);
        EXPECT_EQ(back.items[i].status, sample.items[i].status);
        EXPECT_EQ(back.items[i].message, sample.items[i].message);
        EXPECT_EQ(back.items[i].hint, sample.items[i].hint);
        EXPECT_EQ(back.items[i].valueDb, sample.items[i].valueDb);
        EXPECT_EQ(back.items[i].messageEn, "");
        EXPECT_EQ(back.items[i].hintEn, "");
    }
    const DiagnosisResult defaults;
    EXPECT_EQ(back.summaryEn, "");
    EXPECT_FALSE(back.speechSummary.valid);
    EXPECT_EQ(back.noiseSpectrum, defaults.noiseSpectrum);
}

// A history entry whose result is missing, null, an array, or holds items as an object instead of
// an array still reads as a valid default result with no items.
TEST(DiagnosisRecords, EmptyOrBrokenEntriesReadAsValidDefaultResults) {
    for (const char* json : {"{}", R"({"result":null})", R"({"result":[1,2]})", R"({"result":{"items":{"a":1}}})"}) {
        const DiagnosisHistoryEntry e = historyEntryFromJson(parsed(json));
        EXPECT_EQ(e.timestamp, "") << json;
        EXPECT_EQ(e.presetApplied, "") << json;
        EXPECT_TRUE(e.result.valid) << json;
        EXPECT_EQ(e.result.overall, ItemStatus::OK) << json;
        EXPECT_EQ(e.result.micType, MicType::Unknown) << json;
        EXPECT_EQ(e.result.summary, "") << json;
        EXPECT_TRUE(e.result.items.empty()) << json;
    }
    // valueDb falls back to -96 when it is missing, a string, or beyond float range such as 1e39.
    for (const char* json : {R"({"key":"noise"})", R"({"valueDb":"-3"})", R"({"valueDb":1e39})"})
        EXPECT_EQ(diagnosisItemFromJson(parsed(json)).valueDb, -96.0f) << json;

    // A non-object entry inside items still yields a default item, so the item count matches the
    // array length.
    const DiagnosisHistoryEntry e = historyEntryFromJson(
        parsed(R"({"timestamp":"t","presetApplied":"p","result":{"items":[{"status":"Caution"},7]}})"));
    EXPECT_EQ(e.timestamp, "t");
    EXPECT_EQ(e.presetApplied, "p");
    ASSERT_EQ(e.result.items.size(), 2u);
    EXPECT_EQ(e.result.items[0].status, ItemStatus::Caution);
    EXPECT_EQ(e.result.items[1].key, "");
}
