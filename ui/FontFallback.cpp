#include "ui/FontFallback.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>

#if defined(KELVORA_HAVE_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

namespace Kelvora {

namespace {

QByteArray& keptOutFile()
{
    static QByteArray file;
    return file;
}

QMetaObject::Connection& databaseWatch()
{
    static QMetaObject::Connection connection;
    return connection;
}

// After a reset Qt hands its application fonts to the platform again only when its
// database is next filled: until then there is nothing to withdraw, and the faces it adds
// then would be offered again.
void fillFontDatabase()
{
#if QT_VERSION_MAJOR >= 6
    (void)QFontDatabase::families();
#else
    (void)QFontDatabase().families();
#endif
}

#if defined(KELVORA_HAVE_FONTCONFIG)

bool isFaceOf(FcPattern* face, const QByteArray& file)
{
    FcChar8* value = nullptr;
    return FcPatternGetString(face, FC_FILE, 0, &value) == FcResultMatch
           && file == reinterpret_cast<const char*>(value);
}

bool anotherFontCoversJapanese(const QByteArray& file)
{
    FcPattern* pattern = FcPatternCreate();
    FcLangSet* japanese = FcLangSetCreate();
    FcObjectSet* fields = FcObjectSetBuild(FC_FILE, nullptr);
    bool found = false;
    if (pattern && japanese && fields) {
        FcLangSetAdd(japanese, reinterpret_cast<const FcChar8*>("ja"));
        FcPatternAddLangSet(pattern, FC_LANG, japanese);
        if (FcFontSet* fonts = FcFontList(nullptr, pattern, fields)) {
            for (int i = 0; i < fonts->nfont && !found; ++i)
                found = !isFaceOf(fonts->fonts[i], file);
            FcFontSetDestroy(fonts);
        }
    }
    if (fields)
        FcObjectSetDestroy(fields);
    if (japanese)
        FcLangSetDestroy(japanese);
    if (pattern)
        FcPatternDestroy(pattern);
    return found;
}

// Qt keeps its own record of the faces (file and index), so a font that names the family
// still loads them; fontconfig's application set is only where fallbacks are sorted from.
void withdrawFromFallbacks(const QByteArray& file)
{
    // Asked before the set is taken: listing fonts with no configuration named first
    // brings fontconfig up to date, and once a font folder or a fontconfig file has
    // changed that builds a new configuration and frees the old one, set and patterns
    // with it. A new configuration has no application fonts; Qt hands them over again
    // only after its own database is reset.
    if (!anotherFontCoversJapanese(file))
        return;
    FcFontSet* set = FcConfigGetFonts(nullptr, FcSetApplication);
    if (!set)
        return;
    // fontconfig has no call to take one font out of a set; the set is a plain array that
    // owns its patterns.
    int kept = 0;
    for (int i = 0; i < set->nfont; ++i) {
        if (isFaceOf(set->fonts[i], file))
            FcPatternDestroy(set->fonts[i]);
        else
            set->fonts[kept++] = set->fonts[i];
    }
    set->nfont = kept;
}

#else

void withdrawFromFallbacks(const QByteArray&) {}

#endif

void keepOutNow()
{
    if (keptOutFile().isEmpty())
        return;
    fillFontDatabase();
    withdrawFromFallbacks(keptOutFile());
}

} // namespace

void keepOutOfFallbacks(const QString& fileName)
{
    // Qt hands the platform the file name it was given, which names the faces there.
    keptOutFile() = QFile::encodeName(fileName);
    if (!databaseWatch() && qGuiApp) {
        // Direct: the font database emits this before anything can sort fallbacks from the
        // faces it registers anew.
        databaseWatch() = QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [] {
            try {
                keepOutNow();
            } catch (...) {
                // Out of memory in the font database: the font may lend its glyphs until the
                // next change.
            }
        });
    }
    keepOutNow();
}

void stopKeepingOutOfFallbacks()
{
    QObject::disconnect(databaseWatch());
    databaseWatch() = QMetaObject::Connection();
}

} // namespace Kelvora
