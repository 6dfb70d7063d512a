/*
 * Tests how saved presets turn into JSON and back. There are two kinds: the effect preset, with
 * eq, compressor, limiter and gate, and the sound FX preset, with pitch layers, reverb, delay,
 * radio, modulation and an effect order. The writers must emit a fixed set of keys. The readers
 * must return defaults for missing, null or wrongly typed values, clamp several effect-preset
 * fields, leave sound FX values unclamped, accept older pitch key names and require an effect
 * order of five elements. Round trips pass through oneLine and parsed, so the text form is
 * exercised as well.
 */
#include "JsonTestUtil.h"
#include "SampleRecords.h"
#include "settings/PresetRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kelvora;
using KelvoraTest::oneLine;
using KelvoraTest::parsed;

namespace {

// Keeps keys in the order the object iterates them. The expected lists below are alphabetical, so
// the comparison also pins that order.
std::vector<std::string> keysOf(const JsonValue& obj) {
    std::vector<std::string> keys;
    for (const auto& [key, member] : obj.members) keys.push_back(key);
    return keys;
}

} // namespace

TEST(PresetRecords, EffectPresetRoundTripKeepsStoredFieldsAndDropsTheRest) {
    const SavedEffectPreset sample = KelvoraTest::sampleEffectPreset();
    // The JSON is written, flattened to one line, parsed and read back. Writing the result again
    // must give an equal value.
    const JsonValue written = effectPresetToJson(sample);
    const SavedEffectPreset back = effectPresetFromJson(parsed(oneLine(written)));

    EXPECT_TRUE(effectPresetToJson(back) == written) << oneLine(effectPresetToJson(back));
    EXPECT_EQ(back.name, sample.name);
    EXPECT_EQ(back.description, sample.description);
    EXPECT_EQ(back.savedAt, sample.savedAt);
    EXPECT_TRUE(back.recording);
    EXPECT_FLOAT_EQ(back.eq.notchBands[4].centerHz, 1250.0f);
    EXPECT_FLOAT_EQ(back.gate.rangeDb, -40.0f);

    // A default-built EffectPreset supplies the values that unstored fields must fall back to.
    // kneeDb and the two gains are expected to read as zero.
    const EffectPreset defaults;
    EXPECT_FALSE(back.active);
    EXPECT_FALSE(back.eq.highCutEnabled);
    EXPECT_EQ(back.eq.highCutHz, defaults.eq.highCutHz);
    EXPECT_EQ(back.eq.highCutQ, defaults.eq.highCutQ);
    EXPECT_EQ(back.comp.kneeDb, 0.0f);
    EXPECT_FALSE(back.ambientNoise.enabled);
    EXPECT_EQ(back.ambientNoise.strength, defaults.ambientNoise.strength);
    EXPECT_EQ(back.ambientNoise.noiseProfile, defaults.ambientNoise.noiseProfile);
    EXPECT_FALSE(back.aiNoise.enabled);
    EXPECT_EQ(back.aiNoise.attenuationDb, defaults.aiNoise.attenuationDb);
    EXPECT_EQ(back.aiNoise.blend, defaults.aiNoise.blend);
    EXPECT_EQ(back.inputGainDb, 0.0f);
    EXPECT_EQ(back.outputGainDb, 0.0f);
}

TEST(PresetRecords, SoundFxPresetRoundTripKeepsStoredFieldsAndDropsTheRest) {
    const SavedSoundFxPreset sample = KelvoraTest::sampleSoundFxPreset();
    const JsonValue written = soundFxPresetToJson(sample);
    const SavedSoundFxPreset back = soundFxPresetFromJson(parsed(oneLine(written)));

    // The round trip must be stable, and the reader must also fill every field the writer stored.
    EXPECT_TRUE(soundFxPresetToJson(back) == written) << oneLine(soundFxPresetToJson(back));
    EXPECT_EQ(back.name, sample.name);
    EXPECT_EQ(back.pitch.semitonesB, -7.0f);
    EXPECT_EQ(back.pitch.fband[2].hz, 1800.0f);
    EXPECT_EQ(back.mod.type, 2);
    EXPECT_EQ(back.effectOrder, sample.effectOrder);

    EXPECT_EQ(back.inputGainDb, 0.0f);
    EXPECT_EQ(back.outputGainDb, 0.0f);
    // The fband objects store only hz and gainDb, so every band's q comes back as 1.5.
    for (const FormantBand& band : back.pitch.fband) EXPECT_EQ(band.q, 1.5f);
}

