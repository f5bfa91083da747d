// The views' style properties and autoresizing, and how the renderer draws
// the style.
#include "ui/view_style.h"

#include <algorithm>
#include <cmath>

namespace ui {

void View::setCornerRadius(double radius) {
    m_cornerRadius = std::max(0.0, radius);
    ScheduleRedisplay();
}

void View::setBorderWidth(double width) {
    m_borderWidth = std::max(0.0, width);
    ScheduleRedisplay();
}

void View::setBorderColor(Color color) {
    m_borderColor = color;
    ScheduleRedisplay();
}

void View::setShadow(const Shadow& shadow) {
    // The old shadow's area is painted again too.
    InvalidatePaintedArea();
    m_shadow = shadow;
    ScheduleRedisplay();
}

void View::AutoresizeSubviews(Size oldSize) {
    if (!m_autoresizesSubviews) return;
    auto children = m_subviews;
    for (auto& child : children) {
        uint32_t mask = child->autoresizingMask();
        if (mask == kAutoresizingNone) continue;
        if (!child->transform().IsIdentity()) {
            // A view that slides or turns is resized in its own place, the
            // one without its transform, which it keeps: taken from its
            // frame, the slide would stay with it for good.
            const Rect own = child->bounds();
            const Rect place(child->center().x - own.width() / 2,
                             child->center().y - own.height() / 2, own.width(), own.height());
            const Rect to = AutoresizedFrame(place, mask, oldSize, m_bounds.size);
            if (to == place) continue;
            child->setCenter(to.Center());
            child->setBounds(Rect(own.origin, to.size));
            continue;
        }
        Rect f = child->frame();
        Rect to = AutoresizedFrame(f, mask, oldSize, m_bounds.size);
        if (to != f) child->setFrame(to);
    }
}

void StretchAcrossInProportion(View& view) {
    constexpr uint32_t across = kAutoresizingFlexibleLeftMargin | kAutoresizingFlexibleWidth |
                                kAutoresizingFlexibleRightMargin;
    for (const ViewPtr& sub : view.subviews()) {
        sub->setAutoresizingMask(sub->autoresizingMask() | across);
        StretchAcrossInProportion(*sub);
    }
}

namespace {

// Shares the change of the superview's extent along one axis among the
// flexible parts: the margin before, the size, the margin after.
void ResizeAxis(double& origin, double& size, double oldExtent, double newExtent, bool flexBefore,
                bool flexSize, bool flexAfter) {
    const double delta = newExtent - oldExtent;
    const double before = origin, after = oldExtent - origin - size;
    const int flexible = int(flexBefore) + int(flexSize) + int(flexAfter);
    if (flexible == 0 || delta == 0) return;
    double weightBefore = flexBefore ? std::max(0.0, before) : 0;
    double weightSize = flexSize ? std::max(0.0, size) : 0;
    double weightAfter = flexAfter ? std::max(0.0, after) : 0;
    double total = weightBefore + weightSize + weightAfter;
    if (total <= 0) {
        // Nothing to weigh by: the flexible parts share it evenly.
        weightBefore = flexBefore, weightSize = flexSize, weightAfter = flexAfter;
        total = flexible;
    }
    origin += delta * weightBefore / total;
    size = std::max(0.0, size + delta * weightSize / total);
}

}  // namespace

Rect AutoresizedFrame(const Rect& frame, uint32_t mask, Size oldSize, Size newSize) {
    double x = frame.x(), y = frame.y(), w = frame.width(), h = frame.height();
    ResizeAxis(x, w, oldSize.width, newSize.width, mask & kAutoresizingFlexibleLeftMargin,
               mask & kAutoresizingFlexibleWidth, mask & kAutoresizingFlexibleRightMargin);
    ResizeAxis(y, h, oldSize.height, newSize.height, mask & kAutoresizingFlexibleTopMargin,
               mask & kAutoresizingFlexibleHeight, mask & kAutoresizingFlexibleBottomMargin);
    return {x, y, w, h};
}

void DrawViewShadow(const View& view, const Rect& bounds, DrawContext& ctx) {
    if (!view.shadow().IsVisible()) return;
    ctx.BeginPath();
    ctx.AddRoundedRect(bounds, view.cornerRadius());
    ctx.DrawShadowOfPath(view.shadow());
}

void ClipToViewShape(const View& view, const Rect& bounds, DrawContext& ctx) {
    ctx.ClipToRoundedRect(bounds, view.cornerRadius());
}

void DrawViewBackground(const View& view, const Rect& bounds, DrawContext& ctx) {
    if (view.backgroundColor().IsClear()) return;
    ctx.SetFillColor(view.backgroundColor());
    ctx.FillRoundedRect(bounds, view.cornerRadius());
}

void DrawViewBorder(const View& view, const Rect& bounds, DrawContext& ctx) {
    const double width =
        std::min(view.borderWidth(), std::min(bounds.width(), bounds.height()) / 2);
    if (width <= 0 || view.borderColor().IsClear()) return;
    // Inside the bounds: the stroke runs half a width in from the edge,
    // its corners following the radius less that half.
    ctx.SaveGState();
    ctx.SetStrokeColor(view.borderColor());
    ctx.SetLineWidth(width);
    ctx.StrokeRoundedRect(bounds.Inset(width / 2, width / 2),
                          std::max(0.0, view.cornerRadius() - width / 2));
    ctx.RestoreGState();
}

}  // namespace ui
