/*
 * Drives a WizardFlow wired to one DiagnosisCapture through its modes by calling its actions and
 * feeding tick() with level snapshots: choosing a microphone, the five timed recording steps,
 * analysis, result, save prompt and finish. Each test then checks what the capture recorded and
 * what viewState(), bubbleText() and tips() report. It also checks how often onAnalyze, onFinished
 * and onNoiseLearned fire. Table-driven tests call reset() between cases because they reuse one
 * flow and one capture. The language set with setCurrentLanguage is read at each call, and
 * wizardTips is also checked directly, row by row.
 */
#include "DiagnosisTestSupport.h"
#include "diagnosis/CurrentLanguage.h"
#include "diagnosis/WizardFlow.h"
#include "diagnosis/WizardTips.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Kelvora;
using KelvoraTest::snapshot;

namespace {

class Wizard : public ::testing::Test {
public: // the cancel table reaches each mode through these
    // Restores Japanese after each test, since several tests switch to "en" part-way through and
    // the Japanese strings expected elsewhere assume it.
    void TearDown() override { setCurrentLanguage("ja"); }

    // Ticks until the mode changes; returns the number of ticks it took.
    int tickUntilModeChanges(double dt, float level = -20.0f, int limit = 100000)
    {
        const WizardMode from = flow.currentMode();
        int ticks = 0;
        while (flow.currentMode() == from && ticks < limit) {
            flow.tick(dt, snapshot(level));
            ++ticks;
        }
        return ticks;
    }

    // Assumes the flow sits in Prompt: start() enters Countdown, the first loop ends on the switch
    // to Measuring and the second on the switch to StepDone. With the default dt of 1.0 a step
    // records 3 frames, or 2 for the plosive step.
    void toStepDone(double dt = 1.0)
    {
        flow.start();
        tickUntilModeChanges(dt);
        tickUntilModeChanges(dt);
    }

    // Runs a whole diagnosis up to Analyzing.
    void toAnalyzing()
    {
        // Passes through all five steps with next() after each StepDone; the fifth next() leaves
        // the flow in Analyzing and fires onAnalyze if set.
        flow.selectMicType(0);
        for (int step = 1; step <= 5; ++step) {
            toStepDone();
            flow.next();
        }
    }

    // Declared before flow, so it is constructed first and destroyed after it, and the pointer
    // flow holds stays valid for flow's whole life.
    DiagnosisCapture capture;
    WizardFlow flow{&capture};
};

// The two summaries differ, so bubble checks can tell which language was read.
DiagnosisResult resultWith(ItemStatus overall)
{
    DiagnosisResult r;
    r.valid = true;
    r.overall = overall;
    r.summary = "日本語のまとめ";
    r.summaryEn = "English summary";
    return r;
}

} // namespace

TEST_F(Wizard, RecordsEveryStepAtEachTickRate)
{
    struct Case {
        double dt;
        int countdownTicks;
        int frames[5]; // Normal, Loud, Soft, Plosive, Silence
        int slack;     // 16 ms does not add up exactly to the step lengths
    };
    // Expected ticks are step length over dt, rounded up: the countdown and most steps last 3 s
    // and the plosive step 2 s. So dt 0.5 gives 6 and 4 ticks, and dt 0.016 gives 3/0.016 = 187.5
    // → 188 and 2/0.016 = 125, with a slack of 1 for the summed rounding of 16 ms.
    const Case cases[] = {
        {1.0, 3, {3, 3, 3, 2, 3}, 0},
        {0.5, 6, {6, 6, 6, 4, 6}, 0},
        {0.016, 188, {188, 188, 188, 125, 188}, 1},
    };
    for (const Case& c : cases) {
        flow.reset();
        int analyzeCalls = 0;
        flow.onAnalyze = [&] { ++analyzeCalls; };
        flow.selectMicType(1);
        EXPECT_EQ(capture.micType, MicType::Condenser);
        for (int step = 1; step <= 5; ++step) {
            ASSERT_EQ(flow.currentMode(), WizardMode::Prompt);
            ASSERT_EQ(capture.step, step);
            flow.start();
            const int countdown = tickUntilModeChanges(c.dt);
            EXPECT_NEAR(countdown, c.countdownTicks, c.slack) << c.dt << " step " << step;
            ASSERT_EQ(flow.currentMode(), WizardMode::Measuring);
            EXPECT_TRUE(capture.framesOfStep(step).empty()) << "the tick that ends the countdown records nothing";
            const int measured = tickUntilModeChanges(c.dt);
            ASSERT_EQ(flow.currentMode(), WizardMode::StepDone);
            EXPECT_NEAR(measured, c.frames[step - 1], c.slack) << c.dt << " step " << step;
            // Each Measuring tick stores one frame, including the tick that ends the step, so the
            // stored count equals the ticks taken.
            EXPECT_EQ(static_cast<int>(capture.framesOfStep(step).size()), measured) << c.dt << " step " << step;
            EXPECT_EQ(analyzeCalls, 0);
            flow.next();
        }
        // After the fifth next() the capture's step is Results and onAnalyze has run exactly once.
        EXPECT_EQ(flow.currentMode(), WizardMode::Analyzing);
        EXPECT_EQ(capture.step, DiagnosisStep::Results);
        EXPECT_EQ(analyzeCalls, 1);
        flow.next(); // out of mode
        EXPECT_EQ(analyzeCalls, 1);
    }
}

