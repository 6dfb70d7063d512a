/*
 * Builds the effects editor panel: three collapsible sections for noise reduction, EQ and filters,
 * and compressor with limiter. Each holds knobs, check boxes and preset buttons, and the EQ
 * section also holds up to five removable band rows. Every user edit ends in onParamChanged, which
 * redraws the EQ curve and compressor graph and emits presetChanged with currentPreset(), a preset
 * read back from the widgets. setPreset goes the other way: it blocks the controls' signals,
 * writes a preset into them, rebuilds the band rows, refreshes both displays and emits once.
 * Preset buttons take the current preset, change one part and pass it to setPreset, and
 * retranslateUi later replaces the construction texts.
 */
#include "ui/panels/EffectPanel.h"

#include "audio/DeepFilterApi.h"
#include "ui/MetaTypes.h"
#include "ui/panels/BuiltinText.h"
#include "ui/widgets/CollapsibleSection.h"
#include "ui/widgets/CompressorDisplay.h"
#include "ui/widgets/EqCurveDisplay.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/TrashButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace Kelvora {

namespace {

// Style for the three checkable filter group boxes; the indicator rules style the check box that
// Qt draws in each group's title.
const char* const kFilterGroupStyle =
    "QGroupBox {  color: #005577;  border: 1px solid rgba(0,170,210,100);  border-radius: "
    "8px; margin-top: 14px; padding-top: 2px;  background: rgba(248,254,255,180);  "
    "font-size: 9pt; font-weight: bold; }"
    "QGroupBox::title {  subcontrol-origin: margin; left: 10px; padding: 0 4px;  color: "
    "#0066AA; background: rgba(235,250,255,220); }"
    "QGroupBox::indicator { width: 14px; height: 14px; border-radius: 3px;  border: 2px "
    "solid rgba(0,170,210,160); background: #FFFFFF; }"
    "QGroupBox::indicator:checked { background: #00AADD; border-color: #0099CC; }"
    "QLabel { color: #005577; background: transparent; font-size: 9pt; }"
    "QCheckBox { color: #005577; spacing: 6px; font-size: 9pt; }"
    "QCheckBox::indicator { width: 14px; height: 14px; border-radius: 3px;  border: 2px "
    "solid rgba(0,170,210,160); background: #FFFFFF; }"
    "QCheckBox::indicator:checked { background: #00AADD; border-color: #0099CC; }";
// Body style for the noise and compressor sections; the EQ body gets no sheet of its own.
const char* const kSectionBodyStyle =
    "QWidget { background: transparent; }"
    "QCheckBox { color: #005577; spacing: 6px; font-size: 9pt; font-weight: bold; }"
    "QCheckBox::indicator { width: 14px; height: 14px; border-radius: 3px;  border: 2px "
    "solid rgba(0,170,210,160); background: #FFFFFF; }"
    "QCheckBox::indicator:checked { background: #00AADD; border-color: #0099CC; }"
    "QLabel { color: #005577; background: transparent; font-size: 9pt; }";
// The thin vertical bar and the zero-height add-line and sub-line rules give the band list a slim
// scroll bar with no arrow buttons.
const char* const kBandScrollStyle =
    "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }"
    "QScrollBar:vertical { width: 5px; background: transparent; margin: 0; }"
    "QScrollBar::handle:vertical { background: rgba(167,139,250,150);  border-radius: 2px; "
    "min-height: 14px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
    "QCheckBox { color: #005577; spacing: 6px; font-size: 9pt; font-weight: bold; }"
    "QCheckBox::indicator { width: 14px; height: 14px; border-radius: 3px;  border: 2px "
    "solid rgba(0,170,210,160); background: #FFFFFF; }"
    "QCheckBox::indicator:checked { background: #00AADD; border-color: #0099CC; }"
    "QLabel { color: #005577; background: transparent; font-size: 9pt; }";
// The #bandRow selector matches only widgets with that object name, which addBandRow gives to each
// band row.
const char* const kBandRowStyle =
    "QWidget#bandRow {  background: rgba(0,170,210,18);  border-radius: 6px; margin: 2px; }";
// togglePresetButton compares a button's whole style sheet with this string and the selected one,
// so the selected state lives in the style; the two strings must stay different.
const char* const kPresetButtonStyle =
    "QPushButton { background: rgba(220,248,242,210);  color: #1A5050; border-radius: 6px; "
    "padding: 5px 8px;  font-size: 8pt; font-weight: bold;  border: 1px solid "
    "rgba(78,205,196,160); }"
    "QPushButton:hover { background: rgba(78,205,196,90);  border-color: #4ECDC4; }"
    "QPushButton:pressed { background: rgba(78,205,196,150); }";
const char* const kPresetButtonSelectedStyle =
    "QPushButton { background: rgba(20,160,140,230);  color: white; border-radius: 6px; "
    "padding: 5px 8px;  font-size: 8pt; font-weight: bold;  border: 1px solid "
    "rgba(10,180,160,200); }"
    "QPushButton:hover { background: rgba(10,140,120,255); color: white; }"
    "QPushButton:pressed { background: rgba(0,120,100,255); color: white; }";
// White text and indicator so the header switch reads on the section's tinted header.
const char* const kHeaderCheckStyle =
    "QCheckBox { color: rgba(255,255,255,220); font-size: 9pt; font-weight: bold; spacing: "
    "5px; }"
    "QCheckBox::indicator { width: 14px; height: 14px; border-radius: 3px;  border: 2px "
    "solid rgba(255,255,255,180); background: rgba(255,255,255,40); }"
    "QCheckBox::indicator:checked {  background: rgba(255,255,255,220); border-color: white; "
    "}";
const char* const kLearnButtonStyle =
    "QPushButton { background: rgba(0,170,210,30);  color: #005577; border-radius: 6px; "
    "padding: 3px 10px;  font-size: 8pt; font-weight: bold;  border: 1px solid "
    "rgba(0,170,210,120); }"
    "QPushButton:hover { background: rgba(0,170,210,70);  border-color: #00AADD; }"
    "QPushButton:pressed { background: rgba(0,170,210,130); }";
// The disabled rule is the look the add button takes once updateAddBandButton finds all kMaxBands
// rows in use.
const char* const kAddBandButtonStyle =
    "QPushButton {  background: rgba(0,170,210,140); color: white; border-radius: 8px;  "
    "padding: 4px 12px; font-size: 9pt; border: none; }"
    "QPushButton:hover { background: rgba(0,190,230,200); }"
    "QPushButton:disabled { background: rgba(0,100,130,80); color: rgba(200,200,200,120); }";
// The label stands straight on the moving stars: a pale plate keeps it readable.
const char* const kNotLearnedStyle =
    "QLabel { color: #4A6070; font-size: 8pt; background: rgba(255,255,255,215); "
    "border: 1px solid rgba(0,170,210,90); border-radius: 6px; padding: 2px 8px; }";
// Only this style contains kLearnedMarker; retranslateUi reads the learned state back by searching
// the label's sheet for it.
const char* const kLearnedStyle =
    "QLabel { color: #007799; font-size: 8pt; font-weight: bold; background: rgba(255,255,255,215); "
    "border: 1px solid rgba(0,170,210,90); border-radius: 6px; padding: 2px 8px; }";
const char* const kBandLabelStyle =
    "color: #0077AA; font-weight: bold; font-size: 8pt; background: transparent;";
const char* const kLimiterLabelStyle =
    "QLabel { color: #0077AA; font-weight: bold; font-size: 8pt; background: transparent; }";
const char* const kPanelStyle = "QWidget { background: transparent; }";
const char* const kTransparentStyle = "background: transparent;";
const char* const kBandSeparatorStyle = "QFrame { color: rgba(0,170,210,100); }";
const char* const kHighCutSeparatorStyle = "QFrame { color: rgba(0,170,210,70); }";
const char* const kLimiterSeparatorStyle = "QFrame { color: rgba(0,170,210,80); }";
// The two noise filters' latency notes. The labels are found again by name when the
// language changes.
struct LatencyNote {
    // The label's object name; retranslateUi finds the label by it, since the panel keeps no
    // pointer to either note.
    const char* objectName;
    const char* text; // English source, translated in the EffectPanel context
};
const LatencyNote kAmbientLatencyText = {"ambientLatencyNote",
                                         QT_TRANSLATE_NOOP("Kelvora::EffectPanel", "① Latency: ~11ms")};
const LatencyNote kAiLatencyText = {"aiLatencyNote", QT_TRANSLATE_NOOP("Kelvora::EffectPanel", "② Latency: ~10ms")};
// The %1 slot takes the translated, HTML-escaped note text.
const char* const kLatencyNoteFormat = "<span style='color:#007799;font-size:8pt;'>%1</span>";

// Translates at call time in the same context the QT_TRANSLATE_NOOP marks use, so each call gives
// the current language; escaping keeps any < or & in a translation from breaking the span.
QString latencyNoteHtml(const LatencyNote& note)
{
    return QString::fromLatin1(kLatencyNoteFormat)
        .arg(QCoreApplication::translate("Kelvora::EffectPanel", note.text).toHtmlEscaped());
}
// The neural filter's "not here" note: dark amber on a pale card, readable over the stars.
const char* const kNeuralNoteStyle =
    "QLabel { color: #8A3A00; background: rgba(255,240,220,235); border: 1px solid rgba(230,140,60,170);"
    " border-radius: 6px; padding: 4px 6px; font-size: 8pt; font-weight: bold; }";

// A knob's range, decimals, unit and the value it shows until the first preset arrives.
struct KnobRange {
    // min and max feed both the knob's setRange and the clamp in valueIn, so a knob and the preset
    // value it yields share one range.
    double min;
    double max;
    // Shown from construction until setPreset first writes a value.
    double initial;
    int decimals;
    const char* suffix;
    // Set only for the frequency ranges: low cut, high cut and band centre.
    bool log = false;
};

// Strength, blend and attenuation knobs run 0..100; shareOf turns strength and blend into 0..1, so
// the initial 75 becomes 0.75.
constexpr KnobRange kStrengthRange{0, 100, 75, 0, "%"};
constexpr KnobRange kAttenuationRange{0, 100, 40, 0, "dB"};
constexpr KnobRange kBlendRange{0, 100, 80, 0, "%"};
constexpr KnobRange kGateThresholdRange{-80, -20, -55, 0, "dB"};
constexpr KnobRange kGateAttackRange{1, 50, 5, 0, "ms"};
constexpr KnobRange kGateHoldRange{10, 500, 150, 0, "ms"};
constexpr KnobRange kGateReleaseRange{50, 1000, 200, 0, "ms"};
constexpr KnobRange kLowCutRange{60, 200, 100, 0, "Hz", true};
constexpr KnobRange kHighCutRange{2000, 20000, 16000, 0, "Hz", true};
constexpr KnobRange kHighCutQRange{0.3, 2.0, 0.707, 1, ""};
constexpr KnobRange kCompThresholdRange{-40, -6, -20, 0, "dB"};
constexpr KnobRange kRatioRange{1, 6, 2, 1, ":1"};
constexpr KnobRange kKneeRange{0, 12, 0, 1, "dB"};
constexpr KnobRange kCompAttackRange{1, 100, 10, 0, "ms"};
constexpr KnobRange kMakeupRange{0, 24, 0, 1, "dB"};
constexpr KnobRange kCeilingRange{-6, -1, -2, 1, "dB"};
constexpr KnobRange kBandHzRange{50, 20000, 1000, 0, "Hz", true};
constexpr KnobRange kBandGainRange{-18, 18, 0, 1, "dB"};
// Band rows start at 1000 Hz, 0 dB and Q 4.0 until setPreset or a curve drag replaces them.
constexpr KnobRange kBandQRange{0.3, 10, 4.0, 1, ""};

// Limits both the number of band rows and each row's bandIndex, which indexes eq.notchBands as
// 0..4.
constexpr int kMaxBands = 5;
// The chain's own limits for the two gains; the faders that set them use the same.
constexpr float kInputGainMinDb = -12.0f;
constexpr float kInputGainMaxDb = 24.0f;
constexpr float kOutputGainMinDb = -12.0f;
constexpr float kOutputGainMaxDb = 12.0f;
// The panel has no controls for these; every preset it builds carries them.
constexpr float kCompReleaseMs = 150.0f;
constexpr float kLimiterReleaseMs = 50.0f;
constexpr float kGateRangeDb = -60.0f;

// The learned state lives only in the label's style; this text tells the two styles apart.
const char* const kLearnedMarker = "007799";

// The range, caption, suffix, decimals and scale are all set before setValue, so the initial value
// is applied against the knob's final range; an empty tool tip leaves none, as band-row knobs
// have.
Knob* makeKnob(QWidget* parent, const QString& label, const KnobRange& r,
               const QString& toolTip = QString())
{
    auto* knob = new Knob(parent);
    knob->setRange(r.min, r.max);
    knob->setLabel(label);
    knob->setSuffix(QString::fromLatin1(r.suffix));
    knob->setDecimals(r.decimals);
    if (r.log)
        knob->setLogScale(true);
    knob->setValue(r.initial);
    if (!toolTip.isEmpty())
        knob->setToolTip(toolTip);
    return knob;
}

// Knob values are doubles; the preset holds floats, kept inside the knob's own range.
float valueIn(const Knob* knob, const KnobRange& r)
{
    // Example: a knob showing 120 with the range 0..100 yields 100.0f.
    return static_cast<float>(std::clamp(knob->value(), r.min, r.max));
}

// A knob of 0..100 that drives a share 0..1.
float shareOf(const Knob* knob)
{
    // Example: 75 gives 0.75; any value above 100 gives 1.0 and any below 0 gives 0.0.
    return static_cast<float>(std::clamp(knob->value() / 100.0, 0.0, 1.0));
}

// A translated caption can be wider than the knob ("Attenuation" in English); the knob then
// grows to show it whole. The font is the one the knob draws its caption with.
void setCaption(Knob* knob, const QString& text)
{
    knob->setLabel(text);
    QFont font = QApplication::font();
    font.setPointSize(8);
    font.setWeight(QFont::Bold);
    // Six pixels beyond the text's advance leave a small margin around the caption.
    const int needed = QFontMetrics(font).horizontalAdvance(text) + 6;
    // Taking the larger of the knob's own hint and the text width means a short caption never
    // shrinks the knob.
    knob->setMinimumWidth(std::max(knob->minimumSizeHint().width(), needed));
}

// A horizontal rule unless another shape is passed; the style sets the line's colour.
QFrame* separator(const char* style, QFrame::Shape shape = QFrame::HLine)
{
    auto* line = new QFrame;
    line->setFrameShape(shape);
    line->setStyleSheet(QString::fromLatin1(style));
    return line;
}

// No margins, so a nested row lines up with the layout it is added to.
QHBoxLayout* row(int spacing)
{
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The whole-section switch sits in the section's header, so it stays reachable while the
// section is folded.
QCheckBox* headerOnCheck(CollapsibleSection* section, const QString& toolTip)
{
    // Starts checked, so the section is on until setPreset says otherwise.
    auto* check = new QCheckBox(QStringLiteral("ON"), section->header);
    check->setChecked(true);
    check->setStyleSheet(QString::fromLatin1(kHeaderCheckStyle));
    check->setToolTip(toolTip);
    // The switch joins the header only when the header's layout is horizontal; otherwise it
    // remains an unplaced child of the header.
    if (auto* headerLayout = qobject_cast<QHBoxLayout*>(section->header->layout()))
        headerLayout->addWidget(check);
    return check;
}

// Rich text is needed for the span that latencyNoteHtml wraps around the text.
QLabel* latencyLabel(const LatencyNote& note, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(note.objectName));
    label->setTextFormat(Qt::RichText);
    label->setText(latencyNoteHtml(note));
    label->setWordWrap(true);
    return label;
}

// Switches the band on and sets all three values; index is not checked and must be below the size
// of notchBands.
void setBand(EqSettings& eq, int index, float hz, float gainDb, float q)
{
    NotchBand& band = eq.notchBands[static_cast<size_t>(index)];
    band.enabled = true;
    band.centerHz = hz;
    band.gainDb = gainDb;
    band.q = q;
}

// PresetButtonDef stores std::string; the panel turns it back with QString::fromStdString.
std::string builtinUtf8(int id)
{
    return builtinText(id).toStdString();
}

// Equaliser preset buttons, with the built-in text ids of their names and tool tips.
constexpr std::array<int, 4> kEqNameIds{0, 3, 4, 5};
constexpr std::array<int, 4> kEqTipIds{25, 26, 27, 28};

// Each apply starts from a fresh EqSettings, so no band from the earlier state is left over; the
// first entry gives only the default EQ. The second, for example, sets band 0 at 5500 Hz, -5 dB, Q
// 3.5 and band 1 at 7500 Hz, -3 dB, Q 3.0.
std::vector<EffectPanel::PresetButtonDef> eqPresetTable()
{
    return {
        {builtinUtf8(kEqNameIds[0]), builtinUtf8(kEqTipIds[0]),
         [](EffectPreset& p) { p.eq = EqSettings(); }},
        {builtinUtf8(kEqNameIds[1]), builtinUtf8(kEqTipIds[1]),
         [](EffectPreset& p) {
             p.eq = EqSettings();
             p.eq.enabled = true;
             setBand(p.eq, 0, 5500.0f, -5.0f, 3.5f);
             setBand(p.eq, 1, 7500.0f, -3.0f, 3.0f);
         }},
        {builtinUtf8(kEqNameIds[2]), builtinUtf8(kEqTipIds[2]),
         [](EffectPreset& p) {
             p.eq = EqSettings();
             p.eq.enabled = true;
             p.eq.lowCutEnabled = true;
             p.eq.lowCutHz = 80.0f;
             setBand(p.eq, 0, 120.0f, 4.0f, 0.7f);
             setBand(p.eq, 1, 600.0f, -2.5f, 1.5f);
             setBand(p.eq, 2, 2500.0f, 2.5f, 2.0f);
         }},
        {builtinUtf8(kEqNameIds[3]), builtinUtf8(kEqTipIds[3]),
         [](EffectPreset& p) {
             p.eq = EqSettings();
             p.eq.enabled = true;
             p.eq.lowCutEnabled = true;
             p.eq.lowCutHz = 100.0f;
             setBand(p.eq, 0, 800.0f, -1.5f, 2.0f);
             setBand(p.eq, 1, 2500.0f, 2.0f, 2.0f);
             setBand(p.eq, 2, 5500.0f, 3.0f, 1.5f);
         }},
    };
}

// Switches on both compressor and limiter and fixes the ceiling at -2 dB; release times are not
// set here, and currentPreset fills them from the constants.
void setDynamics(EffectPreset& p, float thresholdDb, float ratio, float kneeDb, float attackMs,
                 float makeupDb)
{
    p.comp.enabled = true;
    p.comp.thresholdDb = thresholdDb;
    p.comp.ratio = ratio;
    p.comp.kneeDb = kneeDb;
    p.comp.attackMs = attackMs;
    p.comp.makeupGainDb = makeupDb;
    p.limiter.enabled = true;
    p.limiter.ceilingDb = -2.0f;
}

// Pairs with compPresetTable and the buttons by position, as with the EQ arrays.
constexpr std::array<int, 2> kCompNameIds{6, 7};
constexpr std::array<int, 2> kCompTipIds{29, 30};

std::vector<EffectPanel::PresetButtonDef> compPresetTable()
{
    return {
        {builtinUtf8(kCompNameIds[0]), builtinUtf8(kCompTipIds[0]),
         [](EffectPreset& p) { setDynamics(p, -30.0f, 1.8f, 8.0f, 3.0f, 3.0f); }},
        {builtinUtf8(kCompNameIds[1]), builtinUtf8(kCompTipIds[1]),
         [](EffectPreset& p) { setDynamics(p, -20.0f, 4.0f, 4.0f, 30.0f, 2.0f); }},
    };
}

// connectSignals casts a mode button's position to NoiseMode, so position i here must match enum
// value i.
constexpr std::array<int, 2> kNoiseModeNameIds{1, 2};
constexpr std::array<int, 2> kNoiseModeTipIds{23, 24};

// A group of buttons takes as many built-in texts as it has buttons, and no more than ids.
template <size_t N>
void setBuiltinTexts(const std::vector<QPushButton*>& buttons, const std::array<int, N>& ids)
{
    // The minimum keeps the loop inside both the buttons and the ids when their counts differ.
    for (size_t i = 0; i < std::min(buttons.size(), N); ++i)
        buttons[i]->setText(builtinText(ids[i]));
}

template <size_t N>
void setBuiltinTips(const std::vector<QPushButton*>& buttons, const std::array<int, N>& ids)
{
    for (size_t i = 0; i < std::min(buttons.size(), N); ++i)
        buttons[i]->setToolTip(builtinText(ids[i]));
}

// Expanding width with fixed height lets the buttons of one row share the row's width equally.
QPushButton* presetButton(const QString& text, const QString& toolTip, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setStyleSheet(QString::fromUtf8(kPresetButtonStyle));
    button->setToolTip(toolTip);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

void reenableChildren(QGroupBox* group)
{
    // An unchecked group box disables its children; here the check box alone switches the
    // filter, and the knobs stay editable.
    if (!group)
        return;
    // findChildren searches recursively, so knobs and labels in nested layouts are re-enabled too.
    for (QWidget* child : group->findChildren<QWidget*>())
        child->setEnabled(true);
}

} // namespace

// buildUi must run before connectSignals, which connects the member pointers that buildUi creates;
// the profile is filled first so the first currentPreset already carries a full profile.
EffectPanel::EffectPanel(QWidget* parent) : QWidget(parent)
{
    registerMetaTypes();
    noiseProfile.fill(-96.0f);
    buildUi();
    connectSignals();
}

EffectPanel::~EffectPanel()
{
    // setPreset, onParamChanged, addBandRow and updateNeuralFilterNote test this flag and return,
    // so signals sent while child widgets are torn down change nothing.
    destroying = true;
}

// Checkable and checked, so each filter starts switched on; its toggled signal reaches
// onGroupToggled through connectSignals.
QGroupBox* EffectPanel::makeFilterGroup(const QString& title, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    group->setCheckable(true);
    group->setChecked(true);
    group->setStyleSheet(QString::fromUtf8(kFilterGroupStyle));
    return group;
}

// Construction gives the Japanese wording; retranslateUi replaces every text before the
// panel is first shown.
void EffectPanel::buildUi()
{
    // Sections stack from top to bottom in build order, and the closing stretch keeps them at the
    // top of the panel.
    setStyleSheet(QString::fromLatin1(kPanelStyle));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    buildNoiseSection(layout);
    buildEqSection(layout);
    buildCompSection(layout);
    layout->addStretch();
}

void EffectPanel::buildNoiseSection(QVBoxLayout* panelLayout)
{
    noiseSection = new CollapsibleSection(QStringLiteral("ノイズ除去"), this);
    QWidget* body = noiseSection->body;
    body->setStyleSheet(QString::fromUtf8(kSectionBodyStyle));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(6, 6, 6, 8);
    layout->setSpacing(6);

    // One button per noise mode, all in one row; their position in noiseModeButtons is the mode
    // they select.
    auto* modeRow = row(6);
    for (size_t i = 0; i < kNoiseModeNameIds.size(); ++i) {
        auto* button = presetButton(builtinText(kNoiseModeNameIds[i]),
                                    builtinText(kNoiseModeTipIds[i]), body);
        modeRow->addWidget(button);
        noiseModeButtons.push_back(button);
    }
    layout->addLayout(modeRow);

    auto* learnRow = row(8);
    // Starts as not learned; setNoiseProfileStatus later sets both text and style.
    profileStatusLabel = new QLabel(QStringLiteral("⬜ 未学習"), body);
    profileStatusLabel->setStyleSheet(QString::fromLatin1(kNotLearnedStyle));
    noiseLearnButton = new QPushButton(QStringLiteral("🎤 ノイズ学習"), body);
    noiseLearnButton->setFixedHeight(26);
    noiseLearnButton->setStyleSheet(QString::fromLatin1(kLearnButtonStyle));
    noiseLearnButton->setToolTip(QStringLiteral(
        "部屋のノイズを学習して環境ノイズフィルターの精度を上げよう！\n"
        "3秒間の無音を録音して、部屋のノイズの特徴を測定します。"));
    learnRow->addWidget(profileStatusLabel);
    learnRow->addStretch();
    learnRow->addWidget(noiseLearnButton);
    layout->addLayout(learnRow);

    // Ambient filter: a strength knob beside its latency note.
    ambientGroup = makeFilterGroup(QStringLiteral("環境ノイズフィルター"), body);
    auto* ambientLayout = new QVBoxLayout(ambientGroup);
    ambientLayout->setSpacing(6);
    auto* ambientRow = row(10);
    strengthKnob = makeKnob(ambientGroup, QStringLiteral("強さ"), kStrengthRange,
                            QStringLiteral("ノイズ除去の強さ！\n"
                                           "高いほどノイズが減るけど、"
                                           "上げすぎると声質が変わることも"));
    ambientRow->addWidget(strengthKnob);
    ambientRow->addWidget(latencyLabel(kAmbientLatencyText, ambientGroup));
    ambientRow->addStretch();
    ambientLayout->addLayout(ambientRow);
    layout->addWidget(ambientGroup);

    // AI filter: attenuation and blend knobs, a latency note, and a hidden status card under the
    // row.
    aiGroup = makeFilterGroup(QStringLiteral("AIノイズフィルター"), body);
    auto* aiLayout = new QVBoxLayout(aiGroup);
    aiLayout->setSpacing(6);
    auto* aiRow = row(10);
    attenuationKnob = makeKnob(aiGroup, QStringLiteral("減衰量"), kAttenuationRange,
                               QStringLiteral("ノイズ除去の強さ (dB)\n"
                                              "高いほどノイズが減るけど、"
                                              "上げすぎると声質が変わることも"));
    blendKnob = makeKnob(aiGroup, QStringLiteral("ブレンド"), kBlendRange,
                         QStringLiteral("AIフィルターを混ぜる量\n"
                                        "100% = AIフィルターのみ、0% = 元の声のみ！"));
    aiRow->addWidget(attenuationKnob);
    aiRow->addWidget(blendKnob);
    aiRow->addWidget(latencyLabel(kAiLatencyText, aiGroup));
    aiRow->addStretch();
    aiLayout->addLayout(aiRow);
    // Stays hidden until updateNeuralFilterNote finds the filter not running.
    aiStatusLabel = new QLabel(aiGroup);
    aiStatusLabel->setWordWrap(true);
    aiStatusLabel->setStyleSheet(QString::fromLatin1(kNeuralNoteStyle));
    aiStatusLabel->setVisible(false);
    aiLayout->addWidget(aiStatusLabel);
    layout->addWidget(aiGroup);
    // Lives in the section body, outside aiGroup, so it can still show when setEasyMode hides the
    // group.
    aiEasyNote = new QLabel(body);
    aiEasyNote->setWordWrap(true);
    aiEasyNote->setStyleSheet(QString::fromLatin1(kNeuralNoteStyle));
    aiEasyNote->setVisible(false);
    layout->addWidget(aiEasyNote);

    gateGroup = makeFilterGroup(QStringLiteral("ノイズゲート"), body);
    // The gate group lays its four knobs straight into a horizontal layout, with no inner row or
    // note.
    auto* gateRow = new QHBoxLayout(gateGroup);
    gateRow->setSpacing(10);
    gateThresholdKnob = makeKnob(gateGroup, QStringLiteral("Thresh"), kGateThresholdRange,
                                 QStringLiteral("ゲートのしきい値\n"
                                                "これより小さい音はカット！\n"
                                                "低いほど細かい音も通り、"
                                                "高いほどノイズをよくカット"));
    gateAttackKnob = makeKnob(gateGroup, QStringLiteral("Attack"), kGateAttackRange,
                              QStringLiteral("ゲートが開くまでの時間\n"
                                             "話し始めてから音が出るまでのミリ秒。"
                                             "小さいほど反応が速い！"));
    gateHoldKnob = makeKnob(gateGroup, QStringLiteral("Hold"), kGateHoldRange,
                            QStringLiteral("ゲートを開けたままにする時間\n"
                                           "少しの間開けておいて、話の短い途切れをつなぐ"));
    gateReleaseKnob = makeKnob(gateGroup, QStringLiteral("Rel"), kGateReleaseRange,
                               QStringLiteral("ゲートが閉じる時間（フェードアウト）\n"
                                              "長いほど滑らかに消え、短いほどスパッと切れる"));
    for (Knob* knob : {gateThresholdKnob, gateAttackKnob, gateHoldKnob, gateReleaseKnob})
        gateRow->addWidget(knob);
    gateRow->addStretch();
    layout->addWidget(gateGroup);

    panelLayout->addWidget(noiseSection);
}

void EffectPanel::buildEqSection(QVBoxLayout* panelLayout)
{
    eqSection = new CollapsibleSection(QStringLiteral("EQ / フィルター"), this);
    // The EQ master switch; when unchecked, currentPreset switches off every EQ filter.
    eqOnCheck = headerOnCheck(eqSection, QStringLiteral("EQ全体のオン/オフ"));

    // The body keeps the section's own tinted style.
    QWidget* body = eqSection->body;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);