TEST(PresetRecords, WritersWriteExactlyTheStoredMembers) {
    const JsonValue fx = soundFxPresetToJson(KelvoraTest::sampleSoundFxPreset());
    const JsonValue q = effectPresetToJson(KelvoraTest::sampleEffectPreset());
    using Keys = std::vector<std::string>;
    const struct {
        const char* what;
        const JsonValue& obj;
        Keys keys;
    } cases[] = {
        {"preset", q, {"comp", "description", "eq", "gate", "limiter", "name", "recording", "savedAt"}},
        {"eq", q.get("eq"),
         {"enabled", "highShelfEnabled", "highShelfGainDb", "highShelfHz", "lowCutEnabled", "lowCutHz",
          "notchBands"}},
        {"band", q.get("eq").get("notchBands").at(0), {"centerHz", "enabled", "gainDb", "q"}},
        {"comp", q.get("comp"), {"attackMs", "enabled", "makeupGainDb", "ratio", "releaseMs", "thresholdDb"}},
        {"limiter", q.get("limiter"), {"ceilingDb", "enabled", "releaseMs"}},
        {"gate", q.get("gate"), {"attackMs", "enabled", "holdMs", "rangeDb", "releaseMs", "thresholdDb"}},
        {"fx", fx, {"delay", "description", "effectOrder", "mod", "name", "pitch", "radio", "reverb", "savedAt"}},
        {"pitch", fx.get("pitch"),
         {"enabled", "fband0", "fband1", "fband2", "fband3", "fband4", "formantEqEnabled", "formantShiftA",
          "formantShiftB", "layerBEnabled", "mixAB", "semitonesA", "semitonesB", "wetMix"}},
        {"fband", fx.get("pitch").get("fband3"), {"gainDb", "hz"}},
        {"reverb", fx.get("reverb"), {"damping", "duckingAmount", "enabled", "lowCutHz", "roomSize", "wetMix"}},
        {"delay", fx.get("delay"), {"enabled", "feedback", "timeMs", "wetMix"}},
        {"radio", fx.get("radio"), {"enabled", "highCutHz", "lowCutHz", "overdrive"}},
        {"mod", fx.get("mod"), {"depth", "enabled", "feedback", "rate", "type", "wetMix"}},
    };
    // Each case compares one object's full key list, so an extra or missing key fails that case by
    // name.
    for (const auto& c : cases) EXPECT_EQ(keysOf(c.obj), c.keys) << c.what;
    // All five notch bands are written, whatever they hold.
    EXPECT_EQ(q.get("eq").get("notchBands").size(), 5u);
    // The effect order is written as a plain array of numbers in its stored order.
    EXPECT_EQ(oneLine(fx.get("effectOrder")), "[4,3,2,1,0]");
}

// Each case sets one field and reads it back. Values out of range are pulled to the nearest bound:
// lowCutHz 20 becomes 60 and 500 becomes 200, so the range is 60 to 200. A string where a number
// is expected is not parsed, so "20" gives the default of 80.
TEST(PresetRecords, SoundQualitySectionsAreClampedOnReading) {
    const struct {
        const char* json;
        float (*field)(const SavedEffectPreset&);
        float expected;
    } cases[] = {
        {R"({"eq":{"lowCutHz":20}})", [](const SavedEffectPreset& p) { return p.eq.lowCutHz; }, 60},
        {R"({"eq":{"lowCutHz":500}})", [](const SavedEffectPreset& p) { return p.eq.lowCutHz; }, 200},
        {R"({"eq":{"lowCutHz":"20"}})", [](const SavedEffectPreset& p) { return p.eq.lowCutHz; }, 80},
        {R"({"eq":{"highShelfHz":100}})", [](const SavedEffectPreset& p) { return p.eq.highShelfHz; }, 3000},
        {R"({"eq":{"highShelfGainDb":9}})", [](const SavedEffectPreset& p) { return p.eq.highShelfGainDb; }, 3},
        {R"({"comp":{"ratio":0.5}})", [](const SavedEffectPreset& p) { return p.comp.ratio; }, 1},
        {R"({"comp":{"thresholdDb":0}})", [](const SavedEffectPreset& p) { return p.comp.thresholdDb; }, -6},
        {R"({"comp":{"attackMs":1000}})", [](const SavedEffectPreset& p) { return p.comp.attackMs; }, 100},
        {R"({"comp":{"releaseMs":1}})", [](const SavedEffectPreset& p) { return p.comp.releaseMs; }, 50},
        {R"({"comp":{"makeupGainDb":-3}})", [](const SavedEffectPreset& p) { return p.comp.makeupGainDb; }, 0},
        {R"({"limiter":{"ceilingDb":0}})", [](const SavedEffectPreset& p) { return p.limiter.ceilingDb; }, -1},
        {R"({"limiter":{"releaseMs":5}})", [](const SavedEffectPreset& p) { return p.limiter.releaseMs; }, 20},
        {R"({"gate":{"holdMs":2000}})", [](const SavedEffectPreset& p) { return p.gate.holdMs; }, 500},
        {R"({"gate":{"rangeDb":-100}})", [](const SavedEffectPreset& p) { return p.gate.rangeDb; }, -80},
        {R"({"gate":{"thresholdDb":-5}})", [](const SavedEffectPreset& p) { return p.gate.thresholdDb; }, -20},
        {R"({"gate":{"attackMs":0}})", [](const SavedEffectPreset& p) { return p.gate.attackMs; }, 1},
        {R"({"gate":{"releaseMs":5000}})", [](const SavedEffectPreset& p) { return p.gate.releaseMs; }, 1000},
        // Notch bands are not clamped.
        {R"({"eq":{"notchBands":[{"gainDb":40,"q":0}]}})",
         [](const SavedEffectPreset& p) { return p.eq.notchBands[0].gainDb; }, 40},
        {R"({"eq":{"notchBands":[{"gainDb":40,"q":0}]}})",
         [](const SavedEffectPreset& p) { return p.eq.notchBands[0].q; }, 0},
    };
    // The function pointer picks the field to check. Captureless lambdas convert to it, so one
    // table serves every section.
    for (const auto& c : cases) EXPECT_EQ(c.field(effectPresetFromJson(parsed(c.json))), c.expected) << c.json;
}

