#include "UiTestSupport.h"

#include "diagnosis/CurrentLanguage.h"
#include "ui/panels/BuiltinText.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kelvora;

namespace {

const std::vector<std::string> kLanguages = {"en", "ja", "es", "ru", "pt", "de", "fr", "zh", "ko", "tr"};

// Every test leaves the process-wide language as it found it at start.
struct BuiltinTextTest : ::testing::Test {
    ~BuiltinTextTest() override { setCurrentLanguage(g_languageAtStart); }

    static QString textIn(const std::string& language, int id)
    {
        setCurrentLanguage(language);
        return builtinText(id);
    }
};

// The pictographs of a text in order: everything outside the BMP, the "other symbol"
// category (✨, ⚠) and the emoji presentation selector that follows ⚠. Dashes, quotes and
// full-width punctuation are language-specific and left out.
std::vector<uint> emojiOf(const QString& text)
{
    std::vector<uint> found;
    for (const uint cp : text.toUcs4()) {
        if (cp > 0xFFFF || cp == 0xFE0F || QChar::category(cp) == QChar::Symbol_Other)
            found.push_back(cp);
    }
    return found;
}

// Which lines are empty, line by line: the same number of breaks and the blank line in
// the same place.
std::vector<bool> lineShapeOf(const QString& text)
{
    std::vector<bool> shape;
    for (const QString& line : text.split(QLatin1Char('\n')))
        shape.push_back(line.isEmpty());
    return shape;
}

} // namespace

// The Japanese column is the original wording, not a translation of the English: it
// breaks three tooltips (ids 32, 33, 42) into fewer lines, so only the columns
// translated from English must follow the English line layout.
TEST_F(BuiltinTextTest, EveryColumnKeepsTheEmojiAndLineBreaksOfTheEnglishText)
{
    for (int id = 0; id < kBuiltinTextCount; ++id) {
        const QString english = textIn("en", id);
        ASSERT_FALSE(english.isEmpty()) << "id " << id;
        for (const std::string& language : kLanguages) {
            SCOPED_TRACE("id " + std::to_string(id) + " in " + language);
            const QString text = textIn(language, id);
            EXPECT_FALSE(text.trimmed().isEmpty());
            EXPECT_EQ(emojiOf(text), emojiOf(english)) << text.toStdString();
            if (language != "ja") {
                EXPECT_EQ(lineShapeOf(text), lineShapeOf(english)) << text.toStdString();
            }
        }
    }
}

TEST_F(BuiltinTextTest, NoiseModeTooltipsHaveAnEmptyLineBeforeTheRiskInEveryColumn)
{
    for (const std::string& language : kLanguages) {
        for (int id : {23, 24}) {
            const QStringList lines = textIn(language, id).split(QLatin1Char('\n'));
            ASSERT_EQ(lines.size(), 4) << language << " id " << id;
            EXPECT_TRUE(lines[2].isEmpty()) << language << " id " << id;
            EXPECT_TRUE(lines[3].startsWith(QStringLiteral("⚠️ "))) << language << " id " << id;
        }
    }
}

// Short names may legitimately stay English ("De-esser"); a tooltip that does is a
// column that was never translated.
TEST_F(BuiltinTextTest, EveryTooltipIsTranslatedInEveryOtherColumn)
{
    for (int id = 23; id < kBuiltinTextCount; ++id) {
        const QString english = textIn("en", id);
        for (const std::string& language : kLanguages) {
            if (language != "en") {
                EXPECT_NE(textIn(language, id), english) << language << " id " << id;
            }
        }
    }
}

TEST_F(BuiltinTextTest, StartsInJapanese)
{
    ASSERT_EQ(currentLanguage(), g_languageAtStart);
    EXPECT_EQ(builtinText(8), QStringLiteral("デスゲームマスター"));
}

TEST_F(BuiltinTextTest, OnlyAnExactColumnCodeLeavesEnglish)
{
    const QString english = QStringLiteral("Death Game Master");
    const struct {
        std::string language;
        QString expected;
    } cases[] = {
        {"ja", QStringLiteral("デスゲームマスター")},
        {"en", english},
        {"xx", english},
        {"de-DE", english},
        {"pt_BR", english},
        {"DE", english},
        {"JA", english},
        {"ja ", english},
        {"", english},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textIn(c.language, 8), c.expected) << "language \"" << c.language << "\"";
    // The fallback is English, not the language before the region part.
    EXPECT_NE(textIn("de", 8), english);
}

TEST_F(BuiltinTextTest, IdsOutsideTheTableGiveEmptyText)
{
    for (const std::string& language : {std::string("ja"), std::string("en")}) {
        for (int id : {-1, kBuiltinTextCount, 1000, -1000})
            EXPECT_TRUE(textIn(language, id).isEmpty()) << language << " id " << id;
    }
}

TEST_F(BuiltinTextTest, LastIdIsTheTremoloTooltip)
{
    EXPECT_EQ(textIn("en", 49),
              QStringLiteral("Tremolo\nRhythmic volume shaking.\nGreat for a swaying, emotional atmosphere!"));
    EXPECT_EQ(textIn("ja", 49),
              QStringLiteral("トレモロ\nリズミカルに音量が揺れる。\n揺れるような感情的な雰囲気に最適！"));
}

TEST_F(BuiltinTextTest, DefaultButtonNameAndTooltipInAllTenLanguages)
{
    const struct {
        std::string language;
        const char* name;
        const char* tooltip;
    } cases[] = {
        {"en", "Default", "Resets all parameters to defaults."},
        {"ja", "デフォルト", "すべてのパラメーターをデフォルトに戻します。"},
        {"es", "Predeterminado", "Restablece todos los parámetros a los valores predeterminados."},
        {"ru", "По умолчанию", "Сбрасывает все параметры к значениям по умолчанию."},
        {"pt", "Padrão", "Redefine todos os parâmetros para os padrões."},
        {"de", "Standard", "Setzt alle Parameter auf die Standardwerte zurück."},
        {"fr", "Défaut", "Réinitialise tous les paramètres par défaut."},
        {"zh", "默认", "将所有参数重置为默认值。"},
        {"ko", "기본값", "모든 매개변수를 기본값으로 재설정합니다."},
        {"tr", "Varsayılan", "Tüm parametreleri varsayılan değerlere sıfırlar."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(textIn(c.language, 0), QString::fromUtf8(c.name)) << c.language;
        EXPECT_EQ(textIn(c.language, 31), QString::fromUtf8(c.tooltip)) << c.language;
    }
}
