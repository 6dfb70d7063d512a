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