// After the 3-tick countdown, 600 ticks of 1 ms add only 0.6 s, well short of the 3 s step. The
// flow is therefore still Measuring, while the stored frames stop at 512.
TEST_F(Wizard, SnapshotsBeyondTheCapAreRefused)
{
    flow.selectMicType(2);
    flow.start();
    tickUntilModeChanges(1.0);
    for (int i = 0; i < 600; ++i)
        flow.tick(0.001, snapshot(-20.0f));
    EXPECT_EQ(flow.currentMode(), WizardMode::Measuring);
    EXPECT_EQ(capture.framesOfStep(1).size(), 512u);
}

TEST_F(Wizard, CountdownShowsWholeSecondsLeft)
{
    flow.selectMicType(0);
    flow.start();
    struct Case {
        double advance; // seconds added before looking
        int shown;
        float progress;
    };
    // The shown number is the whole seconds left, rounded up: after 0.5 s, 2.5 s remain and 3 is
    // shown; after 1.0 s it shows 2; after 2.5 s and 2.99 s it shows 1. Progress is elapsed time
    // over the 3 s countdown, e.g. 2.5/3.
    const Case cases[] = {{0.0, 3, 0.0f}, {0.5, 3, 0.5f / 3}, {0.5, 2, 1.0f / 3}, {1.5, 1, 2.5f / 3}, {0.49, 1, 2.99f / 3}};
    for (const Case& c : cases) {
        if (c.advance > 0.0)
            flow.tick(c.advance, snapshot(-33.0f));
        const WizardPanelState v = flow.viewState();
        EXPECT_EQ(v.countdown, c.shown) << c.advance;
        EXPECT_NEAR(v.progress, c.progress, 1e-5f);
        EXPECT_EQ(v.mode, static_cast<int>(WizardMode::Countdown));
        EXPECT_TRUE(v.showLevel);
        EXPECT_FALSE(v.showBubble);
        // Before any tick the level reads the -96 floor; afterwards it is the last snapshot's -33.
        EXPECT_FLOAT_EQ(v.blockRmsDb, c.advance > 0.0 ? -33.0f : -96.0f);
        EXPECT_TRUE(v.tips.empty());
    }
    // The remaining 0.01 s completes the 3 s and switches to Measuring, where the countdown field
    // reads 3 again.
    flow.tick(0.01, snapshot(-20.0f));
    EXPECT_EQ(flow.currentMode(), WizardMode::Measuring);
    EXPECT_EQ(flow.viewState().countdown, 3);
    flow.tick(1.5, snapshot(-20.0f));
    // Progress in Measuring is elapsed time over the step's 3 s, so 1.5 s gives 0.5.
    EXPECT_NEAR(flow.viewState().progress, 0.5f, 1e-6f);
}

