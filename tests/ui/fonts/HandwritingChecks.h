#pragma once
// What the font programs check once the handwriting font is registered: the host's fonts
// write none of their Japanese in it, and it writes all of its own.

#include "support/FontRuns.h"

#include "ui/Language.h"

#include <QApplication>
#include <QFontDatabase>
#include <gtest/gtest.h>

#include <functional>

namespace KelvoraTest {

// A font file that changes none of the fonts checked, to register or install besides.
inline const char* const kOtherFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSerifCondensed-Italic.ttf";

inline QString handwriting()
{
    return Kelvora::appFont(15).family();
}

inline bool anotherFontCoversJapanese()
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

inline const HostFont kHostFonts[] = {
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

inline void expectNoHandwritingInTheHostsFonts()
{
    for (const HostFont& host : kHostFonts) {
        SCOPED_TRACE(host.what);
        const FontRuns runs = fontRunsOf(kJapaneseSample, host.font());
        EXPECT_EQ(runs.from(handwriting()), 0) << runs.describe();
        EXPECT_EQ(runs.missing, 0) << runs.describe();
    }
}

inline void expectTheHandwritingDrawsAllItsJapanese()
{
    const QFont font = Kelvora::appFont(15);
    ASSERT_EQ(font.family(), QStringLiteral("Yomogi")) << "the handwriting font is embedded in this build";
    const FontRuns runs = fontRunsOf(kJapaneseSample, font);
    EXPECT_EQ(runs.from(font.family()), kJapaneseSample.size()) << runs.describe();
}

} // namespace KelvoraTest
