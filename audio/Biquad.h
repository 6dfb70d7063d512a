#pragma once
// One second-order section, transposed direct form II, coefficients normalised to a0 = 1.
// A default section passes its input unchanged.

#include <cmath>

namespace Kelvora {

struct Biquad {
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float z1 = 0.0f, z2 = 0.0f;

    inline float processSample(float x) noexcept
    {
        const float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    void processBlock(float* data, int frames) noexcept
    {
        for (int i = 0; i < frames; ++i)
            data[i] = processSample(data[i]);
    }

    void clearState() noexcept { z1 = z2 = 0.0f; }

    // Bad audio (NaN, infinity, values near the float limit) can leave the state
    // non-finite, and a recursion never recovers from that by itself.
    void clearIfNonFinite() noexcept
    {
        if (!std::isfinite(z1) || !std::isfinite(z2))
            clearState();
    }
};

} // namespace Kelvora
