/*
 * Drives the home panel through updateMetrics, retranslateUi and setMascot, then checks what it
 * shows. That covers the loudness line and its colour, the status badge text and style, the speech
 * bubble, the character mood and image, which buttons are visible, and the layout at a small
 * height. The Home fixture points character images at an empty temporary folder and switches to
 * English. Afterwards it sets Japanese and clears the folder, and tests that need another language
 * call setLanguage themselves. Several tests reuse one panel across many calls, so transitions
 * between states are checked as well as single states.
 */
#include "UiTestSupport.h"

#include "support/TempDir.h"
#include "ui/HomePanel.h"
#include "ui/QtCompat.h"
#include "ui/Language.h"
#include "ui/widgets/CharacterLabel.h"
#include "ui/widgets/MeterFaderWidget.h"
#include "ui/widgets/SpeechBubble.h"

#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <optional>

using namespace Kelvora;

namespace {

// The temporary folder outlives each test's panel, because the panel is a local of the test body
// and is destroyed before the fixture.
struct Home : ::testing::Test {
    KelvoraTest::TempDir images;
    Home()
    {
        // An empty image folder: every character falls back to the emoji until a test
        // draws one.
        setImageFolder(QString::fromStdString(images.str()));
        setLanguage("en");
    }
    ~Home() override
    {
        // Leaves the language at Japanese and clears the image folder, so that nothing set here
        // carries into later tests.
        setLanguage("ja");
        setImageFolder(QString());
    }

    void drawCharacter(int mood)
    {
        // A 120x150 image of one colour is enough, because the panel scales it, as the 252x315
        // checks below show.
        QImage image(120, 150, QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        // Writes to the path the panel itself resolves for that mood, so the panel's lookup finds
        // the file.
        ASSERT_TRUE(image.save(resolveCharacterImagePath(mood)));
    }
};

// Metrics with only the short-term loudness set; every other field keeps its default.
AudioMetrics loudness(float lufs)
{
    AudioMetrics m;
    m.shortTermLufs = lufs;
    return m;
}

// A valid result with a summary in both languages, of which the badge shows one depending on the
// language.
DiagnosisResult verdict(ItemStatus overall)
{
    DiagnosisResult r;
    r.valid = true;
    r.overall = overall;
    r.summary = "声の大きさに注意";
    r.summaryEn = "Watch your volume";
    return r;
}

// Builds the exact stylesheet the loudness label should carry for a given colour.
QString loudnessStyle(const char* colour)
{
    return QStringLiteral(
               "QLabel { color: %1; background: transparent; font-size: 9pt; padding: 0 4px; }")
        .arg(QLatin1String(colour));
}

} // namespace

TEST_F(Home, LoudnessLineShowsTheReadingAgainstTheTargetRange)
{
    const QString measuring = QStringLiteral("●  LUFS : ——  (measuring...)");
    const struct {
        float lufs;
        QString text;
        const char* colour;
    } cases[] = {
        {-70.0f, measuring, "#80C4B8"},
        {-69.0f, measuring, "#80C4B8"},
        {-68.9f, QStringLiteral("●  -68.9 LUFS  Target: -23 to -16"), "#80C4B8"},
        {-23.1f, QStringLiteral("●  -23.1 LUFS  Target: -23 to -16"), "#80C4B8"},
        {-23.0f, QStringLiteral("●  -23.0 LUFS  Target: -23 to -16"), "#50B89A"},
        {-16.1f, QStringLiteral("●  -16.1 LUFS  Target: -23 to -16"), "#50B89A"},
        {-16.0f, QStringLiteral("●  -16.0 LUFS  Target: -23 to -16"), "#E07AAA"},
        {-9.5f, QStringLiteral("●  -9.5 LUFS  Target: -23 to -16"), "#E07AAA"},
        {-70.0f, measuring, "#80C4B8"},
    };
    // The rows trace the bands. Readings of -69 and below show the placeholder. Readings below -23
    // get one colour, -23 up to but excluding -16 get the in-range colour, and -16 and above get
    // the third. The last row checks that the placeholder returns after a reading.
    HomePanel panel;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lufs);
        // No result, effects on and recording mode off, so only the loudness line is under test.
        panel.updateMetrics(loudness(c.lufs), nullptr, true, false);
        EXPECT_EQ(panel.loudnessLabel->text(), c.text);
        EXPECT_EQ(panel.loudnessLabel->styleSheet(), loudnessStyle(c.colour));
    }
}

