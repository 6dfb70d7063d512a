#pragma once
// What a widget paints, or a layer of it, kept as a picture of its size and drawn anew
// only after the widget said its look changed. The window repaints a widget whenever a background star
// passes behind it, and a meter's bars, curves and readouts cost far more to draw again
// than to copy.

#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

#include <utility>

namespace Kelvora {

class WidgetPicture {
public:
    // The next paint draws anew.
    void invalidate() { valid_ = false; }

    // The picture at the widget's size, first drawn with draw(painter) on a transparent
    // picture when it is stale or of another size or pixel ratio.
    template <typename Draw>
    const QPixmap& get(const QWidget& widget, Draw&& draw)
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
        return pixmap_;
    }

    // Draws the places in region anew on a picture that is otherwise still right: they
    // are cleared and draw(painter) runs clipped to them, so they end up as a whole
    // redraw would leave them. A stale picture is drawn whole at the next get instead.
    template <typename Draw>
    void redraw(const QRegion& region, Draw&& draw)
    {
        if (!valid_ || region.isEmpty())
            return;
        QPainter painter(&pixmap_);
        painter.setClipRegion(region);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(region.boundingRect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        draw(painter);
    }

    // Paints that picture onto the widget.
    template <typename Draw>
    void paint(QWidget& widget, Draw&& draw)
    {
        QPainter(&widget).drawPixmap(0, 0, get(widget, std::forward<Draw>(draw)));
    }

private:
    QPixmap pixmap_;
    bool valid_ = false;
};

} // namespace Kelvora
