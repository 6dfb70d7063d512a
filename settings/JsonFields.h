#pragma once
// Typed reading of settings-file members. Each helper returns the default when the value
// is of any other type than the one it names, so a missing member (read as Null) and a
// member of the wrong type read alike; none converts between types (a String holding a
// number is no Number, the Number 1 is no Bool).

#include "settings/Json.h"

#include <cstddef>
#include <string>

namespace Kelvora {

bool jsonBool(const JsonValue& v, bool def);
// The default also stands in for a value that is not finite or lies beyond the float
// range: a hand-edited 1e39 must not reach a record as infinity.
float jsonFloat(const JsonValue& v, float def);
// Truncated toward zero; the default also stands in for a value outside the int range,
// where a plain conversion would be undefined.
int jsonInt(const JsonValue& v, int def);
std::string jsonString(const JsonValue& v, const std::string& def);

// The list rule: element i of an Array list, for i below both its size and `bound`, read
// by `readOne(const JsonValue&)`. Anything but an Array (also an Object, whose members
// are no list) gives no elements.
template <class ReadOne>
void forEachListElement(const JsonValue& list, size_t bound, ReadOne&& readOne) {
    if (!list.isArray()) return;
    const size_t n = list.size() < bound ? list.size() : bound;
    for (size_t i = 0; i < n; ++i) readOne(list.at(i));
}

} // namespace Kelvora