TEST(PresetRecords, NotchBandListReadsAtMostFiveAndDefaultsTheRest) {
    // Builds n enabled bands with centerHz at 100 times (i + 1): two bands give 100 and 200, seven
    // give 100 up to 700.
    auto bands = [](int n) {
        std::string s = R"({"eq":{"notchBands":[)";
        for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::string(R"({"enabled":true,"centerHz":)") +
                                         std::to_string(100 * (i + 1)) + "}";
        return s + "]}}";
    };
    SavedEffectPreset two = effectPresetFromJson(parsed(bands(2)));
    EXPECT_EQ(two.eq.notchBands[1].centerHz, 200.0f);
    EXPECT_TRUE(two.eq.notchBands[1].enabled);
    // Bands that the list does not reach keep the default: disabled, 1000 Hz, 0 dB and q 4.
    for (int i = 2; i < 5; ++i) {
        EXPECT_FALSE(two.eq.notchBands[i].enabled);
        EXPECT_EQ(two.eq.notchBands[i].centerHz, 1000.0f);
        EXPECT_EQ(two.eq.notchBands[i].gainDb, 0.0f);
        EXPECT_EQ(two.eq.notchBands[i].q, 4.0f);
    }
    SavedEffectPreset seven = effectPresetFromJson(parsed(bands(7)));
    // Only the first five entries are read, so band 4 holds 500 and the entries for 600 and 700
    // are ignored.
    EXPECT_EQ(seven.eq.notchBands[4].centerHz, 500.0f);
}

TEST(PresetRecords, MissingOrNullSectionsReadAsDefaults) {
    // A missing section, null, an array or a string all give the default gate, whose values are
    // listed below.
    for (const char* json : {R"({"name":"x"})", R"({"gate":null})", R"({"gate":[1,2]})", R"({"gate":"g"})"}) {
        const GateSettings g = effectPresetFromJson(parsed(json)).gate;
        EXPECT_FALSE(g.enabled) << json;
        EXPECT_EQ(g.thresholdDb, -55.0f) << json;
        EXPECT_EQ(g.attackMs, 5.0f) << json;
        EXPECT_EQ(g.holdMs, 100.0f) << json;
        EXPECT_EQ(g.releaseMs, 150.0f) << json;
        EXPECT_EQ(g.rangeDb, -60.0f) << json;
    }
}

