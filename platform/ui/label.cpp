#include "ui/label.h"

#include <algorithm>

#include "ui/draw_context.h"

namespace ui {

void Label::setText(const std::string& text) {
    if (text == m_text && m_attributed.empty()) return;
    m_text = text;
    m_attributed = {};
    setNeedsDisplay();
}

void Label::setAttributedText(const AttributedString& text) {
    if (text == m_attributed) return;
    m_attributed = text;
    m_text = text.PlainText();
    setNeedsDisplay();
}

// The same value again changes nothing and repaints nothing.
void Label::setFont(const Font& font) {
    if (font == m_font) return;
    m_font = font;
    setNeedsDisplay();
}

void Label::setTextColor(Color color) {
    if (color == m_textColor) return;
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

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
    if (adjusts == m_adjusts) return;
    m_adjusts = adjusts;
    setNeedsDisplay();
}

void Label::setMinimumFontSize(double size) {
    if (size == m_minimumFontSize) return;
    m_minimumFontSize = size;
    setNeedsDisplay();
}

Font Label::drawnFont() const {
    if (!m_adjusts || m_text.empty() || !m_attributed.empty()) return m_font;
    const Rect& b = bounds();
    return LargestFittingFont(m_font, m_minimumFontSize, [&](const Font& f) {
        if (m_lines == 1)
            return MeasureText(m_text, f, kUnbounded, LineBreakMode::kClip).width <=
                   b.width() + 1e-6;
        // Several lines: the text needs no more lines than the label allows
        // (capping them changes nothing) and they fit its height.
        const Size all = MeasureText(m_text, f, b.width(), DrawMode(), 0);
        // (Capped, the last line's leading may be left out: half a line
        // tells a line more from that.)
        if (m_lines > 0 &&
            all.height >
                MeasureText(m_text, f, b.width(), DrawMode(), m_lines).height + LineHeight(f) / 2)
            return false;
        return all.width <= b.width() + 1e-6 && all.height <= b.height() + 1e-6;
    });
}

Size Label::sizeThatFits(Size size) const {
    if (!m_attributed.empty())
        return MeasureAttributedText(m_attributed,
                                     m_lines != 1 && size.width > 0 ? size.width : kUnbounded);
    if (m_lines == 1) return MeasureText(m_text, m_font, kUnbounded, LineBreakMode::kClip);
    double width = size.width > 0 ? size.width : kUnbounded;
    return MeasureText(m_text, m_font, width, LineBreakMode::kWordWrap, m_lines);
}

LineBreakMode Label::DrawMode() const {
    // One line takes the label's truncation; several lines wrap by words
    // (or characters) and the last line that fits is cut.
    return m_lines == 1                         ? m_mode
           : m_mode == LineBreakMode::kCharWrap ? LineBreakMode::kCharWrap
                                                : LineBreakMode::kWordWrap;
}

double Label::AttributedWidth() const {
    // Several lines wrap within the label's width; one line is cut.
    return m_lines == 1 ? kUnbounded : bounds().width();
}

Rect Label::TextBox() const {
    const Rect& b = bounds();
    Size size = m_attributed.empty()
                    ? MeasureText(m_text, drawnFont(), b.width(), DrawMode(), m_lines)
                    : MeasureAttributedText(m_attributed, AttributedWidth());
    double height = std::min(size.height, b.height());
    return {b.x(), b.y() + (b.height() - height) / 2, b.width(), height};
}

double Label::firstBaseline() const {
    Rect box = TextBox();
    if (!m_attributed.empty()) {
        AttributedLayout layout = LayOutAttributedText(m_attributed, AttributedWidth());
        return box.y() + (layout.baselines.empty() ? 0 : layout.baselines.front());
    }
    return box.y() + MetricsOf(drawnFont()).ascent;
}

void Label::drawRect(const Rect&) {
    DrawContext* ctx = CurrentContext();
    if (!ctx || m_text.empty()) return;
    Rect box = TextBox();
    ctx->SaveGState();
    if (!m_attributed.empty()) {
        ctx->DrawAttributedTextInRect(m_attributed, box, m_alignment, DrawMode());
    } else {
        // The text's top lies its ascent above the baseline.
        ctx->SetTextColor(m_textColor);
        ctx->DrawTextInRect(m_text, box, drawnFont(), m_alignment, DrawMode());
    }
    ctx->RestoreGState();
}

}  // namespace ui
