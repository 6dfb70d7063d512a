#pragma once
// The library of saved sound-quality presets: load, rename, annotate, delete.

#include "audio/Presets.h"
#include "ui/MetaTypes.h"
#include "ui/panels/PresetLibraryPanel.h"

namespace Kelvora {

class PresetsPanel : public PresetLibraryPanel {
    Q_OBJECT
public:
    // The store may be null (an empty list); it is not owned.
    PresetsPanel(SettingsStore* store, QWidget* parent = nullptr);

signals:
    // The preset as it was read when its card was built; typing since then is not in it.
    void presetLoaded(Kelvora::EffectPreset preset);

protected:
    Texts texts() const override;
    std::vector<Item> items(const SettingsDocument& document) override;
    bool deleteFromStore(SettingsStore& store, const std::string& name) override;
    void applyEdits(SettingsDocument& document, const std::string& savedName, const std::string& name,
                    const std::string& note) override;
};

} // namespace Kelvora
