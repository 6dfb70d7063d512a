/*
 * Checks the conversion between SettingsDocument and its JSON text: the default document against a
 * fixed golden text, which roots count as a document, how the version member decides what is kept,
 * round trips of the full sample, list caps, and the written-size count with its limit. The
 * wrong-type tests walk every position of the sample's JSON tree through collectPaths and
 * overwrite one node at a time through find. They then compare the read-back tree with one in
 * which only that position holds the value from a default-shaped document.
 */
#include "JsonTestUtil.h"
#include "SampleRecords.h"
#include "settings/SettingsDocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <variant>
#include <vector>

using namespace Kelvora;
using KelvoraTest::oneLine;
using KelvoraTest::parsed;

namespace {

// Writes the document and parses the text back into a tree, so tests can inspect or edit the JSON
// structure rather than the records.
JsonValue documentTree(const SettingsDocument& doc) { return parsed(serializeSettingsDocument(doc)); }

// Members are written in alphabetical order with two-space indents, and the four fixed keys appear
// even when empty. uiScale 1.0 prints as 1, so any change in layout or number format breaks this
// text.
const char* const kDefaultDocumentText = R"({
  "diagnosisHistory": [],
  "keyAssignPresets": [],
  "keyAssignments": {
    "defaultKey": {
      "effectPresetName": "",
      "hasEffectPreset": false,
      "hasSoundFxPreset": false,
      "keyName": "",
      "mode": "Toggle",
      "soundFxPresetName": ""
    },
    "keys": [
      {
        "effectPresetName": "",
        "hasEffectPreset": false,
        "hasSoundFxPreset": false,
        "keyName": "",
        "mode": "Toggle",
        "soundFxPresetName": ""
      },
      {
        "effectPresetName": "",
        "hasEffectPreset": false,
        "hasSoundFxPreset": false,
        "keyName": "",
        "mode": "Toggle",
        "soundFxPresetName": ""
      },
      {
        "effectPresetName": "",
        "hasEffectPreset": false,
        "hasSoundFxPreset": false,
        "keyName": "",
        "mode": "Toggle",
        "soundFxPresetName": ""
      },
      {
        "effectPresetName": "",
        "hasEffectPreset": false,
        "hasSoundFxPreset": false,
        "keyName": "",
        "mode": "Toggle",
        "soundFxPresetName": ""
      }
    ]
  },
  "presets": [],
  "settings": {
    "isRecordingMode": false,
    "lastPresetName": "",
    "showNumericValues": true,
    "uiScale": 1
  },
  "soundFxPresets": [],
  "version": 2
})";

} // namespace

// Parsing the golden text and writing it again must give the same text, so reading and writing
// agree on every default.
TEST(SettingsDocument, DefaultDocumentPrintsTheGoldenText) {
    EXPECT_EQ(serializeSettingsDocument(SettingsDocument{}), kDefaultDocumentText);
    const auto back = parseSettingsDocument(kDefaultDocumentText);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(serializeSettingsDocument(*back), kDefaultDocumentText);
}

TEST(SettingsDocument, OnlyAnObjectRootIsADocument) {
    const struct {
        std::string text;
        bool isDocument;
    } cases[] = {
        {"", false},        {"   ", false},          {"null", false},
        {"[]", false},      {"3", false},            {"\"{}\"", false},
        {"{}", true},       {"{", true},             {"{\"version\":2,", true},
        {"{\"version\":2", false}, {"{\"presets\":[{]}", false}, {"{} {", true},
        {std::string(100000, '{'), false},
    };
    // Any text that is accepted must read as exactly the default document, whatever partial
    // content it held; cases such as a lone { or text after the first object are accepted on those
    // terms.
    for (const auto& c : cases) {
        const auto doc = parseSettingsDocument(c.text);
        EXPECT_EQ(doc.has_value(), c.isDocument) << c.text.substr(0, 40);
        if (doc) {
            EXPECT_EQ(serializeSettingsDocument(*doc), kDefaultDocumentText) << c.text;
        }
    }
}

