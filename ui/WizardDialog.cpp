// The window's frame and lifecycle: construction, the pages and tabs, close, detach and
// destruction, and the window's texts.

#include "ui/WizardDialog.h"

#include "audio/DeepFilterApi.h"
#include "plugin/ObsFilterState.h"
#include "ui/HomePanel.h"
#include "ui/Language.h"
#include "ui/WizardPanel.h"
#include "ui/panels/EffectPanel.h"
#include "ui/panels/KeyAssignPanel.h"
#include "ui/panels/KeyAssignPresetsPanel.h"
#include "ui/panels/PresetsPanel.h"
#include "ui/panels/SoundFxPanel.h"
#include "ui/panels/SoundFxPresetsPanel.h"
#include "ui/widgets/EqCurveDisplay.h"
#include "ui/widgets/LevelMeterPanel.h"
#include "ui/widgets/PaintCache.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Kelvora {

namespace {

// The window keeps this fixed size on both main pages; showMainPage and showWizardPage set it
// again after each switch. A 16 ms tick runs onTimerTick about 62 times a second.
constexpr int kWindowWidth = 500;
constexpr int kWindowHeight = 776;
constexpr int kTickMs = 16;

// The style sheets go through fromLatin1, so they must stay ASCII. kTabEmojiStyle has a %1 that
// updateTabStyles fills with the tab's colour.
const char* const kTransparent = "background: transparent;";
const char* const kTitleStyle =
    "QLabel { color: #2D1B69; font-size: 17pt; font-weight: bold; background: transparent; }";
// The key overlay is hidden by making its background and text transparent rather than by hiding
// the label, so the header keeps its layout when the overlay shows.
const char* const kOverlayHiddenStyle =
    "QLabel { background: transparent; color: transparent; border-radius: 10px; padding: 0px; }";
const char* const kMenuButtonStyle =
    "QPushButton { background: rgba(255,255,255,160); color: #2D1B69; font-size: 17pt; border: none; "
    "border-radius: 10px; }QPushButton:hover { background: rgba(255,255,255,220); }";
const char* const kTabBarStyle =
    "QWidget { background: rgba(255,255,255,235); border-top: 1px solid rgba(78,205,196,80); }";
const char* const kRevertButtonStyle =
    "QPushButton {  background: rgba(78,205,196,60); color: #1A5050;  border-radius: 8px; padding: 6px 16px;  "
    "font-size: 9pt; font-weight: bold;  border: 1px solid rgba(78,205,196,180); }QPushButton:hover {  "
    "background: rgba(78,205,196,120); color: #0A3030; }QPushButton:pressed {  background: rgba(78,205,196,200); }";
const char* const kEditorScrollStyle =
    "QScrollArea { background: transparent; border: none; }QScrollBar:vertical {  background: rgba(200,180,240,80);  "
    "width: 6px; border-radius: 3px; margin: 0; }QScrollBar::handle:vertical {  background: rgba(167,139,250,160);  "
    "border-radius: 3px; min-height: 20px; }QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }";
const char* const kSubTabBarStyle =
    "QWidget { background: rgba(255,255,255,200); border-bottom: 1px solid rgba(78,205,196,80); }";
const char* const kSubTabActiveStyle =
    "QPushButton { background: transparent; color: #00A896; border: none; border-bottom: 2px solid #4ECDC4; "
    "padding: 4px 2px; font-size: 9pt; font-weight: bold; }";
const char* const kSubTabInactiveStyle =
    "QPushButton { background: transparent; color: #9B9BB8; border: none; border-bottom: 2px solid transparent; "
    "padding: 4px 2px; font-size: 9pt; }";
const char* const kTabActiveStyle = "QWidget { background: rgba(78,205,196,14); border-top: 2px solid #4ECDC4; }";
const char* const kTabInactiveStyle = "QWidget { background: transparent; border-top: 2px solid transparent; }";
const char* const kTabEmojiStyle = "QLabel { font-size: 18pt; color: %1; background: transparent; border: none; }";
const char* const kTabTextActiveStyle =
    "QLabel { font-size: 8pt; color: #00A896; font-weight: bold; background: transparent; border: none; }";
const char* const kTabTextInactiveStyle =
    "QLabel { font-size: 8pt; color: #9B9BB8; background: transparent; border: none; }";

// japanese is the text placed when the tab bar is built. english is the translation source that
// retranslateUi passes through tr; QT_TRANSLATE_NOOP only marks it for extraction and does nothing
// at run time.
struct TabRow {
    const char* emoji;
    const char* japanese;
    const char* english;
};

// One row per main tab, in the order of tabStack's pages: 0 Diagnose (home), 1 Results, 2 Sound, 3
// FX, 4 Presets. Tab index and page index are used as one.
constexpr TabRow kTabs[5] = {
    {"🔍", "診断", QT_TRANSLATE_NOOP("Kelvora::WizardDialog", "Diagnose")},
    {"💬", "結果", QT_TRANSLATE_NOOP("Kelvora::WizardDialog", "Results")},
    {"🎛", "音質", QT_TRANSLATE_NOOP("Kelvora::WizardDialog", "Sound")},
    {"🎵", "FX", QT_TRANSLATE_NOOP("Kelvora::WizardDialog", "FX")},
    {"💾", "プリセット", QT_TRANSLATE_NOOP("Kelvora::WizardDialog", "Presets")},
};

// Sub-tab buttons left to right, and the sub-page each one shows.
constexpr int kSubTabPage[4] = {3, 0, 1, 2};
// kSubTabPage maps a sub-tab button to a presetsSubStack page: button 0 (Key Assign) shows page 3,
// the key-assignment editor; button 1 (Sound) shows page 0; button 2 (FX) shows page 1; button 3
// (Assign) shows page 2. Button 1 starts highlighted because page 0 is the one shown first.
constexpr int kSubTabSoundButton = 1;

// Scrolls vertically only. widgetResizable makes the content follow the viewport's width, and
// setWidget moves the content into the area, which parent owns.
QScrollArea* editorScrollArea(QWidget* content, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setFrameShape(QFrame::NoFrame);
    area->setStyleSheet(QString::fromLatin1(kEditorScrollStyle));
    area->setWidget(content);
    return area;
}

// A page with a transparent background, so the window's painted background shows through it.
QWidget* transparentPage(QWidget* parent)
{
    auto* page = new QWidget(parent);
    page->setStyleSheet(QString::fromLatin1(kTransparent));
    return page;
}

} // namespace

