// The news web view: a page of the local web application or of one of the
// client's hosts, under a pull-to-refresh header, with an activity
// indicator for the first load and a load-failed cover that reloads on a
// tap.
//
// The view's top-level frame shows only what the pages' address rule
// admits (a file of the web application's folder, a page of one of the
// client's configured hosts), however it is moved there: by the owner, a
// link, a script, a form or a refresh.
//
// Pages call the client by loading "js-frame:" and "zav-frame:" addresses
// (news_bridge_url.h). Every call is served only for the page the view shows
// in its top-level frame, and only when the rule admits that page; a frame
// inside the page gets nothing but the height it asks its container for.
// Calls that open screens become message dictionaries for the view's
// router, the address each hands over confined by the same rule. Anything
// refused leaves one log line. Trade calls go on the logged-in
// account the page names (by its session, else the main or the active one
// of a host type), which fills its own account, password, session and
// branch fields. Every answer goes back as a call of the page's named
// function with JSON string literals.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "news_bridge_answers.h"
#include "news_bridge_url.h"
#include "news_page_dispatch.h"
#include "session_call_param.h"
#include "ui/activity_indicator.h"
#include "ui/image_view.h"
#include "ui/web/web_refresh_view.h"
#include "ui/web/web_view.h"
#include "value/value.h"
#include "zav_vc_protocol.h"

class SessionMgrProtocol;

namespace core {
class ZAVCoreSDKDelegate;
}
namespace trade {
class WebTradeAccounts;
class WebTradeAccount;
}  // namespace trade

namespace messages {

class ZavZXBaseWebView;

// Told when a page asks its container for another height.
class ZavZXBaseWebViewDelegate {
public:
    virtual ~ZavZXBaseWebViewDelegate() = default;
    virtual void OnResize(ZavZXBaseWebView& view, double height) = 0;
};

// What the view reaches beyond the service locator. Every member may be
// left empty: the view then does without (no broker id is 0, no accounts
// answer as none logged in, location is off).
struct NewsWebEnvironment {
    // The web application's folder (home/webApp/app of the caches folder).
    std::string webAppFolder;
    std::function<uint64_t()> brokerId;
    std::function<bool()> networkReachable;
    trade::WebTradeAccounts* tradeAccounts = nullptr;
    std::function<std::vector<PageTradeAccount>()> loggedInAccounts;
    // A broker setting of qscfg.ini (section, key).
    std::function<std::string(const std::string&, const std::string&)> brokerSetting;
    // The layout's open item of an ID: its type, run tag and title; empty
    // type when there is none.
    using OpenItem = NewsOpenItem;
    std::function<OpenItem(const std::string&)> openItem;
    std::function<void()> runCommand;
    std::function<void(const std::string&)> selectTab;
    // Asks the system's dialer for the number (the user confirms there).
    std::function<void(const std::string&)> dial;
    // Whether the device's location can be asked for; a desktop has none.
    std::function<bool()> locationAvailable;
};

class ZavZXBaseWebView : public ui::View, public ui::WebViewDelegate {
public:
    ZavZXBaseWebView(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator,
                     NewsWebEnvironment environment, std::string url, int32_t pageType);
    ~ZavZXBaseWebView() override;
    std::string className() const override { return "ZavZXBaseWebView"; }

    void setVcdelegate(std::weak_ptr<shell::ZavVCProtocol> router) {
        m_vcdelegate = std::move(router);
    }
    void setNotify(ZavZXBaseWebViewDelegate* notify) { m_notify = notify; }
    void setCode(std::string code) { m_code = std::move(code); }
    void setSetcode(int64_t setcode) { m_setcode = setcode; }
    const std::string& code() const { return m_code; }
    int64_t setcode() const { return m_setcode; }

    // Composes the page's address (colour, broker id, quote host) and loads it.
    void loadPage();
    void loadPage(const std::string& url);
    // Paints the area above the pull-to-refresh header in the table colour.
    void changeRefreshBackGround();
    // Repaints the view's own backgrounds (page area, pull header, load-failed
    // cover) in the current skin's table colour.
    void changeScheme();
    // Reloads the page as it stands (pull-to-refresh).
    void refreshWebView();
    // The load-failed cover's tap.
    void imageClick() { loadPage(); }
    std::string modifyURL(const std::string& url);

