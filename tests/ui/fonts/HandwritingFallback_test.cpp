// Which font writes Japanese once the handwriting font is registered. Qt settles each
// font's fallbacks the first time it lays out a script in it, once per process, so this
// runs as a program of its own that registers the font before anything is laid out, as
// the window does when it opens in a host that has not written Japanese yet.

#include "UiTestSupport.h"
#include "WindowTestSupport.h"
#include "support/FontRuns.h"
#include "support/TempDir.h"

#include "ui/Language.h"

#include <QApplication>
#include <QFontDatabase>
#include <gtest/gtest.h>

#include <functional>
#include <string>

std::string g_languageAtStart;

using namespace Kelvora;
using namespace KelvoraTest;

namespace {

QString handwriting()
{
    return appFont(15).family();
}

bool anotherFontCoversJapanese()
{
#if QT_VERSION_MAJOR >= 6
    QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
#else
    QStringList families = QFontDatabase().families(QFontDatabase::Japanese);
#endif
    families.removeAll(handwriting());
    return !families.isEmpty();
}

// The fonts of the host's interface that no one asked to be handwritten.
struct HostFont {
    const char* what;
    std::function<QFont()> font;
};

const HostFont kHostFonts[] = {
    {"application font", [] { return QApplication::font(); }},
    {"application font, bold",
     [] {
         QFont f = QApplication::font();
         f.setBold(true);
         return f;
     }},
    {"application font, italic",
     [] {
         QFont f = QApplication::font();
         f.setItalic(true);
         return f;
     }},
    {"fixed-pitch system font", [] { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }},
    {"a serif family", [] { return QFont(QStringLiteral("DejaVu Serif")); }},
};

} // namespace

TEST(HandwritingFont, DrawsAllOfItsOwnJapanese)
{
    const QFont font = appFont(15);
    ASSERT_EQ(font.family(), QStringLiteral("Yomogi")) << "the handwriting font is embedded in this build";
    const FontRuns runs = fontRunsOf(kJapaneseSample, font);
    EXPECT_EQ(runs.from(font.family()), kJapaneseSample.size()) << runs.describe();
}

TEST(HandwritingFont, LendsNoJapaneseToTheHostsFonts)
{
    if (!anotherFontCoversJapanese())
        GTEST_SKIP() << "no other font here covers Japanese";
    for (const HostFont& host : kHostFonts) {
        SCOPED_TRACE(host.what);
        const FontRuns runs = fontRunsOf(kJapaneseSample, host.font());
        EXPECT_EQ(runs.from(handwriting()), 0) << runs.describe();
        EXPECT_EQ(runs.missing, 0) << runs.describe();
    }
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