WizardDialog::WizardDialog(QWidget* parent, ObsFilterState* filterState)
    : QDialog(parent), state(filterState)
{
    // Registered before any panel is made, so queued connections that carry presets or key
    // assignments work from the first one.
    registerMetaTypes();
    setWindowTitle(QStringLiteral("Zumari"));
    // Drops the title bar's help button. The fixed size policy and the fixed size set below keep
    // the window from being resized.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_StyledBackground);
    // The painted background covers every place it repaints. Left opaque, Qt would paint
    // the window on its own for the moved sprites and then again under the pages' meters
    // in the same repaint.
    setAttribute(Qt::WA_NoSystemBackground);

    // The translator for the stored language is in place before any text is set, so the
    // retranslateUi call below finds it. buildPages must run before that call, which uses every
    // panel and button buildPages made.
    setLanguage(currentLanguage());
    buildPages();
    setFixedSize(kWindowWidth, kWindowHeight);
    retranslateUi();
    loadBackgroundImages();
    // The home page is shown without a tab switch, which is where later rows get theirs.
    PaintCache::attachAll(this);
    // Collected once, here: widgets made after construction are not in opaqueWidgets.
    for (QWidget* widget : findChildren<QWidget*>()) {
        if (widget->testAttribute(Qt::WA_OpaquePaintEvent))
            opaqueWidgets.push_back(widget);
    }

    soundFxPanel->setEasyMode(true);
    effectPanel->setEasyMode(true);
    // The chain knows whether its neural filter started; the loader, which piece is missing.
    const DeepFilterAvailability neural = deepFilterAvailability();
    // With a filter, the chain says whether its neural filter actually started. Without one, only
    // the loader's answer (both pieces found) is left. The library and model flags go to the panel
    // either way, so it can name the missing piece.
    effectPanel->setNeuralFilterStatus(state ? state->effectChain.neuralFilterReady() : neural.complete(),
                                       neural.library, neural.model);

    flow.onAnalyze = [this] { startEvaluation(); };
    flow.onFinished = [this](const DiagnosisResult& r) { onFlowFinished(r); };
    flow.onNoiseLearned = [this](const std::vector<AudioMetrics>& frames) { onNoiseLearnCompleted(frames); };

    // Four hooks in order: read a slot's binding, take a backup, apply a slot, go back to idle.
    // The backup copies both current presets, sets the effect copy's active flag and marks the
    // backup valid.
    keys.setHooks({
        [this](int slot) { return readBinding(slot); },
        [this] {
            backupEffectPreset = currentEffectPreset;
            backupEffectPreset.active = true;
            backupSoundFxPreset = currentSoundFxPreset;
            backupValid = true;
        },
        [this](int slot) { applyKeyBinding(slot); },
        [this] { applyIdleBinding(); },
    });

    // Without a filter the chains are not taken over, and the editors keep what they were built
    // with.
    if (state)
        takeOverChains();

    // The timer and the clock start last, once every widget and hook exists. The event filter sits
    // on the whole application, so the window sees the events of every object in it; the
    // destructor removes it before anything else.
    connect(&uiTimer, &QTimer::timeout, this, &WizardDialog::onTimerTick);
    uiTimer.start(kTickMs);
    frameClock.start();
    qApp->installEventFilter(this);
}

