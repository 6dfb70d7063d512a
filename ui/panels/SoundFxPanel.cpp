/*
 * Builds the editor for five voice effects: pitch and formant, modulation, radio, delay and
 * reverb. Each has a collapsible section with an ON box, preset buttons and a knob area, and the
 * sections can be reordered by dragging. Any change to a control goes through emitChanged, which
 * redraws the formant curve and emits presetChanged with a SoundFxPreset that currentPreset reads
 * back from the widgets. setPreset writes a whole preset into the widgets with their signals
 * blocked, then emits once. A preset button toggles: selecting it applies its settings on top of
 * the current ones, and deselecting it resets that effect. Dragging a grip, seen by the panel's
 * event filter, swaps entries in `order` and re-lays the rows out, so the new order reaches
 * presetChanged on release.
 */
#include "ui/panels/SoundFxPanel.h"

#include "ui/QtCompat.h"
#include "ui/panels/BuiltinText.h"
#include "ui/panels/FxPresets.h"
#include "ui/widgets/CollapsibleSection.h"
#include "ui/widgets/EqCurveDisplay.h"
#include "ui/widgets/Knob.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace Kelvora {

namespace {

// The effect ids 0 to 4 index presetButtons, knobAreas, rows and the id tables, and fill `order`.
// They must keep matching FxEffectId's values, because resetEffect casts the index to that enum.
constexpr int kEffectCount = 5;
// Vertical travel, in pixels, before a press on a grip becomes a drag.
constexpr int kDragThresholdPx = 7;

// Set on the panel itself; the sections, rows and knob areas each set their own styles below.
const char* const kPanelStyle = "QWidget { background: transparent; }";
const char* const kTransparentStyle = "background: transparent;";
const char* const kOnBoxStyle =
    "QCheckBox { color: rgba(255,255,255,220); font-size: 9pt; font-weight: bold; spacing: 5px; }"
    "QCheckBox::indicator { width: 14px; height: 14px; border-radius: 3px;  border: 2px solid "
    "rgba(255,255,255,180); background: rgba(255,255,255,40); }"
    "QCheckBox::indicator:checked {  background: rgba(255,255,255,220); border-color: white; }";
// Set on each section body, so it reaches the body's check boxes and labels. The area check boxes
// override it with kAreaCheckStyle.
const char* const kBodyStyle =
    "QWidget { background: transparent; }"
    "QCheckBox { color: #005577; spacing: 6px; font-size: 9pt; font-weight: bold; }"
    "QCheckBox::indicator { width: 14px; height: 14px; border-radius: 3px;  border: 2px solid "
    "rgba(0,170,210,160); background: #FFFFFF; }"
    "QCheckBox::indicator:checked { background: #00AADD; border-color: #0099CC; }"
    "QLabel { color: #005577; background: transparent; font-size: 9pt; }";
// This exact string is also a button's "not selected" state: togglePresetButton compares a
// button's style sheet with kPresetButtonSelectedStyle to learn whether it is selected. Any other
// style set on a preset button therefore counts as not selected.
const char* const kPresetButtonStyle =
    "QPushButton { background: rgba(220,248,242,210);  color: #1A5050; border-radius: 6px; padding: "
    "5px 8px;  font-size: 8pt; font-weight: bold;  border: 1px solid rgba(78,205,196,160); }"
    "QPushButton:hover { background: rgba(78,205,196,90);  border-color: #4ECDC4; }"
    "QPushButton:pressed { background: rgba(78,205,196,150); }";
// A button whose style sheet equals this string counts as the selected preset of its section. No
// other flag records the selection.
const char* const kPresetButtonSelectedStyle =
    "QPushButton { background: rgba(20,160,140,230);  color: white; border-radius: 6px; padding: "
    "5px 8px;  font-size: 8pt; font-weight: bold;  border: 1px solid rgba(10,180,160,200); }"
    "QPushButton:hover { background: rgba(10,140,120,255);  border-color: rgba(78,205,196,200); }"
    "QPushButton:pressed { background: rgba(5,120,100,255); }";
// Used by the layer B and formant EQ check boxes, which sit inside the knob area rather than in
// the section body directly.
const char* const kAreaCheckStyle =
    "QCheckBox { color: #0077AA; font-size: 9pt; font-weight: bold; spacing: 6px; background: "
    "transparent; }"
    "QCheckBox::indicator { width: 14px; height: 14px; border-radius: 3px;  border: 2px solid "
    "rgba(0,170,210,160); background: #FFFFFF; }"
    "QCheckBox::indicator:checked { background: #00AADD; border-color: #0099CC; }";
const char* const kTypeButtonStyle =
    "QRadioButton { color: #005577; font-size: 9pt; spacing: 5px; background: transparent; }"
    "QRadioButton::indicator { width: 13px; height: 13px; border-radius: 6px;  border: 2px solid "
    "rgba(0,170,210,160); background: #FFFFFF; }"
    "QRadioButton::indicator:checked { background: #00AADD; border-color: #0099CC; }";
const char* const kTypeLabelStyle =
    "QLabel { color: #005577; font-size: 9pt; font-weight: bold; background: transparent; }";
const char* const kSeparatorStyle = "QFrame { background: rgba(0,140,180,80); border: none; }";
// Dark enough to be found on the pale page, still quieter than the section titles.
const char* const kGripStyle = "QLabel { color: #5A86A3; font-size: 13pt; background: transparent; }";

// Built-in text ids of each section's four buttons, in effect-id order.
constexpr int kPresetNameIds[kEffectCount][4] = {
    {0, 8, 9, 10}, {0, 11, 12, 13}, {0, 14, 15, 16}, {0, 17, 18, 19}, {0, 20, 21, 22}};
// Looked up through builtinText in retranslateUi, row by effect id and column by button position.
// Only the first four buttons of a section are covered.
constexpr int kPresetTooltipIds[kEffectCount][4] = {
    {31, 32, 33, 34}, {31, 35, 36, 37}, {31, 38, 39, 40}, {31, 41, 42, 43}, {31, 44, 45, 46}};
// One tooltip id per modulation type button, in button-group id order 0 to 2.
constexpr int kTypeTooltipIds[3] = {47, 48, 49};

// The literal texts in this file, including the grip glyph and the section titles, are UTF-8
// bytes. QString::fromUtf8 reads them as such.
QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// The new knob is only parented. Every caller still adds it to a layout, or it would not be placed
// with the others.
Knob* makeKnob(QWidget* parent, const QString& label, double min, double max, int decimals,
               const QString& suffix, double initial)
{
    auto* knob = new Knob(parent);
    knob->setRange(min, max);
    knob->setDecimals(decimals);
    knob->setLabel(label);
    knob->setSuffix(suffix);
    knob->setValue(initial);
    return knob;
}

// A one-pixel vertical rule. The layer B row uses it to set the MIX and layer B knobs apart from
// layer A's.
QFrame* makeSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFixedWidth(1);
    line->setStyleSheet(u8(kSeparatorStyle));
    return line;
}

