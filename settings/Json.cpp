/*
 * Implements the JSON value's accessors, a recursive-descent parser that walks a JsonCursor over a
 * byte range, and a printer that writes into a JsonWriter's stream. parseJson sets up the cursor
 * and calls parseValue, which dispatches on the first byte to the object, array, string, number or
 * literal readers; containers call parseValue again for each element, counting depth against
 * kMaxJsonDepth. Any error clears the cursor's ok flag, and every loop and parseValue itself check
 * it, so the first error ends the parse. writeJsonPretty recurses the same way, indenting by the
 * writer's depth.
 */
#include "settings/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace Kelvora {

JsonValue JsonValue::makeObject() {
    JsonValue v;
    v.type = JsonType::Object;
    return v;
}

JsonValue JsonValue::makeArray() {
    JsonValue v;
    v.type = JsonType::Array;
    return v;
}

// Only members is touched and type stays as it was, so Objects are built on a makeObject value.
JsonValue& JsonValue::operator[](const std::string& key) { return members[key]; }

const JsonValue& JsonValue::get(const std::string& key) const {
    // A reference to a static, so chained calls like get("a").get("b") on missing members never
    // refer to a destroyed temporary.
    static const JsonValue missingMember; // thread-safe on first use, never changed
    auto it = members.find(key);
    return it == members.end() ? missingMember : it->second;
}

const JsonValue& JsonValue::at(size_t index) const {
    static const JsonValue missingElement;
    return index < elements.size() ? elements[index] : missingElement;
}

size_t JsonValue::size() const {
    return type == JsonType::Array ? elements.size() : members.size();
}

bool operator==(const JsonValue& a, const JsonValue& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
    case JsonType::Null: return true;
    case JsonType::Bool: return a.boolValue == b.boolValue;
    // Compares doubles, so a NaN Number never equals itself.
    case JsonType::Number: return a.number == b.number;
    case JsonType::String: return a.text == b.text;
    case JsonType::Array: return a.elements == b.elements;
    case JsonType::Object: return a.members == b.members;
    }
    // Reached only by a type outside the enumeration.
    return false;
}

// ---- parsing ------------------------------------------------------------------------

