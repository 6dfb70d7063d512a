/*
 * Builds sample records in which fields hold set values, for the settings tests to write out and
 * read back. Each builder fills one record type field by field, and sampleDocument combines them
 * into a document with one element in every open list and one diagnosis history entry. Fields on
 * lines marked as not stored are set anyway, so they are expected to read back at their defaults.
 */
#pragma once
// Records with a non-default value in every field (inside the read clamps, and exact at
// six significant digits), so that a field lost on the way to the file and back shows.

#include "settings/SettingsDocument.h"

namespace KelvoraTest {

inline Kelvora::SavedEffectPreset sampleEffectPreset() {
    Kelvora::SavedEffectPreset p;
    p.eq.enabled = true;
    p.eq.lowCutEnabled = true;
    p.eq.lowCutHz = 120.0f;
    p.eq.highShelfEnabled = true;
    p.eq.highShelfHz = 6000.0f;
    p.eq.highShelfGainDb = -1.5f;
    // Band i gets center 250*(i+1) Hz, gain -2.5+i dB and q 2+i. Band 0 is 250 Hz, -2.5 dB, q 2,
    // and band 4 is 1250 Hz, 1.5 dB, q 6; only the even bands are enabled.
    for (int i = 0; i < 5; ++i) {
        p.eq.notchBands[i].enabled = (i % 2) == 0;
        p.eq.notchBands[i].centerHz = 250.0f * static_cast<float>(i + 1);
        p.eq.notchBands[i].gainDb = -2.5f + static_cast<float>(i);
        p.eq.notchBands[i].q = 2.0f + static_cast<float>(i);
    }
    p.eq.highCutEnabled = true; // not stored
    p.eq.highCutHz = 12000.0f;
    p.eq.highCutQ = 1.2f;
    // Braced lists set members in each struct's declaration order, so reordering a struct's
    // members silently reassigns these values.
    p.comp = {true, -30.0f, 4.0f, 6.0f, 20.0f, 200.0f, 6.0f};
    p.limiter = {true, -2.0f, 100.0f};
    p.gate = {true, -45.0f, 2.0f, 50.0f, 300.0f, -40.0f};
    p.ambientNoise.enabled = true; // not stored
    p.ambientNoise.strength = 0.5f;
    p.ambientNoise.noiseProfile.fill(-50.0f);
    p.aiNoise = {true, 20.0f, 0.5f}; // not stored
    p.inputGainDb = 3.0f;            // not stored
    p.outputGainDb = -2.0f;          // not stored
    p.recording = true;
    p.active = true; // not stored
    // A name with bytes above 0x7F checks that multibyte UTF-8 text comes back byte for byte.
    p.name = "Voice \xe3\x83\x9c\xe3\x82\xa4\xe3\x82\xb9";
    // The tab, double quotes and newline make the writer escape the description.
    p.description = "desc\twith \"quotes\"\nand lines";
    p.savedAt = "2026-12-14 10:00:00";
    return p;
}

inline Kelvora::SavedSoundFxPreset sampleSoundFxPreset() {
    Kelvora::SavedSoundFxPreset p;
    p.name = "Robot";
    p.description = "\xe3\x83\xad\xe3\x83\x9c";
    p.savedAt = "2026-12-14 11:00:00";
    p.inputGainDb = 2.0f;   // not stored
    p.outputGainDb = -1.0f; // not stored
    p.pitch.enabled = true;
    p.pitch.semitonesA = 5.0f;
    p.pitch.formantShiftA = -0.25f;
    p.pitch.wetMix = 0.75f;
    p.pitch.layerBEnabled = true;
    p.pitch.semitonesB = -7.0f;
    p.pitch.formantShiftB = 0.5f;
    p.pitch.mixAB = 0.25f;
    p.pitch.formantEqEnabled = true;
    const float hz[5] = {300.0f, 900.0f, 1800.0f, 3000.0f, 6000.0f};
    for (int i = 0; i < 5; ++i) {
        p.pitch.fband[i].hz = hz[i];
        p.pitch.fband[i].gainDb = static_cast<float>(i + 1);
        p.pitch.fband[i].q = 2.0f; // not stored
    }
    p.reverb = {true, 0.75f, 0.25f, 0.5f, 120.0f, 0.5f};
    p.delay = {true, 400.0f, 0.5f, 0.25f};
    p.radio = {true, 500.0f, 3000.0f, 0.5f};
    p.mod = {true, 2, 3.0f, 0.75f, 0.5f, 0.25f};
    // The five effect indices in reverse, a permutation of 0 through 4.
    p.effectOrder = {4, 3, 2, 1, 0};
    return p;
}

// Even i gives Momentary and odd i gives Toggle. The names carry i, as in fx2, sfx2 and key 2, so
// bindings built from different indices differ.
inline Kelvora::KeyBinding sampleBinding(int i) {
    Kelvora::KeyBinding b;
    b.hasEffectPreset = (i % 2) == 0;
    b.hasSoundFxPreset = true;
    b.effectPresetName = "fx" + std::to_string(i);
    b.soundFxPresetName = "sfx" + std::to_string(i);
    b.mode = (i % 2) == 0 ? Kelvora::KeyMode::Momentary : Kelvora::KeyMode::Toggle;
    b.keyName = "key " + std::to_string(i);
    if (i % 2 == 1) b.hasEffectPreset = true;
    return b;
}

inline Kelvora::KeyAssignments sampleKeyAssignments() {
    Kelvora::KeyAssignments a;
    // Keys 0 to 3 use indices 0 to 3 and the default key uses 4, so no two bindings are equal.
    for (int i = 0; i < 4; ++i) a.keys[i] = sampleBinding(i);
    a.defaultKey = sampleBinding(4);
    return a;
}

inline Kelvora::DiagnosisResult sampleDiagnosisResult() {
    Kelvora::DiagnosisResult r;
    Kelvora::DiagnosisItem a;
    a.key = "volume";
    a.status = Kelvora::ItemStatus::Caution;
    a.message = "\xe5\xb0\x8f\xe3\x81\x95\xe3\x81\x84";
    a.hint = "closer";
    a.messageEn = "Too quiet"; // not stored
    a.hintEn = "Move closer";  // not stored
    a.valueDb = -32.5f;
    // The second item copies the first and changes only key, status and value, so the message and
    // hint text repeat.
    Kelvora::DiagnosisItem b = a;
    b.key = "clipping";
    b.status = Kelvora::ItemStatus::Warning;
    b.valueDb = -0.5f;
    r.items = {a, b};
    r.overall = Kelvora::ItemStatus::Warning;
    r.micType = Kelvora::MicType::USB;
    r.valid = true;
    r.summary = "summary ja";
    r.summaryEn = "summary en"; // not stored
    r.speechSummary.valid = true;
    r.noiseSpectrum.fill(-60.0f);
    return r;
}

inline Kelvora::SettingsDocument sampleDocument() {
    Kelvora::SettingsDocument d;
    // In order: recording mode on, last preset name Voice, UI scale 1.25 and numeric values
    // hidden, as the round-trip test checks field by field.
    d.settings = {true, "Voice", 1.25f, false};
    d.presets = {sampleEffectPreset()};
    d.soundFxPresets = {sampleSoundFxPreset()};
    d.keyAssignments = sampleKeyAssignments();
    Kelvora::KeyAssignPreset kp;
    kp.assignments = sampleKeyAssignments();
    kp.name = "Stream";
    kp.savedAt = "2026-12-14 12:00:00";
    d.keyAssignPresets = {kp};
    d.diagnosisHistory = {{"2026-12-14 09:00:00", sampleDiagnosisResult(), "Voice"}};
    return d;
}

} // namespace KelvoraTest
