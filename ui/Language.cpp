#include "ui/Language.h"

#include "ui/FontFallback.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTranslator>

// Q_INIT_RESOURCE must be used outside any namespace. The resources live in a static
// library, whose automatic initialiser a linker may drop, so they are registered here on
// first use as well.
static void registerKelvoraResources()
{
    Q_INIT_RESOURCE(kelvora_resources);
}

static void unregisterKelvoraResources()
{
    Q_CLEANUP_RESOURCE(kelvora_resources);
}

namespace Kelvora {

namespace {

const char* const kFontResource = ":/fonts/Yomogi-Regular.ttf";
const char* const kImagesEnv = "KELVORA_IMAGES_DIR";

bool resourcesRegistered = false;

void ensureResources()
{
    if (!resourcesRegistered) {
        registerKelvoraResources();
        resourcesRegistered = true;
    }
}

QTranslator*& translatorSlot()
{
    static QTranslator* translator = nullptr;
    return translator;
}

QString& imageFolderSlot()
{
    static QString folder;
    return folder;
}

QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

} // namespace

void setLanguage(const std::string& code)
{
    ensureResources();
    QTranslator*& translator = translatorSlot();
    if (!translator)
        translator = new QTranslator;
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::removeTranslator(translator);
    // Only Japanese is embedded; every other code shows the English source texts, while
    // the built-in text table still follows the code.
    if (usesJapaneseTexts(code)) {
        (void)translator->load(QStringLiteral(":/translations/kelvora_ja.qm"));
        QCoreApplication::installTranslator(translator);
    }
    setCurrentLanguage(code);
}

void releaseAppTranslator()
{
    QTranslator*& translator = translatorSlot();
    if (translator) {
        if (QCoreApplication::instance())
            QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    // The resource data lives in the module's image; Qt must not keep pointing into it
    // after the module is gone.
    if (resourcesRegistered) {
        unregisterKelvoraResources();
        resourcesRegistered = false;
    }
}

QFont appFont(int pointSize)
{
    static int fontId = -1;
    if (fontId == -1 && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        ensureResources();
        fontId = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontResource));
        // Registered, it would also lend its Japanese to the host's fonts and the window's
        // other labels.
        if (fontId != -1)
            keepOutOfFallbacks(QString::fromLatin1(kFontResource));
    }
    QFont font;
    if (fontId != -1) {
        const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
        if (!families.isEmpty())
            font.setFamily(families.first());
    }
    font.setPointSize(pointSize);
    return font;
}

void setImageFolder(const QString& folder)
{
    imageFolderSlot() = withoutTrailingSlash(folder);
}

QString imageFolder()
{
    const QString& set = imageFolderSlot();
    if (!set.isEmpty())
        return set;
    const QString fromEnv = qEnvironmentVariable(kImagesEnv);
    if (!fromEnv.isEmpty())
        return withoutTrailingSlash(fromEnv);
    if (!QCoreApplication::instance())
        return QStringLiteral("images");
    return QCoreApplication::applicationDirPath() + QStringLiteral("/images");
}

QString resolveImagePath(const QString& name)
{
    return imageFolder() + QLatin1Char('/') + name;
}

QString resolveCharacterImagePath(int mood)
{
    return imageFolder() + QStringLiteral("/Zumari_") + QString::number(mood)
           + QStringLiteral(".png");
}

} // namespace Kelvora
