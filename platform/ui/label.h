// A label: text in a font and colour, aligned, on one line or several,
// vertically centred in its bounds.
#pragma once

#include <string>

#include "ui/color.h"
#include "ui/font.h"
#include "ui/text.h"
#include "ui/view.h"

namespace ui {

class Label : public View {
public:
    using View::View;
    std::string className() const override { return "Label"; }
    std::string accessibilityText() const override { return m_text; }

    const std::string& text() const { return m_text; }
    void setText(const std::string& text);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    Color textColor() const { return m_textColor; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    // 0: as many lines as the text needs; 1 by default.
    int numberOfLines() const { return m_lines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_mode; }
    void setLineBreakMode(LineBreakMode mode);

    Size sizeThatFits(Size size) const override;
    void drawRect(const Rect& rect) override;

private:
    std::string m_text;
    Font m_font = Font::SystemFont(17);
    Color m_textColor = Color::Black();
    TextAlignment m_alignment = TextAlignment::kLeft;
    int m_lines = 1;
    LineBreakMode m_mode = LineBreakMode::kTruncateTail;
};

}  // namespace ui