TEST_F(Wizard, ViewStateFollowsTheMode)
{
    struct Expect {
        WizardMode mode;
        int character;
        bool start, next, retry, save, skip, level, bubble;
    };
    std::vector<std::pair<Expect, WizardPanelState>> seen;
    // Copies the panel state at that moment; all copies are compared afterwards in one loop, each
    // tagged with its mode number.
    auto look = [&](Expect e) { seen.push_back({e, flow.viewState()}); };

    look({WizardMode::SelectMic, 1, false, false, false, false, false, false, true});
    flow.selectMicType(0);
    look({WizardMode::Prompt, 7, true, false, false, false, false, true, true});
    flow.start();
    look({WizardMode::Countdown, 2, false, false, false, false, false, true, false});
    tickUntilModeChanges(1.0);
    look({WizardMode::Measuring, 2, false, false, false, false, false, true, false});
    tickUntilModeChanges(1.0);
    look({WizardMode::StepDone, 1, false, true, true, false, false, false, true});
    // Runs steps 2 to 5. The look at i == 3 catches step 5's prompt, whose character 6 differs
    // from step 1's 7.
    for (int i = 0; i < 4; ++i) {
        flow.next();
        if (i == 3)
            look({WizardMode::Prompt, 6, true, false, false, false, false, true, true}); // Silence
        toStepDone();
    }
    flow.next();
    look({WizardMode::Analyzing, 2, false, false, false, false, false, false, true});
    flow.onResult(resultWith(ItemStatus::Caution));
    look({WizardMode::Result, 5, false, false, false, true, true, false, true});
    flow.askSave();
    look({WizardMode::SavePrompt, 8, false, false, false, false, false, false, true});
    flow.save("name");
    look({WizardMode::Finished, 8, false, false, false, false, false, false, true});

    for (const auto& [e, v] : seen) {
        const int m = static_cast<int>(e.mode);
        EXPECT_EQ(v.mode, m);
        EXPECT_EQ(v.characterId, e.character) << m;
        EXPECT_EQ(v.showStart, e.start) << m;
        EXPECT_EQ(v.showNext, e.next) << m;
        EXPECT_EQ(v.showRetry, e.retry) << m;
        EXPECT_EQ(v.showSave, e.save) << m;
        EXPECT_EQ(v.showSkip, e.skip) << m;
        EXPECT_EQ(v.showLevel, e.level) << m;
        EXPECT_EQ(v.showBubble, e.bubble) << m;
        // Tips are non-empty only in Prompt, which here relies on microphone type 0 having tips
        // for steps 1 and 5.
        EXPECT_EQ(v.tips.empty(), e.mode != WizardMode::Prompt) << m;
        // Outside Countdown and Measuring the countdown field keeps its resting value of 3.
        if (e.mode != WizardMode::Countdown && e.mode != WizardMode::Measuring) {
            EXPECT_EQ(v.countdown, 3);
        }
    }
}

TEST_F(Wizard, ResultCharacterAndBubbleFollowTheVerdict)
{
    struct Case {
        ItemStatus overall;
        int character;
    };
    // The verdict picks the character: OK 4, Caution 5, Warning 3. The bubble reads the result's
    // summary in the language current at the call, not the one current when the result arrived.
    for (const Case c : {Case{ItemStatus::OK, 4}, Case{ItemStatus::Caution, 5}, Case{ItemStatus::Warning, 3}}) {
        flow.reset();
        toAnalyzing();
        flow.onResult(resultWith(c.overall));
        EXPECT_EQ(flow.viewState().characterId, c.character);
        EXPECT_EQ(flow.bubbleText(), "日本語のまとめ");
        setCurrentLanguage("en");
        EXPECT_EQ(flow.bubbleText(), "English summary");
        setCurrentLanguage("ja");
    }
}

TEST_F(Wizard, BubbleAndTipsAreJapaneseOnlyForJapanese)
{
    struct Case {
        const char* code;
        bool english;
    };
    // Only "ja" gives Japanese; the other codes, such as de, ru and ko, get English.
    for (const Case c : {Case{"en", true}, Case{"ja", false}, Case{"de", true}, Case{"ru", true},
                         Case{"ko", true}}) {
        setCurrentLanguage(c.code);
        flow.reset();
        EXPECT_EQ(WizardFlow::isEnglish(), c.english) << c.code;
        EXPECT_EQ(flow.bubbleText(),
                  c.english ? "Effects were disabled for the diagnosis.\nThis ensures an accurate reading of your raw voice!\nFirst, tell me your mic type 🎤"
                            : "診断中はエフェクトをオフにしました。\n生の声で正確に診断するためです！\nまずはマイクの種類を教えてね 🎤")
            << c.code;
        // Type 3 answers with the Unknown rows, whose first step-1 tip is checked below.
        flow.selectMicType(3);
        EXPECT_EQ(flow.bubbleText(), c.english ? "Let me hear your voice 🙏\nSpeak at your normal volume ☺️"
                                               : "診断するため、声を聞かせてね🙏\n普通の声の音量でしゃべってね☺️")
            << c.code;
        EXPECT_EQ(flow.tips().front(), c.english ? "💡 Point the mic straight at your mouth!" : "💡 マイクは口にまっすぐ向けてね！");
    }
}

