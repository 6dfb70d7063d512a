#pragma once
// In-place radix-2 complex FFT of a fixed power-of-two size, unscaled, forward
// (twiddles e^(-2*pi*i*k/len)). Tables are made once by init(); transform() touches only
// the caller's two arrays, so it is safe on the audio thread.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace Kelvora {

template <int N>
class Fft {
    static_assert(N >= 2 && (N & (N - 1)) == 0, "size must be a power of two");

public:
    static constexpr int kSize = N;

    void init() noexcept
    {
        int bits = 0;
        while ((1 << bits) < N)
            ++bits;
        swapCount_ = 0;
        for (int i = 0; i < N; ++i) {
            int r = 0;
            for (int b = 0; b < bits; ++b)
                r |= ((i >> b) & 1) << (bits - 1 - b);
            if (r > i)
                swaps_[static_cast<size_t>(swapCount_++)] = {static_cast<uint16_t>(i), static_cast<uint16_t>(r)};
        }
        // The full-size twiddles; a stage of length len uses every (N/len)-th of them,
        // copied out in order (from index len/2 - 1) so that its butterflies read them
        // side by side.
        std::array<float, N / 2> fullCos{}, fullSin{};
        for (int k = 0; k < N / 2; ++k) {
            const double ph = -2.0 * 3.14159265358979323846 * k / N;
            fullCos[static_cast<size_t>(k)] = static_cast<float>(std::cos(ph));
            fullSin[static_cast<size_t>(k)] = static_cast<float>(std::sin(ph));
        }
        for (int len = 2; len <= N; len <<= 1) {
            const int half = len / 2;
            for (int k = 0; k < half; ++k) {
                cos_[static_cast<size_t>(half - 1 + k)] = fullCos[static_cast<size_t>(k * (N / len))];
                sin_[static_cast<size_t>(half - 1 + k)] = fullSin[static_cast<size_t>(k * (N / len))];
            }
        }
    }

    void transform(float* re, float* im) const noexcept
    {
        for (int s = 0; s < swapCount_; ++s) {
            const auto [i, j] = swaps_[static_cast<size_t>(s)];
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
        for (int len = 2; len <= N; len <<= 1) {
            const int half = len / 2;
            const float* wr = cos_.data() + half - 1;
            const float* wi = sin_.data() + half - 1;
            for (int start = 0; start < N; start += len) {
                float* ra = re + start;
                float* ia = im + start;
                float* rb = ra + half;
                float* ib = ia + half;
                int k = 0;
                // Four butterflies at a time: the same operations on each lane as one
                // at a time, so the result does not change by a bit.
                for (; k + 4 <= half; k += 4) {
                    const Lanes c = load(wr + k), s = load(wi + k);
                    const Lanes xr = load(rb + k), xi = load(ib + k);
                    const Lanes ar = load(ra + k), ai = load(ia + k);
                    const Lanes tr = xr * c - xi * s;
                    const Lanes ti = xr * s + xi * c;
                    store(rb + k, ar - tr);
                    store(ib + k, ai - ti);
                    store(ra + k, ar + tr);
                    store(ia + k, ai + ti);
                }
                for (; k < half; ++k) {
                    const float tr = rb[k] * wr[k] - ib[k] * wi[k];
                    const float ti = rb[k] * wi[k] + ib[k] * wr[k];
                    rb[k] = ra[k] - tr;
                    ib[k] = ia[k] - ti;
                    ra[k] += tr;
                    ia[k] += ti;
                }
            }
        }
    }

private:
    using Lanes = float __attribute__((vector_size(16)));
    static Lanes load(const float* p) noexcept
    {
        Lanes v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static void store(float* p, Lanes v) noexcept { std::memcpy(p, &v, sizeof v); }

    struct SwapPair {
        uint16_t i, j;
    };
    static_assert(N <= 65536, "bit-reversal pairs are stored in 16 bits");
    std::array<SwapPair, N / 2> swaps_{}; // fewer than N/2 indices have a larger reverse
    int swapCount_ = 0;
    std::array<float, N - 1> cos_{}; // stage by stage, see init()
    std::array<float, N - 1> sin_{};
};

} // namespace Kelvora