// What a deselected preset button leaves: the effect off with its default values.
void resetEffect(SoundFxPreset& p, int effect)
{
    // An index outside the five enum values matches no case and leaves the preset unchanged.
    switch (static_cast<FxEffectId>(effect)) {
    case FxEffectId::Pitch:
        p.pitch = PitchSettings{};
        break;
    case FxEffectId::Mod:
        p.mod = ModSettings{};
        break;
    case FxEffectId::Radio:
        p.radio = RadioSettings{};
        break;
    case FxEffectId::Delay:
        p.delay = DelaySettings{};
        break;
    case FxEffectId::Reverb:
        p.reverb = ReverbSettings{};
        break;
    }
}

} // namespace

// buildUi sets initial knob values and checks the first modulation type, and it runs before
// connectSignals. So construction emits no presetChanged. dragIndex −1 means no grip is being
// dragged.
SoundFxPanel::SoundFxPanel(QWidget* parent) : QWidget(parent)
{
    order = {0, 1, 2, 3, 4};
    dragIndex = -1;
    easyMode = true;
    buildUi();
    connectSignals();
}

// Creates every widget, records them in the panel's member fields, and wraps each section in a row
// with a drag grip. It ends by laying the rows out in `order`.
void SoundFxPanel::buildUi()
{
    setStyleSheet(u8(kPanelStyle));
    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(8, 8, 8, 8);
    mainLayout->setSpacing(4);

    // Section and "ON" box of one effect, its preset buttons in rows of two and an empty
    // knob area under them.
    struct Built {
        // Returned by buildSection, so each effect's block can store its section and ON box in its
        // own named members.
        CollapsibleSection* section;
        QCheckBox* on;
    };
    // Registers the section's buttons in presetButtons[effect] and its knob area in
    // knobAreas[effect]. The caller fills the area afterwards. `effect` must be the FxEffectId
    // value, because the button lambdas pass it to resetEffect.
    const auto buildSection = [this](int effect, const QString& title,
                                     const std::vector<FxPresetDef>& presets) {
        auto* section = new CollapsibleSection(title, this);
        // The ON box goes into the section header's own layout, next to the title, not into the
        // body.
        auto* on = new QCheckBox(QStringLiteral("ON"), section->header);
        on->setStyleSheet(u8(kOnBoxStyle));
        section->header->layout()->addWidget(on);
        auto* body = new QVBoxLayout(section->body);
        body->setContentsMargins(10, 8, 10, 10);
        body->setSpacing(8);
        section->body->setStyleSheet(u8(kBodyStyle));

        QHBoxLayout* buttonRow = nullptr;
        // A new row starts at every even index, so the buttons pair up. Five presets give rows
        // {0,1}, {2,3}, {4}. An empty list makes no row, and buttonRow stays null but is never
        // used.
        for (size_t i = 0; i < presets.size(); ++i) {
            if (i % 2 == 0) {
                buttonRow = new QHBoxLayout;
                buttonRow->setSpacing(6);
                body->addLayout(buttonRow);
            }
            auto* button = new QPushButton(presets[i].name, section->body);
            button->setStyleSheet(u8(kPresetButtonStyle));
            button->setToolTip(presets[i].description);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            presetButtons[static_cast<size_t>(effect)].push_back(button);
            buttonRow->addWidget(button);
            // The closure holds its own copy of the preset's apply function, so a click does not
            // refer back to `presets` after buildSection returns.
            connect(button, &QPushButton::clicked, this,
                    [this, effect, apply = presets[i].apply, button] { applyPresetButton(effect, apply, button); });
        }
        // With an odd count the last row holds one Expanding button. The stretch makes it share
        // the row with empty space instead of taking the full width.
        if (presets.size() % 2 == 1)
            buttonRow->addStretch();

        // The area under the preset buttons that setEasyMode hides and shows. Each effect's block
        // fills it with its own layout and knobs.
        auto* area = new QWidget(section->body);
        area->setStyleSheet(u8(kTransparentStyle));
        body->addWidget(area);
        knobAreas[static_cast<size_t>(effect)] = area;
        return Built{section, on};
    };

    const QString percent = QStringLiteral("%");
    const QString hz = QStringLiteral("Hz");

    // Pitch and formant.
    {
        // Effect id 0. The formant EQ part of this section can be shown or hidden, so its row can
        // be several times as tall as the others, which the drag code has to allow for.
        const Built b = buildSection(0, u8("ピッチシフター＆フォルマント"), sPitchPresets());
        pitchSection = b.section;
        pitchOn = b.on;
        QWidget* area = knobAreas[0];
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 4, 0, 0);
        layout->setSpacing(8);

        // Toggling this box shows or hides layerBArea through the handler set in connectSignals.
        layerBCheck = new QCheckBox(u8("レイヤーBを有効にする"), area);
        layerBCheck->setStyleSheet(u8(kAreaCheckStyle));
        auto* layerBRow = new QHBoxLayout;
        layerBRow->addWidget(layerBCheck);
        layerBRow->addStretch();
        layout->addLayout(layerBRow);

        auto* knobRow = new QHBoxLayout;
        knobRow->setSpacing(8);
        pitchAKnob = makeKnob(area, u8("ピッチA"), -12, 12, 1, u8("半音"), 0);
        formantAKnob = makeKnob(area, u8("声質A"), -100, 100, 0, percent, 0);
        // The MIX and layer B knobs sit in their own widget inside the knob row, so one setVisible
        // call shows or hides them together.
        layerBArea = new QWidget(area);
        layerBArea->setStyleSheet(u8(kTransparentStyle));
        layerBArea->hide();
        auto* layerBLayout = new QHBoxLayout(layerBArea);
        layerBLayout->setContentsMargins(0, 0, 0, 0);
        layerBLayout->setSpacing(0);
        mixABKnob = makeKnob(layerBArea, QStringLiteral("MIX A:B"), 0, 100, 0, QStringLiteral("%B"), 50);
        pitchBKnob = makeKnob(layerBArea, u8("ピッチB"), -12, 12, 1, u8("半音"), 0);
        formantBKnob = makeKnob(layerBArea, u8("声質B"), -100, 100, 0, percent, 0);
        // Puts a thin vertical rule with four pixels of space on each side into the layer B row.
        const auto addSeparator = [this, layerBLayout] {
            layerBLayout->addSpacing(4);
            layerBLayout->addWidget(makeSeparator(layerBArea));
            layerBLayout->addSpacing(4);
        };
        addSeparator();
        layerBLayout->addWidget(mixABKnob);
        addSeparator();
        layerBLayout->addWidget(pitchBKnob);
        layerBLayout->addWidget(formantBKnob);
        addSeparator();
        // D/W starts at 100 %, so a pitch shift is heard fully until the user blends it back.
        pitchWetKnob = makeKnob(area, QStringLiteral("D/W"), 0, 100, 0, percent, 100);
        knobRow->addWidget(pitchAKnob);
        knobRow->addWidget(formantAKnob);
        knobRow->addWidget(layerBArea);
        knobRow->addWidget(pitchWetKnob);
        knobRow->addStretch();
        layout->addLayout(knobRow);

        formantEqCheck = new QCheckBox(u8("フォルマントEQ（5バンド）"), area);
        formantEqCheck->setStyleSheet(u8(kAreaCheckStyle));
        auto* formantCheckRow = new QHBoxLayout;
        formantCheckRow->addWidget(formantEqCheck);
        formantCheckRow->addStretch();
        layout->addLayout(formantCheckRow);

        // Holds the curve display and the fifteen band knobs, and starts hidden like layerBArea.
        // formantEqCheck's handler and setPreset show it.
        formantArea = new QWidget(area);
        formantArea->setStyleSheet(u8(kTransparentStyle));
        formantArea->hide();
        auto* formantLayout = new QVBoxLayout(formantArea);
        formantLayout->setContentsMargins(0, 4, 0, 0);
        formantLayout->setSpacing(6);
        formantDisplay = new EqCurveDisplay(formantArea);
        formantDisplay->setFixedHeight(166);
        formantLayout->addWidget(formantDisplay);
        // The frequency knobs start at PitchSettings' default band centres, so a fresh panel's
        // bands match a default preset's. Gain and Q start from the literals below.
        const PitchSettings defaults;
        auto* freqRow = new QHBoxLayout;
        auto* gainRow = new QHBoxLayout;
        auto* qRow = new QHBoxLayout;
        for (int i = 0; i < 5; ++i) {
            const auto band = static_cast<size_t>(i);
            const QString n = QString::number(i + 1);
            // Range 80 to 16000 Hz with no decimals. Band 1 is labelled "F1 Hz" and also carries
            // the Hz suffix.
            formantFreqKnobs[band] = makeKnob(formantArea, QStringLiteral("F%1 Hz").arg(n), 80, 16000, 0, hz,
                                              defaults.fband[band].hz);
            formantGainKnobs[band] = makeKnob(formantArea, u8("ゲイン%1").arg(n), -24, 24, 1,
                                              QStringLiteral("dB"), 0);
            formantQKnobs[band] = makeKnob(formantArea, QStringLiteral("Q%1").arg(n), 0.3, 10, 2, QString(), 1.5);
            freqRow->addWidget(formantFreqKnobs[band]);
            gainRow->addWidget(formantGainKnobs[band]);
            qRow->addWidget(formantQKnobs[band]);
        }
        // Three rows of five knobs each: frequencies, gains and Qs, each row closed by a stretch
        // so the knobs stay at the left.
        for (QHBoxLayout* r : {freqRow, gainRow, qRow}) {
            r->setSpacing(6);
            r->addStretch();
            formantLayout->addLayout(r);
        }
        layout->addWidget(formantArea);
        // No signal is connected yet, so the display is handed the starting knob values here.
        // Otherwise it would show no bands until the first change.
        updateFormantCurve();
    }

    // Modulation.
    {
        const Built b = buildSection(1, u8("モジュレーション"), sModPresets());
        modSection = b.section;
        modOn = b.on;
        QWidget* area = knobAreas[1];
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 4, 0, 0);
        layout->setSpacing(8);

        auto* typeRow = new QHBoxLayout;
        typeRow->setSpacing(12);
        modTypeLabel = new QLabel(u8("タイプ"), area);
        modTypeLabel->setStyleSheet(u8(kTypeLabelStyle));
        typeRow->addWidget(modTypeLabel);
        // The group id of each button is the value stored in SoundFxPreset's mod.type, and
        // currentPreset reads it back with checkedId. The group is exclusive, so checking one
        // button unchecks the other.
        modTypeGroup = new QButtonGroup(this);
        const char* const typeNames[3] = {"コーラス", "フランジャー", "トレモロ"};
        for (int i = 0; i < 3; ++i) {
            auto* button = new QRadioButton(u8(typeNames[i]), area);
            button->setStyleSheet(u8(kTypeButtonStyle));
            modTypeGroup->addButton(button, i);
            modTypeButtons[static_cast<size_t>(i)] = button;
            typeRow->addWidget(button);
        }
        // With button 0 checked from the start, checkedId gives 0 to 2 rather than −1.
        modTypeButtons[0]->setChecked(true);
        typeRow->addStretch();
        layout->addLayout(typeRow);

        auto* knobRow = new QHBoxLayout;
        knobRow->setSpacing(12);
        rateKnob = makeKnob(area, u8("レート"), 0.1, 10, 1, hz, 1);
        depthKnob = makeKnob(area, u8("デプス"), 0, 100, 0, percent, 50);
        modFeedbackKnob = makeKnob(area, u8("FB"), 0, 90, 0, percent, 30);
        modWetKnob = makeKnob(area, u8("ウェット"), 0, 100, 0, percent, 50);
        for (Knob* k : {rateKnob, depthKnob, modFeedbackKnob, modWetKnob})
            knobRow->addWidget(k);
        knobRow->addStretch();
        layout->addLayout(knobRow);
    }

    // Radio, delay and reverb: one row of knobs each.
    const auto knobRow = [](QWidget* area, std::initializer_list<Knob*> knobs) {
        // One plain row of knobs at the top of the area, ending in a stretch. It serves the radio,
        // delay and reverb sections, which have no extra controls.
        auto* layout = new QHBoxLayout(area);
        layout->setContentsMargins(0, 4, 0, 0);
        layout->setSpacing(12);
        for (Knob* k : knobs)
            layout->addWidget(k);
        layout->addStretch();
    };
    {
        const Built b = buildSection(2, u8("ラジオ"), sRadioPresets());
        radioSection = b.section;
        radioOn = b.on;
        QWidget* area = knobAreas[2];
        // Effect id 2: low cut, high cut and drive, with their starting values in Hz and percent.
        radioLowCutKnob = makeKnob(area, u8("ローカット"), 100, 2000, 0, hz, 300);
        radioHighCutKnob = makeKnob(area, u8("ハイカット"), 1000, 8000, 0, hz, 3400);
        driveKnob = makeKnob(area, u8("ドライブ"), 0, 100, 0, percent, 20);
        knobRow(area, {radioLowCutKnob, radioHighCutKnob, driveKnob});
    }
    {
        const Built b = buildSection(3, u8("ディレイ＆エコー"), sDelayPresets());
        delaySection = b.section;
        delayOn = b.on;
        QWidget* area = knobAreas[3];
        delayTimeKnob = makeKnob(area, u8("タイム"), 1, 1000, 0, QStringLiteral("ms"), 250);
        delayFeedbackKnob = makeKnob(area, u8("FB"), 0, 90, 0, percent, 30);
        delayWetKnob = makeKnob(area, u8("ウェット"), 0, 100, 0, percent, 30);
        knobRow(area, {delayTimeKnob, delayFeedbackKnob, delayWetKnob});
    }
    {
        const Built b = buildSection(4, u8("リバーブ"), sReverbPresets());
        reverbSection = b.section;
        reverbOn = b.on;
        QWidget* area = knobAreas[4];
        roomKnob = makeKnob(area, u8("ルーム"), 0, 100, 0, percent, 50);
        dampKnob = makeKnob(area, u8("ダンプ"), 0, 100, 0, percent, 50);
        reverbLowCutKnob = makeKnob(area, u8("ローカット"), 20, 2000, 0, hz, 20);
        duckingKnob = makeKnob(area, u8("ダッキング"), 0, 100, 0, percent, 0);
        reverbMixKnob = makeKnob(area, QStringLiteral("MIX"), 0, 100, 0, percent, 30);
        knobRow(area, {roomKnob, dampKnob, reverbLowCutKnob, duckingKnob, reverbMixKnob});
    }

    // Indexed by effect id, in the same order as the FxEffectId values, so sections[e] goes with
    // rows[e].
    const std::array<CollapsibleSection*, kEffectCount> sections = {pitchSection, modSection, radioSection,
                                                                     delaySection, reverbSection};
    // Each section gets a row widget holding a narrow grip on the left and the section, with
    // stretch 1, on the right. rows[e] belongs to effect e for good, and only `order` says where
    // it stands.
    for (size_t e = 0; e < rows.size(); ++e) {
        auto* row = new QWidget(this);
        row->setStyleSheet(u8(kTransparentStyle));
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(2);
        auto* grip = new QLabel(u8("⠿"), row);
        grip->setFixedWidth(14);
        grip->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        grip->setContentsMargins(0, 6, 0, 0);
        // The vertical resize cursor tells the user that the grip drags up and down.
        grip->setCursor(Qt::SizeVerCursor);
        grip->setStyleSheet(u8(kGripStyle));
        // The panel filters the grip's mouse events. eventFilter finds which row a grip belongs to
        // by comparing it with rows[e].grip.
        grip->installEventFilter(this);
        rowLayout->addWidget(grip);
        rowLayout->addWidget(sections[e], 1);
        // Keeps the row, the grip and the section together. relayoutSections places the rows,
        // eventFilter finds the grips, and retranslateUi sets the grips' tooltips.
        rows[e] = SectionRow{row, grip, sections[e]};
    }

    // The rows go into their own layout, which relayoutSections empties and refills. The stretch
    // after it in mainLayout keeps the sections packed at the top.
    sectionsLayout = new QVBoxLayout;
    sectionsLayout->setContentsMargins(0, 0, 0, 0);
    sectionsLayout->setSpacing(4);
    mainLayout->addLayout(sectionsLayout);
    mainLayout->addStretch();
    order = {0, 1, 2, 3, 4};
    // Fills sectionsLayout from `order` for the first time. Until this call no row is in a layout.
    relayoutSections();
}

