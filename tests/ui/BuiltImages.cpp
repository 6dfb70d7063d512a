// Linked into the Qt suite and every render tool: they run from the build tree, where the
// window's pictures are rendered into the build's images folder, not beside the
// executable where the module's fallback would look. A folder already named in
// KELVORA_IMAGES_DIR wins.
#include <QByteArray>
#include <QtGlobal>

namespace {

const bool builtImagesNamed = [] {
    if (qEnvironmentVariableIsEmpty("KELVORA_IMAGES_DIR"))
        qputenv("KELVORA_IMAGES_DIR", KELVORA_BUILD_IMAGES_DIR);
    return true;
}();

} // namespace
