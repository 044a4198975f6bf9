#pragma once
// The one place where twips become pixels: 1 px = 15 twips at 96 dpi and
// 100 % zoom. Qt's device-pixel ratio scales these logical pixels on high-dpi
// screens; the window's zoom scales them again, in whole steps.
#include <QRect>
#include <cmath>

namespace amb {

inline constexpr int kTwipsPerLogicalPixel = 15;

// The window's zoom steps in percent; 100 is the design size.
inline constexpr int kZoomSteps[] = {100, 125, 150, 175, 200};
inline constexpr int kDesignZoom = 100;

// A length on the design's pixel grid scaled to a zoom: the design pixels are
// rounded first, so 200 % is exactly twice 100 % and 100 % is the design.
inline int zoomPixels(int designPixels, int zoomPercent)
{
    return int(std::lround(double(designPixels) * zoomPercent / 100.0));
}

inline int twipsToPixels(int twips, int zoomPercent = kDesignZoom)
{
    return zoomPixels(int(std::lround(double(twips) / kTwipsPerLogicalPixel)), zoomPercent);
}

inline int pixelsToTwips(int pixels, int zoomPercent = kDesignZoom)
{
    if (zoomPercent == kDesignZoom)
        return pixels * kTwipsPerLogicalPixel;
    return int(std::lround(double(pixels) * kTwipsPerLogicalPixel * 100.0 / zoomPercent));
}

// Edges are rounded, not sizes, so controls that touch in twips touch in pixels.
inline QRect twipsToRect(int left, int top, int width, int height, int zoomPercent = kDesignZoom)
{
    const int x0 = twipsToPixels(left, zoomPercent);
    const int y0 = twipsToPixels(top, zoomPercent);
    return QRect(x0, y0, twipsToPixels(left + width, zoomPercent) - x0,
                 twipsToPixels(top + height, zoomPercent) - y0);
}

// Font sizes in points at the same 96 dpi, as whole pixels.
inline int pointsToPixels(double points, int zoomPercent = kDesignZoom)
{
    return std::max(1, zoomPixels(int(std::lround(points * 96.0 / 72.0)), zoomPercent));
}

} // namespace amb