WizardDialog::~WizardDialog()
{
    qApp->removeEventFilter(this);
    uiTimer.stop();
    // get() waits for an evaluation that is still running before the window's members are
    // destroyed. It also takes out any exception the evaluation stored, and the catch keeps the
    // destructor from throwing.
    if (evaluationFuture.valid()) {
        try {
            (void)evaluationFuture.get();
        } catch (...) {
            // The result of a window that is going away is of no use, and neither is its failure.
        }
    }
}

// The window takes the chains as they are (presets and switches on) and hands both
// presets through the editors, which give them back through the change handlers.
void WizardDialog::takeOverChains()
{
    // eqDisplay may be null; the curve is drawn for the filter's own sample rate.
    if (auto* display = effectPanel->eqDisplay)
        display->setSampleRate(static_cast<double>(state->sampleRate));

    currentEffectPreset = state->effectChain.preset();
    // Taking over switches both chains on, whatever their switches were before; the meters' bypass
    // is cleared below to match.
    effectEnabled = true;
    state->effectChain.chainOn.store(true);
    // setPreset also says whether the chain's profile was learned.
    effectPanel->setPreset(currentEffectPreset);
    soundMeterPanel->setInputGain(currentEffectPreset.inputGainDb);
    soundMeterPanel->setOutputGain(currentEffectPreset.outputGainDb);
    soundMeterPanel->setBypassed(false);

    currentSoundFxPreset = state->fxChain.preset();
    fxEnabled = true;
    state->fxChain.fxOn.store(true);
    soundFxPanel->setPreset(currentSoundFxPreset);
    fxMeterPanel->setInputGain(currentSoundFxPreset.inputGainDb);
    fxMeterPanel->setOutputGain(currentSoundFxPreset.outputGainDb);
    fxMeterPanel->setBypassed(false);

    // Last, once both presets and both chain switches are in place.
    applyIdleBinding();
}

