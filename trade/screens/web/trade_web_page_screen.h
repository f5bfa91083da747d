// The screen around a trade page: the page of the web application under
// "home/webApp/app/", titled with the screen's name over the active
// account's customer and fund account when pushed, and on the
// cancel-order pages ("cd.html") two floating buttons that tell the page
// to cancel the checked orders or all orders.
#pragma once

#include <memory>
#include <string>

#include "trade_web_view.h"
#include "ui/button.h"
#include "ui/view_controller.h"

namespace core {
class ZAVCoreSDKDelegate;
}

namespace trade {

class TradeWebPageScreen : public ui::ViewController {
public:
    // pagePath: the page under the web application's folder (webAppRoot).
    // The locator and accounts are not held and must outlive the screen.
    TradeWebPageScreen(core::ZAVCoreSDKDelegate& locator, WebTradeAccounts* accounts,
                       std::string webAppRoot, std::string pagePath, bool pushedStyle);

    void setHostType(unsigned hostType) { m_hostType = hostType; }
    unsigned hostType() const { return m_hostType; }
    void setMenuDelegate(TradeWebViewDelegate* delegate) { m_menuDelegate = delegate; }
    void setHideCDBtn(bool hide) { m_hideCDBtn = hide; }
    bool hideCDBtn() const { return m_hideCDBtn; }

    void viewDidLoad() override;
    // Reloads the page.
    void flush();

    TradeWebView* webView() const { return m_webView.get(); }
    ui::Button* cdCheckButton() const { return m_cdCheck.get(); }
    ui::Button* cdAllButton() const { return m_cdAll.get(); }

private:
    void BuildTitleView();

    core::ZAVCoreSDKDelegate& m_locator;
    WebTradeAccounts* m_accounts;
    std::string m_root;
    std::string m_pagePath;
    bool m_pushedStyle;
    bool m_hideCDBtn = false;
    unsigned m_hostType = 0;
    TradeWebViewDelegate* m_menuDelegate = nullptr;
    std::shared_ptr<TradeWebView> m_webView;
    std::shared_ptr<ui::Button> m_cdCheck;
    std::shared_ptr<ui::Button> m_cdAll;
};

}  // namespace trade
