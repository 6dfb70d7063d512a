#pragma once
// The sound-effects editor: the five effects as collapsible sections stacked in processing
// order, each with an "ON" box, four built-in preset buttons and its knobs. A grip left of
// each section drags it to another place; the order becomes the preset's effectOrder.
//
// The controls are the state: every edit rebuilds the whole preset from them and emits
// presetChanged once; setPreset loads with the signals blocked and then emits once. The
// selected preset button of a section is known only from its style sheet. GUI thread.

#include "audio/Presets.h"
#include "ui/MetaTypes.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace Kelvora {

class CollapsibleSection;
class EqCurveDisplay;
class Knob;

class SoundFxPanel : public QWidget {
    Q_OBJECT
public:
    // One built-in preset button (ui/panels/FxPresets.h). name and description are the
    // button's text and tooltip until retranslateUi gives them the built-in texts.
    struct FxPresetDef {
        QString name;
        QString description;
        std::function<void(SoundFxPreset&)> apply;
    };

    // The grip and, right of it, the section of one effect.
    struct SectionRow {
        QWidget* row = nullptr;
        QLabel* grip = nullptr;
        CollapsibleSection* section = nullptr;
    };

    explicit SoundFxPanel(QWidget* parent = nullptr);

    SoundFxPreset currentPreset() const;
    // Knobs clamp what they are given, so the preset emitted can differ from p: values at
    // the knob's limits, a modulation type outside 0..2 replaced by the checked one, empty
    // name and description, gains 0, and effectOrder made a permutation of 0..4.
    void setPreset(const SoundFxPreset& p);
    void resetToDefaults();
    void clearPresetHighlights();
    // The easy view hides the knob areas; headers, "ON" boxes and preset buttons stay.
    void setEasyMode(bool easy);
    void retranslateUi();

    // Indexed by effect id (FxEffectId).
    std::array<SectionRow, 5> rows{};
    QVBoxLayout* sectionsLayout = nullptr;
    // order[p] is the effect id shown, and processed, at position p.
    std::array<int, 5> order{0, 1, 2, 3, 4};
    int dragIndex = -1;
    QPoint dragStartPos; // global, whole pixels
    bool dragActive = false;

    CollapsibleSection* pitchSection = nullptr;
    CollapsibleSection* reverbSection = nullptr;
    CollapsibleSection* delaySection = nullptr;
    CollapsibleSection* radioSection = nullptr;
    CollapsibleSection* modSection = nullptr;

    QCheckBox* pitchOn = nullptr;
    Knob* pitchAKnob = nullptr;
    Knob* formantAKnob = nullptr;
    Knob* pitchWetKnob = nullptr;
    QCheckBox* layerBCheck = nullptr;
    QWidget* layerBArea = nullptr;
    Knob* pitchBKnob = nullptr;
    Knob* formantBKnob = nullptr;
    Knob* mixABKnob = nullptr;
    QCheckBox* formantEqCheck = nullptr;
    QWidget* formantArea = nullptr;
    EqCurveDisplay* formantDisplay = nullptr;
    std::array<Knob*, 5> formantFreqKnobs{};
    std::array<Knob*, 5> formantGainKnobs{};
    std::array<Knob*, 5> formantQKnobs{};

    QCheckBox* reverbOn = nullptr;
    Knob* roomKnob = nullptr;
    Knob* dampKnob = nullptr;
    Knob* reverbMixKnob = nullptr;
    Knob* reverbLowCutKnob = nullptr;
    Knob* duckingKnob = nullptr;

    QCheckBox* delayOn = nullptr;
    Knob* delayTimeKnob = nullptr;
    Knob* delayFeedbackKnob = nullptr;
    Knob* delayWetKnob = nullptr;

    QCheckBox* radioOn = nullptr;
    Knob* radioLowCutKnob = nullptr;
    Knob* radioHighCutKnob = nullptr;
    Knob* driveKnob = nullptr;

    QCheckBox* modOn = nullptr;
    QButtonGroup* modTypeGroup = nullptr; // ids are ModType values
    std::array<QRadioButton*, 3> modTypeButtons{};
    QLabel* modTypeLabel = nullptr;
    Knob* rateKnob = nullptr;
    Knob* depthKnob = nullptr;
    Knob* modFeedbackKnob = nullptr;
    Knob* modWetKnob = nullptr;

    bool easyMode = true;
    // Pitch, modulation, radio, delay, reverb: the effect ids' order.
    std::array<QWidget*, 5> knobAreas{};
    std::array<std::vector<QPushButton*>, 5> presetButtons;

signals:
    void presetChanged(Kelvora::SoundFxPreset preset);

protected:
    // Drags the sections by their grips.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void connectSignals();
    void emitChanged();
    void relayoutSections();
    // Drag step: moves the dragged effect's row towards panel height y.
    void moveDraggedRowTo(int effect, int y);
    // Selects b alone in its section, or deselects the section when b was selected;
    // returns whether b is now selected.
    bool togglePresetButton(std::vector<QPushButton*>& buttons, QPushButton* b);
    void updateFormantCurve();
    void setFormantBand(int band, float hz, float gainDb, float q);
    void applyPresetButton(int effect, const std::function<void(SoundFxPreset&)>& apply, QPushButton* b);
};

} // namespace Kelvora
