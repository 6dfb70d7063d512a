#pragma once
// The strip above each chain's editor: bypass and reset, the IN and OUT meter-and-fader
// strips, save and load. It decides nothing: every user action leaves as one signal and
// the window pushes gains, levels and the bypass state back in.

#include <QWidget>

class QPushButton;
class QTimer;

namespace Kelvora {

class BypassButton;
class MeterFaderWidget;

class LevelMeterPanel : public QWidget {
    Q_OBJECT
public:
    explicit LevelMeterPanel(QWidget* parent = nullptr);

    // Setting from code never signals.
    void setInputGain(float dB);
    void setOutputGain(float dB);
    void setInputLevel(float dB);
    void setOutputLevel(float dB);
    float inputGain() const;
    float outputGain() const;
    void setBypassed(bool bypassed);
    void retranslateUi();

    BypassButton* bypassButton = nullptr;
    QPushButton* resetButton = nullptr;
    MeterFaderWidget* inFader = nullptr;
    MeterFaderWidget* outFader = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* loadButton = nullptr;
    QTimer* repaintTimer = nullptr;

private:
    // A level arrived since the repaint timer last fired: the strips are being kept up
    // to date by the tick, and a repaint of their own would only paint them again.
    bool levelsArrived_ = false;

signals:
    void inputGainChanged(float dB);
    void outputGainChanged(float dB);
    void savePresetRequested();
    void loadPresetRequested();
    void bypassChanged(bool bypassed);
    void resetRequested();
};

} // namespace Kelvora
