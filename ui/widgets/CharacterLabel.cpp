#include "ui/widgets/CharacterLabel.h"

#include "ui/Language.h"

#include <QResizeEvent>

namespace Kelvora {

namespace {

// Below a third of its size the character is no longer recognisable; a page that small
// clips it instead.
constexpr int kSmallestShare = 3;

} // namespace

CharacterLabel::CharacterLabel(QWidget* parent) : QLabel(parent) {}

void CharacterLabel::showImage(const QPixmap& image)
{
    image_ = image;
    fitImage();
    updateGeometry();
}

void CharacterLabel::showText(const QString& text)
{
    image_ = QPixmap();
    setText(text);
    updateGeometry();
}

void CharacterLabel::showMood(int mood, int widthPx, int emojiPointSize)
{
    const QPixmap picture(resolveCharacterImagePath(mood));
    if (!picture.isNull()) {
        setStyleSheet(QStringLiteral("background: transparent;"));
        showImage(picture.scaledToWidth(widthPx, Qt::SmoothTransformation));
    } else {
        // Through the style sheet: a page's own "QLabel { font-size: ... }" rule would win
        // over a plain font.
        setStyleSheet(QStringLiteral("background: transparent; font-size: %1pt;").arg(emojiPointSize));
        showText(QStringLiteral("🎤"));
    }
}

QSize CharacterLabel::sizeHint() const
{
    if (image_.isNull())
        return QLabel::sizeHint();
    const QMargins m = contentsMargins();
    return image_.size() + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize CharacterLabel::minimumSizeHint() const
{
    if (image_.isNull())
        return QLabel::minimumSizeHint();
    const QMargins m = contentsMargins();
    return image_.size() / kSmallestShare + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void CharacterLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fitImage();
}

void CharacterLabel::fitImage()
{
    if (image_.isNull())
        return;
    const QSize room = contentsRect().size();
    // The sizes above do not follow the shown pixmap, so setting it does not relayout.
    // Before its first layout the label has no room yet: it shows the image whole.
    if (room.isEmpty() || (room.width() >= image_.width() && room.height() >= image_.height()))
        setPixmap(image_);
    else
        setPixmap(image_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace Kelvora