SettingsStore* WizardDialog::store() const
{
    // Null once detachFilter has cleared state, and for a window made without a filter.
    return state ? state->settingsStoreRef : nullptr;
}

void WizardDialog::buildPages()
{
    // mainStack page 0 holds the header, tabStack and the tab bar; page 1 is the wizard.
    // tabStack's pages must be added in kTabs order.
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    mainStack = new QStackedWidget(this);
    mainStack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    root->addWidget(mainStack);

    auto* tabsPage = transparentPage(mainStack);
    auto* tabsLayout = new QVBoxLayout(tabsPage);
    tabsLayout->setContentsMargins(0, 0, 0, 2);
    tabsLayout->setSpacing(0);
    tabsLayout->addWidget(buildHeader());

    tabStack = new QStackedWidget(tabsPage);
    homePanel = new HomePanel(tabStack);
    tabStack->addWidget(homePanel);
    tabStack->addWidget(buildResultsPage());
    tabStack->addWidget(buildSoundPage());
    tabStack->addWidget(buildFxPage());
    tabStack->addWidget(buildPresetsPage());
    tabsLayout->addWidget(tabStack, 1);

    // raise puts the bar on top of its siblings in stacking order.
    QWidget* tabBar = buildTabBar();
    tabsLayout->addWidget(tabBar);
    tabBar->raise();
    mainStack->addWidget(tabsPage);

    wizardPanel = new WizardPanel(mainStack);
    mainStack->addWidget(wizardPanel);
    mainStack->setCurrentIndex(0);

    // connectPanels uses every button and panel, the ones buildResultsPage makes included, so it
    // runs only once all pages exist. updateTabStyles(0) then marks the tab that tabStack shows
    // first.
    connectPanels();
    updateTabStyles(0);
}

QWidget* WizardDialog::buildHeader()
{
    auto* header = new QWidget(this);
    header->setFixedHeight(56);
    header->setStyleSheet(QString::fromLatin1(kTransparent));
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(8);

    auto* title = new QLabel(QStringLiteral("Zumari"), header);
    title->setStyleSheet(QString::fromLatin1(kTitleStyle));
    layout->addWidget(title);
    layout->addSpacing(8);

    // The overlay takes all spare width between the title and the menu button. It lets mouse
    // presses pass through to the header, and its text is shown as plain text.
    keyOverlayLabel = new QLabel(header);
    keyOverlayLabel->setTextFormat(Qt::PlainText);
    keyOverlayLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    keyOverlayLabel->setFixedHeight(32);
    keyOverlayLabel->setAlignment(Qt::AlignCenter);
    keyOverlayLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    keyOverlayLabel->setStyleSheet(QString::fromLatin1(kOverlayHiddenStyle));
    layout->addWidget(keyOverlayLabel, 1);

    menuButton = new QPushButton(QStringLiteral("≡"), header);
    menuButton->setFixedSize(40, 40);
    menuButton->setFocusPolicy(Qt::NoFocus);
    menuButton->setStyleSheet(QString::fromLatin1(kMenuButtonStyle));
    // The button itself is handed over as the anchor of the menu.
    connect(menuButton, &QPushButton::clicked, this, [this] { showMainMenu(menuButton); });
    layout->addWidget(menuButton);
    return header;
}

