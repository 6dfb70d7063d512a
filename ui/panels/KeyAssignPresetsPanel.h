#pragma once
// The library of saved key-assignment presets: load and delete. Deleting the built-in
// layout brings it back: the store reinstalls the built-ins on the next load.

#include "settings/KeyAssignments.h"
#include "ui/MetaTypes.h"
#include "ui/panels/PresetLibraryPanel.h"

namespace Kelvora {

class KeyAssignPresetsPanel : public PresetLibraryPanel {
    Q_OBJECT
public:
    // The store may be null (an empty list); it is not owned.
    KeyAssignPresetsPanel(SettingsStore* store, QWidget* parent = nullptr);

signals:
    // The assignments as they were read when the card was built.
    void presetLoaded(Kelvora::KeyAssignments assignments);

protected:
    Texts texts() const override;
    std::vector<Item> items(const SettingsDocument& document) override;
    bool deleteFromStore(SettingsStore& store, const std::string& name) override;
};

} // namespace Kelvora
