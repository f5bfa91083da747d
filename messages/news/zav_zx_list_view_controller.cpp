// The news list page: its web view, its two styles and its router.
#include "zav_zx_list_view_controller.h"

#include "colour_info.h"
#include "detail_page_chrome.h"
#include "page_style.h"
#include "screen_registry.h"
#include "ui/navigation_controller.h"
#include "zav_core_sdk_delegate.h"
#include "zav_util.h"

namespace messages {

ZavZXListViewController::ZavZXListViewController(core::ZAVCoreSDKDelegate& locator,
                                                 NewsWebEnvironment environment)
    : m_locator(locator), m_env(std::move(environment)) {}

ZavZXListViewController::~ZavZXListViewController() = default;

void ZavZXListViewController::initWithMessage(const platform::Dictionary& message) {
    m_pushed = true;
    m_menuHeight = 0;
    setTitle(message["PARAM0"].StringValue());
    m_url = message["PARAM1"].StringValue();
    const std::string type = message["PARAM2"].StringValue();
    m_type = type.empty() ? 0 : int32_t(platform::TextIntegerValue(type));
}

void ZavZXListViewController::setInitData(const std::string& url, int32_t pageType,
                                          double menuTitleHeight) {
    m_pushed = false;
    m_url = url;
    m_type = pageType;
    m_menuHeight = menuTitleHeight;
}

void ZavZXListViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const std::shared_ptr<core::ColourInfo> colours = m_locator.GetColorInfo();
    view()->setBackgroundColor(shell::TableColour(
        colours.get(), core::ColourProperty::table_BackColor, ui::Color::White()));
    if (m_pushed) {
        quotes::SetDetailNavigation(*this, m_locator, core::ZavUtil::F(title()).value_or(title()),
                                    [this] { back(); });
    }
    const ui::Rect bounds = view()->bounds();
    double height = bounds.size.height - 44 - m_menuHeight - 20;
    if (!hidesBottomBarWhenPushed()) height -= 50;
    m_webView = std::make_shared<ZavZXBaseWebView>(
        ui::Rect(bounds.origin.x, 0, bounds.size.width, std::max(height, 0.0)), m_locator, m_env,
        m_url, m_type);
    if (m_pushed) {
        std::shared_ptr<shell::ZavVCProtocol> self(shared_from_this(), this);
        m_webView->setVcdelegate(self);
    } else {
        m_webView->setVcdelegate(m_vcdelegate);
    }
    view()->addSubview(m_webView);
    m_webView->loadPage();
}

void ZavZXListViewController::loadPage() {
    if (!m_webView) return;
    m_webView->changeRefreshBackGround();
    m_webView->loadPage();
}

void ZavZXListViewController::UpdateScheme() {
    if (!isViewLoaded()) return;
    const std::shared_ptr<core::ColourInfo> colours = m_locator.GetColorInfo();
    view()->setBackgroundColor(shell::TableColour(
        colours.get(), core::ColourProperty::table_BackColor, ui::Color::White()));
    if (m_webView) m_webView->changeScheme();
    loadPage();
}

void ZavZXListViewController::refreshWebView() {
    if (m_webView) m_webView->refreshWebView();
}

void ZavZXListViewController::back() {
    if (ui::NavigationController* nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void ZavZXListViewController::OnPushVC(const platform::Value& message) {
    const std::string type = message["MSGTYPE"].StringValue();
    if (type == "ZavOpenWebViewController") {
        if (!m_pageMaker) return;
        std::shared_ptr<ui::ViewController> page = m_pageMaker(message.Dict());
        ui::NavigationController* nav = navigationController();
        if (!page || nav == nullptr) return;
        page->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(std::move(page), true);
    } else if (type == "ZavOpenUrl" || type == "JyURL" || type == "LoginTrade") {
        // The router this page was opened by opens outside addresses and
        // guards the trade pages and the trade login.
        shell::PushToRouter(m_vcdelegate, message);
    } else if (type == "ReturnToSuperior") {
        back();
    }
}

void RegisterNewsListScreen(shell::ScreenRegistry& screens, core::ZAVCoreSDKDelegate& locator,
                            std::function<NewsWebEnvironment()> environment) {
    shell::ScreenRegistry* table = &screens;
    core::ZAVCoreSDKDelegate* services = &locator;
    auto make = [table, services, environment](
                    const shell::ScreenRequest& r) -> std::shared_ptr<ui::ViewController> {
        auto page = std::make_shared<ZavZXListViewController>(
            *services, environment ? environment() : NewsWebEnvironment{});
        const platform::Value* message = r.params.Find("message");
        if (message != nullptr && message->IsDictionary()) {
            page->initWithMessage(message->Dict());
            page->setHidesBottomBarWhenPushed(true);
        } else if (r.params.Contains("PARAM1") || r.params.Contains("MSGTYPE")) {
            page->initWithMessage(r.params);
            page->setHidesBottomBarWhenPushed(true);
        } else {
            page->setInitData(r.params["url"].StringValue(),
                              int32_t(r.params["pageType"].IntegerValue()),
                              r.params["menuTitleHeight"].DoubleValue());
            page->setHidesBottomBarWhenPushed(r.params["hideTabBar"].BoolValue());
        }
        page->setVcdelegate(r.vcdelegate);
        std::weak_ptr<shell::ZavVCProtocol> router = r.vcdelegate;
        page->setPageMaker([table, router](const platform::Dictionary& m) {
            shell::ScreenRequest next;
            next.key = kNewsListScreenKey;
            next.params = {{"message", m}};
            next.vcdelegate = router;
            return table->Make(next);
        });
        return page;
    };
    screens.Register(kNewsListScreenKey, make);
}

}  // namespace messages
