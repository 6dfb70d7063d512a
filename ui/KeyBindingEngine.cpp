/*
 * Applies the arrow-key rules through the window's hooks, tracking a held momentary slot and a
 * latched toggle slot. Each press reads the slot's binding anew through readBinding.
 */
#include "ui/KeyBindingEngine.h"

namespace Kelvora {

bool KeyBindingEngine::press(int slot)
{
    if (slot < 0 || slot >= kKeySlotCount)
        return false;
    const KeyBinding binding = hooks.readBinding ? hooks.readBinding(slot) : KeyBinding{};
    const bool assigned = binding.hasEffectPreset || binding.hasSoundFxPreset;
    // An unassigned key acts as a momentary key that applies nothing: while it is held,
    // the latched binding waits.
    const KeyMode mode = assigned ? binding.mode : KeyMode::Momentary;

    // The backup is taken only when an assigned key leaves the fully idle state, so a second key
    // pressed meanwhile does not overwrite it.
    if (heldSlot < 0 && toggledSlot < 0 && assigned && hooks.takeBackup)
        hooks.takeBackup();

    if (mode == KeyMode::Momentary) {
        heldSlot = slot;
        if (assigned && hooks.applyBinding)
            hooks.applyBinding(slot);
        return true;
    }
    // Pressing the latched toggle again unlatches it. Idle applies only when no key is held,
    // because a held key stays in force.
    if (toggledSlot == slot) {
        toggledSlot = -1;
        if (heldSlot < 0 && hooks.applyIdle)
            hooks.applyIdle();
    } else {
        toggledSlot = slot;
        if (heldSlot < 0 && hooks.applyBinding)
            hooks.applyBinding(slot);
    }
    return true;
}

bool KeyBindingEngine::release(int slot)
{
    if (slot < 0 || slot >= kKeySlotCount || slot != heldSlot)
        return false;
    heldSlot = -1;
    // On release, the latch, if there is one, takes over again; otherwise idle applies.
    if (toggledSlot >= 0) {
        if (hooks.applyBinding)
            hooks.applyBinding(toggledSlot);
    } else if (hooks.applyIdle) {
        hooks.applyIdle();
    }
    return true;
}

} // namespace Kelvora
