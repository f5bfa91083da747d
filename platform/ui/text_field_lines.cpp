// The multi-line text box: what it shows broken into lines of its width,
// the caret, the selection and the text being composed placed on those
// lines, the lines scrolled up and down to keep the caret in view, and the
// caret moved between lines.
#include <algorithm>
#include <cmath>

#include "ui/draw_context.h"
#include "ui/text_field.h"
#include "ui/utf8_steps.h"

namespace ui {

namespace {

double LinesTextWidth(std::string_view text, const Font& font) {
    return text.empty() ? 0
                        : MeasureText(std::string(text), font, kUnbounded, LineBreakMode::kClip)
                              .width;
}

}  // namespace

Rect TextField::TextBox() const {
    const EdgeInsets in = m_multiline.value_or(EdgeInsets{});
    const Rect b = bounds();
    return Rect(in.left, in.top, std::max(0.0, b.width() - in.left - in.right),
                std::max(0.0, b.height() - in.top - in.bottom));
}

std::vector<TextField::Line> TextField::WrapLines(const std::string& shown, double width) const {
    const Font& font = m_label->font();
    std::vector<Line> lines;
    for (size_t start = 0;;) {
        size_t end = shown.find('\n', start);
        if (end == std::string::npos) end = shown.size();
        // One paragraph: the longest run of characters that fits, broken
        // after its last blank when it has one.
        size_t from = start;
        do {
            std::vector<size_t> stops;
            for (size_t at = from; at < end;) stops.push_back(at = utf8::NextCharacter(shown, at));
            size_t lo = 0, hi = stops.size();  // stops[0, lo) fit
            while (lo < hi) {
                const size_t mid = (lo + hi) / 2;
                if (LinesTextWidth(std::string_view(shown).substr(from, stops[mid] - from),
                                   font) <= width)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            // A character wider than the box still takes a line of its own.
            size_t to = stops.empty() ? from : stops[std::max<size_t>(lo, 1) - 1];
            if (to < end) {
                const size_t blank = shown.rfind(' ', to - 1);
                if (blank != std::string::npos && blank > from && blank + 1 < to) to = blank + 1;
            }
            lines.push_back({from, to});
            from = to;
        } while (from < end);
        if (end == shown.size()) break;
        start = end + 1;
    }
    return lines;
}

void TextField::PlaceLines() {
    const Rect box = TextBox();
    m_lineClip->setFrame(box);
    m_lines = WrapLines(m_shown, box.width());
    std::string broken;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (i > 0) broken += '\n';
        broken.append(m_shown, m_lines[i].from, m_lines[i].to - m_lines[i].from);
    }
    m_label->setText(broken);
    m_label->setNumberOfLines(0);
    m_label->setTextAlignment(TextAlignment::kLeft);
    m_label->setLineBreakMode(LineBreakMode::kWordWrap);
    const double line = LineHeight(m_label->font());
    const double height = double(m_lines.size()) * line;
    if (!isFirstResponder()) {
        m_scrollY = 0;
    } else {
        // The caret's line stays inside the box.
        const size_t composing = m_composing.empty() ? 0 : size_t(m_composingCursor);
        const double top = double(LineOf(ShownPrefix(m_caret, composing).size())) * line;
        if (top < m_scrollY) m_scrollY = top;
        if (top + line > m_scrollY + box.height()) m_scrollY = top + line - box.height();
        m_scrollY = std::clamp(m_scrollY, 0.0, std::max(0.0, height - box.height()));
    }
    // The lines fit the box's width as they were measured; the label is a
    // caret wider, so that it breaks none of them again.
    m_label->setFrame(Rect(0, -m_scrollY, box.width() + line, height));
}

size_t TextField::LineOf(size_t shown) const {
    size_t line = 0;
    while (line + 1 < m_lines.size() && m_lines[line + 1].from <= shown) ++line;
    return line;
}

Point TextField::LinePoint(size_t shown) const {
    const Rect box = TextBox();
    const double height = LineHeight(m_label->font());
    if (m_lines.empty()) return {box.x(), box.y() - m_scrollY};
    const size_t line = LineOf(shown);
    const Line& l = m_lines[line];
    const size_t at = std::clamp(shown, l.from, l.to);
    return {box.x() + LinesTextWidth(std::string_view(m_shown).substr(l.from, at - l.from),
                                     m_label->font()),
            box.y() + double(line) * height - m_scrollY};
}

std::vector<Rect> TextField::SpanRects(size_t from, size_t to) const {
    std::vector<Rect> rects;
    if (from >= to || m_lines.empty()) return rects;
    const Rect box = TextBox();
    const double height = LineHeight(m_label->font());
    for (size_t line = LineOf(from); line < m_lines.size() && m_lines[line].from <= to; ++line) {
        const Line& l = m_lines[line];
        const size_t a = std::max(from, l.from), b = std::min(to, l.to);
        if (a > b) continue;
        const double x0 = LinePoint(a).x, x1 = LinePoint(b).x;
        // A span that runs on past its line covers the line's end too.
        const double right = to > l.to ? std::max(x1, x0 + height / 3) : x1;
        const Rect r = Rect(x0, box.y() + double(line) * height - m_scrollY, right - x0, height)
                           .Intersection(box);
        if (r.width() > 0 && r.height() > 0) rects.push_back(r);
    }
    return rects;
}

size_t TextField::NearestOnLine(size_t line, double x) const {
    if (m_lines.empty()) return 0;
    const Line& l = m_lines[std::min(line, m_lines.size() - 1)];
    std::vector<size_t> stops{l.from};
    for (size_t at = l.from; at < l.to;) stops.push_back(at = utf8::NextCharacter(m_shown, at));
    // Halving: the last stop not right of x, then the nearer of it and the
    // next.
    size_t lo = 0, hi = stops.size() - 1;
    while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (LinePoint(stops[mid]).x <= x)
            lo = mid;
        else
            hi = mid - 1;
    }
    if (lo + 1 < stops.size() &&
        std::abs(LinePoint(stops[lo + 1]).x - x) < std::abs(LinePoint(stops[lo]).x - x))
        ++lo;
    // A stop at a wrap belongs to the next line: the caret keeps to this
    // one by standing before the line's last character.
    size_t at = stops[lo];
    if (at == l.to && line + 1 < m_lines.size() && m_lines[line + 1].from == l.to && lo > 0)
        at = stops[lo - 1];
    return at;
}