namespace {

// The "C" locale's isspace, without a call that could see a negative char.
bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void skipSpace(JsonCursor& c) {
    while (c.pos < c.end && isJsonSpace(*c.pos)) ++c.pos;
}

void fail(JsonCursor& c) { c.ok = false; }

void parseValue(JsonCursor& c, JsonValue& out);

// Four hexadecimal digits at the cursor, taken; -1 (nothing taken) when they are not.
long readHex4(JsonCursor& c)
{
    // Fewer than four bytes left: nothing is taken.
    if (c.end - c.pos < 4)
        return -1;
    long value = 0;
    for (int i = 0; i < 4; ++i) {
        const char h = c.pos[i];
        int digit = -1;
        if (isDigit(h))
            digit = h - '0';
        else if (h >= 'a' && h <= 'f')
            digit = h - 'a' + 10;
        else if (h >= 'A' && h <= 'F')
            digit = h - 'A' + 10;
        if (digit < 0)
            return -1;
        // Example: "00e9" gives 0, 0, 14, 9, so value is 0xE9 (233).
        value = value * 16 + digit;
    }
    // The cursor advances only after all four digits passed, so a failure leaves it unmoved.
    c.pos += 4;
    return value;
}

void appendUtf8(std::string& out, unsigned long code)
{
    // Example: 0xE9 is below 0x800, so it becomes 0xC0|(233>>6) = 0xC3, then 0x80|(233&0x3F) =
    // 0xA9.
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        // Callers pass at most 0x10FFFF, the largest value a surrogate pair yields, so four bytes
        // suffice.
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// After "\u". The writer escapes control bytes this way (a name pasted with Ctrl-A in it),
// and other programs escape any character: each comes back as its UTF-8 bytes, a pair of
// surrogates as one character. A lone surrogate, which is no character, becomes one
// question mark; so does an escape without four hexadecimal digits, which takes the next
// four bytes with it.
void parseUnicodeEscape(JsonCursor& c, std::string& out)
{
    const long unit = readHex4(c);
    if (unit < 0) {
        // Skips up to four bytes but never past the end, so a short escape at the end of the text
        // stays in bounds.
        for (int i = 0; i < 4 && c.pos < c.end; ++i) ++c.pos;
        out.push_back('?');
        return;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF && c.end - c.pos >= 6 && c.pos[0] == '\\' && c.pos[1] == 'u') {
        const char* const low = c.pos;
        c.pos += 2;
        const long second = readHex4(c);
        if (second >= 0xDC00 && second <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((static_cast<unsigned long>(unit) - 0xD800) << 10)
                                + (static_cast<unsigned long>(second) - 0xDC00));
            return;
        }
        // Rewinding to the backslash lets parseStringBody read that escape again on its own; the
        // high surrogate then falls to the question mark below.
        c.pos = low; // not a pair: the next escape stands on its own
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
        out.push_back('?');
        return;
    }
    appendUtf8(out, static_cast<unsigned long>(unit));
}

// After the opening double quote. Bytes are taken as they are, control bytes and
// UTF-8 included; the end of the text ends the string without an error.
void parseStringBody(JsonCursor& c, std::string& out) {
    while (c.pos < c.end) {
        char ch = *c.pos++;
        // An unescaped quote ends the string; an escaped one is handled by the default case.
        if (ch == '"') return;
        if (ch != '\\') {
            out.push_back(ch);
            continue;
        }
        if (c.pos >= c.end) { // a backslash as the last byte
            // In a value parseValue turns this string into Null; in a key parseObject stops.
            fail(c);
            return;
        }
        char e = *c.pos++;
        switch (e) {
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': parseUnicodeEscape(c, out); break;
        default: out.push_back(e); break; // '"', '\\', '/' and any other byte
        }
    }
}

bool matchWord(JsonCursor& c, const char* word, size_t length) {
    // The difference is never negative, because pos never moves past end.
    if (static_cast<size_t>(c.end - c.pos) < length) return false;
    for (size_t i = 0; i < length; ++i)
        if (c.pos[i] != word[i]) return false;
    // Only the word's bytes are taken; whatever follows is left to the caller, so "trueX" fails at
    // the X only inside a container.
    c.pos += length;
    return true;
}

// True when the decimal text [first, last) (scanner output: sign, digits, point,
// exponent) stands for a magnitude below 1, i.e. an out-of-range result is an underflow.
bool isTinyMagnitude(const char* first, const char* last) {
    const char* p = first;
    if (p < last && *p == '-') ++p;
    // Example: "0.00123e2" has no integer digits and two zeros after the point, so leadingExponent
    // is -3; the exponent 2 makes -1, below 0, which means tiny.
    long long leadingExponent = 0; // decimal exponent of the first non-zero digit
    bool seenNonZero = false;
    long long intDigits = 0;
    for (; p < last && isDigit(*p); ++p) {
        if (seenNonZero) ++intDigits;
        else if (*p != '0') { seenNonZero = true; intDigits = 1; }
    }
    long long fracZeros = 0;
    if (p < last && *p == '.') {
        ++p;
        for (; p < last && isDigit(*p); ++p) {
            if (seenNonZero) continue;
            if (*p == '0') ++fracZeros;
            else seenNonZero = true;
        }
    }
    // All digits zero is a magnitude of zero, which counts as tiny.
    if (!seenNonZero) return true;
    leadingExponent = intDigits > 0 ? intDigits - 1 : -(fracZeros + 1);
    long long exponent = 0;
    if (p < last && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negative = false;
        if (p < last && (*p == '+' || *p == '-')) negative = *p++ == '-';
        for (; p < last && isDigit(*p); ++p)
            if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
        if (negative) exponent = -exponent;
    }
    // Example: "1e-400" gives 0 - 400 < 0, an underflow; "1e400" gives 400, an overflow.
    return leadingExponent + exponent < 0;
}

void parseNumber(JsonCursor& c, JsonValue& out) {
    const char* start = c.pos;
    const char* p = c.pos;
    // The scan only marks which bytes may form the number; from_chars decides how many of them it
    // converts.
    if (p < c.end && *p == '-') ++p;
    while (p < c.end && isDigit(*p)) ++p;
    if (p < c.end && *p == '.') {
        ++p;
        while (p < c.end && isDigit(*p)) ++p;
    }
    if (p < c.end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < c.end && (*p == '+' || *p == '-')) ++p;
        while (p < c.end && isDigit(*p)) ++p;
    }
    // The cursor skips all scanned bytes even when from_chars converts fewer, so "1e" reads as 1.
    c.pos = p;

