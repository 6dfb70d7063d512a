#pragma once
// One step of the guided diagnosis or of noise learning. The page holds no logic: each
// tick the window hands it the wizard controller's view state, and its buttons only
// emit signals that the window turns into controller calls.

#include "diagnosis/WizardFlow.h"

#include <QString>
#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace Kelvora {

class CountdownWidget;
class CharacterLabel;
class MeterFaderWidget;
class SpeechBubble;

class WizardPanel : public QWidget {
    Q_OBJECT
public:
    explicit WizardPanel(QWidget* parent = nullptr);

    void setState(const WizardPanelState& s);
    void retranslateUi();
    void setMascot(int mood);

    // In Japanese for Japanese, else in English; empty for a step outside 0-8.
    static QString wizardStepTitle(int step);
    static QString micTypeButtonStyle(bool selected);

    QLabel* stepTitle = nullptr;
    SpeechBubble* bubble = nullptr;
    CharacterLabel* characterLabel = nullptr;
    QWidget* bubbleArea = nullptr;
    QWidget* micTypeArea = nullptr;
    QPushButton* dynamicButton = nullptr;
    QPushButton* condenserButton = nullptr;
    QPushButton* usbButton = nullptr;
    QPushButton* unknownButton = nullptr;
    CountdownWidget* countdown = nullptr;
    QProgressBar* progressBar = nullptr;
    MeterFaderWidget* meter = nullptr;
    QLabel* tipsLabel = nullptr;
    QTimer* tipTimer = nullptr;
    QPushButton* startButton = nullptr;
    QPushButton* nextButton = nullptr;
    QPushButton* retryButton = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* skipButton = nullptr;
    QPushButton* cancelButton = nullptr;

signals:
    void micTypeSelected(int micType);
    void startClicked();
    void nextClicked();
    void retryClicked();
    void cancelClicked();
    void saveClicked(QString name);
    void skipClicked();

public slots:
    void onMicTypeDynamic();
    void onMicTypeCondenser();
    void onMicTypeUsb();
    void onMicTypeUnknown();
    void onStartClicked();
    void onNextClicked();
    void onRetryClicked();
    void onCancelClicked();
    void onSkipClicked();
    // Asks for a name; a name of blanks or a cancelled dialog saves nothing.
    void onSaveClicked();
    void onTipTimer();

private:
    void showTip();

    std::vector<std::string> tips_;
    int tipIndex_ = 0;
    int lastCountdown_ = -1;   // -1: none shown, so the next countdown bounces
    int lastCharacterId_ = -1; // -1: none shown
};

} // namespace Kelvora
