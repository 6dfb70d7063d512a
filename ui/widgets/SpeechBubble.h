#pragma once
// A rounded, outlined bubble with an optional tail around a word-wrapped label in the
// handwriting font. Owners set the label's text directly.

#include <QPainterPath>
#include <QWidget>

class QLabel;

namespace Kelvora {

class SpeechBubble : public QWidget {
    Q_OBJECT
public:
    enum TailSide { TailRight = 0, TailLeft = 1, TailCentre = 2, NoTail = 3 };

    SpeechBubble(QWidget* parent, int tailSide, int pointSize);

    // The outline of body and tail in widget pixels, as painted.
    QPainterPath outline() const;

    const int tailSide;
    QLabel* label = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Kelvora
