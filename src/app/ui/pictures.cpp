/*
 * Paints the program's small pictures in code, with no image files: the play and pause buttons
 * draw their symbol over one shared face, and the icon is a ball painted anew for each size.
 */
#include "app/ui/pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace amb {

namespace {
// The symbols below use fixed positions within this size, so a change here means moving them as
// well.
constexpr int kW = 57, kH = 25;

QImage buttonFace()
{
    QImage image(kW, kH, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; clearing them keeps the corners outside the rounded
    // face see-through.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 0, 0, kH);
    face.setColorAt(0, QColor(92, 92, 100));
    face.setColorAt(1, QColor(44, 44, 50));
    p.setPen(QPen(QColor(150, 150, 160), 1));
    p.setBrush(face);
    // The half pixels centre the 1-wide outline on whole pixels, so its straight edges stay sharp:
    // 0.5 to 56.5 across, 2.5 to 22.5 down.
    p.drawRoundedRect(QRectF(0.5, 2.5, kW - 1, kH - 5), 5, 5);
    return image;
}
} // namespace

QImage playPicture()
{
    QImage image = buttonFace();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(22, 6.5);
    triangle.lineTo(37, 12.5);
    triangle.lineTo(22, 18.5);
    triangle.closeSubpath();
    p.fillPath(triangle, QColor(90, 230, 90));
    return image;
}

QImage pausePicture()
{
    QImage image = buttonFace();
    QPainter p(&image);
    // Edges on whole pixels need no antialiasing: the bars span 22 to 27 and 31 to 36.
    p.fillRect(QRectF(22, 7, 5, 11), QColor(250, 200, 60));
    p.fillRect(QRectF(31, 7, 5, 11), QColor(250, 200, 60));
    return image;
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32, 64, 128}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal s = size;
        const QRectF ball(s * 0.06, s * 0.06, s * 0.88, s * 0.88);
        QRadialGradient shade(ball.center() - QPointF(s * 0.15, s * 0.15), s * 0.55);
        shade.setColorAt(0, QColor(250, 150, 60));
        shade.setColorAt(1, QColor(200, 90, 20));
        // The outline grows more slowly than the icon: 1 pixel at size 16, 4.5 at size 128.
        p.setPen(QPen(QColor(60, 30, 10), s / 32.0 + 0.5));
        p.setBrush(shade);
        p.drawEllipse(ball);
        // Seams: one vertical, one horizontal, two curved.
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(ball.center().x(), ball.top()), QPointF(ball.center().x(), ball.bottom()));
        p.drawLine(QPointF(ball.left(), ball.center().y()), QPointF(ball.right(), ball.center().y()));
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock.
        // This arc is the right side of an ellipse lying mostly left of the ball; the next is the
        // mirrored left side, from 120 to 240 degrees.
        p.drawArc(QRectF(ball.left() - s * 0.45, ball.top(), s * 0.8, ball.height()), -60 * 16, 120 * 16);
        p.drawArc(QRectF(ball.right() - s * 0.35, ball.top(), s * 0.8, ball.height()), 120 * 16, 120 * 16);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace amb
