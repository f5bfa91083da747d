// Small drawing helpers of the K-line chart's painters: guarded segments
// on a drawing context and the colour of a chart colour entry.
#pragma once

#include "chart_colour_scheme.h"
#include "quote_snapshot.h"
#include "ui/color.h"
#include "ui/draw_context.h"

namespace charts {

// The guarded path steps (a point with a NaN or negative coordinate is not
// added) over a drawing context.
struct ContextPath {
    ui::DrawContext& ctx;
    void MoveTo(double x, double y) { ctx.MoveToPoint(x, y); }
    void LineTo(double x, double y) { ctx.AddLineToPoint(x, y); }
};

// A segment added to the current path when its start is a path point; its
// line only when its end is one too.
inline void Segment(ui::DrawContext& ctx, double x0, double y0, double x1, double y1) {
    ContextPath path{ctx};
    if (SafeMoveToPoint(path, x0, y0)) SafeAddLineToPoint(path, x1, y1);
}

inline ui::Color ToUiColour(const EZavColorRef& ref) {
    const core::Colour c = EZavGetData::GetUIColor(ref);
    return ui::Color::FromRgb(c.r, c.g, c.b, c.a);
}

}  // namespace charts
