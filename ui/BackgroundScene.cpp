#include "ui/BackgroundScene.h"

#include <cmath>

namespace Kelvora {

void layoutStars(std::array<BackgroundStar, kStarCount>& stars, float width, float height)
{
    const float w = width < 1.0f ? 500.0f : width;
    const float h = height < 1.0f ? 700.0f : height;
    for (int i = 0; i < kStarCount; ++i) {
        BackgroundStar& s = stars[static_cast<size_t>(i)];
        const float fi = static_cast<float>(i);
        // Irrational-looking strides spread the stars without visible rows.
        s.x = std::fmod(fi * 137.508f * 1.9f + 50.0f, w);
        s.y = std::fmod(fi * 79.302f * 3.7f + 60.0f, h);
        if (i % 4 < 3) {
            s.size = static_cast<float>(2 * (i % 4) + 16);
            s.opacity = static_cast<float>(i % 5) * 0.05f + 0.5f;
        } else {
            s.size = static_cast<float>((i % 3) * 8 + 36);
            s.opacity = static_cast<float>(i % 3) * 0.06f + 0.45f;
        }
        s.speed = 24.0f;
        s.kind = i % 2;
    }
}

namespace {
// The drift's direction: 30 degrees above the horizontal.
constexpr float kDriftX = 0.866f;
constexpr float kDriftY = 0.5f;
} // namespace

StarPixel starPixel(const BackgroundStar& star)
{
    const float x = std::floor(star.x);
    // Since x crossed that pixel the star rose by this much; adding it back gives the
    // height it had then, which stays put until x reaches the next pixel.
    const float rise = (star.x - x) * (kDriftY / kDriftX);
    return {static_cast<int>(x), static_cast<int>(std::floor(star.y + rise))};
}

void moveStars(std::array<BackgroundStar, kStarCount>& stars, float dt, float width, float height)
{
    for (BackgroundStar& s : stars) {
        const float r = s.size + 4.0f;
        s.x += s.speed * kDriftX * dt;
        s.y -= s.speed * kDriftY * dt;
        if (s.x > width + r)
            s.x -= width + 2.0f * r;
        if (s.y < -r)
            s.y += height + 2.0f * r;
    }
}

std::array<CloudSprite, kCloudCount> cloudLayout()
{
    struct Row {
        float x, y, w, frequency, phase, opacity;
    };
    // Larger, fainter and slower towards the bottom, so the lower clouds read as farther.
    static constexpr Row kRows[kCloudCount] = {
        {65, 95, 85, 0.42f, 0.0f, 0.82f},   {445, 140, 75, 0.38f, 2.3f, 0.82f},
        {50, 310, 140, 0.30f, 1.1f, 0.68f}, {460, 380, 120, 0.28f, 3.6f, 0.68f},
        {80, 510, 195, 0.23f, 0.7f, 0.55f}, {430, 465, 175, 0.25f, 4.2f, 0.55f},
        {250, 660, 320, 0.18f, 1.9f, 0.45f},
    };
    std::array<CloudSprite, kCloudCount> clouds{};
    for (int k = 0; k < kCloudCount; ++k) {
        const Row& row = kRows[k];
        CloudSprite& c = clouds[static_cast<size_t>(k)];
        c.x = row.x;
        c.y = row.y;
        c.width = row.w;
        c.frequency = row.frequency;
        c.phase = row.phase;
        c.opacity = row.opacity;
        c.amplitude = row.w * 0.08f;
    }
    return clouds;
}

float cloudCentreY(const CloudSprite& cloud, float t)
{
    return std::sin(cloud.frequency * t + cloud.phase) * cloud.amplitude + cloud.y;
}

} // namespace Kelvora
