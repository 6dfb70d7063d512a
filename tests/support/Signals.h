/*
 * Generates test signals (sine, seeded white noise, impulse) as float vectors and measures them:
 * RMS and its dB, peak, finiteness, and the amplitude at one frequency. The sums are taken in
 * double.
 */
#pragma once
// Test signals and measurements shared by the suites.

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace KelvoraTest {

constexpr double kPi = 3.14159265358979323846;

inline std::vector<float> sine(double hz, double amplitude, int frames, double sampleRate = 48000.0,
                               double phase = 0.0)
{
    std::vector<float> v(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        v[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(2.0 * kPi * hz * i / sampleRate + phase));
    return v;
}

// Uniform white noise in [-amplitude, amplitude], reproducible from the seed.
inline std::vector<float> whiteNoise(double amplitude, int frames, uint32_t seed = 1)
{
    // A fixed seed gives the same sequence on every run with the same standard library.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(static_cast<size_t>(frames));
    for (auto& s : v)
        s = static_cast<float>(amplitude) * dist(rng);
    return v;
}

inline std::vector<float> impulse(int frames, int at = 0, float value = 1.0f)
{
    std::vector<float> v(static_cast<size_t>(frames), 0.0f);
    // `at` must be below `frames`; the index is not checked.
    v[static_cast<size_t>(at)] = value;
    return v;
}

inline double rms(const float* x, size_t n)
{
    double acc = 0.0;
    for (size_t i = 0; i < n; ++i)
        acc += static_cast<double>(x[i]) * x[i];
    // An empty range gives 0 instead of dividing by zero.
    return n ? std::sqrt(acc / static_cast<double>(n)) : 0.0;
}
inline double rms(const std::vector<float>& v, size_t from = 0)
{
    return from < v.size() ? rms(v.data() + from, v.size() - from) : 0.0;
}
// The 1e-30 offset keeps silence finite at −600 dB. A full-scale sine has RMS ≈ 0.7071, which is
// about −3.01 dB.
inline double rmsDb(const std::vector<float>& v, size_t from = 0) { return 20.0 * std::log10(rms(v, from) + 1e-30); }

inline float peakAbs(const std::vector<float>& v, size_t from = 0)
{
    float p = 0.0f;
    // Starting at `from` lets a test skip a settling stretch. An empty range gives 0.
    for (size_t i = from; i < v.size(); ++i)
        p = std::max(p, std::fabs(v[i]));
    return p;
}

inline bool allFinite(const std::vector<float>& v)
{
    for (float s : v)
        if (!std::isfinite(s))
            return false;
    return true;
}

// Amplitude of one frequency in a signal (single-bin DFT), for frequency responses.
inline double toneAmplitude(const std::vector<float>& v, double hz, double sampleRate, size_t from = 0)
{
    // Correlates the samples with a cosine and a sine at `hz`, and scales the magnitude by 2/n.
    // For a whole number of cycles of a sine with amplitude 0.5 at that frequency, this gives 0.5.
    double re = 0.0, im = 0.0;
    const size_t n = v.size() - from;
    for (size_t i = 0; i < n; ++i) {
        const double ph = 2.0 * kPi * hz * static_cast<double>(i) / sampleRate;
        re += v[from + i] * std::cos(ph);
        im -= v[from + i] * std::sin(ph);
    }
    return 2.0 * std::sqrt(re * re + im * im) / static_cast<double>(n);
}

} // namespace KelvoraTest
