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
#else
    GTEST_SKIP() << "no flush-to-zero control on this processor";
#endif
}

} // namespace
