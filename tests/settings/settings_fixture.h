// The settings pages in the client's frame: the application delegate
// started over the generated pack and the fake session manager, the
// settings pages registered with the frame's table of screens as the client
// program registers them, and the way a user reaches them: the last tab's
// settings page, its rows, the class-name router.
#pragma once

#include <string>
#include <vector>

#include "main_frame_fixture.h"
#include "settings_screens.h"
#include "ui/navigation_controller.h"

namespace settingstest {

class SettingsTest : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        LaunchToFrame();
        shell::ZavServiceLocator* locator = m_delegate->locator();
        ASSERT_NE(locator, nullptr);
        locator->statusBarNotice = [this](std::string_view text) { m_notices.emplace_back(text); };
        settings::SettingsScreenOptions options;
        options.locator = locator;
        options.version = [] { return settings::VersionFacts{2, 3, "20261216"}; };
        options.brokerSites = [this] { return m_sites; };
        options.brokerTag = [] { return std::string("样例证券"); };
        options.brokerNumber = [this] { return m_broker; };
        settings::RegisterSettingsScreens(m_client->screens(), std::move(options));
    }

    shell::ZavServiceLocator& locator() { return *m_delegate->locator(); }

    // The page on top of the current tab.
    ui::ViewController* Top() {
        auto nav = currentTab();
        return nav ? nav->topViewController() : nullptr;
    }
    template <typename T>
    T* TopAs() {
        return dynamic_cast<T*>(Top());
    }
    // Opens a key as the settings page's rows do.
    void Route(const std::string& key) {
        m_client->router()->pushViewControllerWithStringWithoutPop(key);
        Settle();
    }
    // The last tab ("更多"), the settings page of the layout, then a row by
    // its title.
    void OpenFromMoreTab(const std::string& rowTitle) {
        frame()->selectTabByIndex(int(frame()->tabPages().size()) - 1);
        Settle();
        TapText(rowTitle);
    }
    void TapText(const std::string& text) {
        ui::View* view = m_driver.FindByText(text);
        ASSERT_NE(view, nullptr) << text;
        m_driver.Tap(*view);
        Settle();
    }
    void Back() {
        ui::ViewController* top = Top();
        ASSERT_NE(top, nullptr);
        auto& left = top->navigationItem().leftBarButtonItem;
        ASSERT_TRUE(left && left->customView);
        m_driver.Tap(*left->customView);
        Settle();
    }
    std::string ShowingAlertMessage() const {
        ui::AlertView* alert = ui::AlertView::Showing();
        return alert ? alert->message() : std::string();
    }
    void DismissAlerts() {
        while (ui::AlertView* alert = ui::AlertView::Showing()) {
            alert->dismissWithClickedButtonIndex(0, false);
            Settle();
        }
    }

    settings::BrokerSites m_sites{"2", "2", "2"};
    std::vector<std::string> m_notices;
};

}  // namespace settingstest
