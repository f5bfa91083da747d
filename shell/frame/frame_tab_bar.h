// The main frame's tab container: the selected tab's page above a bar of
// tabs, each tab the icon of its root page (its "_sel" form when selected)
// with the title under it, or a text in the icon's place. The bar draws its
// background image stretched over its width; it hides while the selected
// page's navigation stack holds a pushed page that hides the bottom bar,
// and while the frame asks it to.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tab_host.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/view.h"
#include "ui/view_controller.h"

namespace shell {

// One tab of the bar.
class FrameTabItemView : public ui::Button {
public:
    std::string className() const override { return "FrameTabItem"; }
    std::string accessibilityText() const override { return title; }
    void drawRect(const ui::Rect& rect) override;

    ui::ImagePtr icon;
    ui::ImagePtr selectedIcon;
    std::string title;
    std::optional<std::string> imageTitle;
    ui::Color textColor = ui::Color::FromWhite(0.461);
    ui::Color selectedTextColor = ui::Color::FromWhite(0.961);
    bool marked = false;

    static constexpr double kTitleFontSize = 11;
    static constexpr double kImageTitleFontSize = 16;
};

class FrameTabBarController : public ui::ViewController, public TabHost {
public:
    explicit FrameTabBarController(double barHeight);
    ~FrameTabBarController() override;

    std::shared_ptr<ui::ViewController> controller() override { return shared_from_this(); }
    void setViewControllers(std::vector<std::shared_ptr<ui::NavigationController>> pages) override;
    const std::vector<std::shared_ptr<ui::NavigationController>>& viewControllers() const override {
        return m_pages;
    }
    void selectByIndex(size_t index) override;
    void selectTabByIndex(size_t index) override;
    int selectedTabIndex() const override { return m_markedTab; }
    std::shared_ptr<ui::NavigationController> GetCurTabController() const override;

    void hideTabBar(bool animated) override;
    void showTabBar(bool animated) override;
    bool isTabBarHide() const override { return m_hiddenByFrame; }

    void setBackgroundImageName(const std::string& name) override { m_backgroundName = name; }
    const std::string& backgroundImageName() const override { return m_backgroundName; }
    void setTextColor(ui::Color color) override { m_textColor = color; }
    void setSelectedTextColor(ui::Color color) override { m_selectedTextColor = color; }
    ui::Color textColor() const override { return m_textColor; }
    ui::Color selectedTextColor() const override { return m_selectedTextColor; }
    void setTabEdgeColor(ui::Color color) override { m_edgeColor = color; }
    void setTabStrokeColor(ui::Color color) override { m_strokeColor = color; }
    void setDrawTabEffect(bool draw) override { m_drawTabEffect = draw; }
    void setTabNeedsDisplay() override;

    // The bar and its tabs (tests and pictures).
    ui::View& tabBar();
    const std::vector<std::shared_ptr<FrameTabItemView>>& tabs() const { return m_tabs; }
    // Whether the bar shows now (neither hidden by the frame nor by a
    // pushed page).
    bool isBarShown() const;

    void loadView() override;
    void viewWillLayoutSubviews() override;

protected:
    std::vector<ui::ViewController*> VisibleChildren() const override;

private:
    class BarView;
    void RebuildTabs();
    void Show(size_t index);
    void StackChanged();
    bool HiddenByStack() const;

    double m_barHeight;
    std::vector<std::shared_ptr<ui::NavigationController>> m_pages;
    std::vector<std::shared_ptr<FrameTabItemView>> m_tabs;
    std::shared_ptr<BarView> m_bar;
    ui::ViewPtr m_content;
    int m_shown = -1;
    int m_markedTab = -1;
    bool m_hiddenByFrame = false;
    std::string m_backgroundName;
    ui::Color m_textColor = ui::Color::FromWhite(0.461);
    ui::Color m_selectedTextColor = ui::Color::FromWhite(0.961);
    ui::Color m_edgeColor = ui::Color::Clear();
    ui::Color m_strokeColor = ui::Color::Clear();
    bool m_drawTabEffect = false;
};

}  // namespace shell
