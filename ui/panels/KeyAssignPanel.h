#pragma once
// The key-assignment editor: what each arrow key and the default binding switch to. A plate
// of four arrow-key buttons around a centre button for the default binding, a coloured
// header naming the key in focus, and a card for the selected key: display name, trigger,
// sound-quality preset and sound-effects preset (chosen from the saved ones). Each edit of
// the card changes only that field of the file, under the store's lock, so that what
// another window saved meanwhile stays. A trigger or preset is written at once; a key name
// when typing pauses, and at the latest when the field loses the focus, another key is
// selected, or the editor hides or goes. Whatever the file does not hold yet, a name
// waiting for its pause or any edit a failed save left in the editor, goes with the next
// write, whichever key or field that write is for. Whenever the editor is shown or its
// window activated it shows what the file holds, unless edits still wait for a write.
// Above the plate: the sound-effects output meter with its fader and the requests to save
// or load a key-assignment preset, which the window handles. GUI thread only.

#include "settings/KeyAssignments.h"
#include "ui/MetaTypes.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace Kelvora {

class MeterFaderWidget;
class SettingsStore;

class KeyAssignPanel : public QWidget {
    Q_OBJECT
public:
    // Keys: 0 Up, 1 Down, 2 Left, 3 Right, 4 the default binding.
    static constexpr int kDefaultKey = 4;

    // The store may be null (the editor then works in memory only); it is not owned. With
    // a store the current key assignments and the preset lists are read from it.
    KeyAssignPanel(SettingsStore* store, QWidget* parent = nullptr);
    ~KeyAssignPanel() override;

    KeyAssignments assignments() const;
    // Shows these bindings; neither saves nor emits. Edits not yet in the file are written
    // first if they can be, and otherwise given up.
    void setAssignments(const KeyAssignments& ka);
    // Key 0 to 4. The card's values first go into the binding shown so far (in memory).
    void selectKey(int key);
    // Keys 0 to 3 lit by the key-binding engine; other keys are ignored.
    void setKeyActive(int key, bool on);
    // Once per UI tick: the sound-effects chain's output level.
    void setOutputLevel(float dB);
    // Picks up newly saved presets for the two lists and the bindings as the file holds them.
    void refresh();
    void retranslateUi();
    // Null means no store: the editor goes on in memory and nothing touches the store given
    // before (the filter frees it when it goes). Edits not yet in the file go to the store
    // given before if they can, and are given up otherwise. A new store's key assignments
    // and preset lists are read at once.
    void setStore(SettingsStore* store);

    SettingsStore* store = nullptr; // not owned
    int selectedKey = -1;
    std::array<bool, 4> keyActive{};
    KeyAssignments keyAssignments;
    MeterFaderWidget* outFader = nullptr; // -12..+12 dB
    QWidget* triggerRow = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* loadButton = nullptr;
    QWidget* headerBar = nullptr;
    QLabel* headerLabel = nullptr;
    std::array<QPushButton*, 4> keyButtons{};
    QPushButton* defaultButton = nullptr;
    QLabel* cardTitle = nullptr;
    QLabel* nameLabel = nullptr;
    QLabel* triggerLabel = nullptr;
    QLabel* soundLabel = nullptr;
    QLineEdit* nameEdit = nullptr;
    QRadioButton* toggleRadio = nullptr;
    QRadioButton* momentaryRadio = nullptr;
    QButtonGroup* triggerGroup = nullptr; // ids are KeyMode values
    QComboBox* soundCombo = nullptr;
    QComboBox* fxCombo = nullptr;

signals:
    // After every edit of the card, with the whole assignments.
    void assignmentsChanged(Kelvora::KeyAssignments ka);
    void outputGainChanged(float dB);
    void saveAssignPresetRequested();
    void loadAssignPresetRequested();

private:
    void buildUi();
    void setTexts();
    void loadEditor(int key);
    void saveEditorToKey();
    void onEditorChanged();
    void refreshPresetCombos();
    void refreshHeader();
    void restyleKeyButton(int key);
    static QString keyButtonStyle(bool lit, int key);
    static QString defaultButtonStyle();
    KeyBinding& bindingAt(int key);
    const KeyBinding& bindingAt(int key) const;
    QString keyDisplayName(int key) const;
    static QString defaultKeyLabel(int key);
    QString noneText() const;

    // One warning per run of failed saves: the card saves on every keystroke.
    bool saveFailureShown_ = false;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The fields of a binding that one edit of the card changes.
    enum class Field { Name, Trigger, Sound, Fx };
    static std::uint8_t fieldBit(Field field);
    void onFieldEdited(Field field);
    bool hasUnsaved() const;
    // Writes every unsaved field of every binding, as the editor holds it, into the file as
    // it is now, in one change; on success the editor takes the file's bindings, and on
    // failure all of them stay unsaved. A failure is shown once per run of failures when
    // `warn`.
    bool writeUnsaved(bool warn);
    // Writes what is unsaved, if anything. True when nothing is left unsaved.
    bool flushEdits(bool warn);
    // The bindings and the preset lists as the file holds them now, unless edits could not
    // be written (they then stay in the editor).
    void reloadFromStore();
    // Every caption as wide as the widest one needs, and never narrower than the layout's.
    void fitCaptions();

    QTimer* nameSaveTimer_ = nullptr;
    // Per binding (keys 0 to 4), one fieldBit per field the file does not hold as the
    // editor does: a typed name waiting for its pause, or an edit whose write failed.
    std::array<std::uint8_t, kDefaultKey + 1> unsaved_{};
    bool writing_ = false;
    std::array<QLabel*, 4> captions_{};
};

} // namespace Kelvora
