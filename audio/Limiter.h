#pragma once
// Block limiter of the sound-quality chain: one gain per block for planes 0 and 1, cut at
// once to keep the block's peak under the ceiling and released toward unity by the release
// time constant over the block's length, so recovery does not depend on the block size.

#include "audio/Presets.h"

namespace Kelvora {

class Limiter {
public:
    // Stores the rate, sets the gain to 1 and forgets the cached release time.
    void prepare(double sampleRate) noexcept;
    void reset() noexcept { gain_ = 1.0f; }
    void updateCoefficients(const LimiterSettings& settings) noexcept;
    void process(float* const* planes, int planeCount, int frames, const LimiterSettings& settings) noexcept;

    float gain() const noexcept { return gain_; }
    // Positive dB below unity, 0 when the gain is 1 (what the meter shows).
    float gainReductionDb() const noexcept;

private:
    double sampleRate_ = 48000.0;
    float gain_ = 1.0f;
    float releaseCoef_ = 0.0f;
    float cachedReleaseMs_ = 0.0f;
};

} // namespace Kelvora
