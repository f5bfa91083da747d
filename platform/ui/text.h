// Text layout words shared by the drawing context and the labels, and text
// measuring (served by the Qt back end: the same fonts draw and measure).
#pragma once

#include <limits>
#include <string>

#include "ui/font.h"
#include "ui/geometry.h"

namespace ui {

enum class TextAlignment { kLeft, kCenter, kRight };

enum class LineBreakMode {
    kWordWrap,        // wrap at word boundaries
    kCharWrap,        // wrap at any character
    kClip,            // one line, cut at the edge
    kTruncateHead,    // one line, "…" in front
    kTruncateTail,    // one line, "…" at the end
    kTruncateMiddle,  // one line, "…" in the middle
};

inline constexpr double kUnbounded = std::numeric_limits<double>::max();

// The size of UTF-8 text in the font: one line (maxWidth unbounded) or laid
// out into maxWidth by the mode (wrapping modes give several lines, the
// others one line no wider than maxWidth). numberOfLines > 0 caps the lines.
Size MeasureText(const std::string& text, const Font& font, double maxWidth = kUnbounded,
                 LineBreakMode mode = LineBreakMode::kWordWrap, int numberOfLines = 0);
// The height of one line of the font.
double LineHeight(const Font& font);
// The installed family that really draws the font (after the font table and
// the system's font matching).
std::string ResolvedFontFamily(const Font& font);

}  // namespace ui
