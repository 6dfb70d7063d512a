#pragma once
// The sound-quality chain: input gain, noise filters, gate, equaliser, compressor,
// limiter and output gain, run in place on the first two planes of every block.
//
// Threads: process() runs on the host's audio thread; prepare(), applyPreset() and
// preset() on the GUI thread. Presets cross through a wait-free triple buffer that the
// audio thread reads in place; the on switch and the meters are plain atomics.

#include "audio/Biquad.h"
#include "audio/Compressor.h"
#include "audio/DeepFilterChannel.h"
#include "audio/Gate.h"
#include "audio/Limiter.h"
#include "audio/PresetHandoff.h"
#include "audio/Presets.h"
#include "audio/SpectralDenoiser.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace Kelvora {

class EffectChain {
public:
    EffectChain();
    EffectChain(const EffectChain&) = delete;
    EffectChain& operator=(const EffectChain&) = delete;

    // GUI thread, while the audio thread is not running. maxBlockFrames is accepted for
    // the usual prepare shape; the chain works on any block length.
    void prepare(double sampleRate, uint32_t maxBlockFrames);

    // Audio thread. In place on planes 0 and 1 (as far as planeCount reaches); further
    // planes are left alone. Never allocates, locks or throws.
    void process(float* const* planes, int planeCount, int frames) noexcept;

    // GUI thread. Publishes p and switches the chain on exactly when p is active and not
    // a recording preset.
    void applyPreset(const EffectPreset& p);

    // GUI thread: the preset most recently published.
    EffectPreset preset() const;

    // GUI thread: whether the neural noise filter runs in this chain (its library and
    // model were found and both channels' states were made in prepare). Where it does
    // not, a preset's neural filter step passes audio unchanged.
    bool neuralFilterReady() const noexcept { return dfReady_; }

    // Written by the GUI (bypass switch, diagnosis) as well as by applyPreset.
    std::atomic<bool> chainOn{false};
    // Meters, stored by the audio thread once per block, in dB.
    std::atomic<float> inLevelDb{-96.0f};
    std::atomic<float> outLevelDb{-96.0f};
    std::atomic<float> compEnvelopeDb{-96.0f};
    std::atomic<float> compGainReductionDb{0.0f}; // positive dB
    std::atomic<float> limiterGainReductionDb{0.0f}; // positive dB

    static constexpr int kMaxChannels = 2;
    static constexpr int kBands = 5;

private:
    void updateEqCoefficients(const EqSettings& eq) noexcept;
    void runEqualiser(const EqSettings& eq, float* const* planes, int channels, int frames) noexcept;
    void clearNonFiniteFilterState() noexcept;
    void processAmbientFilter(float* const* planes, int channels, int frames, const AmbientNoiseSettings& a) noexcept;
    void processAiFilter(float* const* planes, int channels, int frames, const AiNoiseSettings& a) noexcept;

    double sampleRate_ = 48000.0;
    PresetHandoff<EffectPreset> presets_;

    // Equaliser. Each cache holds the setting its sections were last made for; 0 means
    // "never made", which no valid setting equals.
    Biquad lowCut_[kMaxChannels];
    float lowCutHzCache_ = 0.0f;
    Biquad shelf_[kMaxChannels];
    float shelfHzCache_ = 0.0f;
    float shelfGainCache_ = 0.0f;
    Biquad band_[kBands][kMaxChannels];
    float bandHzCache_[kBands] = {};
    float bandGainCache_[kBands] = {};
    float bandQCache_[kBands] = {};
    Biquad highCut_[kMaxChannels];
    float highCutHzCache_ = 0.0f;
    float highCutQCache_ = 0.0f;

    // Noise filters and dynamics.
    SpectralDenoiser denoiser_[kMaxChannels];
    // What was last handed to the spectral filters; -1 and -97 are never handed over, so
    // the first processed block always hands over its settings.
    float denoiserStrengthCache_ = -1.0f;
    bool denoiserOnCache_ = false;
    std::array<float, kSpectrumBands> denoiserProfileCache_ = [] {
        std::array<float, kSpectrumBands> p{};
        p.fill(-97.0f);
        return p;
    }();
    DeepFilterChannel deepFilter_[kMaxChannels];
    bool dfReady_ = false; // both neural filter states exist
    Gate gate_;
    Compressor comp_;
    Limiter limiter_;
};

} // namespace Kelvora
