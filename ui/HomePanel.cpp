/*
 * Builds the home tab's widgets once in the constructor, then refreshes them from each tick's
 * audio metrics and diagnosis result. updateMetrics feeds the meter and spectrum through
 * updateLevels, then rewrites the loudness line, the visibility of the button and badge, the
 * mascot and the bubble. Each of these changes only when what it would show differs from what
 * mood_, loudnessColour_ and badgeText_ say it last showed. Bubble text goes through
 * setBubbleText, which sizes the bubble to its text, and every resize of the panel fits it again.
 */
#include "ui/HomePanel.h"

#include "ui/Language.h"
#include "ui/widgets/CharacterLabel.h"
#include "ui/widgets/MeterFaderWidget.h"
#include "ui/widgets/SpectrumMeter.h"
#include "ui/widgets/SpeechBubble.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Kelvora {

namespace {

// Set on the panel, so every child without its own sheet inherits these colours and sizes; the
// panel itself stays transparent through the object name given to it in the constructor.
const char* const kRootStyle =
    "#homePanelRoot { background: transparent; }"
    "QWidget { background: #FBF0FF; color: #2D1B69; font-size: 11pt; }"
    "QLabel { color: #2D1B69; background: transparent; font-size: 11pt; }"
    "QScrollBar:vertical { background: #EDE0F8; width: 7px; border-radius: 3px; }"
    "QScrollBar::handle:vertical { background: #C4B0D8; border-radius: 3px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
    "QScrollArea { border: none; background: transparent; }"
    "QCheckBox { color: #2D1B69; spacing: 8px; font-size: 11pt; }"
    "QCheckBox::indicator { width: 18px; height: 18px; border-radius: 5px;  border: 2px solid "
    "#DDD0F0; background: #FFFFFF; }"
    "QCheckBox::indicator:checked { background: #FF6FC8; border-color: #FF6FC8; }"
    "QProgressBar { background: #EDE0F8; border-radius: 6px; border: none; }"
    "QProgressBar::chunk { background: qlineargradient(x1:0,y1:0,x2:1,y2:0,  stop:0 #FF6FC8, "
    "stop:1 #4ECDC4); border-radius: 6px; }";
const char* const kTransparentStyle = "background: transparent;";
// A style-sheet font size, because the page's QLabel rule would override a plain setFont.
constexpr int kMascotEmojiPt = 40;
const char* const kLoudnessStyle =
    "QLabel { color: %1; background: transparent; font-size: 9pt; padding: 0 4px; }";
const char* const kBadgeIdleStyle =
    "QLabel { background: #EDE0F8; color: #7B5EA7; border-radius: 12px; padding: 8px 14px; "
    "font-weight: bold; font-size: 12pt; border: 2px solid #DDD0F0; }";
const char* const kBadgeStyle =
    "QLabel { background: %1; color: %2; border-radius: 12px; padding: 8px 14px; font-weight: "
    "bold; font-size: 12pt; }";
const char* const kMeasureWithEffectStyle =
    "QPushButton {  background: qlineargradient(x1:0,y1:0,x2:1,y2:0,    stop:0 #06D6A0, stop:1 "
    "#0099BB);  color: white; border-radius: 14px; padding: 8px 24px;  font-size: 13pt; "
    "font-weight: bold; border: none; }"
    "QPushButton:hover {  background: qlineargradient(x1:0,y1:0,x2:1,y2:0,    stop:0 #28E8B8, "
    "stop:1 #22BBDD); color: white; }"
    "QPushButton:pressed {  background: qlineargradient(x1:0,y1:0,x2:1,y2:0,    stop:0 #04A87F, "
    "stop:1 #007799); color: white; }";
const char* const kStartStyle =
    "QPushButton {  background: rgba(168, 232, 216, 180);  color: #4A7878; border-radius: 28px; "
    "padding: 12px 40px;  font-size: 17pt; font-weight: bold; border: none; }"
    "QPushButton:hover {  background: rgba(168, 232, 216, 220); color: #3A6666; }"
    "QPushButton:pressed {  background: rgba(140, 210, 195, 200); color: #2D5555; }";

// updateMetrics compares colours by pointer, so a band's colour must always come from one of these
// three constants.
const char* const kLoudnessHot = "#E07AAA";    // at or above -16 LUFS
const char* const kLoudnessTarget = "#50B89A"; // -23 to -16 LUFS
const char* const kLoudnessQuiet = "#80C4B8";  // below -23 LUFS, or still measuring
// The analyser's short-term loudness rests at its -70 LUFS floor while it has nothing to
// measure; anything at or below -69 is shown as not yet measured.
constexpr float kLoudnessMeasuringLufs = -69.0f;

constexpr int kMascotWidthPx = 252;
constexpr int kBubblePointSize = 15;
// The mood shown when there is no valid result, and also the first one loaded.
constexpr int kNeutralMood = 1;
// Room for the label's own rounding of the measured text width.
constexpr int kBubbleSlackPx = 4;

// Stretches on both sides keep the child at its own width and centred in the row.
QHBoxLayout* centredRow(QWidget* child)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(child);
    row->addStretch();
    return row;
}

} // namespace

