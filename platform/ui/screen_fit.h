// How the phone canvas sits in a desktop window: the scale that fits a
// screen class into the desktop's free area when the window opens, and,
// when the window is resized, the screen class its width picks and the
// canvas that fills its height. Plain arithmetic, no toolkit: the window
// asks it for each size it gets.
#pragma once

#include "ui/geometry.h"

namespace ui {

// The phone screen class nearest to a width in points (320, 375 or 414
// across); halfway between two goes to the wider one.
Size NearestScreenClass(double widthPoints);

// The largest scale, at most `preferred`, at which a canvas of `points`
// fits inside `available` (window pixels). Never below kMinimumCanvasScale.
double FitScale(Size points, Size available, double preferred);

// The shape of the canvas in a window: its size in points, the window
// pixels per point, and where it starts in the window (the canvas is
// centred across a window wider than it).
struct CanvasShape {
    Size points;
    double scale = 1;
    Point origin;
    bool operator==(const CanvasShape&) const = default;
};

// The canvas for a window of `windowPixels`. `classScale` is the scale the
// window opened at: the width read at that scale picks the screen class.
// The class's width then fills the window's width and the canvas's height
// fills its height, unless that would leave fewer than kMinimumCanvasHeight
// points down, in which case the scale comes from the height and the
// canvas is centred across the window. In landscape (a screen laid out on
// its side) the class stays as it is, its width runs down the window and
// the canvas's width fills across.
CanvasShape PortraitCanvas(Size windowPixels, double classScale);
CanvasShape LandscapeCanvas(Size windowPixels, Size screenClass);

// The fewest points a canvas keeps along the phone's long side: the
// shortest phone screen there is (a smaller window shrinks the scale).
inline constexpr double kMinimumCanvasHeight = 480;
// The smallest scale a window shows the canvas at.
inline constexpr double kMinimumCanvasScale = 0.5;

}  // namespace ui
