#include "classic_trade_web_view.h"

#include <cstdint>
#include <cstdio>

#include "exchange_day.h"
#include "files/folders.h"
#include "json/value_json.h"
#include "log/system_log.h"
#include "page_address.h"
#include "password_protection.h"
#include "trade_colours.h"
#include "trade_data_object.h"
#include "web_bridge_call.h"
#include "web_page_policy.h"
#include "web_password_check.h"
#include "zav_util.h"
#include "zav_core_sdk_delegate.h"

namespace trade {
namespace {

constexpr int16_t kFullFirstIndex = 2000, kFullEndIndex = 3996;
constexpr int16_t kOtherFirstIndex = 4000, kOtherEndIndex = 5996;

std::string HomeFolder() { return platform::Folders::Caches() + "/home"; }

}  // namespace

// Receives the data object's answers and parsed replies for a view that may
// be gone by then.
struct ClassicTradeWebView::ReplySink : asyncrecv {
    ClassicTradeWebView* view = nullptr;
    EGetData* data = nullptr;
    void OnWebReq(const platform::Value& answer, const platform::Value& index) {
        if (view != nullptr && data != nullptr)
            data->ProcessResultDict(int32_t(index.IntegerValue()), answer, this);
    }
    bool OnReceiveData(int32_t index, ParseRecv& parser) override {
        if (view != nullptr) view->OnReply(index, parser);
        return true;
    }
};

ClassicTradeWebView::ClassicTradeWebView(const ui::Rect& frame, bool fullSize,
                                         core::ZAVCoreSDKDelegate* locator, EGetData& data,
                                         SessionMgrProtocol* bridge)
    : ClassicWebAccountHolder(data, bridge),
      TradeWebView(frame, locator, HomeFolder() + "/jyhtml", &account),
      m_data(data),
      m_fullSize(fullSize),
      m_locator(locator),
      m_sink(std::make_shared<ReplySink>()) {
    m_sink->view = this;
    m_sink->data = &data;
    // The classic layer's pages have no pull-to-refresh header.
    refreshView().setRefreshEnabled(false);
    if (data.clientinfos) {
        const core::Colour c = GetUIColor(data.clientinfos->colorcfg.BK_TABLE_BackColor);
        webView().setBackgroundColor(ui::Color(c.r, c.g, c.b, c.a));
    }
}

ClassicTradeWebView::~ClassicTradeWebView() { m_sink->view = nullptr; }

// ---- Loading ------------------------------------------------------------------------------

bool ClassicTradeWebView::loadHtml2(const std::string& page) {
    if (!m_data.tradeLoginFlag) return false;
    if (m_data.clientinfos) {
        ClientInfo& c = *m_data.clientinfos;
        (m_fullSize ? c.nstartwebindex : c.nstartwebindex2) =
            m_fullSize ? c.nwebindex : c.nwebindex2;
    }
    // The calls of the page shown until now get no answer in the new one.
    m_pending.clear();
    platform::SystemLogf("webview width=%.0f height=%.0f", webView().bounds().width(),
                         webView().bounds().height());
    // The page's own query and fragment stay with it: the file is confined,
    // then the skin and the exchange's date join the query ahead of the
    // fragment.
    const std::optional<std::string> absolute = ConfinePagePath(webAppRoot(), page);
    if (!absolute) {
        platform::SystemLogf("trade page refused: %s", page.c_str());
        return false;
    }
    webView().loadRequest(
        WithQueryParameter(TradePageUrl(*absolute, core::ZavUtil::GetSkinScheme() == 1),
                           "today=" + ExchangeDayText()));
    return true;
}

bool ClassicTradeWebView::loadHtml3(const std::string& page) {
    const std::string prefix = "jyhtml/";
    if (page.compare(0, prefix.size(), prefix) != 0) {
        platform::SystemLogf("trade page refused: %s", page.c_str());
        return false;
    }
    return loadHtml2(page.substr(prefix.size()));
}

void ClassicTradeWebView::loadUrl(const std::string& address) {
    // Outside pages never load in the trade view: an address of the
    // client's own hosts opens outside the client once the user agrees.
    const WebNavigationDecision decision = Decide(address);
    if (decision.action == WebNavigation::kConfirmExternal)
        AskToOpen(decision.target);
    else
        platform::SystemLogf("trade page address refused: %s", address.c_str());
}

bool ClassicTradeWebView::shouldStartLoadWithRequest(ui::WebView& view, const std::string& url,
                                                     ui::WebNavigationType type) {
    if (!m_data.tradeLoginFlag) return false;
    if (Decide(url).action != WebNavigation::kBridgeCall)
        return TradeWebView::shouldStartLoadWithRequest(view, url, type);
    // Only the web application's own page, as it shows now, may call, and
    // only from its top-level frame.
    if (view.RequestIsForMainFrame() && IsFileUrlUnder(view.url(), webAppRoot())) {
        if (std::optional<ClassicWebCall> call = ParseClassicWebCall(url)) ServeClassic(*call);
    }
    return false;
}

// ---- Calls --------------------------------------------------------------------------------

void ClassicTradeWebView::ServeClassic(const ClassicWebCall& call) {
    switch (call.kind) {
        case ClassicWebCallKind::kShared:
            switch (call.shared.kind) {
                case WebCallKind::kOpenScreen:
                    return OpenScreen(call);
                case WebCallKind::kIdentity:
                    return Serve(call.shared);
                case WebCallKind::kFunction:
                    return SendFunction(call);
            }
            return;
        case ClassicWebCallKind::kOpenUrl: {
            const WebNavigationDecision decision = Decide(call.param);
            if (decision.action == WebNavigation::kConfirmExternal)
                AskToOpen(decision.target);
            else if (decision.action == WebNavigation::kDial)
                platform::SystemLogf("phone:%s", decision.target.c_str());
            else
                platform::SystemLogf("trade page address refused: %s", call.param.c_str());
            return;
        }
        case ClassicWebCallKind::kLocalStorage:
            return LocalStorage(call);
        case ClassicWebCallKind::kPasswordCheck:
            return CheckPassword(call);
    }
}

void ClassicTradeWebView::OpenScreen(const ClassicWebCall& call) {
    const WebBridgeCall& open = call.shared;
    // Menu codes other than the bank transfer switch the trade frame; the
    // bank transfer and the pages' screen descriptions go to the menu
    // delegate.
    const bool switchesFrame = call.args.empty() && open.param != "TM_YZZZ";
    if (!switchesFrame) {
        Serve(open);
        return;
    }
    if (m_locator == nullptr) return;
    const platform::Value service = m_locator->CenterobjectForKey(kTradeViewServiceKey);
    if (auto switcher = std::dynamic_pointer_cast<TradeViewSwitcher>(service.ObjectRef()))
        switcher->SwitchTradeView(0, open.name, open.param);
}

int16_t ClassicTradeWebView::TakeIndex() {
    ClientInfo& c = *m_data.clientinfos;
    int16_t& counter = m_fullSize ? c.nwebindex : c.nwebindex2;
    const int16_t first = m_fullSize ? kFullFirstIndex : kOtherFirstIndex;
    const int16_t end = m_fullSize ? kFullEndIndex : kOtherEndIndex;
    const auto step = [&] {
        const int16_t index = counter < first || counter >= end ? first : counter;
        counter = index + 1 >= end ? first : int16_t(index + 1);
        return index;
    };
    // The counter runs round its range; an index whose call still waits for
    // its reply is passed over so that two calls never share one.
    int16_t index = step();
    for (int tries = end - first; m_pending.count(index) != 0 && tries > 0; --tries) index = step();
    return index;
}

void ClassicTradeWebView::SendFunction(const ClassicWebCall& call) {
    if (!m_data.tradeLoginFlag || !m_data.clientinfos) return;
    TradeFields fields;
    for (const auto& [fieldId, value] : WebRequestFields(call.shared.args))
        fields.Add(int(fieldId), value);
    WebCallRecord record;
    record.nfuncid = call.shared.funcId;
    record.ncallbackid = call.shared.callbackId;
    record.strcallbackfunc = call.shared.scriptFunction;
    record.strfmid = call.shared.frameId;
    record.strfuncids = call.shared.funcIdText;
    const int16_t index = TakeIndex();
    record.nwebindex = index;
    m_pending[index] = record;
    m_data.sendWebReq(index, uint32_t(call.shared.funcId), m_sink,
                      platform::Operation2(&ReplySink::OnWebReq, "OnWebReq:Option:"), fields);
}

void ClassicTradeWebView::OnReply(int32_t index, ParseRecv& parser) {
    // A reply belongs to a call of the page shown now when its index is
    // among the calls in flight: a page load drops the earlier page's calls,
    // so no order of indexes is assumed and replies find their calls after
    // the counter has come round to the start of its range.
    if (!m_data.tradeLoginFlag || index < INT16_MIN || index > INT16_MAX) return;
    auto it = m_pending.find(int16_t(index));
    if (it == m_pending.end()) return;
    const WebCallRecord record = it->second;
    m_pending.erase(it);
    const std::string script = ClassicWebAnswerScript(record, !parser.bsucflag,
                                                      ClassicWebAnswerText(parser, record.nfuncid));
    if (!script.empty()) Run(script);
}

void ClassicTradeWebView::LocalStorage(const ClassicWebCall& call) {
    if (!m_data.tradeLoginFlag) return;
    const platform::Dictionary& item = call.args[0].Dict();
    const std::string type = item["LocalStorageType"].StringValue();
    const std::string key = item["key"].StringValue();
    if (key.empty()) return;
    if (type == "del") {
        m_data.dictLocalStorage.Remove(key);
    } else if (type == "set") {
        m_data.dictLocalStorage.Set(key, item["value"].StringValue());
    } else {
        const std::string script = LocalStorageAnswerScript(
            call.scriptFunction, key, m_data.dictLocalStorage[key].StringValue());
        if (!script.empty()) Run(script);
    }
}

void ClassicTradeWebView::CheckPassword(const ClassicWebCall& call) {
    if (!m_data.tradeLoginFlag) return;
    EGetData* data = &m_data;
    const SecretBuffer password = GetJymmString(m_data.inputSave);
    const int result = WebPasswordCheck::Shared().Check(call.param, password.view(),
                                                        [data] { data->logoutTrade(); });
    Run(PasswordCheckScript(call.frameId, result));
}

// ---- Notices and size ------------------------------------------------------------------

void ClassicTradeWebView::MarkActivity() {
    if (m_data.clientinfos) m_data.clientinfos->jyhasoper();
}

void ClassicTradeWebView::Run(const std::string& script) { webView().evaluateJavaScript(script); }

void ClassicTradeWebView::OnRefcc1() {
    MarkActivity();
    Run("Ret_Query('Refresh',0,0,[])");
}

void ClassicTradeWebView::OnCdCheck() {
    MarkActivity();
    TradeWebView::OnCdCheck();
}

void ClassicTradeWebView::OnCdAll() {
    MarkActivity();
    OnCdCheckAll();
}

void ClassicTradeWebView::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    TradeWebView::touchesBegan(touches, event);
    MarkActivity();
}

void ClassicTradeWebView::layoutSubviews() {
    TradeWebView::layoutSubviews();
    const double height = bounds().height();
    if (height == m_lastHeight) return;
    const bool first = m_lastHeight < 0;
    m_lastHeight = height;
    if (first || !m_data.tradeLoginFlag) return;
    char size[96];
    std::snprintf(size, sizeof(size), "Get_Size({\"width\":\"%.0f\",\"height\":\"%.0f\"})",
                  webView().bounds().width() - (m_fullSize ? 0 : 30), webView().bounds().height());
    Run(size);
}

}  // namespace trade
