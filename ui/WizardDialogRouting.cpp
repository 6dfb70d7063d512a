// Preset routing and saving. The editors never publish to the chains themselves: every
// preset they emit passes through here, where the window keeps its own copy, publishes
// it to the instance's chain, remembers it in the instance's host settings, and answers
// the meter panels' faders, bypass, reset, load and save.

#include "ui/WizardDialog.h"

#include "plugin/ObsFilterState.h"
#include "settings/PublishedState.h"
#include "ui/StoreMessages.h"
#include "ui/panels/EffectPanel.h"
#include "ui/panels/KeyAssignPanel.h"
#include "ui/panels/KeyAssignPresetsPanel.h"
#include "ui/panels/PresetsPanel.h"
#include "ui/panels/SoundFxPanel.h"
#include "ui/panels/SoundFxPresetsPanel.h"
#include "ui/widgets/LevelMeterPanel.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>

namespace Kelvora {

// Every sound-quality publish goes through here: the chain switches itself on from the
// preset, except while a run measures the untreated voice.
void WizardDialog::publishEffectPreset(const EffectPreset& p)
{
    // Callers have already updated the window's own copy, so without a plugin state the edit is
    // kept in the window but not heard or stored.
    if (!state)
        return;
    state->effectChain.applyPreset(p);
    // Must follow applyPreset, which switches the chain from the preset; reversed, a preset
    // published during an untreated measurement would switch the chain back on.
    if (holdChainOff)
        state->effectChain.chainOn.store(false);
    // rememberPublished stores the window's copies, not p, so callers must put p into
    // currentEffectPreset before publishing.
    rememberPublished();
}

// No hold applies to sound effects; callers that need fxOn changed store it before calling this.
void WizardDialog::publishSoundFxPreset(const SoundFxPreset& p)
{
    if (!state)
        return;
    state->fxChain.applyPreset(p);
    rememberPublished();
}

// Builds the whole snapshot from the window's four fields each time, so every publish and bypass
// change replaces what the instance's host settings hold.
void WizardDialog::rememberPublished()
{
    if (!state)
        return;
    PublishedState kept;
    kept.effectPreset = currentEffectPreset;
    kept.soundFxPreset = currentSoundFxPreset;
    kept.effectEnabled = effectEnabled;
    kept.fxEnabled = fxEnabled;
    state->published.keep(publishedStateToJson(kept));
}

// Used when a whole preset replaces the current one: the editor and both sound faders are set from
// it first, so what is shown matches what gets published.
void WizardDialog::applyEffectPreset(const EffectPreset& p)
{
    currentEffectPreset = p;
    effectPanel->setPreset(p);
    soundMeterPanel->setInputGain(p.inputGainDb);
    soundMeterPanel->setOutputGain(p.outputGainDb);
    publishEffectPreset(p);
}

// The preset comes from the editor, so unlike applyEffectPreset neither the editor nor the faders
// are written back.
void WizardDialog::onPresetChanged(EffectPreset preset)
{
    currentEffectPreset = preset;
    publishEffectPreset(preset);
}

void WizardDialog::onPresetLoaded(EffectPreset preset)
{
    // Marking it active lets the publish switch the chain on from it.
    preset.active = true;
    applyEffectPreset(preset);
    switchTab(2);
}

void WizardDialog::onSoundInputGainChanged(float dB)
{
    // The gain goes into the editor first, so the editor's currentPreset carries it and stays the
    // only source of the published sound preset.
    effectPanel->setInputGain(dB);
    onPresetChanged(effectPanel->currentPreset());
}

void WizardDialog::onSoundOutputGainChanged(float dB)
{
    effectPanel->setOutputGain(dB);
    onPresetChanged(effectPanel->currentPreset());
}

// Lasts until the next sound-quality publish, which switches the chain from the preset.
void WizardDialog::setEffectBypassed(bool bypassed)
{
    // Recorded even while holdChainOff is set, so the remembered state keeps the user's choice;
    // only the live chain store is skipped.
    effectEnabled = !bypassed;
    if (state && !holdChainOff)
        state->effectChain.chainOn.store(effectEnabled);
    rememberPublished();
}

bool WizardDialog::confirmReset()
{
    // The message box runs its own event loop, in which the window can be destroyed; the QPointer
    // turns that into a declined reset, so callers do not touch deleted panels.
    const QPointer<WizardDialog> alive(this);
    const auto answer =
        QMessageBox::question(this, tr("Reset"), tr("Reset to defaults?"), QMessageBox::Ok | QMessageBox::Cancel);
    return alive && answer == QMessageBox::Ok;
}

void WizardDialog::onSoundResetRequested()
{
    if (!confirmReset())
        return;
    effectPanel->resetToDefaults();
    soundMeterPanel->setInputGain(0.0f);
    soundMeterPanel->setOutputGain(0.0f);
    // Read from the editor after its reset, so the defaults are published and remembered.
    onPresetChanged(effectPanel->currentPreset());
}

// The FX gains belong to the meter panel, not to the editor.
void WizardDialog::onSoundFxPanelChanged(const SoundFxPreset& p)
{
    SoundFxPreset q = p;
    // For example, if the editor emits 0 dB gains while the faders stand at -6 and +3 dB, the
    // published copy keeps -6 and +3.
    q.inputGainDb = currentSoundFxPreset.inputGainDb;
    q.outputGainDb = currentSoundFxPreset.outputGainDb;
    // The editor carries no name or note either: they stay those of the preset last
    // loaded or saved, which the Save prompt offers.
    q.name = currentSoundFxPreset.name;
    q.description = currentSoundFxPreset.description;
    currentSoundFxPreset = q;
    // While the user bypasses effects, fxOn stays off; the preset is still stored and published.
    if (fxEnabled && state)
        state->fxChain.fxOn.store(hasEffectOn(q));
    publishSoundFxPreset(q);
}

void WizardDialog::onFxInputGainChanged(float dB)
{
    // The editor holds no gains, so only the window's copy changes.
    currentSoundFxPreset.inputGainDb = dB;
    publishSoundFxPreset(currentSoundFxPreset);
}

void WizardDialog::onFxOutputGainChanged(float dB)
{
    currentSoundFxPreset.outputGainDb = dB;
    publishSoundFxPreset(currentSoundFxPreset);
}

void WizardDialog::setFxBypassed(bool bypassed)
{
    fxEnabled = !bypassed;
    // Switching bypass off stores true even when the preset has no effect on; the next preset
    // change derives it again from hasEffectOn.
    if (state)
        state->fxChain.fxOn.store(fxEnabled);
    rememberPublished();
}

void WizardDialog::onFxResetRequested()
{
    if (!confirmReset())
        return;
    soundFxPanel->resetToDefaults();
    fxMeterPanel->setInputGain(0.0f);
    fxMeterPanel->setOutputGain(0.0f);
    // Name and note come from the reset editor here, not from the previous copy as in
    // onSoundFxPanelChanged.
    currentSoundFxPreset = soundFxPanel->currentPreset();
    currentSoundFxPreset.inputGainDb = 0.0f;
    currentSoundFxPreset.outputGainDb = 0.0f;
    publishSoundFxPreset(currentSoundFxPreset);
}

void WizardDialog::onSoundFxPresetLoaded(SoundFxPreset preset)
{
    // The loaded name and note become the window's copy, which the Save prompt offers next.
    currentSoundFxPreset = preset;
    soundFxPanel->clearPresetHighlights();
    soundFxPanel->setPreset(preset);
    fxMeterPanel->setInputGain(preset.inputGainDb);
    fxMeterPanel->setOutputGain(preset.outputGainDb);
    if (fxEnabled && state)
        state->fxChain.fxOn.store(hasEffectOn(preset));
    publishSoundFxPreset(preset);
}

void WizardDialog::onKeyAssignPresetLoaded(KeyAssignments assignments)
{
    keyAssignPanel->setAssignments(assignments);
    // A failed save is reported, but the panel keeps showing the loaded assignments.
    if (SettingsStore* settings = store(); settings && !settings->saveKeyAssignments(assignments))
        showStoreFailure(this, *settings, tr("The key assignments"));
    showKeyAssignEditor();
}

void WizardDialog::onLoadAssignPresetRequested()
{
    switchTab(4);
    presetsSubStack->setCurrentIndex(2);
    // Refreshed on every request, so presets saved since the page was last shown appear.
    keyAssignPresetsPanel->refreshList();
}

void WizardDialog::onToggleEffect(bool on)
{
    effectEnabled = on;
    if (!state)
        return;
    // Recording mode is the inverse of the toggle; the effect chain itself is not switched and
    // nothing is remembered here.
    state->appSettings.setRecordingMode(!on);
    if (SettingsStore* settings = store(); settings && !settings->saveAppSettings(state->appSettings.block()))
        showStoreFailure(this, *settings, tr("The recording mode"));
}

QString WizardDialog::askPresetName(const QString& title, const QString& label, const QString& initial)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(this, title, label, QLineEdit::Normal, initial, &ok);
    // Cancel and a blank name both give an empty string, which promptAndSave takes as giving up.
    return ok ? answer.trimmed() : QString();
}