    // Only the scanned bytes are converted, so no hexadecimal form, "inf" or "nan"
    // can slip in behind a leading minus sign.
    double value = 0.0;
    auto [ptr, ec] = std::from_chars(start, p, value, std::chars_format::general);
    // A lone "-" or a minus sign before a non-digit converts nothing.
    if (ptr == start) { // nothing converted: a lone minus sign
        fail(c);
        return;
    }
    if (ec == std::errc::result_out_of_range) {
        // An overflow would become infinity, which the writer cannot print as a
        // number: every later save would fail its read-back check. Underflow is zero.
        if (!isTinyMagnitude(start, p)) {
            fail(c);
            return;
        }
        // The sign is kept, so "-1e-400" reads as negative zero.
        value = *start == '-' ? -0.0 : 0.0;
    }
    out.type = JsonType::Number;
    out.number = value;
}

void parseArray(JsonCursor& c, JsonValue& out) {
    out.type = JsonType::Array;
    skipSpace(c);
    if (c.pos < c.end && *c.pos == ']') {
        ++c.pos;
        return;
    }
    while (c.ok && c.pos < c.end) {
        // The element is appended before parsing, so after an error the partial tree holds
        // whatever part of it was built.
        out.elements.emplace_back();
        parseValue(c, out.elements.back());
        if (!c.ok) return;
        skipSpace(c);
        if (c.pos >= c.end) {
            fail(c);
            return;
        }
        char sep = *c.pos++;
        if (sep == ']') return;
        if (sep != ',') {
            fail(c);
            return;
        }
    }
}

void parseObject(JsonCursor& c, JsonValue& out) {
    out.type = JsonType::Object;
    skipSpace(c);
    if (c.pos < c.end && *c.pos == '}') {
        ++c.pos;
        return;
    }
    while (c.ok && c.pos < c.end) {
        skipSpace(c);
        if (c.pos >= c.end || *c.pos != '"') {
            fail(c);
            return;
        }
        ++c.pos;
        std::string key;
        parseStringBody(c, key);
        if (!c.ok) return;
        skipSpace(c);
        if (c.pos >= c.end || *c.pos != ':') {
            fail(c);
            return;
        }
        ++c.pos;
        // A repeated key: the later value wins.
        JsonValue& slot = out.members[key];
        // Parsing only adds elements and members, so without this reset a repeated key's new
        // Object or Array would merge with the earlier one.
        slot = JsonValue();
        parseValue(c, slot);
        if (!c.ok) return;
        skipSpace(c);
        if (c.pos >= c.end) {
            fail(c);
            return;
        }
        char sep = *c.pos++;
        if (sep == '}') return;
        if (sep != ',') {
            fail(c);
            return;
        }
    }
}

void parseValue(JsonCursor& c, JsonValue& out) {
    if (!c.ok) return;
    skipSpace(c);
    if (c.pos >= c.end) return;
    char first = *c.pos;
    switch (first) {
    case '{':
    case '[':
        // Checked before the bracket is taken, so the 65th nested container fails instead of
        // recursing.
        if (c.depth >= kMaxJsonDepth) {
            fail(c);
            return;
        }
        ++c.pos;
        ++c.depth;
        if (first == '{') parseObject(c, out);
        else parseArray(c, out);
        // Decremented on every return, also after a failure, so depth stays balanced for the
        // enclosing levels.
        --c.depth;
        return;
    case '"':
        ++c.pos;
        out.type = JsonType::String;
        parseStringBody(c, out.text);
        if (!c.ok) { // a failed string is Null
            out.type = JsonType::Null;
            out.text.clear();
        }
        return;
    case 't':
        if (matchWord(c, "true", 4)) out = JsonValue(true);
        else fail(c);
        return;
    case 'f':
        if (matchWord(c, "false", 5)) out = JsonValue(false);
        else fail(c);
        return;
    case 'n':
        // out is left as it was; every caller passes a fresh Null value.
        if (!matchWord(c, "null", 4)) fail(c);
        return;
    default:
        // A leading '+' or '.' is no number start and fails.
        if (first == '-' || isDigit(first)) parseNumber(c, out);
        else fail(c);
        return;
    }
}

} // namespace

