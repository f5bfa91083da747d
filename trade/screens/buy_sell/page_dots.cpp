#include "page_dots.h"

#include <algorithm>

#include "ui/draw_context.h"

namespace trade {

namespace {
constexpr double kDotSize = 7;
constexpr double kDotGap = 9;
}  // namespace

void PageDots::setNumberOfPages(int pages) {
    m_pages = std::max(0, pages);
    m_current = std::clamp(m_current, 0, std::max(0, m_pages - 1));
    setNeedsDisplay();
}

void PageDots::setCurrentPage(int page) {
    m_current = std::clamp(page, 0, std::max(0, m_pages - 1));
    setNeedsDisplay();
}

void PageDots::setCurrentPageIndicatorTintColor(ui::Color colour) {
    m_currentColour = colour;
    setNeedsDisplay();
}

void PageDots::setPageIndicatorTintColor(ui::Color colour) {
    m_otherColour = colour;
    setNeedsDisplay();
}

void PageDots::drawRect(const ui::Rect& rect) {
    ui::View::drawRect(rect);
    ui::DrawContext* ctx = ui::CurrentContext();
    if (ctx == nullptr || m_pages <= 0) return;
    const double width = m_pages * kDotSize + (m_pages - 1) * kDotGap;
    double x = (bounds().size.width - width) / 2;
    const double y = (bounds().size.height - kDotSize) / 2;
    for (int i = 0; i < m_pages; ++i) {
        ctx->SetFillColor(i == m_current ? m_currentColour : m_otherColour);
        ctx->FillEllipseInRect(ui::Rect(x, y, kDotSize, kDotSize));
        x += kDotSize + kDotGap;
    }
}

void PageDots::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
    if (touches.empty() || m_pages <= 1) return;
    const ui::Point p = (*touches.begin())->locationInView(this);
    const int page = p.x < bounds().size.width / 2 ? m_current - 1 : m_current + 1;
    if (page < 0 || page >= m_pages) return;
    setCurrentPage(page);
    if (onValueChanged) onValueChanged(*this);
}

}  // namespace trade