// Connects every control to emitChanged, directly or through a handler, so each user change ends
// in one presetChanged.
void SoundFxPanel::connectSignals()
{
    // All the single knobs of the five sections. The fifteen formant band knobs are connected in
    // the loop below.
    const std::initializer_list<Knob*> knobs = {
        pitchAKnob, formantAKnob, mixABKnob, pitchBKnob, formantBKnob, pitchWetKnob,
        rateKnob, depthKnob, modFeedbackKnob, modWetKnob,
        radioLowCutKnob, radioHighCutKnob, driveKnob,
        delayTimeKnob, delayFeedbackKnob, delayWetKnob,
        roomKnob, dampKnob, reverbLowCutKnob, duckingKnob, reverbMixKnob};
    for (Knob* k : knobs)
        connect(k, &Knob::valueChanged, this, [this] { emitChanged(); });
    // Each band knob emits on its own. A change made by dragging on the curve comes in through
    // setFormantBand instead, which blocks these signals.
    for (size_t i = 0; i < 5; ++i) {
        for (Knob* k : {formantFreqKnobs[i], formantGainKnobs[i], formantQKnobs[i]})
            connect(k, &Knob::valueChanged, this, [this] { emitChanged(); });
    }
    for (QCheckBox* on : {pitchOn, modOn, radioOn, delayOn, reverbOn})
        connect(on, &QCheckBox::toggled, this, [this] { emitChanged(); });
    // The group reports the button unchecked and the one checked: one change, one emit.
    connect(modTypeGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            emitChanged();
    });
    // The area has to be shown or hidden here and in setPreset. During setPreset the box's signals
    // are blocked, so this handler does not run.
    connect(layerBCheck, &QCheckBox::toggled, this, [this](bool on) {
        layerBArea->setVisible(on);
        emitChanged();
    });
    connect(formantEqCheck, &QCheckBox::toggled, this, [this](bool on) {
        formantArea->setVisible(on);
        emitChanged();
    });
    // Dragging a band on the curve display reports all three values at once. setFormantBand writes
    // them into the knobs with their signals blocked and emits once.
    connect(formantDisplay, &EqCurveDisplay::notchBandChanged, this,
            [this](int band, float hzValue, float gainDb, float q) { setFormantBand(band, hzValue, gainDb, q); });
}