TEST_F(Home, RetranslationReplacesOnlyTheLoudnessPlaceholder)
{
    setLanguage("ja");
    HomePanel panel;
    // Before any reading the label holds the placeholder in the current language.
    EXPECT_EQ(panel.loudnessLabel->text(), QStringLiteral("● LUFS: -- （計測中...）"));
    setLanguage("en");
    // Retranslating swaps the placeholder for the English one.
    panel.retranslateUi();
    EXPECT_EQ(panel.loudnessLabel->text(), QStringLiteral("●  LUFS : ——  (measuring...)"));

    panel.updateMetrics(loudness(-20.0f), nullptr, true, false);
    setLanguage("ja");
    // Once a reading is shown, retranslating keeps the English reading text, and only the next
    // updateMetrics redraws it with the Japanese target wording.
    panel.retranslateUi();
    EXPECT_EQ(panel.loudnessLabel->text(), QStringLiteral("●  -20.0 LUFS  Target: -23 to -16"));
    panel.updateMetrics(loudness(-20.0f), nullptr, true, false);
    EXPECT_EQ(panel.loudnessLabel->text(), QStringLiteral("●  -20.0 LUFS  目標: -23〜-16"));
}

TEST_F(Home, ReMeasureButtonOnlyForAValidResultWithEffectsOnOutsideRecordingMode)
{
    DiagnosisResult invalid = verdict(ItemStatus::Caution);
    invalid.valid = false;
    const DiagnosisResult valid = verdict(ItemStatus::Caution);
    // No result, a result marked invalid, and a valid one.
    const DiagnosisResult* results[] = {nullptr, &invalid, &valid};

    HomePanel panel;
    // Every combination, twice, so each switch is seen going both ways.
    for (int pass = 0; pass < 2; ++pass)
        for (const DiagnosisResult* result : results)
            for (bool effectEnabled : {true, false})
                for (bool recordingMode : {false, true}) {
                    SCOPED_TRACE(testing::Message()
                                 << "result " << (result ? (result->valid ? "valid" : "invalid") : "none")
                                 << ", effects " << effectEnabled << ", recording " << recordingMode);
                    // The badge follows validity alone, while the re-measure button also needs
                    // effects on and recording mode off.
                    panel.updateMetrics(AudioMetrics{}, result, effectEnabled, recordingMode);
                    const bool isValid = result == &valid;
                    EXPECT_EQ(!panel.measureWithEffectButton->isHidden(),
                              isValid && effectEnabled && !recordingMode);
                    EXPECT_EQ(!panel.statusBadge->isHidden(), isValid);
                }
}

TEST_F(Home, BubbleAndCharacterFollowTheVerdictAndRecordingMode)
{
    // The rows are applied to one panel in turn. Recording mode overrides the bubble text but not
    // the mood, which follows the verdict and is 1 when there is no result.
    const struct {
        std::optional<ItemStatus> overall; // none: no result
        bool recordingMode;
        QString bubble;
        int mood;
    } cases[] = {
        {ItemStatus::OK, false, QStringLiteral("Sounding great! ✨"), 4},
        {ItemStatus::Caution, false, QStringLiteral("A few things to look at — check the Results tab!"), 5},
        {ItemStatus::Warning, false, QStringLiteral("Let's fix those issues — check the Results tab!"), 3},
        {ItemStatus::Warning, true, QStringLiteral("Recording mode: effects are off"), 3},
        {std::nullopt, true, QStringLiteral("Recording mode: effects are off"), 1},
        {std::nullopt, false, QStringLiteral("Let's check your mic quality!"), 1},
        {ItemStatus::OK, true, QStringLiteral("Recording mode: effects are off"), 4},
    };
    HomePanel panel;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bubble.toStdString());
        std::optional<DiagnosisResult> result;
        if (c.overall)
            result = verdict(*c.overall);
        // The optional keeps the result alive for the call, and an empty optional becomes nullptr.
        panel.updateMetrics(AudioMetrics{}, result ? &*result : nullptr, true, c.recordingMode);
        EXPECT_EQ(panel.bubble->label->text(), c.bubble);
        EXPECT_EQ(panel.currentMood(), c.mood);
    }
}