    // The table is needed only for this loop: each click lambda keeps its own copy of its row.
    const std::vector<PresetButtonDef> table = eqPresetTable();
    QHBoxLayout* buttonRow = nullptr;
    for (size_t i = 0; i < table.size(); ++i) {
        // A new row starts at every even index, so the four EQ presets fill two rows of two.
        if (i % 2 == 0) {
            buttonRow = row(6);
            layout->addLayout(buttonRow);
        }
        const PresetButtonDef& def = table[i];
        auto* button = presetButton(QString::fromStdString(def.name),
                                    QString::fromStdString(def.tooltip), body);
        buttonRow->addWidget(button);
        eqPresetButtons.push_back(button);
        connect(button, &QPushButton::clicked, this,
                [this, def, button] { onEqPresetClicked(def, button); });
    }

    eqDisplay = new EqCurveDisplay(body);
    layout->addWidget(eqDisplay);

    // Fixed at 206 pixels so added bands scroll instead of growing the panel; widget-resizable
    // keeps the band list as wide as the area.
    bandScrollArea = new QScrollArea(body);
    bandScrollArea->setWidgetResizable(true);
    bandScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bandScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    bandScrollArea->setFrameShape(QFrame::NoFrame);
    bandScrollArea->setFixedHeight(206);
    bandScrollArea->setStyleSheet(QString::fromLatin1(kBandScrollStyle));
    // Has no parent until setWidget hands it to the scroll area once it is filled.
    auto* bands = new QWidget;
    auto* bandsLayout = new QVBoxLayout(bands);
    bandsLayout->setContentsMargins(0, 4, 4, 4);
    bandsLayout->setSpacing(4);

