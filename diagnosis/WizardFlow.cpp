/*
 * Steps the guided diagnosis through its modes. selectMicType moves the record onto its first
 * recorded step. start, tick and next then carry each step through Prompt, Countdown, Measuring
 * and StepDone, with the frames going into the record while measuring. Once the record reaches
 * Results, onAnalyze fires, and onResult, askSave or skip, and save bring the wizard to Finished
 * and onFinished. startNoiseLearn reuses the same cycle for the Silence step alone and hands its
 * frames to onNoiseLearned instead of analysing. The record is held through a pointer that is
 * never owned, and reset or startNoiseLearn reset it too.
 */
#include "diagnosis/WizardFlow.h"

#include "diagnosis/CurrentLanguage.h"
#include "diagnosis/WizardTips.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Kelvora {

namespace {

// One row per recorded step: how long it measures, and its prompt, in-progress and done texts in
// both languages.
struct StepTexts {
    double durationSeconds;
    const char* promptJa;
    const char* promptEn;
    const char* duringJa;
    const char* duringEn;
    const char* doneJa;
    const char* doneEn;
};

// Rows for the recorded steps Normal (1) to Silence (5).
const StepTexts kStepTexts[] = {
    {3.0, "診断するため、声を聞かせてね🙏\n普通の声の音量でしゃべってね☺️", "Let me hear your voice 🙏\nSpeak at your normal volume ☺️",
     "普通に話してみてね〜", "Keep talking naturally~", "ありがとう！", "Thank you!"}, // 1 Normal
    {3.0, "次は大きい声で話してみてね！", "Now speak in a loud voice!",
     "もう少し大きく！", "A bit louder!", "ナイス！", "Nice!"}, // 2 Loud
    {3.0, "次は小さい声で話してみてね！", "Now speak in a soft voice!",
     "ささやく感じで〜", "Like a whisper~", "上手！", "Great!"}, // 3 Soft
    {2.0, "「パパパ」って言ってみてね！", "Say \"pa pa pa\"!",
     "「パパパ」！", "\"Pa pa pa\"!", "完璧！", "Perfect!"}, // 4 Plosive
    {3.0, "黙ったまま待っててね！", "Stay quiet and wait!",
     "しーっ！静かに〜", "Shh! Stay quiet~", "ありがとう！", "Thank you!"}, // 5 Silence
};

// Returns null outside Normal to Silence, and callers then fall back to 3 seconds or an empty
// text.
const StepTexts* stepTexts(int step)
{
    if (step < DiagnosisStep::Normal || step > DiagnosisStep::Silence)
        return nullptr;
    return &kStepTexts[step - DiagnosisStep::Normal];
}

} // namespace

// reset already resets the record here, so the pointer must be valid from construction on.
WizardFlow::WizardFlow(DiagnosisCapture* c) : capture(c) { reset(); }

bool WizardFlow::isEnglish() { return !usesJapaneseTexts(); }

void WizardFlow::reset()
{
    capture->reset();
    mode = WizardMode::SelectMic;
    countdownElapsed = 0.0;
    measureElapsed = 0.0;
    stepDuration = 3.0;
    lastMetrics = AudioMetrics{};
    result.reset();
    noiseLearnPending = false;
}

void WizardFlow::selectMicType(int type)
{
    if (mode != WizardMode::SelectMic)
        return;
    capture->micType = static_cast<MicType>(type);
    // Prompt then shows the texts of the step the record has moved onto.
    capture->nextStep();
    mode = WizardMode::Prompt;
}

void WizardFlow::start()
{
    if (mode != WizardMode::Prompt)
        return;
    countdownElapsed = 0.0;
    mode = WizardMode::Countdown;
}

