/*
 * Converts the saved sound-quality and sound-effects presets to and from JSON objects. Each
 * section is described by two constant tables of member pointers: one for bool members, one for
 * float members with optional clamp ranges. The generic sectionToJson and sectionFromJson walk
 * those tables, so one table row drives both writing and reading of a member. A read section
 * starts from a default-constructed value, so keys absent from the object keep their defaults. The
 * preset-level functions combine the sections under fixed keys and handle by hand what no table
 * covers: the notch and formant band lists, the legacy pitch keys, the modulation type and the
 * effect order.
 */
#include "settings/PresetRecords.h"

#include "settings/JsonFields.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace Kelvora {

namespace {

// With infinity as a bound, std::min and std::max in readFields pass any finite value through
// unchanged, so a field without a range needs no separate code path.
constexpr float kNoLimit = std::numeric_limits<float>::infinity();

// One stored float member of a section: its key, its field and the range it is clamped
// to on reading (unbounded where the file's value is taken as it is).
template <class S>
struct FloatField {
    const char* key;
    float S::*field;
    float lo = -kNoLimit;
    float hi = kNoLimit;
};

// Bool members take no range: readFields copies the read value or keeps the default.
template <class S>
struct BoolField {
    const char* key;
    bool S::*field;
};

// Writes every bool row, then every float row, as members of obj; floats are widened to double,
// the number type JsonValue holds.
template <class S>
void writeFields(JsonValue& obj, const S& s, std::initializer_list<BoolField<S>> bools,
                 std::initializer_list<FloatField<S>> floats) {
    for (const auto& f : bools) obj[f.key] = JsonValue(s.*f.field);
    for (const auto& f : floats) obj[f.key] = JsonValue(static_cast<double>(s.*f.field));
}

// The section starts from its defaults; a missing or mistyped member keeps the default,
// which is clamped like a read value.
template <class S>
void readFields(const JsonValue& v, S& s, std::initializer_list<BoolField<S>> bools,
                std::initializer_list<FloatField<S>> floats) {
    for (const auto& f : bools) s.*f.field = jsonBool(v.get(f.key), s.*f.field);
    for (const auto& f : floats) {
        float value = jsonFloat(v.get(f.key), s.*f.field);
        // The clamp applies hi first, then lo: a lowCutHz of 20 becomes min(20, 200) = 20, then
        // max(20, 60) = 60, and 450 becomes 200.
        s.*f.field = std::max(std::min(value, f.hi), f.lo);
    }
}

// ---- sound-quality sections ----

const std::initializer_list<BoolField<NotchBand>> kNotchBools = {{"enabled", &NotchBand::enabled}};
// Notch bands carry no ranges, so their centre, gain and q are taken as read even though they sit
// inside the clamped equaliser section.
const std::initializer_list<FloatField<NotchBand>> kNotchFloats = {
    {"centerHz", &NotchBand::centerHz},
    {"gainDb", &NotchBand::gainDb},
    {"q", &NotchBand::q},
};

const std::initializer_list<BoolField<EqSettings>> kEqBools = {
    {"enabled", &EqSettings::enabled},
    {"lowCutEnabled", &EqSettings::lowCutEnabled},
    {"highShelfEnabled", &EqSettings::highShelfEnabled},
};
// Only these three equaliser floats are stored. The high-cut members are in neither table, so they
// are never written or read here.
const std::initializer_list<FloatField<EqSettings>> kEqFloats = {
    {"lowCutHz", &EqSettings::lowCutHz, 60.0f, 200.0f},
    {"highShelfHz", &EqSettings::highShelfHz, 3000.0f, 8000.0f},
    {"highShelfGainDb", &EqSettings::highShelfGainDb, -3.0f, 3.0f},
};

const std::initializer_list<BoolField<CompressorSettings>> kCompBools = {
    {"enabled", &CompressorSettings::enabled}};
const std::initializer_list<FloatField<CompressorSettings>> kCompFloats = {
    {"thresholdDb", &CompressorSettings::thresholdDb, -40.0f, -6.0f},
    {"ratio", &CompressorSettings::ratio, 1.0f, 6.0f},
    {"attackMs", &CompressorSettings::attackMs, 1.0f, 100.0f},
    {"releaseMs", &CompressorSettings::releaseMs, 50.0f, 500.0f},
    {"makeupGainDb", &CompressorSettings::makeupGainDb, 0.0f, 24.0f},
};

const std::initializer_list<BoolField<LimiterSettings>> kLimiterBools = {
    {"enabled", &LimiterSettings::enabled}};
const std::initializer_list<FloatField<LimiterSettings>> kLimiterFloats = {
    {"ceilingDb", &LimiterSettings::ceilingDb, -6.0f, -1.0f},
    {"releaseMs", &LimiterSettings::releaseMs, 20.0f, 200.0f},
};

const std::initializer_list<BoolField<GateSettings>> kGateBools = {{"enabled", &GateSettings::enabled}};
const std::initializer_list<FloatField<GateSettings>> kGateFloats = {
    {"thresholdDb", &GateSettings::thresholdDb, -80.0f, -20.0f},
    {"attackMs", &GateSettings::attackMs, 1.0f, 50.0f},
    {"holdMs", &GateSettings::holdMs, 10.0f, 500.0f},
    {"releaseMs", &GateSettings::releaseMs, 50.0f, 1000.0f},
    {"rangeDb", &GateSettings::rangeDb, -80.0f, -10.0f},
};

// ---- sound-effects sections (read without clamps) ----

const std::initializer_list<FloatField<FormantBand>> kFormantFloats = {
    {"hz", &FormantBand::hz},
    {"gainDb", &FormantBand::gainDb},
};

const std::initializer_list<BoolField<PitchSettings>> kPitchBools = {
    {"enabled", &PitchSettings::enabled},
    {"layerBEnabled", &PitchSettings::layerBEnabled},
    {"formantEqEnabled", &PitchSettings::formantEqEnabled},
};
// semitonesA and formantShiftA are read separately: they fall back to legacy keys.
const std::initializer_list<FloatField<PitchSettings>> kPitchFloats = {
    {"semitonesB", &PitchSettings::semitonesB},
    {"formantShiftB", &PitchSettings::formantShiftB},
    {"wetMix", &PitchSettings::wetMix},
    {"mixAB", &PitchSettings::mixAB},
};

const std::initializer_list<BoolField<ReverbSettings>> kReverbBools = {{"enabled", &ReverbSettings::enabled}};
const std::initializer_list<FloatField<ReverbSettings>> kReverbFloats = {
    {"roomSize", &ReverbSettings::roomSize},
    {"damping", &ReverbSettings::damping},
    {"wetMix", &ReverbSettings::wetMix},
    {"lowCutHz", &ReverbSettings::lowCutHz},
    {"duckingAmount", &ReverbSettings::duckingAmount},
};

const std::initializer_list<BoolField<DelaySettings>> kDelayBools = {{"enabled", &DelaySettings::enabled}};
const std::initializer_list<FloatField<DelaySettings>> kDelayFloats = {
    {"timeMs", &DelaySettings::timeMs},
    {"feedback", &DelaySettings::feedback},
    {"wetMix", &DelaySettings::wetMix},
};

const std::initializer_list<BoolField<RadioSettings>> kRadioBools = {{"enabled", &RadioSettings::enabled}};
const std::initializer_list<FloatField<RadioSettings>> kRadioFloats = {
    {"lowCutHz", &RadioSettings::lowCutHz},
    {"highCutHz", &RadioSettings::highCutHz},
    {"overdrive", &RadioSettings::overdrive},
};

const std::initializer_list<BoolField<ModSettings>> kModBools = {{"enabled", &ModSettings::enabled}};
const std::initializer_list<FloatField<ModSettings>> kModFloats = {
    {"rate", &ModSettings::rate},
    {"depth", &ModSettings::depth},
    {"feedback", &ModSettings::feedback},
    {"wetMix", &ModSettings::wetMix},
};

// One key per formant band. pitchToJson and pitchFromJson index this array by band, so
// PitchSettings::fband must hold no more than five bands.
const char* const kFormantBandKeys[5] = {"fband0", "fband1", "fband2", "fband3", "fband4"};

// Builds a fresh object for one section; it serves both whole sections and the elements of the
// band lists.
template <class S>
JsonValue sectionToJson(const S& s, std::initializer_list<BoolField<S>> bools,
                        std::initializer_list<FloatField<S>> floats) {
    JsonValue obj = JsonValue::makeObject();
    writeFields(obj, s, bools, floats);
    return obj;
}

// S must be default-constructible, because its defaults are the fallback for every key; a v
// holding none of the keys gives the defaults clamped to the table's ranges.
template <class S>
S sectionFromJson(const JsonValue& v, std::initializer_list<BoolField<S>> bools,
                  std::initializer_list<FloatField<S>> floats) {
    S s;
    readFields(v, s, bools, floats);
    return s;
}

} // namespace

