// Text layout words shared by the drawing context and the labels, and text
// measuring (served by the Qt back end: the same fonts draw and measure).
// Measurements go through one seam, the text measurer, and are kept in a
// bounded cache keyed by the text, the font and the layout asked for: a
// screen of quotes measures the same captions every frame.
#pragma once

#include <functional>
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

// A font's vertical measures in points: ascent above the baseline, descent
// below it, the leading the font asks for between lines, and the height of
// one line (ascent plus descent, as text is measured and stacked). A line
// of text drawn with its top at y has its baseline at y + ascent.
struct FontMetrics {
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    double lineHeight = 0;
    bool operator==(const FontMetrics&) const = default;
};

// What measures text for the layer. The platform's measurer (the Qt fonts)
// serves by default; a test may put another in front of it, such as one
// that counts the measurements that reach it.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual Size Measure(const std::string& text, const Font& font, double maxWidth,
                         LineBreakMode mode, int numberOfLines) = 0;
    virtual FontMetrics Metrics(const Font& font) = 0;
};
// The measurer of the Qt back end.
TextMeasurer& PlatformTextMeasurer();
// Puts a measurer in place (nullptr: the platform's again) and empties the
// cache, whose entries came from the one before. The measurer is not held.
void SetTextMeasurer(TextMeasurer* measurer);
// The cache of measurements: how many it holds now, its bound, and
// emptying it. When full, the entry used longest ago goes.
size_t TextMeasureCacheSize();
inline constexpr size_t kTextMeasureCacheCapacity = 2048;
void ClearTextMeasureCache();

// The metrics of the font (from the measurer, kept per font).
FontMetrics MetricsOf(const Font& font);

// The size of UTF-8 text in the font: one line (maxWidth unbounded) or laid
// out into maxWidth by the mode (wrapping modes give several lines, the
// others one line no wider than maxWidth). numberOfLines > 0 caps the lines.
Size MeasureText(const std::string& text, const Font& font, double maxWidth = kUnbounded,
                 LineBreakMode mode = LineBreakMode::kWordWrap, int numberOfLines = 0);
// The height of one line of the font.
double LineHeight(const Font& font);
// The font at the largest size from its own down to minSize, in half-point
// steps, for which `fits` holds: laying texts out at their measured widths
// rather than cutting them. minSize when no size fits (a caller that must
// not cut then takes a second line or less room).
Font LargestFittingFont(const Font& font, double minSize,
                        const std::function<bool(const Font&)>& fits);
// The installed family that really draws the font (after the font table and
// the system's font matching).
std::string ResolvedFontFamily(const Font& font);

}  // namespace ui
