#pragma once
// The two preset records: the whole setting of the sound-quality chain and of the
// sound-effects chain. Plain values, copied whole between the editors, the chains, the
// diagnosis, the key bindings and the settings store; nothing in them points elsewhere.
// The chains never trust these values: a stored file can carry anything, so every unit
// guards its own inputs at the point of use.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Kelvora {

constexpr int kSpectrumBands = 64;

struct NotchBand {
    bool enabled = false;
    float centerHz = 1000.0f;
    float gainDb = 0.0f;
    float q = 4.0f;
};

struct EqSettings {
    bool enabled = false;
    bool lowCutEnabled = false;
    float lowCutHz = 80.0f;
    bool highShelfEnabled = false;
    float highShelfHz = 5000.0f;
    float highShelfGainDb = 0.0f;
    std::array<NotchBand, 5> notchBands{};
    bool highCutEnabled = false;
    float highCutHz = 16000.0f;
    float highCutQ = 0.707f;

    EqSettings() = default;
};

struct CompressorSettings {
    bool enabled = false;
    float thresholdDb = -20.0f;
    float ratio = 2.0f;  // n:1
    float kneeDb = 0.0f; // soft-knee width, 0 = hard knee
    float attackMs = 10.0f;
    float releaseMs = 150.0f;
    float makeupGainDb = 0.0f;
};

struct LimiterSettings {
    bool enabled = false;
    float ceilingDb = -3.0f;
    float releaseMs = 50.0f;
};

struct GateSettings {
    bool enabled = false;
    float thresholdDb = -55.0f;
    float attackMs = 5.0f;
    float holdMs = 100.0f;
    float releaseMs = 150.0f;
    float rangeDb = -60.0f; // gain of the closed gate
};

// Shown to the user as "Ambient Noise Filter".
struct AmbientNoiseSettings {
    bool enabled = false;
    float strength = 0.75f; // 0 = no suppression, 1 = full
    // Learned noise spectrum in the analyser's 64 logarithmic bands, dB; -96 everywhere
    // means nothing has been learned.
    std::array<float, kSpectrumBands> noiseProfile = [] {
        std::array<float, kSpectrumBands> p{};
        p.fill(-96.0f);
        return p;
    }();
};

// Whether a noise profile holds a learned room: any band above -95 dB, one dB above the
// analyser's -96 floor, so that a band only touching the floor never counts. The editor's
// label and the recommended preset both ask this.
inline bool noiseProfileLearned(const std::array<float, kSpectrumBands>& profileDb) noexcept
{
    for (float db : profileDb)
        if (db > -95.0f)
            return true;
    return false;
}

// Shown to the user as "AI Noise Filter".
struct AiNoiseSettings {
    bool enabled = false;
    float attenuationDb = 40.0f;
    float blend = 0.8f; // share of the filtered signal
};

struct EffectPreset {
    EqSettings eq;
    CompressorSettings comp;
    LimiterSettings limiter;
    GateSettings gate;
    AmbientNoiseSettings ambientNoise;
    AiNoiseSettings aiNoise;
    float inputGainDb = 0.0f;
    float outputGainDb = 0.0f;
    bool recording = false; // a recording-mode preset: the chain passes audio unchanged
    bool active = false;    // not stored; set by whoever makes the preset current
    std::string name;
    std::string description;
};

struct FormantBand {
    float hz = 1000.0f;
    float gainDb = 0.0f;
    float q = 1.5f;
};

struct PitchSettings {
    bool enabled = false;
    float semitonesA = 0.0f;
    float formantShiftA = 0.0f;
    float wetMix = 1.0f;
    bool layerBEnabled = false;
    float semitonesB = 0.0f;
    float formantShiftB = 0.0f; // kept in files; only layer A's shift drives the tilt
    float mixAB = 0.5f;         // share of layer B
    bool formantEqEnabled = false;
    std::array<FormantBand, 5> fband{{{400.0f, 0.0f, 1.5f},
                                      {1000.0f, 0.0f, 1.5f},
                                      {2000.0f, 0.0f, 1.5f},
                                      {3500.0f, 0.0f, 1.5f},
                                      {7000.0f, 0.0f, 1.5f}}};
};

struct ReverbSettings {
    bool enabled = false;
    float roomSize = 0.5f;
    float damping = 0.5f;
    float wetMix = 0.3f;
    float lowCutHz = 20.0f; // active above 30 Hz
    float duckingAmount = 0.0f;
};

struct DelaySettings {
    bool enabled = false;
    float timeMs = 250.0f;
    float feedback = 0.3f;
    float wetMix = 0.3f;
};

struct RadioSettings {
    bool enabled = false;
    float lowCutHz = 300.0f;
    float highCutHz = 3400.0f;
    float overdrive = 0.2f;
};

enum class ModType : int32_t { Chorus = 0, Flanger = 1, Tremolo = 2 };

struct ModSettings {
    bool enabled = false;
    int32_t type = 0;                // a ModType; any other value runs no modulation
    float rate = 1.0f;              // Hz
    float depth = 0.5f;
    float feedback = 0.3f; // flanger only
    float wetMix = 0.5f;
};

// Values of SoundFxPreset::effectOrder; any other value runs nothing in its place.
enum class FxEffectId : int32_t { Pitch = 0, Mod = 1, Radio = 2, Delay = 3, Reverb = 4 };

struct SoundFxPreset {
    std::string name;
    std::string description;
    float inputGainDb = 0.0f;
    float outputGainDb = 0.0f;
    PitchSettings pitch;
    ReverbSettings reverb;
    DelaySettings delay;
    RadioSettings radio;
    ModSettings mod;
    std::array<int32_t, 5> effectOrder{0, 1, 2, 3, 4};
};

// A stored order can repeat ids, miss some or hold ids of no effect (the settings file does
// not check it, and older or hand-edited files carry such orders). The editor and the chain
// both play it through this, so what runs is what the editor shows: each valid id keeps its
// first place, the missing ones follow in ascending order, and every effect runs once.
constexpr std::array<int32_t, 5> repairedEffectOrder(const std::array<int32_t, 5>& given) noexcept
{
    std::array<int32_t, 5> out{};
    std::array<bool, 5> placed{};
    size_t n = 0;
    for (const int32_t id : given) {
        if (id >= 0 && id < 5 && !placed[static_cast<size_t>(id)]) {
            placed[static_cast<size_t>(id)] = true;
            out[n++] = id;
        }
    }
    for (int32_t id = 0; id < 5; ++id) {
        if (!placed[static_cast<size_t>(id)])
            out[n++] = id;
    }
    return out;
}

// Whether the sound-effects chain has anything to run.
inline bool hasEffectOn(const SoundFxPreset& p) noexcept
{
    return p.pitch.enabled || p.reverb.enabled || p.delay.enabled || p.radio.enabled || p.mod.enabled;
}

} // namespace Kelvora
