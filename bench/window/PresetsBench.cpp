// What many saved presets cost the host's interface thread: each step that a user takes in
// the window, with 10 and with 1000 saved sound-quality presets and as many sound-effects
// presets (1000 of each make a settings file of about 2.8 MB), side by side in one run.
//
//   open the window             construct, show and lay out the whole window
//   Presets tab again           the Presets tab shown again, nothing changed meanwhile
//   arrow key                   one press and release of Up, bound to a saved effects preset
//   five typed characters       five characters typed into the key editor's name field
//   key name written            what the editor then writes, once typing pauses
//   save / delete               one preset saved or deleted and its list shown again, as
//                               the window and a library card do
//   store save / store delete   the settings store's share of those: the file read (from
//                               the store's cache when unchanged), changed and written
//
// Offscreen, like the window benchmark. `file_kB` is the settings file's size.

#include "plugin/ObsFilterState.h"
#include "settings/SettingsStore.h"
#include "ui/Language.h"
#include "ui/WizardDialog.h"
#include "ui/panels/KeyAssignPanel.h"
#include "ui/panels/PresetsPanel.h"

#include "WindowBenchMain.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace Kelvora;

namespace {

constexpr int kSampleRate = 48000;

// A filter instance whose settings file holds `count` presets of each kind, and Up bound
// to the last sound-effects preset.
class Setup {
public:
    explicit Setup(int count)
    {
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        state_ = createFilterState(nullptr, kSampleRate, 2);
        SettingsStore& store = *state_->settingsStore;
        SettingsDocument doc = store.load();
        for (int i = 0; i < count; ++i) {
            SavedEffectPreset p;
            p.name = "Sound preset " + std::to_string(i);
            p.description = "Saved for the game of the evening";
            p.comp.enabled = true;
            p.savedAt = "2026-12-01 20:00:00";
            doc.presets.push_back(p);
            SavedSoundFxPreset fx;
            fx.name = "Effects preset " + std::to_string(i);
            fx.description = "A voice for one song";
            fx.reverb.enabled = true;
            fx.delay.enabled = true;
            fx.savedAt = "2026-12-01 20:00:00";
            doc.soundFxPresets.push_back(fx);
        }
        doc.keyAssignments.keys[0] = {false, true, "", doc.soundFxPresets.back().name, KeyMode::Momentary, ""};
        store.save(doc);
        fileBytes_ = static_cast<double>(std::filesystem::file_size(store.settingsPath()));
    }
    ~Setup()
    {
        window_.reset();
        destroyFilterState(state_);
    }

