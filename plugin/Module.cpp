// Entry points that the host looks up by name in the module file.

#include "plugin/FilterSource.h"

#include <obs-module.h>

// obs_module_set_pointer, obs_current_module, and obs_module_ver reporting the host
// interface version of the headers this module was built against.
OBS_DECLARE_MODULE()
// obs_module_set_locale, obs_module_free_locale, obs_module_get_string over the
// module's data/locale texts, "en-US" being the fallback.
OBS_MODULE_USE_DEFAULT_LOCALE("Kelvora", "en-US")

bool obs_module_load(void)
{
    Kelvora::registerAudioFilter();
    blog(LOG_INFO, "[Kelvora] Plugin loaded (v1.0.0)");
    return true;
}

void obs_module_unload(void)
{
    blog(LOG_INFO, "[Kelvora] Plugin unloaded");
}

const char* obs_module_name(void) { return "Zumari"; }

const char* obs_module_description(void) { return "Voice quality diagnosis for streamers"; }
