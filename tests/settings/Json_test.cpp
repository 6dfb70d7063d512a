/*
 * Pins the behaviour of the settings JSON parser and writer through table-driven cases, each
 * giving the input text, the expected ok flag and the one-line print of the value returned,
 * including the partial tree a failed parse leaves. The parser is lenient in set ways:
 * whitespace-only input is Null, text after the first value is ignored, a duplicate key keeps its
 * last value, and a string cut off by the end of text is kept. It is strict about words, number
 * forms, overflow and nesting depth. The writer tests fix the number format, byte-wise escaping,
 * the sorted-key layout and which values survive a write-and-read round trip.
 */
#include "JsonTestUtil.h"
#include "settings/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Kelvora;
using KelvoraTest::oneLine;
using KelvoraTest::treeDepth;

namespace {

// The tree pins what remains after a failure too; for example "[1,2, " leaves [1,2,null].
struct ParseCase {
    std::string text;
    bool ok;
    std::string tree; // oneLine() of the result, also of a partial result
};

void expectParses(const std::vector<ParseCase>& cases) {
    for (const auto& c : cases) {
        // ok starts as the opposite of the expected flag, so a parse that never writes it fails
        // the check instead of passing by accident.
        bool ok = !c.ok;
        JsonValue v = parseJson(c.text, &ok);
        EXPECT_EQ(ok, c.ok) << "text: " << c.text;
        EXPECT_EQ(oneLine(v), c.tree) << "text: " << c.text;
    }
}

} // namespace

// The end of text may close containers directly after an opening or a comma; whitespace after a
// comma is not enough, since "[1,2, " fails with a null element added. Keys print sorted whatever
// their order in the text.
TEST(JsonParser, LenientStructureRules) {
    expectParses({
        {"", false, "null"},
        {"   ", true, "null"}, // no value at all is Null without an error
        {"{}", true, "{}"},
        {"  {\"a\": 1}  trailing garbage", true, "{\"a\": 1}"},
        {"{\"a\":1,\"a\":2}", true, "{\"a\": 2}"},
        {"{\"a\":[1,2],\"a\":true}", true, "{\"a\": true}"},
        {"{\"b\":1,\"a\":2}", true, "{\"a\": 2,\"b\": 1}"},
        // The end of the text closes a container right after its opening or a comma...
        {"[", true, "[]"},
        {"{  ", true, "{}"},
        {"[1,2,", true, "[1,2]"},
        {"{\"a\":1,", true, "{\"a\": 1}"},
        // ...and nowhere else.
        {"[1,2", false, "[1,2]"},
        {"[1,2, ", false, "[1,2,null]"},
        {"{\"a\":1, ", false, "{\"a\": 1}"},
        {"{\"a\":", false, "{\"a\": null}"},
        {"{\"a\"", false, "{}"},
        {"[[1,[2", false, "[[1,[2]]]"},
        // Separators and keys.
        {"[1,]", false, "[1,null]"},
        {"[1 2]", false, "[1]"},
        {"{\"a\":1,}", false, "{\"a\": 1}"},
        {"{\"a\" 1}", false, "{}"},
        {"{a:1}", false, "{}"},
        {"{\"a\":1;\"b\":2}", false, "{\"a\": 1}"},
        {"\v\f[\r\n1\t]", true, "[1]"},
        {"]", false, "null"},
    });
}

// A word must be one of the three lowercase literals in full; a partial or differently cased word
// fails and gives Null, while "truex" in an array reads true and then fails at the x, leaving
// [true].
TEST(JsonParser, WordsMustBeCompleteAndLowerCase) {
    expectParses({
        {"true", true, "true"},
        {"false", true, "false"},
        {"null", true, "null"},
        {"tru", false, "null"},
        {"nul", false, "null"},
        {"True", false, "null"},
        {"nan", false, "null"},
        {"[true,fals]", false, "[true,null]"},
        {"[truex]", false, "[true]"},
    });
}

