/*
 * Tests the wizard panel by feeding it WizardPanelState values through setState and reading back
 * which child widgets are visible, their texts, the meter level, the countdown's bounce animation,
 * the tip rotation timer and the signals its buttons emit. The Wizard fixture gives each test a
 * fresh panel, an empty image folder and English texts. The helpers build states with one mode's
 * usual flags. Tests with no fixture check CountdownWidget alone: its digit size and its painting
 * of a negative value.
 */
#include "UiTestSupport.h"

#include "support/TempDir.h"
#include "ui/CountdownWidget.h"
#include "ui/Language.h"
#include "ui/WizardPanel.h"
#include "ui/widgets/CharacterLabel.h"
#include "ui/widgets/MeterFaderWidget.h"
#include "ui/widgets/SpeechBubble.h"

#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Kelvora;
using namespace KelvoraTest;

namespace {

// Each test gets its own TempDir and panel, so the character images and the tip rotation of one
// test never carry into the next.
struct Wizard : ::testing::Test {
    TempDir images;
    WizardPanel panel;
    Wizard()
    {
        // Character images are then looked up in the empty temporary folder, so any image a test
        // needs it must save there first.
        setImageFolder(QString::fromStdString(images.str()));
        setLanguage("en");
        panel.retranslateUi();
    }
    ~Wizard() override
    {
        // After each test the language is left at Japanese and the image folder unset.
        setLanguage("ja");
        setImageFolder(QString());
    }

    // The names of the parts shown, in page order (the step title always is).
    std::string shownParts()
    {
        // isVisibleTo(&panel) asks whether a widget would show if the panel were shown, so the
        // test never needs to show the panel on screen.
        const std::pair<const char*, QWidget*> parts[] = {
            {"bubble", panel.bubbleArea}, {"mic", panel.micTypeArea},
            {"countdown", panel.countdown}, {"progress", panel.progressBar},
            {"meter", panel.meter},        {"tips", panel.tipsLabel},
            {"retry", panel.retryButton},  {"next", panel.nextButton},
            {"start", panel.startButton},  {"save", panel.saveButton},
            {"skip", panel.skipButton},    {"cancel", panel.cancelButton},
        };
        std::string out;
        // Names are joined with single spaces in the table's order, so the result compares as one
        // string, e.g. "bubble retry next cancel".
        for (const auto& [name, widget] : parts)
            if (widget->isVisibleTo(&panel))
                out += (out.empty() ? "" : " ") + std::string(name);
        return out;
    }
};

// Only the mode, a step of 1 and a bubble text are set; every other field keeps its default, so
// callers switch on just the parts they want.
WizardPanelState stateIn(WizardMode mode)
{
    WizardPanelState s;
    s.mode = static_cast<int32_t>(mode);
    s.step = 1;
    s.bubbleText = "Talk to me";
    return s;
}

// The countdown hides the bubble and shows the level meter, matching the Countdown row of the mode
// table.
WizardPanelState countdownAt(int value)
{
    WizardPanelState s = stateIn(WizardMode::Countdown);
    s.countdown = value;
    s.showBubble = false;
    s.showLevel = true;
    return s;
}

// The tip list is moved in, and the start button and meter are shown as in the Prompt row.
WizardPanelState promptWithTips(std::vector<std::string> tips)
{
    WizardPanelState s = stateIn(WizardMode::Prompt);
    s.showStart = true;
    s.showLevel = true;
    s.tips = std::move(tips);
    return s;
}

} // namespace

