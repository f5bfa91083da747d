// The tab container of the main frame as the frame drives it: one tab per
// page (each a navigation controller), selection by index, a bar that hides
// and shows, the bar's background image and text colours, and a redraw of
// the tabs that asks every tab's root page for its icon and titles again.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/color.h"
#include "ui/navigation_controller.h"

namespace shell {

class TabHost {
public:
    virtual ~TabHost() = default;

    // The container's controller, which the frame puts on the screen.
    virtual std::shared_ptr<ui::ViewController> controller() = 0;

    // One tab per page, in order; the first is selected.
    virtual void setViewControllers(
        std::vector<std::shared_ptr<ui::NavigationController>> pages) = 0;
    virtual const std::vector<std::shared_ptr<ui::NavigationController>>& viewControllers()
        const = 0;
    // Shows the page at the index and marks its tab (past the last: nothing).
    virtual void selectByIndex(size_t index) = 0;
    // Marks the tab at the index without changing the page (past the last:
    // nothing).
    virtual void selectTabByIndex(size_t index) = 0;
    // The marked tab; -1 without tabs.
    virtual int selectedTabIndex() const = 0;
    // The page shown.
    virtual std::shared_ptr<ui::NavigationController> GetCurTabController() const = 0;

    virtual void hideTabBar(bool animated) = 0;
    virtual void showTabBar(bool animated) = 0;
    virtual bool isTabBarHide() const = 0;

    virtual void setBackgroundImageName(const std::string& name) = 0;
    virtual const std::string& backgroundImageName() const = 0;
    virtual void setTextColor(ui::Color color) = 0;
    virtual void setSelectedTextColor(ui::Color color) = 0;
    virtual ui::Color textColor() const = 0;
    virtual ui::Color selectedTextColor() const = 0;
    virtual void setTabEdgeColor(ui::Color color) = 0;
    virtual void setTabStrokeColor(ui::Color color) = 0;
    virtual void setDrawTabEffect(bool draw) = 0;
    // Applies the settings above and each page's icon and titles, and
    // redraws every tab.
    virtual void setTabNeedsDisplay() = 0;

    // Told when the user taps the tab that is already selected.
    std::function<void(size_t index)> didTouchSelectedTab;
};

}  // namespace shell
