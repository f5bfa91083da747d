// Hairlines: lines one device pixel thick that fall on whole pixels, so
// that they show crisp (not smeared over two pixel rows at half strength)
// whatever the screen's scale and wherever the view stands.
#pragma once

#include "ui/color.h"
#include "ui/draw_context.h"

namespace ui {

class View;

// The screen's pixels per point for the view's host; 1 off any host.
double ScaleOfView(const View& view);

// Fills a horizontal line one pixel high from x0 to x1 whose lower edge
// lies on the pixel boundary nearest to y (user space of the context, which
// must only translate and scale), so the line sits just above y.
void FillHorizontalHairline(DrawContext& ctx, double x0, double x1, double y, double scale,
                            Color color);

}  // namespace ui
