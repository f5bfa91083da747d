// The paint pass over the view tree, for the hosts and headless rendering:
// the views marked for display draw again, the views that meet the part of
// the screen to paint are shown from their kept drawings, and cached views
// from their pictures. Internal to the layer.
#pragma once

#include <memory>

#include "ui/geometry.h"
#include "ui/region.h"

namespace ui {

class DrawContext;
class View;
struct LayerPicture;

struct ViewRenderer {
    // Draws a view and its subviews into the context, the view placed by
    // its center and transform under the context's transform. With a cull
    // rectangle (device space of the context), only the views whose
    // painting meets it are shown; the caller clips to it.
    static void Render(View& view, DrawContext& ctx, const Rect* cull);
    // Has the views marked for display (that can be seen) draw again, and
    // adds to the region where their drawing was and is now (root points).
    // toRoot: the view's bounds coordinates to the root's.
    static void Prepare(View& view, const AffineTransform& toRoot, Region& dirty);
    // The cached picture of a view, made again when stale.
    static const std::shared_ptr<const LayerPicture>& Layer(View& view);
};

}  // namespace ui
