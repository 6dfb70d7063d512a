#pragma once
// The dynamics section's display: the compressor's static curve with threshold, ceiling
// and operating point on the left; the last 300 UI ticks of detector level, compressor
// and limiter gain reduction, stacked, on the right. It measures nothing: the editor
// writes the parameters, the UI tick the live values and the history.

#include <QWidget>

#include <array>

namespace Kelvora {

// The compressor's static curve: output level for an input level, all in dB. A hard knee
// at 0 width; a soft knee bends from threshold - knee/2 to threshold + knee/2.
float compressorCurveDb(float inDb, float thresholdDb, float ratio, float kneeDb, float makeupDb);

class CompressorDisplay : public QWidget {
public:
    static constexpr int kHistoryLength = 300;

    explicit CompressorDisplay(QWidget* parent = nullptr);

    float curveOutputDb(float inDb) const;
    // One UI tick: stores the live values, appends one history entry and repaints.
    void pushLiveValues(float detectorDb, float compGrDb, float limGrDb);

    float thresholdDb = -20.0f;
    float ratio = 2.0f;
    float kneeDb = 0.0f;
    float makeupDb = 0.0f;
    float ceilingDb = -2.0f;
    float inputLevelDb = -96.0f;
    float compGrDb = 0.0f;
    float limGrDb = 0.0f;
    std::array<float, kHistoryLength> inputHistoryDb;
    std::array<float, kHistoryLength> compGrHistoryDb{};
    std::array<float, kHistoryLength> limGrHistoryDb{};
    int writeIndex = 0;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void drawCurve(QPainter& p, const QRectF& r) const;
    void drawHistory(QPainter& p, const QRectF& r) const;
};

} // namespace Kelvora
