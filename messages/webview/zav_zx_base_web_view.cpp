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

constexpr int kSessionQuote = 0;
constexpr int kSessionTradeServices = 6;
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
    const platform::Value current = sessions->GetCurentConnectAddr(kSessionQuote);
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
    std::string url = modifyURL(ComposeNewsPageUrl(m_url, black, broker));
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

void ZavZXBaseWebView::webViewDidFinishLoad(ui::WebView& webView) {
    // The status is the load's own: a host's 404 covers its page, and the
    // next page that loads well (a local one too, which has no status)
    // lifts the cover again.
    m_statusCode = webView.httpStatus();
    m_refresh->endRefreshing();
    if (m_activity->isAnimating()) m_activity->stopAnimating();
    const bool reachable = !m_env.networkReachable || m_env.networkReachable();
    m_cover->setHidden(reachable && m_statusCode != 404);
}

void ZavZXBaseWebView::didFailLoadWithError(ui::WebView& webView, const std::string&) {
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

bool ZavZXBaseWebView::PageAdmitted() const {
    return trade::ConfinePageAddress(m_web->url(), Rule()).has_value();
}

void ZavZXBaseWebView::PushOpened(const platform::Dictionary& message, const std::string& what) {
    const trade::PageAddressRule rule = Rule();
    std::string refused;
    std::optional<platform::Dictionary> confined = ConfineOpenedAddress(
        message, rule, [this](const std::string& url) { return modifyURL(url); }, refused);
    if (confined)
        Push(*confined);
    else
        Refuse(what + " " + refused);
}

void ZavZXBaseWebView::Refuse(const std::string& what) const {
    platform::SystemLogf("news page call refused (%s) from %s", what.c_str(), m_web->url().c_str());
}

bool ZavZXBaseWebView::DecideUrl(const std::string& url, bool mainFrame) {
    if (std::optional<ScriptFormCall> call = ParseScriptForm(url)) {
        m_lastScriptUrl = url;
        ServeScriptForm(*call, mainFrame);
        return false;
    }
    if (IsFrameFormUrl(url)) {
        std::optional<FrameFormCall> call = ParseFrameForm(url);
        if (!call) return false;
        if (call->word == "CallKwL") {
            if (!mainFrame)
                Refuse("CallKwL " + call->funcId + " in a sub-frame");
            else if (!PageAdmitted())
                Refuse("CallKwL " + call->funcId);
            else
                ServeCallKwL(*call);
            return false;
        }
        if (call->word == "WebCall" && IsServedWebCall(call->funcId)) {
            ServeWebCall(*call, mainFrame);
            return false;
        }
        return true;
    }
    // The page itself goes only where the pages' address rule lets it; its
    // frames are kept by the web view's own policy.
    return !mainFrame || trade::AdmitTopLevelPage(url, Rule(), "news");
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

// ---- Script form ------------------------------------------------------------------

void ZavZXBaseWebView::ServeScriptForm(const ScriptFormCall& call, bool mainFrame) {
    // Every call is served to a page the address rule admits only, and (but
    // the height a frame asks its container for) to its top-level frame.
    const bool command = call.word == "Get_Ret" || call.word == "Get_Size";
    const std::string what =
        command || call.functionDecoded.empty() ? call.word : call.functionDecoded;
    if (!mainFrame && call.word != "Get_Size") return Refuse(what + " in a sub-frame");
    if (!PageAdmitted()) return Refuse(what);
    if (call.word == "Get_Ret") {
        const GetRetRequest request = ReadGetRet(call, m_code, m_setcode, m_env.webAppFolder,
                                                 core::ZavUtil::GetSkinScheme() != 0);
        switch (request.kind) {
            case GetRetRequest::Kind::kNothing:
                return;
            case GetRetRequest::Kind::kRefused:
                return Refuse("Get_Ret " + request.refused);
            case GetRetRequest::Kind::kMessage:
                PushOpened(request.message, "Get_Ret");
                return;
            case GetRetRequest::Kind::kQuoteCore: {
                // The quote core reads the same address the page loaded.
                const platform::Value message =
                    m_locator.webViewShouldStartLoadWithRequest(nullptr, m_lastScriptUrl);
                if (message.IsDictionary()) Push(message.Dict());
                return;
            }
            case GetRetRequest::Kind::kSelfSelected: {
                const std::shared_ptr<core::ZAVZXGProtocol> zxg = m_locator.GetZXGProtocol();
                const platform::Array entries = zxg ? zxg->GetAllZXG() : platform::Array();
                Evaluate(ListScript(call.answerFunction, SelfSelectedListText(entries)));
                return;
            }
        }
        return;
    }
    if (call.word == "Get_Size") {
        std::optional<platform::Value> args = platform::ReadJson(call.argsText);
        if (!args || !args->IsArray() || args->Count() == 0) return;
        const double height = (*args)[size_t(0)]["resizewebview"].DoubleValue();
        if (m_notify != nullptr) m_notify->OnResize(*this, height);
        return;
    }
    if (call.functionDecoded == "GetLocalFile") {
        if (call.args.empty()) return;
        const platform::Value& first = call.args[0];
        const std::string name = first["filename"].StringValue();
        if (!IsPlainFileName(name)) return Refuse("GetLocalFile " + name);
        SendFileRequest(name, uint32_t(first["filetype"].IntegerValue()), call.word);
        return;
    }
    SendBlockRequest(call.functionRaw, call.word);
}

void ZavZXBaseWebView::SendFileRequest(const std::string& name, uint32_t flag,
                                       const std::string& function) {
    SessionMgrProtocol* sessions = Sessions();
    if (sessions == nullptr) return;
    platform::Array param{name, function, std::to_string(flag)};
    sessions->CallRedirectJob(4631, 0, 0, FileRequestRecord(name, flag), kSessionQuote,
                              Record("OnInfoTextRecive:Option:", std::move(param)));
}

void ZavZXBaseWebView::SendBlockRequest(const std::string& blockId, const std::string& function) {
    SessionMgrProtocol* sessions = Sessions();
    if (sessions == nullptr) return;
    sessions->CallRedirectJob(4632, 0, 0, BlockRequestRecord(m_setcode, m_code, blockId),
                              kSessionQuote,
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

// ---- Frame form ----------------------------------------------------------------------

trade::WebTradeAccount* ZavZXBaseWebView::PickAccount(const std::string& sessionKey) {
    trade::WebTradeAccounts* accounts = m_env.tradeAccounts;
    if (accounts == nullptr) return nullptr;
    if (sessionKey == "CurrentPT") return accounts->ActiveAccount(0);
    if (sessionKey == "CurrentXY") return accounts->ActiveAccount(1);
    const std::vector<PageTradeAccount> all =
        m_env.loggedInAccounts ? m_env.loggedInAccounts() : std::vector<PageTradeAccount>();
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

void ZavZXBaseWebView::ServeCallKwL(const FrameFormCall& call) {
    if (!call.argsParsed) return;
    const platform::Dictionary& o = call.args;
    const platform::Value param = WebParam(call.formId, call.funcId, call.answerFunction);
    const std::string sessionType = o["SessionType"].StringValue();
    if (sessionType == "JYSession") {
        trade::WebTradeAccount* account = PickAccount(o["SessionID"].StringValue());
        const platform::Value& fields = o["JYParam"];
        std::optional<std::string> text;
        if (account != nullptr && fields.IsArray())
            text = trade::BuildWebRequest(*account, fields.Elements());
        if (account == nullptr) {
            platform::RunLoop::Main().PostDelayed(
                0,
                [sink = m_sink, param] {
                    if (sink->view)
                        sink->view->Evaluate(FourValueScript(
                            param["callBackFun"].StringValue(), param["formId"].StringValue(),
                            param["funcId"].StringValue(), kNoAccount, ""));
                },
                this);
            return;
        }
        if (!text) return;
        account->Send(uint32_t(platform::TextIntegerValue(call.funcId)), *text,
                      Record("OnReceiveWebJYData:Option:", param));
        return;
    }
    SessionMgrProtocol* sessions = Sessions();
    if (sessions == nullptr) return;
    const int session = sessionType == "FWSession" ? kSessionTradeServices : kSessionQuote;
    const std::optional<std::string> body = platform::WriteJson(o["KwLParam"]);
    if (!body) return;
    sessions->CallKwLGBK(call.funcId, *body, session, Record("OnReceiveWebKwLData:Option:", param));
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

void ZavZXBaseWebView::ServeWebCall(const FrameFormCall& call, bool mainFrame) {
    const platform::Dictionary& a = call.args;
    const std::string& id = call.funcId;
    // Every command is for the top-level page only, and for a page the
    // address rule admits: one that opens a screen or a trade login as much
    // as one that reads data.
    if (!mainFrame) {
        Refuse(id + " in a sub-frame");
    } else if (!PageAdmitted()) {
        Refuse(id);
    } else if (id == "zavOpenUrl") {
        std::optional<platform::Dictionary> message = OpenUrlMessage(
            a, modifyURL(m_url), m_env.webAppFolder,
            Sessions() ? Sessions()->GetCurentConnectAddr(kSessionQuote) : platform::Value());
        if (message)
            PushOpened(*message, "zavOpenUrl");
        else
            Refuse("zavOpenUrl " + a["OpenUrl"].StringValue());
    } else if (id == "zavOpenNativeModule") {
        ServeOpenNativeModule(a);
    } else if (id == "zavLoginTrade") {
        platform::Dictionary m{{"MSGTYPE", "LoginTrade"}};
        const std::string host = a["HostType"].StringValue();
        if (!host.empty()) m.Set("PARAM0", host);
        Push(m);
    } else if (id == "zavJumpPage") {
        const std::string page = a["JumpPageID"].StringValue();
        if (!page.empty() && m_env.selectTab) m_env.selectTab(page);
    } else if (id == "zavOpenJyFunc") {
        if (a["OpenID"].StringValue() != "zavJycc") return;
        const std::vector<PageTradeAccount> all =
            m_env.loggedInAccounts ? m_env.loggedInAccounts() : std::vector<PageTradeAccount>();
        const int host = all.empty() ? 0 : all.front().hostType;
        auto setting = [this](const char* key) {
            return m_env.brokerSetting ? m_env.brokerSetting("HQ", key) : std::string();
        };
        Push(platform::Dictionary{
            {"MSGTYPE", "JyURL"},
            {"PARAM0", PositionPagePath(host, setting("HQGGCC_PT"), setting("HQGGCC_XY"))},
            {"PARAM1", "持仓查询"}});
    } else if (id == "zavEnumTradeAcc") {
        const platform::Value param = WebParam(call.formId, call.funcId, call.answerFunction);
        platform::RunLoop::Main().PostDelayed(
            0,
            [sink = m_sink, param] {
                ZavZXBaseWebView* view = sink->view;
                if (view == nullptr) return;
                const std::vector<PageTradeAccount> all = view->m_env.loggedInAccounts
                                                              ? view->m_env.loggedInAccounts()
                                                              : std::vector<PageTradeAccount>();
                view->Evaluate(FourValueScript(
                    param["callBackFun"].StringValue(), param["formId"].StringValue(),
                    param["funcId"].StringValue(), 0, TradeAccountListText(all)));
            },
            this);
    } else if (id == "zavGetLocation") {
        // Location is off on a machine without a location service: the page
        // is told so on the next turn, as the device tells it.
        const platform::Value param = WebParam(call.formId, call.funcId, call.answerFunction);
        platform::RunLoop::Main().PostDelayed(
            0,
            [sink = m_sink, param] {
                if (sink->view)
                    sink->view->Evaluate(FourValueScript(
                        param["callBackFun"].StringValue(), param["formId"].StringValue(),
                        param["funcId"].StringValue(), 1, kLocationOff));
            },
            this);
    } else if (id == "zavCallTel") {
        const std::string number = a["PhoneNum"].StringValue();
        if (!IsDialNumber(number)) return Refuse("zavCallTel " + number);
        if (m_env.dial) m_env.dial(number);
    }
}

void ZavZXBaseWebView::ServeOpenNativeModule(const platform::Dictionary& args) {
    const std::string id = args["OpenID"].StringValue();
    if (id == "HQGG") {
        Push(OpenStockMessage(args["OpenParam"].Dict()));
        return;
    }
    if (id == "HQXGRL") {
        Push(platform::Dictionary{{"MSGTYPE", "PTXGRL"}});
        return;
    }
    const NewsWebEnvironment::OpenItem item =
        m_env.openItem ? m_env.openItem(id) : NewsWebEnvironment::OpenItem{};
    if (item.type == "JyURL") {
        Push(platform::Dictionary{
            {"MSGTYPE", "JyURL"}, {"PARAM0", item.runTag}, {"PARAM1", item.title}});
    } else if (item.type == "Command") {
        if (m_env.runCommand) m_env.runCommand();
    } else if (m_env.selectTab) {
        m_env.selectTab(id);
    }
}

}  // namespace messages
