#pragma once
// The character picture of a page, or its emoji stand-in when the image cannot be loaded.
// The picture asks for its natural size but gives way, keeping its aspect ratio, when the
// page has less room than its other controls and the picture need together, so a tall
// image never pushes the page's buttons out of a fixed-size window.

#include <QLabel>
#include <QPixmap>

namespace Kelvora {

class CharacterLabel : public QLabel {
    Q_OBJECT
public:
    explicit CharacterLabel(QWidget* parent = nullptr);

    // The image at its natural size; a null pixmap shows nothing.
    void showImage(const QPixmap& image);
    // Replaces any image with the text.
    void showText(const QString& text);

    // The character in that mood, scaled smoothly to the width; the microphone emoji at
    // that point size when the picture cannot be loaded.
    void showMood(int mood, int widthPx, int emojiPointSize);

    // The image as given, before any fitting; null while text is shown.
    const QPixmap& image() const { return image_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitImage();

    QPixmap image_;
};

} // namespace Kelvora
