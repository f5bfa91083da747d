#include "ui/attributed_text.h"

#include <algorithm>

#include "ui/draw_context.h"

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

AttributedLayout LayOutAttributedText(const AttributedString& text) {
    AttributedLayout layout;
    // The pieces of the line being gathered, placed on a baseline at 0
    // until the line is complete and its height known.
    struct Line {
        std::vector<PlacedRun> pieces;
        double width = 0, ascent = 0, descent = 0;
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
        layout.lineWidths.push_back(line.width);
        layout.baselines.push_back(top + line.ascent);
        layout.size.width = std::max(layout.size.width, line.width);
        top += line.ascent + line.descent;
        line = Line{};
    };
    for (size_t i = 0; i < text.runs().size(); ++i) {
        const TextRun& run = text.runs()[i];
        if (run.image) {
            Size size = ImageSizeOf(run);
            line.pieces.push_back(
                {i, 0, {}, Rect(line.width, -size.height, size.width, size.height), 0});
            line.width += size.width;
            line.ascent = std::max(line.ascent, size.height);
            line.measured = true;
            continue;
        }
        const FontMetrics metrics = MetricsOf(run.font);
        size_t from = 0;
        while (true) {
            size_t end = run.text.find('\n', from);
            std::string part = run.text.substr(from, end == std::string::npos ? end : end - from);
            // Even an empty part gives its line the run's height.
            line.ascent = std::max(line.ascent, metrics.ascent);
            line.descent = std::max(line.descent, metrics.descent);
            line.measured = true;
            if (!part.empty()) {
                double width = MeasureText(part, run.font, kUnbounded, LineBreakMode::kClip).width;
                line.pieces.push_back(
                    {i, 0, part,
                     Rect(line.width, -metrics.ascent, width, metrics.ascent + metrics.descent),
                     0});
                line.width += width;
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

Size MeasureAttributedText(const AttributedString& text) { return LayOutAttributedText(text).size; }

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
                                           TextAlignment alignment) {
    Rect s = r.Standardized();
    AttributedLayout layout = LayOutAttributedText(text);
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
