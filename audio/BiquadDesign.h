#pragma once
// Second-order designs (the audio-EQ-cookbook forms) for every unit that filters. Each
// sets the coefficients only; what happens to the section's state is the caller's call.
// `T` is the arithmetic the coefficients are made in: the equaliser's cuts are made in
// double, its shelf and bands in float, so that the sound of a stored preset stays the
// same wherever it is computed.

#include "audio/Biquad.h"

#include <cmath>

namespace Kelvora {

namespace biquad_detail {
constexpr double kTwoPi = 6.283185307179586476925;

template <typename T>
T omega(double hz, double sampleRate) noexcept
{
    return static_cast<T>(kTwoPi * hz / sampleRate);
}

template <typename T>
void store(Biquad& s, T b0, T b1, T b2, T a1, T a2) noexcept
{
    s.b0 = static_cast<float>(b0);
    s.b1 = static_cast<float>(b1);
    s.b2 = static_cast<float>(b2);
    s.a1 = static_cast<float>(a1);
    s.a2 = static_cast<float>(a2);
}
} // namespace biquad_detail

// High pass with Q 0.707.
template <typename T = double>
void designHighPass(Biquad& s, double hz, double sampleRate) noexcept
{
    const T w0 = biquad_detail::omega<T>(hz, sampleRate);
    const T c = std::cos(w0);
    const T alpha = std::sin(w0) / T(1.414);
    const T a0 = T(1) + alpha;
    biquad_detail::store<T>(s, (T(1) + c) / T(2) / a0, -(T(1) + c) / a0, (T(1) + c) / T(2) / a0, T(-2) * c / a0,
                            (T(1) - alpha) / a0);
}

template <typename T = double>
void designLowPass(Biquad& s, double hz, double q, double sampleRate) noexcept
{
    const T w0 = biquad_detail::omega<T>(hz, sampleRate);
    const T c = std::cos(w0);
    const T alpha = std::sin(w0) / (T(2) * static_cast<T>(q));
    const T a0 = T(1) + alpha;
    biquad_detail::store<T>(s, (T(1) - c) / T(2) / a0, (T(1) - c) / a0, (T(1) - c) / T(2) / a0, T(-2) * c / a0,
                            (T(1) - alpha) / a0);
}

// Shelves with slope 1; gain in dB.
template <typename T = double>
void designLowShelf(Biquad& s, double hz, double gainDb, double sampleRate) noexcept
{
    const T w0 = biquad_detail::omega<T>(hz, sampleRate);
    const T c = std::cos(w0);
    const T A = std::pow(T(10), static_cast<T>(gainDb) / T(40));
    const T k = T(2) * std::sqrt(A) * (std::sin(w0) / std::sqrt(T(2)));
    const T a0 = (A + 1) + (A - 1) * c + k;
    biquad_detail::store<T>(s, A * ((A + 1) - (A - 1) * c + k) / a0, T(2) * A * ((A - 1) - (A + 1) * c) / a0,
                            A * ((A + 1) - (A - 1) * c - k) / a0, T(-2) * ((A - 1) + (A + 1) * c) / a0,
                            ((A + 1) + (A - 1) * c - k) / a0);
}

template <typename T = double>
void designHighShelf(Biquad& s, double hz, double gainDb, double sampleRate) noexcept
{
    const T w0 = biquad_detail::omega<T>(hz, sampleRate);
    const T c = std::cos(w0);
    const T A = std::pow(T(10), static_cast<T>(gainDb) / T(40));
    const T k = T(2) * std::sqrt(A) * (std::sin(w0) / std::sqrt(T(2)));
    const T a0 = (A + 1) - (A - 1) * c + k;
    biquad_detail::store<T>(s, A * ((A + 1) + (A - 1) * c + k) / a0, T(-2) * A * ((A - 1) + (A + 1) * c) / a0,
                            A * ((A + 1) + (A - 1) * c - k) / a0, T(2) * ((A - 1) - (A + 1) * c) / a0,
                            ((A + 1) - (A - 1) * c - k) / a0);
}

template <typename T = double>
void designPeaking(Biquad& s, double hz, double gainDb, double q, double sampleRate) noexcept
{
    const T w0 = biquad_detail::omega<T>(hz, sampleRate);
    const T c = std::cos(w0);
    const T A = std::pow(T(10), static_cast<T>(gainDb) / T(40));
    const T alpha = std::sin(w0) / (T(2) * static_cast<T>(q));
    const T a0 = T(1) + alpha / A;
    biquad_detail::store<T>(s, (T(1) + alpha * A) / a0, T(-2) * c / a0, (T(1) - alpha * A) / a0, T(-2) * c / a0,
                            (T(1) - alpha / A) / a0);
}

} // namespace Kelvora
