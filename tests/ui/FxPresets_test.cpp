/*
 * Checks the four-row preset tables of the sound effect panel. Applying any row to a preset that
 * has every effect set must rewrite only that row's effect block and keep the other four blocks
 * and the effect order. Blocks are compared as text through describe. The expected text for each
 * row is built here from the settings the row should write, starting from busyPreset(). Row 0 of
 * every table is expected to write the default-constructed settings.
 */
#include "SoundFxRecords.h"

#include "ui/panels/FxPresets.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Kelvora;
using namespace KelvoraTest;

namespace {

// The block of one effect in a preset, for "everything else stayed" checks.
std::string effectBlock(const SoundFxPreset& p, int effect)
{
    // Indices 0 to 4 map to pitch, modulation, radio, delay and reverb; any other value also falls
    // to reverb, so callers keep to 0 through 4.
    switch (effect) {
    case 0: return describe(p.pitch);
    case 1: return describe(p.mod);
    case 2: return describe(p.radio);
    case 3: return describe(p.delay);
    default: return describe(p.reverb);
    }
}

// One table per effect: effect is the index that effectBlock takes, and expected runs parallel to
// rows.
struct Table {
    const char* name;
    int effect;
    std::vector<SoundFxPanel::FxPresetDef> rows;
    // Each row's block when the row is applied to busyPreset().
    std::vector<std::string> expected;
};

std::vector<Table> tables()
{
    const SoundFxPreset busy = busyPreset();
    const auto pitch = [&](bool on, float stA, float fmtA, bool b, float stB, float fmtB, float mix) {
        PitchSettings s = busy.pitch; // the voices keep the formant equaliser
        s.enabled = on;
        s.semitonesA = stA;
        s.formantShiftA = fmtA;
        // Every pitch row expects a fully wet mix, so wetMix is fixed at 1 rather than passed in.
        s.wetMix = 1.0f;
        s.layerBEnabled = b;
        s.semitonesB = stB;
        s.formantShiftB = fmtB;
        s.mixAB = mix;
        return describe(s);
    };
    const auto mod = [](bool on, ModType t, float rate, float depth, float fb, float wet) {
        // The settings store ModType as an int32_t, hence the cast.
        return describe(ModSettings{on, static_cast<int32_t>(t), rate, depth, fb, wet});
    };
    const auto radio = [](bool on, float lo, float hi, float drive) { return describe(RadioSettings{on, lo, hi, drive}); };
    const auto delay = [](bool on, float ms, float fb, float wet) { return describe(DelaySettings{on, ms, fb, wet}); };
    const auto reverb = [](bool on, float room, float damp, float wet, float lo, float duck) {
        return describe(ReverbSettings{on, room, damp, wet, lo, duck});
    };
    // Row 0 of each table expects the default-constructed settings of that effect.
    return {
        {"pitch", 0, sPitchPresets(),
         {describe(PitchSettings{}), pitch(true, 12, 0.3f, true, -12, -0.34f, 0.66f),
          pitch(true, 4.7f, 0.31f, true, 3.4f, 0.35f, 0.5f), pitch(true, 6, -0.16f, false, 0, 0, 0)}},
        {"modulation", 1, sModPresets(),
         {describe(ModSettings{}), mod(true, ModType::Chorus, 1.1f, 0.56f, 0, 0.4f),
          mod(true, ModType::Flanger, 6, 0.76f, 0.63f, 1), mod(true, ModType::Tremolo, 10, 0.71f, 0, 1)}},
        {"radio", 2, sRadioPresets(),
         {describe(RadioSettings{}), radio(true, 954, 2546, 1), radio(true, 233, 8000, 0.09f),
          radio(true, 1810, 8000, 0.87f)}},
        {"delay", 3, sDelayPresets(),
         {describe(DelaySettings{}), delay(true, 180, 0.1f, 0.05f), delay(true, 212, 0.33f, 0.2f),
          delay(true, 1000, 0.15f, 0.07f)}},
        {"reverb", 4, sReverbPresets(),
         {describe(ReverbSettings{}), reverb(true, 0.79f, 0.31f, 0.05f, 325, 0.28f),
          reverb(true, 0.76f, 0, 0.19f, 20, 0), reverb(true, 0.9f, 0.67f, 0.22f, 1469, 0)}},
    };
}

} // namespace

TEST(FxPresets, EachRowWritesItsEffectAndLeavesEverythingElse)
{
    const SoundFxPreset busy = busyPreset();
    for (const Table& t : tables()) {
        ASSERT_EQ(t.rows.size(), 4u) << t.name;
        for (size_t i = 0; i < t.rows.size(); ++i) {
            SCOPED_TRACE(std::string(t.name) + " row " + std::to_string(i));
            EXPECT_FALSE(t.rows[i].name.isEmpty());
            EXPECT_FALSE(t.rows[i].description.isEmpty());
            // Each row starts from a fresh copy of busy, so one row's changes cannot affect the
            // next.
            SoundFxPreset p = busy;
            t.rows[i].apply(p);
            EXPECT_EQ(effectBlock(p, t.effect), t.expected[i]);
            // The other four blocks must match the untouched preset.
            for (int other = 0; other < 5; ++other) {
                if (other != t.effect) {
                    EXPECT_EQ(effectBlock(p, other), effectBlock(busy, other));
                }
            }
            // Applying a row must also leave the order of effects unchanged.
            EXPECT_EQ(describeOrder(p.effectOrder), describeOrder(busy.effectOrder));
        }
    }
}