// Tab buttons are plain widgets with no clicked signal. Their labels ignore the mouse so a press
// lands on the button, and the window's event filter turns that press into a tab switch. The
// object names tabEmoji and tabText are how updateTabStyles and retranslateUi find the labels.
QWidget* WizardDialog::buildTabBar()
{
    auto* bar = new QWidget(this);
    bar->setFixedHeight(72);
    bar->setStyleSheet(QString::fromLatin1(kTabBarStyle));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (size_t i = 0; i < tabButtons.size(); ++i) {
        auto* button = new QWidget(bar);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        auto* column = new QVBoxLayout(button);
        column->setContentsMargins(2, 4, 2, 4);
        column->setSpacing(1);
        column->setAlignment(Qt::AlignCenter);
        auto* emoji = new QLabel(QString::fromUtf8(kTabs[i].emoji), button);
        emoji->setObjectName(QStringLiteral("tabEmoji"));
        // Starts with the Japanese text; retranslateUi replaces it with tr of the English source.
        auto* text = new QLabel(QString::fromUtf8(kTabs[i].japanese), button);
        text->setObjectName(QStringLiteral("tabText"));
        for (QLabel* label : {emoji, text}) {
            label->setAlignment(Qt::AlignCenter);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            column->addWidget(label, 0, Qt::AlignCenter);
        }
        // Presses reach the window's event filter, which switches the tab.
        button->installEventFilter(this);
        layout->addWidget(button);
        tabButtons[i] = button;
    }
    return bar;
}

QWidget* WizardDialog::buildSoundPage()
{
    auto* page = transparentPage(tabStack);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    soundMeterPanel = new LevelMeterPanel(page);
    soundMeterPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(soundMeterPanel);
    // Hidden at first. Its text speaks of reverting, but it runs the same handler as the apply
    // button.
    revertButton = new QPushButton(page);
    revertButton->setMinimumHeight(36);
    revertButton->setStyleSheet(QString::fromLatin1(kRevertButtonStyle));
    revertButton->hide();
    layout->addWidget(revertButton);
    // No parent here: editorScrollArea's setWidget gives the scroll area ownership.
    effectPanel = new EffectPanel;
    layout->addWidget(editorScrollArea(effectPanel, page), 1);
    return page;
}

QWidget* WizardDialog::buildFxPage()
{
    auto* page = transparentPage(tabStack);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    fxMeterPanel = new LevelMeterPanel(page);
    fxMeterPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(fxMeterPanel);
    soundFxPanel = new SoundFxPanel;
    layout->addWidget(editorScrollArea(soundFxPanel, page), 1);
    return page;
}

QWidget* WizardDialog::buildPresetsPage()
{
    auto* page = transparentPage(tabStack);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* subBar = new QWidget(page);
    subBar->setFixedHeight(36);
    subBar->setStyleSheet(QString::fromLatin1(kSubTabBarStyle));
    auto* subLayout = new QHBoxLayout(subBar);
    subLayout->setContentsMargins(8, 2, 8, 0);
    subLayout->setSpacing(4);
    // Each click passes the button's index, not the page's; selectPresetsSubPage maps one to the
    // other.
    for (size_t i = 0; i < subTabButtons.size(); ++i) {
        auto* button = new QPushButton(subBar);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setStyleSheet(QString::fromLatin1(static_cast<int>(i) == kSubTabSoundButton ? kSubTabActiveStyle
                                                                                           : kSubTabInactiveStyle));
        const int index = static_cast<int>(i);
        connect(button, &QPushButton::clicked, this, [this, index] { selectPresetsSubPage(index); });
        subLayout->addWidget(button);
        subTabButtons[i] = button;
    }
    // The FX label stays the same in every language, so retranslateUi sets only buttons 0, 1 and
    // 3.
    subTabButtons[2]->setText(QStringLiteral("🎵 FX"));
    layout->addWidget(subBar);

    presetsSubStack = new QStackedWidget(page);
    // Each panel keeps the store as a raw pointer, which is null without a filter; detachFilter
    // clears it in all four panels.
    SettingsStore* settings = store();
    presetsPanel = new PresetsPanel(settings, presetsSubStack);
    soundFxPresetsPanel = new SoundFxPresetsPanel(settings, presetsSubStack);
    keyAssignPresetsPanel = new KeyAssignPresetsPanel(settings, presetsSubStack);
    keyAssignPanel = new KeyAssignPanel(settings, nullptr);
    presetsSubStack->addWidget(presetsPanel);
    presetsSubStack->addWidget(soundFxPresetsPanel);
    presetsSubStack->addWidget(keyAssignPresetsPanel);
    presetsSubStack->addWidget(editorScrollArea(keyAssignPanel, presetsSubStack));
    presetsSubStack->setCurrentIndex(0);
    layout->addWidget(presetsSubStack, 1);
    return page;
}

