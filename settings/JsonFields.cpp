/*
 * Reads one typed scalar from a JSON value, falling back to the caller's default for any other
 * type and, for numbers, for values the target type cannot hold.
 */
#include "settings/JsonFields.h"

#include <cmath>
#include <limits>

namespace Kelvora {

bool jsonBool(const JsonValue& v, bool def) { return v.isBool() ? v.boolValue : def; }

float jsonFloat(const JsonValue& v, float def) {
    if (!v.isNumber() || !std::isfinite(v.number)) return def;
    // Compares the magnitude, so -1e39 falls back like 1e39.
    if (std::fabs(v.number) > static_cast<double>(std::numeric_limits<float>::max())) return def;
    return static_cast<float>(v.number);
}

int jsonInt(const JsonValue& v, int def) {
    if (!v.isNumber() || !std::isfinite(v.number)) return def;
    // Example: -2.7 truncates to -2; the range check runs on the truncated value, so 2147483647.9
    // still fits.
    const double t = std::trunc(v.number);
    if (t < static_cast<double>(std::numeric_limits<int>::min()) ||
        t > static_cast<double>(std::numeric_limits<int>::max()))
        return def;
    return static_cast<int>(t);
}

std::string jsonString(const JsonValue& v, const std::string& def) { return v.isString() ? v.text : def; }

} // namespace Kelvora
