/*
 * Edits five key bindings — four arrow keys and one default binding — on a cross of buttons with a
 * settings card below them, plus an output fader and buttons that request saving or loading a
 * preset. The panel keeps its own copy of the bindings; the card always shows the selected key,
 * and each edit is copied into that copy and emitted with assignmentsChanged. With a
 * SettingsStore, each edited field is also marked per key in unsaved_. writeUnsaved merges just
 * those marked fields into the store in one update and then reloads the copy from the store.
 * Pending edits are written at once for trigger and preset changes, after a typing pause for
 * names, and before a key switch, hide, store change or destruction. Showing the panel, or its
 * window becoming active, reloads from the store only once nothing is left unwritten.
 */
#include "ui/panels/KeyAssignPanel.h"

#include "settings/SettingsStore.h"
#include "ui/StoreMessages.h"
#include "ui/widgets/ElidingLabel.h"
#include "ui/widgets/MeterFaderWidget.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

namespace Kelvora {

namespace {

// Used while no arrow key is shown in the header. kHeaderKeyStyle's %1 takes the shown key's
// header colour.
const char* const kHeaderDefaultStyle =
    "QWidget { background: rgba(45,27,105,220); border-radius: 12px; border: none; }";
const char* const kHeaderKeyStyle = "QWidget { background: %1; border-radius: 12px; border: none; }";
const char* const kHeaderLabelStartStyle = "QLabel { color: white; background: transparent; border: none; }";
const char* const kHeaderLabelStyle =
    "QLabel { color: white; font-weight: bold; background: transparent; border: none; }";
const char* const kOutCaptionStyle =
    "QLabel { color: #5B4EA7; font-size: 9pt; font-weight: bold; background: transparent; }";
const char* const kPresetButtonStyle =
    "QPushButton {  background: rgba(123,95,204,180);  color: white;  border: none;  border-radius: 7px;  "
    "font-size: 8pt;  font-weight: bold;  padding: 0 6px; }QPushButton:hover {  background: "
    "rgba(155,125,240,230); }QPushButton:pressed {  background: rgba(90,65,160,220); }";
const char* const kSeparatorStyle = "QFrame { background: rgba(180,160,220,80); border: none; }";
const char* const kPlateStyle =
    "QWidget#crossPlate {  background: qlineargradient(x1:0,y1:0,x2:0,y2:1,    stop:0 #E8E9EF, stop:1 "
    "#D4D5DF);  border-radius: 16px;  border: 1px solid #C0C1CF;}QWidget { background: transparent; }";
const char* const kCardStyle =
    "QWidget#settingsCard {  background: rgba(255,255,255,215);  border-radius: 12px;  border: 1px solid "
    "rgba(150,120,210,120);}QWidget { background: transparent; }";
const char* const kCardTitleStyle = "QLabel { color: #2D1B69; background: transparent; border: none; }";
const char* const kCardLineStyle = "QFrame { background: rgba(180,150,220,100); border: none; }";
const char* const kCaptionStyle =
    "QLabel { color: #5B4EA7; font-size: 9pt; font-weight: bold; background: transparent; border: none; }";
const char* const kNameEditStyle =
    "QLineEdit {  background: white;  border: 1px solid #BBAADD;  border-radius: 6px; padding: 4px 8px;  "
    "font-size: 9pt; color: #2D1B69; }QLineEdit:focus {  border: 2px solid #00CCBB; }";
const char* const kRadioStyle =
    "QRadioButton {  color: #2D1B69; font-size: 9pt;  spacing: 6px; background: transparent; "
    "}QRadioButton::indicator {  width: 14px; height: 14px;  border-radius: 7px;  border: 2px solid "
    "#9B7FE8;  background: white; }QRadioButton::indicator:checked {  background: "
    "qradialgradient(cx:0.5,cy:0.5,radius:0.5,   fx:0.5,fy:0.5, stop:0 #7B5FCC, stop:0.5 #9B7FE8, stop:1 "
    "white);  border: 2px solid #7B5FCC; }QRadioButton::indicator:hover {  border: 2px solid #00CCBB; }";
const char* const kComboStyle =
    "QComboBox {  background: white;  border: 1px solid #BBAADD;  border-radius: 6px;  padding: 4px 8px;  "
    "font-size: 9pt;  color: #2D1B69;}QComboBox::drop-down { border: none; width: 18px; }QComboBox "
    "QAbstractItemView {  background: white;  color: #2D1B69;  selection-background-color: #7B5FCC;  "
    "selection-color: white;  outline: none;  border: 1px solid #C4B5F4;}QComboBox QAbstractItemView::item "
    "{  color: #2D1B69;  background-color: white;  padding: 4px 8px;  min-height: 22px;}QComboBox "
    "QAbstractItemView::item:hover {  background-color: rgba(150,120,210,40);  color: #2D1B69;}QComboBox "
    "QAbstractItemView::item:selected {  background-color: #7B5FCC;  color: white;}";

// keyButtonStyle fills %1 and %2 with the gradient stops, %3 with the text colour, %4 with the
// light top and left border, and %5 with the dark right and bottom border.
const char* const kLitKeyStyle =
    "QPushButton {  background: qlineargradient(x1:0,y1:0,x2:0,y2:1,    stop:0 %1, stop:1 %2);  color: %3;  "
    "border-top:    2px solid %4;  border-left:   2px solid %4;  border-right:  2px solid %5;  "
    "border-bottom: 2px solid %5;  border-radius: 10px;  font-size: 18pt; font-weight: 900;  padding-top: "
    "4px;}";
const char* const kUnlitKeyStyle =
    "QPushButton {  background: qlineargradient(x1:0,y1:0,x2:0,y2:1,    stop:0 #FFFFFF, stop:0.40 #F4F4F8,  "
    "  stop:0.41 #E8E8EF, stop:1 #D8D8E4);  color: #00BFAB;  border-top:    1px solid "
    "rgba(255,255,255,255);  border-left:   1px solid rgba(220,222,232,240);  border-right:  3px solid "
    "#9A9CAE;  border-bottom: 6px solid #888AA0;  border-radius: 10px; font-size: 18pt; font-weight: 900; "
    "}QPushButton:hover {  color: #00DDCC;  border-top: 1px solid rgba(0,240,220,100);  border-right: 3px "
    "solid #00AAAA; border-bottom: 6px solid #008888; }QPushButton:pressed { border-bottom: 2px solid "
    "#888AA0; padding-top: 4px; }";
const char* const kDefaultKeyStyle =
    "QPushButton {  background: qlineargradient(x1:0,y1:0,x2:0,y2:1,    stop:0 #FFFFFF,    stop:0.40 "
    "#F4F4F8,    stop:0.41 #E8E8EF,    stop:1 #D8D8E4);  color: #7ABAB5;  border-top:    1px solid "
    "rgba(255,255,255,255);  border-left:   1px solid rgba(220,222,232,240);  border-right:  3px solid "
    "#9A9CAE;  border-bottom: 6px solid #888AA0;  border-radius: 10px;  font-size: 14pt; font-weight: "
    "900;}QPushButton:hover { color: #00BFAB; }QPushButton:pressed { border-bottom: 2px solid #888AA0; "
    "padding-top: 4px; }";
// Appended after the default key's own style, so its border and background rules come later in the
// sheet and win.
const char* const kDefaultKeySelectedStyle =
    "QPushButton { border: 2px solid #00DDCC; background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 "
    "#E0FFFC, stop:1 #B8F8F0); }";

// Per arrow key: gradient top and bottom, light and dark border, text, header background.
struct KeyColours {
    const char* c[6];
};
// Indexed by arrow key 0 to 3, in the same Up, Down, Left, Right order as kGridPlaces and
// defaultKeyLabel.
constexpr std::array<KeyColours, 4> kKeyColours{{
    {{"#FFB3CB", "#FF6699", "#FF3D7F", "#CC1155", "#880033", "rgba(220,30,90,210)"}},
    {{"#A8F0C0", "#55CC88", "#22AA55", "#118833", "#004422", "rgba(30,170,80,210)"}},
    {{"#A8E6F8", "#44BBEE", "#00AADD", "#0077AA", "#003355", "rgba(10,150,210,210)"}},
    {{"#FFD888", "#FFAA22", "#FF8C00", "#CC6600", "#442200", "rgba(220,120,0,210)"}},
}};

struct GridPlace {
    int row;
    int column;
    const char* text;
};
// Up, Down, Left, Right, then the default binding in the middle.
constexpr std::array<GridPlace, 5> kGridPlaces{{
    {0, 1, "△"},
    {2, 1, "▽"},
    {1, 0, "◁"},
    {1, 2, "▷"},
    {1, 1, "●"},
}};

// The smallest caption width. fitCaptions widens all captions together when a translated caption
// needs more room.
constexpr int kCaptionWidth = 80;
// How long typing must pause before a key name is written: a name costs one write of the
// whole file, not one per keystroke.
constexpr int kNameSavePauseMs = 600;

QLabel* caption(QWidget* parent = nullptr)
{
    auto* label = new QLabel(parent);
    label->setFixedWidth(kCaptionWidth);
    label->setStyleSheet(QString::fromLatin1(kCaptionStyle));
    return label;
}

// Created without a parent; the frame is owned by whatever layout's widget it is added to.
QFrame* line(const char* style)
{
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::HLine);
    frame->setFixedHeight(1);
    frame->setStyleSheet(QString::fromLatin1(style));
    return frame;
}

// Starts from the widget's current font, so the family and other attributes are kept and only the
// size and weight change.
QFont boldFont(const QWidget* w, int pointSize)
{
    QFont font = w->font();
    font.setPointSize(pointSize);
    font.setBold(true);
    return font;
}

// A preset item carries the preset's name, byte for byte; the "no preset" item carries
// nothing, so a preset may be called "(none)" too.
constexpr int kPresetNameRole = Qt::UserRole;
// A longer name is shown cut in the list (its tooltip holds it whole), so that neither the
// field nor its popup grows past the window.
constexpr int kListedNameWidth = 320;

// A raw byte array rather than a QString, so findData matches names byte for byte, and
// chosenPreset gets back exactly the bytes that were stored.
QVariant presetData(const std::string& name)
{
    return QByteArray(name.data(), static_cast<qsizetype>(name.size()));
}

// Signals are blocked while the card is filled: the field's tooltip follows here.
void showWholeName(QComboBox* combo)
{
    combo->setToolTip(combo->currentData(Qt::ToolTipRole).toString());
}

// The selection survives a refill by its stored name. If that name is no longer in the list,
// findData returns -1 and the max clamps it to item 0, the "no preset" item. The first call, with
// nothing selected yet, also lands on 0.
void fillPresetCombo(QComboBox* combo, const QString& none, const std::vector<std::string>& names)
{
    const QVariant current = combo->currentData(kPresetNameRole);
    combo->clear();
    combo->addItem(none);
    const QFontMetrics metrics(combo->font());
    for (const std::string& name : names) {
        const QString whole = QString::fromStdString(name);
        const QString listed = metrics.elidedText(whole, Qt::ElideRight, kListedNameWidth);
        combo->addItem(listed, presetData(name));
        // Only names that were cut get a tooltip. For the others ToolTipRole stays empty, so
        // showWholeName clears the field's tooltip.
        if (listed != whole)
            combo->setItemData(combo->count() - 1, whole, Qt::ToolTipRole);
    }
    combo->setCurrentIndex(current.isValid() ? std::max(0, combo->findData(current, kPresetNameRole)) : 0);
    showWholeName(combo);
}

// A name that no listed preset has also lands on item 0, because findData gives -1.
void selectPreset(QComboBox* combo, bool has, const std::string& name)
{
    combo->setCurrentIndex(has ? std::max(0, combo->findData(presetData(name), kPresetNameRole)) : 0);
    showWholeName(combo);
}

// The chosen preset's name; none for the "no preset" item.
void chosenPreset(const QComboBox* combo, bool& has, std::string& name)
{
    // Only preset items carry data, so an invalid variant means the "no preset" item.
    const QVariant data = combo->currentData(kPresetNameRole);
    has = data.isValid();
    const QByteArray bytes = data.toByteArray();
    name = has ? std::string(bytes.constData(), static_cast<size_t>(bytes.size())) : std::string();
}

// Keys 0 to 3 are the arrow keys; anything else is the default binding.
template <class Assignments>
auto& bindingIn(Assignments& ka, int key)
{
    return key >= 0 && key < KeyAssignPanel::kDefaultKey ? ka.keys[static_cast<size_t>(key)] : ka.defaultKey;
}

} // namespace

