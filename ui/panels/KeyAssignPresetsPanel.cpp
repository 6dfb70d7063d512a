/*
 * Lists the saved key-assignment presets in the shared preset library. Each item is built from the
 * store's document, and its load emits presetLoaded with that preset's assignments. Deleting goes
 * to the store by name, and the base panel builds, keeps and drops the cards.
 */
#include "ui/panels/KeyAssignPresetsPanel.h"

#include "settings/SettingsStore.h"

namespace Kelvora {

namespace {

const PresetLibraryPanel::Look kLook = {
    "QLabel { color: #2D1B69; background: transparent; }",
    "QLabel { color: #5B4EA7; font-size: 9pt; background: transparent; }",
    "QLabel { color: #6B5EA8; font-size: 10pt; padding: 24px; }",
    "QWidget { background: rgba(255,255,255,220); border-radius: 10px; border: 1px solid "
    "rgba(130,100,220,150); }",
    "QLabel { color: #2D1B69; background: transparent; border: none; }",
    nullptr,
    "QLabel { color: #6B5EA8; font-size: 8pt; background: transparent; border: none; }",
    "QPushButton { background: qlineargradient(x1:0,y1:0,x2:1,y2:0,  stop:0 #FF6FC8, stop:1 #A78BFA);  "
    "color: white; border-radius: 8px; padding: 5px 14px;  font-size: 9pt; font-weight: bold; border: "
    "none; }QPushButton:hover { background: qlineargradient(x1:0,y1:0,x2:1,y2:0,  stop:0 #FF90D8, "
    "stop:1 #C0A8FF); }QPushButton:pressed { background: qlineargradient(x1:0,y1:0,x2:1,y2:0,  stop:0 "
    "#E050A8, stop:1 #8060D0); }",
    nullptr,
    "QPushButton { background: #FFFFFF; color: #7B5EA7;  border-radius: 8px; padding: 5px 12px;  "
    "font-size: 9pt; border: 2px solid #DDD0F0; }QPushButton:hover { border-color: #FF6FC8; color: "
    "#2D1B69; background: #FDF5FF; }QPushButton:pressed { background: #F3E8FF; }",
};

} // namespace

// The title and subtitle start out in Japanese; retranslateUi replaces them with those from
// texts().
KeyAssignPresetsPanel::KeyAssignPresetsPanel(SettingsStore* store, QWidget* parent)
    : PresetLibraryPanel(store, kLook, QStringLiteral("🎹 アサインプリセット"),
                         QStringLiteral("保存されたアサインプリセット一覧"), parent)
{
    // Called here, not in the base constructor, because only now do the virtual items() and
    // texts() reach this class. The list is built at once if the panel is shown, or else at its
    // next show.
    refreshList();
}

PresetLibraryPanel::Texts KeyAssignPresetsPanel::texts() const
{
    // The empty-list text is Japanese in every language.
    return {tr("🎹 Assign Presets"), tr("Saved assign presets"),
            QStringLiteral("まだアサインプリセットがありません。\n「🎹 キー」タブで保存してみましょう！"), {}};
}

std::vector<PresetLibraryPanel::Item> KeyAssignPresetsPanel::items(const SettingsDocument& document)
{
    std::vector<Item> out;
    out.reserve(document.keyAssignPresets.size());
    // The presets go in the file's order, and the list shows the last of them at the top.
    for (const KeyAssignPreset& saved : document.keyAssignPresets) {
        // With no description or tags, a card is kept across rebuilds by its name and save time.
        // Its load emits the copy of the assignments captured here.
        out.push_back({saved.name, {}, saved.savedAt, {},
                       [this, assignments = saved.assignments] { emit presetLoaded(assignments); }});
    }
    return out;
}

bool KeyAssignPresetsPanel::deleteFromStore(SettingsStore& store, const std::string& name)
{
    // Also false when the preset is already gone; deleteNamed warns only if the name is still
    // listed.
    return store.deleteKeyAssignPreset(name);
}

} // namespace Kelvora
