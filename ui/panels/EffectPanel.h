#pragma once
// The sound-quality editor: every field of an EffectPreset as a control, in three
// collapsible sections (noise reduction, equaliser, compressor and limiter), with preset
// buttons that set a whole section at once, the equaliser curve and the compressor display.
// The controls are the state: each change rebuilds the whole preset and emits it once;
// loading a preset sets every control silently and emits once. GUI thread only.

#include "audio/Presets.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace Kelvora {

class CollapsibleSection;
class CompressorDisplay;
class EqCurveDisplay;
class Knob;
class TrashButton;

class EffectPanel : public QWidget {
    Q_OBJECT
public:
    // One equaliser band row. A band is on in the built preset exactly while its row exists.
    struct BandRow {
        QWidget* row = nullptr;
        Knob* hzKnob = nullptr;
        Knob* gainKnob = nullptr;
        Knob* qKnob = nullptr;
        TrashButton* trashButton = nullptr;
        int bandIndex = 0; // the equaliser band 0..4 this row edits
    };

    // One equaliser or compressor preset button. name and tooltip are UTF-8.
    struct PresetButtonDef {
        std::string name;
        std::string tooltip;
        std::function<void(EffectPreset&)> apply;
    };

    enum NoiseMode { ZeroTolerance = 0, PreserveDetails = 1 };

    // Registers the records that travel through signals (registerMetaTypes), so a queued
    // connection or a QSignalSpy on presetChanged works without the caller doing it.
    explicit EffectPanel(QWidget* parent = nullptr);
    ~EffectPanel() override;

    void setEasyMode(bool easy);
    void retranslateUi();

    // Whether the neural noise filter runs where this panel's presets go, and which of its
    // two pieces were found. The group stays tickable either way, so that a setting keeps
    // its value and the filter works wherever it is installed; the panel only says so.
    void setNeuralFilterStatus(bool runs, bool libraryFound, bool modelFound);

    EffectPreset currentPreset() const;
    // Emits presetChanged once, with the preset as the controls hold it (clamped to each
    // knob's range). Keeps the preset buttons' selection.
    void setPreset(const EffectPreset& p);
    void resetToDefaults();
    // Stored for the next preset the panel builds; no signal.
    void setInputGain(float dB);
    void setOutputGain(float dB);

    // The single change path of every control: refresh both displays, emit once.
    void onParamChanged();
    void syncEqDisplay();

    void addBandRow(int bandIndex);
    void removeBandRow(int position);
    void updateAddBandButton();
    void applyNotchBand(int bandIdx, float hz, float gainDb, float q);
    void onAddBandClicked();
    void onBandTrashClicked(QWidget* row);
    void onLowCutDragged(float hz);
    void onHighCutDragged(float hz);

    // Selects `button` in its group (true), or clears the group when it was the selected
    // one (false). The selection is the button's style sheet.
    bool togglePresetButton(std::vector<QPushButton*>& group, QPushButton* button);
    void onNoiseModeClicked(NoiseMode mode, QPushButton* button);
    void onEqPresetClicked(const PresetButtonDef& row, QPushButton* button);
    void onCompPresetClicked(const PresetButtonDef& row, QPushButton* button);

    static QGroupBox* makeFilterGroup(const QString& title, QWidget* parent);

    CollapsibleSection* noiseSection = nullptr;
    QGroupBox* ambientGroup = nullptr;
    Knob* strengthKnob = nullptr;
    QLabel* profileStatusLabel = nullptr;
    QPushButton* noiseLearnButton = nullptr;
    QGroupBox* aiGroup = nullptr;
    Knob* attenuationKnob = nullptr;
    Knob* blendKnob = nullptr;
    // Under the AI knobs while the neural filter cannot run here: that it does nothing and
    // what it needs. The easy view hides the group, so aiEasyNote says it there instead,
    // while a setting has the filter switched on.
    QLabel* aiStatusLabel = nullptr;
    QLabel* aiEasyNote = nullptr;
    QGroupBox* gateGroup = nullptr;
    Knob* gateThresholdKnob = nullptr;
    Knob* gateAttackKnob = nullptr;
    Knob* gateHoldKnob = nullptr;
    Knob* gateReleaseKnob = nullptr;
    CollapsibleSection* eqSection = nullptr;
    QCheckBox* eqOnCheck = nullptr;
    // The window's UI tick feeds it the analyser spectrum; the panel writes only its eq.
    EqCurveDisplay* eqDisplay = nullptr;
    QScrollArea* bandScrollArea = nullptr;
    QCheckBox* lowCutCheck = nullptr;
    Knob* lowCutKnob = nullptr;
    QCheckBox* highCutCheck = nullptr;
    Knob* highCutKnob = nullptr;
    Knob* highCutQKnob = nullptr;
    std::vector<BandRow> bandRows; // in creation order
    QWidget* bandContainer = nullptr;
    QVBoxLayout* bandLayout = nullptr;
    QPushButton* addBandButton = nullptr;
    CollapsibleSection* compSection = nullptr;
    QCheckBox* compOnCheck = nullptr;
    // The window's UI tick feeds it live levels; the panel writes only its parameters.
    CompressorDisplay* compDisplay = nullptr;
    QWidget* compKnobArea = nullptr;
    Knob* compThresholdKnob = nullptr;
    Knob* ratioKnob = nullptr;
    Knob* kneeKnob = nullptr;
    Knob* compAttackKnob = nullptr;
    Knob* makeupKnob = nullptr;
    Knob* ceilingKnob = nullptr;
    std::vector<QPushButton*> noiseModeButtons; // Zero Tolerance, Preserve Details
    std::vector<QPushButton*> eqPresetButtons;  // Default, De-esser, Male Voice, Female Voice
    std::vector<QPushButton*> compPresetButtons; // Talk Mode, Singing Mode

public slots:
    // Shows whether a noise profile was learned. Nothing else keeps that state: the label's
    // style is read back on a language change.
    void setNoiseProfileStatus(bool hasProfile);

signals:
    void presetChanged(Kelvora::EffectPreset preset);
    void noiseLearnRequested();

private:
    void buildUi();
    void buildNoiseSection(QVBoxLayout* panelLayout);
    void buildEqSection(QVBoxLayout* panelLayout);
    void buildCompSection(QVBoxLayout* panelLayout);
    void connectSignals();
    void onGroupToggled(QGroupBox* group);
    void updateNeuralFilterNote();
    void takeOutBandRow(const BandRow& band);
    void showCompParameters(float thresholdDb, float ratio, float kneeDb, float makeupDb,
                            float ceilingDb);

    // Carried through every built preset; no control shows them.
    float inputGainDb = 0.0f;
    float outputGainDb = 0.0f;
    std::array<float, kSpectrumBands> noiseProfile;
    // What setNeuralFilterStatus was last told; a panel told nothing assumes it runs.
    bool neuralFilterRuns = true;
    bool neuralLibraryFound = true;
    bool neuralModelFound = true;
    // Set first by the destructor: children that signal while they are torn down must not
    // reach a half-destroyed panel.
    bool destroying = false;
};

} // namespace Kelvora
