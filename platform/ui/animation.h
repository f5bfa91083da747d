// The animator behind View::animate: the values a view had before an
// animated change, interpolated on the clock seam while the animation runs.
//
// Off screen (the default) nothing is interpolated: the final values show at
// once and only the completion waits for the duration. A window turns
// interpolation on, so that drawing uses the in-between values.
#pragma once

#include "ui/geometry.h"

namespace ui {

class View;

struct PresentationValues {
    Point center;
    Rect bounds;
    double alpha;
    AffineTransform transform;
};

namespace animation {

enum class Property { kCenter, kBounds, kAlpha, kTransform };

// Called by the view's setters before a change.
bool Capturing();
void WillChange(View* view, Property property, const PresentationValues& before);
// The values to draw the view with now.
PresentationValues Presentation(const View& view);
void SetInterpolates(bool interpolates);
bool Interpolates();
// Whether any animation is under way (a window keeps redrawing meanwhile).
bool AnyRunning();
// Drops the animations of a view going away.
void Forget(const View* view);

}  // namespace animation
}  // namespace ui
