#pragma once
// Process-wide helpers every page uses from the start: the language switch with the one
// application translator, the handwriting font, and where the painted images live.
// GUI thread only. The Qt-free language code itself is currentLanguage()
// (diagnosis/CurrentLanguage.h).

#include "diagnosis/CurrentLanguage.h"

#include <QFont>
#include <QString>

#include <string>

namespace Kelvora {

// Swaps the one application translator: with Japanese texts (usesJapaneseTexts) it holds
// the embedded Japanese translation, otherwise it is removed and the English source texts
// show. Then sets the current language code.
void setLanguage(const std::string& code);

// Removes the application translator and deletes it. The module calls this at unload,
// before its code leaves the process.
void releaseAppTranslator();

// The embedded handwriting font at the given size; the default font at that size while
// the font cannot be registered (registration is tried again on the next call).
QFont appFont(int pointSize);

// The folder of the plug-in's images, set by the module at load from the host's data path.
// Until then (tests, tools) the folder named by the environment variable KELVORA_IMAGES_DIR,
// or else "images" beside the running executable.
void setImageFolder(const QString& folder);
QString imageFolder();

// Paths are returned whether or not the file exists; a missing file only makes the later
// image load fail, and the page shows its fallback.
QString resolveImagePath(const QString& name);
QString resolveCharacterImagePath(int mood);

} // namespace Kelvora
