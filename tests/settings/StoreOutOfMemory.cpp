// Helper process for the allocation-failure test: runs store operations of every shape
// (construct, load, save, load-change-save, delete) again and again, letting the n-th
// allocation and all after it fail, for n = 0, 1, 2, ... until the operation runs through. The operations are noexcept, so an exception that escaped
// would end this process through std::terminate; beyond that, after every run the
// settings file must still be a complete document.
//   settings_store_oom <folder>     exit 0: passed, 1: a check failed, 77: not available

#include "settings/Platform.h"
#include "settings/SettingsStore.h"
#include "support/ProgramArguments.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KELVORA_NO_INTERPOSE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KELVORA_NO_INTERPOSE 1
#endif
#endif

#ifndef KELVORA_NO_INTERPOSE
namespace {

long gBudget = -1; // allocations left before they fail; -1: no limit
long gFailed = 0;  // allocations refused so far

void* allocate(std::size_t n)
{
    if (gBudget == 0) {
        ++gFailed;
        return nullptr;
    }
    if (gBudget > 0)
        --gBudget;
    return std::malloc(n ? n : 1);
}

} // namespace

void* operator new(std::size_t n)
{
    if (void* p = allocate(n))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n)
{
    if (void* p = allocate(n))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

using namespace Kelvora;

int main(int argc, char** argv)
{
#ifdef KELVORA_NO_INTERPOSE
    (void)argc;
    (void)argv;
    return 77;
#else
    const std::vector<std::string> args = KelvoraTest::programArguments(argc, argv);
    if (args.size() != 2)
        return 2;
    const std::string folder = args[1];
    SettingsStore store(folder);

    // The starting point of every run: the built-ins and one preset of each kind.
    SettingsDocument start = store.load();
    EffectPreset effect;
    effect.name = "voice";
    upsertEffectPreset(start, effect);
    upsertKeyAssignPreset(start, KeyAssignments{}, "layout");
    SoundFxPreset oldFx;
    oldFx.name = "fx";
    upsertSoundFxPreset(start, oldFx);
    if (!store.save(start))
        return 1;
    const std::string startFile = *readWholeFile(store.settingsPath(), 1u << 24);

    EffectPreset newEffect;
    newEffect.name = "new voice";
    KeyAssignments keys;
    keys.keys[0].keyName = "W";
    const std::string emptyFolder;
    const std::string layout = "layout", builtIn = defaultKeyAssignPresetName;

    struct Operation {
        const char* name;
        std::function<bool()> run;
    };
    const Operation operations[] = {
        {"construct default", [&] { SettingsStore s(emptyFolder); return !s.folder().empty(); }},
        {"construct", [&] { SettingsStore s(folder); return s.folder() == folder; }},
        {"load", [&] { return store.load().presets.size() == 1; }},
        {"save", [&] { return store.save(start); }},
        {"saveEffectPreset", [&] { return store.saveEffectPreset(newEffect); }},
        {"saveKeyAssignPreset", [&] { return store.saveKeyAssignPreset(keys, layout); }},
        {"saveKeyAssignments", [&] { return store.saveKeyAssignments(keys); }},
        {"deleteSoundFxPreset", [&] { return store.deleteSoundFxPreset(oldFx.name); }},
        {"deleteKeyAssignPreset", [&] { return store.deleteKeyAssignPreset(layout); }},
        // Deleting the built-in layout makes the next load reinstall and save.
        {"deleteKeyAssignPreset built-in", [&] { return store.deleteKeyAssignPreset(builtIn); }},
    };

    int failures = 0;
    for (const Operation& op : operations) {
        long runs = 0;
        for (long budget = 0;; ++budget) {
            // Put the starting file back only when the last run changed it: each write
            // is flushed to the disk, and there are thousands of runs.
            if (readWholeFile(store.settingsPath(), 1u << 24) != startFile
                && !writeWholeFile(store.settingsPath(), startFile))
                return 1;
            const long failedBefore = gFailed;
            gBudget = budget;
            const bool result = op.run();
            gBudget = -1;
            ++runs;
            if (!SettingsStore::tryLoadFile(store.settingsPath())) {
                std::fprintf(stderr, "%s, allocation %ld failing: settings file broken\n", op.name, budget);
                ++failures;
            }
            if (gFailed == failedBefore) {
                if (!result) {
                    std::fprintf(stderr, "%s: fails without any failing allocation\n", op.name);
                    ++failures;
                }
                break;
            }
        }
        std::printf("%s: %ld runs\n", op.name, runs);
    }
    return failures == 0 ? 0 : 1;
#endif
}