KeyAssignPanel::KeyAssignPanel(SettingsStore* store, QWidget* parent) : QWidget(parent), store(store)
{
    // Created before buildUi and setAssignments, because both the name edit's handler and
    // setAssignments use the timer.
    nameSaveTimer_ = new QTimer(this);
    nameSaveTimer_->setSingleShot(true);
    nameSaveTimer_->setInterval(kNameSavePauseMs);
    // A typing pause writes the names with a warning on failure; the timer restarts on every
    // keystroke through onFieldEdited.
    connect(nameSaveTimer_, &QTimer::timeout, this, [this] { flushEdits(true); });
    buildUi();
    if (store)
        setAssignments(store->current().keyAssignments);
    refreshPresetCombos();
}

KeyAssignPanel::~KeyAssignPanel()
{
    // The window goes while edits wait: they still reach the file if they can, with
    // nothing shown.
    flushEdits(false);
}

void KeyAssignPanel::buildUi()
{
    setStyleSheet(QStringLiteral("background: transparent;"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(14, 14, 14, 14);
    root->setSpacing(10);

    headerBar = new QWidget;
    headerBar->setStyleSheet(QString::fromLatin1(kHeaderDefaultStyle));
    auto* headerLayout = new QHBoxLayout(headerBar);
    headerLayout->setContentsMargins(16, 10, 16, 10);
    headerLayout->setSpacing(0);
    // Key names are typed by users: never rich text, and cut to fit. So is the card title.
    headerLabel = new ElidingLabel;
    headerLabel->setText(QStringLiteral("デフォルト"));
    headerLabel->setFont(boldFont(headerLabel, 20));
    headerLabel->setAlignment(Qt::AlignCenter);
    headerLabel->setStyleSheet(QString::fromLatin1(kHeaderLabelStartStyle));
    headerLayout->addWidget(headerLabel, 1);

    auto* faderRow = new QHBoxLayout;
    auto* out = new QLabel(QStringLiteral("OUT"));
    out->setFixedWidth(28);
    out->setStyleSheet(QString::fromLatin1(kOutCaptionStyle));
    outFader = new MeterFaderWidget(-12.0f, 12.0f);
    outFader->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    saveButton = new QPushButton;
    loadButton = new QPushButton;
    for (QPushButton* b : {saveButton, loadButton}) {
        b->setFixedHeight(28);
        b->setMinimumWidth(52);
        b->setStyleSheet(QString::fromLatin1(kPresetButtonStyle));
    }
    faderRow->addWidget(out);
    faderRow->addWidget(outFader, 1);
    faderRow->addWidget(saveButton);
    faderRow->addWidget(loadButton);

    auto* plate = new QWidget;
    plate->setObjectName(QStringLiteral("crossPlate"));
    plate->setStyleSheet(QString::fromLatin1(kPlateStyle));
    auto* grid = new QGridLayout(plate);
    grid->setContentsMargins(12, 4, 12, 4);
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(0);
    // With no stretch, the three rows and columns keep the buttons' fixed sizes and the cross
    // stays compact in the middle.
    for (int i = 0; i < 3; ++i) {
        grid->setRowStretch(i, 0);
        grid->setColumnStretch(i, 0);
    }
    // Builds five buttons: the four arrows, and then the default key when k reaches kDefaultKey. k
    // is captured by value, so each button selects its own key.
    for (int k = 0; k <= kDefaultKey; ++k) {
        const GridPlace& place = kGridPlaces[static_cast<size_t>(k)];
        auto* button = new QPushButton(QString::fromUtf8(place.text));
        button->setFixedSize(62, 50);
        // Clicking a key leaves keyboard focus where it was; selectKey flushes waiting edits
        // itself instead of relying on the name edit losing focus.
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        auto* cell = new QWidget;
        auto* cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        cellLayout->setSpacing(1);
        cellLayout->addWidget(button, 0, Qt::AlignHCenter);
        grid->addWidget(cell, place.row, place.column, Qt::AlignCenter);
        connect(button, &QPushButton::clicked, this, [this, k] { selectKey(k); });
        if (k == kDefaultKey)
            defaultButton = button;
        else
            keyButtons[static_cast<size_t>(k)] = button;
    }
    // Styled only after the loop, because restyleKeyButton reads both defaultButton and
    // keyButtons, which are all set only by then.
    for (int k = 0; k <= kDefaultKey; ++k)
        restyleKeyButton(k);

    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("settingsCard"));
    card->setStyleSheet(QString::fromLatin1(kCardStyle));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(14, 12, 14, 12);
    cardLayout->setSpacing(8);
    cardTitle = new ElidingLabel;
    cardTitle->setFont(boldFont(cardTitle, 10));
    cardTitle->setStyleSheet(QString::fromLatin1(kCardTitleStyle));
    cardLayout->addWidget(cardTitle);
    cardLayout->addWidget(line(kCardLineStyle));

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    nameLabel = caption();
    nameEdit = new QLineEdit;
    nameEdit->setStyleSheet(QString::fromLatin1(kNameEditStyle));
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(nameEdit, 1);
    cardLayout->addLayout(nameRow);

    triggerRow = new QWidget;
    auto* triggerLayout = new QHBoxLayout(triggerRow);
    triggerLayout->setContentsMargins(0, 0, 0, 0);
    triggerLayout->setSpacing(8);
    triggerLabel = caption();
    toggleRadio = new QRadioButton;
    momentaryRadio = new QRadioButton;
    triggerGroup = new QButtonGroup(this);
    triggerGroup->addButton(toggleRadio, static_cast<int>(KeyMode::Toggle));
    triggerGroup->addButton(momentaryRadio, static_cast<int>(KeyMode::Momentary));
    for (QRadioButton* radio : {toggleRadio, momentaryRadio}) {
        radio->setFocusPolicy(Qt::NoFocus);
        radio->setStyleSheet(QString::fromLatin1(kRadioStyle));
    }
    // Checked before the group's idToggled is connected below, so this initial state is not
    // reported as an edit.
    toggleRadio->setChecked(true);
    triggerLayout->addWidget(triggerLabel);
    triggerLayout->addWidget(toggleRadio);
    triggerLayout->addSpacing(12);
    triggerLayout->addWidget(momentaryRadio);
    triggerLayout->addStretch();
    cardLayout->addWidget(triggerRow);

    auto* soundRow = new QHBoxLayout;
    soundRow->setSpacing(8);
    soundLabel = caption();
    soundCombo = new QComboBox;
    soundRow->addWidget(soundLabel);
    soundRow->addWidget(soundCombo, 1);
    cardLayout->addLayout(soundRow);

    auto* fxRow = new QHBoxLayout;
    fxRow->setSpacing(8);
    QLabel* fxLabel = caption();
    fxLabel->setText(QStringLiteral("🎵 FX:"));
    // These four are the captions that fitCaptions gives one common width.
    captions_ = {nameLabel, triggerLabel, soundLabel, fxLabel};
    fxCombo = new QComboBox;
    fxRow->addWidget(fxLabel);
    fxRow->addWidget(fxCombo, 1);
    cardLayout->addLayout(fxRow);
    for (QComboBox* combo : {soundCombo, fxCombo}) {
        combo->setStyleSheet(QString::fromLatin1(kComboStyle));
        // The window's width, not the longest preset name, sets the field's width.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(8);
        // Connected with the combo as context, so the tooltip follows a user's choice. Blocked
        // refills call showWholeName themselves.
        connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), combo, [combo] { showWholeName(combo); });
    }

    root->addWidget(headerBar);
    root->addLayout(faderRow);
    root->addWidget(line(kSeparatorStyle));
    root->addWidget(plate, 0, Qt::AlignHCenter);
    root->addWidget(card);
    root->addStretch();

    // textChanged fires on every keystroke and only starts the pause timer; editingFinished, on
    // Return or loss of focus, writes at once.
    connect(nameEdit, &QLineEdit::textChanged, this, [this] { onFieldEdited(Field::Name); });
    connect(nameEdit, &QLineEdit::editingFinished, this, [this] { flushEdits(true); });
    connect(soundCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { onFieldEdited(Field::Sound); });
    connect(fxCombo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { onFieldEdited(Field::Fx); });
    // Switching the radio fires idToggled twice, once for each button; only the newly checked one
    // counts, so one switch is one edit.
    connect(triggerGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            onFieldEdited(Field::Trigger);
    });
    connect(outFader, &MeterFaderWidget::gainChanged, this, &KeyAssignPanel::outputGainChanged);
    connect(saveButton, &QPushButton::clicked, this, &KeyAssignPanel::saveAssignPresetRequested);
    connect(loadButton, &QPushButton::clicked, this, &KeyAssignPanel::loadAssignPresetRequested);

    // Runs last because it sets texts on nearly every widget built above and calls refreshHeader
    // and fitCaptions.
    setTexts();
}