// Leading zeros, a minus before a point and a trailing point are accepted, but a plus sign or a
// bare leading point are not. A value too large for a double fails instead of becoming infinity,
// and one too small reads as 0; a long mantissa with a large negative exponent is still scaled
// right (1e39 times 1e-300 gives 1e-261), and an 18-digit integer prints in six-significant-digit
// form.
TEST(JsonParser, NumberGrammarAndRange) {
    expectParses({
        {"1e5", true, "100000"},
        {"-0", true, "0"},
        {"2.5", true, "2.5"},
        {"1E+2", true, "100"},
        {"1.5e-3", true, "0.0015"},
        {"01", true, "1"},
        {"-.5", true, "-0.5"},
        {"1.", true, "1"},
        {"[1e]", true, "[1]"}, // a dangling exponent mark is taken and ignored
        {"123456789012345678", true, "1.23457e+17"},
        {"+1", false, "null"},
        {".5", false, "null"},
        {"-", false, "null"},
        {"[-]", false, "[null]"},
        {"NaN", false, "null"},
        {"Infinity", false, "null"},
        {"-Infinity", false, "null"},
        {"[-inf]", false, "[null]"},
        {"[-0x10]", false, "[0]"}, // no hexadecimal form behind the minus sign
        // Overflow is an error, never infinity; underflow is zero.
        {"1e400", false, "null"},
        {"[-1e400]", false, "[null]"},
        {"1e-400", true, "0"},
        {"0.0000000000000000000000000000000000000000000000000000000000000001e-300", true, "0"},
        {"1000000000000000000000000000000000000000e-300", true, "1e-261"},
        {"1e99999999999999999999", false, "null"},
    });
    bool ok = false;
    // Minus zero keeps its sign bit on reading though it prints as 0, and the largest double
    // written in full must read back exactly instead of overflowing.
    EXPECT_TRUE(std::signbit(parseJson("-0", &ok).number));
    EXPECT_DOUBLE_EQ(parseJson("1.7976931348623157e308", &ok).number, std::numeric_limits<double>::max());
    EXPECT_TRUE(ok);
}

TEST(JsonParser, StringEscapesAndRawBytes) {
    expectParses({
        {R"("abc)", true, R"("abc")"}, // unterminated at the end of the text: kept
        // \u gives the character's UTF-8 bytes, in either case of hexadecimal digits; a
        // surrogate pair is one character, a lone surrogate none.
        {R"("a\u00e9b")", true, "\"a\xc3\xa9" "b\""},
        {R"("\u0001\u001F\u0000")", true, R"("\u0001\u001f\u0000")"},
        {R"("\u30C7\u0041")", true, "\"\xe3\x83\x87" "A\""},
        {R"("\ud83c\udfb5")", true, "\"\xf0\x9f\x8e\xb5\""},
        {R"("\ud83cx\udfb5")", true, R"("?x?")"},
        {R"("\ud83c\u0041")", true, R"("?A")"},
        {R"("\u12")", true, R"("?")"}, // \u swallows the quote, the text ends the string
        {R"("\u12zz-")", true, R"("?-")"},
        {R"("\u)", true, R"("?")"},
        {R"("a\)", false, "null"},
        {R"(["a\)", false, "[null]"},
        {R"("\q\'")", true, R"("q'")"},
        {R"("\"\\\/\b\f\n\r\t")", true, R"("\"\\/\u0008\u000c\n\r\t")"},
        {"\"a\x01" "b\"", true, R"("a\u0001b")"},
        {"\"line\nbreak\"", true, R"("line\nbreak")"},
        {"\"\xff\xfe\x80\xc3\"", true, "\"\xff\xfe\x80\xc3\""}, // invalid UTF-8 passes through
        {"\"\xe3\x83\x87\xe3\x83\x95\xe3\x82\xa9\"", true, "\"\xe3\x83\x87\xe3\x83\x95\xe3\x82\xa9\""},
        {"\xc3\xa9", false, "null"}, // a high byte where a value starts
        {"{\"k\xff\":1}", true, "{\"k\xff\": 1}"},
    });
}

