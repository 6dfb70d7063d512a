#pragma once
// The one main window of a filter instance. A conductor: it owns the pages and panels,
// keeps the presets it last published to the two chains and its own switches for them,
// routes every editor and meter signal to the chains and the settings store, runs the
// diagnosis road and the key bindings, and drives it all from one 16 ms tick.
//
// GUI thread only. The evaluation task works on its own copy of the measurement record.
// The implementation is split by concern: WizardDialog.cpp (frame and lifecycle),
// WizardDialogTick.cpp, WizardDialogDiagnosis.cpp, WizardDialogResults.cpp,
// WizardDialogRouting.cpp, WizardDialogKeys.cpp, WizardDialogMenu.cpp and
// WizardDialogBackground.cpp.

#include "audio/AudioMetrics.h"
#include "audio/Presets.h"
#include "diagnosis/DiagnosisCapture.h"
#include "diagnosis/DiagnosisResult.h"
#include "diagnosis/Evaluate.h"
#include "diagnosis/WizardFlow.h"
#include "settings/KeyAssignments.h"
#include "settings/SettingsDocument.h"
#include "ui/BackgroundScene.h"
#include "ui/KeyBindingEngine.h"
#include "ui/MetaTypes.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QTimer>

#include <array>
#include <functional>
#include <future>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace Kelvora {

struct ObsFilterState;
class SettingsStore;
class HomePanel;
class WizardPanel;
class LevelMeterPanel;
class EffectPanel;
class SoundFxPanel;
class PresetsPanel;
class SoundFxPresetsPanel;
class KeyAssignPanel;
class KeyAssignPresetsPanel;

class WizardDialog : public QDialog {
    Q_OBJECT
public:
    WizardDialog(QWidget* parent, ObsFilterState* state);
    ~WizardDialog() override;

    // The filter instance is going away: stop ticking, hide, forget the state and its
    // settings store everywhere (panels included). Nothing of the instance is touched
    // afterwards; the window itself is deleted later.
    void detachFilter();
    bool isAttached() const { return state != nullptr; }

    void showMainPage(int tab);
    void showWizardPage();
    void updateTabStyles(int active);
    void showKeyAssignEditor();
    void retranslateUi();

    // Sound-quality presets that the window makes current (a library load, the
    // recommended preset, a key binding): kept, loaded into the editor and published.
    void applyEffectPreset(const EffectPreset& p);

    void showMainMenu(QWidget* anchor);
    void showCreditsDialog();

    // For the diagnosis road's tests and the results page's language switch.
    void buildResultsPage(const DiagnosisResult& r, const DiagnosisResult* before);
    static QString diagnosisItemLabel(const std::string& key);
    static QString statusLevelLabel(ItemStatus status);

    // What the window holds, read by its tests and render tools.
    const EffectPreset& publishedEffectPreset() const { return currentEffectPreset; }
    const SoundFxPreset& publishedSoundFxPreset() const { return currentSoundFxPreset; }
    bool effectSwitch() const { return effectEnabled; }
    bool fxSwitch() const { return fxEnabled; }
    bool isEasyMode() const { return easyMode; }
    const std::optional<DiagnosisResult>& lastDiagnosis() const { return lastResult; }
    const std::optional<DiagnosisResult>& effectDiagnosis() const { return effectResult; }
    const WizardFlow& wizardFlow() const { return flow; }
    bool isEvaluating() const { return evaluating; }
    int currentTab() const;
    int currentMainPage() const;
    int heldKey() const { return keys.held(); }
    int toggledKey() const { return keys.toggled(); }
    float backgroundTime() const { return animTime; }
    const std::array<BackgroundStar, kStarCount>& backgroundStars() const { return stars; }
    const std::array<CloudSprite, kCloudCount>& backgroundClouds() const { return clouds; }

    // Pages and panels, for the tests and the render tools.
    QStackedWidget* mainStack = nullptr;
    QStackedWidget* tabStack = nullptr;
    QStackedWidget* presetsSubStack = nullptr;
    std::array<QWidget*, 5> tabButtons{};
    std::array<QPushButton*, 4> subTabButtons{};
    HomePanel* homePanel = nullptr;
    WizardPanel* wizardPanel = nullptr;
    LevelMeterPanel* soundMeterPanel = nullptr;
    LevelMeterPanel* fxMeterPanel = nullptr;
    EffectPanel* effectPanel = nullptr;
    SoundFxPanel* soundFxPanel = nullptr;
    PresetsPanel* presetsPanel = nullptr;
    SoundFxPresetsPanel* soundFxPresetsPanel = nullptr;
    KeyAssignPanel* keyAssignPanel = nullptr;
    KeyAssignPresetsPanel* keyAssignPresetsPanel = nullptr;
    QLabel* keyOverlayLabel = nullptr;
    QPushButton* menuButton = nullptr;
    QPushButton* runAgainButton = nullptr;
    QPushButton* savePresetButton = nullptr;
    QPushButton* applyButton = nullptr;
    QPushButton* revertButton = nullptr;
    QScrollArea* resultsScroll = nullptr;
    QWidget* resultsContent = nullptr;
    QVBoxLayout* resultsLayout = nullptr;
    QPointer<QLabel> resultsPlaceholder;

public slots:
    void onTimerTick();
    void onStartDiagnosis();
    void onStartDiagnosisWithEffect();
    void onToggleEffect(bool on);
    void onMicTypeSelected(int micType);
    void onStartClicked();
    void onNextClicked();
    void onRetryClicked();
    void onCancelClicked();
    void onSaveClicked(const QString& name);
    void onSkipClicked();
    void onPresetLoaded(Kelvora::EffectPreset preset);
    void onPresetChanged(Kelvora::EffectPreset preset);
    void switchTab(int index);
    void onSavePresetClicked();
    void onAutoApplyClicked();
    void onEffectPanelSavePreset();
    void onSoundFxPresetLoaded(Kelvora::SoundFxPreset preset);
    void onSoundFxSavePreset();
    void onKeyAssignPresetLoaded(Kelvora::KeyAssignments assignments);
    void onKeyAssignSavePreset();
    void onNoiseLearnRequested();
    void onNoiseLearnCompleted(const std::vector<Kelvora::AudioMetrics>& silenceSnaps);

protected:
    // Seconds since the previous tick. Tests replace the clock to walk the wizard's
    // timed steps without waiting for them.
    virtual double takeElapsedSeconds();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Frame
    void buildPages();
    QWidget* buildHeader();
    QWidget* buildTabBar();
    QWidget* buildResultsPage();
    QWidget* buildSoundPage();
    QWidget* buildFxPage();
    QWidget* buildPresetsPage();
    void selectPresetsSubPage(int button);
    void connectPanels();
    void takeOverChains();
    SettingsStore* store() const;

