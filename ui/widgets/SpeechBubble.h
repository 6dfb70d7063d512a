#pragma once
// A rounded, outlined bubble with an optional tail around a word-wrapped label in the
// handwriting font. Owners set the label's text directly.

#include <QPainterPath>
#include <QSize>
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

    int tailSide = TailCentre;
    QLabel* label = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Uniting body and tail clips two paths; the window repaints the bubble whenever a
    // background star passes behind it, so the outline is kept until the size changes.
    QPainterPath paintedOutline_;
    QSize paintedSize_;
    int paintedTailSide_ = -1;
};

} // namespace Kelvora