// Builds the preset from the widgets alone, without a cached copy. `f` takes the knob value as it
// is, and `share` turns a percent knob into a fraction: depth at 50 gives 0.5.
SoundFxPreset SoundFxPanel::currentPreset() const
{
    const auto f = [](const Knob* k) { return static_cast<float>(k->value()); };
    const auto share = [](const Knob* k) { return static_cast<float>(k->value() / 100.0); };

    SoundFxPreset p;
    p.pitch.enabled = pitchOn->isChecked();
    p.pitch.semitonesA = f(pitchAKnob);
    p.pitch.formantShiftA = share(formantAKnob);
    p.pitch.wetMix = share(pitchWetKnob);
    p.pitch.layerBEnabled = layerBCheck->isChecked();
    p.pitch.semitonesB = f(pitchBKnob);
    p.pitch.formantShiftB = share(formantBKnob);
    p.pitch.mixAB = share(mixABKnob);
    p.pitch.formantEqEnabled = formantEqCheck->isChecked();
    for (size_t i = 0; i < 5; ++i) {
        p.pitch.fband[i].hz = f(formantFreqKnobs[i]);
        p.pitch.fband[i].gainDb = f(formantGainKnobs[i]);
        p.pitch.fband[i].q = f(formantQKnobs[i]);
    }

    p.mod.enabled = modOn->isChecked();
    // The checked button's group id, 0 to 2 for chorus, flanger or tremolo.
    p.mod.type = modTypeGroup->checkedId();
    p.mod.rate = f(rateKnob);
    p.mod.depth = share(depthKnob);
    p.mod.feedback = share(modFeedbackKnob);
    p.mod.wetMix = share(modWetKnob);

    p.radio.enabled = radioOn->isChecked();
    p.radio.lowCutHz = f(radioLowCutKnob);
    p.radio.highCutHz = f(radioHighCutKnob);
    p.radio.overdrive = share(driveKnob);

    p.delay.enabled = delayOn->isChecked();
    p.delay.timeMs = f(delayTimeKnob);
    p.delay.feedback = share(delayFeedbackKnob);
    p.delay.wetMix = share(delayWetKnob);

    p.reverb.enabled = reverbOn->isChecked();
    p.reverb.roomSize = share(roomKnob);
    p.reverb.damping = share(dampKnob);
    p.reverb.wetMix = share(reverbMixKnob);
    p.reverb.lowCutHz = f(reverbLowCutKnob);
    p.reverb.duckingAmount = share(duckingKnob);

    // Position i of effectOrder holds the effect id shown at position i, so {3,0,1,2,4} puts delay
    // first.
    for (size_t i = 0; i < order.size(); ++i)
        p.effectOrder[i] = order[i];
    return p;
}

