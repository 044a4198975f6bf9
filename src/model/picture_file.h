#pragma once
// Decoding the picture files the window shows, within one memory budget:
// a picture stretched into a box is decoded at the box's size, one shown at
// its natural size (the advertisement) may take at most
// kNaturalPictureLimitMiB. The window holds three boxed pictures and one
// advertisement, so together they stay within a few tens of MiB however
// large the files claim to be.
#include <QImage>
#include <QSize>
#include <QString>

namespace amb {

// Largest decode at all: a file claiming more is refused before decoding.
inline constexpr int kPictureAllocationLimitMiB = 64;
// Largest picture kept at its natural size (2048 x 2048 at 4 bytes a pixel).
inline constexpr int kNaturalPictureLimitMiB = 16;

// `box`, in pixels: the picture is stretched into it, so one larger than the
// box is decoded down to it. Without a box the picture keeps its natural size
// and is refused beyond kNaturalPictureLimitMiB. A null image when the file
// is no picture or too large.
QImage loadPictureFile(const QString &path, QSize box = QSize());

// A box of the window, given in twips, in pixels.
inline QSize pictureBox(int widthTwips, int heightTwips)
{
    return QSize(widthTwips / 15, heightTwips / 15);
}

} // namespace amb
