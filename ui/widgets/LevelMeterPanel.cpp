/*
 * Builds a styled horizontal panel of three columns separated by vertical lines. The left column
 * holds the bypass and reset buttons, the middle the IN and OUT meter-fader strips, and the right
 * the save and load buttons. Each child's user action is forwarded as one of the panel's own
 * signals. The owner pushes gains, levels and the bypass state back in through the setters. A
 * timer repaints the strips while no level updates arrive, and retranslateUi swaps the buttons'
 * constructor texts for translated ones.
 */
#include "ui/widgets/LevelMeterPanel.h"

#include "ui/widgets/BypassButton.h"
#include "ui/widgets/MeterFaderWidget.h"
#include "ui/widgets/PaintCache.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace Kelvora {

namespace {

// The panel rule is scoped by object name, so it matches only the widget given that name in the
// constructor. The QLabel and QPushButton rules reach every child of the panel.
const char* const kPanelStyle =
    "QWidget#levelMeterPanel {  background: rgba(255,255,255,50);  border: 1px solid "
    "rgba(78,205,196,80);  border-radius: 8px; }"
    "QLabel {  color: #50A898; font-size: 8pt; font-weight: bold;  background: transparent; }"
    "QPushButton {  background: rgba(168,232,216,100);  color: #3A8878; border: 1px solid "
    "rgba(78,205,196,120);  border-radius: 5px; padding: 4px 8px;  font-size: 8pt; "
    "font-weight: bold; }"
    "QPushButton:hover {  background: rgba(168,232,216,180);  color: #2A6666; border-color: "
    "rgba(78,205,196,200); }"
    "QPushButton:pressed { background: rgba(78,205,196,120); }";
const char* const kStripCaptionStyle =
    "color: #50A898; font-size: 9pt; font-weight: bold; background: transparent;";
const char* const kFirstSeparatorStyle = "QFrame { color: rgba(78,205,196,60); }";
const char* const kSecondSeparatorStyle = "QFrame { color: rgba(78,205,196,80); }";

constexpr int kRepaintIntervalMs = 100;

// The frame is returned without a parent; adding it to a layout installed on the panel gives it
// one.
QFrame* separator(const char* style)
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::VLine);
    line->setStyleSheet(QString::fromLatin1(style));
    return line;
}

// Plain text keeps the caption from being read as rich text. The fixed width with right alignment
// sets each caption's end against its strip.
QLabel* stripCaption(const QString& text, int width)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setStyleSheet(QString::fromLatin1(kStripCaptionStyle));
    return label;
}

} // namespace