// Writes every field of `p` into the widgets. Signals are blocked first, so the several dozen
// writes do not each emit presetChanged; one emit goes out at the end. wasBlocked keeps each
// control's earlier blocked state, so the end restores that state rather than unblocking
// everything.
void SoundFxPanel::setPreset(const SoundFxPreset& p)
{
    std::vector<QObject*> controls = {pitchOn, modOn, radioOn, delayOn, reverbOn,
                                      layerBCheck, formantEqCheck, modTypeGroup,
                                      pitchAKnob, formantAKnob, mixABKnob, pitchBKnob, formantBKnob, pitchWetKnob,
                                      rateKnob, depthKnob, modFeedbackKnob, modWetKnob,
                                      radioLowCutKnob, radioHighCutKnob, driveKnob,
                                      delayTimeKnob, delayFeedbackKnob, delayWetKnob,
                                      roomKnob, dampKnob, reverbLowCutKnob, duckingKnob, reverbMixKnob};
    // The fifteen band knobs join the blocked list, three per band.
    for (size_t i = 0; i < 5; ++i)
        controls.insert(controls.end(), {formantFreqKnobs[i], formantGainKnobs[i], formantQKnobs[i]});
    std::vector<bool> wasBlocked;
    wasBlocked.reserve(controls.size());
    for (QObject* c : controls)
        wasBlocked.push_back(c->blockSignals(true));

    // The reverse of currentPreset's `share`: 0.3 becomes 30 on the knob.
    const auto percent = [](float share) { return static_cast<double>(share) * 100.0; };

    pitchOn->setChecked(p.pitch.enabled);
    pitchAKnob->setValue(p.pitch.semitonesA);
    formantAKnob->setValue(percent(p.pitch.formantShiftA));
    pitchWetKnob->setValue(percent(p.pitch.wetMix));
    layerBCheck->setChecked(p.pitch.layerBEnabled);
    pitchBKnob->setValue(p.pitch.semitonesB);
    formantBKnob->setValue(percent(p.pitch.formantShiftB));
    mixABKnob->setValue(percent(p.pitch.mixAB));
    formantEqCheck->setChecked(p.pitch.formantEqEnabled);
    for (size_t i = 0; i < 5; ++i) {
        formantFreqKnobs[i]->setValue(p.pitch.fband[i].hz);
        formantGainKnobs[i]->setValue(p.pitch.fband[i].gainDb);
        formantQKnobs[i]->setValue(p.pitch.fband[i].q);
    }
    // The check boxes' toggled handlers are blocked here, so the two optional areas are shown or
    // hidden directly from the preset.
    layerBArea->setVisible(p.pitch.layerBEnabled);
    formantArea->setVisible(p.pitch.formantEqEnabled);

    modOn->setChecked(p.mod.enabled);
    // A type outside 0 to 2 leaves the modulation type buttons as they were.
    if (p.mod.type >= 0 && p.mod.type <= 2)
        modTypeButtons[static_cast<size_t>(p.mod.type)]->setChecked(true);
    rateKnob->setValue(p.mod.rate);
    depthKnob->setValue(percent(p.mod.depth));
    modFeedbackKnob->setValue(percent(p.mod.feedback));
    modWetKnob->setValue(percent(p.mod.wetMix));

    radioOn->setChecked(p.radio.enabled);
    radioLowCutKnob->setValue(p.radio.lowCutHz);
    radioHighCutKnob->setValue(p.radio.highCutHz);
    driveKnob->setValue(percent(p.radio.overdrive));

    delayOn->setChecked(p.delay.enabled);
    delayTimeKnob->setValue(p.delay.timeMs);
    delayFeedbackKnob->setValue(percent(p.delay.feedback));
    delayWetKnob->setValue(percent(p.delay.wetMix));

    reverbOn->setChecked(p.reverb.enabled);
    roomKnob->setValue(percent(p.reverb.roomSize));
    dampKnob->setValue(percent(p.reverb.damping));
    reverbMixKnob->setValue(percent(p.reverb.wetMix));
    reverbLowCutKnob->setValue(p.reverb.lowCutHz);
    duckingKnob->setValue(percent(p.reverb.duckingAmount));

    // The stored order goes through repairedEffectOrder before it reaches the panel. The rows are
    // re-laid out only when the result differs from the order shown.
    const std::array<int32_t, kEffectCount> repaired = repairedEffectOrder(p.effectOrder);
    std::array<int, kEffectCount> newOrder{};
    std::copy(repaired.begin(), repaired.end(), newOrder.begin());
    if (newOrder != order) {
        order = newOrder;
        relayoutSections();
    }
    // emitChanged cannot run while the knobs are blocked, so the curve and the signal are updated
    // here by hand, once.
    updateFormantCurve();
    emit presetChanged(currentPreset());

    for (size_t i = 0; i < controls.size(); ++i)
        controls[i]->blockSignals(wasBlocked[i]);
}

