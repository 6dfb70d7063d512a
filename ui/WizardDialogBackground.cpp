// The window's own animated background behind every page: a pastel gradient with a soft
// glow, drifting stars and bobbing clouds. The pages are transparent where it shows.
//
// It is painted 60 times a second in the host's GUI thread, so each frame asks for as
// little as it can: the two gradients are drawn once per size into a picture that each
// repaint copies, each star is scaled once, and a tick repaints only where a sprite
// moved by a whole pixel. Whatever lies over such a place (a page, a label) repaints
// with it; the rest of the window is left as it is.

#include "ui/WizardDialog.h"

#include "ui/Language.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>

namespace Kelvora {

namespace {

// The picture scaled smoothly to that size with its opacity already applied, so each
// repaint copies it without blending a second time.
QPixmap sprite(const QPixmap& source, int width, int height, float opacity)
{
    const QPixmap scaled = source.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap faded(scaled.size());
    faded.fill(Qt::transparent);
    QPainter p(&faded);
    p.setOpacity(opacity);
    p.drawPixmap(0, 0, scaled);
    return faded;
}

} // namespace

void WizardDialog::loadBackgroundImages()
{
    starShapePixmap.load(resolveImagePath(QStringLiteral("starshape.png")));
    starFramePixmap.load(resolveImagePath(QStringLiteral("starframe.png")));
    cloudSourcePixmap.load(resolveImagePath(QStringLiteral("view_cloud01_01.png")));
    layoutStars(stars, static_cast<float>(width()), static_cast<float>(height()));
    for (size_t i = 0; i < stars.size(); ++i) {
        const QPixmap& source = stars[i].kind == 0 ? starShapePixmap : starFramePixmap;
        const int d = static_cast<int>(2.0f * stars[i].size);
        if (!source.isNull())
            starPixmaps[i] = sprite(source, d, d, stars[i].opacity);
    }
    // Without the cloud picture the clouds stay invisible; nothing else changes.
    if (cloudSourcePixmap.isNull())
        return;
    clouds = cloudLayout();
    const double aspect = static_cast<double>(cloudSourcePixmap.height()) / cloudSourcePixmap.width();
    for (size_t k = 0; k < clouds.size(); ++k) {
        const int w = static_cast<int>(clouds[k].width);
        cloudPixmaps[k] = sprite(cloudSourcePixmap, w, static_cast<int>(w * aspect), clouds[k].opacity);
    }
}

QRect WizardDialog::starRect(size_t i) const
{
    const QPixmap& star = starPixmaps[i];
    if (star.isNull())
        return {};
    const int d = static_cast<int>(2.0f * stars[i].size);
    const StarPixel centre = starPixel(stars[i]);
    return {centre.x - d / 2, centre.y - d / 2, star.width(), star.height()};
}

QRect WizardDialog::cloudRect(size_t k) const
{
    const QPixmap& cloud = cloudPixmaps[k];
    if (cloud.isNull())
        return {};
    const float yy = cloudCentreY(clouds[k], animTime);
    return {static_cast<int>(clouds[k].x) - cloud.width() / 2, static_cast<int>(yy) - cloud.height() / 2,
            cloud.width(), cloud.height()};
}

void WizardDialog::animateBackground(float dt)
{
    std::array<QRect, kStarCount> starsBefore;
    std::array<QRect, kCloudCount> cloudsBefore;
    for (size_t i = 0; i < stars.size(); ++i)
        starsBefore[i] = starRect(i);
    for (size_t k = 0; k < clouds.size(); ++k)
        cloudsBefore[k] = cloudRect(k);

    animTime += dt;
    moveStars(stars, dt, static_cast<float>(width()), static_cast<float>(height()));

    // Sprites land on whole pixels, so most ticks move only a few of them; the place a
    // sprite left and the place it went both need painting.
    const QRegion covered = opaqueCover();
    const QRect coveredBox = covered.boundingRect();
    const auto repaintIfMoved = [this, &covered, &coveredBox](const QRect& before, const QRect& after) {
        if (before == after)
            return;
        const QRect both = before.united(after);
        if (both.intersects(coveredBox))
            update(QRegion(both).subtracted(covered));
        else
            update(both);
    };
    for (size_t i = 0; i < stars.size(); ++i)
        repaintIfMoved(starsBefore[i], starRect(i));
    for (size_t k = 0; k < clouds.size(); ++k)
        repaintIfMoved(cloudsBefore[k], cloudRect(k));
}

QRegion WizardDialog::opaqueCover() const
{
    QRegion covered;
    for (const QWidget* widget : opaqueWidgets) {
        if (widget->isVisible())
            covered += widget->visibleRegion().translated(widget->mapTo(this, QPoint()));
    }
    return covered;
}

const QPixmap& WizardDialog::backgroundWash()
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (!washPixmap.isNull() && washPixmap.size() == pixels && washPixmap.devicePixelRatio() == ratio)
        return washPixmap;
    const double w = width();
    const double h = height();
    washPixmap = QPixmap(pixels);
    washPixmap.setDevicePixelRatio(ratio);
    QPainter p(&washPixmap);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRect all(0, 0, width(), height());

    QLinearGradient wash(0.0, 0.0, w, h);
    wash.setColorAt(0.0, QColor(230, 222, 248));
    wash.setColorAt(0.45, QColor(214, 246, 234));
    wash.setColorAt(1.0, QColor(230, 222, 248));
    p.fillRect(all, wash);

    QRadialGradient glow(0.58 * w, 0.38 * h, 0.78 * w);
    glow.setColorAt(0.0, QColor(200, 248, 232, 100));
    glow.setColorAt(1.0, QColor(200, 248, 232, 0));
    p.fillRect(all, glow);
    return washPixmap;
}

void WizardDialog::paintEvent(QPaintEvent* event)
{
    // One repaint gathers the places every widget asked for, often far apart: copying the
    // wash over their bounding box would cost as much as the whole window.
    const QRegion& dirty = event->region();
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QPixmap& wash = backgroundWash();
    const qreal ratio = devicePixelRatioF();
    for (const QRect& part : dirty)
        p.drawPixmap(part, wash, QRectF(QRectF(part).topLeft() * ratio, QSizeF(part.size()) * ratio));

    for (size_t i = 0; i < stars.size(); ++i) {
        const QRect at = starRect(i);
        if (dirty.intersects(at))
            p.drawPixmap(at.topLeft(), starPixmaps[i]);
    }
    for (size_t k = 0; k < clouds.size(); ++k) {
        const QRect at = cloudRect(k);
        if (dirty.intersects(at))
            p.drawPixmap(at.topLeft(), cloudPixmaps[k]);
    }
    p.end();
    QDialog::paintEvent(event);
}

} // namespace Kelvora