TEST_F(Wizard, BubbleTextsOfTheStepsAndTheEnd)
{
    struct Case {
        int step;
        const char* promptJa;
        const char* duringEn;
        const char* doneJa;
    };
    // For each step: the prompt text, the text shown once start() is called, and the text at
    // StepDone.
    const Case cases[] = {
        {1, "診断するため、声を聞かせてね🙏\n普通の声の音量でしゃべってね☺️", "Keep talking naturally~", "ありがとう！"},
        {2, "次は大きい声で話してみてね！", "A bit louder!", "ナイス！"},
        {3, "次は小さい声で話してみてね！", "Like a whisper~", "上手！"},
        {4, "「パパパ」って言ってみてね！", "\"Pa pa pa\"!", "完璧！"},
        {5, "黙ったまま待っててね！", "Shh! Stay quiet~", "ありがとう！"},
    };
    flow.selectMicType(0);
    for (const Case& c : cases) {
        EXPECT_EQ(flow.bubbleText(), c.promptJa);
        flow.start();
        // This check runs while the flow is still in Countdown, so the measuring text already
        // shows before recording begins.
        setCurrentLanguage("en");
        EXPECT_EQ(flow.bubbleText(), c.duringEn);
        setCurrentLanguage("ja");
        tickUntilModeChanges(1.0);
        tickUntilModeChanges(1.0);
        EXPECT_EQ(flow.bubbleText(), c.doneJa);
        flow.next();
    }
    // The fifth next() has moved the flow to Analyzing.
    EXPECT_EQ(flow.bubbleText(), "ちょっと待ってね〜 解析中...");
    setCurrentLanguage("en");
    EXPECT_EQ(flow.bubbleText(), "Just a moment~ Analyzing...");
    flow.onResult(resultWith(ItemStatus::OK));
    flow.askSave();
    EXPECT_EQ(flow.bubbleText(), "Want to save it?");
    flow.save("x");
    EXPECT_EQ(flow.bubbleText(), "Thanks for everything!");
    setCurrentLanguage("ja");
    EXPECT_EQ(flow.bubbleText(), "ここまでありがとう！");
}

// At dt 1.0 steps 1 and 2 each hold 3 frames. retry() from StepDone must empty step 2 only and
// return to its Prompt without moving the step back.
TEST_F(Wizard, RetryClearsOnlyTheCurrentStep)
{
    flow.selectMicType(0);
    toStepDone();
    flow.next();
    toStepDone();
    ASSERT_EQ(capture.framesOfStep(2).size(), 3u);
    flow.retry();
    EXPECT_EQ(flow.currentMode(), WizardMode::Prompt);
    EXPECT_EQ(capture.step, 2);
    EXPECT_TRUE(capture.framesOfStep(2).empty());
    EXPECT_EQ(capture.framesOfStep(1).size(), 3u);
    toStepDone();
    EXPECT_EQ(capture.framesOfStep(2).size(), 3u);
}