void SoundFxPanel::resetToDefaults()
{
    // setPreset never touches the preset buttons' styles, so a button would otherwise still show
    // as selected over the default values.
    clearPresetHighlights();
    setPreset(SoundFxPreset{});
}

void SoundFxPanel::clearPresetHighlights()
{
    for (auto& buttons : presetButtons) {
        for (QPushButton* b : buttons)
            b->setStyleSheet(u8(kPresetButtonStyle));
    }
}

// Only the knob areas change. The ON boxes and the preset buttons stay visible in both modes.
// easyMode records the last setting.
void SoundFxPanel::setEasyMode(bool easy)
{
    easyMode = easy;
    for (QWidget* area : knobAreas)
        area->setVisible(!easy);
}

// Every user change ends here: the curve is redrawn from the knobs, then the whole preset is read
// back and sent.
void SoundFxPanel::emitChanged()
{
    updateFormantCurve();
    emit presetChanged(currentPreset());
}

void SoundFxPanel::relayoutSections()
{
    // The row widgets stay children of the panel and stay shown: a row taken off the
    // panel would be hidden, and the grip being dragged would lose the mouse.
    while (QLayoutItem* item = sectionsLayout->takeAt(0))
        delete item;
    for (const int effect : order)
        sectionsLayout->addWidget(rows[static_cast<size_t>(effect)].row);
    // The drag finds rows by their geometry: the next mouse move must see the new places.
    if (layout())
        layout()->activate();
}

// A click on the selected button deselects every button of the section. A click on any other
// button selects it and resets the rest. The return value says whether `b` is selected afterwards.
bool SoundFxPanel::togglePresetButton(std::vector<QPushButton*>& buttons, QPushButton* b)
{
    const QString selected = u8(kPresetButtonSelectedStyle);
    const QString normal = u8(kPresetButtonStyle);
    // The style sheet string is the only record of the selection, so the comparison decides the
    // toggle.
    const bool select = b->styleSheet() != selected;
    for (QPushButton* other : buttons)
        other->setStyleSheet(select && other == b ? selected : normal);
    return select;
}

void SoundFxPanel::applyPresetButton(int effect, const std::function<void(SoundFxPreset&)>& apply, QPushButton* b)
{
    // Starts from the widgets' current values, so the other effects and the fields the apply
    // function leaves alone keep what the user set.
    SoundFxPreset p = currentPreset();
    if (togglePresetButton(presetButtons[static_cast<size_t>(effect)], b))
        apply(p);
    else
        resetEffect(p, effect);
    // Writes the changed preset back into the widgets, which emits presetChanged once.
    setPreset(p);
}

void SoundFxPanel::updateFormantCurve()
{
    // Guards any call made before buildUi has created the display.
    if (!formantDisplay)
        return;
    // Only the five notch bands follow the knobs. Low cut, high shelf and high cut are fixed off,
    // so the display draws the formant bands alone. The bands count as enabled only while the
    // formant EQ box is checked.
    const bool on = formantEqCheck->isChecked();
    EqSettings eq;
    eq.enabled = on;
    eq.lowCutEnabled = false;
    eq.lowCutHz = 80.0f;
    eq.highShelfEnabled = false;
    eq.highShelfHz = 5000.0f;
    eq.highShelfGainDb = 0.0f;
    for (size_t i = 0; i < 5; ++i) {
        eq.notchBands[i].enabled = on;
        eq.notchBands[i].centerHz = static_cast<float>(formantFreqKnobs[i]->value());
        eq.notchBands[i].gainDb = static_cast<float>(formantGainKnobs[i]->value());
        eq.notchBands[i].q = static_cast<float>(formantQKnobs[i]->value());
    }
    eq.highCutEnabled = false;
    eq.highCutHz = 16000.0f;
    eq.highCutQ = 0.707f;
    // The display gets a new copy of the settings and is asked to repaint. It keeps no link to the
    // knobs.
    formantDisplay->eq = eq;
    formantDisplay->update();
}

void SoundFxPanel::setFormantBand(int band, float hz, float gainDb, float q)
{
    // Band numbers outside 0 to 4 from the display are ignored, leaving the knobs and the preset
    // unchanged.
    if (band < 0 || band >= 5)
        return;
    const auto i = static_cast<size_t>(band);
    // Each pair is a knob and the value the display reported for it, set with that knob's signals
    // blocked. Otherwise one drag step would emit presetChanged three times before the single
    // emitChanged below.
    for (auto [knob, value] : {std::pair{formantFreqKnobs[i], hz}, std::pair{formantGainKnobs[i], gainDb},
                               std::pair{formantQKnobs[i], q}}) {
        const bool wasBlocked = knob->blockSignals(true);
        knob->setValue(value);
        knob->blockSignals(wasBlocked);
    }
    emitChanged();
}

