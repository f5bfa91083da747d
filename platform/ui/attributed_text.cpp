#include "ui/attributed_text.h"

#include <algorithm>

#include "ui/draw_context.h"
#include "ui/utf8_steps.h"

namespace ui {

namespace {

Size ImageSizeOf(const TextRun& run) {
    if (run.imageSize.width > 0 && run.imageSize.height > 0) return run.imageSize;
    return run.image ? run.image->size() : Size{};
}

}  // namespace

AttributedString::AttributedString(std::string text, Font font, Color color) {
    Append(std::move(text), std::move(font), color);
}

AttributedString& AttributedString::Append(std::string text, Font font, Color color) {
    if (text.empty()) return *this;
    TextRun run;
    run.text = std::move(text);
    run.font = std::move(font);
    run.color = color;
    m_runs.push_back(std::move(run));
    return *this;
}

AttributedString& AttributedString::AppendImage(ImagePtr image, Size size) {
    if (!image) return *this;
    TextRun run;
    run.image = std::move(image);
    run.imageSize = size;
    m_runs.push_back(std::move(run));
    return *this;
}

std::string AttributedString::PlainText() const {
    std::string out;
    for (const TextRun& run : m_runs) out += run.image ? "\xEF\xBF\xBC" : run.text;
    return out;
}

bool AttributedString::operator==(const AttributedString& other) const {
    if (m_runs.size() != other.m_runs.size()) return false;
    for (size_t i = 0; i < m_runs.size(); ++i) {
        const TextRun &a = m_runs[i], &b = other.m_runs[i];
        if (a.text != b.text || !(a.font == b.font) || !(a.color == b.color) ||
            a.image != b.image || a.imageSize != b.imageSize)
            return false;
    }
    return true;
}

namespace {

// The code point of the character [at, next) (0 for a broken sequence).
char32_t CodePointAt(const std::string& text, size_t at, size_t next) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) return c;
    const size_t extra = next - at - 1;
    if (extra == 0 || extra > 3) return 0;
    char32_t cp = c & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k)
        cp = cp << 6 | (static_cast<unsigned char>(text[at + k]) & 0x3F);
    return cp;
}

// Chinese, Japanese and Korean characters (and their punctuation and
// full-width forms) may break a line between any two of them.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// The pieces a line may break between: a word with the spaces after it,
// or one character that breaks anywhere (with the spaces after it).
std::vector<std::string> BreakUnits(const std::string& part) {
    std::vector<std::string> units;
    std::string unit;
    bool spaces = false;  // the unit has reached its trailing spaces
    for (size_t at = 0; at < part.size();) {
        const size_t next = utf8::NextCharacter(part, at);
        const char32_t c = CodePointAt(part, at, next);
        const bool space = c == ' ' || c == '\t';
        if (!space && !unit.empty() && (spaces || BreaksAnywhere(c))) {
            units.push_back(std::move(unit));
            unit.clear();
            spaces = false;
        }
        unit.append(part, at, next - at);
        if (space) spaces = !unit.empty();
        // A character that breaks anywhere ends its unit but for spaces.
        if (!space && BreaksAnywhere(c)) spaces = true;
        at = next;
    }
    if (!unit.empty()) units.push_back(std::move(unit));
    return units;
}

// A unit without its trailing spaces, which hang past a line's end.
std::string WithoutTrailingSpaces(const std::string& unit) {
    size_t end = unit.size();
    while (end > 0 && (unit[end - 1] == ' ' || unit[end - 1] == '\t')) --end;
    return unit.substr(0, end);
}

}  // namespace

