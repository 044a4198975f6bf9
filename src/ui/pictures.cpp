/*
 * Draws the transport bar's pictures and the window icon in code: play and pause each paint their
 * symbol on a fresh copy of the same button face.
 */
#include "ui/pictures.h"

#include "court/ball_picture.h"

#include <QPainter>
#include <QPainterPath>

namespace amb {

namespace {
constexpr int kW = 57, kH = 25;

QImage buttonFace()
{
    QImage image(kW, kH, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient face(0, 0, 0, kH);
    face.setColorAt(0, QColor(92, 92, 100));
    face.setColorAt(1, QColor(44, 44, 50));
    p.setPen(QPen(QColor(150, 150, 160), 1));
    p.setBrush(face);
    // The half-pixel offsets put the 1-pixel outline on whole pixels: it runs from 2.5 to 22.5
    // down, leaving two clear rows above and below.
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
    // The bars' edges fall on whole pixels, 22 to 27 and 31 to 36 across, so they are sharp
    // without antialiasing.
    p.fillRect(QRectF(22, 7, 5, 11), QColor(250, 200, 60));
    p.fillRect(QRectF(31, 7, 5, 11), QColor(250, 200, 60));
    return image;
}

QIcon programIcon()
{
    // The window icon is the court's ball, drawn at each icon size.
    QIcon icon;
    for (int size : {16, 32, 64, 128})
        icon.addPixmap(QPixmap::fromImage(drawBallPicture(size)));
    return icon;
}

} // namespace amb