HomePanel::HomePanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("homePanelRoot"));
    setStyleSheet(QString::fromLatin1(kRootStyle));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 12);
    layout->setSpacing(8);

    characterArea_ = new QWidget;
    characterArea_->setStyleSheet(QString::fromLatin1(kTransparentStyle));
    characterArea_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* characterLayout = new QVBoxLayout(characterArea_);
    characterLayout->setContentsMargins(8, 0, 8, 0);
    characterLayout->setSpacing(0);

    bubble = new SpeechBubble(nullptr, SpeechBubble::TailCentre, kBubblePointSize);
    bubble->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    bubble->label->setText(QStringLiteral("マイクの音質を診断しましょう！"));
    characterLayout->addLayout(centredRow(bubble));

    characterLabel = new CharacterLabel;
    characterLabel->setStyleSheet(QString::fromLatin1(kTransparentStyle));
    characterLabel->setAlignment(Qt::AlignBottom | Qt::AlignHCenter);
    characterLayout->addLayout(centredRow(characterLabel));
    // mood_ starts at -1, so this first call always passes setMascot's check and loads the image.
    setMascot(kNeutralMood);
    layout->addWidget(characterArea_);

    meter = new MeterFaderWidget(-60.0f, 0.0f);
    meter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(meter);

    spectrum = new SpectrumMeter;
    spectrum->setFixedHeight(64);
    layout->addWidget(spectrum);

    // The placeholder contains "--", which is how retranslateUi tells that no reading has replaced
    // it yet.
    loudnessLabel = new QLabel(QStringLiteral("● LUFS: -- （計測中...）"));
    loudnessLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    loudnessLabel->setStyleSheet(QString::fromLatin1(kLoudnessStyle).arg(QLatin1String(kLoudnessQuiet)));
    // The same pointer as the style just applied, so the first quiet reading restyles nothing.
    loudnessColour_ = kLoudnessQuiet;
    layout->addWidget(loudnessLabel);

    statusBadge = new QLabel(QStringLiteral("診断未実施"));
    statusBadge->setTextFormat(Qt::PlainText); // the summary may come from the settings file
    statusBadge->setAlignment(Qt::AlignCenter);
    statusBadge->setStyleSheet(QString::fromLatin1(kBadgeIdleStyle));
    // Hidden until a valid result arrives; retranslateUi rewrites its text only while it is
    // hidden.
    statusBadge->hide();
    layout->addWidget(statusBadge);

    layout->addStretch();

    measureWithEffectButton = new QPushButton(QStringLiteral("🏛 音質改善状態で測定する"));
    measureWithEffectButton->setMinimumHeight(48);
    measureWithEffectButton->hide();
    measureWithEffectButton->setStyleSheet(QString::fromLatin1(kMeasureWithEffectStyle));
    connect(measureWithEffectButton, &QPushButton::clicked, this,
            &HomePanel::onMeasureWithEffectClicked);
    layout->addWidget(measureWithEffectButton);

    startButton = new QPushButton(QStringLiteral("🔎 診断スタート"));
    startButton->setMinimumHeight(60);
    startButton->setStyleSheet(QString::fromLatin1(kStartStyle));
    connect(startButton, &QPushButton::clicked, this, &HomePanel::onStartClicked);
    layout->addWidget(startButton);

    // Replaces the Japanese texts set above with the tr() texts of the current language.
    retranslateUi();
}