    WizardDialog& openWindow()
    {
        window_ = std::make_unique<WizardDialog>(nullptr, state_);
        window_->show();
        QApplication::setActiveWindow(window_.get());
        QApplication::processEvents();
        return *window_;
    }
    void closeWindow() { window_.reset(); }
    // The window open on the key editor, the first key chosen: its name field.
    QLineEdit& keyNameField()
    {
        WizardDialog& window = openWindow();
        window.showKeyAssignEditor();
        window.keyAssignPanel->selectKey(1);
        return *window.keyAssignPanel->nameEdit;
    }
    SettingsStore& store() { return *state_->settingsStore; }
    void report(benchmark::State& bench) const { bench.counters["file_kB"] = fileBytes_ / 1024.0; }

private:
    QTemporaryDir config_;
    ObsFilterState* state_ = nullptr;
    std::unique_ptr<WizardDialog> window_;
    double fileBytes_ = 0.0;
};

// The n-th of a series of presets a benchmark saves.
EffectPreset numberedPreset(const std::string& stem, int n)
{
    EffectPreset p;
    p.name = stem + " " + std::to_string(n);
    return p;
}

void BM_OpenWindow(benchmark::State& bench)
{
    Setup setup(static_cast<int>(bench.range(0)));
    for (auto _ : bench) {
        setup.openWindow();
        bench.PauseTiming();
        setup.closeWindow();
        bench.ResumeTiming();
    }
    setup.report(bench);
}

void BM_PresetsTabAgain(benchmark::State& bench)
{
    Setup setup(static_cast<int>(bench.range(0)));
    WizardDialog& window = setup.openWindow();
    window.switchTab(4);
    for (auto _ : bench) {
        bench.PauseTiming();
        window.switchTab(0);
        QApplication::processEvents();
        bench.ResumeTiming();
        window.switchTab(4);
        QApplication::processEvents();
    }
    setup.report(bench);
}

void BM_ArrowKey(benchmark::State& bench)
{
    Setup setup(static_cast<int>(bench.range(0)));
    WizardDialog& window = setup.openWindow();
    window.setFocus();
    for (auto _ : bench) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(&window, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(&window, &release);
    }
    if (window.heldKey() >= 0)
        bench.SkipWithError("the key was not released");
    setup.report(bench);
}

void BM_FiveTypedCharacters(benchmark::State& bench)
{
    Setup setup(static_cast<int>(bench.range(0)));
    QLineEdit* name = &setup.keyNameField();
    for (auto _ : bench) {
        QTest::keyClicks(name, QStringLiteral("Sings"));
        bench.PauseTiming();
        name->clear();
        bench.ResumeTiming();
    }
    setup.report(bench);
}

void BM_KeyNameWritten(benchmark::State& bench)
{
    Setup setup(static_cast<int>(bench.range(0)));
    QLineEdit* name = &setup.keyNameField();
    int n = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        name->setText(QStringLiteral("Sing %1").arg(++n));
        bench.ResumeTiming();
        // What a pause in typing, or leaving the field, sets off.
        QTest::keyClick(name, Qt::Key_Return);
    }
    setup.report(bench);
}

void BM_SavePreset(benchmark::State& bench)
{
    Setup setup(static_cast<int>(bench.range(0)));
    WizardDialog& window = setup.openWindow();
    window.switchTab(4);
    int n = 0;
    for (auto _ : bench) {
        const EffectPreset p = numberedPreset("New preset", ++n);
        setup.store().saveEffectPreset(p);
        window.presetsPanel->refreshList();
        QApplication::processEvents();
    }
    setup.report(bench);
}

void BM_DeletePreset(benchmark::State& bench)
{
    Setup setup(static_cast<int>(bench.range(0)));
    WizardDialog& window = setup.openWindow();
    window.switchTab(4);
    int n = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        const EffectPreset p = numberedPreset("Doomed", ++n);
        setup.store().saveEffectPreset(p);
        bench.ResumeTiming();
        setup.store().deleteEffectPreset(p.name);
        window.presetsPanel->refreshList();
        QApplication::processEvents();
    }
    setup.report(bench);
}

void BM_StoreSave(benchmark::State& bench)
{
    Setup setup(static_cast<int>(bench.range(0)));
    setup.store().load();
    int n = 0;
    for (auto _ : bench) {
        const EffectPreset p = numberedPreset("New preset", ++n);
        setup.store().saveEffectPreset(p);
    }
    setup.report(bench);
}

void BM_StoreDelete(benchmark::State& bench)
{
    Setup setup(static_cast<int>(bench.range(0)));
    setup.store().load();
    int n = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        const EffectPreset p = numberedPreset("Doomed", ++n);
        setup.store().saveEffectPreset(p);
        bench.ResumeTiming();
        setup.store().deleteEffectPreset(p.name);
    }
    setup.report(bench);
}

} // namespace

BENCHMARK(BM_OpenWindow)->Arg(10)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresetsTabAgain)->Arg(10)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrowKey)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FiveTypedCharacters)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyNameWritten)->Arg(10)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePreset)->Arg(10)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeletePreset)->Arg(10)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreSave)->Arg(10)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreDelete)->Arg(10)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runWindowBenchmarks(argc, argv);
}
