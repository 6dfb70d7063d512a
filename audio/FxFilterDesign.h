/*
 * Turns a corner frequency, gain and Q into the five coefficients of a second-order section. Each
 * design maps the frequency to w0 = 2π·hz/sampleRate and divides every coefficient by a0, so the
 * stored denominator starts with 1. High and low pass fix Q at 0.707, with 1.414 being 2Q. The
 * shelves fix the slope at 1, and the peaking filter takes its Q from the caller; sampleRate must
 * be nonzero.
 */
#pragma once
// Second-order designs used by the sound-effects units, computed in double precision and
// stored as floats. Each sets the coefficients only; the caller decides what happens to
// the section's state.

#include "audio/Biquad.h"

#include <cmath>

namespace Kelvora::fx {

constexpr double kTwoPi = 6.283185307179586476925;

// Butterworth-like high pass, Q 0.707.
inline void designHighPass(Biquad& s, double hz, double sampleRate) noexcept
{
    const double w0 = kTwoPi * hz / sampleRate;
    const double c = std::cos(w0);
    const double alpha = std::sin(w0) / 1.414;
    const double a0 = 1.0 + alpha;
    // b1 = −2·b0 and b2 = b0, so the numerator sums to 0 and DC is removed.
    s.b0 = static_cast<float>((1.0 + c) / 2.0 / a0);
    s.b1 = static_cast<float>(-(1.0 + c) / a0);
    s.b2 = s.b0;
    s.a1 = static_cast<float>(-2.0 * c / a0);
    s.a2 = static_cast<float>((1.0 - alpha) / a0);
}

// Low pass, Q 0.707.
inline void designLowPass(Biquad& s, double hz, double sampleRate) noexcept
{
    const double w0 = kTwoPi * hz / sampleRate;
    const double c = std::cos(w0);
    const double alpha = std::sin(w0) / 1.414;
    const double a0 = 1.0 + alpha;
    // At 1 kHz and 48 kHz this gives b0 ≈ 0.0039, a1 ≈ −1.815 and a2 ≈ 0.831. Then 4·b0 / (1 + a1
    // + a2) ≈ 1, which is unity gain at DC.
    s.b0 = static_cast<float>((1.0 - c) / 2.0 / a0);
    s.b1 = static_cast<float>((1.0 - c) / a0);
    s.b2 = s.b0;
    s.a1 = static_cast<float>(-2.0 * c / a0);
    s.a2 = static_cast<float>((1.0 - alpha) / a0);
}

// Shelves with slope 1; gain in dB.
inline void designLowShelf(Biquad& s, double hz, double gainDb, double sampleRate) noexcept
{
    const double w0 = kTwoPi * hz / sampleRate;
    const double c = std::cos(w0);
    // A is the square root of the shelf's linear gain: +6 dB gives A ≈ 1.41, and the band below
    // the corner is raised by A² ≈ 2.
    const double A = std::pow(10.0, gainDb / 40.0);
    // With slope 1 the general alpha reduces to sin(w0)/√2.
    const double alpha = std::sin(w0) / std::sqrt(2.0);
    const double k = 2.0 * std::sqrt(A) * alpha;
    const double a0 = (A + 1.0) + (A - 1.0) * c + k;
    s.b0 = static_cast<float>(A * ((A + 1.0) - (A - 1.0) * c + k) / a0);
    s.b1 = static_cast<float>(2.0 * A * ((A - 1.0) - (A + 1.0) * c) / a0);
    s.b2 = static_cast<float>(A * ((A + 1.0) - (A - 1.0) * c - k) / a0);
    s.a1 = static_cast<float>(-2.0 * ((A - 1.0) + (A + 1.0) * c) / a0);
    s.a2 = static_cast<float>(((A + 1.0) + (A - 1.0) * c - k) / a0);
}

inline void designHighShelf(Biquad& s, double hz, double gainDb, double sampleRate) noexcept
{
    const double w0 = kTwoPi * hz / sampleRate;
    const double c = std::cos(w0);
    const double A = std::pow(10.0, gainDb / 40.0);
    const double alpha = std::sin(w0) / std::sqrt(2.0);
    const double k = 2.0 * std::sqrt(A) * alpha;
    // Mirrors the low shelf with the cosine terms' signs flipped, so the gain A² applies above the
    // corner.
    const double a0 = (A + 1.0) - (A - 1.0) * c + k;
    s.b0 = static_cast<float>(A * ((A + 1.0) + (A - 1.0) * c + k) / a0);
    s.b1 = static_cast<float>(-2.0 * A * ((A - 1.0) + (A + 1.0) * c) / a0);
    s.b2 = static_cast<float>(A * ((A + 1.0) + (A - 1.0) * c - k) / a0);
    s.a1 = static_cast<float>(2.0 * ((A - 1.0) - (A + 1.0) * c) / a0);
    s.a2 = static_cast<float>(((A + 1.0) - (A - 1.0) * c - k) / a0);
}

inline void designPeaking(Biquad& s, double hz, double gainDb, double q, double sampleRate) noexcept
{
    const double w0 = kTwoPi * hz / sampleRate;
    const double c = std::cos(w0);
    const double A = std::pow(10.0, gainDb / 40.0);
    // q must be nonzero, since alpha divides by it; the gain at the centre frequency is A².
    const double alpha = std::sin(w0) / (2.0 * q);
    const double a0 = 1.0 + alpha / A;
    s.b0 = static_cast<float>((1.0 + alpha * A) / a0);
    s.b1 = static_cast<float>(-2.0 * c / a0);
    s.b2 = static_cast<float>((1.0 - alpha * A) / a0);
    // In the peaking form the first feedback coefficient equals b1.
    s.a1 = s.b1;
    s.a2 = static_cast<float>((1.0 - alpha / A) / a0);
}

} // namespace Kelvora::fx