TEST_F(Wizard, CancelActsOnlyWhileCountingMeasuringOrAnalyzing)
{
    struct Case {
        const char* what;
        void (*reach)(Wizard&);
        bool cancels;
        int clearedStep; // the step emptied by the cancel, or -1
    };
    // Cancelling in Countdown or Measuring of step 2 ends the run and empties step 2's frames,
    // keeping step 1's. Cancelling in Analyzing ends the run and keeps every step. The capture's
    // step number never changes.
    const Case cases[] = {
        {"SelectMic", [](Wizard&) {}, false, -1},
        {"Prompt", [](Wizard& w) { w.flow.selectMicType(0); }, false, -1},
        {"Countdown", [](Wizard& w) { w.flow.selectMicType(0); w.toStepDone(); w.flow.next(); w.flow.start(); }, true, 2},
        {"Measuring",
         [](Wizard& w) {
             w.flow.selectMicType(0);
             w.toStepDone();
             w.flow.next();
             w.flow.start();
             w.tickUntilModeChanges(1.0);
             // One more tick after the countdown stores a frame in step 2, so the emptying by
             // cancel is visible.
             w.flow.tick(1.0, snapshot(-20.0f));
         },
         true, 2},
        {"StepDone", [](Wizard& w) { w.flow.selectMicType(0); w.toStepDone(); }, false, -1},
        {"Analyzing", [](Wizard& w) { w.toAnalyzing(); }, true, -1},
        {"Result", [](Wizard& w) { w.toAnalyzing(); w.flow.onResult(resultWith(ItemStatus::OK)); }, false, -1},
        {"SavePrompt",
         [](Wizard& w) { w.toAnalyzing(); w.flow.onResult(resultWith(ItemStatus::OK)); w.flow.askSave(); }, false, -1},
    };
    for (const Case& c : cases) {
        flow.reset();
        c.reach(*this);
        const WizardMode before = flow.currentMode();
        // A copy of the capture taken before cancel is the reference for the frame counts and the
        // step.
        const DiagnosisCapture recorded = capture;
        flow.cancel();
        EXPECT_EQ(flow.currentMode(), c.cancels ? WizardMode::Finished : before) << c.what;
        for (int s = 1; s <= 5; ++s)
            EXPECT_EQ(capture.framesOfStep(s).size(), s == c.clearedStep ? 0u : recorded.framesOfStep(s).size())
                << c.what << " step " << s;
        EXPECT_EQ(capture.step, recorded.step) << c.what;
    }
}

// onResult is accepted only in Analyzing. Arriving in Prompt, or after a cancel has finished the
// run, it stores nothing and never fires onFinished.
TEST_F(Wizard, ResultArrivingOutsideAnalyzingIsDiscarded)
{
    int finished = 0;
    flow.onFinished = [&](const DiagnosisResult&) { ++finished; };
    flow.selectMicType(0);
    flow.onResult(resultWith(ItemStatus::OK)); // Prompt
    EXPECT_EQ(flow.currentMode(), WizardMode::Prompt);
    EXPECT_FALSE(flow.storedResult());

    flow.reset();
    toAnalyzing();
    flow.cancel();
    flow.onResult(resultWith(ItemStatus::OK)); // Finished
    EXPECT_EQ(flow.currentMode(), WizardMode::Finished);
    EXPECT_FALSE(flow.storedResult());
    EXPECT_EQ(finished, 0);
}

// save() counts only in SavePrompt and skip() only in Result; each then ends the run and hands the
// stored result to onFinished.
TEST_F(Wizard, SaveAndSkipEndTheRunWithTheStoredResult)
{
    std::vector<WizardMode> modeDuringCallback;
    std::vector<std::string> delivered;
    flow.onFinished = [&](const DiagnosisResult& r) {
        modeDuringCallback.push_back(flow.currentMode());
        delivered.push_back(r.summaryEn);
    };

    toAnalyzing();
    flow.onResult(resultWith(ItemStatus::Warning));
    flow.save("ignored"); // not in SavePrompt
    EXPECT_EQ(flow.currentMode(), WizardMode::Result);
    flow.skip();
    EXPECT_EQ(flow.currentMode(), WizardMode::Finished);

    flow.reset();
    toAnalyzing();
    flow.onResult(resultWith(ItemStatus::OK));
    flow.askSave();
    flow.skip(); // not in Result
    EXPECT_EQ(flow.currentMode(), WizardMode::SavePrompt);
    flow.save("my preset");
    EXPECT_EQ(flow.currentMode(), WizardMode::Finished);

    ASSERT_EQ(delivered.size(), 2u);
    // The callback sees Finished, so the mode is switched before onFinished is called.
    EXPECT_EQ(modeDuringCallback, (std::vector<WizardMode>{WizardMode::Finished, WizardMode::Finished}));
}