// ---- sound-quality preset ----

JsonValue eqToJson(const EqSettings& eq) {
    JsonValue obj = sectionToJson(eq, kEqBools, kEqFloats);
    JsonValue bands = JsonValue::makeArray();
    // Every notch band is written, enabled or not, so the array's length equals the size of
    // notchBands.
    for (const NotchBand& band : eq.notchBands)
        bands.elements.push_back(sectionToJson(band, kNotchBools, kNotchFloats));
    obj["notchBands"] = std::move(bands);
    return obj;
}

EqSettings eqFromJson(const JsonValue& v) {
    EqSettings eq = sectionFromJson(v, kEqBools, kEqFloats);
    size_t i = 0;
    // The list is walked with notchBands.size() as the bound, and each element replaces the band
    // at the next index. Bands past the end of a short list keep their defaults, and each element
    // is read against a fresh NotchBand rather than the band it replaces.
    forEachListElement(v.get("notchBands"), eq.notchBands.size(), [&](const JsonValue& band) {
        eq.notchBands[i++] = sectionFromJson(band, kNotchBools, kNotchFloats);
    });
    return eq;
}

// The compressor, limiter and gate sections have no extra members, so each converter is just its
// two tables.
JsonValue compressorToJson(const CompressorSettings& c) { return sectionToJson(c, kCompBools, kCompFloats); }
CompressorSettings compressorFromJson(const JsonValue& v) { return sectionFromJson(v, kCompBools, kCompFloats); }
JsonValue limiterToJson(const LimiterSettings& l) { return sectionToJson(l, kLimiterBools, kLimiterFloats); }
LimiterSettings limiterFromJson(const JsonValue& v) { return sectionFromJson(v, kLimiterBools, kLimiterFloats); }
JsonValue gateToJson(const GateSettings& g) { return sectionToJson(g, kGateBools, kGateFloats); }
GateSettings gateFromJson(const JsonValue& v) { return sectionFromJson(v, kGateBools, kGateFloats); }

