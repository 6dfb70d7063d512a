#pragma once
// Helpers for the settings tests. One-line form of a JSON tree for table-driven expectations: the printer's output with
// its structural line breaks removed (line breaks inside strings are escaped, so none
// of those is lost).

#include "settings/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace KelvoraTest {

inline std::string oneLine(const Kelvora::JsonValue& v) {
    Kelvora::JsonWriter w;
    w.indent = 0;
    Kelvora::writeJsonPretty(w, v);
    std::string s = w.out.str();
    std::string out;
    for (char c : s)
        if (c != '\n') out.push_back(c);
    return out;
}

inline int treeDepth(const Kelvora::JsonValue& v) {
    int deepest = 0;
    for (const auto& e : v.elements) deepest = std::max(deepest, treeDepth(e));
    for (const auto& [k, m] : v.members) deepest = std::max(deepest, treeDepth(m));
    return (v.isArray() || v.isObject()) ? deepest + 1 : deepest;
}

// Parses text that the test expects to be valid; a parse failure fails the test.
inline Kelvora::JsonValue parsed(const std::string& text) {
    bool ok = false;
    Kelvora::JsonValue v = Kelvora::parseJson(text, &ok);
    EXPECT_TRUE(ok) << text;
    return v;
}

} // namespace KelvoraTest