// With no callbacks assigned, skip() and the next() that ends a noise-learning run still reach
// Finished. startNoiseLearn() is also accepted from Finished.
TEST_F(Wizard, EmptyCallbacksAreSkipped)
{
    toAnalyzing();
    flow.onResult(resultWith(ItemStatus::OK));
    flow.skip();
    EXPECT_EQ(flow.currentMode(), WizardMode::Finished);
    flow.startNoiseLearn();
    toStepDone();
    flow.next();
    EXPECT_EQ(flow.currentMode(), WizardMode::Finished);
}

TEST_F(Wizard, NoiseLearningRecordsTheSilenceAloneAndHandsItOverBeforeFinishing)
{
    int analyze = 0;
    int finished = 0;
    std::vector<AudioMetrics> learned;
    WizardMode modeDuringCallback = WizardMode::SelectMic;
    bool pendingDuringCallback = true;
    flow.onAnalyze = [&] { ++analyze; };
    flow.onFinished = [&](const DiagnosisResult&) { ++finished; };
    flow.onNoiseLearned = [&](const std::vector<AudioMetrics>& frames) {
        learned = frames;
        modeDuringCallback = flow.currentMode();
        pendingDuringCallback = flow.isNoiseLearning();
    };

    // From the middle of a finished diagnosis: the stored result and the record go.
    toAnalyzing();
    flow.onResult(resultWith(ItemStatus::OK));
    // startNoiseLearn() from Result drops the stored result and clears the mic type and every
    // step's frames. It then goes straight to the Silence step's Prompt, with the Unknown type's
    // silence tip and character 6.
    flow.startNoiseLearn();
    analyze = 0; // the diagnosis before asked for its evaluation
    EXPECT_FALSE(flow.storedResult());
    EXPECT_EQ(flow.currentMode(), WizardMode::Prompt);
    EXPECT_EQ(capture.step, DiagnosisStep::Silence);
    EXPECT_EQ(capture.micType, MicType::Unknown);
    for (int s = 0; s < kDiagnosisStepCount; ++s)
        EXPECT_TRUE(capture.framesOfStep(s).empty());
    EXPECT_EQ(flow.bubbleText(), "黙ったまま待っててね！");
    EXPECT_EQ(flow.tips(), (std::vector<std::string>{"💡 できるだけ部屋を静かにしてね 🔇"}));
    EXPECT_EQ(flow.viewState().characterId, 6);

    flow.start();
    // At dt 0.5 the 3 s countdown takes 6 ticks and the 3 s silence step 6 more, giving the 6
    // frames handed over below.
    tickUntilModeChanges(0.5, -70.0f);
    tickUntilModeChanges(0.5, -70.0f);
    ASSERT_EQ(flow.currentMode(), WizardMode::StepDone);
    flow.next();

    // onNoiseLearned gets the Silence frames while the mode is still StepDone but the learning
    // flag is already cleared. Only then does the flow reach Finished, without advancing the step
    // or calling onAnalyze or onFinished.
    EXPECT_EQ(learned.size(), 6u);
    EXPECT_FLOAT_EQ(learned.front().blockRmsDb, -70.0f);
    EXPECT_EQ(modeDuringCallback, WizardMode::StepDone);
    EXPECT_FALSE(pendingDuringCallback);
    EXPECT_EQ(flow.currentMode(), WizardMode::Finished);
    EXPECT_EQ(capture.step, DiagnosisStep::Silence); // not advanced
    EXPECT_EQ(analyze, 0);
    EXPECT_EQ(finished, 0);
}

// Cancel during a noise-learning measurement ends the run, drops the learning flag and the
// recorded silence, and never calls onNoiseLearned.
TEST_F(Wizard, CancelEndsANoiseLearningRun)
{
    int learnedCalls = 0;
    flow.onNoiseLearned = [&](const std::vector<AudioMetrics>&) { ++learnedCalls; };
    flow.startNoiseLearn();
    flow.start();
    tickUntilModeChanges(1.0);
    flow.tick(1.0, snapshot(-70.0f));
    flow.cancel();
    EXPECT_EQ(flow.currentMode(), WizardMode::Finished);
    EXPECT_FALSE(flow.isNoiseLearning());
    EXPECT_TRUE(capture.framesOfStep(DiagnosisStep::Silence).empty());
    EXPECT_EQ(learnedCalls, 0);
}