void HomePanel::retranslateUi()
{
    setBubbleText(tr("Let's check your mic quality!"));
    startButton->setText(tr("🔎 Start Diagnosis"));
    measureWithEffectButton->setText(tr("🏛 Re-measure with effects on"));
    // A reading on the line is the next tick's to replace; only the placeholder is ours.
    if (loudnessLabel->text().contains(QStringLiteral("--")))
        loudnessLabel->setText(tr("●  LUFS : ——  (measuring...)"));
    if (statusBadge->isHidden()) {
        statusBadge->setText(tr("Not diagnosed yet"));
        // The badge no longer shows the verdict text, so the next verdict must be set anew.
        badgeText_ = statusBadge->text();
    }
}

void HomePanel::setMascot(int mood)
{
    // Skipping an unchanged mood keeps the per-tick call from reloading the image.
    if (mood == mood_)
        return;
    mood_ = mood;
    characterLabel->showMood(mood, kMascotWidthPx, kMascotEmojiPt);
}

QString HomePanel::statusBadgeStyle(ItemStatus status)
{
    const char* background = "";
    const char* text = "#2D1B69";
    switch (status) {
    case ItemStatus::OK:
        background = "#D1FAF0";
        text = "#0A7A5A";
        break;
    case ItemStatus::Caution:
        background = "#FFF3CC";
        text = "#8A6000";
        break;
    case ItemStatus::Warning:
        background = "#FFE0F2";
        text = "#C0006A";
        break;
    }
    // Fills %1 and %2 of kBadgeStyle with the status's background and text colours.
    return QString::fromLatin1(kBadgeStyle).arg(QLatin1String(background), QLatin1String(text));
}

QString HomePanel::statusWord(ItemStatus status)
{
    switch (status) {
    case ItemStatus::OK:
        return tr("Good");
    case ItemStatus::Caution:
        return tr("Caution");
    case ItemStatus::Warning:
        return tr("Warning");
    }
    return QString();
}

void HomePanel::updateLevels(const AudioMetrics& m)
{
    meter->setLevel(m.blockRmsDb);
    spectrum->setSpectrum(m.spectrumDb.data());
}