// The dragged row trades places with a neighbour only once the pointer is past that
// neighbour's middle, one place at a time until none is. After a trade the neighbour's
// middle lies on the far side of the pointer whatever the two heights (the pitch section
// with its formant equaliser open is over three times as tall as the radio's), so a still
// pointer never trades back and the order depends on where the pointer went, not on how
// many move events carried it there.
void SoundFxPanel::moveDraggedRowTo(int effect, int y)
{
    // The vertical centre, in panel coordinates, of the row shown at a given position, read from
    // its current geometry.
    const auto middle = [this](int position) {
        const QRect g = rows[static_cast<size_t>(order[static_cast<size_t>(position)])].row->geometry();
        return g.top() + g.height() / 2;
    };
    // Where the dragged effect stands now. The index it would have at the end of `order` cannot
    // occur, since `order` holds each effect id once.
    int at = static_cast<int>(std::find(order.begin(), order.end(), effect) - order.begin());
    // Each trade moves one way only, so five rows settle within four trades.
    for (int step = 0; step < kEffectCount - 1; ++step) {
        int to = at;
        if (at > 0 && y < middle(at - 1))
            to = at - 1;
        else if (at < kEffectCount - 1 && y > middle(at + 1))
            to = at + 1;
        if (to == at)
            break;
        std::swap(order[static_cast<size_t>(to)], order[static_cast<size_t>(at)]);
        // The layout is re-laid out after each swap, so the next middle() call reads the rows at
        // their new places.
        relayoutSections();
        at = to;
    }
}

