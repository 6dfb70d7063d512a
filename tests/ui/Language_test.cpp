/*
 * Tests the language switch, the application font and image path lookup. setLanguage installs or
 * removes the translator that QCoreApplication::translate consults, so resetText and
 * LevelMeterPanel texts show which language is in force. Each fixture test ends back in Japanese,
 * because the suite starts in Japanese and other tests expect Japanese texts. The font tests skip
 * according to whether the handwriting font resource exists. The image tests set and clear the
 * folder given by setImageFolder and the KELVORA_IMAGES_DIR variable, restoring both for later
 * tests.
 */
#include "UiTestSupport.h"

#include "ui/Language.h"
#include "ui/widgets/LevelMeterPanel.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QRawFont>
#include <gtest/gtest.h>

using namespace Kelvora;

namespace {

QString resetText()
{
    // The context must be the panel's qualified class name for the translator to match; with no
    // translator the English source text comes back unchanged.
    return QCoreApplication::translate("Kelvora::LevelMeterPanel", "↺ Reset");
}

struct LanguageTest : ::testing::Test {
    // Restores the starting language after every test in this fixture, so a test that switches to
    // English or German leaves no English texts for later tests.
    ~LanguageTest() override { setLanguage("ja"); }
};

} // namespace

TEST(Language, IsJapaneseAtStart)
{
    EXPECT_EQ(g_languageAtStart, "ja");
}

TEST_F(LanguageTest, JapaneseInstallsTheEmbeddedTranslation)
{
    setLanguage("ja");
    EXPECT_EQ(currentLanguage(), "ja");
    EXPECT_EQ(resetText(), QStringLiteral("↺ リセット"));
    // The panel's construction texts are exactly what its translated texts become.
    LevelMeterPanel panel;
    const QString built = panel.saveButton->text();
    const QString tip = panel.loadButton->toolTip();
    // Retranslating after construction must give identical texts; a difference would mean the
    // constructor and retranslateUi disagree.
    panel.retranslateUi();
    EXPECT_EQ(panel.saveButton->text(), built);
    EXPECT_EQ(panel.loadButton->toolTip(), tip);
}

TEST_F(LanguageTest, ACodeWithoutTranslationShowsEnglishButIsKept)
{
    setLanguage("ja");
    // German has no translation: the code is stored and reported, but texts fall back to the
    // English source strings.
    setLanguage("de");
    EXPECT_EQ(currentLanguage(), "de");
    EXPECT_EQ(resetText(), QStringLiteral("↺ Reset"));
    LevelMeterPanel panel;
    panel.retranslateUi();
    EXPECT_EQ(panel.saveButton->text(), QStringLiteral("💾 Save"));
}

TEST_F(LanguageTest, EnglishRemovesTheTranslatorAndJapaneseBringsItBack)
{
    setLanguage("ja");
    setLanguage("en");
    EXPECT_EQ(currentLanguage(), "en");
    EXPECT_EQ(resetText(), QStringLiteral("↺ Reset"));
    setLanguage("ja");
    EXPECT_EQ(resetText(), QStringLiteral("↺ リセット"));
}

TEST_F(LanguageTest, ReleasingTheTranslatorAtUnloadLeavesEnglishAndCanBeUndone)
{
    setLanguage("ja");
    releaseAppTranslator();
    EXPECT_EQ(resetText(), QStringLiteral("↺ Reset"));
    // A second release with no translator installed must not fail, and setLanguage can install
    // Japanese again afterwards.
    releaseAppTranslator(); // twice is harmless
    setLanguage("ja");
    EXPECT_EQ(resetText(), QStringLiteral("↺ リセット"));
}

TEST(AppFont, MissingFontGivesTheDefaultFontAtTheRequestedSize)
{
    if (QFile::exists(QStringLiteral(":/fonts/Yomogi-Regular.ttf")))
        GTEST_SKIP() << "the handwriting font is embedded in this build";
    for (int size : {9, 15}) {
        const QFont font = appFont(size);
        EXPECT_EQ(font.pointSize(), size);
        EXPECT_EQ(font.family(), QFont().family());
    }
}

