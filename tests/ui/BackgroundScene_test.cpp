#include "ui/BackgroundScene.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Kelvora;

TEST(BackgroundScene, StarsAlternateKindsAndEveryFourthIsALargeFaintOne)
{
    std::array<BackgroundStar, kStarCount> stars{};
    layoutStars(stars, 500.0f, 776.0f);
    for (int i = 0; i < kStarCount; ++i) {
        const BackgroundStar& s = stars[static_cast<size_t>(i)];
        EXPECT_EQ(s.kind, i % 2);
        EXPECT_GE(s.x, 0.0f);
        EXPECT_LT(s.x, 500.0f);
        EXPECT_GE(s.y, 0.0f);
        EXPECT_LT(s.y, 776.0f);
        EXPECT_EQ(s.speed, 24.0f);
        if (i % 4 == 3)
            EXPECT_GE(s.size, 36.0f) << i;
        else
            EXPECT_LE(s.size, 20.0f) << i;
    }
    // Star 0 sits at its first stride from the corner.
    EXPECT_FLOAT_EQ(stars[0].x, 50.0f);
    EXPECT_FLOAT_EQ(stars[0].y, 60.0f);
}

TEST(BackgroundScene, AWindowWithoutASizeYetGetsTheDefaultField)
{
    std::array<BackgroundStar, kStarCount> stars{};
    layoutStars(stars, 0.0f, 0.0f);
    for (const BackgroundStar& s : stars) {
        EXPECT_LT(s.x, 500.0f);
        EXPECT_LT(s.y, 700.0f);
    }
}

TEST(BackgroundScene, StarsDriftUpAndRightAndWrapPastTheEdge)
{
    std::array<BackgroundStar, kStarCount> stars{};
    BackgroundStar& s = stars[0];
    s.size = 16.0f; // r = 20
    s.speed = 24.0f;
    s.x = 519.0f;
    s.y = 300.0f;
    moveStars(stars, 0.1f, 500.0f, 776.0f);
    EXPECT_NEAR(s.x, 519.0f + 24.0f * 0.866f * 0.1f - 540.0f, 1e-3); // past 520: back by 540
    EXPECT_NEAR(s.y, 300.0f - 1.2f, 1e-4);

    s.x = 100.0f;
    s.y = -19.9f;
    moveStars(stars, 0.1f, 500.0f, 776.0f);
    EXPECT_NEAR(s.y, -19.9f - 1.2f + 776.0f + 40.0f, 1e-3);
}

TEST(BackgroundScene, CloudsBobAroundTheirRestHeight)
{
    const auto clouds = cloudLayout();
    ASSERT_EQ(clouds.size(), 7u);
    EXPECT_FLOAT_EQ(clouds[6].width, 320.0f);
    EXPECT_FLOAT_EQ(clouds[6].amplitude, 320.0f * 0.08f);
    for (const CloudSprite& c : clouds) {
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 2000; ++i) {
            const float y = cloudCentreY(c, static_cast<float>(i) * 0.05f);
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
        EXPECT_NEAR(hi - c.y, c.amplitude, 0.05f * c.amplitude + 0.01f);
        EXPECT_NEAR(c.y - lo, c.amplitude, 0.05f * c.amplitude + 0.01f);
    }
    EXPECT_FLOAT_EQ(cloudCentreY(clouds[0], 0.0f), clouds[0].y); // phase 0 starts at rest
}