KeyAssignments KeyAssignPanel::assignments() const
{
    return keyAssignments;
}

void KeyAssignPanel::setAssignments(const KeyAssignments& ka)
{
    // Waiting edits reach the file if they can before other bindings take the editor's
    // place; what cannot be written is replaced with the rest.
    flushEdits(false);
    // Whatever the flush could not write is dropped together with the pending pause, because the
    // incoming bindings replace the edited copy.
    unsaved_ = {};
    nameSaveTimer_->stop();
    keyAssignments = ka;
    if (selectedKey >= 0)
        loadEditor(selectedKey);
    refreshHeader();
}

// The order matters. Waiting edits are written first. Then the card is copied into the old key
// while selectedKey still names it. Then every button is restyled, because both the old and the
// new key change their look.
void KeyAssignPanel::selectKey(int key)
{
    if (key < 0 || key > kDefaultKey)
        return;
    flushEdits(true);
    if (selectedKey >= 0)
        saveEditorToKey();
    selectedKey = key;
    for (int k = 0; k <= kDefaultKey; ++k)
        restyleKeyButton(k);
    loadEditor(key);
    refreshHeader();
}

// Keys outside keyActive are ignored. The header is refreshed because the first active key takes
// it over.
void KeyAssignPanel::setKeyActive(int key, bool on)
{
    if (key < 0 || key >= static_cast<int>(keyActive.size()))
        return;
    keyActive[static_cast<size_t>(key)] = on;
    restyleKeyButton(key);
    refreshHeader();
}

