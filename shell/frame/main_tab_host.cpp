#include "main_tab_host.h"

namespace shell {

MainTabHost::MainTabHost(double barHeight)
    : m_bar(std::make_shared<AKTabBarController>(unsigned(barHeight))) {
    m_bar->tabDalegate = this;
}

MainTabHost::~MainTabHost() { m_bar->tabDalegate = nullptr; }

void MainTabHost::setViewControllers(std::vector<std::shared_ptr<ui::NavigationController>> pages) {
    m_pages = std::move(pages);
    std::vector<std::shared_ptr<ui::ViewController>> controllers(m_pages.begin(), m_pages.end());
    m_bar->setViewControllers(std::move(controllers));
}

void MainTabHost::selectTabByIndex(size_t index) { m_bar->selectTabByIndex(index); }

int MainTabHost::selectedTabIndex() const {
    // The marked tab, which may differ from the page shown; without a
    // built bar, the page shown.
    if (AKTabBar* bar = m_bar->tabBar()) {
        const auto& tabs = bar->tabs();
        for (size_t i = 0; i < tabs.size(); ++i)
            if (tabs[i].get() == bar->selectedTab()) return int(i);
        return -1;
    }
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].get() == m_bar->selectedViewController()) return int(i);
    return -1;
}

std::shared_ptr<ui::NavigationController> MainTabHost::GetCurTabController() const {
    for (const auto& page : m_pages)
        if (page.get() == m_bar->selectedViewController()) return page;
    return nullptr;
}

void MainTabHost::setBackgroundImageName(const std::string& name) {
    m_bar->backgroundImageName = name;
}

ui::Color MainTabHost::textColor() const { return m_bar->textColor.value_or(ui::Color::White()); }

ui::Color MainTabHost::selectedTextColor() const {
    return m_bar->selectedTextColor.value_or(ui::Color::White());
}

void MainTabHost::tabBarControllerDidTouchSelectTabAtIndex(AKTabBarController&, long index) {
    if (didTouchSelectedTab && index >= 0) didTouchSelectedTab(size_t(index));
}

}  // namespace shell
