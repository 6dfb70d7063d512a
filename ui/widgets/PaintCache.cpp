#include "ui/widgets/PaintCache.h"

#include "ui/QtCompat.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace Kelvora {

namespace {

const char* const kAttachedProperty = "kelvoraPaintCache";

bool isPlain(const QWidget* widget)
{
    // A window's background is the system's to paint (a plain QWidget may be a popup).
    if (widget->isWindow())
        return false;
    const QMetaObject* type = widget->metaObject();
    if (type == &QLabel::staticMetaObject) {
        // Rich text may hold links that light up under the mouse, and a movie runs on
        // its own clock.
        const auto* label = static_cast<const QLabel*>(widget);
        if (label->movie() != nullptr || label->textFormat() == Qt::RichText)
            return false;
        return label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text());
    }
    // Plain containers paint only what their style sheet says: a background, a border.
    // A page stack and a scroll area paint no more than their frame; their pages and
    // viewport are widgets of their own.
    return type == &QWidget::staticMetaObject || type == &QFrame::staticMetaObject
           || type == &QStackedWidget::staticMetaObject || type == &QScrollArea::staticMetaObject
           || type == &QPushButton::staticMetaObject || type == &QToolButton::staticMetaObject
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
    // What a style sheet draws behind the widget (background, border) goes into the
    // picture with the rest, so Qt must no longer draw it before each paint event.
    widget->setAttribute(Qt::WA_NoSystemBackground, true);
    widget->installEventFilter(this);
}

void PaintCache::paintBackground(QPainter& painter) const
{
    if (widget_->autoFillBackground())
        painter.fillRect(widget_->rect(), widget_->palette().brush(widget_->backgroundRole()));
    if (!widget_->testAttribute(Qt::WA_StyledBackground))
        return;
    QStyleOption option;
    option.initFrom(widget_);
    widget_->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget_);
}

PaintCache::Look PaintCache::currentLook() const
{
    Look look;
    look.size = widget_->size();
    look.ratio = widget_->devicePixelRatioF();
    look.enabled = widget_->isEnabled();
    look.autoFill = widget_->autoFillBackground();
    look.activeWindow = widget_->isActiveWindow();
    look.focus = widget_->hasFocus();
    look.hover = widget_->underMouse();
    look.styleSheet = widget_->styleSheet();
    if (const auto* frame = qobject_cast<const QFrame*>(widget_))
        look.layout = frame->frameStyle();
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
        look.layout ^= static_cast<int>(label->alignment()) << 16;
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
        if (!pictureEmpty_)
            QPainter(widget_).drawPixmap(0, 0, picture_);
        return true;
    }
    // This paint goes on as usual, over the background Qt no longer draws; the picture
    // is taken once the painting is over.
    {
        QPainter painter(widget_);
        paintBackground(painter);
    }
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
    {
        QPainter painter(&picture);
        paintBackground(painter);
    }
    rendering_ = true;
    widget_->render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    rendering_ = false;
    picture_ = picture;
    // A page or row that only says "background: transparent" paints nothing at all,
    // and copying its window-sized empty picture would cost as much as painting.
    const QImage pixels = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    pictureEmpty_ = true;
    for (int y = 0; y < pixels.height() && pictureEmpty_; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        pictureEmpty_ = std::all_of(row, row + pixels.width(), [](QRgb pixel) { return qAlpha(pixel) == 0; });
    }
    look_ = currentLook();
    valid_ = true;
}

} // namespace Kelvora
