#pragma once
// Spectral noise filter for one channel ("Ambient Noise Filter"): 1024-point frames every
// 512 samples under a sine window, a log-spectral-amplitude gain per bin against a learned
// noise spectrum, overlap-add. The noise is not estimated from the signal: it comes from
// the preset's 64-band profile, learned from a silence recording in the analyser's bands.
// Every input sample leaves the unit 1024 samples later.

#include "audio/Fft.h"
#include "audio/Presets.h"

#include <array>
#include <cstdint>

namespace Kelvora {

// The exponential integral E1 in single precision (rational and series approximations of
// Abramowitz and Stegun); 4.0 for x <= 0.
float exponentialIntegralE1(float x) noexcept;

class SpectralDenoiser {
public:
    static constexpr int kFrameSize = 1024;
    static constexpr int kHop = kFrameSize / 2;
    static constexpr int kBins = kFrameSize / 2 + 1;
    static constexpr int kLatency = kFrameSize;
    // The deepest cut of any bin at full strength (-40 dB); a strength s scales the cut
    // linearly, so the gain of a bin never falls under 1 - s * (1 - kGainFloor).
    static constexpr float kGainFloor = 0.01f;

    SpectralDenoiser() noexcept;

    // Stores the rate, makes the window and clears the streaming state.
    void prepare(double sampleRate) noexcept;
    // Clears frames, accumulator, output and the previous frame's gains and magnitudes;
    // the noise power stays.
    void reset() noexcept;
    // Rebuilds the per-bin noise power from the 64-band profile (dB in the analyser's
    // scale). Allocates nothing, so the chain may call it on the audio thread.
    void setNoiseProfile(const std::array<float, kSpectrumBands>& profileDb, double sampleRate) noexcept;
    // In place on one channel; does nothing while switched off.
    void process(float* samples, int frames) noexcept;

    void setEnabled(bool on) noexcept { enabled_ = on; }
    bool enabled() const noexcept { return enabled_; }
    // Clamped to [0, 1]; a value that is not a number keeps the default.
    void setStrength(float strength) noexcept;
    float strength() const noexcept { return strength_; }

    const std::array<float, kBins>& noisePower() const noexcept { return noisePower_; }

private:
    void processFrame() noexcept;

    std::array<float, kFrameSize> inputFrame_{};
    std::array<float, kFrameSize> accumulator_{};
    std::array<float, kHop> outputHop_{};
    int32_t position_ = 0;
    std::array<float, kFrameSize> re_{};
    std::array<float, kFrameSize> im_{};
    std::array<float, kFrameSize> window_{};
    std::array<float, kBins> noisePower_{};
    std::array<float, kBins> prevGain_{};
    std::array<float, kBins> prevMagnitude_{};
    Fft<kFrameSize> fft_;
    float strength_ = 0.75f;
    bool enabled_ = false;
    double sampleRate_ = 48000.0;
};

} // namespace Kelvora
