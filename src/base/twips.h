#pragma once
// The one place where twips become pixels: 1 px = 15 twips at 96 dpi. Qt's
// device-pixel ratio scales these logical pixels on high-dpi screens.
#include <QRect>
#include <cmath>

namespace amb {

inline constexpr int kTwipsPerLogicalPixel = 15;

inline int twipsToPixels(int twips)
{
    return int(std::lround(double(twips) / kTwipsPerLogicalPixel));
}

inline int pixelsToTwips(int pixels)
{
    return pixels * kTwipsPerLogicalPixel;
}

// Edges are rounded, not sizes, so controls that touch in twips touch in pixels.
inline QRect twipsToRect(int left, int top, int width, int height)
{
    const int x0 = twipsToPixels(left);
    const int y0 = twipsToPixels(top);
    return QRect(x0, y0, twipsToPixels(left + width) - x0, twipsToPixels(top + height) - y0);
}

// Font sizes in points at the same 96 dpi, as whole pixels.
inline int pointsToPixels(double points)
{
    return std::max(1, int(std::lround(points * 96.0 / 72.0)));
}

} // namespace amb
