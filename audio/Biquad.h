#pragma once
// One second-order section, transposed direct form II, coefficients normalised to a0 = 1.
// A default section passes its input unchanged.

#include <cmath>
#include <cstddef>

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

// Runs a block through sections in series one sample at a time: each section's
// recursion then overlaps the others' instead of waiting for a whole block, and the state
// works in local copies that the block's own stores cannot alias. Every section does the
// same operations in the same order as a processBlock of its own, so the result is the
// same to the bit.
template <size_t Count>
inline void processCascade(Biquad* const (&sections)[Count], float* data, int frames) noexcept
{
    Biquad s[Count];
    for (size_t k = 0; k < Count; ++k)
        s[k] = *sections[k];
    for (int i = 0; i < frames; ++i) {
        float x = data[i];
        for (size_t k = 0; k < Count; ++k)
            x = s[k].processSample(x);
        data[i] = x;
    }
    for (size_t k = 0; k < Count; ++k)
        *sections[k] = s[k];
}

} // namespace Kelvora
