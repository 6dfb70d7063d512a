#pragma once
// Where the window's background stars and clouds are: their layout and their motion,
// without any widget, so the arithmetic can be checked on its own. The window loads the
// pictures and paints them at these places.

#include <array>
#include <cstdint>

namespace Kelvora {

constexpr int kStarCount = 24;
constexpr int kCloudCount = 7;

struct BackgroundStar {
    float x = 0.0f; // centre, pixels
    float y = 0.0f;
    float size = 0.0f;  // half the drawn diameter, pixels
    float speed = 0.0f; // pixels per second
    float opacity = 0.0f;
    int32_t kind = 0; // 0 the filled star, 1 its outline
};

struct CloudSprite {
    float x = 0.0f; // rest position of the centre, pixels
    float y = 0.0f;
    float opacity = 0.0f;
    float amplitude = 0.0f; // of the bobbing, pixels
    float frequency = 0.0f; // radians per second
    float phase = 0.0f;     // radians
    float width = 0.0f;     // drawn width, pixels
};

// A star's drawn centre in whole pixels.
struct StarPixel {
    int x = 0;
    int y = 0;
    bool operator==(const StarPixel&) const = default;
};

// Where a star is drawn: its x rounded down, and its height as it was when x last
// crossed a whole pixel. A star drifting up and to the right then steps both ways at
// once instead of one way and then the other, which keeps its path and speed on screen
// and saves a third of the repaints behind it.
StarPixel starPixel(const BackgroundStar& star);

// Scatters the stars over a window of this size (500 x 700 when a side is below 1).
void layoutStars(std::array<BackgroundStar, kStarCount>& stars, float width, float height);

// Drifts every star up and to the right at 30 degrees for dt seconds, wrapping at the
// window's edges.
void moveStars(std::array<BackgroundStar, kStarCount>& stars, float dt, float width, float height);

// The seven clouds' rest places, sizes and bobbing, for a cloud picture that loaded.
std::array<CloudSprite, kCloudCount> cloudLayout();

// The centre's height of a cloud at animation time t, seconds.
float cloudCentreY(const CloudSprite& cloud, float t);

} // namespace Kelvora
