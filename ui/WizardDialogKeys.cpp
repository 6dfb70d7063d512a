// Arrow-key preset switching. While the window is shown and active, an application-wide
// event filter turns the four arrow keys into binding presses and releases; the state
// of held and latched bindings lives in KeyBindingEngine. Bindings are read from the
// settings store on every press: it answers from the document it holds while the file is
// unchanged and reads the file again when anything (another window, another OBS) saved
// it, so edits count at once and a press never parses the whole file.

#include "ui/WizardDialog.h"

#include "plugin/ObsFilterState.h"
#include "ui/panels/KeyAssignPanel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace Kelvora {

namespace {

int keySlotForKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
        return 0;
    case Qt::Key_Down:
        return 1;
    case Qt::Key_Left:
        return 2;
    case Qt::Key_Right:
        return 3;
    default:
        return -1;
    }
}

// Keys typed into a text field or moving through an open list belong to that widget.
bool focusKeepsArrowKeys()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return false;
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QAbstractItemView*>(focus))
        return true;
    if (auto* combo = qobject_cast<QComboBox*>(focus))
        return combo->view() && combo->view()->isVisible();
    return false;
}

const char* const kOverlaySymbols[kKeySlotCount] = {"▲", "▼", "◀", "▶"};
// Pixels for the binding's name in the overlay, beside the arrow and the trigger's words.
constexpr int kOverlayNameWidth = 160;
const char* const kOverlayHiddenStyle =
    "QLabel { background: transparent; color: transparent; border-radius: 10px; padding: 0px; }";
const char* const kOverlayStyle = "QLabel { background: %1; color: white; border-radius: 10px; padding: 4px 10px; "
                                  "font-size: 8pt; font-weight: bold; }";

} // namespace

bool WizardDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (!isVisible())
        return false;
    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (size_t i = 0; i < tabButtons.size(); ++i) {
            if (watched == tabButtons[i] && tabButtons[i]->isVisible()) {
                switchTab(static_cast<int>(i));
                return true;
            }
        }
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const int slot = keySlotForKey(key->key());
    if (slot < 0)
        return false;
    const bool press = event->type() == QEvent::KeyPress;
    // A held binding ends with its key, wherever the release lands: the user may have
    // clicked into a text field or opened a menu while holding it. A repeat's release
    // comes while the key is still down.
    if (!press && !key->isAutoRepeat() && keys.isHeld(slot))
        onKeySlotReleased(slot);
    if (!isActiveWindow())
        return false;
    // An open menu is walked with the arrow keys, a text field or a list moves with them.
    // This comes before the repeat rule: a held arrow key there must keep moving.
    if (QApplication::activePopupWidget() || focusKeepsArrowKeys())
        return false;
    if (key->isAutoRepeat())
        return true;
    if (press)
        onKeySlotPressed(slot);
    else
        onKeySlotReleased(slot);
    return true;
}

// A held key released while another window has the focus never reaches this window;
// losing the activation counts as that release, or the binding would stay on for good.
void WizardDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        releaseHeldKey();
}

void WizardDialog::releaseHeldKey()
{
    if (keys.held() >= 0)
        onKeySlotReleased(keys.held());
}

void WizardDialog::onKeySlotPressed(int slot)
{
    if (keys.press(slot))
        updateKeyIndicators();
}

void WizardDialog::onKeySlotReleased(int slot)
{
    if (keys.release(slot))
        updateKeyIndicators();
}

KeyBinding WizardDialog::readBinding(int slot) const
{
    SettingsStore* settings = store();
    if (!settings || slot < 0 || slot >= kKeySlotCount)
        return {};
    return settings->current().keyAssignments.keys[static_cast<size_t>(slot)];
}

bool WizardDialog::applySavedEffectPreset(const SettingsDocument& document, const std::string& name)
{
    const auto* saved = findNamed(document.presets, name);
    if (!saved)
        return false;
    EffectPreset p = *saved;
    p.active = true;
    applyEffectPreset(p);
    return true;
}