void KeyAssignPanel::setOutputLevel(float dB)
{
    outFader->setLevel(dB);
}

void KeyAssignPanel::refresh()
{
    // With a store the file is the source; without one the card is just redrawn from the panel's
    // copy.
    if (store)
        reloadFromStore();
    else if (selectedKey >= 0)
        loadEditor(selectedKey);
}

void KeyAssignPanel::retranslateUi()
{
    setTexts();
    refreshPresetCombos();
}

void KeyAssignPanel::setStore(SettingsStore* newStore)
{
    // The store given before is about to go (its filter goes): waiting edits go first.
    flushEdits(false);
    // As in setAssignments, edits the flush could not write do not carry over to the new store.
    unsaved_ = {};
    nameSaveTimer_->stop();
    store = newStore;
    // Reset so that the new store's first failure is shown to the user again.
    saveFailureShown_ = false;
    if (!store)
        return;
    // The lists first: loading the card picks its presets from them.
    refreshPresetCombos();
    setAssignments(store->current().keyAssignments);
}

void KeyAssignPanel::setTexts()
{
    saveButton->setText(tr("💾 Save"));
    saveButton->setToolTip(tr("Save assign preset"));
    loadButton->setText(tr("📂 Load"));
    loadButton->setToolTip(tr("Load assign preset"));
    nameLabel->setText(tr("🏷 Key name:"));
    triggerLabel->setText(tr("⏱ Trigger:"));
    soundLabel->setText(tr("🎛 Sound:"));
    toggleRadio->setText(tr("🔁 Toggle"));
    toggleRadio->setToolTip(tr("Press once to apply, press again to disable"));
    momentaryRadio->setText(tr("◎ Momentary"));
    momentaryRadio->setToolTip(tr("Apply only while held"));
    defaultButton->setToolTip(tr("Default state settings\nPreset applied when no key is pressed"));
    nameEdit->setPlaceholderText(tr("e.g. Singing Mode"));
    if (selectedKey < 0)
        cardTitle->setText(tr("▼ Click a key to configure"));
    else
        cardTitle->setText(QStringLiteral("▼ ") + keyDisplayName(selectedKey) + tr(" settings"));
    // A key without a name of its own is named in the window's language.
    refreshHeader();
    fitCaptions();
}

