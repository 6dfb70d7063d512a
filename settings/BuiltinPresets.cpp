/*
 * Defines four built-in sound-effect presets and a key layout that binds one key to each of them,
 * then merges both into a settings document without replacing what the user already has.
 * builtInKeyAssignments takes its preset names from builtInSoundFxPresets, so the keys always name
 * presets that the same code installs.
 */
#include "settings/BuiltinPresets.h"

#include "settings/SettingsDocument.h"
#include "settings/SettingsStore.h"

namespace Kelvora {

// Built fresh on every call. Any field not set below keeps the value it got from
// value-initialising the array.
std::array<SoundFxPreset, 4> builtInSoundFxPresets()
{
    std::array<SoundFxPreset, 4> presets{};

    // Uses two pitch layers plus the radio stage. Delay and reverb stay at their defaults.
    SoundFxPreset& computerRadio = presets[0];
    computerRadio.name = "コンピューターシステム＋FMラジオ";
    computerRadio.pitch.enabled = true;
    computerRadio.pitch.semitonesA = 4.7f;
    computerRadio.pitch.formantShiftA = 0.31f;
    computerRadio.pitch.wetMix = 1.0f;
    computerRadio.pitch.layerBEnabled = true;
    computerRadio.pitch.semitonesB = 3.4f;
    computerRadio.pitch.formantShiftB = 0.35f;
    computerRadio.pitch.mixAB = 0.5f;
    computerRadio.radio.enabled = true;
    computerRadio.radio.lowCutHz = 233.0f;
    computerRadio.radio.highCutHz = 8000.0f;
    computerRadio.radio.overdrive = 0.09f;

    // Uses pitch only: layer A is shifted up 12 semitones, layer B down 12, and the two are mixed
    // by mixAB.
    SoundFxPreset& deathGame = presets[1];
    deathGame.name = "デスゲーム";
    deathGame.pitch.enabled = true;
    deathGame.pitch.semitonesA = 12.0f;
    deathGame.pitch.formantShiftA = 0.3f;
    deathGame.pitch.wetMix = 1.0f;
    deathGame.pitch.layerBEnabled = true;
    deathGame.pitch.semitonesB = -12.0f;
    deathGame.pitch.formantShiftB = -0.34f;
    deathGame.pitch.mixAB = 0.66f;

    // Uses delay and reverb only. Pitch stays at its default.
    SoundFxPreset& singingRoom = presets[2];
    singingRoom.name = "ディレイ歌枠＋歌枠リバーブ";
    singingRoom.delay.enabled = true;
    singingRoom.delay.timeMs = 180.0f;
    singingRoom.delay.feedback = 0.1f;
    singingRoom.delay.wetMix = 0.05f;
    singingRoom.reverb.enabled = true;
    singingRoom.reverb.roomSize = 0.79f;
    singingRoom.reverb.damping = 0.31f;
    singingRoom.reverb.wetMix = 0.05f;
    singingRoom.reverb.lowCutHz = 325.0f;
    singingRoom.reverb.duckingAmount = 0.28f;

    SoundFxPreset& innerVoice = presets[3];
    innerVoice.name = "ディレイ特撮ヒーロー＋リバーブ心の中のセリフ";
    innerVoice.delay.enabled = true;
    innerVoice.delay.timeMs = 212.0f;
    innerVoice.delay.feedback = 0.33f;
    innerVoice.delay.wetMix = 0.2f;
    innerVoice.reverb.enabled = true;
    innerVoice.reverb.roomSize = 0.9f;
    innerVoice.reverb.damping = 0.67f;
    innerVoice.reverb.wetMix = 0.22f;
    innerVoice.reverb.lowCutHz = 1469.0f;
    innerVoice.reverb.duckingAmount = 0.0f;

    return presets;
}

KeyAssignments builtInKeyAssignments()
{
    const std::array<SoundFxPreset, 4> presets = builtInSoundFxPresets();
    // Indexed like the presets: key 2 (the singing-room preset) toggles, and the other keys are
    // momentary.
    constexpr KeyMode modes[4] = {KeyMode::Momentary, KeyMode::Momentary, KeyMode::Toggle, KeyMode::Momentary};
    KeyAssignments assignments;
    for (size_t i = 0; i < assignments.keys.size(); ++i) {
        KeyBinding& key = assignments.keys[i];
        key.hasSoundFxPreset = true;
        // Bound by name, so the key uses whichever preset in the document carries this name.
        key.soundFxPresetName = presets[i].name;
        key.mode = modes[i];
    }
    return assignments;
}

void installBuiltInPresets(SettingsDocument& document)
{
    // Only what is missing: a user who customised a built-in preset under its own name,
    // or set up the keys, and then deleted the built-in key layout keeps all of that.
    for (const SoundFxPreset& preset : builtInSoundFxPresets()) {
        // Matched by name only. A document preset with the same name but different settings is
        // left as it is.
        if (!findNamed(document.soundFxPresets, preset.name))
            upsertSoundFxPreset(document, preset);
    }
    const KeyAssignments assignments = builtInKeyAssignments();
    // Compared with a default-constructed layout, so any change the user made, even to a single
    // key, keeps their layout.
    if (document.keyAssignments == KeyAssignments{})
        document.keyAssignments = assignments;
    // Checked separately from the layout above: the named key-assign preset is added whenever it
    // is absent.
    if (!findNamed(document.keyAssignPresets, std::string(defaultKeyAssignPresetName)))
        upsertKeyAssignPreset(document, assignments, defaultKeyAssignPresetName);
}

} // namespace Kelvora
