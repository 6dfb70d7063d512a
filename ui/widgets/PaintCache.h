#pragma once
// A widget's own painting kept as a picture and copied back while nothing it depends on
// has changed.
//
// The window's background moves under its buttons and labels 60 times a second, and Qt
// repaints whatever lies over a moved star. Shaping a label's text again costs far more
// than the copy: a colour emoji's glyph is decoded from its PNG on every draw. A cached
// widget paints itself for real only when its look may have changed: a different size,
// text, picture, check, press, hover, focus, enabled state, active window or style sheet,
// or any event other than the few that never change a look. The picture holds what the
// widget's style sheet draws behind it too (Qt no longer draws that itself); the parent
// paints under it as before, and children keep their own.

#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

class QPainter;
class QWidget;

namespace Kelvora {

class PaintCache : public QObject {
    Q_OBJECT
public:
    // Caches every plain container (QWidget, QFrame, QStackedWidget, QScrollArea), button
    // and plain-text label under root (root included) that is not cached yet. Other
    // subclasses are left alone: their painting may hang on more.
    static void attachAll(QWidget* root);
    // Caches this widget, whose painting must depend on nothing but what a plain button
    // or label's does. Attaching twice keeps the first cache.
    static void attach(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PaintCache(QWidget* widget);

    // Everything a cached painting depends on besides the events that clear it.
    struct Look {
        QSize size;
        qreal ratio = 1.0;
        bool enabled = true;
        bool autoFill = false;
        bool activeWindow = false;
        bool focus = false;
        bool hover = false;
        bool down = false;
        bool isDefault = false;
        int checked = 0;
        int layout = 0; // a frame's style, a label's alignment
        qint64 pictureKey = 0;
        QString text;
        QString styleSheet;
        bool operator==(const Look&) const = default;
    };
    Look currentLook() const;
    // What Qt would paint behind the widget: its filled background, its style sheet's
    // background and border.
    void paintBackground(QPainter& painter) const;
    void refresh();

    QWidget* widget_;
    QPixmap picture_;
    Look look_;
    bool pictureEmpty_ = false;
    bool valid_ = false;
    bool rendering_ = false;
    bool refreshQueued_ = false;
};

} // namespace Kelvora