void KeyAssignPanel::fitCaptions()
{
    // Example: if "🏷 Key name:" needs 96 pixels after polishing, all four captions become 96 wide;
    // if none needs more than 80, they stay at 80.
    int width = kCaptionWidth;
    for (QLabel* label : captions_) {
        // The caption style's font is the label's only once it is polished.
        label->ensurePolished();
        width = std::max(width, label->sizeHint().width());
    }
    for (QLabel* label : captions_)
        label->setFixedWidth(width);
}

// The blockers keep loading from counting as an edit. Without them each set would reach
// onFieldEdited, mark fields unsaved and emit assignmentsChanged. The trigger row is hidden for
// the default key, whose mode the card never shows.
void KeyAssignPanel::loadEditor(int key)
{
    const KeyBinding& b = bindingAt(key);
    cardTitle->setText(QStringLiteral("▼ ") + keyDisplayName(key) + tr(" settings"));
    {
        // Only when it differs: the cursor stays where it is when the file holds what is typed.
        const QSignalBlocker block(nameEdit);
        if (nameEdit->text() != QString::fromStdString(b.keyName))
            nameEdit->setText(QString::fromStdString(b.keyName));
    }
    {
        const QSignalBlocker block(triggerGroup);
        (b.mode == KeyMode::Momentary ? momentaryRadio : toggleRadio)->setChecked(true);
    }
    {
        const QSignalBlocker block(soundCombo);
        selectPreset(soundCombo, b.hasEffectPreset, b.effectPresetName);
    }
    {
        const QSignalBlocker block(fxCombo);
        selectPreset(fxCombo, b.hasSoundFxPreset, b.soundFxPresetName);
    }
    triggerRow->setVisible(key != kDefaultKey);
}