    auto* lowCutRow = row(10);
    lowCutRow->setAlignment(Qt::AlignLeft);
    lowCutCheck = new QCheckBox(QStringLiteral("Low Cut"), bands);
    lowCutCheck->setFixedWidth(110);
    lowCutCheck->setToolTip(QStringLiteral("ローカット（ハイパスフィルター）\n"
                                           "設定した周波数より低い音をすべてカット！\n"
                                           "マイクのゴロゴロ音や低音のハムノイズの除去に🔊"));
    lowCutKnob = makeKnob(bands, QStringLiteral("Hz"), kLowCutRange,
                          QStringLiteral("ローカットの境目の周波数\n"
                                         "これより低い音はすべて除去！\n"
                                         "まずは 100 Hz くらいから始めるのがおすすめ"));
    lowCutRow->addWidget(lowCutCheck);
    lowCutRow->addWidget(lowCutKnob);
    lowCutRow->addStretch();
    bandsLayout->addLayout(lowCutRow);
    bandsLayout->addWidget(separator(kBandSeparatorStyle));

    // addBandRow appends rows into bandLayout, so band rows always appear between the low-cut row
    // and the add button.
    bandContainer = new QWidget(bands);
    bandContainer->setStyleSheet(QString::fromLatin1(kTransparentStyle));
    bandLayout = new QVBoxLayout(bandContainer);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    bandLayout->setSpacing(4);
    bandsLayout->addWidget(bandContainer);