// button must be 0 to 3, since kSubTabPage is indexed directly. The highlight follows the button
// and the page follows the map. For button 3, page 2 is shown and the key-assignment presets list
// is read again, so it shows what was saved since.
void WizardDialog::selectPresetsSubPage(int button)
{
    presetsSubStack->setCurrentIndex(kSubTabPage[button]);
    for (size_t i = 0; i < subTabButtons.size(); ++i)
        subTabButtons[i]->setStyleSheet(
            QString::fromLatin1(static_cast<int>(i) == button ? kSubTabActiveStyle : kSubTabInactiveStyle));
    if (kSubTabPage[button] == 2)
        keyAssignPresetsPanel->refreshList();
}

void WizardDialog::connectPanels()
{
    // Apply and revert both run the auto-apply handler.
    connect(applyButton, &QPushButton::clicked, this, &WizardDialog::onAutoApplyClicked);
    connect(revertButton, &QPushButton::clicked, this, &WizardDialog::onAutoApplyClicked);
    connect(savePresetButton, &QPushButton::clicked, this, &WizardDialog::onSavePresetClicked);
    connect(runAgainButton, &QPushButton::clicked, this, &WizardDialog::onStartDiagnosis);

    connect(homePanel, &HomePanel::startDiagnosis, this, &WizardDialog::onStartDiagnosis);
    connect(homePanel, &HomePanel::startDiagnosisWithEffect, this, &WizardDialog::onStartDiagnosisWithEffect);

    connect(effectPanel, &EffectPanel::presetChanged, this, &WizardDialog::onPresetChanged);
    connect(effectPanel, &EffectPanel::noiseLearnRequested, this, &WizardDialog::onNoiseLearnRequested);
    connect(soundMeterPanel, &LevelMeterPanel::inputGainChanged, this, &WizardDialog::onSoundInputGainChanged);
    connect(soundMeterPanel, &LevelMeterPanel::outputGainChanged, this, &WizardDialog::onSoundOutputGainChanged);
    connect(soundMeterPanel, &LevelMeterPanel::savePresetRequested, this, &WizardDialog::onEffectPanelSavePreset);
    // A load request from either meter switches to the Presets tab (4).
    connect(soundMeterPanel, &LevelMeterPanel::loadPresetRequested, this, [this] { switchTab(4); });
    connect(soundMeterPanel, &LevelMeterPanel::bypassChanged, this, &WizardDialog::setEffectBypassed);
    connect(soundMeterPanel, &LevelMeterPanel::resetRequested, this, &WizardDialog::onSoundResetRequested);

    connect(soundFxPanel, &SoundFxPanel::presetChanged, this, &WizardDialog::onSoundFxPanelChanged);
    connect(fxMeterPanel, &LevelMeterPanel::inputGainChanged, this, &WizardDialog::onFxInputGainChanged);
    connect(fxMeterPanel, &LevelMeterPanel::outputGainChanged, this, &WizardDialog::onFxOutputGainChanged);
    connect(fxMeterPanel, &LevelMeterPanel::savePresetRequested, this, &WizardDialog::onSoundFxSavePreset);
    connect(fxMeterPanel, &LevelMeterPanel::loadPresetRequested, this, [this] { switchTab(4); });
    connect(fxMeterPanel, &LevelMeterPanel::bypassChanged, this, &WizardDialog::setFxBypassed);
    connect(fxMeterPanel, &LevelMeterPanel::resetRequested, this, &WizardDialog::onFxResetRequested);

    connect(presetsPanel, &PresetsPanel::presetLoaded, this, &WizardDialog::onPresetLoaded);
    // A loaded FX preset also switches to the FX tab (3); a loaded effect preset switches nothing
    // here.
    connect(soundFxPresetsPanel, &SoundFxPresetsPanel::presetLoaded, this, [this](const SoundFxPreset& p) {
        onSoundFxPresetLoaded(p);
        switchTab(3);
    });
    // The key-assignment editor's fader is a monitor only; its moves change nothing.
    connect(keyAssignPanel, &KeyAssignPanel::saveAssignPresetRequested, this, &WizardDialog::onKeyAssignSavePreset);
    connect(keyAssignPanel, &KeyAssignPanel::loadAssignPresetRequested, this,
            &WizardDialog::onLoadAssignPresetRequested);
    connect(keyAssignPresetsPanel, &KeyAssignPresetsPanel::presetLoaded, this, &WizardDialog::onKeyAssignPresetLoaded);

    connect(wizardPanel, &WizardPanel::micTypeSelected, this, &WizardDialog::onMicTypeSelected);
    connect(wizardPanel, &WizardPanel::startClicked, this, &WizardDialog::onStartClicked);
    connect(wizardPanel, &WizardPanel::nextClicked, this, &WizardDialog::onNextClicked);
    connect(wizardPanel, &WizardPanel::retryClicked, this, &WizardDialog::onRetryClicked);
    connect(wizardPanel, &WizardPanel::cancelClicked, this, &WizardDialog::onCancelClicked);
    connect(wizardPanel, &WizardPanel::saveClicked, this, &WizardDialog::onSaveClicked);
    connect(wizardPanel, &WizardPanel::skipClicked, this, &WizardDialog::onSkipClicked);
}

