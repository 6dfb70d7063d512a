#pragma once
// The state of the arrow-key bindings: which key is held (a momentary binding) and which
// is latched (a toggle binding), and what each press and release applies. No widget and
// no cache: the window hands in how to read a binding (from the settings file, anew on
// every press) and what applying means.
//
// A held momentary binding has priority: a toggle pressed meanwhile only changes the
// latch, which takes effect when the held key is released. With nothing held or latched
// the idle binding applies.

#include "settings/KeyAssignments.h"

#include <functional>

namespace Kelvora {

// Up 0, Down 1, Left 2, Right 3.
constexpr int kKeySlotCount = 4;

class KeyBindingEngine {
public:
    struct Hooks {
        std::function<KeyBinding(int slot)> readBinding;
        // Called before the first assigned binding takes over from the idle state.
        std::function<void()> takeBackup;
        std::function<void(int slot)> applyBinding;
        std::function<void()> applyIdle;
    };

    void setHooks(Hooks h) { hooks = std::move(h); }

    // Slots outside 0..3 are ignored. Both return whether the held or latched slot changed.
    bool press(int slot);
    bool release(int slot);
    // Drops the held and the latched key without applying anything: there is nothing left
    // to apply to.
    void forget()
    {
        heldSlot = -1;
        toggledSlot = -1;
    }

    int held() const { return heldSlot; }
    int toggled() const { return toggledSlot; }
    // The slot whose binding is in force: the held one, else the latched one, else -1.
    int active() const { return heldSlot >= 0 ? heldSlot : toggledSlot; }
    bool isHeld(int slot) const { return slot >= 0 && slot == heldSlot; }

private:
    Hooks hooks;
    int heldSlot = -1;
    int toggledSlot = -1;
};

} // namespace Kelvora
