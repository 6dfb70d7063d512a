#pragma once
// What a widget paints, kept as a picture of its size and drawn anew only after the
// widget said its look changed. The window repaints a widget whenever a background star
// passes behind it, and a meter's bars, curves and readouts cost far more to draw again
// than to copy.

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace Kelvora {

class WidgetPicture {
public:
    // The next paint draws anew.
    void invalidate() { valid_ = false; }

    // Paints the picture onto the widget, first drawing it with draw(painter) on a
    // transparent picture when it is stale or of another size or pixel ratio.
    template <typename Draw>
    void paint(QWidget& widget, Draw&& draw)
    {
        const qreal ratio = widget.devicePixelRatioF();
        const QSize pixels = (QSizeF(widget.size()) * ratio).toSize();
        if (!valid_ || pixmap_.size() != pixels || pixmap_.devicePixelRatio() != ratio) {
            pixmap_ = QPixmap(pixels);
            pixmap_.setDevicePixelRatio(ratio);
            pixmap_.fill(Qt::transparent);
            QPainter painter(&pixmap_);
            draw(painter);
            valid_ = true;
        }
        QPainter(&widget).drawPixmap(0, 0, pixmap_);
    }

private:
    QPixmap pixmap_;
    bool valid_ = false;
};

} // namespace Kelvora