TEST(JsonParser, NulBytesAreOrdinaryBytes) {
    const std::string inString("[\"a\0b\"]", 7);
    bool ok = false;
    JsonValue v = parseJson(inString, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(v.at(0).text, std::string("a\0b", 3));
    EXPECT_EQ(oneLine(v), "[\"a\\u0000b\"]");

    const std::string asSeparator("[1,\0 2]", 7);
    v = parseJson(asSeparator, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(oneLine(v), "[1,null]");

    // The length counts, not a terminating NUL: text after the length is never read.
    const char buffer[] = "[1,2]";
    // With a length of 2 the parser sees only "[1" and fails on the unclosed array; a null pointer
    // with a non-zero length reads nothing and returns Null with an error.
    v = parseJson(buffer, 2, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(oneLine(v), "[1]");
    v = parseJson(nullptr, 5, &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(v.isNull());
}

// kMaxJsonDepth levels of arrays parse; one more fails and the partial tree is cut at the limit.
TEST(JsonParser, NestingDepthIsBounded) {
    auto nested = [](int levels, const std::string& open, const std::string& close) {
        std::string s;
        for (int i = 0; i < levels; ++i) s += open;
        for (int i = 0; i < levels; ++i) s += close;
        return s;
    };
    bool ok = false;
    JsonValue v = parseJson(nested(kMaxJsonDepth, "[", "]"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(treeDepth(v), kMaxJsonDepth);

    v = parseJson(nested(kMaxJsonDepth + 1, "[", "]"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_LE(treeDepth(v), kMaxJsonDepth);

    // Hostile input: neither the parse, nor copying or destroying the partial tree, may
    // recurse 100,000 levels deep.
    for (const auto& text : {std::string(100000, '['), nested(100000, "[", "]"),
                             nested(100000, "{\"a\":", "}"), nested(50000, "[{\"k\":", "}]")}) {
        // The four texts cover unclosed and closed arrays, nested objects and alternating arrays
        // and objects; copying and comparing each partial tree must finish too, and reassigning v
        // destroys the previous tree on every pass.
        v = parseJson(text, &ok);
        EXPECT_FALSE(ok);
        EXPECT_LE(treeDepth(v), kMaxJsonDepth);
        JsonValue copy = v;
        EXPECT_TRUE(copy == v);
    }
}

// get and at on the wrong kind, a missing key or an index past the end return Null without
// inserting anything, as the unchanged size and print show.
TEST(JsonValue, LookupsNeverChangeTheValue) {
    bool ok = false;
    JsonValue obj = parseJson(R"({"a":1,"b":"x","c":[true,null]})", &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(obj.size(), 3u);
    EXPECT_TRUE(obj.get("missing").isNull());
    EXPECT_TRUE(obj.get("a").get("x").isNull()); // get on a Number
    EXPECT_TRUE(obj.at(0).isNull());             // at on an Object
    EXPECT_TRUE(obj.get("c").at(2).isNull());    // past the end
    EXPECT_EQ(obj.get("c").size(), 2u);
    EXPECT_EQ(obj.get("b").size(), 0u);
    EXPECT_EQ(obj.size(), 3u);
    EXPECT_EQ(oneLine(obj), R"({"a": 1,"b": "x","c": [true,null]})");
    // The shared Null behind every miss stays Null.
    EXPECT_EQ(&obj.get("nope"), &obj.get("other"));

    // operator[] inserts keys, and the print sorts them whatever the insertion order.
    JsonValue built = JsonValue::makeObject();
    built["n"] = JsonValue(3);
    built["s"] = JsonValue("text");
    built["b"] = JsonValue(false);
    EXPECT_EQ(oneLine(built), R"({"b": false,"n": 3,"s": "text"})");
}

// Six significant digits as with printf's %g, except that integral values print in full up to
// 99999999999999; 1e14 and above switch to exponent form. Minus zero prints as 0, and a float
// widened to double still prints its short decimal text, so 0.707f gives "0.707".
TEST(JsonWriter, NumberFormat) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {3, "3"},
        {2.5, "2.5"},
        {0.1, "0.1"},
        {-0.0, "0"},
        {123456789, "123456789"},
        {99999999999999.0, "99999999999999"},
        {-99999999999999.0, "-99999999999999"},
        {1e14, "1e+14"},
        {-1e14, "-1e+14"},
        {0.00001, "1e-05"},
        {0.0001, "0.0001"},
        {1234567.5, "1.23457e+06"},
        {1.0 / 3.0, "0.333333"},
        {static_cast<double>(0.707f), "0.707"},
        {-96, "-96"},
        {1e300, "1e+300"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatJsonNumber(c.value), c.text) << c.value;
    // Non-finite values print as letters, which the parser refuses: a document holding
    // one cannot pass a read-back check.
    bool ok = true;
    // ok starts true here, so the parser itself must clear it for the check to pass.
    parseJson(formatJsonNumber(std::nan("")), &ok);
    EXPECT_FALSE(ok);
    parseJson(formatJsonNumber(-std::numeric_limits<double>::infinity()), &ok);
    EXPECT_FALSE(ok);
}

TEST(JsonWriter, EscapesKeysAndStringsByteByByte) {
    JsonValue obj = JsonValue::makeObject();
    obj["a\tb"] = JsonValue(std::string("\x01\x1f\x7f/\"\\\r\n\xe3\x81\x82"));
    JsonWriter w;
    writeJsonPretty(w, obj);
    EXPECT_EQ(w.out.str(), "{\n  \"a\\tb\": \"\\u0001\\u001f\x7f/\\\"\\\\\\r\\n\xe3\x81\x82\"\n}");
}

TEST(JsonWriter, PrettyLayoutWithSortedKeys) {
    bool ok = false;
    JsonValue v = parseJson(R"({"z":[1,{},[]],"a":{"y":null,"b":"s"}})", &ok);
    ASSERT_TRUE(ok);
    JsonWriter w;
    writeJsonPretty(w, v);
    EXPECT_EQ(w.out.str(), "{\n"
                           "  \"a\": {\n"
                           "    \"b\": \"s\",\n"
                           "    \"y\": null\n"
                           "  },\n"
                           "  \"z\": [\n"
                           "    1,\n"
                           "    {},\n"
                           "    []\n"
                           "  ]\n"
                           "}");
}

// A tree with every control byte in a value and in a key, mixed array elements and a 14-digit
// integer must read back equal. The lossy cases show the six-significant-digit limit: 1/3 comes
// back as 0.333333 and a 15-digit integer as 1.23457e14.
TEST(JsonWriter, RoundTripKeepsTreesExceptLongNumbers) {
    bool ok = false;
    JsonValue v = JsonValue::makeObject();
    // Every control byte, NUL included: a name may hold what was pasted into it.
    std::string controls;
    for (int b = 0; b < 0x20; ++b)
        controls.push_back(static_cast<char>(b));
    v["text"] = JsonValue(std::string("tab\tlf\ncr\r\xe6\x97\xa5") + controls + "\x7f");
    v[controls] = JsonValue(std::string("key"));
    v["list"] = JsonValue::makeArray();
    v["list"].elements = {JsonValue(1.5), JsonValue(-2), JsonValue(true), JsonValue()};
    v["big"] = JsonValue(12345678901234.0);
    JsonWriter w;
    writeJsonPretty(w, v);
    EXPECT_TRUE(parseJson(w.out.str(), &ok) == v);
    EXPECT_TRUE(ok);

    const struct {
        JsonValue in;
        JsonValue back;
    } lossy[] = {
        {JsonValue(1.0 / 3.0), JsonValue(0.333333)},
        {JsonValue(123456789012345.0), JsonValue(1.23457e14)},
    };
    for (const auto& c : lossy) {
        JsonWriter lw;
        writeJsonPretty(lw, c.in);
        EXPECT_TRUE(parseJson(lw.out.str(), &ok) == c.back) << lw.out.str();
        EXPECT_TRUE(ok);
    }
}
