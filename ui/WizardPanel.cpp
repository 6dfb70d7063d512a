/*
 * Turns one WizardPanelState into what the wizard page shows, and turns its buttons back into
 * signals: the four mic buttons send micTypeSelected with a MicType value as int, Save sends
 * saveClicked with a typed name, and the rest send plain signals. The constructor builds every
 * widget once and hides most of them; setState, called repeatedly with a full state, then shows
 * exactly the parts that state asks for. Small caches (last character, last countdown value, tip
 * list and index) let repeated equal states skip redrawing. A 5-second timer rotates the tips
 * while a list holds two or more.
 */
#include "ui/WizardPanel.h"

#include "diagnosis/CurrentLanguage.h"
#include "ui/CountdownWidget.h"
#include "ui/Language.h"
#include "ui/widgets/CharacterLabel.h"
#include "ui/widgets/MeterFaderWidget.h"
#include "ui/widgets/SpeechBubble.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

namespace Kelvora {

namespace {

const char* const kPanelStyle = "WizardPanel { background: transparent; }";
const char* const kTransparentStyle = "background: transparent;";
// Point size passed with kMascotWidthPx to CharacterLabel::showMood for every mood shown.
constexpr int kMascotEmojiPt = 36;
const char* const kStepTitleStyle =
    "QLabel { color: #4A3880; font-size: 11pt; background: transparent; font-weight: bold; }";
const char* const kMicAreaStyle = "QWidget { background: transparent; }";
const char* const kMicButtonSelectedStyle =
    "QPushButton {  background: qlineargradient(x1:0,y1:0,x2:1,y2:0,    stop:0 #FF6FC8, stop:1 "
    "#A78BFA);  color: white; border-radius: 16px; padding: 8px 12px;  font-size: 9pt; "
    "font-weight: bold; border: none; }"
    "QPushButton:hover { background: qlineargradient(x1:0,y1:0,x2:1,y2:0,  stop:0 #FF90D8, "
    "stop:1 #C0A8FF); color: white; }";
const char* const kMicButtonStyle =
    "QPushButton {  background: rgba(255,255,255,200); color: #4A3880;  border-radius: 16px; "
    "padding: 8px 12px;  font-size: 9pt; border: 2px solid rgba(221,208,240,180); }"
    "QPushButton:hover {  background: rgba(255,255,255,240); color: #2D1B69;  border-color: "
    "#FF6FC8; }";
const char* const kProgressStyle =
    "QProgressBar { background: rgba(255,255,255,160); border-radius: 5px; border: none; }"
    "QProgressBar::chunk { background: qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #FF6FC8, "
    "stop:1 #A78BFA); border-radius: 5px; }";
const char* const kTipsStyle =
    "QLabel {  background: rgba(255,255,255,210);  color: #4A3880;  border-radius: 10px;  "
    "border-left: 3px solid #FF6FC8;  padding: 8px 12px;  font-size: 11pt;}";
const char* const kPrimaryButtonStyle =
    "QPushButton {  background: qlineargradient(x1:0,y1:0,x2:1,y2:0,    stop:0 #FF6FC8, stop:1 "
    "#A78BFA);  color: white; border-radius: 14px; padding: 10px 20px;  font-size: 13pt; "
    "font-weight: bold; border: none; }"
    "QPushButton:hover {  background: qlineargradient(x1:0,y1:0,x2:1,y2:0,    stop:0 #FF90D8, "
    "stop:1 #C0A8FF); }"
    "QPushButton:pressed {  background: qlineargradient(x1:0,y1:0,x2:1,y2:0,    stop:0 #E050A8, "
    "stop:1 #8060D0); }";
const char* const kSecondaryButtonStyle =
    "QPushButton {  background: #FFFFFF; color: #7B5EA7;  border-radius: 14px; padding: 10px "
    "20px;  font-size: 12pt; border: 2px solid #DDD0F0; }"
    "QPushButton:hover { border-color: #FF6FC8; color: #2D1B69; background: #FDF5FF; }"
    "QPushButton:pressed { background: #F3E8FF; }";
const char* const kCancelStyle =
    "QPushButton { background: rgba(0,0,0,0); color: rgba(150,80,80,200); border: 1px solid "
    "rgba(200,100,100,150); border-radius: 8px; padding: 4px 14px; font-size: 9pt; }"
    "QPushButton:hover { background: rgba(200,50,50,40); }";

constexpr int kMascotWidthPx = 210;
constexpr int kBubblePointSize = 15;
// Each tip stays up this long before onTipTimer moves to the next one.
constexpr int kTipIntervalMs = 5000;

// One title per wizard step, in both languages; the language is chosen each time a title is asked
// for, not when it is stored.
struct StepTitle {
    const char* en;
    const char* ja;
};

// Indexed by WizardPanelState::step, so step 0 is the mic choice and step 8 is the last entry; any
// other value gets an empty title from wizardStepTitle.
const std::array<StepTitle, 9> kStepTitles = {{
    {"Step 1 / Mic Type", "ステップ 1 / マイク選択"},
    {"Step 2 / Normal Voice", "ステップ 2 / 通常の声"},
    {"Step 3 / Loud Voice", "ステップ 3 / 大きい声"},
    {"Step 4 / Soft Voice", "ステップ 4 / 小さい声"},
    {"Step 5 / Pop Noise", "ステップ 5 / ポップノイズ"},
    {"Step 6 / Silence", "ステップ 6 / 無音"},
    {"Diagnosis Result", "診断結果"},
    {"Save Preset", "プリセット保存"},
    {"Done", "完了"},
}};

// Setting a widget's visibility to what it already is still walks its children.
void showExactly(QWidget* w, bool visible)
{
    // isHidden() equal to the wanted visibility means the state must change: a hidden widget asked
    // to show gives true == true and is shown, while a shown widget asked to show gives false !=
    // true and is left alone.
    if (w->isHidden() == visible)
        w->setVisible(visible);
}

// Action buttons start hidden and get no parent here; adding them to a layout gives them one, and
// setState decides which appear.
QPushButton* actionButton(const QString& text, const char* style)
{
    auto* button = new QPushButton(text);
    button->setStyleSheet(QString::fromLatin1(style));
    button->hide();
    return button;
}

} // namespace

WizardPanel::WizardPanel(QWidget* parent) : QWidget(parent)
{
    // Lets the dialog's animated background show through the page.
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QString::fromLatin1(kPanelStyle));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    stepTitle = new QLabel;
    stepTitle->setAlignment(Qt::AlignCenter);
    stepTitle->setStyleSheet(QString::fromLatin1(kStepTitleStyle));
    layout->addWidget(stepTitle);

