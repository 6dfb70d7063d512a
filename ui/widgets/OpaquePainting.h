#pragma once
// For a display that paints every pixel of its own: Qt must keep treating it as opaque.
//
// A style sheet rule with a background that reaches the display from a parent (the
// pages say "background: transparent" for everything under them) makes Qt drop
// WA_OpaquePaintEvent when it polishes the display. Qt then paints a style background
// and the whole window under it for each of its 60 repaints a second, all hidden.

#include <QEvent>
#include <QWidget>

namespace Kelvora {

// Call from the display's event() after the base class has handled the event.
inline void keepOpaquePainting(QWidget& display, const QEvent& event)
{
    if (event.type() == QEvent::Polish || event.type() == QEvent::StyleChange) {
        display.setAttribute(Qt::WA_StyledBackground, false);
        display.setAttribute(Qt::WA_OpaquePaintEvent, true);
    }
}

} // namespace Kelvora
