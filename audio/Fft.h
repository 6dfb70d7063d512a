#pragma once
// In-place radix-2 complex FFT of a fixed power-of-two size, unscaled, forward
// (twiddles e^(-2*pi*i*k/len)). Tables are made once by init(); transform() touches only
// the caller's two arrays, so it is safe on the audio thread.

#include <array>
#include <cmath>
#include <cstdint>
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
        for (int i = 0; i < N; ++i) {
            int r = 0;
            for (int b = 0; b < bits; ++b)
                r |= ((i >> b) & 1) << (bits - 1 - b);
            reversed_[static_cast<size_t>(i)] = static_cast<uint32_t>(r);
        }
        // The full-size twiddles; a stage of length len uses every (N/len)-th of them.
        for (int k = 0; k < N / 2; ++k) {
            const double ph = -2.0 * 3.14159265358979323846 * k / N;
            cos_[static_cast<size_t>(k)] = static_cast<float>(std::cos(ph));
            sin_[static_cast<size_t>(k)] = static_cast<float>(std::sin(ph));
        }
    }

    void transform(float* re, float* im) const noexcept
    {
        for (int i = 0; i < N; ++i) {
            const int j = static_cast<int>(reversed_[static_cast<size_t>(i)]);
            if (j > i) {
                std::swap(re[i], re[j]);
                std::swap(im[i], im[j]);
            }
        }
        for (int len = 2; len <= N; len <<= 1) {
            const int half = len / 2;
            const int step = N / len;
            for (int start = 0; start < N; start += len) {
                for (int k = 0; k < half; ++k) {
                    const float wr = cos_[static_cast<size_t>(k * step)];
                    const float wi = sin_[static_cast<size_t>(k * step)];
                    const int a = start + k;
                    const int b = a + half;
                    const float tr = re[b] * wr - im[b] * wi;
                    const float ti = re[b] * wi + im[b] * wr;
                    re[b] = re[a] - tr;
                    im[b] = im[a] - ti;
                    re[a] += tr;
                    im[a] += ti;
                }
            }
        }
    }

private:
    std::array<uint32_t, N> reversed_{};
    std::array<float, N / 2> cos_{};
    std::array<float, N / 2> sin_{};
};

} // namespace Kelvora
