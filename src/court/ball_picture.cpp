/*
 * Paints a shaded, outlined disc on a transparent square, then the seams clipped to it. Measures
 * are fractions of the side, so the proportions hold at any size.
 */
#include "court/ball_picture.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace amb {

QImage drawBallPicture(int pixels)
{
    QImage img(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = pixels;
    // The 4 % margin leaves room for the outline, half of whose 3.5 % width falls outside the
    // ellipse.
    const QRectF ball(s * 0.04, s * 0.04, s * 0.92, s * 0.92);

    QRadialGradient shade(ball.center() - QPointF(s * 0.15, s * 0.15), s * 0.6);
    shade.setColorAt(0.0, QColor(255, 170, 80));
    shade.setColorAt(0.7, QColor(232, 110, 20));
    shade.setColorAt(1.0, QColor(170, 70, 10));
    p.setPen(QPen(QColor(60, 30, 10), s * 0.035));
    p.setBrush(shade);
    p.drawEllipse(ball);

    // Seams: the two great circles seen edge on, and the two curved ones.
    p.setClipRegion(QRegion(ball.toRect(), QRegion::Ellipse));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(50, 25, 10), s * 0.03));
    const QPointF c = ball.center();
    const double r = ball.width() / 2;
    p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
    p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
    p.drawEllipse(QPointF(c.x() - r * 1.25, c.y()), r * 0.85, r * 1.1);
    p.drawEllipse(QPointF(c.x() + r * 1.25, c.y()), r * 0.85, r * 1.1);
    return img;
}

} // namespace amb
