#include "ui/status_bar_strip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "date/calendar.h"
#include "runloop/run_loop.h"
#include "ui/draw_context.h"
#include "ui/pixel_snap.h"
#include "ui/text.h"

namespace ui {

namespace {

const Font kTimeFont = Font::MediumSystemFont(12);
constexpr double kBatteryWidth = 22;
constexpr double kBatteryHeight = 10;
constexpr double kBatteryRight = 8;  // from the strip's right edge to the nub
constexpr double kNubWidth = 2;

}  // namespace

StatusBarStrip::StatusBarStrip() {
    setBackgroundColor(Color::FromWhite(0.97));
    setAutoresizingMask(kAutoresizingFlexibleWidth);
    setUserInteractionEnabled(false);
}

StatusBarStrip::~StatusBarStrip() { platform::RunLoop::Main().CancelDelayed(this); }

void StatusBarStrip::setForegroundColor(Color color) {
    m_foreground = color;
    setNeedsDisplay();
}

void StatusBarStrip::setBatteryLevel(double level) {
    m_battery = std::clamp(level, 0.0, 1.0);
    setNeedsDisplay();
}

void StatusBarStrip::ShowAtTopOf(View& root) {
    setFrame(Rect(0, 0, root.bounds().width(), kHeight));
    root.addSubview(weak_from_this().lock());  // views are made shared (MakeView)
    ScheduleTick();
}

std::string StatusBarStrip::TimeText() const {
    platform::DateComponents c = platform::Calendar::Current().Components(platform::DateNow());
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", int(c.hour), int(c.minute));
    return text;
}

void StatusBarStrip::ScheduleTick() {
    platform::RunLoop::Main().CancelDelayed(this);
    const double now = platform::DateNow();
    const int64_t untilNextMinute = int64_t(std::ceil((60 - std::fmod(now, 60.0)) * 1000));
    std::weak_ptr<View> weak = weak_from_this();
    platform::RunLoop::Main().PostDelayed(
        std::max<int64_t>(1, untilNextMinute),
        [weak] {
            auto self = std::static_pointer_cast<StatusBarStrip>(weak.lock());
            if (!self || !self->superview()) return;
            self->setNeedsDisplay();
            self->ScheduleTick();
        },
        this);
}

Rect StatusBarStrip::BatteryBody() const {
    const Rect& b = bounds();
    const double scale = PixelScaleOf(*this);
    Rect body(b.MaxX() - kBatteryRight - kNubWidth - kBatteryWidth, b.MidY() - kBatteryHeight / 2,
              kBatteryWidth, kBatteryHeight);
    return SnapRectToPixels(body, scale);
}

void StatusBarStrip::drawRect(const Rect&) {
    DrawContext* ctx = CurrentContext();
    if (!ctx) return;
    const Rect& b = bounds();
    ctx->SaveGState();
    ctx->SetTextColor(m_foreground);
    std::string time = TimeText();
    Size size = MeasureText(time, kTimeFont, kUnbounded, LineBreakMode::kClip);
    ctx->DrawText(time, {b.MidX() - size.width / 2, b.MidY() - size.height / 2}, kTimeFont);

    // The battery: an outline one pixel wide on whole pixels, a nub at its
    // right, and the charge filled inside with a gap of one point.
    const double scale = PixelScaleOf(*this);
    const double line = 1 / scale;
    Rect body = BatteryBody();
    ctx->SetStrokeColor(m_foreground);
    ctx->SetLineWidth(line);
    ctx->StrokeRoundedRect(body.Inset(line / 2, line / 2), 2);
    ctx->SetFillColor(m_foreground);
    ctx->FillRect(SnapRectToPixels(Rect(body.MaxX(), body.MidY() - 2, kNubWidth, 4), scale));
    Rect inside = body.Inset(2, 2);
    ctx->FillRect(SnapRectToPixels(
        Rect(inside.x(), inside.y(), inside.width() * m_battery, inside.height()), scale));
    ctx->RestoreGState();
}

}  // namespace ui
