// The news web view: loading pages, the load-failed cover, and serving the
// pages' bridge calls.
#include "zav_zx_base_web_view.h"

#include <algorithm>
#include <cmath>

#include "colour_info.h"
#include "json/value_json.h"
#include "log/system_log.h"
#include "page_style.h"
#include "runloop/run_loop.h"
#include "session_call_param.h"
#include "session_mgr_protocol.h"
#include "ui/gesture.h"
#include "web_bridge_call.h"
#include "web_page_policy.h"
#include "web_trade_account.h"
#include "zav_core_sdk_delegate.h"
#include "zav_util.h"
#include "zxg_manager.h"

namespace messages {

namespace {

constexpr int64_t kNoAccount = -10000;
constexpr char kLocationOff[] = "需要开启定位服务,请到设置->隐私,打开定位服务";

// The pending call of a page: what its answer echoes and whom it goes to.
platform::Value WebParam(const std::string& formId, const std::string& funcId,
                         const std::string& function) {
    return platform::Dictionary{{"formId", formId}, {"funcId", funcId}, {"callBackFun", function}};
}

}  // namespace

// Receives the session bridge's answers. The bridge holds it with each
// outstanding call; once the view is gone the answers are dropped.
struct ZavZXBaseWebView::Sink : platform::Object {
    ZavZXBaseWebView* view = nullptr;
    void KwL(const platform::Value& a, const platform::Value& p) {
        if (view) view->OnReceiveWebKwLData(a, p);
    }
    void JY(const platform::Value& a, const platform::Value& p) {
        if (view) view->OnReceiveWebJYData(a, p);
    }
    void File(const platform::Value& a, const platform::Value& p) {
        if (view) view->OnInfoTextRecive(a, p);
    }
    void Block(const platform::Value& a, const platform::Value& p) {
        if (view) view->OnHQXmlBlockRecive(a, p);
    }
};

ZavZXBaseWebView::ZavZXBaseWebView(const ui::Rect& frame, core::ZAVCoreSDKDelegate& locator,
                                   NewsWebEnvironment environment, std::string url,
                                   int32_t pageType)
    : ui::View(frame),
      m_locator(locator),
      m_env(std::move(environment)),
      m_url(std::move(url)),
      m_type(pageType),
      m_sink(std::make_shared<Sink>()),
      m_createdHeight(frame.size.height) {
    m_sink->view = this;
    const bool black = core::ZavUtil::GetSkinScheme() != 0;
    const std::shared_ptr<core::ColourInfo> colours = locator.GetColorInfo();
    const ui::Color back = shell::TableColour(colours.get(), core::ColourProperty::table_BackColor,
                                              black ? ui::Color::Black() : ui::Color::White());
    const ui::Rect inner{0, 0, frame.size.width, frame.size.height};
    m_web = std::make_shared<ui::WebView>(inner);
    m_web->setDelegate(this);
    m_refresh = std::make_shared<ui::WebRefreshView>(
        inner, m_web, black ? "blackArrow.png" : "whiteArrow.png",
        shell::TableColour(colours.get(), core::ColourProperty::table_TextColor,
                           black ? ui::Color::White() : ui::Color::FromWhite(0.4)),
        black ? ui::ActivityIndicatorStyle::kWhite : ui::ActivityIndicatorStyle::kGray);
    m_refresh->setRefreshAction([this] { refreshWebView(); });
    m_refresh->setBackgroundColor(back);
    m_refresh->header().setBackgroundColor(back);
    addSubview(m_refresh);

    m_activity = std::make_shared<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::kWhite);
    m_activity->setHidesWhenStopped(true);
    addSubview(m_activity);
    m_activity->startAnimating();