    addBandButton = new QPushButton(QStringLiteral("+ バンド追加"), bands);
    addBandButton->setStyleSheet(QString::fromLatin1(kAddBandButtonStyle));
    bandsLayout->addWidget(addBandButton);
    bandsLayout->addWidget(separator(kHighCutSeparatorStyle));

    auto* highCutRow = row(10);
    highCutRow->setAlignment(Qt::AlignLeft);
    highCutCheck = new QCheckBox(QStringLiteral("High Cut"), bands);
    highCutCheck->setFixedWidth(110);
    highCutCheck->setToolTip(QStringLiteral("ハイカット（ローパスフィルター）\n"
                                            "設定した周波数より高い音をすべてカット！\n"
                                            "耳障りな高音ノイズを除去🔉"));
    highCutKnob = makeKnob(bands, QStringLiteral("Hz"), kHighCutRange,
                           QStringLiteral("ハイカットの境目の周波数\n"
                                          "これより高い音はすべて除去！\n"
                                          "声の帯域は約 100 Hz～8000 Hz なので、"
                                          "16000 Hz くらいがおすすめ"));
    highCutQKnob = makeKnob(bands, QStringLiteral("Q"), kHighCutQRange,
                            QStringLiteral("カットの急峻さ（Q値）\n"
                                           "小さいほど緩やかに、大きいほど鋭くカット"));
    highCutRow->addWidget(highCutCheck);
    highCutRow->addWidget(highCutKnob);
    highCutRow->addWidget(highCutQKnob);
    highCutRow->addStretch();
    bandsLayout->addLayout(highCutRow);
    bandsLayout->addStretch();

    // The list is given to the scroll area only after every row is in place.
    bandScrollArea->setWidget(bands);
    layout->addWidget(bandScrollArea);

    panelLayout->addWidget(eqSection);
}

