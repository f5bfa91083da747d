#include "ui/switch_view.h"

#include <algorithm>

#include "ui/draw_context.h"
#include "ui/gesture.h"

namespace ui {

namespace {

constexpr double kTrackWidth = 51;
constexpr double kTrackHeight = 31;

}  // namespace

Switch::Switch(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::Clear());
    addGestureRecognizer(std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) {
        setOn(!m_on);
        if (onValueChanged) onValueChanged(*this);
    }));
}

void Switch::setOn(bool on) {
    if (m_on == on) return;
    m_on = on;
    setNeedsDisplay();
}

void Switch::setOnTintColor(Color color) {
    m_onTint = color;
    setNeedsDisplay();
}

Size Switch::sizeThatFits(Size) const { return {kTrackWidth, kTrackHeight}; }

Rect Switch::Track() const {
    const Rect b = bounds();
    const double scale = std::min({1.0, b.width() / kTrackWidth, b.height() / kTrackHeight});
    const double w = kTrackWidth * scale, h = kTrackHeight * scale;
    return {b.x() + (b.width() - w) / 2, b.y() + (b.height() - h) / 2, w, h};
}

void Switch::drawRect(const Rect& rect) {
    View::drawRect(rect);
    DrawContext* ctx = CurrentContext();
    if (ctx == nullptr) return;
    const Rect t = Track();
    if (t.width() <= 0 || t.height() <= 0) return;
    const double r = t.height() / 2;
    if (m_on) {
        ctx->SetFillColor(m_onTint);
        ctx->FillRoundedRect(t, r);
    } else {
        ctx->SetFillColor(Color::White());
        ctx->FillRoundedRect(t, r);
        ctx->SetStrokeColor(Color::FromWhite(0.88, 1));
        ctx->SetLineWidth(1.5);
        ctx->StrokeRoundedRect({t.x() + 0.75, t.y() + 0.75, t.width() - 1.5, t.height() - 1.5},
                               r - 0.75);
    }
    const double d = t.height() - 4;
    const double x = m_on ? t.x() + t.width() - 2 - d : t.x() + 2;
    const Rect knob{x, t.y() + 2, d, d};
    ctx->SetFillColor(Color::White());
    ctx->FillEllipseInRect(knob);
    ctx->SetStrokeColor(Color::FromWhite(0.8, 1));
    ctx->SetLineWidth(0.5);
    ctx->StrokeEllipseInRect(knob);
}

}  // namespace ui
