#pragma once
// A 34-pixel strip: a level bar (-60..0 dBFS) with a falling peak line and a readout, and
// below it a gain fader with a triangular handle. The owner pushes levels in once per UI
// tick and reads the fader or listens to gainChanged.

#include "ui/QtCompat.h"
#include "ui/widgets/WidgetPicture.h"

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>
#include <QRegion>
#include <QWidget>

namespace Kelvora {

// "+3.5", "-6.0", "+0.0": one decimal, a plus sign from 0 up.
QString formatGainDb(float dB);

class MeterFaderWidget : public QWidget {
    Q_OBJECT
public:
    MeterFaderWidget(float minDb, float maxDb, QWidget* parent = nullptr);

    // Counts calls, not time: a new peak holds for 14 further calls.
    void setLevel(float dB);
    // Clamped; never emits gainChanged, so loading a preset does not loop back.
    void setGain(float dB);
    float gain() const { return gainDb_; }
    float level() const { return levelDb_; }
    float peak() const { return peakDb_; }
    float minDb() const { return minDb_; }
    float maxDb() const { return maxDb_; }

    // Pixel geometry shared by painting and the mouse.
    int xOfGain(float dB) const;
    float gainOfX(int x) const;
    // How far the handle reaches either side of its tip at its widest: while dragging,
    // with its glow.
    static constexpr double kHandleReach = 12.0;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Every user action on the fader, also when the gain did not change.
    void gainChanged(float dB);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(EnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The strips in five layers, bottom up; the level's two are drawn on every paint,
    // the rest kept as pictures.
    void drawMeterPanel(QPainter& p) const;
    void drawLevelBar(QPainter& p) const;
    void drawScale(QPainter& p) const;
    void drawLevelReadout(QPainter& p) const;
    // Where the level's readout may put ink.
    QRect levelReadoutReach() const;
    void drawFader(QPainter& p) const;
    // What a new level changes on screen, from the level and peak shown before.
    QRegion levelChange(float shownLevel, float shownPeak) const;
    // Right-aligned and centred in box, laid out once per text: a readout repeats a few
    // hundred values, and laying one out again on every repaint costs more than the rest
    // of the strip together.
    void drawReadout(QPainter& p, const QRect& box, const QString& text) const;
    QString gainText() const;
    QRect gainReadoutBox() const;
    // Every change of the fader's look goes through here.
    void faderChanged();

    WidgetPicture meterPanel_;
    WidgetPicture scale_;
    WidgetPicture fader_;
    float minDb_;
    float maxDb_;
    float levelDb_ = -96.0f;
    float peakDb_ = -96.0f;
    int peakHold_ = 0;
    float gainDb_ = 0.0f;
    bool dragging_ = false;
    bool hovered_ = false;
    // Made once: looking a family up on every repaint of a 60 Hz meter adds up.
    QFont levelFont_;
    QFont gainFont_;
    mutable QHash<QString, QStaticText> readouts_;
};

} // namespace Kelvora