void EffectPanel::buildCompSection(QVBoxLayout* panelLayout)
{
    compSection = new CollapsibleSection(QStringLiteral("コンプレッサー / リミッター"), this);
    compOnCheck = headerOnCheck(compSection, QStringLiteral("コンプレッサー / リミッター全体のオン/オフ"));

    QWidget* body = compSection->body;
    body->setStyleSheet(QString::fromUtf8(kSectionBodyStyle));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(6);

    auto* buttonRow = row(6);
    // Both compressor presets share one row.
    for (const PresetButtonDef& def : compPresetTable()) {
        auto* button = presetButton(QString::fromStdString(def.name),
                                    QString::fromStdString(def.tooltip), body);
        buttonRow->addWidget(button);
        compPresetButtons.push_back(button);
        connect(button, &QPushButton::clicked, this,
                [this, def, button] { onCompPresetClicked(def, button); });
    }
    layout->addLayout(buttonRow);

    // Display and knobs share one container so setEasyMode hides them together while the preset
    // buttons stay.
    compKnobArea = new QWidget(body);
    compKnobArea->setStyleSheet(QString::fromLatin1(kTransparentStyle));
    auto* areaLayout = new QVBoxLayout(compKnobArea);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->setSpacing(6);
    compDisplay = new CompressorDisplay(compKnobArea);
    areaLayout->addWidget(compDisplay);

    auto* knobRow = row(10);
    compThresholdKnob = makeKnob(compKnobArea, QStringLiteral("Thresh"), kCompThresholdRange,
                                 QStringLiteral("圧縮が始まる音量のしきい値\n"
                                                "このレベルを超えると圧縮がかかる！\n"
                                                "低いほど早く圧縮が始まる"));
    ratioKnob = makeKnob(compKnobArea, QStringLiteral("Ratio"), kRatioRange,
                         QStringLiteral("圧縮の比率\n"
                                        "2:1 なら、"
                                        "しきい値を 2 dB 超えても 1 dB しか大きくならない\n"
                                        "高いほど強く圧縮！"));
    kneeKnob = makeKnob(compKnobArea, QStringLiteral("Knee"), kKneeRange,
                        QStringLiteral("圧縮のかかり始めの柔らかさ\n"
                                       "0 = 急にかかる、高いほど滑らかにかかる"));
    compAttackKnob = makeKnob(compKnobArea, QStringLiteral("Attack"), kCompAttackRange,
                              QStringLiteral("コンプレッサーが反応するまでの時間\n"
                                             "短いほど大きな音に素早く反応"));
    makeupKnob = makeKnob(compKnobArea, QStringLiteral("Makeup"), kMakeupRange,
                          QStringLiteral("圧縮で下がった音量を補うメイクアップゲイン\n"
                                         "強く圧縮したあとの音量を取り戻せる✨"));
    for (Knob* knob : {compThresholdKnob, ratioKnob, kneeKnob, compAttackKnob, makeupKnob})
        knobRow->addWidget(knob);
    knobRow->addStretch();
    areaLayout->addLayout(knobRow);
    areaLayout->addWidget(separator(kLimiterSeparatorStyle));

    auto* limiterRow = row(10);
    auto* limiterLabel = new QLabel(QStringLiteral("Limiter"), compKnobArea);
    limiterLabel->setStyleSheet(QString::fromLatin1(kLimiterLabelStyle));
    ceilingKnob = makeKnob(compKnobArea, QStringLiteral("Ceiling"), kCeilingRange,
                           QStringLiteral("音量の上限\n"
                                          "出力をこのレベルで必ず抑える！\n"
                                          "音割れ（クリッピング）を防ぐ🚫"));
    limiterRow->addWidget(limiterLabel);
    limiterRow->addWidget(ceilingKnob);
    limiterRow->addStretch();
    areaLayout->addLayout(limiterRow);
    layout->addWidget(compKnobArea);

    panelLayout->addWidget(compSection);
}

void EffectPanel::connectSignals()
{
    // Each lambda captures its group, so onGroupToggled knows which filter changed.
    for (QGroupBox* group : {ambientGroup, aiGroup, gateGroup})
        connect(group, &QGroupBox::toggled, this, [this, group] { onGroupToggled(group); });
    // Fixed knobs only; the knobs of band rows are connected in addBandRow as rows appear.
    for (Knob* knob : {strengthKnob, attenuationKnob, blendKnob, gateThresholdKnob, gateAttackKnob,
                       gateHoldKnob, gateReleaseKnob, lowCutKnob, highCutKnob, highCutQKnob,
                       compThresholdKnob, ratioKnob, kneeKnob, compAttackKnob, makeupKnob,
                       ceilingKnob})
        connect(knob, &Knob::valueChanged, this, &EffectPanel::onParamChanged);
    for (QCheckBox* check : {eqOnCheck, lowCutCheck, highCutCheck, compOnCheck})
        connect(check, &QCheckBox::toggled, this, &EffectPanel::onParamChanged);
    connect(addBandButton, &QPushButton::clicked, this, &EffectPanel::onAddBandClicked);
    // Drags on the curve come back through these three handlers, which move the matching knob and
    // then emit.
    connect(eqDisplay, &EqCurveDisplay::notchBandChanged, this, &EffectPanel::applyNotchBand);
    connect(eqDisplay, &EqCurveDisplay::lowCutChanged, this, &EffectPanel::onLowCutDragged);
    connect(eqDisplay, &EqCurveDisplay::highCutChanged, this, &EffectPanel::onHighCutDragged);
    // The button's position becomes its mode, captured by value with the button for the style
    // toggle.
    for (size_t i = 0; i < noiseModeButtons.size(); ++i) {
        QPushButton* button = noiseModeButtons[i];
        const auto mode = static_cast<NoiseMode>(i);
        connect(button, &QPushButton::clicked, this,
                [this, mode, button] { onNoiseModeClicked(mode, button); });
    }
    // Forwarded signal to signal; the panel itself records nothing.
    connect(noiseLearnButton, &QPushButton::clicked, this, &EffectPanel::noiseLearnRequested);
}

// Unchecking a group disables its children, so they are re-enabled first; the AI group also
// changes whether the easy-view note shows, and then the new preset is emitted.
void EffectPanel::onGroupToggled(QGroupBox* group)
{
    reenableChildren(group);
    if (group == aiGroup)
        updateNeuralFilterNote();
    onParamChanged();
}

// Stores the three flags and rebuilds the note from them.
void EffectPanel::setNeuralFilterStatus(bool runs, bool libraryFound, bool modelFound)
{
    neuralFilterRuns = runs;
    neuralLibraryFound = libraryFound;
    neuralModelFound = modelFound;
    updateNeuralFilterNote();
}

void EffectPanel::updateNeuralFilterNote()
{
    // The pointer checks let this run before buildUi has made the labels or after teardown has
    // begun.
    if (destroying || !aiStatusLabel || !aiEasyNote || !aiGroup)
        return;
    // A running filter needs no note, so both labels hide.
    if (neuralFilterRuns) {
        aiStatusLabel->setVisible(false);
        aiEasyNote->setVisible(false);
        return;
    }
    const QString library = QString::fromLatin1(kDeepFilterLibraryFile);
    const QString model = QString::fromLatin1(kDeepFilterModelFile);
    QString text;
    // Four cases, tested in order: library and model both missing, library only, model only, and
    // both present but not started. Example: library found, model missing selects the third text,
    // naming the model file.
    if (!neuralLibraryFound && !neuralModelFound)
        text = tr("⚠ Not installed: this filter does nothing here. It needs the DeepFilterNet library (%1) "
                  "beside the plug-in and its model (%2) in the plug-in's data folder.")
                   .arg(library, model);
    else if (!neuralLibraryFound)
        text = tr("⚠ Not installed: this filter does nothing here. It needs the DeepFilterNet library (%1) "
                  "beside the plug-in.")
                   .arg(library);
    else if (!neuralModelFound)
        text = tr("⚠ Not installed: this filter does nothing here. It needs its model (%1) in the plug-in's "
                  "data folder.")
                   .arg(model);
    else
        text = tr("⚠ Not running: the DeepFilterNet library could not start with its model (%1), so this "
                  "filter does nothing here.")
                   .arg(model);
    aiStatusLabel->setText(text);
    aiStatusLabel->setVisible(true);
    // The easy note is refilled every call so its text follows the current language as well.
    aiEasyNote->setText(tr("⚠ The AI Noise Filter is switched on but cannot run here, so it removes no "
                           "noise. Switch to Advanced Mode to see what it needs."));
    // The easy view hides the group; there the note speaks only for a filter switched on.
    aiEasyNote->setVisible(aiGroup->isHidden() && aiGroup->isChecked());
}

