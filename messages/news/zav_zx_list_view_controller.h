// A news list or other web page in the news web view, as a tab's page
// (embedded: no title, its page's requests go to the router its creator
// gave) or as a screen of its own (pushed: title and back button; it opens
// further web pages itself, steps back on request, and hands trade pages,
// the trade login and outside addresses to the router it was opened by,
// whose trade gate asks for verification, unlock or login first).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/view_controller.h"
#include "value/value.h"
#include "zav_vc_protocol.h"
#include "zav_zx_base_web_view.h"

namespace core {
class ZAVCoreSDKDelegate;
}
namespace shell {
class ScreenRegistry;
}

namespace messages {

class ZavZXListViewController : public ui::ViewController,
                                public shell::TabSubPage,
                                public shell::ZavVCProtocol {
public:
    ZavZXListViewController(core::ZAVCoreSDKDelegate& locator, NewsWebEnvironment environment);
    ~ZavZXListViewController() override;

    // Pushed style, from a message dictionary: "PARAM0" the title, "PARAM1"
    // the address, "PARAM2" the page type.
    void initWithMessage(const platform::Dictionary& message);
    // Embedded style: the address, the page type and the height of the
    // creator's title menu above the page.
    void setInitData(const std::string& url, int32_t pageType, double menuTitleHeight);

    bool bPushViewController() const { return m_pushed; }
    const std::string& url() const { return m_url; }
    int32_t pageType() const { return m_type; }
    ZavZXBaseWebView* webView() const { return m_webView.get(); }

    // The router its page's requests go to (embedded), or that it hands
    // trade pages and outside addresses to (pushed).
    void setVcdelegate(std::weak_ptr<shell::ZavVCProtocol> router) override {
        m_vcdelegate = std::move(router);
        if (m_webView && !m_pushed) m_webView->setVcdelegate(m_vcdelegate);
    }
    // Opens a further web page as a pushed page (made by the screens' table).
    void setPageMaker(
        std::function<std::shared_ptr<ui::ViewController>(const platform::Dictionary& message)>
            maker) {
        m_pageMaker = std::move(maker);
    }

    void viewDidLoad() override;
    // The frames' reload: the address is composed again.
    void loadPage() override;
    // A skin change: the backgrounds take the new skin's colour and the page
    // loads again with the new skin's style in its address.
    void UpdateScheme() override;
    // Pull-to-refresh and the refresh button: the page as it stands.
    void refreshWebView();
    void flush() override { refreshWebView(); }
    void setHidesBottomBarWhenPushed(bool hides) override {
        ui::ViewController::setHidesBottomBarWhenPushed(hides);
    }
    void back();

    // The pushed page's router.
    void OnPushVC(const platform::Value& message) override;

private:
    core::ZAVCoreSDKDelegate& m_locator;
    NewsWebEnvironment m_env;
    bool m_pushed = false;
    std::string m_url;
    int32_t m_type = 0;
    double m_menuHeight = 0;
    std::weak_ptr<shell::ZavVCProtocol> m_vcdelegate;
    std::function<std::shared_ptr<ui::ViewController>(const platform::Dictionary&)> m_pageMaker;
    std::shared_ptr<ZavZXBaseWebView> m_webView;
};

// The screens' table key of the page.
inline constexpr char kNewsListScreenKey[] = "ZavZXListViewController";

// Registers the page: made from the frames' requests ("url", "pageType",
// "menuTitleHeight", "hideTabBar"), from a routed message ("message") or
// from the message itself ("PARAM0", "PARAM1", "PARAM2").
void RegisterNewsListScreen(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                            std::function<NewsWebEnvironment()> environment);

}  // namespace messages
