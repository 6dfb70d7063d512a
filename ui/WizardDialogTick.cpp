// The window's heartbeat: every 16 ms it moves the background, takes one analyser
// snapshot, advances the wizard with the real elapsed time, collects a finished
// diagnosis and feeds whichever page is shown. Every value it reads from the audio side
// is an atomic that the audio thread stores once per block; nothing here waits.

#include "ui/WizardDialog.h"

#include "plugin/ObsFilterState.h"
#include "ui/HomePanel.h"
#include "ui/StoreMessages.h"
#include "ui/WizardPanel.h"
#include "ui/panels/EffectPanel.h"
#include "ui/panels/KeyAssignPanel.h"
#include "ui/widgets/CompressorDisplay.h"
#include "ui/widgets/EqCurveDisplay.h"
#include "ui/widgets/LevelMeterPanel.h"

#include <QStackedWidget>

#include <algorithm>
#include <array>

namespace Kelvora {

namespace {

// The background never jumps by more than this after a stall; the wizard's timers do
// follow the full time, so a step still lasts as long as the user was told.
constexpr double kMaxAnimationStep = 0.1;

} // namespace

double WizardDialog::takeElapsedSeconds()
{
    return static_cast<double>(frameClock.restart()) / 1000.0;
}

void WizardDialog::onTimerTick()
{
    const double dt = takeElapsedSeconds();
    const float dtClamped = static_cast<float>(std::min(dt, kMaxAnimationStep));
    animateBackground(dtClamped);

    if (!state || !state->analyzer)
        return;
    const AudioMetrics m = state->analyzer->snapshot();
    flow.tick(dt, m);
    pollDiagnosis();

    // A closed window is only hidden and keeps ticking, so that a diagnosis still follows
    // real time; nobody sees its pages, and feeding them would cost the host for nothing.
    // The next tick after it is shown brings them up to date.
    if (!isVisible())
        return;
    // A damaged settings file that the store replaced by its backup is told once, while
    // the window is seen.
    if (SettingsStore* settings = store())
        showStoreRecovery(this, *settings);
    if (mainStack->currentIndex() == 1) {
        wizardPanel->setState(flow.viewState());
        return;
    }

    if (tabStack->currentIndex() == 0)
        homePanel->updateMetrics(m, lastResult ? &*lastResult : nullptr, effectEnabled,
                                 state->appSettings.isRecordingMode());
    else
        homePanel->updateLevels(m);

    // What the equaliser works on: the input gain lifts the spectrum (never above full
    // scale), and a gate that would be closed shows silence.
    const EffectPreset published = state->effectChain.preset();
    std::array<float, kSpectrumBands> spectrum = m.spectrumDb;
    if (published.inputGainDb != 0.0f) {
        for (float& band : spectrum)
            band = std::min(band + published.inputGainDb, 0.0f);
    }
    if (published.gate.enabled && published.active && published.gate.thresholdDb > m.blockRmsDb)
        spectrum.fill(-96.0f);
    if (effectPanel->eqDisplay)
        effectPanel->eqDisplay->setSpectrum(spectrum.data());

    if (effectPanel->compDisplay)
        effectPanel->compDisplay->pushLiveValues(state->effectChain.compEnvelopeDb.load(),
                                                 state->effectChain.compGainReductionDb.load(),
                                                 state->effectChain.limiterGainReductionDb.load());

    soundMeterPanel->setInputLevel(state->effectChain.inLevelDb.load());
    soundMeterPanel->setOutputLevel(state->effectChain.outLevelDb.load());

    float fxIn = -96.0f;
    float fxOut = -96.0f;
    state->fxChain.levels(fxIn, fxOut);
    // What enters the sound-effects chain is what leaves the sound-quality chain.
    fxMeterPanel->setInputLevel(state->effectChain.outLevelDb.load());
    fxMeterPanel->setOutputLevel(fxOut);
    keyAssignPanel->setOutputLevel(fxOut);
}

} // namespace Kelvora