TEST_F(Wizard, EachModeShowsItsParts)
{
    struct Row {
        WizardMode mode;
        bool bubble, level, start, next, retry, save, skip, tips;
        const char* shown;
    };
    // The flags as the controller sets them in each mode.
    const Row rows[] = {
        {WizardMode::SelectMic, true, false, false, false, false, false, false, false, "bubble mic cancel"},
        {WizardMode::Prompt, true, true, true, false, false, false, false, true, "bubble meter tips start cancel"},
        {WizardMode::Countdown, false, true, false, false, false, false, false, false, "countdown meter cancel"},
        {WizardMode::Measuring, false, true, false, false, false, false, false, false, "progress meter cancel"},
        {WizardMode::StepDone, true, false, false, true, true, false, false, false, "bubble retry next cancel"},
        {WizardMode::Analyzing, true, false, false, false, false, false, false, false, "bubble cancel"},
        {WizardMode::Result, true, false, false, false, false, true, true, false, "bubble save skip cancel"},
        {WizardMode::SavePrompt, true, false, false, false, false, false, false, false, "bubble cancel"},
        {WizardMode::Finished, true, false, false, false, false, false, false, false, "bubble cancel"},
    };
    // Before the first state: the bubble alone, not even "← Cancel".
    EXPECT_EQ(shownParts(), "bubble");
    // Forward and back, so every part is seen appearing and disappearing.
    std::vector<const Row*> order;
    // Rows go forward and then backward, so Finished is applied twice in a row at the turn and
    // each part is switched both on and off.
    for (const Row& row : rows)
        order.push_back(&row);
    for (auto it = std::rbegin(rows); it != std::rend(rows); ++it)
        order.push_back(&*it);
    // Only the flags of the row change between states; the mic buttons, countdown and progress bar
    // follow from the mode alone, and "cancel" shows in every mode once a state has been set.
    for (const Row* row : order) {
        WizardPanelState s = stateIn(row->mode);
        s.showBubble = row->bubble;
        s.showLevel = row->level;
        s.showStart = row->start;
        s.showNext = row->next;
        s.showRetry = row->retry;
        s.showSave = row->save;
        s.showSkip = row->skip;
        // The tips label is shown only when the state carries a tip, so rows without one leave the
        // list empty.
        if (row->tips)
            s.tips = {"💡 One tip"};
        panel.setState(s);
        EXPECT_EQ(shownParts(), row->shown) << "mode " << static_cast<int>(row->mode);
    }
}

TEST_F(Wizard, StateFillsTitleBubbleProgressAndMeter)
{
    WizardPanelState s = stateIn(WizardMode::Measuring);
    s.step = 4;
    s.showBubble = false;
    s.showLevel = true;
    s.blockRmsDb = -18.5f;
    // Fractions are turned into whole percents by dropping the remainder: 0.999 gives 99, not 100.
    const std::pair<float, int> progress[] = {{0.0f, 0}, {0.5f, 50}, {0.999f, 99}, {1.0f, 100}};
    for (const auto& [fraction, percent] : progress) {
        s.progress = fraction;
        panel.setState(s);
        EXPECT_EQ(panel.progressBar->value(), percent) << fraction;
    }
    // The title counts from one: step 4 reads "Step 5".
    EXPECT_EQ(panel.stepTitle->text(), QStringLiteral("Step 5 / Pop Noise"));
    EXPECT_FLOAT_EQ(panel.meter->level(), -18.5f);

    s = stateIn(WizardMode::StepDone);
    s.bubbleText = "Perfect!";
    panel.setState(s);
    EXPECT_EQ(panel.bubble->label->text(), QStringLiteral("Perfect!"));
}

TEST_F(Wizard, StepTitlesFollowTheLanguage)
{
    // Steps outside the known range, 9 and -1 here, give an empty title, and the title of step 8
    // carries no number.
    const struct {
        const char* language;
        int step;
        QString title;
    } cases[] = {
        {"en", 0, QStringLiteral("Step 1 / Mic Type")},
        {"ja", 0, QStringLiteral("ステップ 1 / マイク選択")},
        {"en", 5, QStringLiteral("Step 6 / Silence")},
        {"ja", 5, QStringLiteral("ステップ 6 / 無音")},
        {"en", 8, QStringLiteral("Done")},
        {"ja", 8, QStringLiteral("完了")},
        {"de", 3, QStringLiteral("Step 4 / Soft Voice")}, // every language but Japanese reads English
        {"ru", 6, QStringLiteral("Diagnosis Result")},
        {"en", 9, QString()},
        {"ja", -1, QString()},
    };
    for (const auto& c : cases) {
        setLanguage(c.language);
        EXPECT_EQ(WizardPanel::wizardStepTitle(c.step), c.title) << c.language << " " << c.step;
    }
}