void HomePanel::updateMetrics(const AudioMetrics& m, const DiagnosisResult* result,
                              bool effectEnabled, bool recordingMode)
{
    updateLevels(m);

    const float lufs = m.shortTermLufs;
    QString loudness;
    const char* colour = kLoudnessQuiet;
    // Example: a reading of -18.4 is above -69, so the line reads "●  -18.4 LUFS  Target: -23 to
    // -16". Being below -16 but at least -23, it takes the target colour; -12.0 would be hot and
    // -30.0 quiet.
    if (lufs <= kLoudnessMeasuringLufs) {
        loudness = tr("●  LUFS : ——  (measuring...)");
    } else {
        loudness = QStringLiteral("●  %1 LUFS  %2")
                       .arg(QString::number(static_cast<double>(lufs), 'f', 1),
                            tr("Target: -23 to -16"));
        if (lufs >= -16.0f)
            colour = kLoudnessHot;
        else if (lufs >= -23.0f)
            colour = kLoudnessTarget;
    }
    if (loudness != loudnessLabel->text())
        loudnessLabel->setText(loudness);
    // A new style sheet polishes the label anew: only when the colour band changes, not
    // with every new reading.
    if (colour != loudnessColour_) {
        loudnessColour_ = colour;
        loudnessLabel->setStyleSheet(QString::fromLatin1(kLoudnessStyle).arg(QLatin1String(colour)));
    }

    // A null result and a result whose valid flag is false are treated alike from here on.
    const bool valid = result && result->valid;
    // The re-measure button is offered only after a valid diagnosis, with the effect on and
    // outside recording mode.
    const bool offerWithEffect = valid && effectEnabled && !recordingMode;
    // isHidden() equal to the wanted visibility means the two disagree, so setVisible runs only on
    // a change.
    if (measureWithEffectButton->isHidden() == offerWithEffect)
        measureWithEffectButton->setVisible(offerWithEffect);
    if (statusBadge->isHidden() == valid)
        statusBadge->setVisible(valid);

    // Without a verdict the mascot goes back to neutral, and the badge, now hidden, keeps its last
    // text.
    if (!valid) {
        setMascot(kNeutralMood);
        setBubbleText(recordingMode ? tr("Recording mode: effects are off")
                                    : tr("Let's check your mic quality!"));
        return;
    }

    QString say;
    int mood = kNeutralMood;
    // Each verdict picks its bubble sentence and a mood image number: 4 for OK, 5 for caution and
    // 3 for warning.
    switch (result->overall) {
    case ItemStatus::OK:
        say = tr("Sounding great! ✨");
        mood = 4;
        break;
    case ItemStatus::Caution:
        say = tr("A few things to look at — check the Results tab!");
        mood = 5;
        break;
    case ItemStatus::Warning:
        say = tr("Let's fix those issues — check the Results tab!");
        mood = 3;
        break;
    }
    setMascot(mood);
    // Recording mode replaces only the sentence; the mood still follows the verdict.
    if (recordingMode)
        say = tr("Recording mode: effects are off");
    setBubbleText(say);

    // The summary comes in the language that usesJapaneseTexts() picks and is joined with the
    // translated status word, as in "<summary> — Caution".
    const std::string& summary = usesJapaneseTexts() ? result->summary : result->summaryEn;
    const QString badge = QString::fromStdString(summary) + QStringLiteral(" — ")
                          + statusWord(result->overall);
    // Text and style are set only when the joined text changes. Because the status word is part of
    // that text, a new verdict with the same summary still restyles the badge.
    if (badge != badgeText_) {
        badgeText_ = badge;
        badgeStyle_ = statusBadgeStyle(result->overall);
        statusBadge->setText(badgeText_);
        statusBadge->setStyleSheet(badgeStyle_);
    }
}

void HomePanel::setBubbleText(const QString& text)
{
    // An unchanged text returns early, so the per-tick calls do not measure the bubble again.
    if (bubble->label->text() == text)
        return;
    bubble->label->setText(text);
    fitBubbleWidth();
    // updateGeometry after the new minimum width lets the enclosing layout give the bubble its new
    // size.
    bubble->updateGeometry();
    bubble->update();
}

void HomePanel::fitBubbleWidth()
{
    // QLabel gives a word-wrapped text a narrow, "pleasing" shape and so wraps even a
    // short sentence; the bubble is made as wide as its longest line, up to the page.
    QLabel* label = bubble->label;
    // Polished first so the style-sheet font is in place before its metrics are taken.
    label->ensurePolished();
    // Measured as QLabel lays out its text, so glyphs from fallback fonts count alike.
    const int widest = label->fontMetrics()
                           .boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                                         Qt::AlignCenter, label->text())
                           .width();
    const QMargins text = bubble->layout()->contentsMargins();
    const QMargins page = layout()->contentsMargins();
    const QMargins area = characterArea_->layout()->contentsMargins();
    // Example: a panel 400 px wide leaves 400 - 12 - 12 - 8 - 8 = 360 px. A 200 px longest line
    // with 10 px text margins on each side wants 200 + 20 + 4 = 224 px, so the bubble gets at
    // least 224 px; a 500 px line would be held to 360 px and wrap.
    const int room = width() - page.left() - page.right() - area.left() - area.right();
    const int wanted = widest + text.left() + text.right() + kBubbleSlackPx;
    // The zero floor covers a panel narrower than its own margins, where room turns negative.
    bubble->setMinimumWidth(std::max(0, std::min(wanted, room)));
}

void HomePanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The room depends on the panel's width, so every resize fits the bubble again.
    fitBubbleWidth();
}

void HomePanel::onStartClicked()
{
    emit startDiagnosis();
}

void HomePanel::onMeasureWithEffectClicked()
{
    emit startDiagnosisWithEffect();
}

} // namespace Kelvora
