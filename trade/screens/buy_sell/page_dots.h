// Dots under a paged area: one per page, the current one in its own
// colour. A tap on the left or right half moves one page back or on and
// tells the owner.
#pragma once

#include <functional>

#include "ui/view.h"

namespace trade {

class PageDots : public ui::View {
public:
    explicit PageDots(const ui::Rect& frame) : ui::View(frame) {}
    std::string className() const override { return "PageDots"; }

    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);
    void setCurrentPageIndicatorTintColor(ui::Color colour);
    void setPageIndicatorTintColor(ui::Color colour);
    // Called after a tap changed the page.
    std::function<void(PageDots&)> onValueChanged;

    void drawRect(const ui::Rect& rect) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesBegan(const ui::TouchSet&, const ui::Event&) override {}

private:
    int m_pages = 0;
    int m_current = 0;
    ui::Color m_currentColour = ui::Color::White();
    ui::Color m_otherColour = ui::Color::Gray();
};

}  // namespace trade
