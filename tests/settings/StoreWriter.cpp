// Helper process for the crash test: saves generation after generation of a settings
// document until it is killed. Each generation stamps its number on the settings block
// and on every saved preset, so a reader can tell a whole generation from a mixed one.
// After each save that returned true it prints the generation's number on stdout.
//   settings_store_writer <folder>

#include "settings/SettingsStore.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

using namespace Kelvora;

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    SettingsStore store(argv[1]);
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
        const std::string line = std::to_string(next) + "\n";
        if (::write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return 5;
    }
}