TEST_F(Wizard, CountdownBouncesOncePerNewNumber)
{
    QPropertyAnimation* animation = panel.countdown->bounceAnimation;
    // The bounce lasts 700 ms on an elastic ease-out curve.
    EXPECT_EQ(animation->duration(), 700);
    EXPECT_EQ(animation->easingCurve().type(), QEasingCurve::OutElastic);
    int bounces = 0;
    // Each entry into the Running state counts as one bounce, whether it comes from a first start
    // or a restart.
    QObject::connect(animation, &QAbstractAnimation::stateChanged,
                     [&](QAbstractAnimation::State now, QAbstractAnimation::State) {
                         if (now == QAbstractAnimation::Running)
                             ++bounces;
                     });

    // Ticks as the controller sends them: each number for several ticks. The animation is
    // moved on by hand between ticks, so a restart shows as a jump back to its start.
    const std::pair<int, int> ticks[] = {{3, 1}, {3, 1}, {3, 1}, {2, 2}, {2, 2}, {1, 3}, {1, 3}};
    // The second number of each pair is the running total of bounces: the three ticks of 3 give 1,
    // both ticks of 2 give 2, and both ticks of 1 give 3.
    for (const auto& [value, expectedBounces] : ticks) {
        const int before = bounces;
        panel.setState(countdownAt(value));
        EXPECT_EQ(bounces, expectedBounces) << value;
        EXPECT_EQ(panel.countdown->value(), value);
        if (bounces != before) {
            EXPECT_EQ(animation->currentTime(), 0);
            EXPECT_DOUBLE_EQ(panel.countdown->bounceScale(), 1.8);
        } else {
            EXPECT_EQ(animation->currentTime(), 250) << "a repeated number restarted the bounce";
        }
        // Moving the animation to 250 ms after every tick lets the next tick tell a restart, which
        // puts it back to 0, from no restart, which leaves it at 250.
        animation->setCurrentTime(250);
    }

    // After any other mode the next countdown bounces, even on the number shown last.
    WizardPanelState measuring = stateIn(WizardMode::Measuring);
    measuring.showBubble = false;
    panel.setState(measuring);
    // The 1 shown last bounces again here, so the total goes from 3 to 4.
    panel.setState(countdownAt(1));
    EXPECT_EQ(bounces, 4);
}

TEST(CountdownWidget, DigitSizeGrowsWithTheHeightAboveA24PointFloor)
{
    // Worked cases: a height of 100 gives 28 points, 200 gives 57 and 400 gives 114, while 60 and
    // 0 both stay at the 24-point floor.
    const std::pair<int, int> cases[] = {{100, 28}, {60, 24}, {0, 24}, {200, 57}, {400, 114}};
    for (const auto& [height, points] : cases)
        EXPECT_EQ(CountdownWidget::pointSizeForHeight(height), points) << height;
}

TEST(CountdownWidget, NegativeValueDrawsNothing)
{
    CountdownWidget widget;
    widget.resize(200, 200);
    widget.setValue(-1);
    const QImage blank = paint(&widget);
    widget.setValue(2);
    const QImage digit = paint(&widget);
    int differing = 0;
    // Every second pixel in each direction is compared, 100 by 100 samples, and more than 50 of
    // them must differ for the digit to count as drawn.
    for (int y = 0; y < 200; y += 2)
        for (int x = 0; x < 200; x += 2)
            differing += blank.pixel(x, y) != digit.pixel(x, y);
    EXPECT_GT(differing, 50);
    widget.setValue(-1);
    // Going back to -1 must paint exactly the same image as the first blank one.
    EXPECT_EQ(paint(&widget), blank);
}

