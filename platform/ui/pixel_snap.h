// Snapping to device pixels, so that thin lines (candle wicks, grid lines,
// separators) are crisp: a scale is device pixels per point.
#pragma once

#include "ui/geometry.h"

namespace ui {

class View;

// The pixel boundary nearest to a coordinate, in points.
double SnapToPixel(double v, double scale);

// A line along an axis, centred at a position and a width wide (points),
// snapped: the width rounded to whole device pixels (at least one) and the
// centre moved to the nearest place where both edges fall on pixel
// boundaries (a pixel's middle for an odd count of pixels, a boundary for
// an even one).
struct SnappedLine {
    double position;
    double width;
};
SnappedLine SnapLine(double position, double width, double scale);

// A rectangle whose edges are moved to the nearest pixel boundaries.
Rect SnapRectToPixels(const Rect& r, double scale);

// The device pixels per point a view is shown at: its host's (1 outside
// a host).
double PixelScaleOf(const View& view);

}  // namespace ui
