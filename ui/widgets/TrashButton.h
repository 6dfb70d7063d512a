#pragma once
// The 28 x 28 delete button of each equaliser band row, painted as a red trash can.

#include "ui/QtCompat.h"

#include <QPushButton>

namespace Kelvora {

class TrashButton : public QPushButton {
    Q_OBJECT
public:
    explicit TrashButton(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(EnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Kelvora
