// The renderer's part of a view's style: what it draws under, around and
// over the view's own drawing, in the view's bounds coordinates.
#pragma once

#include "ui/draw_context.h"
#include "ui/view.h"

namespace ui {

// The shadow, before anything of the view (and outside its clip).
void DrawViewShadow(const View& view, const Rect& bounds, DrawContext& ctx);
// The clip of a view that clips to its bounds: rounded by its radius.
void ClipToViewShape(const View& view, const Rect& bounds, DrawContext& ctx);
// The background colour, rounded by the radius.
void DrawViewBackground(const View& view, const Rect& bounds, DrawContext& ctx);
// The border, over the subviews.
void DrawViewBorder(const View& view, const Rect& bounds, DrawContext& ctx);

}  // namespace ui
