#pragma once
// A one-line label for text that users type (preset and key names): when the text is wider
// than the label, it is drawn cut with "…" and the whole text shows as a tooltip; it never
// asks its layout for more room than a few characters, so a long name cannot widen a
// page past its window. text() is always the whole text.

#include <QLabel>

namespace Kelvora {

class ElidingLabel : public QLabel {
public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    // What is drawn at the label's present width.
    QString shownText() const;
    bool isElided() const;

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRect() const;
};

} // namespace Kelvora
