// The results tab: the character with the verdict, the summary, one advice card per
// rated item and, after a run measured with effects, the comparison with the last run
// measured without them. Rebuilt once per run and on a language change.

#include "ui/WizardDialog.h"

#include "ui/Language.h"
#include "ui/widgets/CharacterLabel.h"
#include "ui/widgets/SpeechBubble.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace Kelvora {

namespace {

const char* const kScrollStyle =
    "QScrollArea { border: none; background: transparent; }QScrollBar:vertical {  background: rgba(200,180,240,80);  "
    "width: 6px; border-radius: 3px; margin: 0; }QScrollBar::handle:vertical {  background: rgba(167,139,250,160);  "
    "border-radius: 3px; min-height: 20px; }QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }";
const char* const kContentStyle = "QWidget { background: transparent; }";
const char* const kPlaceholderStyle =
    "QLabel {  color: #6B4EA0; font-size: 10pt; padding: 20px 28px;  background: rgba(255,255,255,210); "
    "border-radius: 14px; }";
const char* const kActionBarStyle =
    "QWidget { background: rgba(255,255,255,210); border-top: 1px solid rgba(180,160,220,120); }";
const char* const kFilledButtonStyle =
    "QPushButton { border-radius: 10px; padding: 8px 12px; font-size: 10pt; font-weight: bold; border: none; "
    "color: white; }";
const char* const kApplyButtonStyle =
    "QPushButton { background: qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #4ECDC4, stop:1 #45B7D1); }"
    "QPushButton:hover { background: qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #5EDDD4, stop:1 #55C7E1); }";
const char* const kSaveButtonStyle =
    "QPushButton { background: qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #2D1B69, stop:1 #3D6B8A); }"
    "QPushButton:hover { background: qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #3D2B79, stop:1 #4D7B9A); }";
const char* const kRunAgainStyle =
    "QPushButton { border-radius: 10px; padding: 7px 12px; font-size: 10pt; font-weight: bold; color: #00A896; "
    "background: rgba(78,205,196,12); border: 1.5px solid #4ECDC4; }QPushButton:hover { background: "
    "rgba(78,205,196,28); }";
const char* const kSummaryStyle =
    "QLabel { background: %1; color: %2; border-radius: 10px; padding: 12px; font-size: 13pt; font-weight: bold; }";
// The object-name selector limits the white ground and the coloured left border to the card
// itself, so the labels inside do not inherit them. A plain QWidget paints this only because
// WA_StyledBackground is set on the card.
const char* const kCardStyle =
    "QWidget#adviceCard { background: rgba(255,255,255,215); border-radius: 10px; border-left: 4px solid %1; }";
const char* const kCardTitleStyle = "QLabel { color: %1; font-weight: bold; font-size: 10pt; background: transparent; }";
const char* const kCardStatusStyle = "QLabel { color: %1; font-size: 9pt; font-weight: bold; background: transparent; }";
const char* const kCardValueStyle = "QLabel { color: #9B80C9; font-size: 8pt; background: transparent; }";
const char* const kCardMessageStyle = "QLabel { color: #2D1B69; font-size: 9pt; background: transparent; }";
const char* const kCardHintStyle =
    "QLabel { color: #444466; font-size: 8pt; background: rgba(180,200,255,35); border-radius: 6px; padding: 6px "
    "8px; }";
const char* const kCompareBoxStyle =
    "QWidget { background: rgba(255,255,255,220); border-radius: 10px; border: 2px solid rgba(0,200,160,120); }";
const char* const kCompareTitleStyle =
    "QLabel { color: #006655; font-weight: bold; font-size: 11pt; background: transparent; border: none; }";
const char* const kCompareArrowStyle = "QLabel { color: #555; font-size: 10pt; background: transparent; border: none; }";
const char* const kCompareStatusStyle =
    "QLabel { color: %1; font-size: 10pt; font-weight: bold; background: transparent; border: none; }";
const char* const kCompareNameStyle = "QLabel { color: #333; font-size: 9pt; background: transparent; border: none; }";
const char* const kCompareBeforeStyle = "QLabel { color: #888; font-size: 9pt; background: transparent; border: none; }";
const char* const kCompareRowArrowStyle =
    "QLabel { color: #555; font-size: 9pt; background: transparent; border: none; }";
const char* const kCompareAfterStyle =
    "QLabel { color: %1; font-size: 9pt; font-weight: bold; background: transparent; border: none; }";
const char* const kCompareDeltaStyle = "QLabel { color: %1; font-size: 8pt; background: transparent; border: none; }";

// One set per status. The summary banner uses summaryBackground and text, each card uses accent
// for its border and cardText for its title and status word, and the comparison uses text.
struct StatusColours {
    const char* summaryBackground;
    const char* text;
    const char* accent;
    // A card's title and status word: a dark shade of the accent, at least 4.5:1 on the
    // card's white over the window's darkest wash. The accents are too light to be read
    // there; they stay on the card's border.
    const char* cardText;
};

// A status outside the three counts as Warning here.
StatusColours coloursOf(ItemStatus status)
{
    // Only OK and Caution are matched; every other value, Warning included, gets the pink set.
    switch (status) {
    case ItemStatus::OK:
        return {"#D1FAF0", "#0A7A5A", "#06D6A0", "#0A7A5A"};
    case ItemStatus::Caution:
        return {"#FFF3CC", "#8A6000", "#FFD166", "#9A6A00"};
    default:
        return {"#FFE0F2", "#C0006A", "#FF6FC8", "#C0006A"};
    }
}

// Distance, dynamics and pop are differences between two levels; the others (volume,
// clipping, noise) are levels against full scale.
QString valueUnit(const std::string& key)
{
    // Any key other than the three named returns " dBFS". For example, "pop" gives " dB", while
    // "volume" or an unknown "hum" gives " dBFS".
    return key == "distance" || key == "dynamics" || key == "pop" ? QStringLiteral(" dB") : QStringLiteral(" dBFS");
}

// Read on every call and never cached, so rebuilding the page after a language change picks up the
// new texts.
bool pageIsJapanese()
{
    return usesJapaneseTexts();
}

// Only two languages exist on this page: any language that does not use the Japanese texts gets
// English.
QString pick(const char* english, const char* japanese)
{
    return QString::fromUtf8(pageIsJapanese() ? japanese : english);
}

QString pick(const std::string& english, const std::string& japanese)
{
    return QString::fromStdString(pageIsJapanese() ? japanese : english);
}

// Plain text format, so messages and hints from a result are never read as rich-text markup. The
// label belongs to the parent passed in.
QLabel* styledLabel(const QString& text, const QString& style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

// Fixed notation with one decimal; for example, -12.345 becomes "-12.3".
QString oneDecimal(float value)
{
    return QString::number(static_cast<double>(value), 'f', 1);
}

} // namespace

// Builds only the frame of the tab. The scroll area's layout starts with the placeholder followed
// by a trailing stretch, and the per-run overload keeps that stretch as the last item while it
// replaces everything before it. Below the scroll area sits a fixed action bar holding three
// buttons.
QWidget* WizardDialog::buildResultsPage()
{
    auto* page = new QWidget(tabStack);
    page->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The content follows the viewport's width and never scrolls sideways, so word-wrapped labels
    // wrap to the visible width instead of growing past it.
    resultsScroll = new QScrollArea(page);
    resultsScroll->setWidgetResizable(true);
    resultsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    resultsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    resultsScroll->setStyleSheet(QString::fromLatin1(kScrollStyle));
    // Created without a parent; setWidget below hands it to the scroll area, which then owns it.
    resultsContent = new QWidget;
    resultsContent->setStyleSheet(QString::fromLatin1(kContentStyle));
    resultsLayout = new QVBoxLayout(resultsContent);
    resultsLayout->setContentsMargins(12, 12, 12, 12);
    resultsLayout->setSpacing(8);
    resultsPlaceholder = new QLabel(tr("Run the diagnosis to see advice here."), resultsContent);
    resultsPlaceholder->setAlignment(Qt::AlignCenter);
    resultsPlaceholder->setWordWrap(true);
    resultsPlaceholder->setStyleSheet(QString::fromLatin1(kPlaceholderStyle));
    resultsLayout->addWidget(resultsPlaceholder);
    resultsLayout->addStretch();
    resultsScroll->setWidget(resultsContent);
    layout->addWidget(resultsScroll, 1);

    auto* bar = new QWidget(page);
    bar->setStyleSheet(QString::fromLatin1(kActionBarStyle));
    auto* barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(10, 8, 10, 10);
    barLayout->setSpacing(6);
    applyButton = new QPushButton(bar);
    // The shared filled style comes first and the colour rules after it, so the later background
    // rules add to the shared shape rather than replace it.
    applyButton->setStyleSheet(QString::fromLatin1(kFilledButtonStyle) + QString::fromLatin1(kApplyButtonStyle));
    barLayout->addWidget(applyButton);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    savePresetButton = new QPushButton(bar);
    savePresetButton->setStyleSheet(QString::fromLatin1(kFilledButtonStyle) + QString::fromLatin1(kSaveButtonStyle));
    runAgainButton = new QPushButton(bar);
    runAgainButton->setStyleSheet(QString::fromLatin1(kRunAgainStyle));
    row->addWidget(savePresetButton);
    row->addWidget(runAgainButton);
    barLayout->addLayout(row);
    layout->addWidget(bar);
    return page;
}

// A key missing from the table is shown as it stands, so a key "hum" is displayed as "hum".
QString WizardDialog::diagnosisItemLabel(const std::string& key)
{
    struct Row {
        const char* key;
        const char* english;
        const char* japanese;
    };
    static constexpr Row kRows[] = {
        {"volume", "🏚 Volume", "🏚 音量"},
        {"clipping", "⚡ Clipping", "⚡ クリッピング"},
        {"noise", "🍃 Noise", "🍃 ノイズ"},
        {"distance", "📏 Mic Distance", "📏 マイク距離"},
        {"dynamics", "📊 Dynamics", "📊 ダイナミクス"},
        {"pop", "💨 Pop Noise", "💨 ポップノイズ"},
    };
    for (const Row& row : kRows) {
        if (key == row.key)
            return pick(row.english, row.japanese);
    }
    return QString::fromStdString(key);
}

// Covers the three named statuses; any other value gives a dash. The card status word in the
// rebuild instead treats such a value as Warning.
QString WizardDialog::statusLevelLabel(ItemStatus status)
{
    switch (status) {
    case ItemStatus::OK:
        return pick("✅ Good", "✅ 良好");
    case ItemStatus::Caution:
        return pick("⚠️ Caution", "⚠️ 注意");
    case ItemStatus::Warning:
        return pick("❌ Warning", "❌ 警告");
    }
    return QStringLiteral("—");
}

void WizardDialog::buildResultsPage(const DiagnosisResult& r, const DiagnosisResult* before)
{
    // Copies first: the arguments may be the very results kept here.
    shownResult = r;
    shownBefore = before ? std::optional<DiagnosisResult>(*before) : std::nullopt;
    const DiagnosisResult& result = *shownResult;

    // Takes items from the front until one is left, and that remaining one is the trailing
    // stretch. A stretch item has no widget, and deleting a null pointer does nothing, so removing
    // a stretch item frees only the item.
    while (resultsLayout->count() > 1) {
        QLayoutItem* item = resultsLayout->takeAt(0);
        delete item->widget();
        delete item;
    }
    // The overall status picks the summary banner's colours and, through the switch below, the
    // headline and the mood passed to the character.
    const StatusColours overall = coloursOf(result.overall);

    QString headline;
    // Mood 4 is kept for OK and for any status that is neither Caution nor Warning; Caution sets 5
    // and Warning sets 3.
    int mood = 4;
    switch (result.overall) {
    case ItemStatus::Caution:
        headline = pick("A few things to tweak!\nCheck the advice below.", "いくつか調整してみると\nもっと良くなるかも！");
        mood = 5;
        break;
    case ItemStatus::Warning:
        headline = pick("Let's improve your sound!\nSee the advice below.", "音質を改善しましょう！\n下のアドバイスを確認してね。");
        mood = 3;
        break;
    default:
        headline = pick("You're all set! ✨\nGo ahead and go live!", "バッチリです！✨\nこのまま配信しましょう！");
        break;
    }

    // Inserted at index 0 and the summary at index 1, with cards following from index 2, so that
    // everything lands above the kept stretch.
    auto* header = new QWidget(resultsContent);
    header->setStyleSheet(QStringLiteral("background: transparent;"));
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(4, 4, 4, 0);
    headerLayout->setSpacing(0);
    auto* bubble = new SpeechBubble(header, SpeechBubble::TailCentre, 15);
    bubble->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    bubble->label->setText(headline);
    headerLayout->addWidget(bubble);
    auto* characterRow = new QHBoxLayout;
    auto* character = new CharacterLabel(header);
    character->setAlignment(Qt::AlignBottom | Qt::AlignHCenter);
    character->showMood(mood, 210, 32);
    characterRow->addStretch();
    characterRow->addWidget(character);
    characterRow->addStretch();
    headerLayout->addLayout(characterRow);
    resultsLayout->insertWidget(0, header);

    auto* summary = styledLabel(pick(result.summaryEn, result.summary),
                                QString::fromLatin1(kSummaryStyle)
                                    .arg(QLatin1String(overall.summaryBackground), QLatin1String(overall.text)),
                                resultsContent);
    summary->setAlignment(Qt::AlignCenter);
    summary->setWordWrap(true);
    resultsLayout->insertWidget(1, summary);

    // The next insertion index; after the loop it points just past the last card, which is where
    // the comparison box goes.
    int position = 2;
    for (const DiagnosisItem& item : result.items) {
        const StatusColours colours = coloursOf(item.status);
        const QString accent = QLatin1String(colours.accent);
        const QString cardText = QLatin1String(colours.cardText);
        auto* card = new QWidget(resultsContent);
        card->setObjectName(QStringLiteral("adviceCard"));
        card->setAttribute(Qt::WA_StyledBackground);
        card->setStyleSheet(QString::fromLatin1(kCardStyle).arg(accent));
        auto* cardLayout = new QVBoxLayout(card);
        cardLayout->setContentsMargins(14, 10, 14, 10);
        cardLayout->setSpacing(5);

        auto* top = new QHBoxLayout;
        top->setSpacing(6);
        top->addWidget(
            styledLabel(diagnosisItemLabel(item.key), QString::fromLatin1(kCardTitleStyle).arg(cardText), card));
        QString status;
        switch (item.status) {
        case ItemStatus::OK:
            status = QStringLiteral("✓ OK");
            break;
        case ItemStatus::Caution:
            status = pick("⚠ Caution", "⚠ 注意");
            break;
        default:
            status = pick("‼ Warning", "‼ 警告");
            break;
        }
        top->addWidget(styledLabel(status, QString::fromLatin1(kCardStatusStyle).arg(cardText), card));
        top->addStretch();
        // Items whose value is at or below -200 show no number; for example, -240 hides the value
        // label, while -35.2 on "volume" shows "-35.2 dBFS".
        if (item.valueDb > -200.0f)
            top->addWidget(styledLabel(oneDecimal(item.valueDb) + valueUnit(item.key),
                                       QString::fromLatin1(kCardValueStyle), card));
        cardLayout->addLayout(top);

        auto* message = styledLabel(pick(item.messageEn, item.message), QString::fromLatin1(kCardMessageStyle), card);
        message->setWordWrap(true);
        cardLayout->addWidget(message);
        // Chosen by language before the test, so an item with an English hint but an empty
        // Japanese one shows no hint box on the Japanese page.
        const QString hint = pick(item.hintEn, item.hint);
        if (!hint.isEmpty()) {
            auto* hintLabel = styledLabel(QStringLiteral("💡  ") + hint, QString::fromLatin1(kCardHintStyle), card);
            hintLabel->setWordWrap(true);
            cardLayout->addWidget(hintLabel);
        }
        resultsLayout->insertWidget(position++, card);
    }

    // Tested on the kept copy: a null before, or one not marked valid, leaves the page without a
    // comparison box.
    if (shownBefore && shownBefore->valid) {
        const DiagnosisResult& base = *shownBefore;
        auto* box = new QWidget(resultsContent);
        box->setAttribute(Qt::WA_StyledBackground);
        box->setStyleSheet(QString::fromLatin1(kCompareBoxStyle));
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(12, 10, 12, 10);
        boxLayout->setSpacing(6);
        boxLayout->addWidget(styledLabel(pick("📊 Before → After", "📊 改善前 → 改善後 比較"),
                                         QString::fromLatin1(kCompareTitleStyle), box));

        // In the comparison an unknown status keeps a neutral grey.
        const auto statusColour = [](ItemStatus s) {
            // Raw values 0 to 2 take their colour from coloursOf; any other number shows grey
            // instead of falling into coloursOf's pink default.
            const int v = static_cast<int>(s);
            return QLatin1String(v >= 0 && v <= 2 ? coloursOf(s).text : "#555555");
        };
        auto* overallRow = new QHBoxLayout;
        // Without a style of its own the label would take the box's border.
        overallRow->addWidget(styledLabel(pick("Overall: ", "全体評価: "),
                                          QStringLiteral("QLabel { background: transparent; border: none; }"), box));
        overallRow->addWidget(styledLabel(statusLevelLabel(base.overall),
                                          QString::fromLatin1(kCompareStatusStyle).arg(statusColour(base.overall)), box));
        overallRow->addWidget(styledLabel(QStringLiteral(" → "), QString::fromLatin1(kCompareArrowStyle), box));
        overallRow->addWidget(styledLabel(statusLevelLabel(result.overall),
                                          QString::fromLatin1(kCompareStatusStyle).arg(statusColour(result.overall)),
                                          box));
        overallRow->addStretch();
        boxLayout->addLayout(overallRow);

        // Rows follow the order of the new result. An item with no partner of the same key in the
        // earlier result is skipped, items found only in the earlier result are never shown, and
        // the first partner found is used when a key repeats.
        for (const DiagnosisItem& after : result.items) {
            const DiagnosisItem* partner = nullptr;
            for (const DiagnosisItem& candidate : base.items) {
                if (candidate.key == after.key) {
                    partner = &candidate;
                    break;
                }
            }
            if (!partner)
                continue;
            // The colour is chosen from the difference. For example, before -20.0 and after -23.0
            // gives a delta of -3.0, which is below -1.5, so the row is green; a delta of +2.0 is
            // pink; anything from -1.5 to +1.5 is dark grey.
            const float delta = after.valueDb - partner->valueDb;
            const QLatin1String colour(delta < -1.5f ? "#0A7A5A" : delta > 1.5f ? "#C0006A" : "#333333");
            auto* row = new QHBoxLayout;
            row->setSpacing(4);
            auto* name = styledLabel(diagnosisItemLabel(after.key) + QStringLiteral(": "),
                                     QString::fromLatin1(kCompareNameStyle), box);
            // A fixed width so that the before values of every row start in the same column.
            name->setFixedWidth(110);
            row->addWidget(name);
            // Both sides are labelled " dB" for every item, unlike the cards, which choose between
            // dB and dBFS per key.
            row->addWidget(styledLabel(oneDecimal(partner->valueDb) + QStringLiteral(" dB"),
                                       QString::fromLatin1(kCompareBeforeStyle), box));
            row->addWidget(styledLabel(QStringLiteral(" → "), QString::fromLatin1(kCompareRowArrowStyle), box));
            row->addWidget(styledLabel(oneDecimal(after.valueDb) + QStringLiteral(" dB"),
                                       QString::fromLatin1(kCompareAfterStyle).arg(colour), box));
            // Differences of 0.2 dB or less show no delta. A negative delta carries its own minus
            // sign from oneDecimal, and only a positive one gets "+"; for example, 3.04 reads "
            // (+3.0 dB)".
            if (std::fabs(delta) > 0.2f) {
                const QString sign = delta > 0.0f ? QStringLiteral("+") : QString();
                row->addWidget(styledLabel(QStringLiteral(" (%1%2 dB)").arg(sign, oneDecimal(delta)),
                                           QString::fromLatin1(kCompareDeltaStyle).arg(colour), box));
            }
            row->addStretch();
            boxLayout->addLayout(row);
        }
        // Goes after the last card, still above the trailing stretch.
        resultsLayout->insertWidget(position, box);
    }
    // Laid out now, not on the next pass of the event loop: the page is often shown right
    // away, and would flash its cards squeezed together first.
    resultsLayout->activate();
    // Resizes the content to its new size hint right away, so the scroll area's range matches the
    // rebuilt cards before the page is next shown.
    resultsContent->adjustSize();
}

} // namespace Kelvora
