#pragma once
// Small helpers for the sound-effects tests: a planar buffer and block-wise driving.

#include "support/Signals.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace KelvoraTest {

// Up to two planes of equal length, with the pointer array the units take.
struct Planes {
    std::vector<std::vector<float>> data;
    std::vector<float*> ptrs;

    Planes(int channels, int frames) : data(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames), 0.0f))
    {
        refresh();
    }
    explicit Planes(std::vector<std::vector<float>> d) : data(std::move(d)) { refresh(); }
    Planes(const Planes& o) : data(o.data) { refresh(); }
    Planes& operator=(const Planes& o)
    {
        data = o.data;
        refresh();
        return *this;
    }
    void refresh()
    {
        ptrs.clear();
        for (auto& p : data)
            ptrs.push_back(p.data());
    }
    float* const* planes() { return ptrs.data(); }
    int channels() const { return static_cast<int>(data.size()); }
    int frames() const { return data.empty() ? 0 : static_cast<int>(data[0].size()); }
    std::vector<float>& operator[](size_t c) { return data[c]; }
};

inline Planes stereo(const std::vector<float>& left, const std::vector<float>& right) { return Planes({left, right}); }
inline Planes dual(const std::vector<float>& both) { return Planes({both, both}); }

// A voiced, syllable-like signal: a 140 Hz buzz with its first harmonics and a little
// breath noise, switched on and off four times a second; peaks near 0.5.
inline std::vector<float> speechLike(int frames, double sampleRate = 48000.0)
{
    std::vector<float> v = whiteNoise(0.03, frames, 21);
    for (int i = 0; i < frames; ++i) {
        const double t = i / sampleRate;
        const double syllable = std::max(0.0, std::sin(2.0 * kPi * 4.0 * t));
        double buzz = 0.0;
        for (int h = 1; h <= 5; ++h)
            buzz += std::sin(2.0 * kPi * 140.0 * h * t) / h;
        v[static_cast<size_t>(i)] = static_cast<float>((v[static_cast<size_t>(i)] + 0.2 * buzz) * syllable);
    }
    return v;
}

// Runs `fn(planes, channels, frames)` over the signal in blocks of `block` frames.
template <typename Fn>
void inBlocks(Planes& signal, int block, Fn&& fn)
{
    const int frames = signal.frames();
    float* p[8] = {};
    const size_t channels = std::min<size_t>(signal.data.size(), 8);
    for (int off = 0; off < frames; off += block) {
        for (size_t c = 0; c < channels; ++c)
            p[c] = signal.data[c].data() + off;
        fn(p, static_cast<int>(channels), std::min(block, frames - off));
    }
}

// Frequency of the strongest component between lo and hi (step in Hz), by single-bin DFT.
inline double peakFrequency(const std::vector<float>& v, double lo, double hi, double step, double sampleRate,
                            size_t from = 0)
{
    double best = lo, bestAmp = -1.0;
    for (double f = lo; f <= hi; f += step) {
        const double a = toneAmplitude(v, f, sampleRate, from);
        if (a > bestAmp) {
            bestAmp = a;
            best = f;
        }
    }
    return best;
}

inline bool allFinite(Planes& p)
{
    for (auto& v : p.data)
        if (!KelvoraTest::allFinite(v))
            return false;
    return true;
}

} // namespace KelvoraTest
