// The diagnosis road in the window: starting a run, the evaluation on its own task,
// collecting the result, applying and saving the recommended preset, and noise learning.

#include "ui/WizardDialog.h"

#include "diagnosis/RecommendedPreset.h"
#include "plugin/ObsFilterState.h"
#include "ui/StoreMessages.h"
#include "ui/panels/EffectPanel.h"
#include "ui/panels/PresetsPanel.h"

#include <QPushButton>
#include <QStackedWidget>

#include <chrono>

namespace Kelvora {

void WizardDialog::onStartDiagnosis()
{
    startRun(false);
}

void WizardDialog::onStartDiagnosisWithEffect()
{
    startRun(true);
}

void WizardDialog::startRun(bool withEffect)
{
    measureWithEffect = withEffect;
    resultsPageBuilt = false;
    // A cancel returns to the home tab, whatever an earlier noise learning noted.
    tabBeforeNoiseLearn = 0;
    flow.reset();
    // The evaluation task of an earlier run reads its own copy, so this cannot touch it.
    capture.reset();
    // Without effects the voice is measured without sound-quality processing, and stays
    // so until the run ends whatever is published meanwhile (a key binding, an editor).
    holdChainOff = !withEffect;
    if (holdChainOff && state)
        state->effectChain.chainOn.store(false);
    showWizardPage();
}

void WizardDialog::endRunChainHold()
{
    holdChainOff = false;
    if (state)
        state->effectChain.chainOn.store(effectEnabled);
}

void WizardDialog::startEvaluation()
{
    evaluating = true;
    try {
        // The task gets its own copy of the record: a cancel or a new run may reset the
        // window's record while the task still reads.
        evaluationFuture = std::async(std::launch::async,
                                      [evaluator = evaluator, record = capture] { return evaluator.evaluate(record); });
    } catch (...) {
        // No thread to be had: the poll meets the failure like any failed evaluation.
        std::promise<DiagnosisResult> failed;
        failed.set_exception(std::current_exception());
        evaluationFuture = failed.get_future();
    }
}

void WizardDialog::pollDiagnosis()
{
    if (!evaluating || !evaluationFuture.valid())
        return;
    if (evaluationFuture.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    try {
        DiagnosisResult r = evaluationFuture.get();
        evaluating = false;
        flow.onResult(std::move(r));
        endRunChainHold();

        const std::optional<DiagnosisResult>& stored = flow.storedResult();
        if (stored && stored->valid) {
            const DiagnosisResult s = *stored;
            if (measureWithEffect) {
                effectResult = s;
            } else {
                lastResult = s;
                effectResult.reset();
            }
            if (!resultsPageBuilt) {
                const DiagnosisResult* before = measureWithEffect && lastResult ? &*lastResult : nullptr;
                buildResultsPage(s, before);
                resultsPageBuilt = true;
            }
            revertButton->show();
        }
        flow.skip();
        showMainPage(1);
    } catch (...) {
        // The task failed (or showing its result did): nothing is shown or kept, and the
        // user is back where a run starts.
        evaluating = false;
        endRunChainHold();
        flow.onResult(DiagnosisResult{});
        showMainPage(0);
    }
}

void WizardDialog::onFlowFinished(const DiagnosisResult& r)
{
    if (!lastResult)
        lastResult = r;
    if (!resultsPageBuilt) {
        buildResultsPage(r, nullptr);
        resultsPageBuilt = true;
    }
    revertButton->show();
    showMainPage(1);
}

void WizardDialog::onMicTypeSelected(int micType)
{
    flow.selectMicType(micType);
}

void WizardDialog::onStartClicked()
{
    flow.start();
}

void WizardDialog::onNextClicked()
{
    flow.next();
}

void WizardDialog::onRetryClicked()
{
    flow.retry();
}

void WizardDialog::onSkipClicked()
{
    flow.skip();
}

void WizardDialog::onCancelClicked()
{
    flow.cancel();
    endRunChainHold();
    evaluating = false;
    flow.reset();
    capture.reset();
    const int tab = tabBeforeNoiseLearn;
    tabBeforeNoiseLearn = 0;
    showMainPage(tab < 0 ? 0 : tab);
}

// Closing, Escape and the filter going all hide the window. A run left on a hidden page
// would wait for a click that cannot come while the voice goes out without its
// sound-quality chain, so hiding ends it exactly as Cancel does. A held key ends with the
// window too: its release will land elsewhere.
void WizardDialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    releaseHeldKey();
    if (mainStack && mainStack->currentIndex() == 1)
        onCancelClicked();
}

void WizardDialog::onAutoApplyClicked()
{
    if (!lastResult || !lastResult->valid)
        return;
    EffectPreset p = makeRecommendedPreset(*lastResult, state && state->appSettings.isRecordingMode(),
                                           state && state->effectChain.neuralFilterReady());
    p.active = true;
    applyEffectPreset(p);
    // The revert button sits on the Sound tab already.
    if (sender() != revertButton)
        switchTab(2);
}

bool WizardDialog::saveRecommendedPreset(const DiagnosisResult& from, const QString& name)
{
    SettingsStore* settings = store();
    if (!settings)
        return true; // nowhere to save without an instance; nothing to report either
    EffectPreset p =
        makeRecommendedPreset(from, state->appSettings.isRecordingMode(), state->effectChain.neuralFilterReady());
    p.name = name.toStdString();
    p.description = describePresetChanges(p);
    p.active = false;
    const bool saved = settings->saveEffectPreset(p);
    presetsPanel->refreshList();
    return saved;
}

void WizardDialog::onSavePresetClicked()
{
    if (!lastResult || !lastResult->valid)
        return;
    const DiagnosisResult from = *lastResult;
    promptAndSave(tr("Save Preset"), tr("Enter a preset name:"), QString(),
                  [this, &from](const QString& name) { return saveRecommendedPreset(from, name); });
}

void WizardDialog::onSaveClicked(const QString& name)
{
    QString saved = name;
    if (const std::optional<DiagnosisResult>& stored = flow.storedResult(); stored && store()) {
        const DiagnosisResult from = *stored;
        saved = promptAndSave(tr("Save Preset"), tr("Enter preset name:"), name,
                              [this, &from](const QString& n) { return saveRecommendedPreset(from, n); },
                              false);
        // Given up after a failed save: the wizard stays at its Save step.
        if (saved.isEmpty())
            return;
    }
    flow.askSave();
    flow.save(saved.toStdString());
}

void WizardDialog::onNoiseLearnRequested()
{
    tabBeforeNoiseLearn = tabStack ? tabStack->currentIndex() : 2;
    flow.startNoiseLearn();
    showWizardPage();
}

void WizardDialog::onNoiseLearnCompleted(const std::vector<AudioMetrics>& silenceSnaps)
{
    std::array<float, kSpectrumBands> profile;
    profile.fill(-96.0f);
    if (!silenceSnaps.empty()) {
        const auto n = static_cast<double>(silenceSnaps.size());
        for (size_t b = 0; b < profile.size(); ++b) {
            double sum = 0.0;
            for (const AudioMetrics& m : silenceSnaps)
                sum += m.spectrumDb[b];
            profile[b] = static_cast<float>(sum / n);
        }
    }
    currentEffectPreset.ambientNoise.noiseProfile = profile;
    publishEffectPreset(currentEffectPreset);
    // setPreset also sets the editor's "learned" label from the profile: a room so quiet
    // that it only reached the analyser's floor was not learned.
    effectPanel->setPreset(currentEffectPreset);
    // The learning is done: a later cancel belongs to a diagnosis and goes home.
    tabBeforeNoiseLearn = 0;
    showMainPage(2);
}

} // namespace Kelvora
