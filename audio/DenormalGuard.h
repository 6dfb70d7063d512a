#pragma once
// Flush-to-zero / denormals-are-zero for one scope, the previous mode restored on exit.
// Decaying filter and reverb tails pass through denormal numbers, which cost tens of
// times a normal multiply on most CPUs; the audio callback holds one of these guards.
//   { Kelvora::DenormalGuard guard; chain.process(...); }

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
#include <xmmintrin.h>
#define KELVORA_DENORMAL_SSE 1
#elif defined(__aarch64__)
#include <cstdint>
#define KELVORA_DENORMAL_ARM64 1
#endif

namespace Kelvora {

class DenormalGuard {
public:
    DenormalGuard() noexcept
    {
#if defined(KELVORA_DENORMAL_SSE)
        saved_ = _mm_getcsr();
        // Bit 15: flush-to-zero; bit 6: denormals-are-zero.
        _mm_setcsr(saved_ | 0x8040u);
#elif defined(KELVORA_DENORMAL_ARM64)
        uint64_t fpcr;
        __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
        saved_ = fpcr;
        // Bit 24: flush-to-zero (covers inputs and results).
        fpcr |= (uint64_t{1} << 24);
        __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr));
#endif
    }

    ~DenormalGuard()
    {
#if defined(KELVORA_DENORMAL_SSE)
        _mm_setcsr(saved_);
#elif defined(KELVORA_DENORMAL_ARM64)
        __asm__ __volatile__("msr fpcr, %0" : : "r"(saved_));
#endif
    }

    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
#if defined(KELVORA_DENORMAL_SSE)
    unsigned int saved_ = 0;
#elif defined(KELVORA_DENORMAL_ARM64)
    uint64_t saved_ = 0;
#endif
};

} // namespace Kelvora
