/*
 * Serializes the state last published to both chains into one JSON text and parses it back. Each
 * preset is written twice: once through the settings file's preset converters, and once as an
 * "unstored" object holding members those converters skip. Reading applies the preset object first
 * and the unstored object over it. The text carries a format version, and reading rejects any
 * other version, an unparsable text, or a root lacking either preset object.
 */
#include "settings/PublishedState.h"

#include "settings/JsonFields.h"
#include "settings/PresetRecords.h"

namespace Kelvora {

namespace {

// Reading accepts only this exact value; a missing version reads as 0 and is rejected.
constexpr int kFormatVersion = 1;

JsonValue floatArray(const float* values, size_t count)
{
    JsonValue array = JsonValue::makeArray();
    for (size_t i = 0; i < count; ++i)
        array.elements.emplace_back(static_cast<double>(values[i]));
    return array;
}

// Walks list with N as the bound, replacing out[i] in order. An element jsonFloat cannot read
// keeps the value already at its index, and entries past the end of a short list stay as they
// were.
template <size_t N>
void readFloatArray(const JsonValue& list, std::array<float, N>& out)
{
    size_t i = 0;
    forEachListElement(list, N, [&](const JsonValue& v) {
        out[i] = jsonFloat(v, out[i]);
        ++i;
    });
}

// Holds the EffectPreset members this state needs beyond what effectPresetToJson writes, active
// included.
JsonValue effectUnstoredToJson(const EffectPreset& p)
{
    JsonValue o = JsonValue::makeObject();
    o["highCutEnabled"] = JsonValue(p.eq.highCutEnabled);
    o["highCutHz"] = JsonValue(static_cast<double>(p.eq.highCutHz));
    o["highCutQ"] = JsonValue(static_cast<double>(p.eq.highCutQ));
    o["kneeDb"] = JsonValue(static_cast<double>(p.comp.kneeDb));
    o["ambientEnabled"] = JsonValue(p.ambientNoise.enabled);
    o["ambientStrength"] = JsonValue(static_cast<double>(p.ambientNoise.strength));
    o["noiseProfile"] = floatArray(p.ambientNoise.noiseProfile.data(), p.ambientNoise.noiseProfile.size());
    o["aiEnabled"] = JsonValue(p.aiNoise.enabled);
    o["aiAttenuationDb"] = JsonValue(static_cast<double>(p.aiNoise.attenuationDb));
    o["aiBlend"] = JsonValue(static_cast<double>(p.aiNoise.blend));
    o["inputGainDb"] = JsonValue(static_cast<double>(p.inputGainDb));
    o["outputGainDb"] = JsonValue(static_cast<double>(p.outputGainDb));
    o["active"] = JsonValue(p.active);
    return o;
}

// Overlays o onto a preset already read. Every member falls back to its current value, so a
// missing unstored object leaves the preset as effectPresetFromJson made it, with active false.
void readEffectUnstored(const JsonValue& o, EffectPreset& p)
{
    p.eq.highCutEnabled = jsonBool(o.get("highCutEnabled"), p.eq.highCutEnabled);
    p.eq.highCutHz = jsonFloat(o.get("highCutHz"), p.eq.highCutHz);
    p.eq.highCutQ = jsonFloat(o.get("highCutQ"), p.eq.highCutQ);
    p.comp.kneeDb = jsonFloat(o.get("kneeDb"), p.comp.kneeDb);
    p.ambientNoise.enabled = jsonBool(o.get("ambientEnabled"), p.ambientNoise.enabled);
    p.ambientNoise.strength = jsonFloat(o.get("ambientStrength"), p.ambientNoise.strength);
    readFloatArray(o.get("noiseProfile"), p.ambientNoise.noiseProfile);
    p.aiNoise.enabled = jsonBool(o.get("aiEnabled"), p.aiNoise.enabled);
    p.aiNoise.attenuationDb = jsonFloat(o.get("aiAttenuationDb"), p.aiNoise.attenuationDb);
    p.aiNoise.blend = jsonFloat(o.get("aiBlend"), p.aiNoise.blend);
    p.inputGainDb = jsonFloat(o.get("inputGainDb"), p.inputGainDb);
    p.outputGainDb = jsonFloat(o.get("outputGainDb"), p.outputGainDb);
    p.active = jsonBool(o.get("active"), p.active);
}

JsonValue soundFxUnstoredToJson(const SoundFxPreset& p)
{
    JsonValue o = JsonValue::makeObject();
    o["inputGainDb"] = JsonValue(static_cast<double>(p.inputGainDb));
    o["outputGainDb"] = JsonValue(static_cast<double>(p.outputGainDb));
    // The formant bands' q values are gathered into one array because the preset format stores no
    // q; this indexes fband[0] through fband[4], so fband needs at least five bands.
    std::array<float, 5> q{};
    for (size_t i = 0; i < q.size(); ++i)
        q[i] = p.pitch.fband[i].q;
    o["formantQ"] = floatArray(q.data(), q.size());
    return o;
}

void readSoundFxUnstored(const JsonValue& o, SoundFxPreset& p)
{
    p.inputGainDb = jsonFloat(o.get("inputGainDb"), p.inputGainDb);
    p.outputGainDb = jsonFloat(o.get("outputGainDb"), p.outputGainDb);
    // q is seeded from the current bands so that readFloatArray's per-element fallback keeps a
    // band's q when its element is missing.
    std::array<float, 5> q{};
    for (size_t i = 0; i < q.size(); ++i)
        q[i] = p.pitch.fband[i].q;
    readFloatArray(o.get("formantQ"), q);
    for (size_t i = 0; i < q.size(); ++i)
        p.pitch.fband[i].q = q[i];
}

} // namespace

std::string publishedStateToJson(const PublishedState& state)
{
    JsonValue root = JsonValue::makeObject();
    root["version"] = JsonValue(kFormatVersion);
    // savedAt is left empty, since this record is not a saved preset.
    root["effectPreset"] = effectPresetToJson(SavedEffectPreset{state.effectPreset, {}});
    root["effectUnstored"] = effectUnstoredToJson(state.effectPreset);
    root["soundFxPreset"] = soundFxPresetToJson(SavedSoundFxPreset{state.soundFxPreset, {}});
    root["soundFxUnstored"] = soundFxUnstoredToJson(state.soundFxPreset);
    root["effectEnabled"] = JsonValue(state.effectEnabled);
    root["fxEnabled"] = JsonValue(state.fxEnabled);
    JsonWriter writer;
    // Written with an indent of 0, where the settings file uses 2.
    writer.indent = 0;
    writeJsonPretty(writer, root);
    return writer.out.str();
}

std::optional<PublishedState> publishedStateFromJson(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    bool ok = false;
    const JsonValue root = parseJson(text, &ok);
    if (!ok || !root.isObject() || jsonInt(root.get("version"), 0) != kFormatVersion
        || !root.get("effectPreset").isObject() || !root.get("soundFxPreset").isObject())
        return std::nullopt;
    PublishedState state;
    state.effectPreset = effectPresetFromJson(root.get("effectPreset"));
    // The unstored values are applied only after the preset is read. effectPresetFromJson returns
    // a whole new preset with active false, so the other order would wipe them.
    readEffectUnstored(root.get("effectUnstored"), state.effectPreset);
    state.soundFxPreset = soundFxPresetFromJson(root.get("soundFxPreset"));
    readSoundFxUnstored(root.get("soundFxUnstored"), state.soundFxPreset);
    // A missing switch reads as on, matching the struct's default.
    state.effectEnabled = jsonBool(root.get("effectEnabled"), true);
    state.fxEnabled = jsonBool(root.get("fxEnabled"), true);
    return state;
}

} // namespace Kelvora
