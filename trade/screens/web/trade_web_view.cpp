// The trade page view: loading pages, serving the pages' bridge calls and
// handing answers back to them.
#include "trade_web_view.h"

#include "colour_info.h"
#include "exchange_day.h"
#include "json/value_json.h"
#include "log/system_log.h"
#include "page_address.h"
#include "page_style.h"
#include "session_call_param.h"
#include "ui/url_opener.h"
#include "web_call_record.h"
#include "web_page_policy.h"
#include "zav_core_sdk_delegate.h"
#include "zav_util.h"

namespace trade {

// Receives the session bridge's answers for the view. The bridge keeps it
// with each outstanding call; a view that is gone leaves it without a view
// and the answer is dropped.
struct TradeWebView::AnswerSink : platform::Object {
    TradeWebView* view = nullptr;
    void OnReceiveData(const platform::Value& answer, const platform::Value& param) {
        if (view != nullptr) view->OnReceiveData(answer, param);
    }
};

namespace {

// The record of a call as the parameter of its request.
struct WebCallParam : platform::Object {
    WebCallRecord record;
};

// The page under a pull-to-refresh header in the skin's colours: the
// indicator white on the black skin and grey otherwise.
std::shared_ptr<ui::WebRefreshView> MakeRefreshView(const ui::Rect& frame,
                                                    core::ZAVCoreSDKDelegate* locator,
                                                    std::shared_ptr<ui::WebView> webView) {
    const bool black = core::ZavUtil::GetSkinScheme() != 0;
    const std::shared_ptr<core::ColourInfo> colours = locator ? locator->GetColorInfo() : nullptr;
    auto refresh = std::make_shared<ui::WebRefreshView>(
        frame, std::move(webView), black ? "blackArrow.png" : "whiteArrow.png",
        shell::TableColour(colours.get(), core::ColourProperty::table_TextColor,
                           black ? ui::Color::White() : ui::Color::FromWhite(0.4)),
        black ? ui::ActivityIndicatorStyle::kWhite : ui::ActivityIndicatorStyle::kGray);
    refresh->setBackgroundColor(
        shell::TableColour(colours.get(), core::ColourProperty::table_BackColor,
                           black ? ui::Color::Black() : ui::Color::White()));
    return refresh;
}

}  // namespace

TradeWebView::TradeWebView(const ui::Rect& frame, core::ZAVCoreSDKDelegate* locator,
                           std::string webAppRoot, WebTradeAccounts* accounts)
    : TradeBaseView(frame, locator),
      m_root(std::move(webAppRoot)),
      m_accounts(accounts),
      m_webView(std::make_shared<ui::WebView>(ui::Rect{0, 0, frame.size.width, frame.size.height})),
      m_sink(std::make_shared<AnswerSink>()),
      m_externalOpener([](const std::string& url) { ui::OpenURL(url); }) {
    m_sink->view = this;
    m_webView->setDelegate(this);
    m_refresh =
        MakeRefreshView(ui::Rect{0, 0, frame.size.width, frame.size.height}, locator, m_webView);
    m_refresh->setRefreshAction([this] { OnHeadFlushData(); });
    addSubview(m_refresh);
}

TradeWebView::~TradeWebView() {
    m_sink->view = nullptr;
    m_webView->setDelegate(nullptr);
    m_refresh->setRefreshAction({});
    if (m_confirm) m_confirm->setDelegate(nullptr);
}

void TradeWebView::layoutSubviews() {
    m_refresh->setFrame(ui::Rect{0, 0, bounds().size.width, bounds().size.height});
}

bool TradeWebView::LoadPage(const std::string& pagePath, bool blackSkin) {
    const std::optional<std::string> path = ConfinePagePath(m_root, pagePath);
    if (!path) {
        platform::SystemLogf("trade page refused: %s", pagePath.c_str());
        return false;
    }
    // The pages take "today" from the exchange's date the address carries,
    // not from the machine's clock; it joins the query, ahead of a fragment.
    m_webView->loadRequest(
        WithQueryParameter(TradePageUrl(*path, blackSkin), "today=" + ExchangeDayText()));
    return true;
}

void TradeWebView::OnHeadFlushData() { m_webView->reload(); }

void TradeWebView::webViewDidFinishLoad(ui::WebView&) { m_refresh->endRefreshing(); }

void TradeWebView::didFailLoadWithError(ui::WebView&, const std::string& url) {
    // Also where the web view itself stops the page's load at an address of
    // a host that is not the client's (a move the page makes once loaded is
    // only refused, and the web view logs it).
    platform::SystemLogf("trade page not loaded: %s", url.c_str());
    m_refresh->endRefreshing();
}

void TradeWebView::OnCdCheck() { m_webView->evaluateJavaScript("Ret_Query('Checked',0,0,[])"); }

void TradeWebView::OnCdCheckAll() { m_webView->evaluateJavaScript("Ret_Query('Checkall',0,0,[])"); }

WebNavigationDecision TradeWebView::Decide(const std::string& url) const {
    return DecideWebNavigation(url, m_root, ui::WebView::AllowedHosts());
}

bool TradeWebView::shouldStartLoadWithRequest(ui::WebView& webView, const std::string& url,
                                              ui::WebNavigationType) {
    const WebNavigationDecision decision = Decide(url);
    switch (decision.action) {
        case WebNavigation::kLoad:
            return true;
        case WebNavigation::kBridgeCall:
            // Only the web application's own page, as it shows now, may
            // call, and only from its top-level frame.
            if (webView.RequestIsForMainFrame() && IsFileUrlUnder(webView.url(), m_root)) {
                if (std::optional<WebBridgeCall> call = ParseWebBridgeCall(url)) Serve(*call);
            }
            return false;
        case WebNavigation::kDial:
            platform::SystemLogf("tel: %s", decision.target.c_str());
            return false;
        case WebNavigation::kConfirmExternal:
            AskToOpen(decision.target);
            return false;
        case WebNavigation::kBlock:
            platform::SystemLogf("trade page address refused: %s", url.c_str());
            return false;
    }
    return false;
}

void TradeWebView::Serve(const WebBridgeCall& call) {
    switch (call.kind) {
        case WebCallKind::kOpenScreen:
            if (m_menuDelegate != nullptr) {
                m_menuDelegate->OnTradeMenu(call.menuType, call.name, call.param, m_hostType);
            }
            return;
        case WebCallKind::kIdentity:
            ServeIdentity(call);
            return;
        case WebCallKind::kFunction:
            ServeFunction(call);
            return;
    }
}

void TradeWebView::ServeIdentity(const WebBridgeCall& call) {
    // With no account of the host type logged in the page hears nothing,
    // as with a trade function.
    WebTradeAccount* account =
        m_accounts != nullptr ? m_accounts->ActiveAccount(m_hostType) : nullptr;
    if (account == nullptr) return;
    const std::optional<std::string> json =
        platform::WriteJson(platform::Value(account->Identity()));
    if (!json) return;
    const std::string script =
        WebIdentityScript(call.scriptFunction, call.frameId, call.funcIdText, *json);
    if (!script.empty()) m_webView->evaluateJavaScript(script);
}

void TradeWebView::ServeFunction(const WebBridgeCall& call) {
    WebTradeAccount* account =
        m_accounts != nullptr ? m_accounts->ActiveAccount(m_hostType) : nullptr;
    if (account == nullptr) return;
    const std::optional<std::string> text = BuildWebRequest(*account, call.args);
    if (!text) return;
    auto param = std::make_shared<WebCallParam>();
    param->record.nfuncid = call.funcId;
    param->record.ncallbackid = call.callbackId;
    param->record.strcallbackfunc = call.scriptFunction;
    param->record.strfmid = call.frameId;
    param->record.strfuncids = call.funcIdText;
    auto record = std::make_shared<const SessionCallParam>(
        m_sink, platform::Operation2(&AnswerSink::OnReceiveData, "OnReceiveData:Option:"),
        platform::Value(std::shared_ptr<platform::Object>(std::move(param))));
    account->Send(uint32_t(call.funcId), *text, record);
}

void TradeWebView::OnReceiveData(const platform::Value& answer, const platform::Value& param) {
    const auto* call = dynamic_cast<const WebCallParam*>(param.ObjectRef().get());
    if (call == nullptr) return;
    const platform::Dictionary& dict = answer.Dict();
    const std::string text = WebAnswerText(dict, call->record.nfuncid);
    const std::string script =
        WebAnswerScript(call->record, dict["ERR_CODE"].IntegerValue() == 0, text);
    if (!script.empty()) m_webView->evaluateJavaScript(script);
}

void TradeWebView::AskToOpen(const std::string& url) {
    if (m_confirm) return;  // one question at a time
    m_pendingExternal = url;
    m_confirm = std::make_shared<ui::AlertView>("提示", "是否打开外部网页?\n" + url, this, "取消",
                                                std::vector<std::string>{"打开"});
    m_confirm->show();
}

void TradeWebView::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (&alert != m_confirm.get()) return;
    const bool open = buttonIndex != alert.cancelButtonIndex();
    const std::string url = std::move(m_pendingExternal);
    m_pendingExternal.clear();
    m_confirm.reset();
    if (open && m_externalOpener) m_externalOpener(url);
}

}  // namespace trade
