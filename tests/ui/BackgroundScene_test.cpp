/*
 * Checks the background animation's free functions directly, with plain arrays and no widget. The
 * tests cover star layout inside a field, drift with wrap-around at the edges, the bobbing of
 * cloud sprites, and the mapping of a star to the pixel it is drawn at.
 */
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
    // A zero width and height must still give stars inside a 500 by 700 field.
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
    // Over 0.1 s at speed 24 the star moves 24·0.866·0.1 ≈ 2.08 right, to about 521.08. That is
    // past 500 + r, so it goes back by 500 + 2r = 540.
    EXPECT_NEAR(s.x, 519.0f + 24.0f * 0.866f * 0.1f - 540.0f, 1e-3); // past 520: back by 540
    EXPECT_NEAR(s.y, 300.0f - 1.2f, 1e-4);

    s.x = 100.0f;
    s.y = -19.9f;
    moveStars(stars, 0.1f, 500.0f, 776.0f);
    // Moving up 1.2 takes y to -21.1, past -r = -20, so the star reappears 776 + 2r = 816 lower.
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
        // 2000 samples at 0.05 s span 100 s, enough to reach both crests. The tolerance of 5% of
        // the amplitude allows for samples that fall just off the exact peak.
        EXPECT_NEAR(hi - c.y, c.amplitude, 0.05f * c.amplitude + 0.01f);
        EXPECT_NEAR(c.y - lo, c.amplitude, 0.05f * c.amplitude + 0.01f);
    }
    EXPECT_FLOAT_EQ(cloudCentreY(clouds[0], 0.0f), clouds[0].y); // phase 0 starts at rest
}

// Ten seconds of 60 Hz ticks for every laid-out star: the drawn pixel moves only when x
// crosses a whole pixel (x and y step together), stays within a pixel of the true path,
// and so changes about as often as x alone does rather than as x and y together.
TEST(BackgroundScene, AStarStepsBothWaysAtOnceAndKeepsToItsPath)
{
    std::array<BackgroundStar, kStarCount> stars{};
    layoutStars(stars, 500.0f, 776.0f);
    std::array<StarPixel, kStarCount> shown{};
    for (size_t i = 0; i < stars.size(); ++i)
        shown[i] = starPixel(stars[i]);
    int steps = 0;
    int crossings = 0;
    for (int tick = 0; tick < 600; ++tick) {
        std::array<BackgroundStar, kStarCount> before = stars;
        moveStars(stars, 1.0f / 60.0f, 500.0f, 776.0f);
        for (size_t i = 0; i < stars.size(); ++i) {
            const BackgroundStar& s = stars[i];
            // A wrap sends x back or y down, the only moves against the drift. Such a jump may
            // change the pixel without a whole-pixel x crossing.
            const bool wrapped = s.x < before[i].x || s.y > before[i].y;
            const bool crossedX = std::floor(s.x) != std::floor(before[i].x);
            const StarPixel now = starPixel(s);
            crossings += crossedX ? 1 : 0;
            if (now != shown[i]) {
                ++steps;
                EXPECT_TRUE(crossedX || wrapped) << "star " << i << " tick " << tick;
            }
            // The drawn column is exactly floor(x), while the row may sit one pixel below
            // floor(y). This lets y wait for the next x step instead of stepping on its own.
            EXPECT_EQ(now.x, static_cast<int>(std::floor(s.x)));
            EXPECT_GE(now.y, static_cast<int>(std::floor(s.y)));
            EXPECT_LE(now.y, static_cast<int>(std::floor(s.y)) + 1);
            shown[i] = now;
        }
    }
    // Allows two pixel changes per star beyond the x crossings, as slack for wraps. A star whose y
    // stepped separately from x would exceed this bound.
    EXPECT_LE(steps, crossings + 2 * kStarCount);
}
