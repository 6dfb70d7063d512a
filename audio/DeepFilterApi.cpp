/*
 * Keeps one process-wide record, guarded by a mutex, of the configured library and model paths and
 * of the function table taken from the library. configureDeepFilter resets that record. The next
 * loadDeepFilterApi then opens the library once and caches the result, complete or empty, until
 * the next configuration. deepFilterModelPath checks on every call that the model file exists, and
 * deepFilterAvailability combines both checks.
 */
#include "audio/DeepFilterApi.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace Kelvora {

namespace {

struct Binding {
    std::mutex mutex;
    std::string libraryPath;
    std::string modelPath;
    // Set by the first load after each configuration, so a library that failed to open is not
    // tried again on every call; configureDeepFilter clears it.
    bool attempted = false;
    DeepFilterApi api;
};

Binding& binding()
{
    // A function-local static is built on its first call, so the mutex exists before any caller
    // locks it.
    static Binding b;
    return b;
}

template <typename Fn>
Fn resolve(void* library, const char* name)
{
#ifdef _WIN32
    // Through a plain pointer: FARPROC's own signature says nothing about the function.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name)));
#else
    return reinterpret_cast<Fn>(dlsym(library, name));
#endif
}

DeepFilterApi open(const std::string& path)
{
    const std::string file = path.empty() ? kDeepFilterLibraryFile : path;
#ifdef _WIN32
    // The host hands out UTF-8 paths; the wide call keeps non-ASCII folders working.
    const int n = MultiByteToWideChar(CP_UTF8, 0, file.c_str(), -1, nullptr, 0);
    // With a length of -1 the count includes the terminating null; a failed conversion gives 0,
    // and then no load is tried.
    std::wstring wide(n > 0 ? static_cast<size_t>(n) : 0, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, file.c_str(), -1, wide.data(), n);
    void* library = n > 0 ? static_cast<void*>(LoadLibraryW(wide.c_str())) : nullptr;
#else
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
    if (!library)
        return {};
    DeepFilterApi api;
    api.create = resolve<DfCreateFn>(library, "df_create");
    api.processFrame = resolve<DfProcessFrameFn>(library, "df_process_frame");
    api.setAttenLim = resolve<DfSetAttenLimFn>(library, "df_set_atten_lim");
    api.free = resolve<DfFreeFn>(library, "df_free");
    // A library lacking any one of the four symbols is unloaded and reported as an empty record,
    // so callers need only check complete().
    if (!api.complete()) {
#ifdef _WIN32
        FreeLibrary(static_cast<HMODULE>(library));
#else
        dlclose(library);
#endif
        return {};
    }
    return api; // kept loaded: states created from it must outlive any reconfiguration
}

} // namespace

void configureDeepFilter(const std::string& libraryPath, const std::string& modelPath)
{
    Binding& b = binding();
    std::lock_guard lock(b.mutex);
    b.libraryPath = libraryPath;
    b.modelPath = modelPath;
    b.attempted = false;
    // Only the table is dropped; the library handle is not closed, so states made from it keep
    // working.
    b.api = {};
}

DeepFilterApi loadDeepFilterApi()
{
    Binding& b = binding();
    std::lock_guard lock(b.mutex);
    if (!b.attempted) {
        b.attempted = true;
        b.api = open(b.libraryPath);
    }
    return b.api;
}

std::string deepFilterModelPath()
{
    std::string path;
    {
        Binding& b = binding();
        std::lock_guard lock(b.mutex);
        path = b.modelPath;
    }
    std::error_code ec;
    // Building the path from u8string makes std::filesystem read the bytes as UTF-8; the
    // error_code makes a failing check count as missing instead of throwing.
    if (path.empty() || !std::filesystem::is_regular_file(std::filesystem::path(std::u8string(path.begin(), path.end())), ec))
        return {};
    return path;
}

DeepFilterAvailability deepFilterAvailability()
{
    DeepFilterAvailability found;
    // This may open the library, just as a chain's create() would.
    found.library = loadDeepFilterApi().complete();
    found.model = !deepFilterModelPath().empty();
    return found;
}

} // namespace Kelvora
