#pragma once
// The library of saved sound-effects presets: load, rename, annotate, delete. Each card
// also names the effects that its preset switches on.

#include "audio/Presets.h"
#include "ui/MetaTypes.h"
#include "ui/panels/PresetLibraryPanel.h"

namespace Kelvora {

class SoundFxPresetsPanel : public PresetLibraryPanel {
    Q_OBJECT
public:
    // The store may be null (an empty list); it is not owned.
    SoundFxPresetsPanel(SettingsStore* store, QWidget* parent = nullptr);

    // The effects switched on, as the card's tag line: "🎹 Pitch  🌊 Reverb"; empty when none.
    static QString effectTags(const SoundFxPreset& preset);

signals:
    // The preset as it was read when its card was built; typing since then is not in it.
    void presetLoaded(Kelvora::SoundFxPreset preset);

protected:
    Texts texts() const override;
    std::vector<Item> items(const SettingsDocument& document) override;
    bool deleteFromStore(SettingsStore& store, const std::string& name) override;
    void applyEdits(SettingsDocument& document, const std::string& savedName, const std::string& name,
                    const std::string& note) override;
};

} // namespace Kelvora