void WizardFlow::tick(double dt, const AudioMetrics& snapshot)
{
    lastMetrics = snapshot;
    // A stalled or misread clock must not stop the wizard for good.
    if (!(dt > 0.0) || !std::isfinite(dt))
        dt = 0.0;

    if (mode == WizardMode::Countdown) {
        countdownElapsed += dt;
        if (countdownElapsed >= kCountdownSeconds) {
            // The tick that ends the countdown still belongs to it: nothing is recorded.
            measureElapsed = 0.0;
            const StepTexts* t = stepTexts(capture->step);
            // Two seconds for the Plosive step, three for the others.
            stepDuration = t ? t->durationSeconds : 3.0;
            mode = WizardMode::Measuring;
        }
    } else if (mode == WizardMode::Measuring) {
        measureElapsed += dt;
        capture->addFrame(snapshot); // refused once the step is full
        // The frame from the tick that reaches the duration is still recorded before the step is
        // marked done.
        if (measureElapsed >= stepDuration)
            mode = WizardMode::StepDone;
    }
}

void WizardFlow::next()
{
    if (mode != WizardMode::StepDone)
        return;
    advanceStep();
}

void WizardFlow::advanceStep()
{
    // A noise-learning run ends with its Silence step instead of moving on to Results, and no
    // analysis starts.
    if (noiseLearnPending) {
        noiseLearnPending = false;
        // The window takes the silence while the wizard still shows the finished step.
        if (auto callback = onNoiseLearned)
            callback(capture->framesOfStep(capture->step));
        mode = WizardMode::Finished;
        return;
    }
    capture->nextStep();
    // Any other step leaves the mode at StepDone.
    if (capture->step >= DiagnosisStep::Normal && capture->step <= DiagnosisStep::Silence) {
        mode = WizardMode::Prompt;
    } else if (capture->step == DiagnosisStep::Results) {
        mode = WizardMode::Analyzing;
        if (auto callback = onAnalyze)
            callback();
    }
}

void WizardFlow::retry()
{
    if (mode != WizardMode::StepDone)
        return;
    // Only the current step's frames are dropped; earlier steps keep theirs.
    capture->clearStep(capture->step);
    mode = WizardMode::Prompt;
}

void WizardFlow::onResult(DiagnosisResult r)
{
    if (mode != WizardMode::Analyzing)
        return; // a late result after a cancel or reset
    result = std::move(r);
    mode = WizardMode::Result;
}

void WizardFlow::askSave()
{
    if (mode != WizardMode::Result)
        return;
    mode = WizardMode::SavePrompt;
}

// The name is not used here.
void WizardFlow::save(const std::string& /*name*/)
{
    if (mode != WizardMode::SavePrompt)
        return;
    finishWithResult();
}

void WizardFlow::skip()
{
    if (mode != WizardMode::Result)
        return;
    finishWithResult();
}

void WizardFlow::finishWithResult()
{
    mode = WizardMode::Finished;
    // Without a stored result or callback the wizard still ends in Finished, silently.
    if (result && onFinished) {
        // A copy: the callback may reset the controller, which drops the stored result.
        const DiagnosisResult finished = *result;
        auto callback = onFinished;
        callback(finished);
    }
}

void WizardFlow::cancel()
{
    // A step broken off midway loses its partial frames. From Analyzing nothing is cleared, and a
    // result that arrives later is refused because the mode is then Finished.
    if (mode == WizardMode::Countdown || mode == WizardMode::Measuring)
        capture->clearStep(capture->step);
    if (mode == WizardMode::Countdown || mode == WizardMode::Measuring || mode == WizardMode::Analyzing) {
        countdownElapsed = 0.0;
        measureElapsed = 0.0;
        noiseLearnPending = false;
        mode = WizardMode::Finished;
    }
}

void WizardFlow::startNoiseLearn()
{
    // Set before the record is moved on, so that next after the Silence step takes the
    // noise-learning branch.
    noiseLearnPending = true;
    countdownElapsed = 0.0;
    measureElapsed = 0.0;
    result.reset();
    capture->reset();
    while (capture->step < DiagnosisStep::Silence)
        capture->nextStep();
    mode = WizardMode::Prompt;
}

