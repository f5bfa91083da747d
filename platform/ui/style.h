// Style words shared by the drawing context and the views: shadows and
// the autoresizing masks of the views.
#pragma once

#include <cstdint>

#include "ui/color.h"
#include "ui/geometry.h"

namespace ui {

// A shadow cast by a shape: its colour, how far it falls (offset, points),
// how soft its edge is (blur radius, points) and its opacity, 0 to 1.
struct Shadow {
    Color color = Color::Black();
    Size offset{0, 0};
    double blurRadius = 0;
    double opacity = 0;
    bool operator==(const Shadow&) const = default;
    bool IsVisible() const { return opacity > 0 && color.a > 0; }
};

// How a view follows its superview's change of size: the flexible parts
// share the change along their axis, in proportion to their sizes (evenly
// when all are zero); with no flexible part on an axis the view keeps its
// distance from the left (top) edge and its size.
enum AutoresizingMask : uint32_t {
    kAutoresizingNone = 0,
    kAutoresizingFlexibleLeftMargin = 1 << 0,
    kAutoresizingFlexibleWidth = 1 << 1,
    kAutoresizingFlexibleRightMargin = 1 << 2,
    kAutoresizingFlexibleTopMargin = 1 << 3,
    kAutoresizingFlexibleHeight = 1 << 4,
    kAutoresizingFlexibleBottomMargin = 1 << 5,
};

// The frame a view with the mask takes when its superview's bounds size
// changes from oldSize to newSize.
Rect AutoresizedFrame(const Rect& frame, uint32_t mask, Size oldSize, Size newSize);

}  // namespace ui
