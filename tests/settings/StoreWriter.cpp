// Helper process for the tests that run store operations in processes of their own.
//
//   settings_store_writer <folder>
// Saves generation after generation of a settings document until it is killed. Each
// generation stamps its number on the settings block and on every saved preset, so a
// reader can tell a whole generation from a mixed one. After each save that returned true
// it prints the generation's number on stdout.
//
//   settings_store_writer <folder> presets <tag> <count>
// Saves the sound-quality presets "<tag> 0" to "<tag> <count - 1>" one after the other,
// as a user of another OBS would, and prints "ok <i>" or "failed <i> <error>" for each.
//
//   settings_store_writer hold-lock <lock path>
// Takes the store's file lock, prints "held" and waits to be killed.

#include "settings/SettingsStore.h"
#include "support/ProgramArguments.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace Kelvora;

namespace {

bool print(const std::string& line)
{
    return ::write(1, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

int saveGenerations(SettingsStore& store)
{
    for (;;) {
        SettingsDocument doc = store.load();
        const std::string& mark = doc.settings.lastPresetName;
        if (mark.rfind("gen ", 0) != 0)
            return 3;
        const long next = std::strtol(mark.c_str() + 4, nullptr, 10) + 1;
        const std::string stamp = "gen " + std::to_string(next);
        doc.settings.lastPresetName = stamp;
        for (SavedEffectPreset& p : doc.presets)
            p.description = stamp;
        if (!store.save(doc))
            return 4;
        if (!print(std::to_string(next) + "\n"))
            return 5;
    }
}

int savePresets(SettingsStore& store, const std::string& tag, int count)
{
    for (int i = 0; i < count; ++i) {
        EffectPreset preset;
        preset.name = tag + " " + std::to_string(i);
        preset.comp.thresholdDb = -static_cast<float>(i);
        const bool saved = store.saveEffectPreset(preset);
        const std::string line = saved ? "ok " + std::to_string(i) + "\n"
                                       : "failed " + std::to_string(i) + " "
                                             + std::to_string(static_cast<int>(store.lastFailure().error)) + "\n";
        if (!print(line))
            return 5;
        // A user's saves are seconds apart; a short pause still lets the others in
        // between without making the overlap rare.
        std::this_thread::sleep_for(std::chrono::microseconds(1000 + 500 * (i % 3)));
    }
    return 0;
}

} // namespace

int holdLock(const std::string& path)
{
    FileLock lock;
    if (!lock.acquire(path, std::chrono::milliseconds(0)))
        return 6;
    if (!print("held\n"))
        return 5;
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

int main(int argc, char** argv)
{
    const std::vector<std::string> args = KelvoraTest::programArguments(argc, argv);
    if (args.size() == 3 && args[1] == "hold-lock")
        return holdLock(args[2]);
    if (args.size() == 2) {
        SettingsStore store(args[1]);
        return saveGenerations(store);
    }
    if (args.size() == 5 && args[2] == "presets") {
        SettingsStore store(args[1]);
        return savePresets(store, args[3], std::atoi(args[4].c_str()));
    }
    return 2;
}