    m_cover = std::make_shared<ui::View>(inner);
    m_cover->setBackgroundColor(back);
    m_cover->setUserInteractionEnabled(true);
    auto tap = std::make_shared<ui::TapGestureRecognizer>(
        [this](ui::GestureRecognizer&) { imageClick(); });
    tap->setNumberOfTouchesRequired(1);
    m_cover->addGestureRecognizer(tap);
    m_coverImage = std::make_shared<ui::ImageView>(
        locator.GetZavSkinImg2("ZavController_Resource", "load_failed"));
    m_cover->addSubview(m_coverImage);
    m_cover->setHidden(true);
    addSubview(m_cover);
    bringSubviewToFront(m_cover.get());
    setBackgroundColor(back);
    layoutSubviews();
}

ZavZXBaseWebView::~ZavZXBaseWebView() {
    m_sink->view = nullptr;
    m_web->setDelegate(nullptr);
    m_refresh->setRefreshAction({});
    platform::RunLoop::Main().CancelDelayed(this);
}

void ZavZXBaseWebView::layoutSubviews() {
    const ui::Rect inner{0, 0, bounds().size.width, bounds().size.height};
    m_refresh->setFrame(inner);
    m_cover->setFrame(inner);
    const ui::Size spin = m_activity->sizeThatFits(ui::Size(20, 20));
    m_activity->setFrame(ui::Rect((inner.size.width - spin.width) / 2,
                                  (inner.size.height - spin.height) / 2, spin.width, spin.height));
    // The picture sits a little above the middle of the height the view
    // was made with, never above its top.
    const double top = std::max(std::trunc(m_createdHeight * 0.5 - 70), 0.0);
    m_coverImage->setFrame(ui::Rect((inner.size.width - 90) / 2, top, 90, 90));
}

SessionMgrProtocol* ZavZXBaseWebView::Sessions() const { return m_locator.GetSessionMgr(); }

std::string ZavZXBaseWebView::modifyURL(const std::string& url) {
    SessionMgrProtocol* sessions = Sessions();
    if (sessions == nullptr) return url;
    const platform::Value current = sessions->GetCurentConnectAddr(kNewsQuoteSession);
    const std::string ip = current["ip"].StringValue();
    if (!ip.empty() && !current["port"].StringValue().empty())
        return ReplaceQuoteHostMarkers(url, current, platform::Value());
    return ReplaceQuoteHostMarkers(url, platform::Value(), sessions->GetCfgAddr("100"));
}

void ZavZXBaseWebView::loadPage(const std::string& url) {
    m_url = url;
    loadPage();
}

void ZavZXBaseWebView::loadPage() {
    const bool black = core::ZavUtil::GetSkinScheme() != 0;
    const uint64_t broker = m_env.brokerId ? m_env.brokerId() : 0;
    // The host markers' "#" must be gone before the query finds the
    // fragment.
    std::string url = ComposeNewsPageUrl(modifyURL(m_url), black, broker);
    url = EscapeNewsPageUrl(url, m_type);
    // A local page named by its path loads as a file address.
    if (!url.empty() && url.front() == '/') url = "file://" + url;
    m_loadedUrl = url;
    m_web->loadRequest(url);
}

void ZavZXBaseWebView::changeRefreshBackGround() {
    const std::shared_ptr<core::ColourInfo> colours = m_locator.GetColorInfo();
    const ui::Color back = shell::TableColour(colours.get(), core::ColourProperty::table_BackColor,
                                              ui::Color::White());
    m_refresh->header().setBackgroundColor(back);
    if (!m_pullBackground) {
        m_pullBackground = std::make_shared<ui::View>(
            ui::Rect(0, -frame().size.height, frame().size.width, frame().size.height));
        m_refresh->header().addSubview(m_pullBackground);
    }
    m_pullBackground->setBackgroundColor(back);
}

void ZavZXBaseWebView::changeScheme() {
    const bool black = core::ZavUtil::GetSkinScheme() != 0;
    const std::shared_ptr<core::ColourInfo> colours = m_locator.GetColorInfo();
    const ui::Color back = shell::TableColour(colours.get(), core::ColourProperty::table_BackColor,
                                              black ? ui::Color::Black() : ui::Color::White());
    m_refresh->setBackgroundColor(back);
    m_refresh->header().setBackgroundColor(back);
    if (m_pullBackground) m_pullBackground->setBackgroundColor(back);
    m_cover->setBackgroundColor(back);
    setBackgroundColor(back);
}