TEST(AppFont, EmbeddedFontIsUsedWhenPresent)
{
    if (!QFile::exists(QStringLiteral(":/fonts/Yomogi-Regular.ttf")))
        GTEST_SKIP() << "the handwriting font is not in this build";
    const QFont font = appFont(15);
    EXPECT_EQ(font.pointSize(), 15);
    EXPECT_NE(font.family(), QFont().family());
}

TEST(AppFont, EmbeddedFontDrawsTheLatinKanaAndKanjiOfThePages)
{
    if (!QFile::exists(QStringLiteral(":/fonts/Yomogi-Regular.ttf")))
        GTEST_SKIP() << "the handwriting font is not in this build";
    const QFont font = appFont(15);
    EXPECT_EQ(font.family(), QStringLiteral("Yomogi"));
    // The font is joined from per-script slices; a slice left out loses whole scripts.
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    const QString sample = QStringLiteral(
        "Mic quality 0-9 %!? àéü ß ŞţăĂ ёж "
        "あいうえおがぱゃっをん アイウエオマイクノイズエフェクトプリセット "
        "診断音質設定保存読込録音声量距離結果開始 「」、。！？（）〜ー・…");
    for (const QChar ch : sample) {
        if (ch.isSpace())
            continue;
        // Prints the failing character as a hexadecimal code point.
        EXPECT_TRUE(raw.supportsCharacter(ch)) << "U+" << std::hex << unsigned(ch.unicode());
    }
}

TEST(ImagePaths, FollowTheFolderTheModuleSets)
{
    // The folder ends in a slash, and the expected paths show the file name appended with no
    // doubled separator.
    setImageFolder(QStringLiteral("/opt/obs/data/obs-plugins/Kelvora/images/"));
    EXPECT_EQ(resolveImagePath(QStringLiteral("starshape.png")),
              QStringLiteral("/opt/obs/data/obs-plugins/Kelvora/images/starshape.png"));
    EXPECT_EQ(resolveCharacterImagePath(3),
              QStringLiteral("/opt/obs/data/obs-plugins/Kelvora/images/Zumari_3.png"));
    // Clearing the folder lets later tests fall back to the configured folder.
    setImageFolder(QString());
}

TEST(ImagePaths, FallBackToTheConfiguredFolderOutsideAModule)
{
    setImageFolder(QString());
    // The suite itself runs with the build's pictures named there; later tests need them.
    const QByteArray configured = qgetenv("KELVORA_IMAGES_DIR");
    qputenv("KELVORA_IMAGES_DIR", "/tmp/kelvora-images");
    EXPECT_EQ(resolveCharacterImagePath(8), QStringLiteral("/tmp/kelvora-images/Zumari_8.png"));
    qunsetenv("KELVORA_IMAGES_DIR");
    // With neither a folder nor the variable set, the path is resolved under the executable's
    // directory in an images subfolder.
    const QString beside = resolveImagePath(QStringLiteral("BG.png"));
    EXPECT_EQ(beside, QCoreApplication::applicationDirPath() + QStringLiteral("/images/BG.png"));
    EXPECT_FALSE(beside.contains(QStringLiteral("Program Files")));
    qputenv("KELVORA_IMAGES_DIR", configured);
}

TEST(ImagePaths, MissingImageOnlyFailsTheLoad)
{
    setImageFolder(QStringLiteral("/nonexistent-kelvora"));
    const QString path = resolveCharacterImagePath(5);
    EXPECT_EQ(path, QStringLiteral("/nonexistent-kelvora/Zumari_5.png"));
    // Resolution does not check that the file exists; only the load fails, giving a null image.
    EXPECT_TRUE(QImage(path).isNull());
    setImageFolder(QString());
}
