#pragma once
// Which font draws each glyph of a text, as Qt lays it out for a label, and whether the
// widgets under a window write their Japanese in the font they ask for. Shared by the
// font test program and the front-end probe inside OBS (header only: the probe is built
// for the front end's Qt, whichever Qt the window uses).

#include <QAbstractButton>
#include <QComboBox>
#include <QFont>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace KelvoraTest {

// Kanji, kana and the digits between them, as the window's labels mix them.
inline const QString kJapaneseSample = QStringLiteral("宇宙人と扇風機、もう一度設定を保存します。カタカナ 0.0 半音");

struct FontRuns {
    struct Run {
        QString family;
        int glyphs = 0;
    };
    std::vector<Run> runs;
    int missing = 0; // glyph 0: the font drew an empty box

    int from(const QString& family) const
    {
        int n = 0;
        for (const Run& run : runs)
            n += run.family == family ? run.glyphs : 0;
        return n;
    }
    int notFrom(const QString& family) const
    {
        int n = 0;
        for (const Run& run : runs)
            n += run.family == family ? 0 : run.glyphs;
        return n;
    }
    std::string describe() const
    {
        std::string out;
        for (const Run& run : runs)
            out += run.family.toStdString() + " " + std::to_string(run.glyphs) + "; ";
        return out;
    }
};

inline FontRuns fontRunsOf(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    FontRuns out;
    for (const QGlyphRun& glyphRun : layout.glyphRuns()) {
        const QVector<quint32> glyphs = glyphRun.glyphIndexes();
        out.runs.push_back({glyphRun.rawFont().familyName(), static_cast<int>(glyphs.size())});
        out.missing += static_cast<int>(std::count(glyphs.begin(), glyphs.end(), 0u));
    }
    return out;
}

inline bool isJapanese(QChar c)
{
    const QChar::Script script = c.script();
    return script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana;
}

inline QString japaneseOf(const QString& text)
{
    QString out;
    std::copy_if(text.begin(), text.end(), std::back_inserter(out), isJapanese);
    return out;
}

// Every text a widget shows in its own font.
inline QStringList shownTexts(QWidget* w)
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
    return texts;
}

struct WrittenTexts {
    int checked = 0;     // texts with Japanese
    int handwritten = 0; // of them, in widgets that ask for the handwriting font
    std::string mixed;   // each text not wholly in the font it asks for, with its runs
};

// A widget that names the handwriting font writes all its Japanese in it (its emoji and
// symbols may come from elsewhere); any other writes none of its text in it.
inline WrittenTexts writtenTexts(QWidget* root, const QString& handwriting)
{
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    WrittenTexts out;
    for (QWidget* w : widgets) {
        w->ensurePolished();
        const bool named = w->font().family() == handwriting;
        for (const QString& text : shownTexts(w)) {
            const QString japanese = japaneseOf(text);
            if (japanese.isEmpty())
                continue;
            ++out.checked;
            out.handwritten += named;
            const FontRuns runs = fontRunsOf(named ? japanese : text, w->font());
            if (named ? runs.notFrom(handwriting) > 0 : runs.from(handwriting) > 0)
                out.mixed += text.toStdString() + " (" + runs.describe() + ") ";
        }
    }
    return out;
}

} // namespace KelvoraTest
