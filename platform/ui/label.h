// A label: text in a font and colour, aligned, on one line or several,
// vertically centred in its bounds; or attributed text (runs of fonts,
// colours and inline images on shared baselines). Text stands on a
// baseline: the first line's baseline lies its font's ascent below the
// top of the centred text.
#pragma once

#include <string>

#include "ui/attributed_text.h"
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

    // The plain text (of the attributed text, when the label shows one).
    const std::string& text() const { return m_text; }
    // Shows plain text in the label's font and colour.
    void setText(const std::string& text);
    // Shows attributed text: each run in its own font and colour (the
    // label's font and colour do not apply), aligned as the label aligns.
    const AttributedString& attributedText() const { return m_attributed; }
    void setAttributedText(const AttributedString& text);
    // The y of the first line's baseline in the label's bounds, as drawn.
    double firstBaseline() const;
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
    // Plain text that does not fit is drawn smaller rather than cut: at the
    // largest size from the font's own down to the minimum font size at
    // which it fits the label's width (one line) or its lines and height
    // (several). Below the minimum it is cut as the line break mode says.
    bool adjustsFontSizeToFitWidth() const { return m_adjusts; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(double size);
    // The font the plain text is drawn in now.
    Font drawnFont() const;

    Size sizeThatFits(Size size) const override;
    void drawRect(const Rect& rect) override;

private:
    // Where the text's box goes: vertically centred in the bounds.
    Rect TextBox() const;
    LineBreakMode DrawMode() const;
    double AttributedWidth() const;

    AttributedString m_attributed;
    std::string m_text;
    Font m_font = Font::SystemFont(17);
    Color m_textColor = Color::Black();
    TextAlignment m_alignment = TextAlignment::kLeft;
    int m_lines = 1;
    LineBreakMode m_mode = LineBreakMode::kTruncateTail;
    bool m_adjusts = false;
    double m_minimumFontSize = 9;
};

}  // namespace ui