LevelMeterPanel::LevelMeterPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("levelMeterPanel"));
    setStyleSheet(QString::fromLatin1(kPanelStyle));
    // A plain QWidget paints its style-sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // The panel paints nothing but that rounded background, again under each meter on
    // every tick while a level moves.
    PaintCache::attach(this);

    // The middle column gets stretch factor 1 and the button columns 0, so any extra width goes to
    // the meters.
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(6);

    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(4);
    bypassButton = new BypassButton;
    bypassButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resetButton = new QPushButton(QStringLiteral("↺ リセット"));
    resetButton->setToolTip(QStringLiteral("全パラメーターをデフォルトに戻す"));
    resetButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resetButton->setFixedHeight(28);
    left->addWidget(bypassButton);
    left->addWidget(resetButton);
    root->addLayout(left, 0);

    root->addWidget(separator(kFirstSeparatorStyle));

    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(6);
    auto* inRow = new QHBoxLayout;
    inRow->setContentsMargins(0, 0, 0, 0);
    inRow->setSpacing(5);
    inFader = new MeterFaderWidget(-12.0f, 24.0f);
    inRow->addWidget(stripCaption(QStringLiteral("IN"), 24));
    inRow->addWidget(inFader, 1);
    auto* outRow = new QHBoxLayout;
    outRow->setContentsMargins(0, 0, 0, 0);
    outRow->setSpacing(5);
    outFader = new MeterFaderWidget(-12.0f, 12.0f);
    outRow->addWidget(stripCaption(QStringLiteral("OUT"), 32));
    outRow->addWidget(outFader, 1);
    middle->addLayout(inRow);
    middle->addLayout(outRow);
    root->addLayout(middle, 1);

    root->addWidget(separator(kSecondSeparatorStyle));

    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(4);
    saveButton = new QPushButton(QStringLiteral("💾 保存"));
    saveButton->setToolTip(QStringLiteral("現在のエフェクト設定をプリセットに保存"));
    saveButton->setFixedWidth(68);
    loadButton = new QPushButton(QStringLiteral("📂 読込"));
    loadButton->setToolTip(QStringLiteral("保存済みプリセットを読み込む"));
    loadButton->setFixedWidth(68);
    // Stretches above and below centre the two buttons vertically in their column.
    right->addStretch();
    right->addWidget(saveButton);
    right->addWidget(loadButton);
    right->addStretch();
    root->addLayout(right, 0);

    // These signal-to-signal connections make the panel re-emit each child's signal, so owners
    // connect only to the panel.
    connect(inFader, &MeterFaderWidget::gainChanged, this, &LevelMeterPanel::inputGainChanged);
    connect(outFader, &MeterFaderWidget::gainChanged, this, &LevelMeterPanel::outputGainChanged);
    connect(saveButton, &QPushButton::clicked, this, &LevelMeterPanel::savePresetRequested);
    connect(loadButton, &QPushButton::clicked, this, &LevelMeterPanel::loadPresetRequested);
    connect(bypassButton, &BypassButton::toggled, this, &LevelMeterPanel::bypassChanged);
    connect(resetButton, &QPushButton::clicked, this, &LevelMeterPanel::resetRequested);

    // The strips repaint on their own even when no level arrives (the tick may be paused).
    repaintTimer = new QTimer(this);
    repaintTimer->setInterval(kRepaintIntervalMs);
    connect(repaintTimer, &QTimer::timeout, this, [this] {
        // std::exchange reads and clears the flag in one step. A tick that saw any level since the
        // previous tick skips its repaint. The timer therefore repaints only after a whole
        // interval passes with no level, and then on every tick until levels resume.
        if (std::exchange(levelsArrived_, false))
            return;
        if (inFader)
            inFader->update();
        if (outFader)
            outFader->update();
    });
    repaintTimer->start();
}

void LevelMeterPanel::setInputGain(float dB)
{
    inFader->setGain(dB);
}

void LevelMeterPanel::setOutputGain(float dB)
{
    outFader->setGain(dB);
}

void LevelMeterPanel::setInputLevel(float dB)
{
    // Marks that a level came in, so the next timer tick skips its repaint.
    levelsArrived_ = true;
    inFader->setLevel(dB);
}

void LevelMeterPanel::setOutputLevel(float dB)
{
    levelsArrived_ = true;
    outFader->setLevel(dB);
}

float LevelMeterPanel::inputGain() const
{
    // Reads 0 dB when the fader is absent.
    return inFader ? inFader->gain() : 0.0f;
}

float LevelMeterPanel::outputGain() const
{
    return outFader ? outFader->gain() : 0.0f;
}

void LevelMeterPanel::setBypassed(bool bypassed)
{
    if (!bypassButton)
        return;
    // The blocker keeps setChecked from emitting toggled, so a state pushed in from outside is not
    // echoed back as bypassChanged. Signals resume when the blocker leaves scope.
    const QSignalBlocker blocker(bypassButton);
    bypassButton->setChecked(bypassed);
    bypassButton->update();
}

// Replaces the texts set at construction with tr() lookups, so calling this after a language
// change relabels the buttons. The bypass button gets only a tooltip here.
void LevelMeterPanel::retranslateUi()
{
    if (bypassButton)
        bypassButton->setToolTip(tr("Bypass: temporarily disable all effects"));
    if (resetButton) {
        resetButton->setText(tr("↺ Reset"));
        resetButton->setToolTip(tr("Reset all parameters to default"));
    }
    if (saveButton) {
        saveButton->setText(tr("💾 Save"));
        saveButton->setToolTip(tr("Save current effect settings as a preset"));
    }
    if (loadButton) {
        loadButton->setText(tr("📂 Load"));
        loadButton->setToolTip(tr("Load a saved preset"));
    }
}

} // namespace Kelvora