TEST_F(Home, BadgeIsSetOnlyWhenTheVerdictOrTheLanguageChanges)
{
    setLanguage("ja");
    HomePanel panel;
    // A fresh panel shows the not-diagnosed text.
    EXPECT_EQ(panel.statusBadge->text(), QStringLiteral("診断未実施"));
    DiagnosisResult result = verdict(ItemStatus::Warning);
    panel.updateMetrics(AudioMetrics{}, &result, true, false);
    // In Japanese the badge joins the Japanese summary and status word with an em dash.
    EXPECT_EQ(panel.statusBadge->text(), QStringLiteral("声の大きさに注意 — 警告"));
    EXPECT_EQ(panel.statusBadge->styleSheet(), HomePanel::statusBadgeStyle(ItemStatus::Warning));
    EXPECT_TRUE(panel.statusBadge->styleSheet().contains(QLatin1String("#FFE0F2")));

    // Overwritten behind the page's back: a tick with the same verdict must not repair it,
    // which shows that the badge is not re-set on every tick.
    panel.statusBadge->setText(QStringLiteral("stale"));
    panel.statusBadge->setStyleSheet(QString());
    // Three ticks with the same verdict leave the overwritten text and the empty style in place.
    for (int tick = 0; tick < 3; ++tick)
        panel.updateMetrics(AudioMetrics{}, &result, true, false);
    EXPECT_EQ(panel.statusBadge->text(), QStringLiteral("stale"));
    EXPECT_EQ(panel.statusBadge->styleSheet(), QString());

    // Changing the verdict on the same result object does re-set both text and style.
    result.overall = ItemStatus::OK;
    panel.updateMetrics(AudioMetrics{}, &result, true, false);
    EXPECT_EQ(panel.statusBadge->text(), QStringLiteral("声の大きさに注意 — 良好"));
    EXPECT_EQ(panel.statusBadge->styleSheet(), HomePanel::statusBadgeStyle(ItemStatus::OK));

    panel.statusBadge->setText(QStringLiteral("stale"));
    // A language switch counts as a change too: on the next tick the stale text gives way to the
    // English summary and word.
    setLanguage("en");
    panel.updateMetrics(AudioMetrics{}, &result, true, false);
    EXPECT_EQ(panel.statusBadge->text(), QStringLiteral("Watch your volume — Good"));
}

// A language without a translation of its own shows the English window: the summary
// must not stay Japanese beside the English status word.
TEST_F(Home, BadgeIsEnglishInEveryLanguageButJapanese)
{
    const DiagnosisResult result = verdict(ItemStatus::Caution);
    // Each language gets a fresh panel, and English comes last as the reference.
    for (const char* code : {"de", "ru", "ko", "en"}) {
        setLanguage(code);
        HomePanel panel;
        panel.updateMetrics(AudioMetrics{}, &result, true, false);
        EXPECT_EQ(panel.statusBadge->text(), QStringLiteral("Watch your volume — Caution")) << code;
    }
}

TEST_F(Home, BadgeShowsTheVerdictAgainAfterGoingBackToNotDiagnosed)
{
    HomePanel panel;
    const DiagnosisResult result = verdict(ItemStatus::Caution);
    panel.updateMetrics(AudioMetrics{}, &result, true, false);
    // The panel drops back to no result and is retranslated to show the not-diagnosed text, so the
    // same verdict must then be shown again rather than treated as unchanged.
    panel.updateMetrics(AudioMetrics{}, nullptr, true, false);
    panel.retranslateUi();
    EXPECT_EQ(panel.statusBadge->text(), QStringLiteral("Not diagnosed yet"));
    panel.updateMetrics(AudioMetrics{}, &result, true, false);
    EXPECT_EQ(panel.statusBadge->text(), QStringLiteral("Watch your volume — Caution"));
}

TEST_F(Home, StatusWordsAndBadgeColours)
{
    const struct {
        int status;
        QString word;
        const char* background;
        const char* text;
    } cases[] = {
        {0, QStringLiteral("Good"), "#D1FAF0", "#0A7A5A"},
        {1, QStringLiteral("Caution"), "#FFF3CC", "#8A6000"},
        {2, QStringLiteral("Warning"), "#FFE0F2", "#C0006A"},
        {7, QString(), "", "#2D1B69"},
    };
    // Status 7 is none of the three known values: its word is empty, its background slot is blank,
    // and it gets a fourth text colour.
    for (const auto& c : cases) {
        const auto status = static_cast<ItemStatus>(c.status);
        EXPECT_EQ(HomePanel::statusWord(status), c.word);
        EXPECT_EQ(HomePanel::statusBadgeStyle(status),
                  QStringLiteral("QLabel { background: %1; color: %2; border-radius: 12px; "
                                 "padding: 8px 14px; font-weight: bold; font-size: 12pt; }")
                      .arg(QLatin1String(c.background), QLatin1String(c.text)));
    }
}

