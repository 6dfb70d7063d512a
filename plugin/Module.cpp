// Entry points that the host looks up by name in the module file.

#include "plugin/FilterSource.h"

#include "audio/DeepFilterApi.h"
#include "ui/FontFallback.h"
#include "ui/Language.h"
#include "ui/WindowRegistry.h"

#include <obs-module.h>

#include <filesystem>
#include <string>

// obs_module_set_pointer, obs_current_module, and obs_module_ver reporting the host
// interface version of the headers this module was built against.
OBS_DECLARE_MODULE()
// obs_module_set_locale, obs_module_free_locale, obs_module_get_string over the
// module's data/locale texts, "en-US" being the fallback.
OBS_MODULE_USE_DEFAULT_LOCALE("Kelvora", "en-US")

namespace {

// A file in the module's data folder, or empty when it is not there.
std::string moduleDataFile(const char* name)
{
    char* path = obs_module_file(name);
    std::string out = path ? path : "";
    bfree(path);
    return out;
}

// A library installed beside the module file, where Windows' loader finds an imported
// library too; empty leaves the system's library search path to find it.
std::string libraryBesideModule(const char* fileName)
{
    const char* binary = obs_get_module_binary_path(obs_current_module());
    if (!binary || !*binary)
        return {};
    const std::filesystem::path path = std::filesystem::path(binary).parent_path() / fileName;
    std::error_code ec;
    return std::filesystem::exists(path, ec) ? path.string() : std::string();
}

// What the audio code and the window read from the installation.
void configureFromDataFolder()
{
    // A missing folder still points the window into the module's own data folder, so
    // that its images fail to load instead of being looked for elsewhere.
    std::string images = moduleDataFile("images");
    if (images.empty()) {
        if (const char* data = obs_get_module_data_path(obs_current_module()))
            images = (std::filesystem::path(data) / "images").string();
    }
    Kelvora::setImageFolder(QString::fromStdString(images));
    Kelvora::configureDeepFilter(libraryBesideModule(Kelvora::kDeepFilterLibraryFile),
                                 moduleDataFile(Kelvora::kDeepFilterModelFile));
}

// Neither piece of the neural noise filter ships with the module, so its absence is the
// usual case; one line at load tells the user which piece to install and where.
void logNeuralFilterAvailability()
{
    const Kelvora::DeepFilterAvailability found = Kelvora::deepFilterAvailability();
    if (found.complete())
        return;
    const std::string library = std::string("the DeepFilterNet library (") + Kelvora::kDeepFilterLibraryFile +
                                " beside the module or on the library path)";
    std::string model = Kelvora::kDeepFilterModelFile;
    if (const char* data = obs_get_module_data_path(obs_current_module()))
        model = (std::filesystem::path(data) / Kelvora::kDeepFilterModelFile).string();
    model = "its model (" + model + ")";
    const std::string missing = !found.library && !found.model ? library + " and " + model
                                : !found.library              ? library
                                                              : model;
    blog(LOG_INFO, "[Kelvora] AI Noise Filter not available: %s not found", missing.c_str());
}

} // namespace

bool obs_module_load(void)
{
    Kelvora::registerAudioFilter();
    try {
        configureFromDataFolder();
    } catch (...) {
        // Out of memory this early: the filter still loads; its neural noise filter and
        // the window's images stay unavailable.
    }
    blog(LOG_INFO, "[Kelvora] Plugin loaded (v1.0.0)");
    try {
        logNeuralFilterAvailability();
    } catch (...) {
        // Out of memory for a log line: the filter works without it.
    }
    return true;
}

void obs_module_unload(void)
{
    // First and on its own: whatever the calls below throw, Qt must not keep a connection
    // to code that leaves the process with the module.
    try {
        Kelvora::stopKeepingOutOfFallbacks();
    } catch (...) {
        // Qt could not take the connection back; nothing else can.
    }
    try {
        Kelvora::flushPendingReleases();
        Kelvora::releaseAppTranslator();
    } catch (...) {
        // Nothing left to do at unload; the line below still marks it.
    }
    blog(LOG_INFO, "[Kelvora] Plugin unloaded");
}

const char* obs_module_name(void) { return "Zumari"; }

const char* obs_module_description(void) { return "Voice quality diagnosis for streamers"; }