// Handles only the grips' events. Events for any other watched object go straight to QWidget's
// filter.
bool SoundFxPanel::eventFilter(QObject* watched, QEvent* event)
{
    int effect = -1;
    for (size_t e = 0; e < rows.size(); ++e) {
        if (watched == rows[e].grip)
            effect = static_cast<int>(e);
    }
    if (effect < 0)
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A press with any other button is swallowed, so it neither starts a drag nor reaches the
        // grip.
        if (mouse->button() != Qt::LeftButton)
            return true;
        dragIndex = effect;
        // The start is kept in global coordinates, because the grip itself moves as rows trade
        // places, and local coordinates would shift with it.
        dragStartPos = mouseGlobalPosition(mouse).toPoint();
        dragActive = false;
        // The grab keeps move and release events coming to this grip while the pointer is over
        // other rows or outside the panel.
        rows[static_cast<size_t>(effect)].grip->grabMouse();
        return true;
    }
    case QEvent::MouseMove: {
        // Moves over a grip that is not being dragged go on to QWidget's filter.
        if (dragIndex != effect)
            break;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint global = mouseGlobalPosition(mouse).toPoint();
        if (!dragActive) {
            // Until the pointer has moved 7 pixels up or down from the press, nothing moves. A
            // press at y=100 ignores a move to 105 and starts the drag at 107. Once active, the
            // drag stays active until release.
            if (std::abs(global.y() - dragStartPos.y()) < kDragThresholdPx)
                return true;
            dragActive = true;
        }
        // The rows are children of the panel, so their geometry is in panel coordinates, and the
        // pointer is mapped to the same coordinates.
        moveDraggedRowTo(effect, mapFromGlobal(global).y());
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (dragIndex == effect) {
            rows[static_cast<size_t>(effect)].grip->releaseMouse();
            dragActive = false;
            dragIndex = -1;
            // The new order goes out with presetChanged only at release, not with every trade. A
            // press and release without a drag also emits, with the order unchanged.
            emitChanged();
        }
        // Releases on grips that are not being dragged are swallowed too.
        return true;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Replaces the construction-time titles, labels and tooltips with translated texts. Knobs not
// named here, such as MIX, D/W and the frequency and Q knobs, keep the labels they were built
// with.
void SoundFxPanel::retranslateUi()
{
    pitchSection->titleLabel->setText(tr("Pitch Shifter & Formant"));
    modSection->titleLabel->setText(tr("Modulation"));
    radioSection->titleLabel->setText(tr("Radio"));
    delaySection->titleLabel->setText(tr("Delay & Echo"));
    reverbSection->titleLabel->setText(tr("Reverb"));

    pitchSection->setToolTip(tr("【Pitch Shifter & Formant】\nChange your voice pitch freely!\nTwo independent "
                                "layers (A/B) can be processed and mixed🎵\nFormant EQ adjusts voice texture by "
                                "frequency band!"));
    modSection->setToolTip(tr("【Modulation】\nPeriodically modulates your voice!\nChorus: adds width, sounds like "
                              "multiple singers🎤\nFlanger: jet-plane whooshing sound✈️\nTremolo: volume shakes "
                              "rhythmically🌊"));
    radioSection->setToolTip(tr("【Radio Effect】\nMakes your voice sound like an old radio or telephone📻\nNarrow "
                                "the frequency range with Low Cut / High Cut and add Drive for a gritty feel!"));
    delaySection->setToolTip(tr("【Delay & Echo】\nDelays your voice and layers it back!\nTime = echo interval; "
                                "Feedback = echo repeats; Wet = echo strength🏔️"));
    reverbSection->setToolTip(tr("【Reverb】\nSimulates room acoustics!\nRoom Size = small room to large hall; Damp "
                                 "= absorption; Wet = reverb strength🎸"));

    pitchOn->setToolTip(tr("Pitch Shifter & Formant on/off\nRaise/lower your voice pitch and change vocal texture!"));
    modOn->setToolTip(tr("Modulation effect on/off\nEffect that shakes and modulates your voice!"));
    radioOn->setToolTip(tr("Radio effect on/off"));
    delayOn->setToolTip(tr("Delay & Echo on/off"));
    reverbOn->setToolTip(tr("Reverb on/off"));
    for (const SectionRow& r : rows)
        r.grip->setToolTip(tr("Drag to reorder"));

    // Layer A and layer B pitch knobs share this translated semitone suffix.
    const QString semitones = tr("st");
    pitchAKnob->setLabel(tr("Pitch A"));
    pitchAKnob->setSuffix(semitones);
    pitchAKnob->setToolTip(tr("【Layer A】Amount to shift pitch (in semitones)\n+ = higher, - = lower🎵"));
    formantAKnob->setLabel(tr("Formant A"));
    formantAKnob->setToolTip(tr("【Layer A】Changes voice thickness and texture\n+ = thinner/higher, - = "
                                "thicker/deeper"));
    mixABKnob->setToolTip(tr("Mix ratio of Layer A and Layer B\n0% = Layer A only, 100% = Layer B only, 50% = "
                             "equal mix!"));
    pitchBKnob->setLabel(tr("Pitch B"));
    pitchBKnob->setSuffix(semitones);
    pitchBKnob->setToolTip(tr("【Layer B】Amount to shift pitch (in semitones)\nUse a different pitch from Layer A "
                              "for a doubled-voice effect!"));
    formantBKnob->setLabel(tr("Formant B"));
    formantBKnob->setToolTip(tr("【Layer B】Changes voice thickness and texture"));
    pitchWetKnob->setToolTip(tr("Dry/Wet blend of pitch-shifted and original audio\n0% = original only, 100% = "
                                "full pitch shift, 50% = equal mix!"));
    layerBCheck->setText(tr("Enable Layer B"));
    layerBCheck->setToolTip(tr("Splits audio into 2 layers with independent pitch shifting\nUse the MIX knob to "
                               "blend the two layers!"));
    formantEqCheck->setText(tr("Formant EQ (5-band)"));
    formantEqCheck->setToolTip(tr("5-band formant EQ\nEnable to expand the analyzer and knobs\nFine-tune voice "
                                  "texture by frequency band!"));
    // Band numbers run from 1 to 5 in the texts. Only the gain labels contain a word to translate.
    // The frequency and Q labels keep their built texts and get only tooltips.
    for (size_t i = 0; i < 5; ++i) {
        const QString n = QString::number(i + 1);
        formantGainKnobs[i]->setLabel(tr("Gain%1").arg(n));
        formantFreqKnobs[i]->setToolTip(tr("Band %1 center frequency\nAdjust to match voice formants").arg(n));
        formantGainKnobs[i]->setToolTip(tr("Band %1 gain\n+ = boost, - = cut").arg(n));
        formantQKnobs[i]->setToolTip(tr("Band %1 bandwidth (Q)\nHigher = narrower, sharper EQ curve").arg(n));
    }

    roomKnob->setLabel(tr("Room"));
    roomKnob->setToolTip(tr("Room size\nSmall = small room, large = concert hall acoustics🏛️"));
    dampKnob->setLabel(tr("Damp"));
    dampKnob->setToolTip(tr("Sound absorption (damping)\nHigher = treble fades faster (warmer reverb);\nLower = "
                            "bright sparkling reverb remains"));
    reverbLowCutKnob->setLabel(tr("Low Cut"));
    reverbLowCutKnob->setToolTip(tr("Low cut applied to reverb signal\nCuts muddy low-end from the reverb sound"));
    duckingKnob->setLabel(tr("Ducking"));
    duckingKnob->setToolTip(tr("Auto-reduce reverb while speaking\nHigher = voice stays clearer over reverb tail!"));
    reverbMixKnob->setToolTip(tr("Reverb wet/dry ratio\n100% = full reverb, 0% = original only. ~20–40% is usually "
                                 "natural🎙️"));

    delayTimeKnob->setLabel(tr("Time"));
    delayTimeKnob->setToolTip(tr("Echo return time\nShort = fast echo, long = distant mountain echo effect🏔️"));
    delayFeedbackKnob->setLabel(tr("Feedback"));
    delayFeedbackKnob->setToolTip(tr("Number of echo repeats\nHigher = more repetitions! Too high = infinite "
                                     "echo⚠️"));
    delayWetKnob->setLabel(tr("Wet"));
    delayWetKnob->setToolTip(tr("Echo wet/dry ratio\n100% = full echo, 0% = original only. ~30% is usually "
                                "natural"));

    radioLowCutKnob->setLabel(tr("Low Cut"));
    radioLowCutKnob->setToolTip(tr("Low cut boundary\nHigher = more low-end cut, making it sound more "
                                   "telephone-like📞"));
    radioHighCutKnob->setLabel(tr("High Cut"));
    radioHighCutKnob->setToolTip(tr("High cut boundary\nLower = more high-end cut, making it sound more muffled📻"));
    driveKnob->setLabel(tr("Drive"));
    driveKnob->setToolTip(tr("Distortion amount\nHigher = grittier, loudspeaker-like sound! Moderate distortion is "
                             "key📢"));

    rateKnob->setLabel(tr("Rate"));
    rateKnob->setToolTip(tr("Modulation speed (cycles per second)\nFaster = rapid oscillation; slower = gentle "
                            "swaying🌊"));
    depthKnob->setLabel(tr("Depth"));
    depthKnob->setToolTip(tr("Modulation depth (amount of oscillation)\nHigher = more dramatic effect!"));
    modFeedbackKnob->setLabel(tr("Feedback"));
    modFeedbackKnob->setToolTip(tr("Amount of effect signal fed back to input\nHigher = more metallic resonance "
                                   "(especially effective on Flanger)"));
    modWetKnob->setLabel(tr("Wet"));
    modWetKnob->setToolTip(tr("Effect wet/dry ratio\n100% = full effect, 0% = original only. ~50% is usually "
                              "natural"));

    modTypeLabel->setText(tr("Type"));
    modTypeButtons[0]->setText(tr("Chorus"));
    modTypeButtons[1]->setText(tr("Flanger"));
    modTypeButtons[2]->setText(tr("Tremolo"));
    // The modulation type tooltips come from builtinText, not tr(), like the preset button texts
    // below.
    for (size_t i = 0; i < modTypeButtons.size(); ++i)
        modTypeButtons[i]->setToolTip(builtinText(kTypeTooltipIds[i]));

    for (size_t e = 0; e < presetButtons.size(); ++e) {
        const auto& buttons = presetButtons[e];
        // The id tables have four entries per section. A section with more buttons keeps the names
        // and descriptions from its FxPresetDef list for the rest.
        for (size_t i = 0; i < buttons.size() && i < 4; ++i) {
            buttons[i]->setText(builtinText(kPresetNameIds[e][i]));
            buttons[i]->setToolTip(builtinText(kPresetTooltipIds[e][i]));
        }
    }
}

} // namespace Kelvora
