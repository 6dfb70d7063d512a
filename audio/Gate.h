#pragma once
// Noise gate of the sound-quality chain: one gain for both channels, driven by the
// larger magnitude of planes 0 and 1, with attack, hold and release.

#include "audio/Presets.h"

#include <cstdint>

namespace Kelvora {

class Gate {
public:
    enum class State : uint32_t { Closed = 0, Opening = 1, Open = 2, Hold = 3, Closing = 4 };

    // Stores the rate, closes the gate and forgets the cached settings so that the next
    // block makes its coefficients anew.
    void prepare(double sampleRate) noexcept;
    // Closed with gain 0: until the signal first reaches the threshold the gate is silent.
    void reset() noexcept;
    void process(float* const* planes, int planeCount, int frames, const GateSettings& settings) noexcept;

    State state() const noexcept { return state_; }
    float gain() const noexcept { return gain_; }

private:
    void updateCoefficients(const GateSettings& s) noexcept;

    double sampleRate_ = 48000.0;
    State state_ = State::Closed;
    float gain_ = 0.0f;
    float attackCoef_ = 0.0f;
    float releaseCoef_ = 0.0f;
    float holdSamples_ = 0.0f;
    float holdCounter_ = 0.0f;
    float cachedThresholdDb_ = -999.0f;
    float cachedAttackMs_ = 0.0f;
    float cachedHoldMs_ = 0.0f;
    float cachedReleaseMs_ = 0.0f;
};

} // namespace Kelvora