QString WizardDialog::promptAndSave(const QString& title, const QString& label, QString name,
                                    const std::function<bool(const QString&)>& save, bool askFirst)
{
    const QPointer<WizardDialog> alive(this);
    // With askFirst false the first try saves under the given name without asking; every failed
    // save reports and asks again, filled in with the last name, until a save succeeds, the user
    // cancels or the window is gone.
    for (bool ask = askFirst;; ask = true) {
        if (ask) {
            name = askPresetName(title, label, name);
            if (!alive || name.isEmpty())
                return {};
        }
        if (save(name))
            return name;
        if (SettingsStore* settings = store())
            showStoreFailure(this, *settings, name);
        // The failure message is modal too, so the window may have been destroyed while it showed.
        if (!alive)
            return {};
    }
}

void WizardDialog::onEffectPanelSavePreset()
{
    // With no store the lambda returns true, so the loop ends without saving; the list is
    // refreshed even after a failed save.
    promptAndSave(tr("Save Preset"), tr("Enter a preset name:"), QString(), [this](const QString& name) {
        SettingsStore* settings = store();
        if (!settings)
            return true;
        EffectPreset p = effectPanel->currentPreset();
        p.name = name.toStdString();
        p.description = tr("Manual adjustment preset").toStdString();
        p.active = false;
        const bool saved = settings->saveEffectPreset(p);
        presetsPanel->refreshList();
        return saved;
    });
}