    bubbleArea = new QWidget;
    bubbleArea->setStyleSheet(QString::fromLatin1(kTransparentStyle));
    bubbleArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* bubbleLayout = new QVBoxLayout(bubbleArea);
    bubbleLayout->setContentsMargins(8, 0, 8, 0);
    bubbleLayout->setSpacing(0);
    // Created without a parent; addWidget on the next lines reparents it into bubbleArea.
    bubble = new SpeechBubble(nullptr, SpeechBubble::TailCentre, kBubblePointSize);
    bubble->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    bubbleLayout->addWidget(bubble);
    characterLabel = new CharacterLabel;
    characterLabel->setStyleSheet(QString::fromLatin1(kTransparentStyle));
    characterLabel->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    auto* characterRow = new QHBoxLayout;
    characterRow->addStretch();
    characterRow->addWidget(characterLabel);
    bubbleLayout->addLayout(characterRow);
    // Gives the mascot a first look before any state arrives; later changes only come through
    // setState.
    setMascot(1);
    layout->addWidget(bubbleArea);

    micTypeArea = new QWidget;
    micTypeArea->setStyleSheet(QString::fromLatin1(kMicAreaStyle));
    auto* micLayout = new QHBoxLayout(micTypeArea);
    micLayout->setContentsMargins(4, 4, 4, 4);
    micLayout->setSpacing(8);
    // Every mic button starts in the unselected style and calls its own slot, which sends the
    // matching MicType.
    const auto micButton = [&](const QString& text, void (WizardPanel::*slot)()) {
        auto* button = new QPushButton(text);
        button->setMinimumHeight(52);
        button->setStyleSheet(micTypeButtonStyle(false));
        connect(button, &QPushButton::clicked, this, slot);
        micLayout->addWidget(button);
        return button;
    };
    dynamicButton = micButton(tr("🎵 Dynamic"), &WizardPanel::onMicTypeDynamic);
    condenserButton = micButton(tr("✨ Condenser"), &WizardPanel::onMicTypeCondenser);
    usbButton = micButton(QStringLiteral("💻 USB"), &WizardPanel::onMicTypeUsb);
    unknownButton = micButton(tr("❓ Unknown"), &WizardPanel::onMicTypeUnknown);
    // Hidden until a state in SelectMic mode arrives.
    micTypeArea->hide();
    layout->addWidget(micTypeArea);

