#pragma once
// The ball image: a small orange ball with dark seams, drawn by the program.
#include <QImage>

namespace amb {

// Drawn at `pixels` square; the court stretches it to the ball's box.
QImage drawBallPicture(int pixels = 96);

} // namespace amb