TEST_F(Home, CharacterLoadsOnlyWhenTheMoodChanges)
{
    HomePanel panel;
    // Without a result the mood is 1, and with no image file the label shows the microphone emoji
    // at 40 points.
    EXPECT_EQ(panel.currentMood(), 1);
    EXPECT_EQ(panel.characterLabel->text(), QStringLiteral("🎤"));
    EXPECT_TRUE(panel.characterLabel->image().isNull());
    panel.characterLabel->ensurePolished();
    EXPECT_EQ(panel.characterLabel->font().pointSize(), 40);

    // The image appears on disk, but the same mood must not look again.
    drawCharacter(1);
    drawCharacter(4);
    // Mood 1 is already current, so setMascot(1) does not pick up the new file.
    panel.setMascot(1);
    EXPECT_TRUE(panel.characterLabel->image().isNull());

    // Moving to mood 4 loads its image, scaled from 120x150 to 252x315, a factor of 2.1.
    panel.setMascot(4);
    EXPECT_EQ(panel.characterLabel->image().width(), 252);
    EXPECT_EQ(panel.characterLabel->image().height(), 315);
    // Returning to mood 1 is a change, so the label again holds an image 252 wide, and the mood
    // reads 1.
    panel.setMascot(1);
    EXPECT_EQ(panel.characterLabel->image().width(), 252);
    EXPECT_EQ(panel.currentMood(), 1);
}

TEST_F(Home, TallCharacterGivesWaySoTheButtonsStayOnTheWindowsPage)
{
    drawCharacter(3); // 252 x 315 at its natural width
    HomePanel panel;
    // At 500x648 the character cannot keep its natural height of 315 pixels and still fit the
    // meter and buttons below it.
    panel.resize(500, 648);
    panel.show();
    const DiagnosisResult result = verdict(ItemStatus::Warning);
    // The warning verdict selects mood 3, whose image was drawn above.
    panel.updateMetrics(AudioMetrics{}, &result, true, false);
    // Makes the layout place its widgets now instead of on a later event pass.
    panel.layout()->activate();

    // The stored image keeps its full size, and only the pixmap on screen shrinks.
    EXPECT_EQ(panel.characterLabel->image().size(), QSize(252, 315));
    const QPixmap shown = labelPixmap(panel.characterLabel);
    ASSERT_FALSE(shown.isNull());
    EXPECT_LT(shown.height(), 315);
    EXPECT_NEAR(shown.width(), shown.height() * 252.0 / 315.0, 1.5); // the aspect kept
    // The start button ends at least 12 pixels above the bottom, keeps a height of 60 or more, and
    // sits below the re-measure button, while the character ends above the meter.
    EXPECT_LE(panel.startButton->geometry().bottom(), 648 - 12);
    EXPECT_GE(panel.startButton->height(), 60);
    EXPECT_LE(panel.measureWithEffectButton->geometry().bottom(), panel.startButton->y());
    EXPECT_LE(panel.characterLabel->mapTo(&panel, QPoint(0, panel.characterLabel->height())).y(),
              panel.meter->y());
}

TEST_F(Home, ButtonsStartTheTwoKindsOfDiagnosis)
{
    HomePanel panel;
    // Each button must emit its own signal and not the other's.
    QSignalSpy plain(&panel, &HomePanel::startDiagnosis);
    QSignalSpy withEffect(&panel, &HomePanel::startDiagnosisWithEffect);
    panel.startButton->click();
    EXPECT_EQ(plain.count(), 1);
    EXPECT_EQ(withEffect.count(), 0);
    panel.measureWithEffectButton->click();
    EXPECT_EQ(plain.count(), 1);
    EXPECT_EQ(withEffect.count(), 1);
}

TEST_F(Home, JapaneseTextsAtConstruction)
{
    setLanguage("ja");
    HomePanel panel;
    // The Japanese texts are checked straight after construction, with no retranslateUi call.
    EXPECT_EQ(panel.bubble->label->text(), QStringLiteral("マイクの音質を診断しましょう！"));
    EXPECT_EQ(panel.startButton->text(), QStringLiteral("🔎 診断スタート"));
    EXPECT_EQ(panel.measureWithEffectButton->text(), QStringLiteral("🏛 音質改善状態で測定する"));
}