// Each action is ignored outside its mode. In SelectMic only selectMicType() counts; once in
// Prompt, a second selectMicType() or a 10 s tick changes nothing.
TEST_F(Wizard, OutOfModeCallsChangeNothing)
{
    flow.start(); // SelectMic
    flow.next();
    flow.retry();
    flow.askSave();
    flow.skip();
    flow.save("x");
    EXPECT_EQ(flow.currentMode(), WizardMode::SelectMic);
    flow.selectMicType(2);
    flow.selectMicType(0); // Prompt: ignored
    // Type 2 is USB, and the first choice moves the capture to step 1.
    EXPECT_EQ(capture.micType, MicType::USB);
    EXPECT_EQ(capture.step, 1);
    flow.tick(10.0, snapshot(-20.0f)); // Prompt: no recording, no countdown
    EXPECT_EQ(flow.currentMode(), WizardMode::Prompt);
    EXPECT_TRUE(capture.framesOfStep(1).empty());
}

// reset() from Result returns to SelectMic and clears the result, step, mic type, frames and last
// level, which drops from -10 back to -96.
TEST_F(Wizard, ResetStartsOverFromAnyMode)
{
    toAnalyzing();
    flow.onResult(resultWith(ItemStatus::OK));
    flow.tick(0.016, snapshot(-10.0f));
    flow.reset();
    EXPECT_EQ(flow.currentMode(), WizardMode::SelectMic);
    EXPECT_FALSE(flow.storedResult());
    EXPECT_EQ(capture.step, 0);
    EXPECT_EQ(capture.micType, MicType::Unknown);
    EXPECT_TRUE(capture.framesOfStep(1).empty());
    EXPECT_FLOAT_EQ(flow.viewState().blockRmsDb, -96.0f);
}

// A NaN or negative dt is ignored: the countdown still shows 3 and needs exactly three 1 s ticks.
TEST_F(Wizard, BadClockValuesDoNotStallOrCorruptTheRun)
{
    flow.selectMicType(0);
    flow.start();
    flow.tick(std::nan(""), snapshot(-20.0f));
    flow.tick(-5.0, snapshot(-20.0f));
    EXPECT_EQ(flow.viewState().countdown, 3);
    EXPECT_EQ(tickUntilModeChanges(1.0), 3);
}