JsonValue parseJson(const char* data, size_t length, bool* ok) {
    JsonValue result;
    // Empty text fails instead of reading as Null.
    if (data == nullptr || length == 0) {
        if (ok) *ok = false;
        return result;
    }
    JsonCursor cursor;
    cursor.pos = data;
    cursor.end = data + length;
    // Text of only whitespace reaches the end inside parseValue without an error, so it yields
    // Null with ok true.
    parseValue(cursor, result);
    if (ok) *ok = cursor.ok;
    return result;
}

JsonValue parseJson(const std::string& text, bool* ok) {
    return parseJson(text.data(), text.size(), ok);
}

// ---- printing -----------------------------------------------------------------------

std::string formatJsonNumber(double value) {
    char buffer[64];
    std::to_chars_result r;
    // The 1e14 bound keeps the value well inside long long. Examples: 3.0 prints "3", 2.5 prints
    // "2.5" and 123456789.5 prints "1.23457e+08".
    if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) < 1e14)
        r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
    else
        r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    // 64 bytes hold any of these forms, so to_chars never runs out of room.
    return std::string(buffer, r.ptr);
}

namespace {

void writeEscaped(std::ostream& out, const std::string& s) {
    static const char kHex[] = "0123456789abcdef";
    out.put('"');
    size_t runStart = 0; // bytes that go out unchanged are written in runs
    for (size_t i = 0; i < s.size(); ++i) {
        const auto byte = static_cast<unsigned char>(s[i]);
        // Bytes at or above 0x20, UTF-8 and 0x7F included, pass unchanged; only control bytes,
        // quotes and backslashes break the run.
        if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
        out.write(s.data() + runStart, static_cast<std::streamsize>(i - runStart));
        runStart = i + 1;
        switch (byte) {
        case '"': out.write("\\\"", 2); break;
        case '\\': out.write("\\\\", 2); break;
        case '\n': out.write("\\n", 2); break;
        case '\r': out.write("\\r", 2); break;
        case '\t': out.write("\\t", 2); break;
        default: {
            const char esc[6] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
            out.write(esc, 6);
        }
        }
    }
    // Writes the run after the last escaped byte, or the whole string when nothing needed
    // escaping.
    out.write(s.data() + runStart, static_cast<std::streamsize>(s.size() - runStart));
    out.put('"');
}

void writeIndent(JsonWriter& w) {
    static const std::string kSpaces(256, ' ');
    // Writes in slices of at most 256 spaces, so any depth times indent works; zero or less writes
    // nothing.
    for (int n = w.depth * w.indent; n > 0; n -= static_cast<int>(kSpaces.size()))
        w.out.write(kSpaces.data(), std::min<std::streamsize>(n, static_cast<std::streamsize>(kSpaces.size())));
}

} // namespace

void writeJsonPretty(JsonWriter& w, const JsonValue& v) {
    switch (v.type) {
    case JsonType::Null: w.out << "null"; return;
    case JsonType::Bool: w.out << (v.boolValue ? "true" : "false"); return;
    case JsonType::Number: w.out << formatJsonNumber(v.number); return;
    case JsonType::String: writeEscaped(w.out, v.text); return;
    case JsonType::Array: {
        // Empty containers print on one line, with no line break or indentation.
        if (v.elements.empty()) {
            w.out << "[]";
            return;
        }
        w.out << "[\n";
        ++w.depth;
        for (size_t i = 0; i < v.elements.size(); ++i) {
            writeIndent(w);
            writeJsonPretty(w, v.elements[i]);
            if (i + 1 < v.elements.size()) w.out.put(',');
            w.out.put('\n');
        }
        --w.depth;
        writeIndent(w);
        w.out.put(']');
        return;
    }
    case JsonType::Object: {
        if (v.members.empty()) {
            w.out << "{}";
            return;
        }
        w.out << "{\n";
        ++w.depth;
        size_t i = 0;
        for (const auto& [key, member] : v.members) {
            writeIndent(w);
            writeEscaped(w.out, key);
            w.out << ": ";
            writeJsonPretty(w, member);
            // Every member but the last is followed by a comma.
            if (++i < v.members.size()) w.out.put(',');
            w.out.put('\n');
        }
        --w.depth;
        writeIndent(w);
        w.out.put('}');
        return;
    }
    }
}

} // namespace Kelvora
