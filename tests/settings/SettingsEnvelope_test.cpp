/*
 * Tests the checksum envelope around settings text: checksumDjb2 hashes the body,
 * withChecksumHeader puts a #KLSUM line with that hash before it, and verifyAndStripChecksum
 * checks the line and removes it. The tests pin the hash arithmetic, the exact header form, which
 * first lines are refused, that a refused text is left unchanged, that single-byte changes to the
 * body are caught, and that the digits are read the way strtoul reads base 16.
 */
#include "settings/SettingsEnvelope.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

using namespace Kelvora;

namespace {

// Formats v as eight upper-case hex digits with leading zeros, the form the header uses.
std::string hex8(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}

} // namespace

TEST(SettingsEnvelope, ChecksumIsDjb2OverUnsignedBytes)
{
    // The hash starts at 5381, and for each byte it multiplies by 33 and adds the byte, so "a"
    // gives 5381*33+97 = 177670.
    EXPECT_EQ(checksumDjb2(""), 5381u);
    EXPECT_EQ(checksumDjb2("a"), 5381u * 33u + 97u);
    // Bytes from 0x80 up count as 128..255, not as negative chars.
    EXPECT_EQ(checksumDjb2("\xff"), 5381u * 33u + 255u);
    // Wraps modulo 2^32 on long input instead of saturating.
    const std::string longText(10000, 'z');
    uint32_t h = 5381u;
    for (char c : longText)
        h = h * 33u + static_cast<unsigned char>(c);
    EXPECT_EQ(checksumDjb2(longText), h);
}

TEST(SettingsEnvelope, HeaderIsEightUpperCaseHexDigitsAndOneLineFeed)
{
    // The empty body hashes to 5381, which is 1505 in hex.
    EXPECT_EQ(withChecksumHeader(""), "#KLSUM:00001505\n");
    const std::regex header("^#KLSUM:[0-9A-F]{8}\n");
    for (const std::string json : {"{}", "{\n  \"a\": 1\n}", "[\"\xe3\x83\x87\"]", "{\"x\": \"zzzzzzzz\"}"}) {
        const std::string file = withChecksumHeader(json);
        EXPECT_TRUE(std::regex_search(file, header)) << file;
        // Seven prefix characters come first, then eight digits at offsets 7 to 14, the line feed
        // at 15 and the body from offset 16.
        EXPECT_EQ(file.substr(7, 8), hex8(checksumDjb2(json)));
        EXPECT_EQ(file.substr(16), json);
    }
}

TEST(SettingsEnvelope, AcceptsItsOwnOutputAndStripsTheLine)
{
    const std::string json = "{\n  \"version\": 2\n}";
    std::string file = withChecksumHeader(json);
    ASSERT_TRUE(verifyAndStripChecksum(file));
    EXPECT_EQ(file, json);
}

TEST(SettingsEnvelope, RefusesMalformedFirstLines)
{
    const std::string body = "{\"version\": 2}";
    const std::string sum = hex8(checksumDjb2(body));
    std::string lower = sum;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Case {
        std::string text;
        bool accepted;
        const char* what;
    };
    // Lower-case digits are accepted, but the prefix must match exactly. A carriage return or a
    // missing line feed refuses the line, a body must follow, and the hash must cover every byte
    // after the line feed.
    const Case cases[] = {
        {"#KLSUM:" + sum + "\n" + body, true, "canonical"},
        {"#KLSUM:" + lower + "\n" + body, true, "lower-case digits"},
        {"#KLSUM:" + sum + "\r\n" + body, false, "CR before the line feed"},
        {"#KLSUM:" + sum + body, false, "no line feed at all"},
        {"", false, "empty file"},
        {"\n" + body, false, "empty first line"},
        {"#KLSUM:" + sum.substr(1) + "\n" + body, false, "seven digits"},
        {"#KLSUM:0" + sum + "\n" + body, false, "nine digits"},
        {"#klsum:" + sum + "\n" + body, false, "prefix in lower case"},
        {"\xef\xbb\xbf#KLSUM:" + sum + "\n" + body, false, "byte-order mark"},
        {"#KLSUM:zzzzzzzz\n" + body, false, "no digit"},
        {"#KLSUM:" + sum + "\n" + body + " ", false, "a byte appended"},
        {"#KLSUM:" + sum + "\n", false, "body missing"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(verifyAndStripChecksum(text), c.accepted) << c.what;
        if (!c.accepted) {
            EXPECT_EQ(text, c.text) << c.what << ": a refused text must stay unchanged";
        }
    }
}

TEST(SettingsEnvelope, EveryChangedByteOfTheBodyIsDetected)
{
    const std::string body = "{\n  \"presets\": [],\n  \"name\": \"\xe3\x83\x87\xe3\x82\xb9\",\n  \"version\": 2\n}";
    const std::string file = withChecksumHeader(body);
    const size_t start = file.find('\n') + 1;
    for (size_t i = start; i < file.size(); ++i) {
        // Each body byte is raised by 1, 0x20 and 0x80, wrapping past 255 through the char
        // conversion, and each damaged copy must be refused.
        for (int delta : {1, 0x20, 0x80}) {
            std::string damaged = file;
            damaged[i] = static_cast<char>(static_cast<unsigned char>(damaged[i]) + delta);
            EXPECT_FALSE(verifyAndStripChecksum(damaged)) << "byte " << i << " + " << delta;
        }
    }
}

// The field is read the way the C library's strtoul reads base 16: compare against it on
// a body whose checksum needs only five digits, so that prefixes and padding fit.
TEST(SettingsEnvelope, ChecksumFieldReadsLikeStrtoul)
{
    std::string body;
    for (int i = 0; checksumDjb2(body) > 0xFFFFFu; ++i)
        body = "{\"n\": " + std::to_string(i) + "}";
    const std::string five = hex8(checksumDjb2(body)).substr(3);
    const std::string fields[] = {
        "000" + five,   "   " + five,    "\t\v\f" + five, "+00" + five, "0x0" + five,
        " 0x" + five,   five + "zzz",    five + "\r\r\r",  "-0000000",   "zzzzzzzz",
        "        ",     "0x      ",      "--" + five + "0", "0X0" + five, five + " 00",
    };
    int accepted = 0;
    for (const std::string& field : fields) {
        // Each field is eight characters long, so only its content, not its length, differs from
        // the canonical header.
        ASSERT_EQ(field.size(), 8u);
        std::string text = "#KLSUM:" + field + "\n" + body;
        char* end = nullptr;
        const unsigned long parsed = std::strtoul(field.c_str(), &end, 16);
        // strtoul counts as accepting when it consumed at least one character and its value, cut
        // to 32 bits, equals the body's hash; any text after the digits is not checked.
        const bool strtoulAccepts = end != field.c_str() && static_cast<uint32_t>(parsed) == checksumDjb2(body);
        EXPECT_EQ(verifyAndStripChecksum(text), strtoulAccepts) << "field '" << field << "'";
        accepted += strtoulAccepts;
    }
    EXPECT_GE(accepted, 8); // the table really exercises the lenient forms
}
