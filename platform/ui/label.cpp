#include "ui/label.h"

#include <algorithm>

#include "ui/draw_context.h"

namespace ui {

void Label::setText(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    setNeedsDisplay();
}

void Label::setFont(const Font& font) {
    m_font = font;
    setNeedsDisplay();
}

void Label::setTextColor(Color color) {
    m_textColor = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
    m_alignment = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    m_lines = std::max(0, lines);
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    m_mode = mode;
    setNeedsDisplay();
}

Size Label::sizeThatFits(Size size) const {
    if (m_lines == 1) return MeasureText(m_text, m_font, kUnbounded, LineBreakMode::kClip);
    double width = size.width > 0 ? size.width : kUnbounded;
    return MeasureText(m_text, m_font, width, LineBreakMode::kWordWrap, m_lines);
}

void Label::drawRect(const Rect&) {
    DrawContext* ctx = CurrentContext();
    if (!ctx || m_text.empty()) return;
    const Rect& b = bounds();
    // One line takes the label's truncation; several lines wrap by words
    // (or characters) and the last line that fits is cut.
    LineBreakMode mode = m_lines == 1                         ? m_mode
                         : m_mode == LineBreakMode::kCharWrap ? LineBreakMode::kCharWrap
                                                              : LineBreakMode::kWordWrap;
    Size size = MeasureText(m_text, m_font, b.width(), mode, m_lines);
    double height = std::min(size.height, b.height());
    Rect box(b.x(), b.y() + (b.height() - height) / 2, b.width(), height);
    ctx->SaveGState();
    ctx->SetTextColor(m_textColor);
    ctx->DrawTextInRect(m_text, box, m_font, m_alignment, mode);
    ctx->RestoreGState();
}

}  // namespace ui
