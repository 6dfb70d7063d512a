/*
 * Fills in the shared preset library for saved sound-quality presets. It supplies the library's
 * style sheets and its translated texts. It turns the settings document's `presets` list into
 * cards whose Load emits presetLoaded, and it routes Delete to the store and rename and note edits
 * to the document. The base class does the reading, the card building and the locking. This file
 * only answers its virtual calls, which start from the constructor's refreshList.
 */
#include "ui/panels/PresetsPanel.h"

#include "settings/SettingsStore.h"

namespace Kelvora {

namespace {

// A QLineEdit style, not a QLabel one. This library sets `save` in kLook, so its cards get a note
// field and a Save button and show the name as an editable field.
const char* const kNameStyle =
    "QLineEdit { background: white; border: 1px solid rgba(78,205,196,150); border-radius: 5px; "
    "padding: 3px 6px; color: #1A5050; }QLineEdit:focus { border: 2px solid #4ECDC4; }";

// The entries follow Look's field order: title, subtitle, empty text, card, name, tags, saved
// time, Load, Save, Delete. The null `tags` entry gives these cards no tag line. The non-null
// `save` entry gives them the note field and the Save button.
const PresetLibraryPanel::Look kLook = {
    "QLabel { color: #2D6B62; background: transparent; }",
    "QLabel { color: #4A8A82; font-size: 9pt; background: transparent; }",
    "QLabel { color: #4A8A82; font-size: 10pt; padding: 24px; }",
    "QWidget { background: rgba(240,253,250,220); border-radius: 10px; border: 1px solid "
    "rgba(78,205,196,120); }",
    kNameStyle,
    nullptr,
    "QLabel { color: #6ABDB4; font-size: 8pt; background: transparent; border: none; }",
    "QPushButton { background: qlineargradient(x1:0,y1:0,x2:1,y2:0,  stop:0 #4ECDC4, stop:1 #06D6A0);  "
    "color: white; border-radius: 8px; padding: 5px 14px;  font-size: 9pt; font-weight: bold; border: "
    "none; }QPushButton:hover { background: qlineargradient(x1:0,y1:0,x2:1,y2:0,  stop:0 #6EDDD6, "
    "stop:1 #28E8B8); }QPushButton:pressed { background: qlineargradient(x1:0,y1:0,x2:1,y2:0,  stop:0 "
    "#38ADAA, stop:1 #04A87F); }",
    "QPushButton { background: rgba(168,232,216,180); color: #1A5050; border-radius: 8px; padding: 5px "
    "10px; font-size: 9pt; font-weight: bold; border: 1px solid rgba(78,205,196,120); }QPushButton:hover "
    "{ background: rgba(168,232,216,240); }QPushButton:pressed { background: rgba(100,200,185,200); }",
    "QPushButton { background: #FFFFFF; color: #4A8A82;  border-radius: 8px; padding: 5px 12px;  "
    "font-size: 9pt; border: 1px solid rgba(78,205,196,150); }QPushButton:hover { border-color: #4ECDC4; "
    "color: #1A5050; background: #F0FEFA; }QPushButton:pressed { background: #D8F5F0; }",
};

} // namespace

// The title and subtitle passed here are the construction texts only. retranslateUi later replaces
// them with the tr() texts from texts().
PresetsPanel::PresetsPanel(SettingsStore* store, QWidget* parent)
    : PresetLibraryPanel(store, kLook, QStringLiteral("保存済みプリセット"),
                         QStringLiteral("診断後に保存したプリセット"), parent)
{
    // The base constructor cannot reach items() through a virtual call, so the first fill of the
    // list happens here, once this object is complete.
    refreshList();
}

PresetLibraryPanel::Texts PresetsPanel::texts() const
{
    // Braced in Texts order: title, subtitle, empty-list text, then the placeholder for the note
    // field.
    return {tr("Saved Presets"), tr("Presets saved after diagnosis"),
            tr("No presets yet.\nRun a diagnosis to save one!"), tr("Add a note...")};
}

std::vector<PresetLibraryPanel::Item> PresetsPanel::items(const SettingsDocument& document)
{
    // presetItems deduces Preset from presetLoaded's parameter and converts each saved entry into
    // it. Each card's Load emits that copy, taken at this refresh. No tag function is passed, so
    // every card's tags are an empty QString.
    return presetItems(this, &PresetsPanel::presetLoaded, document.presets);
}

bool PresetsPanel::deleteFromStore(SettingsStore& store, const std::string& name)
{
    // The base class turns a false result into no change on screen. Deletion is by name alone, so
    // the store decides what happens when two presets share a name.
    return store.deleteEffectPreset(name);
}

void PresetsPanel::applyEdits(SettingsDocument& document, const std::string& savedName, const std::string& name,
                              const std::string& note)
{
    // Only the first entry whose name still equals the name the card was built with is renamed and
    // re-noted. If another edit has renamed it since, no entry matches and the document is left as
    // it was.
    editFirstNamed(document.presets, savedName, name, note);
}

} // namespace Kelvora
