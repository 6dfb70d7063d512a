/*
 * Supplies the shared preset-library panel with this library's styles, texts and data: the saved
 * sound-effects presets from the settings document, each tagged by effectTags and loading through
 * presetLoaded. Deletion and edits go to the store's and document's sound-effects preset list. The
 * constructor fills the list at once.
 */
#include "ui/panels/SoundFxPresetsPanel.h"

#include "settings/SettingsStore.h"

#include <QStringList>

namespace Kelvora {

namespace {

const char* const kNameStyle =
    "QLineEdit { background: white; border: 1px solid #C4B5F4; border-radius: 5px; padding: 3px 6px; "
    "color: #2D1B69; }QLineEdit:focus { border: 2px solid #7B5FCC; }";

// The strings follow the field order of PresetLibraryPanel::Look, so moving one changes which
// widget gets which style.
const PresetLibraryPanel::Look kLook = {
    "QLabel { color: #2D1B69; background: transparent; }",
    "QLabel { color: #5B4EA7; font-size: 9pt; background: transparent; }",
    "QLabel { color: #6B5EA8; font-size: 10pt; padding: 24px; }",
    "QWidget { background: rgba(255,255,255,220); border-radius: 10px; border: 1px solid "
    "rgba(78,205,196,150); }",
    kNameStyle,
    "QLabel { color: #00A896; font-size: 8pt; background: transparent; border: none; }",
    "QLabel { color: #6B5EA8; font-size: 8pt; background: transparent; border: none; }",
    "QPushButton { background: qlineargradient(x1:0,y1:0,x2:1,y2:0,  stop:0 #4ECDC4, stop:1 #45B7D1);  "
    "color: white; border-radius: 8px; padding: 5px 14px;  font-size: 9pt; font-weight: bold; border: "
    "none; }QPushButton:hover { background: qlineargradient(x1:0,y1:0,x2:1,y2:0,  stop:0 #5EDDD4, "
    "stop:1 #55C7E1); }QPushButton:pressed { background: qlineargradient(x1:0,y1:0,x2:1,y2:0,  stop:0 "
    "#3EBDB4, stop:1 #35A7C1); }",
    "QPushButton { background: #E9D5FF; color: #4C1D95; border-radius: 8px; padding: 5px 10px; "
    "font-size: 9pt; font-weight: bold; border: 1px solid #C4B5F4; }QPushButton:hover { background: "
    "#DDD6FE; }QPushButton:pressed { background: #C4B5F4; }",
    "QPushButton { background: #FFFFFF; color: #00A896;  border-radius: 8px; padding: 5px 12px;  "
    "font-size: 9pt; border: 1.5px solid rgba(78,205,196,180); }QPushButton:hover { border-color: "
    "#4ECDC4; color: #2D1B69; background: rgba(78,205,196,12); }QPushButton:pressed { background: "
    "rgba(78,205,196,25); }",
};

} // namespace

SoundFxPresetsPanel::SoundFxPresetsPanel(SettingsStore* store, QWidget* parent)
    : PresetLibraryPanel(store, kLook, QStringLiteral("🎵 エフェクトプリセット"),
                         QStringLiteral("保存したエフェクトプリセット"), parent)
{
    // Called here, not by the base: while the base constructor runs, virtual calls like items()
    // reach only the base's versions.
    refreshList();
}

QString SoundFxPresetsPanel::effectTags(const SoundFxPreset& preset)
{
    // Tags follow the fixed effect order, not effectOrder. For example, pitch and delay on give "🎹
    // Pitch  🔁 Delay", and none on gives an empty string.
    QStringList tags;
    if (preset.pitch.enabled)
        tags << QStringLiteral("🎹 Pitch");
    if (preset.reverb.enabled)
        tags << QStringLiteral("🌊 Reverb");
    if (preset.delay.enabled)
        tags << QStringLiteral("🔁 Delay");
    if (preset.radio.enabled)
        tags << QStringLiteral("📻 Radio");
    if (preset.mod.enabled)
        tags << QStringLiteral("🌀 Mod");
    return tags.join(QStringLiteral("  "));
}

PresetLibraryPanel::Texts SoundFxPresetsPanel::texts() const
{
    return {tr("🎵 FX Presets"), tr("Saved FX presets"), tr("No FX presets yet.\nSave one from the 🎵 FX tab!"),
            tr("Enter memo...")};
}

std::vector<PresetLibraryPanel::Item> SoundFxPresetsPanel::items(const SettingsDocument& document)
{
    // The card's loading is bound to this object's presetLoaded signal, and effectTags gives each
    // card its tag line.
    return presetItems(this, &SoundFxPresetsPanel::presetLoaded, document.soundFxPresets, &effectTags);
}

bool SoundFxPresetsPanel::deleteFromStore(SettingsStore& store, const std::string& name)
{
    // The store's result is returned to the base unchanged.
    return store.deleteSoundFxPreset(name);
}

void SoundFxPresetsPanel::applyEdits(SettingsDocument& document, const std::string& savedName,
                                     const std::string& name, const std::string& note)
{
    editFirstNamed(document.soundFxPresets, savedName, name, note);
}

} // namespace Kelvora