// Copies all four card fields into the panel's copy of the selected binding only; the store is
// written by writeUnsaved.
void KeyAssignPanel::saveEditorToKey()
{
    KeyBinding& b = bindingAt(selectedKey);
    b.keyName = nameEdit->text().toStdString();
    b.mode = momentaryRadio->isChecked() ? KeyMode::Momentary : KeyMode::Toggle;
    chosenPreset(soundCombo, b.hasEffectPreset, b.effectPresetName);
    chosenPreset(fxCombo, b.hasSoundFxPreset, b.soundFxPresetName);
}

void KeyAssignPanel::onEditorChanged()
{
    if (selectedKey < 0)
        return;
    saveEditorToKey();
    // The header keeps its text until the next selectKey, setKeyActive or setAssignments.
    cardTitle->setText(QStringLiteral("▼ ") + keyDisplayName(selectedKey) + tr(" settings"));
    emit assignmentsChanged(keyAssignments);
}

// Without a store, an edit only changes the panel's copy and is emitted. With one, the field's bit
// is added to the selected key's mask. A name then waits for the pause timer, whose start restarts
// it, while the other fields are written at once.
void KeyAssignPanel::onFieldEdited(Field field)
{
    if (selectedKey < 0)
        return;
    onEditorChanged();
    if (!store)
        return;
    unsaved_[static_cast<size_t>(selectedKey)] |= fieldBit(field);
    if (field == Field::Name) {
        nameSaveTimer_->start();
        return;
    }
    writeUnsaved(true);
}