    // Diagnosis road
    void startRun(bool withEffect);
    void startEvaluation();
    void pollDiagnosis();
    void onFlowFinished(const DiagnosisResult& r);
    void endRunChainHold();
    bool saveRecommendedPreset(const DiagnosisResult& from, const QString& name);

    // Routing
    void publishEffectPreset(const EffectPreset& p);
    void publishSoundFxPreset(const SoundFxPreset& p);
    void setEffectBypassed(bool bypassed);
    void setFxBypassed(bool bypassed);
    void onSoundFxPanelChanged(const SoundFxPreset& p);
    void onSoundInputGainChanged(float dB);
    void onSoundOutputGainChanged(float dB);
    void onFxInputGainChanged(float dB);
    void onFxOutputGainChanged(float dB);
    void onSoundResetRequested();
    void onFxResetRequested();
    void onLoadAssignPresetRequested();
    void rememberPublished();
    // The reset question; true when answered Ok and the window is still there.
    bool confirmReset();
    // The trimmed answer; empty when the user cancels or enters only blanks.
    QString askPresetName(const QString& title, const QString& label, const QString& initial);
    // Asks for a name (unless askFirst is false and `name` is the answer already) and
    // saves under it. A failed save is explained, and the prompt comes back holding what
    // was typed. Returns the name saved; empty when nothing was saved, also when the
    // window went away meanwhile (then the caller must not touch it: check before use).
    QString promptAndSave(const QString& title, const QString& label, QString name,
                          const std::function<bool(const QString&)>& save, bool askFirst = true);

    // Key bindings
    void onKeySlotPressed(int slot);
    void onKeySlotReleased(int slot);
    void applyKeyBinding(int slot);
    // The first saved preset of that name, made current; false when there is none.
    bool applySavedEffectPreset(const SettingsDocument& document, const std::string& name);
    bool applySavedSoundFxPreset(const SettingsDocument& document, const std::string& name);
    void applyIdleBinding();
    void updateKeyIndicators();
    void updateKeyOverlay();
    KeyBinding readBinding(int slot) const;
    void releaseHeldKey();

    // Background
    void loadBackgroundImages();
    // Moves the clock, the stars and the clouds on, and asks to repaint where they moved.
    void animateBackground(float dt);
    // Where a sprite is drawn now; empty when its picture did not load.
    QRect starRect(size_t i) const;
    QRect cloudRect(size_t k) const;
    // Where the opaque widgets cover the window now, in the window's pixels.
    QRegion opaqueCover() const;
    // The two gradients at the window's size, drawn once per size.
    const QPixmap& backgroundWash();

    ObsFilterState* state = nullptr;

    DiagnosisCapture capture;
    DiagnosisEvaluator evaluator;
    WizardFlow flow{&capture};
    std::future<DiagnosisResult> evaluationFuture;
    bool evaluating = false;
    std::optional<DiagnosisResult> lastResult;
    std::optional<DiagnosisResult> effectResult;
    // What the results page shows now, so a language switch rebuilds exactly that.
    std::optional<DiagnosisResult> shownResult;
    std::optional<DiagnosisResult> shownBefore;
    bool measureWithEffect = false;
    // A run that measures without the sound-quality chain keeps it off until it ends,
    // whatever is published meanwhile.
    bool holdChainOff = false;

    EffectPreset currentEffectPreset;
    SoundFxPreset currentSoundFxPreset;
    bool effectEnabled = false;
    bool fxEnabled = true;
    bool easyMode = true;
    int tabBeforeNoiseLearn = 0;

    KeyBindingEngine keys;
    EffectPreset backupEffectPreset;
    SoundFxPreset backupSoundFxPreset;
    bool backupValid = false;

    QTimer uiTimer;
    QElapsedTimer frameClock;
    bool resultsPageBuilt = false;

    std::array<BackgroundStar, kStarCount> stars{};
    QPixmap starShapePixmap;
    QPixmap starFramePixmap;
    // Each star at its drawn size: the sizes never change, and scaling 24 pictures on
    // every 16 ms repaint would cost the host's machine for nothing.
    std::array<QPixmap, kStarCount> starPixmaps;
    QPixmap cloudSourcePixmap;
    std::array<CloudSprite, kCloudCount> clouds{};
    std::array<QPixmap, kCloudCount> cloudPixmaps;
    QPixmap washPixmap;
    float animTime = 0.0f;
    // The widgets that paint every pixel of theirs (the equaliser and compressor
    // displays): a sprite behind them is hidden, and asking the window to repaint there
    // would also repaint the window under the whole display.
    std::vector<QWidget*> opaqueWidgets;
};

} // namespace Kelvora