void ZavZXBaseWebView::refreshWebView() { m_web->reload(); }

void ZavZXBaseWebView::webViewDidStartLoad(ui::WebView&) { m_pageLoaded = false; }

void ZavZXBaseWebView::webViewDidFinishLoad(ui::WebView& webView) {
    // The status is the load's own: a host's 404 covers its page, and the
    // next page that loads well (a local one too, which has no status)
    // lifts the cover again.
    m_statusCode = webView.httpStatus();
    m_refresh->endRefreshing();
    if (m_activity->isAnimating()) m_activity->stopAnimating();
    const bool reachable = !m_env.networkReachable || m_env.networkReachable();
    m_cover->setHidden(reachable && m_statusCode != 404);
    m_pageLoaded = true;
    if (onPageLoaded) onPageLoaded();
}

void ZavZXBaseWebView::didFailLoadWithError(ui::WebView& webView, const std::string&) {
    m_pageLoaded = false;
    m_statusCode = webView.httpStatus();
    m_refresh->endRefreshing();
    if (m_activity->isAnimating()) m_activity->stopAnimating();
    m_cover->setHidden(false);
}

bool ZavZXBaseWebView::shouldStartLoadWithRequest(ui::WebView& webView, const std::string& url,
                                                  ui::WebNavigationType) {
    return DecideUrl(url, webView.RequestIsForMainFrame());
}

trade::PageAddressRule ZavZXBaseWebView::Rule() const {
    return {m_env.webAppFolder, ui::WebView::AllowedHosts()};
}

std::vector<PageTradeAccount> ZavZXBaseWebView::LoggedInAccounts() const {
    return m_env.loggedInAccounts ? m_env.loggedInAccounts() : std::vector<PageTradeAccount>();
}

NewsPageState ZavZXBaseWebView::State(bool mainFrame) {
    NewsPageState state;
    state.rule = Rule();
    state.shownPage = m_web->url();
    state.mainFrame = mainFrame;
    state.pageUrl = m_url;
    state.code = m_code;
    state.setcode = m_setcode;
    state.blackSkin = core::ZavUtil::GetSkinScheme() != 0;
    state.expand = [this](const std::string& url) { return modifyURL(url); };
    state.quoteHost = [this] {
        SessionMgrProtocol* sessions = Sessions();
        return sessions ? sessions->GetCurentConnectAddr(kNewsQuoteSession) : platform::Value();
    };
    state.openItem = m_env.openItem;
    state.mainHostType = [this] {
        const std::vector<PageTradeAccount> all = LoggedInAccounts();
        return all.empty() ? 0 : all.front().hostType;
    };
    state.brokerSetting = m_env.brokerSetting;
    return state;
}

bool ZavZXBaseWebView::DecideUrl(const std::string& url, bool mainFrame) {
    // The quote core reads the address of the script call it serves.
    if (IsScriptFormUrl(url)) m_lastScriptUrl = url;
    const NewsPageAction action = DecideNewsPageAddress(url, State(mainFrame));
    Carry(action);
    return action.kind == NewsPageAction::Kind::kLoad;
}

