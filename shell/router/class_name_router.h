// Opens screens by class-name key: the rows of the account drawer and of the
// settings page carry a key, and the router turns it into a new page pushed
// on the current navigation controller. Three keys open single-choice pages
// (rise/fall colours, display language, skin) whose answers come back here
// and are applied: the rise and fall colours reversed, the traditional
// display switched, the skin of the whole client changed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client_ui_settings.h"
#include "screen_registry.h"
#include "ui/view_controller.h"
#include "value.h"
#include "zav_service_locator.h"

namespace shell {

class MainFrame;

class ClassNameRouter {
public:
    struct Options {
        MainFrame* frame = nullptr;
        ScreenRegistry* screens = nullptr;
        ZavServiceLocator* locator = nullptr;
        ControllerCustomSetting* settings = nullptr;
        // The broker identifier of the trade layer's client record.
        std::function<int64_t()> brokerID;
        // The network state rows of the network page.
        std::function<platform::Value()> netState;
    };

    // The choice types the router answers.
    static constexpr uint64_t kChoiceRiseFall = 1000;
    static constexpr uint64_t kChoiceLanguage = 1001;
    static constexpr uint64_t kChoiceSkin = 1002;

    explicit ClassNameRouter(Options options);

    // Opens the page of the key on the base page's navigation controller; a
    // key the router does not know opens nothing.
    void pushViewControllerwithStringBase(ui::ViewController* base, std::string_view key);
    // The drawer's request: the selected tab back at its root page, the
    // drawer closed, the page opened on that root page.
    void pushViewControllerWithString(std::string_view key);
    // The settings page's request: the page opened on the selected tab's
    // top page.
    void pushViewControllerWithStringWithoutPop(std::string_view key);

    // A choice page's answer.
    void selectIndex(uint64_t type, uint64_t row);

    // Every key the router knows, in the order it compares them.
    static const std::vector<std::string>& Keys();

    ui::ViewController* languagePage() const { return m_languagesetvc.get(); }
    ui::ViewController* skinPage() const { return m_skingsetvc.get(); }

private:
    std::shared_ptr<ui::ViewController> Make(std::string key, platform::Dictionary params = {});
    std::shared_ptr<ui::ViewController> ChoicePage(const char* title, std::vector<std::string> rows,
                                                   uint64_t type, uint64_t marked);
    // The page of the key; nothing for "root", unknown keys and pages not
    // made.
    std::shared_ptr<ui::ViewController> PageFor(std::string_view key, bool* hidesBottomBar);
    bool OneAccountLoggedIn() const;

    Options m_options;
    std::shared_ptr<ui::ViewController> m_languagesetvc;
    std::shared_ptr<ui::ViewController> m_skingsetvc;
    std::shared_ptr<ui::ViewController> m_ggLoginvc;
    uint32_t m_ggLoginScheme = 0;  // the skin m_ggLoginvc was made in
};

}  // namespace shell