TEST_F(Wizard, SingleTipStaysTwoOrMoreRotateAndANewListStartsFromItsFirst)
{
    const auto tipShown = [&] { return panel.tipsLabel->text(); };
    const auto tip = [](const char* text) { return QStringLiteral("💡 TIPS\n") + QString::fromUtf8(text); };
    // The timer's own signal, as 5 s passing would deliver it.
    const auto fiveSecondsPass = [&] { QMetaObject::invokeMethod(panel.tipTimer, "timeout"); };

    panel.setState(promptWithTips({"only"}));
    EXPECT_EQ(tipShown(), tip("only"));
    EXPECT_FALSE(panel.tipTimer->isActive());

    // A list of two or more tips starts on its first tip and a 5000 ms timer moves it on.
    panel.setState(promptWithTips({"a", "b", "c"}));
    EXPECT_EQ(tipShown(), tip("a"));
    ASSERT_TRUE(panel.tipTimer->isActive());
    EXPECT_EQ(panel.tipTimer->interval(), 5000);
    fiveSecondsPass();
    EXPECT_EQ(tipShown(), tip("b"));
    // The same list on the next tick leaves the rotation where it is.
    panel.setState(promptWithTips({"a", "b", "c"}));
    EXPECT_EQ(tipShown(), tip("b"));
    // From b, two ticks pass c and wrap round to a.
    fiveSecondsPass();
    fiveSecondsPass();
    EXPECT_EQ(tipShown(), tip("a"));

    panel.setState(promptWithTips({"x", "y"}));
    EXPECT_EQ(tipShown(), tip("x"));
    fiveSecondsPass();
    EXPECT_EQ(tipShown(), tip("y"));

    // Leaving the prompt hides the tips and stops the timer, so coming back with the same list
    // starts again from x.
    panel.setState(stateIn(WizardMode::Countdown));
    EXPECT_FALSE(panel.tipsLabel->isVisibleTo(&panel));
    EXPECT_FALSE(panel.tipTimer->isActive());
    panel.setState(promptWithTips({"x", "y"}));
    EXPECT_EQ(tipShown(), tip("x"));
    EXPECT_TRUE(panel.tipTimer->isActive());

    panel.setState(promptWithTips({"single"}));
    EXPECT_FALSE(panel.tipTimer->isActive());
}

