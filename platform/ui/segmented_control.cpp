#include "ui/segmented_control.h"

#include <algorithm>
#include <vector>

namespace ui {

SegmentedControl::SegmentedControl(const std::vector<std::string>& items) {
    for (const auto& title : items) insertSegmentWithTitle(title, numberOfSegments());
}

void SegmentedControl::insertSegmentWithTitle(const std::string& title, int index) {
    index = std::clamp(index, 0, numberOfSegments());
    auto segment = MakeView<Button>();
    segment->setTitle(title, kControlStateNormal);
    segment->addTarget(
        [this](Button& tapped) {
            auto it = std::find_if(m_segments.begin(), m_segments.end(),
                                   [&](const auto& b) { return b.get() == &tapped; });
            int i = int(it - m_segments.begin());
            if (i == m_selected) return;
            setSelectedSegmentIndex(i);
            if (onValueChanged) onValueChanged(*this);
        },
        kControlEventTouchUpInside);
    addSubview(segment);
    m_segments.insert(m_segments.begin() + index, std::move(segment));
    if (m_selected >= index) ++m_selected;
    Restyle();
    setNeedsLayout();
}

void SegmentedControl::removeSegmentAtIndex(int index) {
    if (index < 0 || index >= numberOfSegments()) return;
    m_segments[size_t(index)]->removeFromSuperview();
    m_segments.erase(m_segments.begin() + index);
    if (m_selected == index)
        m_selected = kNoSegment;
    else if (m_selected > index)
        --m_selected;
    Restyle();
    setNeedsLayout();
}

void SegmentedControl::removeAllSegments() {
    while (numberOfSegments() > 0) removeSegmentAtIndex(0);
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    m_selected = index >= 0 && index < numberOfSegments() ? index : kNoSegment;
    Restyle();
}

void SegmentedControl::setTitle(const std::string& title, int segment) {
    if (segment >= 0 && segment < numberOfSegments())
        m_segments[size_t(segment)]->setTitle(title, kControlStateNormal);
}

std::string SegmentedControl::titleForSegmentAtIndex(int segment) const {
    if (segment < 0 || segment >= numberOfSegments()) return {};
    return m_segments[size_t(segment)]->titleForState(kControlStateNormal);
}

void SegmentedControl::setEnabled(bool enabled, int segment) {
    if (segment >= 0 && segment < numberOfSegments())
        m_segments[size_t(segment)]->setEnabled(enabled);
}

bool SegmentedControl::isEnabledForSegmentAtIndex(int segment) const {
    return segment >= 0 && segment < numberOfSegments() && m_segments[size_t(segment)]->isEnabled();
}

void SegmentedControl::setTintColor(Color color) {
    m_tint = color;
    Restyle();
}

void SegmentedControl::setTitleColors(std::optional<Color> normal, std::optional<Color> selected) {
    m_titleNormal = normal;
    m_titleSelected = selected;
    Restyle();
}

void SegmentedControl::Restyle() {
    for (size_t i = 0; i < m_segments.size(); ++i) {
        Button& b = *m_segments[i];
        bool selected = int(i) == m_selected;
        b.setSelected(selected);
        b.setTitleColor(m_titleNormal.value_or(m_tint), kControlStateNormal);
        b.setTitleColor(m_titleSelected.value_or(Color::White()), kControlStateSelected);
        b.setBackgroundColor(selected ? m_tint : Color::Clear());
    }
}

namespace {

constexpr double kPadding = 16;    // beside a title, in the fitted size
constexpr double kMinPadding = 8;  // the least beside a title

}  // namespace

void SegmentedControl::layoutSubviews() {
    const size_t n = m_segments.size();
    if (n == 0) return;
    const double width = bounds().width(), equal = width / double(n);
    // Equal segments, unless one's title would be cramped in its share
    // while all the titles fit the control with room beside each: then the
    // widths follow the titles, each with an equal part of the rest, so a
    // narrow bar cuts no title.
    std::vector<double> text(n);
    double total = 0, widest = 0;
    for (size_t i = 0; i < n; ++i) {
        text[i] = m_segments[i]->sizeThatFits(Size()).width;
        total += text[i];
        widest = std::max(widest, text[i]);
    }
    const bool byTitles = widest + kPadding > equal && total + kMinPadding * double(n) <= width;
    const double spare = (width - total) / double(n);
    double x = 0;
    for (size_t i = 0; i < n; ++i) {
        const double w = byTitles ? text[i] + spare : equal;
        m_segments[i]->setFrame(Rect(x, 0, w, bounds().height()));
        x += w;
    }
}

Size SegmentedControl::sizeThatFits(Size) const {
    constexpr double kHeight = 29;
    double widest = 0;
    for (const auto& segment : m_segments)
        widest = std::max(widest, segment->sizeThatFits(Size()).width + kPadding);
    return Size(widest * double(m_segments.size()), kHeight);
}

}  // namespace ui
