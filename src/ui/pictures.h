#pragma once
// Pictures the program draws itself: the transport bar's play and pause
// pictures (57 x 25 pixels, stretched by their image boxes) and the window icon.
#include <QIcon>
#include <QImage>

namespace amb {

QImage playPicture();
QImage pausePicture();
QIcon programIcon();

} // namespace amb
