/*
 * Draws the webcast's pictures with QPainter on fixed-size canvases and encodes them as BMP bytes
 * in memory. A caller gets a colour from the team name with teamColour(), passes both to the
 * photo, banner or logo function, and hands the image to toBmp(). Nothing is random, so the same
 * names and fonts give the same picture. Text is drawn last, over the shapes, because
 * drawCentredText() leaves the painter's font and pen changed.
 */
#include "demo/pictures.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QPainter>
#include <QtEndian>

namespace amb::pictures {

namespace {

// Text needs fonts, and fonts need a GUI application; without one the
// pictures are drawn with shapes only.
bool canDrawText()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// Only the width is fitted, one pixel size at a time and not below 6, so a very long text can
// still be wider than the box.
void drawCentredText(QPainter &p, const QRect &box, const QString &text, int pixelSize,
                     const QColor &colour, bool bold = true)
{
    if (!canDrawText() || text.isEmpty())
        return;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    // Shrink until the text fits the box.
    while (font.pixelSize() > 6 && QFontMetrics(font).horizontalAdvance(text) > box.width())
        font.setPixelSize(font.pixelSize() - 1);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

QString initials(const QString &team)
{
    QString out;
    // SkipEmptyParts keeps at(0) valid when a name has double spaces. "North East Valley High"
    // collects NEVH and returns NEV; an empty name returns an empty text, which is not drawn.
    for (const QString &word : team.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out += word.at(0).toUpper();
    return out.left(3);
}

QColor textOn(const QColor &background)
{
    // Lightness runs from 0 to 255. Colours from teamColour() have channels between about 50 and
    // 150, a lightness near 100, and so get light text.
    return background.lightness() > 140 ? QColor(20, 20, 20) : QColor(250, 250, 250);
}

QImage canvas(QSize size, const QColor &fill)
{
    QImage image(size, QImage::Format_RGB32);
    // The constructor leaves the pixels uninitialised, so the fill must come before any drawing.
    image.fill(fill);
    return image;
}

} // namespace

QColor teamColour(const QString &team)
{
    const QByteArray digest = QCryptographicHash::hash(team.toUtf8(), QCryptographicHash::Md5);
    // Two bytes give 0 to 65535, folded onto the hue circle: bytes 1 and 200 make 456, hue 96. The
    // casts matter where char is signed, since bytes from 128 up could make the hue negative.
    const int hue = (quint8(digest[0]) * 256 + quint8(digest[1])) % 360;
    return QColor::fromHsv(hue, 170, 150);
}

QImage teamPhoto(const QString &team, const QColor &colour)
{
    QImage image = canvas(kPhotoSize, QColor(235, 235, 230));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRect(20, 12, 31, 35));             // head
    p.drawRoundedRect(QRect(10, 50, 51, 45), 12, 12); // shoulders in the team jersey
    drawCentredText(p, QRect(10, 58, 51, 24), initials(team), 16, textOn(colour));
    return image;
}

QImage teamBanner(const QString &team, const QColor &colour, int design)
{
    const QColor back = design == 0 ? colour : QColor(245, 245, 240);
    QImage image = canvas(kBannerSize, back);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = design == 0 ? textOn(colour) : colour;
    p.setPen(QPen(ink, 4));
    p.setBrush(Qt::NoBrush);
    // The pen is 4 wide, 2 on each side of the line, so this inset keeps the whole frame on the
    // canvas.
    p.drawRect(QRect(4, 4, kBannerSize.width() - 9, kBannerSize.height() - 9));
    const QString text = design == 0 ? QString(team + QStringLiteral(" - Live Webcast"))
                                     : QString(QStringLiteral("Go ") + team + QStringLiteral("!"));
    drawCentredText(p, QRect(20, 10, kBannerSize.width() - 40, kBannerSize.height() - 20), text, 44,
                    ink);
    return image;
}

QImage teamLogo(const QString &team, const QColor &colour)
{
    QImage image = canvas(kLogoSize, QColor(250, 250, 250));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(140), 3));
    p.setBrush(colour);
    p.drawEllipse(QRect(28, 4, 90, 89));
    drawCentredText(p, QRect(28, 4, 90, 89), initials(team), 34, textOn(colour));
    return image;
}

QImage sponsorBanner(int design)
{
    // Two sponsors in clearly different colours and layouts.
    const QColor back = design == 0 ? QColor(16, 70, 140) : QColor(250, 200, 30);
    const QColor ink = design == 0 ? QColor(255, 255, 255) : QColor(120, 20, 20);
    QImage image = canvas(kBannerSize, back);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    if (design == 0) {
        p.drawEllipse(QRect(20, 15, 70, 70));
        // A smaller circle with the same centre (55, 50) in the background colour turns the disc
        // into a ring.
        p.setBrush(back);
        p.drawEllipse(QRect(35, 30, 40, 40));
        drawCentredText(p, QRect(110, 10, 640, 81), QStringLiteral("Harbor Lane Sporting Goods"),
                        40, ink);
    } else {
        for (int x = 0; x < kBannerSize.width(); x += 60)
            p.drawRect(QRect(x, 88, 30, 13));
        drawCentredText(p, QRect(20, 5, 725, 80), QStringLiteral("Maple Street Pizza - Open Late"),
                        40, ink);
    }
    return image;
}

QImage serverLogo()
{
    QImage image = canvas(kLogoSize, QColor(250, 250, 250));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 60, 10), 2));
    p.setBrush(QColor(240, 130, 30));
    p.drawEllipse(QRect(8, 18, 60, 60)); // a ball
    p.drawLine(QPoint(38, 18), QPoint(38, 78));
    p.drawLine(QPoint(8, 48), QPoint(68, 48));
    drawCentredText(p, QRect(70, 20, 74, 56), QStringLiteral("LIVE"), 26, QColor(200, 30, 30));
    return image;
}

QByteArray toBmp(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

QByteArray bmpHeaderOnly(int width, int height)
{
    // A file header of 14 bytes and an info header of 40. The zeros are right for the fields not
    // written below, such as no compression.
    QByteArray header(54, '\0');
    char *d = header.data();
    d[0] = 'B';
    d[1] = 'M';
    qToLittleEndian<quint32>(54, d + 2);  // file size: what is really there
    qToLittleEndian<quint32>(54, d + 10); // pixel data offset
    qToLittleEndian<quint32>(40, d + 14); // info header size
    qToLittleEndian<qint32>(width, d + 18);
    qToLittleEndian<qint32>(height, d + 22);
    qToLittleEndian<quint16>(1, d + 26);  // planes
    qToLittleEndian<quint16>(24, d + 28); // bits per pixel
    // Image size 0 is allowed for uncompressed pixels; readers go by the dimensions.
    return header;
}

} // namespace amb::pictures