void ZavZXBaseWebView::Carry(const NewsPageAction& action) {
    using Kind = NewsPageAction::Kind;
    switch (action.kind) {
        case Kind::kLoad:
        case Kind::kNone:
        case Kind::kRefused:
            return;
        case Kind::kPush:
            Push(action.message);
            return;
        case Kind::kQuoteCore: {
            // The quote core reads the same address the page loaded.
            const platform::Value message =
                m_locator.webViewShouldStartLoadWithRequest(nullptr, m_lastScriptUrl);
            if (message.IsDictionary()) Push(message.Dict());
            return;
        }
        case Kind::kSelfSelected: {
            const std::shared_ptr<core::ZAVZXGProtocol> zxg = m_locator.GetZXGProtocol();
            const platform::Array entries = zxg ? zxg->GetAllZXG() : platform::Array();
            Evaluate(ListScript(action.function, SelfSelectedListText(entries)));
            return;
        }
        case Kind::kResize:
            // A height measured at another width than the view's is not
            // the page's: the engine lays a page out at its default zoom
            // for a moment after its view is resized or a document loads.
            // The page asks again once it is laid out at the view's width.
            if (action.width > 0 && std::abs(action.width - m_web->bounds().width()) >= 1) return;
            if (m_notify != nullptr) m_notify->OnResize(*this, action.height);
            return;
        case Kind::kFileRequest:
            SendFileRequest(action.name, action.flag, action.function);
            return;
        case Kind::kBlockRequest:
            SendBlockRequest(action.name, action.function);
            return;
        case Kind::kTradeCall:
            SendTradeCall(action.call, action.flag);
            return;
        case Kind::kServiceCall: {
            SessionMgrProtocol* sessions = Sessions();
            if (sessions == nullptr) return;
            const FrameFormCall& call = action.call;
            sessions->CallKwLGBK(call.funcId, action.body, action.session,
                                 Record("OnReceiveWebKwLData:Option:",
                                        WebParam(call.formId, call.funcId, call.answerFunction)));
            return;
        }
        case Kind::kSelectTab:
            if (m_env.selectTab) m_env.selectTab(action.name);
            return;
        case Kind::kRunCommand:
            if (m_env.runCommand) m_env.runCommand();
            return;
        case Kind::kTradeAccounts:
            AnswerLater(action.call, 0, [](ZavZXBaseWebView& view) {
                return TradeAccountListText(view.LoggedInAccounts());
            });
            return;
        case Kind::kLocationOff:
            // Location is off on a machine without a location service: the
            // page is told so on the next turn, as the device tells it.
            AnswerLater(action.call, 1,
                        [](ZavZXBaseWebView&) { return std::string(kLocationOff); });
            return;
        case Kind::kDial:
            if (m_env.dial) m_env.dial(action.name);
            return;
    }
}

void ZavZXBaseWebView::AnswerLater(const FrameFormCall& call, int64_t code,
                                   std::function<std::string(ZavZXBaseWebView&)> data) {
    platform::RunLoop::Main().PostDelayed(
        0,
        [sink = m_sink, function = call.answerFunction, formId = call.formId, funcId = call.funcId,
         code, data = std::move(data)] {
            ZavZXBaseWebView* view = sink->view;
            if (view == nullptr) return;
            view->Evaluate(FourValueScript(function, formId, funcId, code, data(*view)));
        },
        this);
}

void ZavZXBaseWebView::Push(const platform::Dictionary& message) {
    shell::PushToRouter(m_vcdelegate, platform::Value(message));
}

void ZavZXBaseWebView::Evaluate(const std::string& script) {
    if (script.empty()) return;
    if (onScript) onScript(script);
    m_web->evaluateJavaScript(script);
}

SessionCallParamRef ZavZXBaseWebView::Record(const char* operation, platform::Value param) {
    using Op = void (Sink::*)(const platform::Value&, const platform::Value&);
    Op op = &Sink::KwL;
    const std::string name = operation;
    if (name == "OnReceiveWebJYData:Option:") op = &Sink::JY;
    if (name == "OnInfoTextRecive:Option:") op = &Sink::File;
    if (name == "OnHQXmlBlockRecive:Param:") op = &Sink::Block;
    return std::make_shared<const SessionCallParam>(m_sink, platform::Operation2(op, operation),
                                                    std::move(param));
}

// ---- Requests and answers ---------------------------------------------------------

void ZavZXBaseWebView::SendFileRequest(const std::string& name, uint32_t flag,
                                       const std::string& function) {
    SessionMgrProtocol* sessions = Sessions();
    if (sessions == nullptr) return;
    platform::Array param{name, function, std::to_string(flag)};
    sessions->CallRedirectJob(4631, 0, 0, FileRequestRecord(name, flag), kNewsQuoteSession,
                              Record("OnInfoTextRecive:Option:", std::move(param)));
}

