// The main tab bar as the main frame's tab container: the frame drives it
// through the tab container's operations, the bar shows one tab per page
// with the icon and titles the page's root page names.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "main_tab_bar.h"
#include "tab_host.h"

namespace shell {

class MainTabHost : public TabHost, public AKTabBarControllerDelegate {
public:
    explicit MainTabHost(double barHeight);
    ~MainTabHost() override;

    std::shared_ptr<ui::ViewController> controller() override { return m_bar; }
    AKTabBarController& bar() const { return *m_bar; }

    void setViewControllers(std::vector<std::shared_ptr<ui::NavigationController>> pages) override;
    const std::vector<std::shared_ptr<ui::NavigationController>>& viewControllers() const override {
        return m_pages;
    }
    void selectByIndex(size_t index) override { m_bar->selectByIndex(index); }
    void selectTabByIndex(size_t index) override;
    int selectedTabIndex() const override;
    std::shared_ptr<ui::NavigationController> GetCurTabController() const override;

    void hideTabBar(bool animated) override { m_bar->hideTabBar(0, animated); }
    void showTabBar(bool animated) override { m_bar->showTabBar(0, animated); }
    bool isTabBarHide() const override { return m_bar->isTabBarHide(); }

    void setBackgroundImageName(const std::string& name) override;
    const std::string& backgroundImageName() const override { return m_bar->backgroundImageName; }
    void setTextColor(ui::Color color) override { m_bar->textColor = color; }
    void setSelectedTextColor(ui::Color color) override { m_bar->selectedTextColor = color; }
    ui::Color textColor() const override;
    ui::Color selectedTextColor() const override;
    void setTabEdgeColor(ui::Color color) override { m_bar->tabEdgeColor = color; }
    void setTabStrokeColor(ui::Color color) override { m_bar->tabStrokeColor = color; }
    void setDrawTabEffect(bool draw) override { m_bar->drawTabEffect = draw; }
    void setTabNeedsDisplay() override { m_bar->setTabNeedsDisplay(); }

    void tabBarControllerDidTouchSelectTabAtIndex(AKTabBarController& controller,
                                                  long index) override;

private:
    std::shared_ptr<AKTabBarController> m_bar;
    std::vector<std::shared_ptr<ui::NavigationController>> m_pages;
};

}  // namespace shell
