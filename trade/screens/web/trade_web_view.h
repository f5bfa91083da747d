// A trade page of the local web application with its script bridge.
//
// The page calls the client by loading "js-frame:" addresses: to open a
// native trade screen (through the menu delegate), to ask for the active
// account's identity, or to send a trade function on that account's
// session and have the answer handed to one of its script functions.
//
// Only pages under the web application's folder get the bridge: a call is
// served only while the view shows such a page, and the view never leaves
// the folder (other addresses are refused with a log line; an address of
// one of the client's own hosts opens in the desktop's browser once the
// user agrees, a "tel:" number is only logged).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "trade_base_view.h"
#include "ui/alert_view.h"
#include "ui/web/web_refresh_view.h"
#include "ui/web/web_view.h"
#include "value/value.h"
#include "web_bridge_call.h"
#include "web_page_policy.h"
#include "web_trade_account.h"

namespace trade {

// Opens native trade screens and pages for a trade page: type 0 a menu id
// (param), 4 the trade page "jyhtml/<param>" titled name, 7 a plug-in
// screen by menu id.
class TradeWebViewDelegate {
public:
    virtual ~TradeWebViewDelegate() = default;
    virtual void OnTradeMenu(int type, const std::string& name, const std::string& param,
                             unsigned hostType) = 0;
};

class TradeWebView : public TradeBaseView,
                     public ui::WebViewDelegate,
                     public ui::AlertViewDelegate {
public:
    // webAppRoot: the web application's folder (home/webApp/app); accounts
    // is not held and must outlive the view's calls; the locator may be null.
    TradeWebView(const ui::Rect& frame, core::ZAVCoreSDKDelegate* locator, std::string webAppRoot,
                 WebTradeAccounts* accounts);
    ~TradeWebView() override;
    std::string className() const override { return "TradeWebView"; }

    // Loads a page by its path under the web application's folder, with
    // the skin's colour in its query; false (nothing loaded) for a path
    // that leads out of the folder.
    bool LoadPage(const std::string& pagePath, bool blackSkin);
    // Reloads the page (pull-to-refresh, the screen's flush).
    void OnHeadFlushData();
    void flush() override { OnHeadFlushData(); }
    // The cancel-order page's two buttons: cancel the checked orders, all.
    void OnCdCheck();
    void OnCdCheckAll();

    void setHostType(unsigned hostType) { m_hostType = hostType; }
    unsigned hostType() const { return m_hostType; }
    // Not held.
    void setMenuDelegate(TradeWebViewDelegate* delegate) { m_menuDelegate = delegate; }
    // Opens an address of the client's hosts outside the client once the
    // user agreed; the desktop's opener (web addresses only) unless set.
    void setExternalOpener(std::function<void(const std::string&)> opener) {
        m_externalOpener = std::move(opener);
    }
    ui::WebView& webView() { return *m_webView; }
    // The page under its pull-to-refresh header.
    ui::WebRefreshView& refreshView() { return *m_refresh; }
    const std::string& webAppRoot() const { return m_root; }

    // The answer of a trade function (the session bridge's call-back).
    void OnReceiveData(const platform::Value& answer, const platform::Value& param);

    // ui::WebViewDelegate
    bool shouldStartLoadWithRequest(ui::WebView& webView, const std::string& url,
                                    ui::WebNavigationType type) override;
    // A load that ends, either way, ends the pull-to-refresh.
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void didFailLoadWithError(ui::WebView& webView, const std::string& url) override;
    // ui::AlertViewDelegate
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

    void layoutSubviews() override;

protected:
    // The address rule of the trade pages for an address a page goes to.
    WebNavigationDecision Decide(const std::string& url) const;
    // What the trade pages' calls do; the classic layer's view serves some
    // of them its own way.
    void Serve(const WebBridgeCall& call);
    // Asks the user before an https address opens outside the client.
    void AskToOpen(const std::string& url);

private:
    struct AnswerSink;
    void ServeIdentity(const WebBridgeCall& call);
    void ServeFunction(const WebBridgeCall& call);

    std::string m_root;
    WebTradeAccounts* m_accounts;
    std::shared_ptr<ui::WebView> m_webView;
    std::shared_ptr<ui::WebRefreshView> m_refresh;
    std::shared_ptr<AnswerSink> m_sink;
    TradeWebViewDelegate* m_menuDelegate = nullptr;
    unsigned m_hostType = 0;
    std::function<void(const std::string&)> m_externalOpener;
    std::shared_ptr<ui::AlertView> m_confirm;
    std::string m_pendingExternal;
};

}  // namespace trade
