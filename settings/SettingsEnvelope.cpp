#include "settings/SettingsEnvelope.h"

#include <cstdio>

namespace Kelvora {

namespace {

constexpr size_t kDigits = 8;

bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// strtoul(s, &end, 16) on the 8 bytes, done by hand so that the host's locale cannot
// change what counts as whitespace: leading whitespace, an optional sign, an optional
// 0x prefix, then hex digits up to the first byte that is not one. A minus sign negates
// modulo 2^32, as strtoul's result taken modulo 2^32 does. False when no digit is read.
bool readChecksumField(std::string_view field, uint32_t& value)
{
    size_t i = 0;
    while (i < field.size() && isCSpace(field[i]))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    if (i + 2 < field.size() && field[i] == '0' && (field[i + 1] == 'x' || field[i + 1] == 'X')
        && hexValue(field[i + 2]) >= 0)
        i += 2;
    uint32_t v = 0;
    size_t digits = 0;
    for (; i < field.size(); ++i) {
        const int d = hexValue(field[i]);
        if (d < 0)
            break;
        v = v * 16u + static_cast<uint32_t>(d);
        ++digits;
    }
    if (digits == 0)
        return false;
    value = negative ? 0u - v : v;
    return true;
}

} // namespace

uint32_t checksumDjb2(std::string_view bytes) noexcept
{
    uint32_t h = 5381u;
    for (const char c : bytes)
        h = h * 33u + static_cast<unsigned char>(c);
    return h;
}

std::string withChecksumHeader(const std::string& json)
{
    char line[32];
    std::snprintf(line, sizeof line, "%.*s%08X\n", static_cast<int>(kChecksumPrefix.size()),
                  kChecksumPrefix.data(), static_cast<unsigned>(checksumDjb2(json)));
    std::string out;
    out.reserve(kChecksumPrefix.size() + kDigits + 1 + json.size());
    out += line;
    out += json;
    return out;
}

bool verifyAndStripChecksum(std::string& text) noexcept
{
    const size_t lineEnd = text.find('\n');
    if (lineEnd == std::string::npos)
        return false;
    const std::string_view line(text.data(), lineEnd);
    if (line.size() != kChecksumPrefix.size() + kDigits || line.substr(0, kChecksumPrefix.size()) != kChecksumPrefix)
        return false;
    uint32_t stated = 0;
    if (!readChecksumField(line.substr(kChecksumPrefix.size()), stated))
        return false;
    const std::string_view body(text.data() + lineEnd + 1, text.size() - lineEnd - 1);
    if (stated != checksumDjb2(body))
        return false;
    text.erase(0, lineEnd + 1); // never allocates
    return true;
}

} // namespace Kelvora