TEST(SettingsDocument, VersionRules) {
    // What survives from a full document under each "version".
    const struct {
        const char* version; // the member's JSON text, or nullptr for no member
        bool keepsSoundQualityPresets;
        bool keepsEverythingElse;
    } cases[] = {
        {"2", true, true},
        {"2.9", true, true},
        {nullptr, false, true},
        {"\"2\"", false, true},
        {"true", false, true},
        {"null", false, true},
        {"1", false, true},
        {"1.99", false, true},
        {"0", false, true},
        {"-1", false, true},
        {"-1e300", false, true},
        {"3", false, false},
        {"3.5", false, false},
        {"1e39", false, false}, // far newer is still newer, not the missing-version fallback
    };
    // From the table: version 2 or 2.9 keeps everything. A missing version, a non-number or a
    // value below 2 keeps all but the presets list. A value of 3 and above, including 1e39, reads
    // as the default document. The version is always written back as 2.
    const SettingsDocument sample = KelvoraTest::sampleDocument();
    const JsonValue full = documentTree(sample);
    for (const auto& c : cases) {
        // Each case starts from the full tree with version removed, so a null version pointer
        // leaves the member missing.
        JsonValue root = full;
        root.members.erase("version");
        if (c.version) root["version"] = parsed(c.version);
        const auto doc = parseSettingsDocument(oneLine(root));
        ASSERT_TRUE(doc.has_value()) << c.version;
        EXPECT_EQ(doc->version, 2);
        EXPECT_EQ(doc->presets.size(), c.keepsSoundQualityPresets ? 1u : 0u) << (c.version ? c.version : "none");

        // The expected document is the sample or the defaults, with presets dropped where the
        // table says so; its serialized text must match the text of what was read.
        SettingsDocument expected = c.keepsEverythingElse ? sample : SettingsDocument{};
        if (!c.keepsSoundQualityPresets) expected.presets.clear();
        EXPECT_EQ(serializeSettingsDocument(*doc), serializeSettingsDocument(expected))
            << (c.version ? c.version : "none");
    }
}