std::uint8_t KeyAssignPanel::fieldBit(Field field)
{
    // Uses the field's enumerator value as a bit position: a field whose value is 2 gives the mask
    // 4. So each key's byte records up to eight fields.
    return static_cast<std::uint8_t>(1u << static_cast<unsigned>(field));
}

bool KeyAssignPanel::hasUnsaved() const
{
    return std::any_of(unsaved_.begin(), unsaved_.end(), [](std::uint8_t fields) { return fields != 0; });
}

// Returns false without writing when there is no store, or when a write is already running in this
// panel.
bool KeyAssignPanel::writeUnsaved(bool warn)
{
    if (!store || writing_)
        return false;
    // A warning box below runs its own event loop: a focus or activation change in it
    // must neither write again nor reload the editor over what the user typed.
    writing_ = true;
    // All in one change: written one at a time, the first would load the editor from the
    // file, and the others' old values with it.
    const bool saved = store->update([this](SettingsDocument& d) {
        // Copies only the marked fields of each key into the document. Unmarked fields keep what
        // the file holds, even if the panel's copy differs.
        for (int k = 0; k <= kDefaultKey; ++k) {
            const std::uint8_t fields = unsaved_[static_cast<size_t>(k)];
            const KeyBinding& edited = bindingAt(k);
            KeyBinding& b = bindingIn(d.keyAssignments, k);
            if (fields & fieldBit(Field::Name))
                b.keyName = edited.keyName;
            if (fields & fieldBit(Field::Trigger))
                b.mode = edited.mode;
            if (fields & fieldBit(Field::Sound)) {
                b.hasEffectPreset = edited.hasEffectPreset;
                b.effectPresetName = edited.effectPresetName;
            }
            if (fields & fieldBit(Field::Fx)) {
                b.hasSoundFxPreset = edited.hasSoundFxPreset;
                b.soundFxPresetName = edited.soundFxPresetName;
            }
        }
        return true;
    });
    // On success the marks are cleared and the copy and card are reloaded from the file; the
    // card's signal blockers keep that from marking fields again.
    if (saved) {
        saveFailureShown_ = false;
        unsaved_ = {};
        // The other fields as the file holds them: another window may have changed them.
        keyAssignments = store->current().keyAssignments;
        if (selectedKey >= 0)
            loadEditor(selectedKey);
    } else if (warn && !saveFailureShown_) {
        saveFailureShown_ = true;
        warnStoreFailure(this, tr("The key assignments could not be saved.\nYour edits stay in the editor.")
                                   + QStringLiteral("\n\n") + storeFailureText(*store));
    }
    writing_ = false;
    return saved;
}

bool KeyAssignPanel::flushEdits(bool warn)
{
    // Nothing waiting counts as flushed. A write already running returns false, so a caller does
    // not reload over edits it has not finished writing.
    if (!hasUnsaved())
        return true;
    if (writing_)
        return false;
    nameSaveTimer_->stop();
    // Kept when the write fails: the next edit, pause, focus change or hide tries again.
    return writeUnsaved(warn);
}

void KeyAssignPanel::reloadFromStore()
{
    // Skipped while edits cannot be written, so the file's values never overwrite what the user
    // has typed.
    if (!store || writing_ || !flushEdits(false))
        return;
    // The lists first: loading the card picks its presets from them.
    refreshPresetCombos();
    setAssignments(store->current().keyAssignments);
}

void KeyAssignPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    reloadFromStore();
}

void KeyAssignPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    flushEdits(false);
}

void KeyAssignPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Only an activation that makes this window active reloads; losing activation does not.
    if (event->type() == QEvent::ActivationChange && isVisible() && isActiveWindow())
        reloadFromStore();
}

// Without a store the lists keep their current items. Preset names are listed in the document's
// order.
void KeyAssignPanel::refreshPresetCombos()
{
    if (!store)
        return;
    const SettingsDocument& document = store->current();
    std::vector<std::string> sounds;
    for (const SavedEffectPreset& p : document.presets)
        sounds.push_back(p.name);
    std::vector<std::string> effects;
    for (const SavedSoundFxPreset& p : document.soundFxPresets)
        effects.push_back(p.name);
    // The lists are passed by pointer in pairs; blocking the combo keeps the refill from reaching
    // onFieldEdited.
    for (auto [combo, list] : {std::pair{soundCombo, &sounds}, std::pair{fxCombo, &effects}}) {
        const QSignalBlocker block(combo);
        fillPresetCombo(combo, noneText(), *list);
    }
}

void KeyAssignPanel::refreshHeader()
{
    // The first active arrow key wins. With none active, a selected arrow key is shown; otherwise
    // the default key is shown. Example: keys 2 and 0 both active shows key 0.
    int shown = kDefaultKey;
    for (int k = 0; k < static_cast<int>(keyActive.size()); ++k) {
        if (keyActive[static_cast<size_t>(k)]) {
            shown = k;
            break;
        }
    }
    if (shown == kDefaultKey && selectedKey >= 0 && selectedKey < kDefaultKey)
        shown = selectedKey;
    headerLabel->setText(keyDisplayName(shown));
    headerBar->setStyleSheet(shown == kDefaultKey
                                 ? QString::fromLatin1(kHeaderDefaultStyle)
                                 : QString::fromLatin1(kHeaderKeyStyle)
                                       .arg(QLatin1String(kKeyColours[static_cast<size_t>(shown)].c[5])));
    // Switched from the start style to the bold one on the first refresh.
    headerLabel->setStyleSheet(QString::fromLatin1(kHeaderLabelStyle));
}

void KeyAssignPanel::restyleKeyButton(int key)
{
    if (key == kDefaultKey) {
        defaultButton->setStyleSheet(selectedKey == kDefaultKey
                                         ? defaultButtonStyle() + QString::fromLatin1(kDefaultKeySelectedStyle)
                                         : defaultButtonStyle());
    } else if (key >= 0 && key < kDefaultKey) {
        // An arrow key is lit while it is active or selected; the default key shows selection
        // only.
        keyButtons[static_cast<size_t>(key)]->setStyleSheet(
            keyButtonStyle(keyActive[static_cast<size_t>(key)] || key == selectedKey, key));
    }
}

QString KeyAssignPanel::keyButtonStyle(bool lit, int key)
{
    // An unlit style is also returned for any key outside 0 to kDefaultKey-1, which has no colour
    // row.
    if (!lit || key < 0 || key >= kDefaultKey)
        return QString::fromLatin1(kUnlitKeyStyle);
    const KeyColours& k = kKeyColours[static_cast<size_t>(key)];
    return QString::fromLatin1(kLitKeyStyle)
        .arg(QLatin1String(k.c[0]), QLatin1String(k.c[1]), QLatin1String(k.c[4]), QLatin1String(k.c[2]),
             QLatin1String(k.c[3]));
}

QString KeyAssignPanel::defaultButtonStyle()
{
    return QString::fromLatin1(kDefaultKeyStyle);
}

KeyBinding& KeyAssignPanel::bindingAt(int key)
{
    return bindingIn(keyAssignments, key);
}

const KeyBinding& KeyAssignPanel::bindingAt(int key) const
{
    return bindingIn(keyAssignments, key);
}

QString KeyAssignPanel::keyDisplayName(int key) const
{
    const std::string& name = bindingAt(key).keyName;
    // An empty name falls back to the translated default label, so a language change renames only
    // unnamed keys.
    return name.empty() ? defaultKeyLabel(key) : QString::fromStdString(name);
}

QString KeyAssignPanel::defaultKeyLabel(int key)
{
    switch (key) {
    case 0:
        return tr("Up");
    case 1:
        return tr("Down");
    case 2:
        return tr("Left");
    case 3:
        return tr("Right");
    case kDefaultKey:
        return tr("Default");
    default:
        // Any number outside the listed keys gets an untranslated label.
        return QStringLiteral("Key");
    }
}

QString KeyAssignPanel::noneText() const
{
    return tr("(none)");
}

} // namespace Kelvora
