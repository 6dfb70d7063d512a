#pragma once
// A 34-pixel strip: a level bar (-60..0 dBFS) with a falling peak line and a readout, and
// below it a gain fader with a triangular handle. The owner pushes levels in once per UI
// tick and reads the fader or listens to gainChanged.

#include "ui/QtCompat.h"
#include "ui/widgets/WidgetPicture.h"

#include <QFont>
#include <QString>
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
    void drawStrips(QPainter& p) const;
    // Every change of what the strips show goes through here.
    void lookChanged();

    WidgetPicture picture_;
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
};

} // namespace Kelvora
