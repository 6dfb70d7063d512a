#include "audio/DenormalGuard.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// volatile keeps the compiler from folding the product at build time.
float halve(float x)
{
    volatile float v = x;
    volatile float half = 0.5f;
    return v * half;
}

TEST(DenormalGuard, FlushesDenormalsInsideTheScopeAndRestoresTheModeAfter)
{
#if defined(KELVORA_DENORMAL_SSE) || defined(KELVORA_DENORMAL_ARM64)
    const float tiny = std::numeric_limits<float>::min(); // smallest normal
#if defined(KELVORA_DENORMAL_SSE)
    // Libraries built with fast-math switch flushing on when they load (SoundTouch does),
    // so start from a known mode and put the thread's own back afterwards.
    const unsigned int threadMode = _mm_getcsr();
    _mm_setcsr(threadMode & ~0x8040u);
#elif defined(KELVORA_DENORMAL_ARM64)
    uint64_t threadMode;
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(threadMode));
    const uint64_t plain = threadMode & ~(uint64_t{1} << 24);
    __asm__ __volatile__("msr fpcr, %0" : : "r"(plain));
#endif
    ASSERT_GT(halve(tiny), 0.0f) << "denormals are already flushed before the guard";
    {
        Kelvora::DenormalGuard outer;
        EXPECT_EQ(halve(tiny), 0.0f);
        {
            Kelvora::DenormalGuard inner;
            EXPECT_EQ(halve(tiny), 0.0f);
        }
        EXPECT_EQ(halve(tiny), 0.0f) << "a nested guard restored too much";
    }
    EXPECT_GT(halve(tiny), 0.0f) << "the previous mode was not restored";
#if defined(KELVORA_DENORMAL_SSE)
    _mm_setcsr(threadMode);
#elif defined(KELVORA_DENORMAL_ARM64)
    __asm__ __volatile__("msr fpcr, %0" : : "r"(threadMode));
#endif
#else
    GTEST_SKIP() << "no flush-to-zero control on this processor";
#endif
}

} // namespace
