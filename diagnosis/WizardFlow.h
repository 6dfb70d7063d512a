#pragma once
// The state machine behind the guided diagnosis and the noise-learning run. A plain class
// on the GUI thread: the window forwards the wizard page's buttons to it, advances it on
// every UI tick with the elapsed time and the latest analyser snapshot, and draws the page
// from the view state it builds.

#include "audio/AudioMetrics.h"
#include "diagnosis/DiagnosisCapture.h"
#include "diagnosis/DiagnosisResult.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Kelvora {

enum class WizardMode : int32_t {
    SelectMic = 0,
    Prompt = 1,
    Countdown = 2,
    Measuring = 3,
    StepDone = 4,
    Analyzing = 5,
    Result = 6,
    SavePrompt = 7,
    Finished = 8,
};

// What the wizard page shows for one tick.
struct WizardPanelState {
    int32_t mode = 0;
    int32_t step = 0;
    std::string bubbleText;
    float progress = 0.0f;
    int32_t countdown = 3;
    bool showStart = false;
    bool showNext = false;
    bool showRetry = false;
    bool showSave = false;
    bool showSkip = false;
    float blockRmsDb = -96.0f;
    bool showLevel = false;
    bool showBubble = true;
    int32_t characterId = 1;
    std::vector<std::string> tips;
};

class WizardFlow {
public:
    static constexpr double kCountdownSeconds = 3.0;

    // The record belongs to the window and outlives the controller.
    explicit WizardFlow(DiagnosisCapture* capture);

    // Every operation below does nothing outside the mode it names.
    void reset();
    void selectMicType(int type);            // SelectMic
    void start();                            // Prompt
    void tick(double dt, const AudioMetrics& snapshot); // every mode
    void next();                             // StepDone
    void retry();                            // StepDone
    void onResult(DiagnosisResult result);   // Analyzing; discarded otherwise
    void askSave();                          // Result
    void save(const std::string& name);      // SavePrompt; the window saves the preset itself
    void skip();                             // Result
    void cancel();                           // Countdown, Measuring, Analyzing
    void startNoiseLearn();                  // any mode

    WizardPanelState viewState() const;
    std::string bubbleText() const;
    std::vector<std::string> tips() const;
    // The English texts for every language but Japanese.
    static bool isEnglish();

    WizardMode currentMode() const { return mode; }
    const std::optional<DiagnosisResult>& storedResult() const { return result; }
    bool isNoiseLearning() const { return noiseLearnPending; }

    std::function<void()> onAnalyze;
    std::function<void(const DiagnosisResult&)> onFinished;
    std::function<void(const std::vector<AudioMetrics>&)> onNoiseLearned;

private:
    void advanceStep();
    void finishWithResult();
    int characterId() const;

    DiagnosisCapture* capture;
    bool noiseLearnPending = false;
    WizardMode mode = WizardMode::SelectMic;
    double countdownElapsed = 0.0;
    double measureElapsed = 0.0;
    double stepDuration = 3.0;
    AudioMetrics lastMetrics;
    std::optional<DiagnosisResult> result;
};

} // namespace Kelvora