void WizardDialog::showMainPage(int tab)
{
    // The fixed size is set again on each page switch, so both main pages stay at the window size.
    mainStack->setCurrentIndex(0);
    switchTab(tab);
    setFixedSize(kWindowWidth, kWindowHeight);
}

void WizardDialog::showWizardPage()
{
    mainStack->setCurrentIndex(1);
    setFixedSize(kWindowWidth, kWindowHeight);
    // The wizard's widgets get their paint cache when its page is shown, as the tabs' rows do in
    // switchTab.
    PaintCache::attachAll(this);
}

int WizardDialog::currentTab() const
{
    return tabStack->currentIndex();
}

int WizardDialog::currentMainPage() const
{
    return mainStack->currentIndex();
}

void WizardDialog::switchTab(int index)
{
    // index must be a tab from 0 to 4. On the Presets tab both preset lists are read again, so
    // presets saved since the last visit are listed.
    tabStack->setCurrentIndex(index);
    updateTabStyles(index);
    if (index == 4) {
        presetsPanel->refreshList();
        soundFxPresetsPanel->refreshList();
    }
    // Rows the pages built since they were last shown get their paint cache here.
    PaintCache::attachAll(this);
}

// Exactly one tab looks active when active is 0 to 4, and none otherwise. For active 2, the Sound
// button gets the #4ECDC4 top border and its labels #00A896; the other four get a transparent
// border and grey #9B9BB8.
void WizardDialog::updateTabStyles(int active)
{
    for (size_t i = 0; i < tabButtons.size(); ++i) {
        const bool on = static_cast<int>(i) == active;
        QWidget* button = tabButtons[i];
        button->setStyleSheet(QString::fromLatin1(on ? kTabActiveStyle : kTabInactiveStyle));
        if (auto* emoji = button->findChild<QLabel*>(QStringLiteral("tabEmoji")))
            emoji->setStyleSheet(QString::fromLatin1(kTabEmojiStyle)
                                     .arg(QLatin1String(on ? "#00A896" : "#9B9BB8")));
        if (auto* text = button->findChild<QLabel*>(QStringLiteral("tabText")))
            text->setStyleSheet(QString::fromLatin1(on ? kTabTextActiveStyle : kTabTextInactiveStyle));
    }
}