// These are the keys effectPresetFromJson reads. active is not written, and neither are members
// outside the tables, such as the compressor's knee and the high cut.
JsonValue effectPresetToJson(const SavedEffectPreset& p) {
    JsonValue obj = JsonValue::makeObject();
    obj["name"] = JsonValue(p.name);
    obj["description"] = JsonValue(p.description);
    obj["savedAt"] = JsonValue(p.savedAt);
    obj["recording"] = JsonValue(p.recording);
    obj["eq"] = eqToJson(p.eq);
    obj["comp"] = compressorToJson(p.comp);
    obj["limiter"] = limiterToJson(p.limiter);
    obj["gate"] = gateToJson(p.gate);
    return obj;
}

SavedEffectPreset effectPresetFromJson(const JsonValue& v) {
    SavedEffectPreset p;
    // A missing text member reads as an empty string and a missing recording flag as false; each
    // section is read from its own sub-object.
    p.name = jsonString(v.get("name"), {});
    p.description = jsonString(v.get("description"), {});
    p.savedAt = jsonString(v.get("savedAt"), {});
    p.recording = jsonBool(v.get("recording"), false);
    p.eq = eqFromJson(v.get("eq"));
    p.comp = compressorFromJson(v.get("comp"));
    p.limiter = limiterFromJson(v.get("limiter"));
    p.gate = gateFromJson(v.get("gate"));
    p.active = false; // never stored: only the editor or the window makes a preset current
    return p;
}

// ---- sound-effects preset ----

JsonValue pitchToJson(const PitchSettings& pitch) {
    // The tables supply the bools and layer B's floats. Layer A's two floats are written by hand
    // under their suffixed keys, which pitchFromJson tries first.
    JsonValue obj = sectionToJson(pitch, kPitchBools, kPitchFloats);
    obj["semitonesA"] = JsonValue(static_cast<double>(pitch.semitonesA));
    obj["formantShiftA"] = JsonValue(static_cast<double>(pitch.formantShiftA));
    // Each band is written as a nested object under its fband key with only hz and gainDb; its q
    // is not stored.
    for (size_t i = 0; i < pitch.fband.size(); ++i)
        obj[kFormantBandKeys[i]] = sectionToJson(pitch.fband[i], {}, kFormantFloats);
    return obj;
}