    countdown = new CountdownWidget;
    countdown->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    countdown->setMinimumHeight(200);
    countdown->hide();
    // The stretch factor 3 gives the countdown most of the spare height while it is shown.
    layout->addWidget(countdown, 3);

    progressBar = new QProgressBar;
    // setState scales a 0–1 progress into this 0–100 range, for example 0.42 becomes 42.
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    progressBar->setFixedHeight(10);
    progressBar->setStyleSheet(QString::fromLatin1(kProgressStyle));
    progressBar->hide();
    layout->addWidget(progressBar);

    // Shows the block level from the state on a -60 to 0 dB scale.
    meter = new MeterFaderWidget(-60.0f, 0.0f);
    meter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    meter->hide();
    layout->addWidget(meter);

    tipsLabel = new QLabel;
    // Plain text, so a tip is never read as rich text.
    tipsLabel->setTextFormat(Qt::PlainText);
    tipsLabel->setWordWrap(true);
    tipsLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tipsLabel->setStyleSheet(QString::fromLatin1(kTipsStyle));
    tipsLabel->hide();
    layout->addWidget(tipsLabel);
    // Owned by the panel and not started here; setState starts it only for lists of two or more
    // tips.
    tipTimer = new QTimer(this);
    tipTimer->setInterval(kTipIntervalMs);
    connect(tipTimer, &QTimer::timeout, this, &WizardPanel::onTipTimer);

    layout->addStretch();

    auto* buttonRow = new QHBoxLayout;
    retryButton = actionButton(tr("Try again"), kSecondaryButtonStyle);
    nextButton = actionButton(tr("Next"), kPrimaryButtonStyle);
    startButton = actionButton(tr("Start"), kPrimaryButtonStyle);
    saveButton = actionButton(tr("Save"), kSecondaryButtonStyle);
    skipButton = actionButton(tr("Skip"), kSecondaryButtonStyle);
    for (QPushButton* button : {retryButton, nextButton, startButton, saveButton, skipButton})
        buttonRow->addWidget(button);
    connect(retryButton, &QPushButton::clicked, this, &WizardPanel::onRetryClicked);
    connect(nextButton, &QPushButton::clicked, this, &WizardPanel::onNextClicked);
    connect(startButton, &QPushButton::clicked, this, &WizardPanel::onStartClicked);
    connect(saveButton, &QPushButton::clicked, this, &WizardPanel::onSaveClicked);
    connect(skipButton, &QPushButton::clicked, this, &WizardPanel::onSkipClicked);
    layout->addLayout(buttonRow);

    auto* bottomRow = new QHBoxLayout;
    cancelButton = actionButton(tr("← Cancel"), kCancelStyle);
    connect(cancelButton, &QPushButton::clicked, this, &WizardPanel::onCancelClicked);
    bottomRow->addWidget(cancelButton);
    bottomRow->addStretch();
    layout->addLayout(bottomRow);

    // Sets the final button texts, so those given above only stand until this call.
    retranslateUi();
}

void WizardPanel::setState(const WizardPanelState& s)
{
    // Rewritten on every call, so a language change shows up in the title at the next state.
    stepTitle->setText(wizardStepTitle(s.step));

    showExactly(bubbleArea, s.showBubble);
    if (s.showBubble) {
        const QString text = QString::fromStdString(s.bubbleText);
        // Comparing first skips a relayout of the bubble when a state repeats the same text.
        if (bubble->label->text() != text) {
            bubble->label->setText(text);
            bubble->updateGeometry();
            bubble->update();
        }
        // Checked only while the bubble shows, so a character change made while it is hidden is
        // picked up when it shows again.
        if (s.characterId != lastCharacterId_) {
            lastCharacterId_ = s.characterId;
            setMascot(s.characterId);
        }
    }

    showExactly(micTypeArea, s.mode == static_cast<int>(WizardMode::SelectMic));

    const bool counting = s.mode == static_cast<int>(WizardMode::Countdown);
    showExactly(countdown, counting);
    // Resetting to -1 makes the first value of any later countdown count as new, so a countdown
    // that starts again at 3 after another mode still bounces.
    if (!counting) {
        lastCountdown_ = -1;
    } else if (s.countdown != lastCountdown_) {
        lastCountdown_ = s.countdown;
        countdown->setValue(s.countdown);
        countdown->bounce();
    }

    const bool measuring = s.mode == static_cast<int>(WizardMode::Measuring);
    showExactly(progressBar, measuring);
    // The cast truncates: 0.999 gives 99, not 100.
    if (measuring)
        progressBar->setValue(static_cast<int>(s.progress * 100.0f));

    showExactly(meter, s.showLevel);
    if (s.showLevel)
        meter->setLevel(s.blockRmsDb);

    showExactly(startButton, s.showStart);
    showExactly(nextButton, s.showNext);
    showExactly(retryButton, s.showRetry);
    showExactly(saveButton, s.showSave);
    showExactly(skipButton, s.showSkip);
    // Cancel stays available in every mode.
    showExactly(cancelButton, true);

    // Clearing the cache makes the same list count as new if it comes back later, so it starts
    // again from its first tip.
    if (s.tips.empty()) {
        showExactly(tipsLabel, false);
        tipTimer->stop();
        tips_.clear();
        tipIndex_ = 0;
    } else if (s.tips != tips_) {
        tips_ = s.tips;
        tipIndex_ = 0;
        showTip();
        showExactly(tipsLabel, true);
        // start() on a running timer restarts it, so a new list gets its full 5 s.
        if (tips_.size() < 2)
            tipTimer->stop();
        else
            tipTimer->start();
    }
}