void WizardDialog::showKeyAssignEditor()
{
    // The Presets tab first, then sub-tab button 0, which shows the key-assignment editor (page
    // 3); its content is then read again.
    switchTab(4);
    selectPresetsSubPage(0);
    keyAssignPanel->refresh();
}

void WizardDialog::retranslateUi()
{
    for (size_t i = 0; i < tabButtons.size(); ++i) {
        // tr looks up the English source that QT_TRANSLATE_NOOP listed under
        // Kelvora::WizardDialog, replacing the Japanese text the tab was built with.
        if (auto* text = tabButtons[i]->findChild<QLabel*>(QStringLiteral("tabText")))
            text->setText(tr(kTabs[i].english));
    }
    applyButton->setText(tr("🔧 Apply recommended settings"));
    savePresetButton->setText(tr("💾 Save preset"));
    runAgainButton->setText(tr("🔄 Run diagnosis again"));
    revertButton->setText(tr("🔄 Revert to diagnosis settings"));
    revertButton->setToolTip(tr("Reverts to the recommended settings auto-generated by diagnosis.\n"
                                "Use this when you want to undo your manual changes."));
    subTabButtons[0]->setText(tr("🎹 Key Assign"));
    subTabButtons[1]->setText(tr("🎛 Sound"));
    subTabButtons[3]->setText(tr("🎹 Assign"));

    homePanel->retranslateUi();
    wizardPanel->retranslateUi();
    effectPanel->retranslateUi();
    soundMeterPanel->retranslateUi();
    fxMeterPanel->retranslateUi();
    presetsPanel->retranslateUi();
    soundFxPanel->retranslateUi();
    soundFxPresetsPanel->retranslateUi();
    keyAssignPanel->retranslateUi();
    keyAssignPresetsPanel->retranslateUi();

    // resultsPlaceholder may be null.
    if (resultsPlaceholder)
        resultsPlaceholder->setText(tr("Run the diagnosis to see advice here."));
    // Exactly what was shown, in the new language: a first run measured with effects is
    // both the kept result and the with-effects result, and must not be compared with itself.
    // A later run that was started and cancelled has built nothing, and the page still
    // shows the earlier result.
    if (shownResult)
        buildResultsPage(*shownResult, shownBefore ? &*shownBefore : nullptr);
    // The overlay's text is rebuilt last, once everything else is in the new language.
    updateKeyOverlay();
}

void WizardDialog::closeEvent(QCloseEvent* event)
{
    // Closing only hides: the window keeps its pages, results and key state until its
    // filter goes.
    hide();
    // Ignoring the event keeps the window alive. Closing never deletes it: the registry's release
    // detaches it and deletes it later.
    event->ignore();
}

void WizardDialog::keyPressEvent(QKeyEvent* event)
{
    // Key events that reach the window go on to QDialog, where Escape rejects the dialog and so
    // hides it without a closeEvent.
    QDialog::keyPressEvent(event);
}

void WizardDialog::keyReleaseEvent(QKeyEvent* event)
{
    QWidget::keyReleaseEvent(event);
}

void WizardDialog::detachFilter()
{
    // The timer stops first, so no tick reads the state that is freed right after this returns.
    uiTimer.stop();
    // Let go before hiding: hiding runs the window's handlers (a held key's release, the
    // end of a running diagnosis), and a window whose filter is gone must publish nothing.
    state = nullptr;
    keys.forget();
    // The panels keep a raw pointer to the instance's settings store, which is freed right
    // after this.
    presetsPanel->setStore(nullptr);
    soundFxPresetsPanel->setStore(nullptr);
    keyAssignPresetsPanel->setStore(nullptr);
    keyAssignPanel->setStore(nullptr);
    // Hidden last, once nothing can reach the filter or its store; releaseNow then schedules the
    // window's deletion.
    hide();
}

} // namespace Kelvora
