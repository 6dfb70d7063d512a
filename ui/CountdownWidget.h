#pragma once
// The big bouncing number of the three-second countdown before a recorded step. The
// wizard page sets each new number and asks for a bounce; a negative value draws nothing.

#include <QWidget>

class QPropertyAnimation;

namespace Kelvora {

class CountdownWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double bounceScale READ bounceScale WRITE setBounceScale)
public:
    explicit CountdownWidget(QWidget* parent = nullptr);

    int value() const { return value_; }
    void setValue(int value);

    double bounceScale() const { return bounceScale_; }
    void setBounceScale(double scale);

    // Runs the bounce from its start, also when one is under way.
    void bounce();

    // The digit grows with the widget but never below 24 pt.
    static int pointSizeForHeight(int heightPx);

    QPropertyAnimation* bounceAnimation = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int value_ = 3;
    double bounceScale_ = 1.0;
};

} // namespace Kelvora
