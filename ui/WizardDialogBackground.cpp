// The window's own animated background behind every page: a pastel gradient with a soft
// glow, drifting stars and bobbing clouds. The pages are transparent where it shows.

#include "ui/WizardDialog.h"

#include "ui/Language.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace Kelvora {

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
            starPixmaps[i] = source.scaled(d, d, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // Without the cloud picture the clouds stay invisible; nothing else changes.
    if (cloudSourcePixmap.isNull())
        return;
    clouds = cloudLayout();
    const double aspect = static_cast<double>(cloudSourcePixmap.height()) / cloudSourcePixmap.width();
    for (size_t k = 0; k < clouds.size(); ++k) {
        const int w = static_cast<int>(clouds[k].width);
        cloudPixmaps[k] = cloudSourcePixmap.scaled(w, static_cast<int>(w * aspect), Qt::KeepAspectRatio,
                                                   Qt::SmoothTransformation);
    }
}

void WizardDialog::animateBackground(float dt)
{
    moveStars(stars, dt, static_cast<float>(width()), static_cast<float>(height()));
}

void WizardDialog::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const double w = width();
    const double h = height();

    QLinearGradient wash(0.0, 0.0, w, h);
    wash.setColorAt(0.0, QColor(230, 222, 248));
    wash.setColorAt(0.45, QColor(214, 246, 234));
    wash.setColorAt(1.0, QColor(230, 222, 248));
    p.fillRect(rect(), wash);

    QRadialGradient glow(0.58 * w, 0.38 * h, 0.78 * w);
    glow.setColorAt(0.0, QColor(200, 248, 232, 100));
    glow.setColorAt(1.0, QColor(200, 248, 232, 0));
    p.fillRect(rect(), glow);

    for (size_t i = 0; i < stars.size(); ++i) {
        const QPixmap& star = starPixmaps[i];
        if (star.isNull())
            continue;
        const int d = static_cast<int>(2.0f * stars[i].size);
        p.setOpacity(stars[i].opacity);
        p.drawPixmap(static_cast<int>(stars[i].x) - d / 2, static_cast<int>(stars[i].y) - d / 2, star);
    }
    for (size_t k = 0; k < clouds.size(); ++k) {
        const QPixmap& cloud = cloudPixmaps[k];
        if (cloud.isNull())
            continue;
        const float yy = cloudCentreY(clouds[k], animTime);
        p.setOpacity(clouds[k].opacity);
        p.drawPixmap(static_cast<int>(clouds[k].x) - cloud.width() / 2, static_cast<int>(yy) - cloud.height() / 2,
                     cloud);
    }
    p.setOpacity(1.0);
    p.end();
    QDialog::paintEvent(event);
}

} // namespace Kelvora
