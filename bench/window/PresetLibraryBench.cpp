// What the saved presets cost the window, with 10 and with 1000 of each kind side by side
// (1000 sound-quality and 1000 effects presets make a settings file of about 2.8 MB;
// streamers who save a preset per game or per song get there):
//   BM_LibraryOpenWindow    a new window shown on its home page
//   BM_LibraryShowTabAgain  the Presets tab shown again, nothing changed
//   BM_LibrarySaveOne       one effects preset saved as the window does it: the store's
//                           save, then the effects library and the key editor refreshed
//   BM_LibraryDeleteOne     the top card's Delete clicked on the effects library
// The libraries build a card only for an item they have not shown yet, and only on screen.

#include "plugin/ObsFilterState.h"
#include "settings/SettingsStore.h"
#include "ui/WizardDialog.h"
#include "ui/panels/KeyAssignPanel.h"
#include "ui/panels/SoundFxPresetsPanel.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace Kelvora;

namespace {

constexpr int kSampleRate = 48000;

// A filter instance whose settings file holds `count` presets of each kind.
struct Filled {
    QTemporaryDir config;
    ObsFilterState* state = nullptr;

    explicit Filled(int count)
    {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        state = createFilterState(nullptr, kSampleRate, 2);
        SettingsStore& store = *state->settingsStore;
        SettingsDocument document = store.load();
        for (int i = 0; i < count; ++i) {
            SavedEffectPreset quality;
            quality.name = "Voice " + std::to_string(i);
            quality.description = "saved for game " + std::to_string(i);
            quality.comp.enabled = true;
            quality.savedAt = "2026-01-01 12:00:00";
            document.presets.push_back(quality);
            SavedSoundFxPreset effects;
            effects.name = "Song " + std::to_string(i);
            effects.description = "memo " + std::to_string(i);
            effects.reverb.enabled = effects.pitch.enabled = true;
            effects.savedAt = "2026-01-01 12:00:00";
            document.soundFxPresets.push_back(effects);
        }
        store.save(document);
    }
    ~Filled() { destroyFilterState(state); }
    SettingsStore& store() { return *state->settingsStore; }
};

void settle()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_LibraryOpenWindow(benchmark::State& bench)
{
    Filled filled(static_cast<int>(bench.range(0)));
    for (auto _ : bench) {
        WizardDialog window(nullptr, filled.state);
        window.show();
        settle();
    }
}

void BM_LibraryShowTabAgain(benchmark::State& bench)
{
    Filled filled(static_cast<int>(bench.range(0)));
    WizardDialog window(nullptr, filled.state);
    window.show();
    window.showMainPage(4);
    settle();
    for (auto _ : bench) {
        bench.PauseTiming();
        window.switchTab(0);
        settle();
        bench.ResumeTiming();
        window.switchTab(4);
        settle();
    }
}

// The effects library on screen, as after a click on its sub-tab.
std::unique_ptr<WizardDialog> effectsLibraryShown(Filled& filled)
{
    auto window = std::make_unique<WizardDialog>(nullptr, filled.state);
    window->show();
    window->showMainPage(4);
    window->subTabButtons[2]->click();
    settle();
    return window;
}

void BM_LibrarySaveOne(benchmark::State& bench)
{
    Filled filled(static_cast<int>(bench.range(0)));
    const auto window = effectsLibraryShown(filled);
    int n = 0;
    for (auto _ : bench) {
        SoundFxPreset p;
        p.name = "New " + std::to_string(n++);
        filled.store().saveSoundFxPreset(p);
        window->soundFxPresetsPanel->refreshList();
        window->keyAssignPanel->refresh();
        settle();
    }
}

void BM_LibraryDeleteOne(benchmark::State& bench)
{
    Filled filled(static_cast<int>(bench.range(0)));
    const auto window = effectsLibraryShown(filled);
    int n = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        SoundFxPreset p;
        p.name = "Doomed " + std::to_string(n++);
        filled.store().saveSoundFxPreset(p);
        window->soundFxPresetsPanel->refreshList();
        settle();
        QWidget* top = window->soundFxPresetsPanel->listLayout->itemAt(0)->widget();
        QPushButton* remove = nullptr;
        for (QPushButton* b : top->findChildren<QPushButton*>())
            remove = b; // the last button of a card is its Delete
        bench.ResumeTiming();
        remove->click();
        settle();
    }
}

} // namespace

BENCHMARK(BM_LibraryOpenWindow)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryShowTabAgain)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibrarySaveOne)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryDeleteOne)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
