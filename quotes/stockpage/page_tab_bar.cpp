#include "page_tab_bar.h"

#include <algorithm>

#include "ui/draw_context.h"
#include "ui/gesture.h"

namespace quotes {

PageTabBar::PageTabBar(const std::vector<std::string>& titles, const PageTabBarStyle& style)
    : ui::View(ui::Rect{}), m_titles(titles), m_style(style) {
    setBackgroundColor(m_style.back);
    for (const std::string& title : m_titles) {
        auto label = std::make_shared<ui::Label>(ui::Rect{});
        label->setText(title);
        label->setFont(m_style.font);
        label->setTextAlignment(ui::TextAlignment::kCenter);
        label->setUserInteractionEnabled(false);
        label->setBackgroundColor(ui::Color::Clear());
        addSubview(label);
        m_labels.push_back(std::move(label));
    }
    m_indicator = std::make_shared<ui::View>(ui::Rect{});
    m_indicator->setBackgroundColor(m_style.indicator);
    m_indicator->setUserInteractionEnabled(false);
    addSubview(m_indicator);
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer& tap) { Tapped(tap.locationInView(this)); }));
    Restyle();
}

ui::Rect PageTabBar::segmentRect(int index) const {
    const size_t n = m_titles.size();
    if (n == 0 || index < 0 || size_t(index) >= n) return {};
    const double w = bounds().size.width / double(n);
    return {w * index, 0, w, bounds().size.height};
}

void PageTabBar::setSelectedSegmentIndex(int index) {
    m_selected = index >= 0 && index < numberOfSegments() ? index : kNoSegment;
    Restyle();
    setNeedsLayout();
    if (superview() != nullptr && onValueChanged) onValueChanged(*this);
}

void PageTabBar::Tapped(ui::Point p) {
    for (int i = 0; i < numberOfSegments(); ++i) {
        const ui::Rect r = segmentRect(i);
        if (p.x >= r.origin.x && p.x < r.origin.x + r.size.width) {
            m_selected = i;
            Restyle();
            setNeedsLayout();
            if (onValueChanged) onValueChanged(*this);
            return;
        }
    }
}

void PageTabBar::Restyle() {
    for (size_t i = 0; i < m_labels.size(); ++i) {
        const bool on = int(i) == m_selected;
        m_labels[i]->setTextColor(on ? m_style.textSelected : m_style.text);
    }
    m_indicator->setHidden(m_selected == kNoSegment);
    setNeedsDisplay();
}

void PageTabBar::layoutSubviews() {
    ui::View::layoutSubviews();
    for (size_t i = 0; i < m_labels.size(); ++i) {
        const ui::Rect r = segmentRect(int(i));
        m_labels[i]->setFrame({r.origin.x + m_style.insetLeft, 0,
                               std::max(0.0, r.size.width - m_style.insetLeft - m_style.insetRight),
                               r.size.height});
    }
    const ui::Rect r = segmentRect(m_selected);
    m_indicator->setFrame({r.origin.x, r.size.height - m_style.indicatorHeight, r.size.width,
                           m_style.indicatorHeight});
}

void PageTabBar::drawRect(const ui::Rect& rect) {
    ui::View::drawRect(rect);
    ui::DrawContext* ctx = ui::CurrentContext();
    if (ctx == nullptr) return;
    if (m_selected != kNoSegment) {
        ctx->SetFillColor(m_style.backSelected);
        ctx->FillRect(segmentRect(m_selected));
    }
    if (m_style.bottomLine) {
        ctx->SetFillColor(m_style.line);
        ctx->FillRect({0, bounds().size.height - 1, bounds().size.width, 1});
    }
}

}  // namespace quotes
