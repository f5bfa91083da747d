#include "ui/pixel_snap.h"

#include <algorithm>
#include <cmath>

#include "ui/root_host.h"

namespace ui {

double SnapToPixel(double v, double scale) {
    if (scale <= 0) return v;
    return std::round(v * scale) / scale;
}

SnappedLine SnapLine(double position, double width, double scale) {
    if (scale <= 0) return {position, width};
    const double pixels = std::max(1.0, std::round(width * scale));
    const double middle = position * scale;
    // Odd widths centre on a pixel's middle, even ones on a boundary.
    const double snapped =
        std::fmod(pixels, 2.0) == 1.0 ? std::floor(middle) + 0.5 : std::round(middle);
    return {snapped / scale, pixels / scale};
}

Rect SnapRectToPixels(const Rect& r, double scale) {
    Rect s = r.Standardized();
    double x0 = SnapToPixel(s.MinX(), scale), y0 = SnapToPixel(s.MinY(), scale);
    double x1 = SnapToPixel(s.MaxX(), scale), y1 = SnapToPixel(s.MaxY(), scale);
    return {x0, y0, x1 - x0, y1 - y0};
}

double PixelScaleOf(const View& view) {
    RootHost* host = view.host();
    return host ? host->pixelScale() : 1;
}

}  // namespace ui
