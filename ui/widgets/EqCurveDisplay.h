#pragma once
// The equaliser's magnitude response over a log frequency axis (50 Hz to 20 kHz), with the
// live 64-band spectrum under it and handles to drag: each switched-on band (frequency and
// gain, or frequency and Q with Alt held), the low cut and the high cut (frequency only).
// The display keeps its own copy of the equaliser; the owner writes eq whole and calls
// update(), a drag changes eq and emits.

#include "audio/Presets.h"

#include <QPixmap>
#include <QPointF>

#include <QWidget>

#include <array>
#include <utility>
#include <vector>

namespace Kelvora {

class EqCurveDisplay : public QWidget {
    Q_OBJECT
public:
    enum DragKind { DragNone = 0, DragBand = 1, DragLowCut = 2, DragHighCut = 3 };

    explicit EqCurveDisplay(QWidget* parent = nullptr);

    // One analyser snapshot's spectrum, smoothed here (half-way up, 18 % down per call).
    void setSpectrum(const float* bandsDb);
    // The analyser's bands span 20 Hz to half the sample rate; the spectrum is drawn at
    // each band's true centre for this rate (48 kHz until told otherwise).
    void setSampleRate(double sampleRate);
    double sampleRate() const { return sampleRate_; }

    // Geometry shared by painting and the mouse, in widget pixels.
    double plotHeight() const;
    double xOfHz(double hz) const;
    double yOfEqGain(double gainDb) const;
    double yOfSpectrum(double levelDb) const;
    // Geometric centre of analyser band i at the current sample rate.
    double bandCentreHz(int band) const;

    // Linear magnitudes at the 400-point grid of every switched-on section (empty when off)
    // and their product. Evaluated at 48 kHz whatever the audio runs at.
    struct ResponseCurves {
        std::vector<double> lowCut;
        std::vector<double> highShelf;
        std::vector<double> highCut;
        std::array<std::vector<double>, 5> bands;
        std::vector<double> total;
    };
    ResponseCurves responseCurves() const;

    struct Handle {
        int kind;
        int band;
        QPointF pos;
    };
    // In pick order: switched-on bands 0 to 4, low cut, high cut.
    std::vector<Handle> handles() const;

    EqSettings eq;
    std::array<float, kSpectrumBands> spectrumDb;
    bool hasSpectrum = false;
    int dragKind = DragNone;
    int dragBand = -1;
    QPointF dragStartPos;
    float dragStartHz = 0.0f;
    float dragStartGainDb = 0.0f;
    float dragStartQ = 0.0f;

signals:
    void notchBandChanged(int bandIdx, float hz, float gainDb, float q);
    void lowCutChanged(float hz);
    void highCutChanged(float hz);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // responseCurves() for the current eq, computed again only when eq has changed.
    const ResponseCurves& cachedCurves();
    void drawGrid(QPainter& p) const;
    void drawSpectrum(QPainter& p, const std::vector<double>& total) const;
    void drawCurvesAndHandles(QPainter& p, const ResponseCurves& curves) const;
    void drawResponseCurve(QPainter& p, const std::vector<double>& curve, const QColor& color,
                           double width) const;

    double sampleRate_ = 48000.0;

    ResponseCurves curves_;
    EqSettings curvesEq_;
    bool curvesValid_ = false;
    QPixmap underlay_; // background, grid and frequency labels
    QPixmap overlay_;  // curves, frame and handles, on a transparent picture
    EqSettings overlayEq_;
    std::pair<int, int> overlayDrag_{DragNone, -1};
};

} // namespace Kelvora
