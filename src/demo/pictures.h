#pragma once
// Pictures the webcast server hands out, drawn by the program: team photos,
// sponsor banners and logos, written as BMP files.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

namespace amb::pictures {

inline constexpr QSize kPhotoSize{71, 89};
// As high as the logo box (1455 twips), so the bottom band lines up.
inline constexpr QSize kBannerSize{765, 97};
inline constexpr QSize kLogoSize{147, 97};

// A colour that stays the same for a team name.
QColor teamColour(const QString &team);

QImage teamPhoto(const QString &team, const QColor &colour);
// banner: one of two sponsor designs (0 or 1) that differ visibly.
QImage teamBanner(const QString &team, const QColor &colour, int design);
QImage teamLogo(const QString &team, const QColor &colour);
QImage sponsorBanner(int design);
QImage serverLogo();

QByteArray toBmp(const QImage &image);
// A BMP header that claims width × height pixels of 24 bits, with no pixels.
QByteArray bmpHeaderOnly(int width, int height);

} // namespace amb::pictures