TEST_F(Wizard, SaveAsksForANameAndIgnoresBlanks)
{
    const struct {
        QString typed;
        bool accept;
        QString emitted; // empty: nothing emitted
    } cases[] = {
        {QStringLiteral("   "), true, QString()},
        {QString(), true, QString()},
        {QStringLiteral("  My voice  "), true, QStringLiteral("My voice")},
        {QStringLiteral("Not this"), false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // A new spy for each case, so the count seen is that case's alone.
        QSignalSpy saved(&panel, &WizardPanel::saveClicked);
        QString title, label;
        answerNextDialog<QInputDialog>([&](QInputDialog* dialog) {
            title = dialog->windowTitle();
            label = dialog->labelText();
            dialog->setTextValue(c.typed);
            c.accept ? dialog->accept() : dialog->reject();
        });
        // The click opens the name dialog and the handler set up just above fills it and closes
        // it; the title and label are checked even when the dialog is rejected.
        panel.saveButton->click();
        EXPECT_EQ(title, QStringLiteral("Save Preset"));
        EXPECT_EQ(label, QStringLiteral("Enter preset name:"));
        // Blank and whitespace-only names, and any rejected dialog, emit nothing; other names are
        // emitted with their outer spaces trimmed.
        if (c.emitted.isEmpty()) {
            EXPECT_EQ(saved.count(), 0);
        } else {
            ASSERT_EQ(saved.count(), 1);
            EXPECT_EQ(saved.at(0).at(0).toString(), c.emitted);
        }
    }
}

TEST_F(Wizard, EachButtonEmitsItsOwnSignal)
{
    QSignalSpy mic(&panel, &WizardPanel::micTypeSelected);
    QSignalSpy start(&panel, &WizardPanel::startClicked);
    QSignalSpy next(&panel, &WizardPanel::nextClicked);
    QSignalSpy retry(&panel, &WizardPanel::retryClicked);
    QSignalSpy cancel(&panel, &WizardPanel::cancelClicked);
    QSignalSpy skip(&panel, &WizardPanel::skipClicked);
    // The save button is left out here because its click opens the name dialog.
    QSignalSpy* spies[] = {&mic, &start, &next, &retry, &cancel, &skip};

    const struct {
        QPushButton* button;
        QSignalSpy* spy;
        int micType; // for the microphone buttons
    } cases[] = {
        {panel.dynamicButton, &mic, 0}, {panel.condenserButton, &mic, 1},
        {panel.usbButton, &mic, 2},     {panel.unknownButton, &mic, 3},
        {panel.startButton, &start, -1}, {panel.nextButton, &next, -1},
        {panel.retryButton, &retry, -1}, {panel.cancelButton, &cancel, -1},
        {panel.skipButton, &skip, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button->text().toStdString());
        // Every spy's count is taken before the click, so the check can show that only the clicked
        // button's own signal moved, by exactly one.
        std::vector<int> before;
        for (QSignalSpy* spy : spies)
            before.push_back(spy->count());
        c.button->click();
        for (size_t i = 0; i < std::size(spies); ++i)
            EXPECT_EQ(spies[i]->count(), before[i] + (spies[i] == c.spy ? 1 : 0));
        // The four microphone buttons send 0 to 3 in the order dynamic, condenser, USB, unknown.
        if (c.micType >= 0) {
            EXPECT_EQ(mic.last().at(0).toInt(), c.micType);
        }
    }
}

TEST_F(Wizard, CharacterFollowsTheStateAndFallsBackToTheEmoji)
{
    QImage image(100, 80, QImage::Format_ARGB32);
    image.fill(Qt::cyan);
    // Only the image for character 2 is saved, so any other id falls back to the emoji.
    ASSERT_TRUE(image.save(resolveCharacterImagePath(2)));

    WizardPanelState s = stateIn(WizardMode::SelectMic);
    s.characterId = 5; // not drawn
    panel.setState(s);
    EXPECT_EQ(panel.characterLabel->text(), QStringLiteral("🎤"));
    // The label's font is read only after polishing, so the emoji is checked at its 36-point size.
    panel.characterLabel->ensurePolished();
    EXPECT_EQ(panel.characterLabel->font().pointSize(), 36);

    s.characterId = 2;
    panel.setState(s);
    // The 100 by 80 picture is scaled to a width of 210, keeping its shape: 80 × 210 / 100 gives
    // 168.
    EXPECT_EQ(panel.characterLabel->image().size(), QSize(210, 168));

    // With the bubble hidden the character is not touched.
    s = countdownAt(3);
    s.characterId = 5;
    panel.setState(s);
    EXPECT_EQ(panel.characterLabel->image().width(), 210);
}

TEST_F(Wizard, ButtonTextsFollowTheLanguage)
{
    // Texts change only when retranslateUi is called after setLanguage.
    setLanguage("ja");
    panel.retranslateUi();
    EXPECT_EQ(panel.usbButton->text(), QStringLiteral("🔌 USB"));
    EXPECT_EQ(panel.cancelButton->text(), QStringLiteral("← キャンセル"));
    setLanguage("en");
    panel.retranslateUi();
    EXPECT_EQ(panel.usbButton->text(), QStringLiteral("🔌 USB Mic"));
    EXPECT_EQ(panel.nextButton->text(), QStringLiteral("Next"));
}
