#pragma once
// The rotary control of both editors: a caption, a 270-degree arc with a pointer, and the
// value with its unit. Vertical drag (linear or logarithmic) or a number dialog after a
// double-click; the wheel is left to the surrounding scroll area.

#include <QString>
#include <QWidget>

namespace Kelvora {

class Knob : public QWidget {
    Q_OBJECT
public:
    explicit Knob(QWidget* parent = nullptr);

    // Clamps into the range; emits valueChanged only when the stored value changes. Every
    // change, by code, drag or dialog, goes through here.
    void setValue(double v);
    double value() const { return value_; }
    // Does not re-clamp the current value: callers set the range before the value.
    void setRange(double min, double max);
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    void setLabel(const QString& text);
    QString label() const { return label_; }
    void setSuffix(const QString& text);
    QString suffix() const { return suffix_; }
    void setDecimals(int decimals);
    int decimals() const { return decimals_; }
    void setLogScale(bool on);
    bool logScale() const { return logScale_; }

    // 0 at the minimum, 1 at the maximum; not clamped.
    double normalizedValue() const;
    // The text drawn under the knob: the value in fixed notation, then " suffix".
    QString valueText() const;

    // 64 x 80, and wider when the caption needs it ("Formant A", "Attenuation").
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The width that shows the caption whole, clear of the frame's sides.
    int captionWidth() const { return captionWidth_; }

signals:
    void valueChanged(double value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool usesLogMapping() const { return logScale_ && minimum_ > 0.0; }

    double minimum_ = 0.0;
    double maximum_ = 1.0;
    double value_ = 0.5;
    int decimals_ = 1;
    QString label_;
    int captionWidth_ = 0;
    QString suffix_;
    bool logScale_ = false;
    bool dragging_ = false;
    int dragStartY_ = 0;
    double dragStartValue_ = 0.0;
};

} // namespace Kelvora