bool WizardDialog::applySavedSoundFxPreset(const SettingsDocument& document, const std::string& name)
{
    const auto* saved = findNamed(document.soundFxPresets, name);
    if (!saved)
        return false;
    onSoundFxPresetLoaded(*saved);
    return true;
}

// A name that matches no saved preset leaves that kind as it is.
void WizardDialog::applyKeyBinding(int slot)
{
    if (!state)
        return;
    SettingsStore* settings = store();
    static const SettingsDocument noSettings;
    const SettingsDocument& document = settings ? settings->current() : noSettings;
    const KeyBinding binding =
        slot >= 0 && slot < kKeySlotCount ? document.keyAssignments.keys[static_cast<size_t>(slot)] : KeyBinding{};
    if (binding.hasEffectPreset) {
        if (!state->effectChain.chainOn.load() && effectEnabled && !holdChainOff)
            state->effectChain.chainOn.store(true);
        applySavedEffectPreset(document, binding.effectPresetName);
    }
    if (binding.hasSoundFxPreset)
        applySavedSoundFxPreset(document, binding.soundFxPresetName);
}

void WizardDialog::applyIdleBinding()
{
    SettingsStore* settings = store();
    // Each kind on its own, each from the file as it is then: a default binding may name
    // one kind and leave the other to the presets in use before the first key.
    bool effectApplied = false;
    if (settings) {
        const SettingsDocument& document = settings->current();
        const KeyBinding idle = document.keyAssignments.defaultKey;
        effectApplied = idle.hasEffectPreset && applySavedEffectPreset(document, idle.effectPresetName);
    }
    if (!effectApplied && backupValid)
        applyEffectPreset(backupEffectPreset);

    bool fxApplied = false;
    if (settings) {
        const SettingsDocument& document = settings->current();
        const KeyBinding idle = document.keyAssignments.defaultKey;
        fxApplied = idle.hasSoundFxPreset && applySavedSoundFxPreset(document, idle.soundFxPresetName);
    }
    if (!fxApplied && backupValid)
        onSoundFxPresetLoaded(backupSoundFxPreset);
    backupValid = false;
}

void WizardDialog::updateKeyIndicators()
{
    if (!keyAssignPanel)
        return;
    const int active = keys.active();
    for (int k = 0; k < kKeySlotCount; ++k)
        keyAssignPanel->setKeyActive(k, k == active);
    updateKeyOverlay();
}

void WizardDialog::updateKeyOverlay()
{
    if (!keyOverlayLabel)
        return;
    const int k = keys.active();
    if (k < 0) {
        keyOverlayLabel->clear();
        keyOverlayLabel->setStyleSheet(QString::fromLatin1(kOverlayHiddenStyle));
        return;
    }
    const KeyBinding binding = readBinding(k);
    std::string name = binding.keyName;
    if (name.empty() && binding.hasSoundFxPreset)
        name = binding.soundFxPresetName;
    if (name.empty() && binding.hasEffectPreset)
        name = binding.effectPresetName;
    const bool held = keys.isHeld(k);
    // The overlay is plain text: a binding's name is typed by the user, and may be too
    // long for the header (its whole text is in the key editor).
    const QString shownName = keyOverlayLabel->fontMetrics().elidedText(QString::fromStdString(name), Qt::ElideRight,
                                                                        kOverlayNameWidth);
    keyOverlayLabel->setText(QString::fromUtf8(kOverlaySymbols[k]) + QStringLiteral("  ") + shownName
                             + QStringLiteral("  ") + (held ? tr("(while pressed)") : tr("(toggled on)")));
    keyOverlayLabel->setStyleSheet(
        QString::fromLatin1(kOverlayStyle)
            .arg(QLatin1String(held ? "rgba(20,160,140,220)" : "rgba(10,110,95,235)")));
}

} // namespace Kelvora
