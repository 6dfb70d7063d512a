#include "diagnosis/CurrentLanguage.h"

#include <gtest/gtest.h>

using namespace Kelvora;

// Every test that changes the language puts it back, so this sees the start-up value.
TEST(CurrentLanguage, IsJapaneseAtStartAndFollowsTheSetter)
{
    EXPECT_EQ(currentLanguage(), "ja");
    setCurrentLanguage("en");
    EXPECT_EQ(currentLanguage(), "en");
    setCurrentLanguage("de");
    EXPECT_EQ(currentLanguage(), "de");
    setCurrentLanguage("ja");
    EXPECT_EQ(currentLanguage(), "ja");
}

// The window has two sets of texts; every language of the menu but Japanese gets the
// English one, never a mix.
TEST(CurrentLanguage, JapaneseTextsOnlyForJapanese)
{
    const struct {
        const char* code;
        bool japanese;
    } cases[] = {{"ja", true}, {"en", false}, {"de", false}, {"ru", false}, {"zh", false},
                 {"ko", false}, {"JA", false}, {"", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(usesJapaneseTexts(c.code), c.japanese) << c.code;
        setCurrentLanguage(c.code);
        EXPECT_EQ(usesJapaneseTexts(), c.japanese) << c.code;
    }
    setCurrentLanguage("ja");
}