// For each microphone type and step, the Japanese and English lists have the same length, and each
// list's first tip is checked.
TEST(WizardTips, CountAndFirstTextPerTypeStepAndLanguage)
{
    struct Case {
        MicType type;
        int step;
        size_t count;
        const char* firstJa;
        const char* firstEn;
    };
    // Counts add up to 36; the Unknown type has no tips for the loud and soft steps.
    const Case cases[] = {
        {MicType::Dynamic, 1, 3, "💡 口から指3本分の距離がベスト！近すぎると低音ボワン、離すと声が細くなるよ",
         "💡 Best distance: about 3 fingers from your mouth! Too close = boomy bass, too far = thin voice"},
        {MicType::Dynamic, 2, 2, "💡 大声でも距離はキープ！近づきすぎると音割れするよ ⚠️",
         "💡 Keep your distance even when loud! Getting too close causes clipping ⚠️"},
        {MicType::Dynamic, 3, 2, "💡 小さい声は少しマイクに近づいてもOK！でも5cmは空けてね",
         "💡 For soft voice you can get a bit closer! But keep at least 5cm of space"},
        {MicType::Dynamic, 4, 3, "💡 「パ・ポ・ボ」の破裂音でポップノイズが出やすいよ 💨",
         "💡 'Pa', 'Po', 'Bo' plosives are prone to pop noise 💨"},
        {MicType::Dynamic, 5, 2, "💡 エアコンや扇風機を一時的に止めると完璧！ 🔇",
         "💡 Temporarily turning off AC/fans is ideal! 🔇"},
        {MicType::Condenser, 1, 3, "💡 ロゴがある方が正面！裏側で録ると音がこもるよ 😱",
         "💡 The logo side is the front! Recording from the back muffles the sound 😱"},
        {MicType::Condenser, 2, 2, "💡 音が割れるなら、マイクの「PAD（-10dB）」スイッチをONにして！",
         "💡 If sound clips, turn ON the mic's 'PAD (-10dB)' switch!"},
        {MicType::Condenser, 3, 2, "💡 コンデンサーは感度が高いから、小さい声でもバッチリ録れるよ！",
         "💡 Condenser mics are very sensitive — even whispers come through clearly!"},
        {MicType::Condenser, 4, 2, "💡 ポップガードがあると吹かれノイズが激減するよ！ 🛡️",
         "💡 A pop filter drastically reduces plosive noise! 🛡️"},
        {MicType::Condenser, 5, 2, "💡 コンデンサーはPCのファン音まで拾う繊細さ！なるべく静かにしてね",
         "💡 Condensers pick up even PC fan noise — try to be extra quiet"},
        {MicType::USB, 1, 2, "💡 口15〜20cmくらいが目安の距離！",
         "💡 About 15-20cm from your mouth is the target distance!"},
        {MicType::USB, 2, 1, "💡 ソフトのメーターが赤くなったら、声を少し下げるか離れてみて！",
         "💡 If the software meter goes red, lower your voice or move back!"},
        {MicType::USB, 3, 1, "💡 OBSのマイクゲインを上げると小さい声も録りやすくなるよ！",
         "💡 Raising the OBS mic gain makes soft voices easier to record!"},
        {MicType::USB, 4, 2, "💡 スポンジ（ウインドスクリーン）があると吹かれが減るよ！",
         "💡 A foam windscreen reduces plosive breath noise!"},
        {MicType::USB, 5, 2, "💡 PCのファン音やエアコンに気をつけて 🔇",
         "💡 Watch out for PC fan noise and AC 🔇"},
        {MicType::Unknown, 1, 3, "💡 マイクは口にまっすぐ向けてね！",
         "💡 Point the mic straight at your mouth!"},
        {MicType::Unknown, 2, 0, "", ""},
        {MicType::Unknown, 3, 0, "", ""},
        {MicType::Unknown, 4, 1, "💡 「パ・ポ・ボ」の破裂音を強めに発音してみてね 💨",
         "💡 Try pronouncing 'Pa', 'Po', 'Bo' plosives strongly 💨"},
        {MicType::Unknown, 5, 1, "💡 できるだけ部屋を静かにしてね 🔇",
         "💡 Make the room as quiet as possible 🔇"},
    };
    size_t total = 0;
    for (const Case& c : cases) {
        const auto ja = wizardTips(c.type, c.step, false);
        const auto en = wizardTips(c.type, c.step, true);
        ASSERT_EQ(ja.size(), c.count) << static_cast<int>(c.type) << "/" << c.step;
        ASSERT_EQ(en.size(), c.count);
        total += c.count;
        if (c.count == 0)
            continue;
        EXPECT_EQ(ja.front(), c.firstJa);
        EXPECT_EQ(en.front(), c.firstEn);
        // rfind from position 0 matches only at the start, so this is a prefix check.
        for (const auto& t : ja)
            EXPECT_EQ(t.rfind("💡 ", 0), 0u) << t;
        // Outside 0-2 the Unknown rows answer.
        if (c.type == MicType::Unknown) {
            EXPECT_EQ(wizardTips(static_cast<MicType>(5), c.step, false), ja);
        }
    }
    EXPECT_EQ(total, 36u);
    // Steps outside 1-5 give no tips, even for a type that has tips.
    for (int step : {0, 6, 7, 8, -1})
        EXPECT_TRUE(wizardTips(MicType::Dynamic, step, false).empty()) << step;
}

TEST_F(Wizard, TipsOnlyInPromptForTheChosenMicrophoneAndStep)
{
    flow.selectMicType(1);
    // tips() follows the chosen type and current step, and viewState().tips follows the language
    // current at the call.
    EXPECT_EQ(flow.tips(), wizardTips(MicType::Condenser, 1, false));
    setCurrentLanguage("en");
    EXPECT_EQ(flow.viewState().tips, wizardTips(MicType::Condenser, 1, true));
    flow.start();
    EXPECT_TRUE(flow.tips().empty());

    flow.reset();
    flow.selectMicType(9); // an unknown code reads as Unknown
    toStepDone();
    // next() reaches step 2's Prompt, the loud step.
    flow.next();
    EXPECT_EQ(flow.currentMode(), WizardMode::Prompt);
    EXPECT_TRUE(flow.tips().empty()); // Unknown has no tips for the loud step
}
