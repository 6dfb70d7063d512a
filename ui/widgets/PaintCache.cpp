#include "ui/widgets/PaintCache.h"

#include "ui/QtCompat.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

namespace Kelvora {

namespace {

const char* const kAttachedProperty = "kelvoraPaintCache";

bool isPlain(const QWidget* widget)
{
    const QMetaObject* type = widget->metaObject();
    if (type == &QLabel::staticMetaObject) {
        // Rich text may hold links that light up under the mouse, and a movie runs on
        // its own clock.
        const auto* label = static_cast<const QLabel*>(widget);
        if (label->movie() != nullptr || label->textFormat() == Qt::RichText)
            return false;
        return label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text());
    }
    return type == &QPushButton::staticMetaObject || type == &QToolButton::staticMetaObject
           || type == &QCheckBox::staticMetaObject || type == &QRadioButton::staticMetaObject;
}

// Events after which a widget looks the same as before.
bool keepsLook(QEvent::Type type)
{
    switch (type) {
    case QEvent::Paint:
    case QEvent::Move:
    case QEvent::MouseMove:
    case QEvent::HoverMove:
    case QEvent::Timer:
    case QEvent::ToolTip:
    case QEvent::MetaCall:
    case QEvent::ChildAdded:
    case QEvent::ChildPolished:
    case QEvent::ChildRemoved:
    case QEvent::LayoutRequest:
    case QEvent::UpdateRequest:
    case QEvent::UpdateLater:
        return true;
    default:
        return false;
    }
}

} // namespace

void PaintCache::attachAll(QWidget* root)
{
    if (root == nullptr)
        return;
    if (isPlain(root))
        attach(root);
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if (isPlain(child))
            attach(child);
    }
}

void PaintCache::attach(QWidget* widget)
{
    if (widget == nullptr || widget->property(kAttachedProperty).toBool())
        return;
    widget->setProperty(kAttachedProperty, true);
    new PaintCache(widget);
}

PaintCache::PaintCache(QWidget* widget) : QObject(widget), widget_(widget)
{
    widget->installEventFilter(this);
}

PaintCache::Look PaintCache::currentLook() const
{
    Look look;
    look.size = widget_->size();
    look.ratio = widget_->devicePixelRatioF();
    look.enabled = widget_->isEnabled();
    look.activeWindow = widget_->isActiveWindow();
    look.focus = widget_->hasFocus();
    look.hover = widget_->underMouse();
    look.styleSheet = widget_->styleSheet();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget_)) {
        look.text = button->text();
        look.down = button->isDown();
        look.pictureKey = button->icon().cacheKey();
        if (const auto* box = qobject_cast<const QCheckBox*>(widget_))
            look.checked = static_cast<int>(box->checkState());
        else
            look.checked = button->isChecked() ? 2 : 0;
        if (const auto* push = qobject_cast<const QPushButton*>(widget_))
            look.isDefault = push->isDefault();
    } else if (const auto* label = qobject_cast<const QLabel*>(widget_)) {
        look.text = label->text();
        look.alignment = static_cast<int>(label->alignment());
        look.pictureKey = labelPixmap(label).cacheKey();
    }
    return look;
}

bool PaintCache::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != widget_ || rendering_)
        return false;
    if (event->type() != QEvent::Paint) {
        if (!keepsLook(event->type()))
            valid_ = false;
        return false;
    }
    if (valid_ && look_ == currentLook()) {
        QPainter painter(widget_);
        painter.drawPixmap(0, 0, picture_);
        return true;
    }
    // This paint goes on as usual; the picture is taken once the painting is over.
    valid_ = false;
    if (!refreshQueued_) {
        refreshQueued_ = true;
        QTimer::singleShot(0, this, &PaintCache::refresh);
    }
    return false;
}

void PaintCache::refresh()
{
    refreshQueued_ = false;
    if (!widget_->isVisible() || widget_->size().isEmpty())
        return;
    const qreal ratio = widget_->devicePixelRatioF();
    QPixmap picture((QSizeF(widget_->size()) * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    // Qt paints a style sheet's background before each paint event, cached or not, so
    // the picture holds only what the widget paints itself.
    const bool hadNoBackground = widget_->testAttribute(Qt::WA_NoSystemBackground);
    widget_->setAttribute(Qt::WA_NoSystemBackground, true);
    rendering_ = true;
    widget_->render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    rendering_ = false;
    widget_->setAttribute(Qt::WA_NoSystemBackground, hadNoBackground);
    picture_ = picture;
    look_ = currentLook();
    valid_ = true;
}

} // namespace Kelvora