PitchSettings pitchFromJson(const JsonValue& v) {
    PitchSettings pitch = sectionFromJson(v, kPitchBools, kPitchFloats);
    // Files from before the second layer name layer A's values without the suffix.
    pitch.semitonesA = jsonFloat(v.get("semitonesA"), jsonFloat(v.get("semitones"), 0.0f));
    pitch.formantShiftA = jsonFloat(v.get("formantShiftA"), jsonFloat(v.get("formantShift"), 0.0f));
    // Bands are read in place with readFields, so a band whose object is missing keeps the
    // defaults of the PitchSettings just built, q included.
    for (size_t i = 0; i < pitch.fband.size(); ++i)
        readFields(v.get(kFormantBandKeys[i]), pitch.fband[i], {}, kFormantFloats);
    return pitch;
}

JsonValue reverbToJson(const ReverbSettings& r) { return sectionToJson(r, kReverbBools, kReverbFloats); }
ReverbSettings reverbFromJson(const JsonValue& v) { return sectionFromJson(v, kReverbBools, kReverbFloats); }
JsonValue delayToJson(const DelaySettings& d) { return sectionToJson(d, kDelayBools, kDelayFloats); }
DelaySettings delayFromJson(const JsonValue& v) { return sectionFromJson(v, kDelayBools, kDelayFloats); }
JsonValue radioToJson(const RadioSettings& r) { return sectionToJson(r, kRadioBools, kRadioFloats); }
RadioSettings radioFromJson(const JsonValue& v) { return sectionFromJson(v, kRadioBools, kRadioFloats); }

JsonValue modToJson(const ModSettings& m) {
    JsonValue obj = sectionToJson(m, kModBools, kModFloats);
    // The type is stored as a plain int; modFromJson reads it back with 0 as its fallback.
    obj["type"] = JsonValue(static_cast<int>(m.type));
    return obj;
}

ModSettings modFromJson(const JsonValue& v) {
    ModSettings m = sectionFromJson(v, kModBools, kModFloats);
    m.type = jsonInt(v.get("type"), 0); // kept as read; the effect ignores unknown types
    return m;
}

// The text members and sections follow the sound-quality preset, minus the recording flag, and the
// effect order is written as an array of ints in slot order.
JsonValue soundFxPresetToJson(const SavedSoundFxPreset& p) {
    JsonValue obj = JsonValue::makeObject();
    obj["name"] = JsonValue(p.name);
    obj["description"] = JsonValue(p.description);
    obj["savedAt"] = JsonValue(p.savedAt);
    obj["pitch"] = pitchToJson(p.pitch);
    obj["reverb"] = reverbToJson(p.reverb);
    obj["delay"] = delayToJson(p.delay);
    obj["radio"] = radioToJson(p.radio);
    obj["mod"] = modToJson(p.mod);
    JsonValue order = JsonValue::makeArray();
    // Every slot of effectOrder is written, so a round trip yields a full-length array that
    // soundFxPresetFromJson accepts.
    for (int32_t id : p.effectOrder) order.elements.emplace_back(static_cast<int>(id));
    obj["effectOrder"] = std::move(order);
    return obj;
}

SavedSoundFxPreset soundFxPresetFromJson(const JsonValue& v) {
    SavedSoundFxPreset p;
    p.name = jsonString(v.get("name"), {});
    p.description = jsonString(v.get("description"), {});
    p.savedAt = jsonString(v.get("savedAt"), {});
    p.pitch = pitchFromJson(v.get("pitch"));
    p.reverb = reverbFromJson(v.get("reverb"));
    p.delay = delayFromJson(v.get("delay"));
    p.radio = radioFromJson(v.get("radio"));
    p.mod = modFromJson(v.get("mod"));
    // Only a complete order is taken; ids are kept as read, unknown ones run nothing.
    const JsonValue& order = v.get("effectOrder");
    // For a three-slot order, [2, "x", 0] gives 2, 1, 0, because an element jsonInt cannot read
    // falls back to its own index. An array of length 2 or 4 is ignored and the default order
    // stays.
    if (order.isArray() && order.size() == p.effectOrder.size()) {
        for (size_t i = 0; i < p.effectOrder.size(); ++i)
            p.effectOrder[i] = jsonInt(order.at(i), static_cast<int>(i));
    }
    return p;
}

} // namespace Kelvora
