// Which font writes Japanese once the handwriting font is registered. Qt settles each
// font's fallbacks the first time it lays out a script in it, once per process, so this
// runs as a program of its own that registers the font before anything is laid out, as
// the window does when it opens in a host that has not written Japanese yet.

#include "UiTestSupport.h"
#include "WindowTestSupport.h"
#include "support/TempDir.h"

#include "ui/Language.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QTabBar>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

std::string g_languageAtStart;

using namespace Kelvora;
using namespace KelvoraTest;

namespace {

// Kanji, kana and the digits between them, as the window's labels mix them.
const QString kSample = QStringLiteral("宇宙人と扇風機、もう一度設定を保存します。カタカナ 0.0 半音");

struct FontRun {
    QString family;
    int glyphs = 0;
    int missing = 0; // glyph 0: the font drew an empty box
};

std::vector<FontRun> runsOf(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::vector<FontRun> runs;
    for (const QGlyphRun& glyphRun : layout.glyphRuns()) {
        const QVector<quint32> glyphs = glyphRun.glyphIndexes();
        runs.push_back({glyphRun.rawFont().familyName(), static_cast<int>(glyphs.size()),
                        static_cast<int>(std::count(glyphs.begin(), glyphs.end(), 0u))});
    }
    return runs;
}

std::string describe(const std::vector<FontRun>& runs)
{
    std::string out;
    for (const FontRun& run : runs)
        out += run.family.toStdString() + " " + std::to_string(run.glyphs) + " glyphs; ";
    return out;
}

int glyphsFrom(const std::vector<FontRun>& runs, const QString& family)
{
    int n = 0;
    for (const FontRun& run : runs)
        n += run.family == family ? run.glyphs : 0;
    return n;
}

int missingGlyphs(const std::vector<FontRun>& runs)
{
    int n = 0;
    for (const FontRun& run : runs)
        n += run.missing;
    return n;
}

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

bool isJapanese(QChar c)
{
    const QChar::Script script = c.script();
    return script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana;
}

bool hasJapanese(const QString& text)
{
    return std::any_of(text.begin(), text.end(), isJapanese);
}

QString japaneseOf(const QString& text)
{
    QString out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), isJapanese);
    return out;
}

// Every text a widget shows with its own font.
QStringList textsOf(QWidget* w)
{
    QStringList texts;
    if (auto* label = qobject_cast<QLabel*>(w))
        texts << label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        texts << button->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        texts << edit->text() << edit->placeholderText();
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
    else if (auto* tabs = qobject_cast<QTabBar*>(w))
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i);
    texts.erase(std::remove_if(texts.begin(), texts.end(), [](const QString& t) { return !hasJapanese(t); }),
                texts.end());
    return texts;
}

} // namespace

TEST(HandwritingFont, DrawsAllOfItsOwnJapanese)
{
    const QFont font = appFont(15);
    ASSERT_EQ(font.family(), QStringLiteral("Yomogi")) << "the handwriting font is embedded in this build";
    const std::vector<FontRun> runs = runsOf(kSample, font);
    EXPECT_EQ(glyphsFrom(runs, font.family()), kSample.size()) << describe(runs);
}

TEST(HandwritingFont, LendsNoJapaneseToTheHostsFonts)
{
    if (!anotherFontCoversJapanese())
        GTEST_SKIP() << "no other font here covers Japanese";
    for (const HostFont& host : kHostFonts) {
        SCOPED_TRACE(host.what);
        const std::vector<FontRun> runs = runsOf(kSample, host.font());
        EXPECT_EQ(glyphsFrom(runs, handwriting()), 0) << describe(runs);
        EXPECT_EQ(missingGlyphs(runs), 0) << describe(runs);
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
    int handwritten = 0;
    int others = 0;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        w->ensurePolished();
        const bool asksForHandwriting = w->font().family() == handwriting();
        for (const QString& text : textsOf(w)) {
            SCOPED_TRACE(w->metaObject()->className() + std::string(" \"") + text.toStdString() + "\"");
            if (asksForHandwriting) {
                ++handwritten;
                // Its emoji and symbols may come from other fonts; its Japanese may not.
                const QString japanese = japaneseOf(text);
                const std::vector<FontRun> runs = runsOf(japanese, w->font());
                EXPECT_EQ(glyphsFrom(runs, handwriting()), japanese.size()) << describe(runs);
            } else {
                ++others;
                const std::vector<FontRun> runs = runsOf(text, w->font());
                EXPECT_EQ(glyphsFrom(runs, handwriting()), 0) << describe(runs);
            }
        }
    }
    EXPECT_GT(handwritten, 0) << "the speech bubbles are handwritten";
    EXPECT_GT(others, 50) << "the window's own labels were found";
}

TEST(HandwritingFont, StandsInWhereNoOtherFontCoversJapanese)
{
    if (anotherFontCoversJapanese())
        GTEST_SKIP() << "another font here covers Japanese (run with a font configuration that has none)";
    const std::vector<FontRun> runs = runsOf(kSample, QApplication::font());
    EXPECT_EQ(missingGlyphs(runs), 0) << describe(runs);
    EXPECT_GT(glyphsFrom(runs, handwriting()), 0) << describe(runs);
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
