#pragma once
// The checkable pill inside the level meter panel; checked means the chain is bypassed.
// It reports through the inherited toggled signal.

#include "ui/QtCompat.h"
#include "ui/widgets/WidgetPicture.h"

#include <QAbstractButton>

#include <utility>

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
    // The pill and the power icon, without the label.
    void drawBody(QPainter& p) const;

    bool hovered_ = false;
    // Stars pass behind the button many times a second; the icon's SVG is parsed only when
    // its look changes.
    WidgetPicture picture_;
    std::pair<bool, bool> pictureLook_; // checked, hovered
};

} // namespace Kelvora