std::string WizardFlow::bubbleText() const
{
    const bool en = isEnglish();
    const StepTexts* t = stepTexts(capture->step);
    switch (mode) {
    case WizardMode::SelectMic:
        return en ? "Effects were disabled for the diagnosis.\nThis ensures an accurate reading of your raw voice!\nFirst, tell me your mic type 🎤"
                  : "診断中はエフェクトをオフにしました。\n生の声で正確に診断するためです！\nまずはマイクの種類を教えてね 🎤";
    case WizardMode::Prompt:
        // A step without a row shows an empty bubble.
        return t ? (en ? t->promptEn : t->promptJa) : "";
    case WizardMode::Countdown:
    case WizardMode::Measuring:
        return t ? (en ? t->duringEn : t->duringJa) : "";
    case WizardMode::StepDone:
        return t ? (en ? t->doneEn : t->doneJa) : "";
    case WizardMode::Analyzing:
        return en ? "Just a moment~ Analyzing..." : "ちょっと待ってね〜 解析中...";
    case WizardMode::Result:
        return result ? (en ? result->summaryEn : result->summary) : std::string();
    case WizardMode::SavePrompt:
        return en ? "Want to save it?" : "保存しておく？";
    case WizardMode::Finished:
        return en ? "Thanks for everything!" : "ここまでありがとう！";
    }
    return {};
}

std::vector<std::string> WizardFlow::tips() const
{
    if (mode != WizardMode::Prompt)
        return {};
    return wizardTips(capture->micType, capture->step, isEnglish());
}

int WizardFlow::characterId() const
{
    switch (mode) {
    case WizardMode::SelectMic:
    case WizardMode::StepDone: return 1;
    case WizardMode::Prompt: return capture->step == DiagnosisStep::Silence ? 6 : 7;
    case WizardMode::Countdown:
    case WizardMode::Measuring:
    case WizardMode::Analyzing: return 2;
    case WizardMode::Result: {
        const ItemStatus overall = result ? result->overall : ItemStatus::OK;
        // Without a stored result the choice falls to the OK case.
        return overall == ItemStatus::Warning ? 3 : overall == ItemStatus::Caution ? 5 : 4;
    }
    case WizardMode::SavePrompt:
    case WizardMode::Finished: return 8;
    }
    return 1;
}

WizardPanelState WizardFlow::viewState() const
{
    WizardPanelState v;
    v.mode = static_cast<int32_t>(mode);
    v.step = capture->step;
    v.bubbleText = bubbleText();
    if (mode == WizardMode::Measuring)
        v.progress = static_cast<float>(measureElapsed / stepDuration);
    else if (mode == WizardMode::Countdown)
        v.progress = static_cast<float>(countdownElapsed / kCountdownSeconds);
    // Whole seconds remaining, rounded up and never below 1: 0.2 s elapsed shows 3, and 2.5 s
    // shows 1.
    v.countdown = mode == WizardMode::Countdown
                      ? std::max(1, static_cast<int32_t>(std::ceil(kCountdownSeconds - countdownElapsed)))
                      : 3;
    v.showStart = mode == WizardMode::Prompt;
    v.showNext = mode == WizardMode::StepDone;
    v.showRetry = mode == WizardMode::StepDone;
    v.showSave = mode == WizardMode::Result;
    v.showSkip = mode == WizardMode::Result;
    v.blockRmsDb = lastMetrics.blockRmsDb;
    v.showLevel = mode == WizardMode::Prompt || mode == WizardMode::Countdown || mode == WizardMode::Measuring;
    // The bubble is hidden while counting down or measuring.
    v.showBubble = !(mode == WizardMode::Countdown || mode == WizardMode::Measuring);
    v.characterId = characterId();
    v.tips = tips();
    return v;
}

} // namespace Kelvora