AttributedLayout LayOutAttributedText(const AttributedString& text, double maxWidth) {
    AttributedLayout layout;
    const bool wraps = maxWidth < kUnbounded / 2;
    // The pieces of the line being gathered, placed on a baseline at 0
    // until the line is complete and its height known.
    struct Line {
        std::vector<PlacedRun> pieces;
        double width = 0, ascent = 0, descent = 0;
        double hanging = 0;  // trailing spaces past the line's end
        bool measured = false;
    } line;
    double top = 0;
    auto endLine = [&] {
        for (PlacedRun& piece : line.pieces) {
            piece.box.origin.y += top + line.ascent;
            piece.baseline = top + line.ascent;
            piece.line = layout.lineWidths.size();
            layout.pieces.push_back(std::move(piece));
        }
        const double width = line.width - line.hanging;
        layout.lineWidths.push_back(width);
        layout.baselines.push_back(top + line.ascent);
        layout.size.width = std::max(layout.size.width, width);
        top += line.ascent + line.descent;
        line = Line{};
    };
    // Something of a width to place: on a new line when it does not fit
    // beside what the line holds (a first piece always stays).
    auto makeRoom = [&](double width) {
        if (wraps && !line.pieces.empty() && line.width - line.hanging > 0 &&
            line.width + width > maxWidth + 1e-9)
            endLine();
    };
    for (size_t i = 0; i < text.runs().size(); ++i) {
        const TextRun& run = text.runs()[i];
        if (run.image) {
            // An image never splits: it moves to the next line whole.
            Size size = ImageSizeOf(run);
            makeRoom(size.width);
            line.pieces.push_back(
                {i, 0, {}, Rect(line.width, -size.height, size.width, size.height), 0});
            line.width += size.width;
            line.hanging = 0;
            line.ascent = std::max(line.ascent, size.height);
            line.measured = true;
            continue;
        }
        const FontMetrics metrics = MetricsOf(run.font);
        auto place = [&](const std::string& piece, double width, double hanging) {
            line.ascent = std::max(line.ascent, metrics.ascent);
            line.descent = std::max(line.descent, metrics.descent);
            line.measured = true;
            PlacedRun* last = line.pieces.empty() ? nullptr : &line.pieces.back();
            if (last && last->run == i && !last->text.empty()) {
                last->text += piece;
                last->box.size.width += width;
            } else {
                line.pieces.push_back(
                    {i, 0, piece,
                     Rect(line.width, -metrics.ascent, width, metrics.ascent + metrics.descent),
                     0});
            }
            line.width += width;
            line.hanging = hanging;
        };
        size_t from = 0;
        while (true) {
            size_t end = run.text.find('\n', from);
            std::string part = run.text.substr(from, end == std::string::npos ? end : end - from);
            // Even an empty part gives its line the run's height.
            line.ascent = std::max(line.ascent, metrics.ascent);
            line.descent = std::max(line.descent, metrics.descent);
            line.measured = true;
            if (!part.empty() && !wraps) {
                place(part, MeasureText(part, run.font, kUnbounded, LineBreakMode::kClip).width, 0);
            } else if (!part.empty()) {
                for (const std::string& unit : BreakUnits(part)) {
                    const double width =
                        MeasureText(unit, run.font, kUnbounded, LineBreakMode::kClip).width;
                    const std::string bare = WithoutTrailingSpaces(unit);
                    const double bareWidth =
                        bare.size() == unit.size()
                            ? width
                            : MeasureText(bare, run.font, kUnbounded, LineBreakMode::kClip).width;
                    makeRoom(bareWidth);
                    place(unit, width, width - bareWidth);
                }
            }
            if (end == std::string::npos) break;
            endLine();
            from = end + 1;
        }
    }
    if (line.measured) endLine();
    layout.size.height = top;
    return layout;
}

Size MeasureAttributedText(const AttributedString& text, double maxWidth) {
    return LayOutAttributedText(text, maxWidth).size;
}

Size DrawContext::DrawAttributedText(const AttributedString& text, Point p) {
    AttributedLayout layout = LayOutAttributedText(text);
    GraphicsState state = m_state;
    for (const PlacedRun& piece : layout.pieces) {
        const TextRun& run = text.runs()[piece.run];
        Rect box = piece.box.Offset(p.x, p.y);
        if (run.image) {
            DoDrawImage(*run.image, box, m_state);
            continue;
        }
        state.textColor = run.color;
        DoDrawText(piece.text, box, run.font, TextAlignment::kLeft, LineBreakMode::kClip, state);
    }
    return layout.size;
}

Size DrawContext::DrawAttributedTextInRect(const AttributedString& text, const Rect& r,
                                           TextAlignment alignment, LineBreakMode mode) {
    Rect s = r.Standardized();
    const bool wraps = mode == LineBreakMode::kWordWrap || mode == LineBreakMode::kCharWrap;
    AttributedLayout layout = LayOutAttributedText(text, wraps ? s.width() : kUnbounded);
    SaveGState();
    ClipToRect(s);
    GraphicsState state = m_state;
    for (const PlacedRun& piece : layout.pieces) {
        const TextRun& run = text.runs()[piece.run];
        double slack = s.width() - layout.lineWidths[piece.line];
        double dx = alignment == TextAlignment::kCenter  ? slack / 2
                    : alignment == TextAlignment::kRight ? slack
                                                         : 0;
        Rect box = piece.box.Offset(s.x() + dx, s.y());
        if (box.MinY() >= s.MaxY()) continue;
        if (run.image) {
            DoDrawImage(*run.image, box, m_state);
            continue;
        }
        state.textColor = run.color;
        DoDrawText(piece.text, box, run.font, TextAlignment::kLeft, LineBreakMode::kClip, state);
    }
    RestoreGState();
    return {std::min(layout.size.width, s.width()), std::min(layout.size.height, s.height())};
}

}  // namespace ui
