#pragma once
// The checkable pill inside the level meter panel; checked means the chain is bypassed.
// It reports through the inherited toggled signal.

#include "ui/QtCompat.h"

#include <QAbstractButton>

namespace Kelvora {

class BypassButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit BypassButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The power icon as SVG text, filled with the given colour.
    static QByteArray powerIconSvg(const QString& color);

protected:
    void enterEvent(EnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool hovered_ = false;
};

} // namespace Kelvora