// Reads the whole preset from the widgets; only the two gains come from fields, clamped here.
// Example: an input gain of 30 dB gives 24, an output gain of -20 dB gives -12.
EffectPreset EffectPanel::currentPreset() const
{
    EffectPreset p;
    p.inputGainDb = std::clamp(inputGainDb, kInputGainMinDb, kInputGainMaxDb);
    p.outputGainDb = std::clamp(outputGainDb, kOutputGainMinDb, kOutputGainMaxDb);

    p.ambientNoise.enabled = ambientGroup->isChecked();
    p.ambientNoise.strength = shareOf(strengthKnob);
    // The profile is copied from the panel's field, set by setPreset; no widget holds it.
    p.ambientNoise.noiseProfile = noiseProfile;

    p.aiNoise.enabled = aiGroup->isChecked();
    p.aiNoise.attenuationDb = valueIn(attenuationKnob, kAttenuationRange);
    p.aiNoise.blend = shareOf(blendKnob);

    p.gate.enabled = gateGroup->isChecked();
    p.gate.thresholdDb = valueIn(gateThresholdKnob, kGateThresholdRange);
    p.gate.attackMs = valueIn(gateAttackKnob, kGateAttackRange);
    p.gate.holdMs = valueIn(gateHoldKnob, kGateHoldRange);
    p.gate.releaseMs = valueIn(gateReleaseKnob, kGateReleaseRange);
    p.gate.rangeDb = kGateRangeDb;

    EqSettings& eq = p.eq;
    eq.lowCutEnabled = lowCutCheck->isChecked();
    eq.lowCutHz = valueIn(lowCutKnob, kLowCutRange);
    eq.highCutEnabled = highCutCheck->isChecked();
    eq.highCutHz = static_cast<float>(highCutKnob->value());
    eq.highCutQ = static_cast<float>(highCutQKnob->value());
    // Each row fills the notch band its bandIndex names, so the order of rows does not matter; an
    // index outside 0..4 is skipped, and bands with no row keep the defaults of EqSettings.
    for (const BandRow& band : bandRows) {
        if (band.bandIndex < 0 || band.bandIndex >= kMaxBands)
            continue;
        NotchBand& notch = eq.notchBands[static_cast<size_t>(band.bandIndex)];
        notch.enabled = true;
        notch.centerHz = static_cast<float>(band.hzKnob->value());
        notch.gainDb = static_cast<float>(band.gainKnob->value());
        notch.q = static_cast<float>(band.qKnob->value());
    }
    // The EQ counts as on only with the master switch on and at least one filter in use. Example:
    // switch on, both cuts off, no high shelf and no band rows gives eq.enabled false.
    const bool anyBand = std::any_of(eq.notchBands.begin(), eq.notchBands.end(),
                                     [](const NotchBand& b) { return b.enabled; });
    const bool anyFilter = eq.lowCutEnabled || eq.highCutEnabled || eq.highShelfEnabled || anyBand;
    eq.enabled = eqOnCheck->isChecked() && anyFilter;
    // With the master off, every sub-filter is switched off in the preset too, while the knobs
    // keep their values for when it comes back on.
    if (!eqOnCheck->isChecked()) {
        eq.lowCutEnabled = false;
        eq.highShelfEnabled = false;
        eq.highCutEnabled = false;
        for (NotchBand& band : eq.notchBands)
            band.enabled = false;
    }

    // One switch serves compressor and limiter.
    const bool dynamicsOn = compOnCheck->isChecked();
    // Compressor and limiter are both switched by compOnCheck, and their release times come from
    // the constants, since the panel has no controls for them.
    p.comp.enabled = dynamicsOn;
    p.comp.thresholdDb = valueIn(compThresholdKnob, kCompThresholdRange);
    p.comp.ratio = valueIn(ratioKnob, kRatioRange);
    p.comp.kneeDb = valueIn(kneeKnob, kKneeRange);
    p.comp.attackMs = valueIn(compAttackKnob, kCompAttackRange);
    p.comp.makeupGainDb = valueIn(makeupKnob, kMakeupRange);
    p.comp.releaseMs = kCompReleaseMs;
    p.limiter.enabled = dynamicsOn;
    p.limiter.ceilingDb = valueIn(ceilingKnob, kCeilingRange);
    p.limiter.releaseMs = kLimiterReleaseMs;

    p.active = true;
    return p;
}

// All 23 controls are blocked so no setValue or setChecked sends a half-applied preset; the single
// emit at the end comes after the blockers go out of scope.
void EffectPanel::setPreset(const EffectPreset& p)
{
    if (destroying)
        return;
    {
        std::vector<QSignalBlocker> blockers;
        // The reserve matches the 23 controls listed below, so the vector does not grow while it
        // fills.
        blockers.reserve(23);
        for (QObject* control :
             std::initializer_list<QObject*>{ambientGroup, aiGroup, gateGroup, strengthKnob,
                                             attenuationKnob, blendKnob, gateThresholdKnob,
                                             gateAttackKnob, gateHoldKnob, gateReleaseKnob,
                                             lowCutKnob, highCutKnob, highCutQKnob,
                                             compThresholdKnob, ratioKnob, kneeKnob,
                                             compAttackKnob, makeupKnob, ceilingKnob, eqOnCheck,
                                             lowCutCheck, highCutCheck, compOnCheck})
            blockers.emplace_back(control);

        inputGainDb = p.inputGainDb;
        outputGainDb = p.outputGainDb;

        ambientGroup->setChecked(p.ambientNoise.enabled);
        // Shares go back to the knobs' 0..100 scale: a strength of 0.75 shows as 75.
        strengthKnob->setValue(p.ambientNoise.strength * 100.0);
        noiseProfile = p.ambientNoise.noiseProfile;

        aiGroup->setChecked(p.aiNoise.enabled);
        attenuationKnob->setValue(p.aiNoise.attenuationDb);
        blendKnob->setValue(p.aiNoise.blend * 100.0);

        gateGroup->setChecked(p.gate.enabled);
        gateThresholdKnob->setValue(p.gate.thresholdDb);
        gateAttackKnob->setValue(p.gate.attackMs);
        gateHoldKnob->setValue(p.gate.holdMs);
        gateReleaseKnob->setValue(p.gate.releaseMs);

        // currentPreset clears eq.enabled when no filter is in use, so a preset with the EQ
        // enabled but no filters comes back unchecked when it is read again.
        eqOnCheck->setChecked(p.eq.enabled);
        lowCutCheck->setChecked(p.eq.lowCutEnabled);
        lowCutKnob->setValue(p.eq.lowCutHz);
        highCutCheck->setChecked(p.eq.highCutEnabled);
        highCutKnob->setValue(p.eq.highCutHz);
        highCutQKnob->setValue(p.eq.highCutQ);

        // Every existing row is unhooked and deleted at once, unlike removeBandRow, which defers
        // deletion.
        while (!bandRows.empty()) {
            takeOutBandRow(bandRows.back());
            delete bandRows.back().row;
            bandRows.pop_back();
        }
        // One row per enabled band, in band order; addBandRow can return without adding, so the
        // check on the last row keeps values from landing in another band's row.
        for (int i = 0; i < kMaxBands; ++i) {
            const NotchBand& band = p.eq.notchBands[static_cast<size_t>(i)];
            if (!band.enabled)
                continue;
            addBandRow(i);
            if (bandRows.empty() || bandRows.back().bandIndex != i)
                continue;
            const BandRow& added = bandRows.back();
            // The new row's knobs are connected to onParamChanged in addBandRow and are not among
            // the outer blockers, so they get their own.
            const QSignalBlocker hz(added.hzKnob), gain(added.gainKnob), q(added.qKnob);
            added.hzKnob->setValue(band.centerHz);
            added.gainKnob->setValue(band.gainDb);
            added.qKnob->setValue(band.q);
        }
        updateAddBandButton();

        // One switch drives both stages, so it is checked if either is on. Example: compressor off
        // and limiter on leaves it checked, and the next currentPreset turns both on.
        compOnCheck->setChecked(p.comp.enabled || p.limiter.enabled);
        compThresholdKnob->setValue(p.comp.thresholdDb);
        ratioKnob->setValue(p.comp.ratio);
        kneeKnob->setValue(p.comp.kneeDb);
        compAttackKnob->setValue(p.comp.attackMs);
        makeupKnob->setValue(p.comp.makeupGainDb);
        ceilingKnob->setValue(p.limiter.ceilingDb);

        // The group boxes changed state with signals blocked, so onGroupToggled did not run; their
        // children are re-enabled here.
        for (QGroupBox* group : {ambientGroup, aiGroup, gateGroup})
            reenableChildren(group);
        updateNeuralFilterNote();

        updateAddBandButton();
        syncEqDisplay();
        // The preset's own values, also where a knob clamped them, until the next edit.
        showCompParameters(p.comp.thresholdDb, p.comp.ratio, p.comp.kneeDb, p.comp.makeupGainDb,
                           p.limiter.ceilingDb);
        // The label follows the profile the chain gets: a reset or a left noise mode drops it.
        setNoiseProfileStatus(noiseProfileLearned(noiseProfile));
    }
    // currentPreset is read back from the widgets, so the emitted preset carries any clamping the
    // controls applied and the EQ master rule of currentPreset.
    emit presetChanged(currentPreset());
}

void EffectPanel::resetToDefaults()
{
    // A default EffectPreset goes through the same path as any other preset, rows and emit
    // included.
    setPreset(EffectPreset());
}

void EffectPanel::setInputGain(float dB)
{
    // Only stored: nothing is emitted, and the value reaches the chain, clamped, with the next
    // currentPreset.
    inputGainDb = dB;
}

void EffectPanel::setOutputGain(float dB)
{
    outputGainDb = dB;
}

// The compressor graph gets the raw knob values here, whereas setPreset shows the preset's own.
void EffectPanel::onParamChanged()
{
    if (destroying)
        return;
    syncEqDisplay();
    showCompParameters(static_cast<float>(compThresholdKnob->value()),
                       static_cast<float>(ratioKnob->value()),
                       static_cast<float>(kneeKnob->value()),
                       static_cast<float>(makeupKnob->value()),
                       static_cast<float>(ceilingKnob->value()));
    emit presetChanged(currentPreset());
}

