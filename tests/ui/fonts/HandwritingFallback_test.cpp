// Which font writes Japanese once the handwriting font is registered. Qt settles each
// font's fallbacks the first time it lays out a script in it, once per process, so this
// runs as a program of its own that registers the font before anything is laid out, as
// the window does when it opens in a host that has not written Japanese yet.

#include "HandwritingChecks.h"
#include "UiTestSupport.h"
#include "WindowTestSupport.h"
#include "support/FontRuns.h"
#include "support/TempDir.h"

#include "ui/Language.h"

#include <QApplication>
#include <QFontDatabase>
#include <gtest/gtest.h>

#include <string>

std::string g_languageAtStart;

using namespace Kelvora;
using namespace KelvoraTest;

TEST(HandwritingFont, DrawsAllOfItsOwnJapanese)
{
    expectTheHandwritingDrawsAllItsJapanese();
}

TEST(HandwritingFont, LendsNoJapaneseToTheHostsFonts)
{
    if (!anotherFontCoversJapanese())
        GTEST_SKIP() << "no other font here covers Japanese";
    expectNoHandwritingInTheHostsFonts();
}

// Adding or removing an application font resets Qt's font database: Qt hands its
// application fonts to fontconfig anew when the database is next filled, and sorts every
// font's fallbacks afresh.
TEST(HandwritingFont, LendsNoJapaneseToTheHostsFontsAfterQtsFontDatabaseWasReset)
{
    if (!anotherFontCoversJapanese())
        GTEST_SKIP() << "no other font here covers Japanese";
    const int other = QFontDatabase::addApplicationFont(QString::fromLatin1(kOtherFontFile));
    ASSERT_NE(other, -1) << kOtherFontFile;
    ASSERT_TRUE(QFontDatabase::removeApplicationFont(other));
    expectNoHandwritingInTheHostsFonts();
    expectTheHandwritingDrawsAllItsJapanese();
}

// Each label, button, field and list of the window is written in one font: the handwriting
// where the window asks for it (the speech bubbles, the library titles), elsewhere none of it.
TEST(HandwritingFont, EachOfTheWindowsTextsIsWrittenInTheFontItAsksFor)
{
    if (!anotherFontCoversJapanese())
        GTEST_SKIP() << "no other font here covers Japanese";
    Instance instance;
    TestWindow window(nullptr, instance.state);
    window.show();
    QApplication::processEvents();
    const WrittenTexts texts = writtenTexts(&window, handwriting());
    EXPECT_EQ(texts.mixed, "");
    EXPECT_GT(texts.handwritten, 0) << "the speech bubbles are handwritten";
    EXPECT_GT(texts.checked - texts.handwritten, 50) << "the window's own labels were found";
}

TEST(HandwritingFont, StandsInWhereNoOtherFontCoversJapanese)
{
    if (anotherFontCoversJapanese())
        GTEST_SKIP() << "another font here covers Japanese (run with a font configuration that has none)";
    const FontRuns runs = fontRunsOf(kJapaneseSample, QApplication::font());
    EXPECT_EQ(runs.missing, 0) << runs.describe();
    EXPECT_GT(runs.from(handwriting()), 0) << runs.describe();
}

int main(int argc, char** argv)
{
    g_languageAtStart = currentLanguage();
    TempDir configHome;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(configHome.str()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Registered before any Japanese is laid out, as when the window opens in a host whose
    // interface is in another language.
    (void)appFont(15);
    setLanguage(g_languageAtStart);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
