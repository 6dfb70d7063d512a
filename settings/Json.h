#pragma once
// The settings file's own small JSON facility: one value type, a forgiving parser that
// reports failure through a flag and never throws for bad input, and a printer with a
// fixed indentation, sorted keys and a fixed number format. Text is bytes: UTF-8 (and
// anything else above 0x7F) passes through unchanged in both directions.
//
// Numbers never go through the process locale: the host runs with the user's locale,
// where "%g" would print "2,5" and strtod would stop at the point.

#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace Kelvora {

enum class JsonType : int32_t { Null = 0, Bool = 1, Number = 2, String = 3, Array = 4, Object = 5 };

// Containers nested deeper than this fail to parse. The settings document needs 6 levels;
// the bound keeps the parser's recursion, and the recursive copy and destruction of any
// parsed tree (also the partial tree of a failed parse), far from the stack's end.
constexpr int kMaxJsonDepth = 64;

// Every member exists in every value, whatever its type; `type` says which one counts.
struct JsonValue {
    JsonType type = JsonType::Null;
    bool boolValue = false;
    double number = 0.0;
    std::string text;
    std::vector<JsonValue> elements;
    std::map<std::string, JsonValue> members; // byte-wise key order

    JsonValue() = default;
    JsonValue(bool b) : type(JsonType::Bool), boolValue(b) {}
    JsonValue(double d) : type(JsonType::Number), number(d) {}
    // Without these an int literal would be ambiguous and a string literal a Bool.
    JsonValue(int i) : type(JsonType::Number), number(i) {}
    JsonValue(const char* s) : type(JsonType::String), text(s ? s : "") {}
    JsonValue(std::string s) : type(JsonType::String), text(std::move(s)) {}

    static JsonValue makeObject();
    static JsonValue makeArray();

    // The member with this key, inserted as Null when missing (for building Objects).
    JsonValue& operator[](const std::string& key);
    // The member with this key; a shared immutable Null when missing or not an Object.
    const JsonValue& get(const std::string& key) const;
    // The element at this index; a shared immutable Null past the end or not an Array.
    const JsonValue& at(size_t index) const;
    // Element count of an Array, otherwise the member count (0 for scalars).
    size_t size() const;

    bool isNull() const { return type == JsonType::Null; }
    bool isBool() const { return type == JsonType::Bool; }
    bool isNumber() const { return type == JsonType::Number; }
    bool isString() const { return type == JsonType::String; }
    bool isArray() const { return type == JsonType::Array; }
    bool isObject() const { return type == JsonType::Object; }
};

// Structural equality on the member that the type names (a Number compares by value, so
// 0 equals -0).
bool operator==(const JsonValue& a, const JsonValue& b);

// Parser state: `ok` starts true, is cleared by the first error and never set again.
struct JsonCursor {
    const char* pos = nullptr;
    const char* end = nullptr;
    bool ok = true;
    int depth = 0; // containers currently open
};

// Parses one value from the start of the text; text after it is ignored. With a null
// pointer or an empty text *ok is false. On failure the result holds what had been built
// up to the first error; callers use it only when *ok is true. `ok` may be null.
JsonValue parseJson(const char* data, size_t length, bool* ok);
JsonValue parseJson(const std::string& text, bool* ok);

// Printer state: `indent` spaces per level, starting at `depth`.
struct JsonWriter {
    std::ostringstream out;
    int indent = 2;
    int depth = 0;
};

// Appends the text of the value to the writer's stream, without a final line break.
// Members come out in key order, so every printed Object has sorted keys.
void writeJsonPretty(JsonWriter& writer, const JsonValue& value);

// The printer's number form: an integral value below 1e14 in magnitude as a decimal
// integer, anything else as "%.6g" prints it in the "C" locale (non-finite values as
// letters, which the parser rejects).
std::string formatJsonNumber(double value);

} // namespace Kelvora
