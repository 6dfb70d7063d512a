#pragma once
// Level conversions with the system's floors: levels in dBFS never go below -96,
// loudness in LUFS never below -70.

#include <cmath>

namespace Kelvora {

constexpr float kFloorDb = -96.0f;
constexpr float kFloorLufs = -70.0f;

inline float linearToDb(double x) noexcept
{
    if (!(x > 0.0))
        return kFloorDb;
    const double db = 20.0 * std::log10(x);
    return db > kFloorDb ? static_cast<float>(db) : kFloorDb;
}

inline float dbToLinear(float db) noexcept { return std::pow(10.0f, db / 20.0f); }

} // namespace Kelvora