// The older keys "semitones" and "formantShift" are read only when the A-layer key is absent or
// not a number. {"semitonesA":"2","semitones":5} gives 5, because the string is not a number. When
// neither key holds a number the result is 0.
TEST(PresetRecords, LegacyPitchKeysFeedLayerA) {
    const struct {
        const char* pitch;
        float semitonesA;
        float formantShiftA;
    } cases[] = {
        {R"({"semitones":5})", 5, 0},
        {R"({"semitonesA":2,"semitones":5})", 2, 0},
        {R"({"semitonesA":"2","semitones":5})", 5, 0},
        {R"({"formantShift":-0.5})", 0, -0.5f},
        {R"({"formantShiftA":0.25,"formantShift":-0.5})", 0, 0.25f},
        {R"({"semitones":"5","formantShift":null})", 0, 0},
    };
    for (const auto& c : cases) {
        const SavedSoundFxPreset p = soundFxPresetFromJson(parsed(std::string(R"({"pitch":)") + c.pitch + "}"));
        EXPECT_EQ(p.pitch.semitonesA, c.semitonesA) << c.pitch;
        EXPECT_EQ(p.pitch.formantShiftA, c.formantShiftA) << c.pitch;
        // Saved again, only the current keys remain.
        const JsonValue pitch = soundFxPresetToJson(p).get("pitch");
        // Writing the preset again emits only the current keys. A key that is absent reads as a
        // null value here.
        EXPECT_TRUE(pitch.get("semitones").isNull());
        EXPECT_TRUE(pitch.get("formantShift").isNull());
        EXPECT_EQ(pitch.get("semitonesA").number, c.semitonesA);
    }
}

// Anything but an array of exactly five elements gives 0,1,2,3,4. Inside a five-element array, a
// non-number falls back to its own position: "a" at index 1 gives 1, and null at index 3 gives 3.
// Numbers are cut toward zero, so 1.7 becomes 1 and -2.9 becomes -2. 1e10 does not fit an int32_t
// and falls back to 0. Repeated or unknown ids such as nines are kept as they are.
TEST(PresetRecords, EffectOrderNeedsExactlyFiveElements) {
    const struct {
        const char* order;
        std::array<int32_t, 5> expected;
    } cases[] = {
        {"[4,3,2,1,0]", {4, 3, 2, 1, 0}},
        {"[0,1,2]", {0, 1, 2, 3, 4}},
        {"[4,3,2,1,0,5]", {0, 1, 2, 3, 4}},
        {"[]", {0, 1, 2, 3, 4}},
        {"[4,\"a\",2,null,0]", {4, 1, 2, 3, 0}},
        {"[9,9,9,9,9]", {9, 9, 9, 9, 9}},
        {"[-1,1.7,-2.9,3,3]", {-1, 1, -2, 3, 3}},
        {"[1e10,3,2,1,0]", {0, 3, 2, 1, 0}},
        {R"({"a":4,"b":3,"c":2,"d":1,"e":0})", {0, 1, 2, 3, 4}},
        {"\"43210\"", {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        const SavedSoundFxPreset p =
            soundFxPresetFromJson(parsed(std::string(R"({"effectOrder":)") + c.order + "}"));
        EXPECT_EQ(p.effectOrder, c.expected) << c.order;
    }
    // Unknown ids are written back unchanged.
    SavedSoundFxPreset nines = soundFxPresetFromJson(parsed(R"({"effectOrder":[9,9,9,9,9]})"));
    EXPECT_EQ(oneLine(soundFxPresetToJson(nines).get("effectOrder")), "[9,9,9,9,9]");
}

TEST(PresetRecords, SoundFxValuesAreReadWithoutClampOrValidation) {
    // Sound FX values are stored as read, with no range check: a delay of 99999 ms, feedback of 5
    // and a negative wet mix all survive.
    const SavedSoundFxPreset p = soundFxPresetFromJson(parsed(
        R"({"mod":{"type":1.7},"delay":{"timeMs":99999,"feedback":5},"reverb":{"wetMix":-3},
            "pitch":{"fband0":{"hz":12}}})"));
    // A fractional type is cut toward zero: 1.7 gives 1.
    EXPECT_EQ(p.mod.type, 1);
    EXPECT_EQ(p.delay.timeMs, 99999.0f);
    EXPECT_EQ(p.delay.feedback, 5.0f);
    EXPECT_EQ(p.reverb.wetMix, -3.0f);
    EXPECT_EQ(p.pitch.fband[0].hz, 12.0f);
    EXPECT_EQ(p.pitch.fband[3].hz, 3500.0f); // no key for band 3: its default
    EXPECT_EQ(p.pitch.fband[3].gainDb, 0.0f);

    const SavedSoundFxPreset seven = soundFxPresetFromJson(parsed(R"({"mod":{"type":7}})"));
    EXPECT_EQ(seven.mod.type, 7);
    // An unknown modulation type is written back as the same number.
    EXPECT_EQ(soundFxPresetToJson(seven).get("mod").get("type").number, 7.0);
}
