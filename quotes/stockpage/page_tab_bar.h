// The stock page's tab bars: a row of equal segments with a title each, a
// background for normal and selected segments, title colours for both, a
// selection indicator line under the selected segment and an optional
// bottom line. A tap selects a segment and fires the value-changed action;
// selecting by code fires it too while the bar is inside a view, which the
// page relies on to re-apply a tab.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/font.h"
#include "ui/label.h"
#include "ui/view.h"

namespace quotes {

struct PageTabBarStyle {
    ui::Font font = ui::Font::SystemFont(14);
    ui::Color back = ui::Color::White();
    ui::Color backSelected = ui::Color::White();
    ui::Color text = ui::Color::Black();
    ui::Color textSelected = ui::Color::Black();
    ui::Color indicator = ui::Color::Black();
    ui::Color line = ui::Color::Clear();
    bool bottomLine = false;
    double indicatorHeight = 2;
    double insetLeft = 6, insetRight = 6;
};

class PageTabBar : public ui::View {
public:
    PageTabBar(const std::vector<std::string>& titles, const PageTabBarStyle& style);
    std::string className() const override { return "PageTabBar"; }

    static constexpr int kNoSegment = -1;
    int selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(int index);
    int numberOfSegments() const { return int(m_titles.size()); }
    const std::vector<std::string>& titles() const { return m_titles; }
    const PageTabBarStyle& style() const { return m_style; }
    // The segment's frame in the bar.
    ui::Rect segmentRect(int index) const;
    std::function<void(PageTabBar&)> onValueChanged;

    void layoutSubviews() override;
    void drawRect(const ui::Rect& rect) override;

private:
    void Tapped(ui::Point p);
    void Restyle();

    std::vector<std::string> m_titles;
    PageTabBarStyle m_style;
    std::vector<std::shared_ptr<ui::Label>> m_labels;
    std::shared_ptr<ui::View> m_indicator;
    int m_selected = kNoSegment;
};

}  // namespace quotes