void ZavZXBaseWebView::SendBlockRequest(const std::string& blockId, const std::string& function) {
    SessionMgrProtocol* sessions = Sessions();
    if (sessions == nullptr) return;
    sessions->CallRedirectJob(4632, 0, 0, BlockRequestRecord(m_setcode, m_code, blockId),
                              kNewsQuoteSession,
                              Record("OnHQXmlBlockRecive:Param:", WebParam("", "", function)));
}

void ZavZXBaseWebView::OnInfoTextRecive(const platform::Value& answer,
                                        const platform::Value& param) {
    const std::optional<std::string> text = ReadFileAnswer(answer["KEY_DATA"].Bytes());
    if (!text) return;
    Evaluate(FileScript(param[size_t(1)].StringValue(), param[size_t(0)].StringValue(), *text));
}

void ZavZXBaseWebView::OnHQXmlBlockRecive(const platform::Value& answer,
                                          const platform::Value& param) {
    const std::optional<std::string> text = ReadBlockAnswer(answer["KEY_DATA"].Bytes());
    if (!text) return;
    Evaluate(BlockScript(param["callBackFun"].StringValue(), *text));
}

// ---- Trade and service calls ---------------------------------------------------------

trade::WebTradeAccount* ZavZXBaseWebView::PickAccount(const std::string& sessionKey) {
    trade::WebTradeAccounts* accounts = m_env.tradeAccounts;
    if (accounts == nullptr) return nullptr;
    if (sessionKey == "CurrentPT") return accounts->ActiveAccount(0);
    if (sessionKey == "CurrentXY") return accounts->ActiveAccount(1);
    const std::vector<PageTradeAccount> all = LoggedInAccounts();
    if (sessionKey.empty()) {
        // The main account: the first one logged in.
        if (!all.empty()) return accounts->ActiveAccount(unsigned(all.front().hostType));
        for (unsigned host = 0; host <= 4; ++host)
            if (trade::WebTradeAccount* account = accounts->ActiveAccount(host)) return account;
        return nullptr;
    }
    // The account of the session the page names, not the active one of its
    // host type: with two accounts of one type logged in, each page trades
    // on the account it named. A session no account is logged in on gets
    // none.
    return accounts->SessionAccount(platform::TextIntegerValue(sessionKey));
}

void ZavZXBaseWebView::SendTradeCall(const FrameFormCall& call, uint32_t function) {
    const platform::Dictionary& o = call.args;
    trade::WebTradeAccount* account = PickAccount(o["SessionID"].StringValue());
    if (account == nullptr) {
        AnswerLater(call, kNoAccount, [](ZavZXBaseWebView&) { return std::string(); });
        return;
    }
    const platform::Value& fields = o["JYParam"];
    if (!fields.IsArray()) return;
    const std::optional<std::string> text = trade::BuildWebRequest(*account, fields.Elements());
    if (!text) return;
    account->Send(function, *text,
                  Record("OnReceiveWebJYData:Option:",
                         WebParam(call.formId, call.funcId, call.answerFunction)));
}

void ZavZXBaseWebView::OnReceiveWebKwLData(const platform::Value& answer,
                                           const platform::Value& param) {
    const std::string formId = param["formId"].StringValue();
    const PageAnswer out = NamedServiceAnswer(answer.Dict(), formId);
    Evaluate(FourValueScript(param["callBackFun"].StringValue(), formId,
                             param["funcId"].StringValue(), out.code, out.data));
}

void ZavZXBaseWebView::OnReceiveWebJYData(const platform::Value& answer,
                                          const platform::Value& param) {
    const std::string formId = param["formId"].StringValue();
    const std::string funcId = param["funcId"].StringValue();
    std::string data =
        trade::WebAnswerText(answer.Dict(), int32_t(platform::TextIntegerValue(funcId)));
    if (formId.find("_UrlEncode") != std::string::npos) data = PercentEscapeAll(data);
    Evaluate(FourValueScript(param["callBackFun"].StringValue(), formId, funcId,
                             answer["ERR_CODE"].IntegerValue(), data));
}

}  // namespace messages
