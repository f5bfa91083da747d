#include "ui/activity_indicator.h"

#include <cmath>

#include "runloop/run_loop.h"
#include "ui/draw_context.h"

namespace ui {

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style) : m_style(style) {
    setFrame(Rect({0, 0}, sizeThatFits({})));
    setHidden(true);
    setUserInteractionEnabled(false);
}

ActivityIndicator::~ActivityIndicator() {
    if (m_timer) m_timer->Invalidate();
}

void ActivityIndicator::setStyle(ActivityIndicatorStyle style) {
    m_style = style;
    setNeedsDisplay();
}

void ActivityIndicator::setHidesWhenStopped(bool hides) {
    m_hidesWhenStopped = hides;
    if (!isAnimating()) setHidden(hides);
}

void ActivityIndicator::startAnimating() {
    setHidden(false);
    if (m_timer) return;
    // The timer holds the view weakly: a view gone stops its timer.
    std::weak_ptr<View> weak = weak_from_this();
    m_timer =
        platform::RunLoop::Main().ScheduleTimer(kStepMillis, true, [weak](platform::Timer& t) {
            auto self = std::static_pointer_cast<ActivityIndicator>(weak.lock());
            if (!self) {
                t.Invalidate();
                return;
            }
            self->m_step = (self->m_step + 1) % 12;
            self->setNeedsDisplay();
        });
}

void ActivityIndicator::stopAnimating() {
    if (m_timer) m_timer->Invalidate();
    m_timer.reset();
    if (m_hidesWhenStopped) setHidden(true);
}

Size ActivityIndicator::sizeThatFits(Size) const {
    return m_style == ActivityIndicatorStyle::kWhiteLarge ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicator::drawRect(const Rect&) {
    DrawContext* ctx = CurrentContext();
    if (!ctx) return;
    const Rect& b = bounds();
    double radius = std::min(b.width(), b.height()) / 2;
    Color base = m_style == ActivityIndicatorStyle::kGray ? Color::Gray() : Color::White();
    ctx->SaveGState();
    ctx->SetLineWidth(radius * 0.2);
    ctx->SetLineCap(LineCap::kRound);
    for (int i = 0; i < 12; ++i) {
        // The current step is brightest; the ones behind it fade.
        int age = (m_step - i + 12) % 12;
        ctx->SetStrokeColor(base.WithAlpha(1.0 - age / 14.0));
        double angle = i * M_PI / 6 - M_PI / 2;
        double c = std::cos(angle), s = std::sin(angle);
        ctx->StrokeLine({b.MidX() + c * radius * 0.5, b.MidY() + s * radius * 0.5},
                        {b.MidX() + c * radius * 0.9, b.MidY() + s * radius * 0.9});
    }
    ctx->RestoreGState();
}

}  // namespace ui
