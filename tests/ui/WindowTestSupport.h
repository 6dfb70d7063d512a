#pragma once
// A real filter instance (chains, analyser, settings store in a temporary folder) and a
// window whose clock the test sets, for the main window's tests.

#include "UiTestSupport.h"

#include "plugin/ObsFilterState.h"
#include "support/TempDir.h"
#include "ui/WizardDialog.h"

#include <QApplication>

#include <memory>
#include <string>

namespace KelvoraTest {

// The instance's store lives in its own temporary settings folder.
struct Instance {
    TempDir configHome;
    Kelvora::ObsFilterState* state = nullptr;
    std::string persisted; // what the window last asked the host to keep

    explicit Instance(uint32_t sampleRate = 48000)
    {
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(configHome.str()));
        state = Kelvora::createFilterState(nullptr, sampleRate, 2);
        state->published.link([this](const std::string& json) { persisted = json; }, {});
    }
    ~Instance() { Kelvora::destroyFilterState(state); }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    Kelvora::SettingsStore& store() { return *state->settingsStore; }
};

// Ticks only when the test says so, with the time step it says.
class TestWindow : public Kelvora::WizardDialog {
public:
    using WizardDialog::WizardDialog;
    double nextStep = 0.0;

    void tick(double seconds)
    {
        nextStep = seconds;
        onTimerTick();
        nextStep = 0.0;
    }

    // Advances the wizard's clock in UI-tick sized steps.
    void run(double seconds, double step = 0.016)
    {
        for (double t = 0.0; t < seconds; t += step)
            tick(step);
    }

protected:
    double takeElapsedSeconds() override { return nextStep; }
};

} // namespace KelvoraTest
