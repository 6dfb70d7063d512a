#pragma once
// The echo: one feedback delay line per channel, up to 95999 samples, both lines sharing
// one write position.

#include "audio/Presets.h"

#include <vector>

namespace Kelvora {

class DelayEffect {
public:
    static constexpr int kLineLength = 96000;
    static constexpr int kMaxDelay = kLineLength - 1;

    DelayEffect();

    void prepare(double sampleRate);
    // In place on planes 0 .. channels-1 (at most 2).
    void process(float* const* planes, int channels, int frames, const DelaySettings& s) noexcept;
    void reset() noexcept;

    // The delay in samples that `timeMs` gives at the prepared rate, within [1, 95999].
    int delaySamples(float timeMs) const noexcept;

private:
    double sampleRate_ = 48000.0;
    std::vector<float> lines_; // two lines, one after the other
    int writePos_ = 0;
};

} // namespace Kelvora
