/*
 * Tests the JSON text used to publish the whole current state, including the fields the settings
 * file format leaves out. These include the high cut, the compressor knee, the ambient noise
 * profile, the AI noise settings, the gains, the active flag and the two enable flags. A helper
 * moves every field away from its default, so a round trip cannot pass just by getting defaults
 * back. The reader returns an empty optional for malformed or truncated text, a version other than
 * 1, or a section of the wrong type. It keeps defaults for any extras missing from an otherwise
 * valid text.
 */
#include "settings/PublishedState.h"

#include <gtest/gtest.h>

using namespace Kelvora;

namespace {

// Every value differs from its default, so a field the writer or reader drops shows as a mismatch.
PublishedState everyFieldAwayFromItsDefault()
{
    PublishedState s;
    EffectPreset& e = s.effectPreset;
    e.eq.enabled = true;
    e.eq.lowCutEnabled = true;
    e.eq.lowCutHz = 120.0f;
    e.eq.notchBands[2] = {true, 2500.0f, -4.5f, 2.0f};
    e.eq.highCutEnabled = true;
    e.eq.highCutHz = 12000.0f;
    e.eq.highCutQ = 1.2f;
    e.comp = {true, -24.0f, 3.0f, 6.0f, 5.0f, 200.0f, 4.0f};
    e.limiter = {true, -2.0f, 80.0f};
    e.gate = {true, -48.0f, 3.0f, 150.0f, 250.0f, -40.0f};
    e.ambientNoise.enabled = true;
    e.ambientNoise.strength = 0.6f;
    // Each bin gets its own value: bin 0 is -70 and bin 10 is -67.5. A swapped or dropped bin
    // therefore fails the comparison.
    for (size_t b = 0; b < e.ambientNoise.noiseProfile.size(); ++b)
        e.ambientNoise.noiseProfile[b] = -70.0f + static_cast<float>(b) * 0.25f;
    e.aiNoise = {true, 30.0f, 0.5f};
    e.inputGainDb = 6.0f;
    e.outputGainDb = -3.0f;
    e.recording = false;
    e.active = true;
    // The quote, the non-ASCII character and the newline exercise string escaping on both sides.
    e.name = "Night \"stream\" ✨";
    e.description = "2 lines\nhere";

    SoundFxPreset& f = s.soundFxPreset;
    f.name = "Radio";
    f.inputGainDb = -2.0f;
    f.outputGainDb = 4.0f;
    f.pitch.enabled = true;
    f.pitch.semitonesA = 5.0f;
    f.pitch.fband[3].q = 3.0f;
    f.radio.enabled = true;
    f.radio.overdrive = 0.7f;
    f.effectOrder = {4, 3, 2, 1, 0};
    s.effectEnabled = false;
    s.fxEnabled = false;
    return s;
}

} // namespace

TEST(PublishedState, RoundTripKeepsWhatTheSettingsFileFormatLeavesOut)
{
    const PublishedState in = everyFieldAwayFromItsDefault();
    // The writer returns text and the reader parses it into an optional, so this covers the full
    // text round trip.
    const auto out = publishedStateFromJson(publishedStateToJson(in));
    ASSERT_TRUE(out);
    const EffectPreset& a = in.effectPreset;
    const EffectPreset& b = out->effectPreset;
    EXPECT_EQ(b.eq.lowCutHz, a.eq.lowCutHz);
    EXPECT_TRUE(b.eq.notchBands[2].enabled);
    EXPECT_FLOAT_EQ(b.eq.notchBands[2].gainDb, -4.5f);
    EXPECT_TRUE(b.eq.highCutEnabled);
    EXPECT_FLOAT_EQ(b.eq.highCutHz, 12000.0f);
    EXPECT_FLOAT_EQ(b.eq.highCutQ, 1.2f);
    EXPECT_FLOAT_EQ(b.comp.kneeDb, 6.0f);
    EXPECT_FLOAT_EQ(b.comp.thresholdDb, -24.0f);
    EXPECT_TRUE(b.limiter.enabled);
    EXPECT_FLOAT_EQ(b.gate.thresholdDb, -48.0f);
    EXPECT_TRUE(b.ambientNoise.enabled);
    EXPECT_FLOAT_EQ(b.ambientNoise.strength, 0.6f);
    for (size_t i = 0; i < a.ambientNoise.noiseProfile.size(); ++i)
        EXPECT_FLOAT_EQ(b.ambientNoise.noiseProfile[i], a.ambientNoise.noiseProfile[i]) << i;
    EXPECT_TRUE(b.aiNoise.enabled);
    EXPECT_FLOAT_EQ(b.aiNoise.blend, 0.5f);
    EXPECT_FLOAT_EQ(b.inputGainDb, 6.0f);
    EXPECT_FLOAT_EQ(b.outputGainDb, -3.0f);
    EXPECT_TRUE(b.active);
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.description, a.description);

    const SoundFxPreset& f = out->soundFxPreset;
    EXPECT_EQ(f.name, "Radio");
    EXPECT_FLOAT_EQ(f.inputGainDb, -2.0f);
    EXPECT_FLOAT_EQ(f.outputGainDb, 4.0f);
    EXPECT_FLOAT_EQ(f.pitch.semitonesA, 5.0f);
    EXPECT_FLOAT_EQ(f.pitch.fband[3].q, 3.0f);
    EXPECT_FLOAT_EQ(f.radio.overdrive, 0.7f);
    EXPECT_EQ(f.effectOrder, in.soundFxPreset.effectOrder);
    EXPECT_FALSE(out->effectEnabled);
    EXPECT_FALSE(out->fxEnabled);
}

TEST(PublishedState, DamagedOrForeignTextsGiveNothing)
{
    const std::string good = publishedStateToJson(PublishedState{});
    // The rejected texts are empty text, an unclosed object, an array, null, version 2, an
    // effectPreset that is a number, and the first half of a valid text.
    for (const std::string& text : {std::string(), std::string("{"), std::string("[1,2]"), std::string("null"),
                                    std::string("{\"version\":2,\"effectPreset\":{},\"soundFxPreset\":{}}"),
                                    std::string("{\"version\":1,\"effectPreset\":3,\"soundFxPreset\":{}}"),
                                    good.substr(0, good.size() / 2)})
        EXPECT_FALSE(publishedStateFromJson(text)) << text;
}

TEST(PublishedState, MissingExtrasKeepTheDefaults)
{
    // The smallest text that is accepted is version 1 with both presets given as objects.
    // Everything else takes its default: noise bin 10 reads -96, and both enable flags read true.
    const auto s = publishedStateFromJson("{\"version\":1,\"effectPreset\":{\"name\":\"x\"},\"soundFxPreset\":{}}");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->effectPreset.name, "x");
    EXPECT_FALSE(s->effectPreset.active);
    EXPECT_FLOAT_EQ(s->effectPreset.ambientNoise.noiseProfile[10], -96.0f);
    EXPECT_TRUE(s->effectEnabled);
    EXPECT_TRUE(s->fxEnabled);
}