void EffectPanel::showCompParameters(float thresholdDb, float ratio, float kneeDb,
                                     float makeupDb, float ceilingDb)
{
    if (!compDisplay)
        return;
    compDisplay->thresholdDb = thresholdDb;
    compDisplay->ratio = ratio;
    compDisplay->kneeDb = kneeDb;
    compDisplay->makeupDb = makeupDb;
    compDisplay->ceilingDb = ceilingDb;
    compDisplay->update();
}

// A whole preset is built just to take its EQ, so the curve follows the same master-switch and
// band rules as the emitted preset.
void EffectPanel::syncEqDisplay()
{
    if (!eqDisplay)
        return;
    eqDisplay->eq = currentPreset().eq;
    eqDisplay->update();
}

// The caller chooses bandIndex; the caption is one-based, so index 2 shows "Band 3".
void EffectPanel::addBandRow(int bandIndex)
{
    if (destroying || !bandContainer || !bandLayout)
        return;
    BandRow band;
    band.bandIndex = bandIndex;
    band.row = new QWidget(bandContainer);
    band.row->setObjectName(QStringLiteral("bandRow"));
    band.row->setStyleSheet(QString::fromLatin1(kBandRowStyle));
    // A plain QWidget paints a style-sheet background only with this attribute.
    band.row->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(band.row);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(8);

    auto* label = new QLabel(QStringLiteral("Band %1").arg(bandIndex + 1), band.row);
    label->setFixedWidth(46);
    label->setStyleSheet(QString::fromLatin1(kBandLabelStyle));
    band.hzKnob = makeKnob(band.row, QStringLiteral("Hz"), kBandHzRange);
    band.gainKnob = makeKnob(band.row, QStringLiteral("Gain"), kBandGainRange);
    band.qKnob = makeKnob(band.row, QStringLiteral("Q"), kBandQRange);
    // The delete tip is set here in the current language and again by retranslateUi.
    band.trashButton = new TrashButton(band.row);
    band.trashButton->setToolTip(tr("Delete band"));
    layout->addWidget(label);
    layout->addWidget(band.hzKnob);
    layout->addWidget(band.gainKnob);
    layout->addWidget(band.qKnob);
    layout->addWidget(band.trashButton);

    bandLayout->addWidget(band.row);
    // The vector keeps a copy holding raw pointers; the widgets belong to the row widget through
    // Qt parenting.
    bandRows.push_back(band);
    for (Knob* knob : {band.hzKnob, band.gainKnob, band.qKnob})
        connect(knob, &Knob::valueChanged, this, &EffectPanel::onParamChanged);
    // The lambda captures the row widget rather than a position, because positions shift after a
    // removal; onBandTrashClicked looks the position up at click time.
    QWidget* rowWidget = band.row;
    connect(band.trashButton, &QPushButton::clicked, this,
            [this, rowWidget] { onBandTrashClicked(rowWidget); });
}

// Cuts every connection from the row's knobs and trash button to the panel, then takes the row out
// of the layout and hides it; deleting it is left to the caller.
void EffectPanel::takeOutBandRow(const BandRow& band)
{
    for (QObject* sender : std::initializer_list<QObject*>{band.hzKnob, band.gainKnob, band.qKnob,
                                                           band.trashButton})
        disconnect(sender, nullptr, this, nullptr);
    bandLayout->removeWidget(band.row);
    band.row->hide();
}

void EffectPanel::removeBandRow(int position)
{
    // An out-of-range position changes nothing and emits nothing.
    if (position < 0 || position >= static_cast<int>(bandRows.size()))
        return;
    const auto at = bandRows.begin() + position;
    takeOutBandRow(*at);
    // The trash button that asked for this is still inside its own click.
    at->row->deleteLater();
    // Only the vector entry is erased now; the widget goes later through deleteLater.
    bandRows.erase(at);
    updateAddBandButton();
    onParamChanged();
}

// Enabled while fewer than kMaxBands rows exist: at five rows the button turns off.
void EffectPanel::updateAddBandButton()
{
    if (addBandButton)
        addBandButton->setEnabled(static_cast<int>(bandRows.size()) < kMaxBands);
}

// Matches the dragged band by bandIndex, not by position; the knobs are blocked so the drag ends
// in one emit from onParamChanged, which also runs when no row matches.
void EffectPanel::applyNotchBand(int bandIdx, float hz, float gainDb, float q)
{
    const auto match = std::find_if(bandRows.begin(), bandRows.end(),
                                    [bandIdx](const BandRow& b) { return b.bandIndex == bandIdx; });
    if (match != bandRows.end()) {
        const QSignalBlocker hzBlock(match->hzKnob), gainBlock(match->gainKnob),
            qBlock(match->qKnob);
        match->hzKnob->setValue(hz);
        match->gainKnob->setValue(gainDb);
        match->qKnob->setValue(q);
    }
    onParamChanged();
}

// Example: rows with indices 0, 1 and 3 make this choose 2.
void EffectPanel::onAddBandClicked()
{
    // The lowest band number that no row has.
    int index = 0;
    while (index < kMaxBands
           && std::any_of(bandRows.begin(), bandRows.end(),
                          [index](const BandRow& b) { return b.bandIndex == index; }))
        ++index;
    // With all five indices taken the loop stops at 5 and nothing is added.
    if (index < kMaxBands) {
        addBandRow(index);
        onParamChanged();
    }
    updateAddBandButton();
}

// The row is found by its widget, so the position is correct even after earlier removals.
void EffectPanel::onBandTrashClicked(QWidget* row)
{
    const auto match = std::find_if(bandRows.begin(), bandRows.end(),
                                    [row](const BandRow& b) { return b.row == row; });
    if (match != bandRows.end())
        removeBandRow(static_cast<int>(match - bandRows.begin()));
}

// The knob is blocked while it moves so its valueChanged does not call onParamChanged a second
// time.
void EffectPanel::onLowCutDragged(float hz)
{
    {
        const QSignalBlocker block(lowCutKnob);
        lowCutKnob->setValue(hz);
    }
    onParamChanged();
}

void EffectPanel::onHighCutDragged(float hz)
{
    {
        const QSignalBlocker block(highCutKnob);
        highCutKnob->setValue(hz);
    }
    onParamChanged();
}

// Returns true when the clicked button becomes the selected one. Clicking the button that is
// already selected clears the whole group and returns false; selection is known only from exact
// style equality.
bool EffectPanel::togglePresetButton(std::vector<QPushButton*>& group, QPushButton* button)
{
    const QString selected = QString::fromUtf8(kPresetButtonSelectedStyle);
    const QString normal = QString::fromUtf8(kPresetButtonStyle);
    if (button->styleSheet() == selected) {
        for (QPushButton* b : group)
            b->setStyleSheet(normal);
        return false;
    }
    for (QPushButton* b : group)
        b->setStyleSheet(b == button ? selected : normal);
    return true;
}

// Starting from currentPreset, only the EQ changes; deselecting a preset restores a default
// EqSettings.
void EffectPanel::onEqPresetClicked(const PresetButtonDef& row, QPushButton* button)
{
    EffectPreset p = currentPreset();
    if (togglePresetButton(eqPresetButtons, button))
        row.apply(p);
    else
        p.eq = EqSettings();
    setPreset(p);
}

// Deselecting resets both compressor and limiter, since one switch and one preset cover both.
void EffectPanel::onCompPresetClicked(const PresetButtonDef& row, QPushButton* button)
{
    EffectPreset p = currentPreset();
    if (togglePresetButton(compPresetButtons, button)) {
        row.apply(p);
    } else {
        p.comp = CompressorSettings();
        p.limiter = LimiterSettings();
    }
    setPreset(p);
}

// Starting from the current preset, the mode changes only the noise filters and gate. Zero
// Tolerance sets attenuation to 100, the knob's maximum; Preserve Details sets the gate times to
// 1, 10 and 50 ms, the minima of their knobs.
void EffectPanel::onNoiseModeClicked(NoiseMode mode, QPushButton* button)
{
    EffectPreset p = currentPreset();
    const bool selected = togglePresetButton(noiseModeButtons, button);
    if (selected && mode == ZeroTolerance) {
        p.aiNoise.enabled = true;
        p.aiNoise.attenuationDb = 100.0f;
        p.aiNoise.blend = 1.0f;
        p.ambientNoise.enabled = false;
    } else if (selected && mode == PreserveDetails) {
        p.ambientNoise.enabled = true;
        p.ambientNoise.strength = 1.0f;
        p.gate.attackMs = 1.0f;
        p.gate.holdMs = 10.0f;
        p.gate.releaseMs = 50.0f;
        p.aiNoise.enabled = false;
    } else {
        // Leaving a mode drops a learned noise profile too.
        p.ambientNoise = AmbientNoiseSettings();
        p.aiNoise = AiNoiseSettings();
        p.gate = GateSettings();
    }
    // The gate ends up off in every case, even after Preserve Details set its times.
    p.gate.enabled = false;
    setPreset(p);
    // The window hears the mode's preset a second time, as the handler built it.
    emit presetChanged(p);
}