// Covers only the button texts; the step title follows the language through wizardStepTitle at the
// next setState.
void WizardPanel::retranslateUi()
{
    dynamicButton->setText(tr("🎵 Dynamic"));
    condenserButton->setText(tr("✨ Condenser"));
    usbButton->setText(tr("🔌 USB Mic"));
    unknownButton->setText(tr("❓ Unknown"));
    retryButton->setText(tr("Try again"));
    nextButton->setText(tr("Next"));
    startButton->setText(tr("Start"));
    saveButton->setText(tr("Save"));
    skipButton->setText(tr("Skip"));
    cancelButton->setText(tr("← Cancel"));
}

void WizardPanel::setMascot(int mood)
{
    characterLabel->showMood(mood, kMascotWidthPx, kMascotEmojiPt);
}

QString WizardPanel::wizardStepTitle(int step)
{
    if (step < 0 || step >= static_cast<int>(kStepTitles.size()))
        return QString();
    const StepTitle& title = kStepTitles[static_cast<size_t>(step)];
    // Both tables hold UTF-8 literals, hence fromUtf8 rather than Latin-1 as for the styles.
    return QString::fromUtf8(usesJapaneseTexts() ? title.ja : title.en);
}

// The constructor uses the unselected variant; the selected one is the gradient version of the
// same shape.
QString WizardPanel::micTypeButtonStyle(bool selected)
{
    return QString::fromLatin1(selected ? kMicButtonSelectedStyle : kMicButtonStyle);
}

// The signal carries the MicType as an int.
void WizardPanel::onMicTypeDynamic() { emit micTypeSelected(static_cast<int>(MicType::Dynamic)); }
void WizardPanel::onMicTypeCondenser() { emit micTypeSelected(static_cast<int>(MicType::Condenser)); }
void WizardPanel::onMicTypeUsb() { emit micTypeSelected(static_cast<int>(MicType::USB)); }
void WizardPanel::onMicTypeUnknown() { emit micTypeSelected(static_cast<int>(MicType::Unknown)); }
void WizardPanel::onStartClicked() { emit startClicked(); }
void WizardPanel::onNextClicked() { emit nextClicked(); }
void WizardPanel::onRetryClicked() { emit retryClicked(); }
void WizardPanel::onCancelClicked() { emit cancelClicked(); }
void WizardPanel::onSkipClicked() { emit skipClicked(); }

// Asks for the name itself, so the owner only receives a non-empty, trimmed name; Cancel or a
// blank entry sends nothing.
void WizardPanel::onSaveClicked()
{
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Save Preset"), tr("Enter preset name:"),
                                               QLineEdit::Normal, QString(), &ok)
                             .trimmed();
    if (ok && !name.isEmpty())
        emit saveClicked(name);
}

void WizardPanel::onTipTimer()
{
    if (tips_.empty())
        return;
    // Wraps around: with three tips the index goes 0, 1, 2, 0.
    tipIndex_ = (tipIndex_ + 1) % static_cast<int>(tips_.size());
    showTip();
}

// Needs tipIndex_ to lie inside tips_; setState sets it to 0 only for a non-empty list, and
// onTipTimer wraps it by the list size.
void WizardPanel::showTip()
{
    tipsLabel->setText(QStringLiteral("💡 TIPS\n")
                       + QString::fromStdString(tips_[static_cast<size_t>(tipIndex_)]));
}

} // namespace Kelvora