size_t TextField::TextOffsetOfShown(size_t shown) const {
    if (m_text.empty() && m_composing.empty()) return 0;
    // Shown bytes before the composing text are the text's; those after it
    // are the text's moved by it; inside it, the caret.
    const size_t start = ShownPrefix(m_caret, 0).size();
    size_t offset = shown <= start                       ? shown
                    : shown >= start + m_composing.size() ? shown - m_composing.size()
                                                          : start;
    offset = std::min(offset, m_text.size());
    while (offset > 0 && offset < m_text.size() && utf8::IsContinuation(m_text[offset])) --offset;
    return offset;
}

size_t TextField::LinesOffsetAt(Point p) const {
    if (m_lines.empty()) return 0;
    const Rect box = TextBox();
    const double height = LineHeight(m_label->font());
    const double row = std::floor((p.y - box.y() + m_scrollY) / height);
    const size_t line = size_t(std::clamp(row, 0.0, double(m_lines.size() - 1)));
    return TextOffsetOfShown(NearestOnLine(line, p.x));
}

void TextField::MoveLine(int delta, bool extend) {
    const size_t line = LineOf(ShownPrefix(m_caret, 0).size());
    if (delta < 0 && line == 0) {
        MoveCaret(0, extend);
        return;
    }
    if (delta > 0 && line + 1 >= m_lines.size()) {
        MoveCaret(m_text.size(), extend);
        return;
    }
    const double x = caretRect().x() + kCaretWidth / 2;
    MoveCaret(TextOffsetOfShown(NearestOnLine(line + size_t(delta > 0 ? 1 : -1), x)), extend);
}

void TextField::DrawLinesOverlay(DrawContext& ctx) {
    if (m_caret != m_anchor) {
        const size_t lo = std::min(m_caret, m_anchor), hi = std::max(m_caret, m_anchor);
        ctx.SetFillColor(SelectionColor());
        for (const Rect& r : SpanRects(ShownPrefix(lo, 0).size(), ShownPrefix(hi, 0).size()))
            ctx.FillRect(r);
    }
    if (!m_composing.empty()) {
        // The text being composed is underlined.
        ctx.SetStrokeColor(m_textColor);
        ctx.SetLineWidth(1);
        const size_t from = ShownPrefix(m_caret, 0).size();
        for (const Rect& r : SpanRects(from, from + m_composing.size()))
            ctx.StrokeLine({r.x(), r.MaxY() - 0.5}, {r.MaxX(), r.MaxY() - 0.5});
    }
    const Rect caret = caretRect();
    if (m_caretLit && m_caret == m_anchor && TextBox().Intersects(caret)) {
        ctx.SetFillColor(CaretColor());
        ctx.FillRect(caret);
    }
}

}  // namespace ui
