#include "ui/slider.h"

#include <algorithm>
#include <cstdio>

#include "ui/draw_context.h"
#include "ui/gesture.h"

namespace ui {

Slider::Slider(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::Clear());
    addGestureRecognizer(std::make_shared<PanGestureRecognizer>([this](GestureRecognizer& g) {
        if (g.state() == GestureRecognizer::State::kBegan ||
            g.state() == GestureRecognizer::State::kChanged)
            Follow(g.locationInView(this).x);
    }));
    addGestureRecognizer(std::make_shared<TapGestureRecognizer>(
        [this](GestureRecognizer& g) { Follow(g.locationInView(this).x); }));
}

std::string Slider::accessibilityText() const {
    char text[32];
    std::snprintf(text, sizeof text, "%g", m_value);
    return text;
}

void Slider::setValue(double value) {
    value = std::clamp(value, m_minimum, std::max(m_minimum, m_maximum));
    if (value == m_value) return;
    m_value = value;
    setNeedsDisplay();
}

void Slider::setMinimumValue(double minimum) {
    m_minimum = minimum;
    setValue(m_value);
}

void Slider::setMaximumValue(double maximum) {
    m_maximum = maximum;
    setValue(m_value);
}

void Slider::setMinimumTrackTintColor(Color color) {
    m_tint = color;
    setNeedsDisplay();
}

double Slider::ThumbCentreX() const {
    const double span = std::max(0.0, bounds().width() - kThumbDiameter);
    const double range = m_maximum - m_minimum;
    const double part = range > 0 ? (m_value - m_minimum) / range : 0;
    return kThumbDiameter / 2 + span * part;
}

double Slider::ValueAtX(double x) const {
    const double span = bounds().width() - kThumbDiameter;
    if (span <= 0) return m_minimum;
    const double part = std::clamp((x - kThumbDiameter / 2) / span, 0.0, 1.0);
    return m_minimum + part * (m_maximum - m_minimum);
}

void Slider::Follow(double x) {
    const double before = m_value;
    setValue(ValueAtX(x));
    if (m_value != before && onValueChanged) onValueChanged(*this);
}

void Slider::drawRect(const Rect& rect) {
    View::drawRect(rect);
    DrawContext* ctx = CurrentContext();
    if (ctx == nullptr) return;
    const Rect b = bounds();
    const double midY = b.height() / 2;
    const double thumbX = ThumbCentreX();
    const double left = kThumbDiameter / 2, right = b.width() - kThumbDiameter / 2;
    ctx->SetFillColor(m_tint);
    ctx->FillRoundedRect({left, midY - 1, std::max(0.0, thumbX - left), 2}, 1);
    ctx->SetFillColor(Color::FromWhite(0.75, 1));
    ctx->FillRoundedRect({thumbX, midY - 1, std::max(0.0, right - thumbX), 2}, 1);
    const double d = std::min(kThumbDiameter, b.height());
    const Rect thumb{thumbX - d / 2, midY - d / 2, d, d};
    ctx->SetFillColor(Color::White());
    ctx->FillEllipseInRect(thumb);
    ctx->SetStrokeColor(Color::FromWhite(0.7, 1));
    ctx->SetLineWidth(0.5);
    ctx->StrokeEllipseInRect(thumb);
}

}  // namespace ui
