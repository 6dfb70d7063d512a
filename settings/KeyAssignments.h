#pragma once
// The four arrow-key bindings and the default binding, the saved key-assignment presets,
// and their JSON objects in the settings file. Plain values; the Qt meta-type declaration
// lives on the Qt side (ui/MetaTypes.h).

#include "settings/Json.h"

#include <array>
#include <cstdint>
#include <string>

namespace Kelvora {

enum class KeyMode : int32_t {
    Toggle = 0,    // a press switches the binding on, the next press off
    Momentary = 1, // on while the key is held
};

// A name is kept even when its flag is false, and a flag may name a preset that no longer
// exists: whoever applies the binding decides.
struct KeyBinding {
    bool hasEffectPreset = false;
    bool hasSoundFxPreset = false;
    std::string effectPresetName;  // an entry of the saved sound-quality presets
    std::string soundFxPresetName; // an entry of the saved sound-effects presets
    KeyMode mode = KeyMode::Toggle;
    std::string keyName; // the user's label; empty means the editor's default label

    bool operator==(const KeyBinding&) const = default;
};

struct KeyAssignments {
    std::array<KeyBinding, 4> keys{}; // Up, Down, Left, Right
    KeyBinding defaultKey;            // applies while no key binding is active

    bool operator==(const KeyAssignments&) const = default;
};

struct KeyAssignPreset {
    KeyAssignments assignments;
    std::string name;
    std::string savedAt; // local time of the last save, "%Y-%m-%d %H:%M:%S"

    bool operator==(const KeyAssignPreset&) const = default;
};

// Sets every field of `out` from v; nothing of its previous content survives.
void keyBindingFromJson(const JsonValue& v, KeyBinding& out);
JsonValue keyBindingToJson(const KeyBinding& binding);

// A missing or null member gives default assignments; "keys" beyond the fourth are ignored.
KeyAssignments keyAssignmentsFromJson(const JsonValue& v);
JsonValue keyAssignmentsToJson(const KeyAssignments& assignments);

KeyAssignPreset keyAssignPresetFromJson(const JsonValue& v);
JsonValue keyAssignPresetToJson(const KeyAssignPreset& preset);

} // namespace Kelvora