TEST(SettingsDocument, SampleDocumentRoundTrips) {
    const SettingsDocument sample = KelvoraTest::sampleDocument();
    const std::string text = serializeSettingsDocument(sample);
    const auto back = parseSettingsDocument(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(serializeSettingsDocument(*back), text);
    EXPECT_EQ(back->settings.isRecordingMode, true);
    EXPECT_EQ(back->settings.lastPresetName, "Voice");
    EXPECT_FLOAT_EQ(back->settings.uiScale, 1.25f);
    EXPECT_EQ(back->settings.showNumericValues, false);
    EXPECT_EQ(back->keyAssignments, sample.keyAssignments);
    ASSERT_EQ(back->keyAssignPresets.size(), 1u);
    EXPECT_EQ(back->keyAssignPresets[0], sample.keyAssignPresets[0]);
}

TEST(SettingsDocument, ListLimits) {
    JsonValue root = JsonValue::makeObject();
    root["version"] = JsonValue(2);
    JsonValue history = JsonValue::makeArray();
    // Of 25 history entries, only the first 20 in file order are kept (t0 to t19), while the three
    // preset lists take all 300 empty records.
    for (int i = 0; i < 25; ++i) {
        JsonValue entry = JsonValue::makeObject();
        entry["timestamp"] = JsonValue("t" + std::to_string(i));
        history.elements.push_back(entry);
    }
    root["diagnosisHistory"] = history;
    JsonValue presets = JsonValue::makeArray();
    for (int i = 0; i < 300; ++i) presets.elements.push_back(JsonValue::makeObject());
    root["presets"] = presets;
    root["soundFxPresets"] = presets;
    root["keyAssignPresets"] = presets;

    const auto doc = parseSettingsDocument(oneLine(root));
    ASSERT_TRUE(doc.has_value());
    ASSERT_EQ(doc->diagnosisHistory.size(), 20u);
    EXPECT_EQ(doc->diagnosisHistory.front().timestamp, "t0");
    EXPECT_EQ(doc->diagnosisHistory.back().timestamp, "t19");
    EXPECT_EQ(doc->presets.size(), 300u);
    EXPECT_EQ(doc->soundFxPresets.size(), 300u);
    EXPECT_EQ(doc->keyAssignPresets.size(), 300u);

    // The history cap also holds when the read document is written again.
    const JsonValue written = documentTree(*doc);
    EXPECT_EQ(written.get("diagnosisHistory").size(), 20u);
}

// Reading neither merges nor drops presets with repeated or empty names.
TEST(SettingsDocument, DuplicateAndEmptyNamesAreKeptInFileOrder) {
    const auto doc = parseSettingsDocument(
        R"({"version":2,"presets":[{"name":"A","description":"1"},{"name":"A","description":"2"},{"name":""}]})");
    ASSERT_TRUE(doc.has_value());
    ASSERT_EQ(doc->presets.size(), 3u);
    EXPECT_EQ(doc->presets[0].description, "1");
    EXPECT_EQ(doc->presets[1].description, "2");
    EXPECT_EQ(doc->presets[2].name, "");
}

TEST(SettingsDocument, SettingsBlockReadsOnlyItsOwnTypes) {
    // Each field is taken only from a value of its own JSON type. A string uiScale, a numeric
    // boolean, an array in place of the object and a uiScale of 1e39, beyond float range, all
    // leave the defaults: not recording, empty name, scale 1.0, values shown.
    const struct {
        const char* settings;
        AppSettings expected;
    } cases[] = {
        {R"({"uiScale":"2","showNumericValues":0})", {false, "", 1.0f, true}},
        {R"([true,"x",2,false])", {false, "", 1.0f, true}},
        {R"({"isRecordingMode":1,"lastPresetName":5,"uiScale":1e39})", {false, "", 1.0f, true}},
        {R"({"isRecordingMode":true,"lastPresetName":"P","uiScale":0.75,"showNumericValues":false})",
         {true, "P", 0.75f, false}},
    };
    for (const auto& c : cases) {
        const auto doc = parseSettingsDocument(std::string(R"({"version":2,"settings":)") + c.settings + "}");
        ASSERT_TRUE(doc.has_value()) << c.settings;
        EXPECT_EQ(doc->settings.isRecordingMode, c.expected.isRecordingMode) << c.settings;
        EXPECT_EQ(doc->settings.lastPresetName, c.expected.lastPresetName) << c.settings;
        EXPECT_EQ(doc->settings.uiScale, c.expected.uiScale) << c.settings;
        EXPECT_EQ(doc->settings.showNumericValues, c.expected.showNumericValues) << c.settings;
    }
}

// ---- every position of a full document, given a value of the wrong type ----------------

namespace {

using PathStep = std::variant<std::string, size_t>;
using Path = std::vector<PathStep>;

// Renders a path like /presets/0/name for failure messages; integer steps print as their index.
std::string describe(const Path& path) {
    std::string s;
    for (const auto& step : path) {
        if (const auto* key = std::get_if<std::string>(&step)) s += "/" + *key;
        else s += "/" + std::to_string(std::get<size_t>(step));
    }
    return s;
}

// Follows the path step by step through object members and array elements, returning nullptr when
// a key is missing or an index is past the end.
JsonValue* find(JsonValue& root, const Path& path) {
    JsonValue* node = &root;
    for (const auto& step : path) {
        if (const auto* key = std::get_if<std::string>(&step)) {
            auto it = node->members.find(*key);
            if (it == node->members.end()) return nullptr;
            node = &it->second;
        } else {
            size_t i = std::get<size_t>(step);
            if (i >= node->elements.size()) return nullptr;
            node = &node->elements[i];
        }
    }
    return node;
}

// Appends every path below the root in pre-order, object members before array elements. path acts
// as a stack that is restored on return, and the root itself, with an empty path, is never added.
void collectPaths(const JsonValue& v, Path& path, std::vector<Path>& out) {
    if (!path.empty()) out.push_back(path);
    for (const auto& [key, member] : v.members) {
        path.push_back(key);
        collectPaths(member, path, out);
        path.pop_back();
    }
    for (size_t i = 0; i < v.elements.size(); ++i) {
        path.push_back(i);
        collectPaths(v.elements[i], path, out);
        path.pop_back();
    }
}

// Lists whose length comes from the file; the fixed ones ("keys", "notchBands",
// "effectOrder") always read back at full length.
const std::set<std::string> kOpenLists = {"presets", "soundFxPresets", "keyAssignPresets", "diagnosisHistory",
                                          "items"};

// Clears every open list wherever it appears below v, without descending into a list it cleared;
// other members and array elements are searched recursively.
void emptyOpenLists(JsonValue& v) {
    for (auto& [key, member] : v.members) {
        if (kOpenLists.count(key)) member.elements.clear();
        else emptyOpenLists(member);
    }
    for (auto& e : v.elements) emptyOpenLists(e);
}

// What a position reads back as when the file holds nonsense there: the default record's
// value, and an open list without elements.
JsonValue expectedDefault(JsonValue& defaults, const Path& path) {
    // An open list at the end of the path reads back empty. Any other position takes the default
    // tree's value there, with nested open lists emptied. find is dereferenced as is, so the path
    // must exist in defaults, which defaultsShapedLike provides.
    const auto* key = std::get_if<std::string>(&path.back());
    if (key && kOpenLists.count(*key)) return JsonValue::makeArray();
    JsonValue v = *find(defaults, path);
    emptyOpenLists(v);
    return v;
}

// The sample document's shape, every record at its defaults.
SettingsDocument defaultsShapedLike(const SettingsDocument& sample) {
    // Default records in lists of the sample's lengths give the default tree a node at every path
    // of the full tree. Each history result is marked valid, as in the sample, and gets as many
    // default items.
    SettingsDocument d;
    d.presets.resize(sample.presets.size());
    d.soundFxPresets.resize(sample.soundFxPresets.size());
    d.keyAssignPresets.resize(sample.keyAssignPresets.size());
    d.diagnosisHistory.resize(sample.diagnosisHistory.size());
    for (size_t i = 0; i < d.diagnosisHistory.size(); ++i) {
        d.diagnosisHistory[i].result.valid = true;
        d.diagnosisHistory[i].result.items.resize(sample.diagnosisHistory[i].result.items.size());
    }
    return d;
}

// Replaces each position of a full document in turn and checks that exactly that position
// reads back as its default. With `numberPositionsOnly` only Numbers are replaced (by the
// given Numbers); otherwise every position gets each replacement of another type.
void expectEveryPositionFallsBack(const std::vector<JsonValue>& replacements, bool numberPositionsOnly) {
    const SettingsDocument sample = KelvoraTest::sampleDocument();
    const JsonValue full = documentTree(sample);
    JsonValue defaults = documentTree(defaultsShapedLike(sample));
    std::vector<Path> paths;
    Path scratch;
    collectPaths(full, scratch, paths);

    int checked = 0;
    for (const Path& path : paths) {
        // The version member is left out: a wrong version changes the whole document, as
        // VersionRules shows.
        if (path.size() == 1 && std::get<std::string>(path[0]) == "version") continue; // own rules
        JsonValue mutated = full;
        JsonValue* node = find(mutated, path);
        if (numberPositionsOnly && !node->isNumber()) continue;
        const JsonType originalType = node->type;
        // The expected tree differs from the full one at this path alone, so a change anywhere
        // else also fails the comparison.
        JsonValue expected = full;
        *find(expected, path) = expectedDefault(defaults, path);
        for (const JsonValue& bad : replacements) {
            // A replacement of the position's own type could be a valid value, so only other types
            // are tried here. In the numbers-only run, every replacement is a Number put into a
            // Number position.
            if (!numberPositionsOnly && bad.type == originalType) continue;
            *node = bad;
            const auto doc = parseSettingsDocument(oneLine(mutated));
            ASSERT_TRUE(doc.has_value()) << describe(path);
            EXPECT_EQ(oneLine(documentTree(*doc)), oneLine(expected))
                << describe(path) << " holding " << oneLine(bad);
            ++checked;
        }
    }
    // Makes sure the walk really reached positions, so an empty path list cannot pass silently.
    EXPECT_GT(checked, 100);
}

} // namespace

TEST(SettingsDocument, WrongTypeAnywhereReadsAsThatPositionsDefault) {
    expectEveryPositionFallsBack({JsonValue(), JsonValue(true), JsonValue(7), JsonValue("7"),
                                  JsonValue::makeArray(), JsonValue::makeObject()},
                                 false);
}

TEST(SettingsDocument, NumbersBeyondFloatOrIntRangeReadAsDefaults) {
    // 1e39 overflows a float, -1e300 a float and an int: no infinity and no undefined
    // conversion may reach a record, whether the field is a float, "type" or "effectOrder".
    expectEveryPositionFallsBack({JsonValue(1e39), JsonValue(-1e300)}, true);
}

// The written size is worked out record by record; it must be the size of the text, for
// every list empty, with one element and with several, items of a diagnosis included.
TEST(SettingsDocument, WrittenSizeIsTheSizeOfTheText) {
    const SettingsDocument sample = KelvoraTest::sampleDocument();
    SettingsDocument many = sample;
    for (int i = 0; i < 3; ++i) {
        // Four copies of each list. The last history entry has no items, and the last preset name
        // holds a control byte, a quote, a backslash and a tab, so escaped characters are counted.
        many.presets.push_back(many.presets.front());
        many.soundFxPresets.push_back(many.soundFxPresets.front());
        many.keyAssignPresets.push_back(many.keyAssignPresets.front());
        many.diagnosisHistory.push_back(many.diagnosisHistory.front());
    }
    many.diagnosisHistory.back().result.items.clear();
    many.presets.back().name = "control \x01 bytes \" and \\ escaped \t";
    const SettingsDocument cases[] = {SettingsDocument{}, sample, many};
    for (const SettingsDocument& doc : cases) {
        const size_t size = serializeSettingsDocument(doc).size();
        EXPECT_EQ(writtenSettingsDocumentBytes(doc), size);
        // With a limit, the count may stop early, but it must still report a size above that
        // limit.
        EXPECT_GT(writtenSettingsDocumentBytes(doc, size / 2), size / 2) << "stops once over";
    }
}

// A document is read only when it can be written again within the limit: exactly its own
// size is enough, one byte less is not.
TEST(SettingsDocument, DocumentThatWouldWriteMoreThanTheLimitIsNotRead) {
    const std::string text = serializeSettingsDocument(KelvoraTest::sampleDocument());
    // The second argument bounds the size the document would be written with. A limit equal to the
    // written size passes, and one byte less fails.
    EXPECT_TRUE(parseSettingsDocument(text, text.size()).has_value());
    EXPECT_FALSE(parseSettingsDocument(text, text.size() - 1).has_value());

    // Empty records are filled with their defaults: a short text stands for a long one,
    // in every list without a bound of its own.
    std::string empties = "[{}";
    // Two hundred empty objects, {} each, which the reader fills with full default records.
    for (int i = 1; i < 200; ++i) empties += ",{}";
    empties += "]";
    const std::string texts[] = {
        "{\"version\": 2, \"presets\": " + empties + "}",
        "{\"version\": 2, \"soundFxPresets\": " + empties + "}",
        "{\"version\": 2, \"keyAssignPresets\": " + empties + "}",
        "{\"version\": 2, \"diagnosisHistory\": [{\"result\": {\"items\": " + empties + "}}, {}]}",
    };
    for (const std::string& text : texts) {
        const auto read = parseSettingsDocument(text);
        ASSERT_TRUE(read.has_value()) << text.substr(0, 40);
        const size_t written = serializeSettingsDocument(*read).size();
        // The limit applies to the written size, not the text's size: each short text writes out
        // at over ten times its length and is read only under a limit of at least that written
        // size.
        EXPECT_GT(written, 10 * text.size()) << text.substr(0, 40);
        EXPECT_TRUE(parseSettingsDocument(text, written).has_value()) << text.substr(0, 40);
        EXPECT_FALSE(parseSettingsDocument(text, written - 1).has_value()) << text.substr(0, 40);
        EXPECT_FALSE(parseSettingsDocument(text, written / 4).has_value()) << text.substr(0, 40);
    }
}
