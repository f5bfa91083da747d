// Attributed text: runs of text each in its own font and colour, and
// inline images, laid out on shared baselines. Lines end at "\n"; within a
// line the runs follow each other from the left, and every run of a line
// stands on the line's baseline, which lies the tallest ascent (or image)
// of the line below the line's top.
#pragma once

#include <string>
#include <vector>

#include "ui/color.h"
#include "ui/font.h"
#include "ui/geometry.h"
#include "ui/image.h"
#include "ui/text.h"

namespace ui {

struct TextRun {
    std::string text;  // empty for an image
    Font font = Font::SystemFont(17);
    Color color = Color::Black();
    // An inline image: it stands on the baseline at its size (the image's
    // own size when the size is empty).
    ImagePtr image;
    Size imageSize;
};

class AttributedString {
public:
    AttributedString() = default;
    AttributedString(std::string text, Font font, Color color);

    AttributedString& Append(std::string text, Font font, Color color);
    AttributedString& AppendImage(ImagePtr image, Size size = {});

    const std::vector<TextRun>& runs() const { return m_runs; }
    bool empty() const { return m_runs.empty(); }
    // The text without its attributes; an image counts as U+FFFC.
    std::string PlainText() const;

    bool operator==(const AttributedString& other) const;

private:
    std::vector<TextRun> m_runs;
};

// One piece of a laid-out attributed text: the part of a run on one line,
// its box (top-left at the piece's top, its font's line height tall, or the
// image's size) relative to the text's top-left corner, and the baseline of
// its line.
struct PlacedRun {
    size_t run = 0;
    size_t line = 0;
    std::string text;  // empty for an image
    Rect box;
    double baseline = 0;
};

struct AttributedLayout {
    std::vector<PlacedRun> pieces;
    // The width of each line and the y of its baseline.
    std::vector<double> lineWidths;
    std::vector<double> baselines;
    Size size;
};

// Lays the runs out from the top-left corner (0, 0), one line per "\n",
// lines stacked by their own heights. Within a width, lines also break
// where the next word would pass it: at spaces (which hang past the end),
// and between any two Chinese, Japanese or Korean characters; an image
// moves to the next line whole, and a word wider than the width stands on
// a line of its own.
AttributedLayout LayOutAttributedText(const AttributedString& text, double maxWidth = kUnbounded);
Size MeasureAttributedText(const AttributedString& text, double maxWidth = kUnbounded);

}  // namespace ui
