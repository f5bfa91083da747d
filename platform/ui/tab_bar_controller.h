// A tab container: screens side by side, one showing at a time above a
// tab bar with a button per screen (its title). Tapping a button, or
// setSelectedIndex, switches screens at once; the delegate may refuse.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/button.h"
#include "ui/view_controller.h"

namespace ui {

class TabBarController : public ViewController {
public:
    TabBarController();
    ~TabBarController() override;

    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_tabs; }
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    ViewController* selectedViewController() const;
    bool isTabBarHidden() const { return m_barHidden; }
    void setTabBarHidden(bool hidden);
    View& tabBar();

    // Asked before a tap switches to a screen; answering false keeps the
    // current one. Told after every switch by a tap.
    std::function<bool(TabBarController&, ViewController&)> shouldSelectViewController;
    std::function<void(TabBarController&, ViewController&)> didSelectViewController;

    void loadView() override;
    void viewWillLayoutSubviews() override;

    static constexpr double kTabBarHeight = 49;

protected:
    std::vector<ViewController*> VisibleChildren() const override;

private:
    void RebuildButtons();
    void Show(int index);

    std::vector<std::shared_ptr<ViewController>> m_tabs;
    std::vector<std::shared_ptr<Button>> m_buttons;
    ViewPtr m_bar;
    ViewPtr m_content;
    int m_selected = -1;
    bool m_barHidden = false;
};

}  // namespace ui
