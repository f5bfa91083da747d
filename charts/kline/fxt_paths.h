// Small helpers of the K-line chart's painters and labels: guarded segments
// on a drawing context, the colour of a chart colour entry, texts as the
// client shows them and the chart's plain labels.
#pragma once

#include <memory>
#include <string>

#include "chart_colour_scheme.h"
#include "display/zav_util.h"
#include "quote_snapshot.h"
#include "ui/color.h"
#include "ui/draw_context.h"
#include "ui/label.h"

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

// A text as the client shows it (traditional characters when that setting
// is on).
inline std::string Shown(const char* text) { return core::ZavUtil::F(text).value_or(text); }

// A label with a clear background, a system font, a text colour and an
// alignment.
inline std::shared_ptr<ui::Label> NewLabel(const ui::Rect& frame, double fontSize, ui::Color text,
                                           ui::TextAlignment alignment) {
    auto label = ui::MakeView<ui::Label>(frame);
    label->setFont(ui::Font::SystemFont(fontSize));
    label->setTextColor(text);
    label->setBackgroundColor(ui::Color::Clear());
    label->setTextAlignment(alignment);
    return label;
}

}  // namespace charts
