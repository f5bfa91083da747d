// Placing subviews from a layoutSubviews: frames and bounds are set only
// when they change, because every change marks the superview for layout
// again, and a view that re-placed its subviews where they already were
// would be laid out on every pass of the loop.
#pragma once

#include "ui/view.h"

namespace ui {

// Compared as setFrame stores it (centre and size): a frame worked back
// from the centre can differ in the last bit from the one asked for.
inline void PlaceView(View& view, const Rect& frame) {
    const Rect f = frame.Standardized();
    if (view.center() != f.Center() || view.bounds().size != f.size) view.setFrame(frame);
}

inline void PlaceView(View& view, const Rect& frame, Point origin) {
    PlaceView(view, frame);
    if (view.bounds().origin != origin) view.setBounds(Rect(origin, view.bounds().size));
}

}  // namespace ui