    // The address last composed and handed to the engine.
    const std::string& loadedUrl() const { return m_loadedUrl; }
    const std::string& pageUrl() const { return m_url; }
    bool coverShown() const { return !m_cover->isHidden(); }
    ui::WebView& webView() const { return *m_web; }
    ui::WebRefreshView& refreshView() const { return *m_refresh; }
    ui::ActivityIndicator& activity() const { return *m_activity; }
    // The HTTP status of the last load that ended (0 before any, and for a
    // page that came over no HTTP, a local one): a finished page whose host
    // answered 404 is covered.
    int64_t statusCode() const { return m_statusCode; }
    // Whether the page shown has loaded: its last load ended finished and
    // no other runs. A script for the page's own functions waits for that.
    bool pageLoaded() const { return m_pageLoaded; }
    // Told each time a page's load ends finished, after the view took its
    // end: the owner gives the page then what it keeps of it (the text
    // size), a reloaded page as much as the first.
    std::function<void()> onPageLoaded;

    // The bridge's decision for an address a page loads
    // (DecideNewsPageAddress), carried out: false for the two bridge forms
    // (served here) and for a "WebCall" the view serves; for any other
    // address of the top-level frame, whether the pages' address rule admits
    // it (a refusal logged).
    bool DecideUrl(const std::string& url, bool mainFrame);

    // ui::WebViewDelegate
    bool shouldStartLoadWithRequest(ui::WebView& webView, const std::string& url,
                                    ui::WebNavigationType type) override;
    void webViewDidStartLoad(ui::WebView& webView) override;
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void didFailLoadWithError(ui::WebView& webView, const std::string& url) override;

    void layoutSubviews() override;

    // Answers of the session bridge (public for the call-back records).
    void OnReceiveWebKwLData(const platform::Value& answer, const platform::Value& param);
    void OnReceiveWebJYData(const platform::Value& answer, const platform::Value& param);
    void OnInfoTextRecive(const platform::Value& answer, const platform::Value& param);
    void OnHQXmlBlockRecive(const platform::Value& answer, const platform::Value& param);

    // Runs a script in the page (the answers); kept for tests that watch
    // what the page is told.
    std::function<void(const std::string&)> onScript;

private:
    struct Sink;
    void Push(const platform::Dictionary& message);
    void Evaluate(const std::string& script);
    trade::PageAddressRule Rule() const;
    std::vector<PageTradeAccount> LoggedInAccounts() const;
    // What the decision of an address for the frame reads of the view.
    NewsPageState State(bool mainFrame);
    void Carry(const NewsPageAction& action);
    // Answers a page's call on the next turn: code, and the data read then.
    void AnswerLater(const FrameFormCall& call, int64_t code,
                     std::function<std::string(ZavZXBaseWebView&)> data);
    void SendTradeCall(const FrameFormCall& call, uint32_t function);
    void SendFileRequest(const std::string& name, uint32_t flag, const std::string& function);
    void SendBlockRequest(const std::string& blockId, const std::string& function);
    trade::WebTradeAccount* PickAccount(const std::string& sessionKey);
    SessionCallParamRef Record(const char* operation, platform::Value param);
    SessionMgrProtocol* Sessions() const;

    core::ZAVCoreSDKDelegate& m_locator;
    NewsWebEnvironment m_env;
    std::string m_url;
    int32_t m_type = 0;
    std::string m_loadedUrl;
    std::string m_lastScriptUrl;
    int64_t m_statusCode = 0;
    bool m_pageLoaded = false;
    std::string m_code;
    int64_t m_setcode = 0;
    std::weak_ptr<shell::ZavVCProtocol> m_vcdelegate;
    ZavZXBaseWebViewDelegate* m_notify = nullptr;
    std::shared_ptr<ui::WebView> m_web;
    std::shared_ptr<ui::WebRefreshView> m_refresh;
    std::shared_ptr<ui::ActivityIndicator> m_activity;
    std::shared_ptr<ui::View> m_cover;
    std::shared_ptr<ui::ImageView> m_coverImage;
    std::shared_ptr<ui::View> m_pullBackground;
    std::shared_ptr<Sink> m_sink;
    double m_createdHeight = 0;
};

}  // namespace messages
