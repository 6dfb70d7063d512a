#pragma once
// The home tab: the character with its speech bubble, the live level meter and spectrum,
// the short-term loudness line, the badge with the last verdict and the two buttons that
// start a diagnosis. The window feeds it every tick and listens to its two signals; the
// page keeps nothing but what it last showed.

#include "audio/AudioMetrics.h"
#include "diagnosis/DiagnosisResult.h"

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace Kelvora {

class CharacterLabel;
class MeterFaderWidget;
class SpectrumMeter;
class SpeechBubble;

class HomePanel : public QWidget {
    Q_OBJECT
public:
    explicit HomePanel(QWidget* parent = nullptr);

    // The per-tick update. result may be null; an invalid result counts as none.
    void updateMetrics(const AudioMetrics& m, const DiagnosisResult* result, bool effectEnabled,
                       bool recordingMode);
    // Only the meter and the spectrum, which smooth over time and so follow the audio
    // while another tab is shown; the texts wait for the page to be shown again.
    void updateLevels(const AudioMetrics& m);
    void retranslateUi();
    // Loads the character image of the mood only when the mood changes.
    void setMascot(int mood);
    int currentMood() const { return mood_; }

    static QString statusBadgeStyle(ItemStatus status);
    static QString statusWord(ItemStatus status);

    SpeechBubble* bubble = nullptr;
    CharacterLabel* characterLabel = nullptr;
    MeterFaderWidget* meter = nullptr;
    SpectrumMeter* spectrum = nullptr;
    QLabel* loudnessLabel = nullptr;
    QLabel* statusBadge = nullptr;
    QPushButton* startButton = nullptr;
    QPushButton* measureWithEffectButton = nullptr;

signals:
    void startDiagnosis();
    void startDiagnosisWithEffect();

public slots:
    void onStartClicked();
    void onMeasureWithEffectClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setBubbleText(const QString& text);
    void fitBubbleWidth();

    QWidget* characterArea_ = nullptr;

    int mood_ = -1;
    const char* loudnessColour_ = nullptr; // the colour the loudness line was last styled with
    QString badgeText_;
    QString badgeStyle_;
};

} // namespace Kelvora