void WizardDialog::onSoundFxSavePreset()
{
    // Offers the name of the preset last loaded or saved.
    promptAndSave(tr("Save Sound FX Preset"), tr("Enter a preset name:"),
                  QString::fromStdString(currentSoundFxPreset.name), [this](const QString& name) {
                      SettingsStore* settings = store();
                      if (!settings)
                          return true;
                      SoundFxPreset p = soundFxPanel->currentPreset();
                      p.name = name.toStdString();
                      // Saved back under its own name, a preset keeps its note.
                      if (p.name == currentSoundFxPreset.name)
                          p.description = currentSoundFxPreset.description;
                      // Gains are taken from the effects faders, which own them, not from the
                      // editor.
                      p.inputGainDb = fxMeterPanel->inputGain();
                      p.outputGainDb = fxMeterPanel->outputGain();
                      const bool saved = settings->saveSoundFxPreset(p);
                      // Updated even after a failed save, so the next prompt offers the name just
                      // typed.
                      currentSoundFxPreset = p;
                      soundFxPresetsPanel->refreshList();
                      keyAssignPanel->refresh();
                      return saved;
                  });
}

void WizardDialog::onKeyAssignSavePreset()
{
    promptAndSave(tr("Save Assign Preset"), tr("Enter a preset name:"), QString(),
                  [this](const QString& name) {
                      SettingsStore* settings = store();
                      if (!settings)
                          return true;
                      // Saves the assignments the panel shows now under the typed name.
                      const bool saved =
                          settings->saveKeyAssignPreset(keyAssignPanel->assignments(), name.toStdString());
                      keyAssignPresetsPanel->refreshList();
                      return saved;
                  });
}

} // namespace Kelvora