// Text and style change together, because the style is also where retranslateUi reads the learned
// state back.
void EffectPanel::setNoiseProfileStatus(bool hasProfile)
{
    if (!profileStatusLabel)
        return;
    if (hasProfile) {
        profileStatusLabel->setText(tr("✅ Learned"));
        profileStatusLabel->setStyleSheet(QString::fromLatin1(kLearnedStyle));
    } else {
        profileStatusLabel->setText(tr("⬜ Not learned"));
        profileStatusLabel->setStyleSheet(QString::fromLatin1(kNotLearnedStyle));
    }
}

void EffectPanel::setEasyMode(bool easy)
{
    // Section headers, preset buttons and the EQ curve stay visible; the detailed controls hide in
    // the easy view.
    for (QWidget* w : std::initializer_list<QWidget*>{ambientGroup, aiGroup, gateGroup,
                                                      bandScrollArea, compKnobArea})
        if (w)
            w->setVisible(!easy);
    // Hiding aiGroup changes whether the easy-view note applies, so the note is re-evaluated.
    updateNeuralFilterNote();
    // In the easy view the curve only shows; its handles cannot be dragged.
    if (eqDisplay)
        eqDisplay->setAttribute(Qt::WA_TransparentForMouseEvents, easy);
}

// Each widget is checked before use; every caption, title and tip set at construction is replaced
// here in the current language.
void EffectPanel::retranslateUi()
{
    if (noiseSection)
        noiseSection->titleLabel->setText(tr("Noise Reduction"));
    if (eqSection)
        eqSection->titleLabel->setText(tr("EQ / Filters"));
    if (compSection)
        compSection->titleLabel->setText(tr("Compressor / Limiter"));
    // The noise section ends with no tip of its own.
    if (noiseSection)
        noiseSection->setToolTip(QString());
    if (eqSection)
        eqSection->setToolTip(tr("【EQ / Filters】\nAdjust volume by frequency!\nLow Cut removes "
                                 "low-frequency noise; bands boost or cut specific ranges🎚️"));
    if (compSection)
        compSection->setToolTip(
            tr("【Compressor / Limiter】\nAutomatically reduces volume when you get too loud!\n"
               "Loud parts get compressed while whispers stay unchanged🎙️"));
    if (ambientGroup)
        ambientGroup->setTitle(tr("Ambient Noise Filter"));
    if (aiGroup)
        aiGroup->setTitle(tr("AI Noise Filter"));
    if (gateGroup)
        gateGroup->setTitle(tr("Noise Gate"));
    if (ambientGroup)
        ambientGroup->setToolTip(
            tr("【Ambient Noise Filter】\nRemoves constant hum from HVAC, PC fans, etc.!\n\n"
               "✅ Strength: lets through subtle sounds like claps and whispers\n"
               "⚠️ Limitation: cannot reduce noise to absolute zero\n\n"
               "Increase 'Strength' to reduce more noise (too high may affect voice quality)👂"));
    if (aiGroup)
        aiGroup->setToolTip(
            tr("【AI Noise Filter (DeepFilterNet3)】\nSuper-powerful AI filter that removes noise "
               "thoroughly!\n\n✅ Strength: near-perfect noise elimination\n"
               "⚠️ Limitation: may remove non-voice sounds (BGM, SFX)\n\n"
               "Use 'Attenuation' for strength, 'Blend' for mix with original🤖"));
    // Runs again so the status and easy-view notes follow the new language.
    updateNeuralFilterNote();
    if (gateGroup)
        gateGroup->setToolTip(
            tr("【Noise Gate】\nAutomatically mutes background noise when you're not speaking!\n"
               "Sounds quieter than the Threshold are cut🔇\n"
               "Great for hiding coughs and keyboard sounds!"));
    // The learned state is read from the label's style and then written back, which resets the
    // text in the new language.
    if (profileStatusLabel)
        setNoiseProfileStatus(profileStatusLabel->styleSheet().contains(
            QLatin1String(kLearnedMarker), Qt::CaseSensitive));
    if (noiseLearnButton) {
        noiseLearnButton->setText(tr("🎤 Noise Learn"));
        noiseLearnButton->setToolTip(
            tr("Learn your room's noise to improve the Ambient Noise Filter accuracy!\n"
               "Records 3 seconds of silence to measure the room's noise profile."));
    }
    // Mode tips are set here and their names with the other preset buttons below, all by button
    // position.
    setBuiltinTips(noiseModeButtons, kNoiseModeTipIds);
    // setCaption also widens a knob whose translated caption would not fit.
    if (strengthKnob)
        setCaption(strengthKnob, tr("Strength"));
    if (attenuationKnob)
        setCaption(attenuationKnob, tr("Attenuation"));
    if (blendKnob)
        setCaption(blendKnob, tr("Blend"));
    if (addBandButton)
        addBandButton->setText(tr("+ Add Band"));

    const auto tip = [](QWidget* w, const QString& text) {
        if (w)
            w->setToolTip(text);
    };
    tip(strengthKnob, tr("Noise reduction strength!\nHigher = more noise removed, but too high "
                         "may change voice quality"));
    tip(attenuationKnob, tr("Noise removal strength (dB)\nHigher = more noise removed, but too "
                            "high may change voice quality"));
    tip(blendKnob, tr("How much AI filter to blend in\n100% = full AI filter, 0% = original voice "
                      "only!"));
    tip(gateThresholdKnob, tr("Gate threshold\nSounds quieter than this are cut!\nLower = more "
                              "delicate sounds pass; higher = more noise cut"));
    tip(gateAttackKnob, tr("Time for gate to open\nMs from speaking to audio starting. Smaller = "
                           "faster response!"));
    tip(gateHoldKnob, tr("How long to hold the gate open\nKeeps gate open briefly to connect "
                         "short speech pauses"));
    tip(gateReleaseKnob, tr("Gate close time (fade out)\nLonger = smoother fade; shorter = "
                            "sharper cut"));
    tip(eqOnCheck, tr("EQ overall on/off"));
    tip(compOnCheck, tr("Compressor / Limiter overall on/off"));
    tip(lowCutCheck, tr("Low Cut (High Pass Filter)\nCuts all sounds below a set frequency!\nUse "
                        "to remove mic rumble or low-frequency hum🔊"));
    tip(lowCutKnob, tr("Low cut frequency boundary\nAll sounds below this are removed!\nAround "
                       "100 Hz is usually a good starting point"));
    tip(highCutCheck, tr("High Cut (Low Pass Filter)\nCuts all sounds above a set frequency!\n"
                         "Removes harsh high-frequency noise🔉"));
    tip(highCutKnob, tr("High cut frequency boundary\nAll sounds above this are removed!\nVoice "
                        "range is ~100 Hz–8000 Hz, so ~16000 Hz is recommended"));
    tip(highCutQKnob, tr("Cut steepness (Q value)\nSmaller = gentler cut; larger = sharper cut"));
    tip(compThresholdKnob, tr("Volume threshold where compression starts\nCompression kicks in "
                              "above this level!\nLower = compression starts sooner"));
    tip(ratioKnob, tr("Compression ratio\nAt 2:1, every 2 dB over threshold only results in 1 dB "
                      "increase\nHigher = more aggressive compression!"));
    tip(kneeKnob, tr("Softness of compression onset\n0 = abrupt; higher = smoother onset"));
    tip(compAttackKnob, tr("Time for compressor to react\nShorter = faster response to loud "
                           "sounds"));
    tip(makeupKnob, tr("Makeup gain to compensate for gain reduction\nHelps recover loudness "
                       "after heavy compression✨"));
    tip(ceilingKnob, tr("Volume ceiling\nAbsolutely limits output to this level!\nPrevents "
                        "clipping (audio distortion)🚫"));
    // Rows added since construction need their delete tip in the new language too.
    for (const BandRow& band : bandRows)
        tip(band.trashButton, tr("Delete band"));

    // Names and tips of preset buttons come from the built-in texts, matched by position through
    // the id arrays.
    setBuiltinTips(eqPresetButtons, kEqTipIds);
    setBuiltinTips(compPresetButtons, kCompTipIds);
    setBuiltinTexts(noiseModeButtons, kNoiseModeNameIds);
    setBuiltinTexts(eqPresetButtons, kEqNameIds);
    setBuiltinTexts(compPresetButtons, kCompNameIds);

    // The latency labels are found by object name and rebuilt, since no member keeps them.
    for (const LatencyNote* note : {&kAmbientLatencyText, &kAiLatencyText}) {
        if (auto* label = findChild<QLabel*>(QString::fromLatin1(note->objectName)))
            label->setText(latencyNoteHtml(*note));
    }
}

} // namespace Kelvora
