// What a news page may ask of the client through its bridge: the address
// every screen-opening command hands over goes through the pages' address
// rule, a frame inside the page gets no command at all, and a trade call
// that names a session trades on that session's account.
#include "zav_zx_base_web_view.h"

#include "../shell_screens/screen_fixture.h"
#include "json/value_json.h"
#include "log/system_log.h"
#include "news_bridge_url.h"
#include "web_engine_release.h"
#include "web_trade_account.h"

// A namespace of its own: the tests of a subsystem build in unity batches.
namespace news_page_calls {

constexpr int kBound = 30000;  // ms; every wait ends on an event well before
constexpr char kRefused[] = "news page call refused";

constexpr const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8">
<title>ready</title><script>
function call(u) { location.href = u; }
function onAnswer(form, func, code, data) { document.title = [form, func, code, data].join('|'); }
window.onmessage = function (e) { document.title = e.data; };
</script></head><body></body></html>)";

// A frame of the page that tries the commands that open screens, one a
// turn, then tells the page it is done.
constexpr const char* kFrame = R"(<!doctype html><html><head><script>
var calls = [
  'zav-frame:WebCall;;f;;zavLoginTrade;;%7B%22HostType%22%3A%22frame%22%7D;;',
  'zav-frame:WebCall;;f;;zavOpenUrl;;%7B%22OpenUrl%22%3A%22page.html%22%2C%22OpenParam%22%3A%7B%22UrlType%22%3A%22Relative%22%7D%7D;;',
  'zav-frame:WebCall;;f;;zavOpenNativeModule;;%7B%22OpenID%22%3A%22HQXGRL%22%7D;;',
  'js-frame:Get_Ret;;0;;0;;x;;%5B%7B%22gntype%22%3A%229%22%7D%2C%7B%7D%2C%7B%7D%2C%7B%7D%2C%7B%7D%2C%7B%7D%2C%7B%7D%5D;;'];
function next(i) {
  if (i == calls.length) { parent.postMessage('framed', '*'); return; }
  location.href = calls[i];
  setTimeout(function () { next(i + 1); }, 0);
}
next(0);
</script></head><body></body></html>)";

struct PageRouter : shell::ZavVCProtocol {
    std::vector<platform::Dictionary> messages;
    void OnPushVC(const platform::Value& message) override { messages.push_back(message.Dict()); }
};

// One logged-in trade account that keeps what is sent on it.
struct OneAccount : trade::WebTradeAccount {
    explicit OneAccount(int64_t id) : session(id) {}
    bool WriteCommonFields(IXCommon&) const override { return false; }
    std::optional<std::string> RequestText(const Fields& fields) const override {
        std::string text;
        for (const auto& [id, value] : fields) text += std::to_string(id) + "=" + value + ";";
        return text;
    }
    int64_t Send(uint32_t funcId, const std::string& text, const SessionCallParamRef&) override {
        sent.push_back(std::to_string(funcId) + ":" + text);
        return 1;
    }
    platform::Dictionary Identity() const override { return {}; }
    int64_t session;
    std::vector<std::string> sent;
};

// Two normal accounts logged in, sessions 7 (the first, so the active one
// of host type 0 and the main one) and 9.
struct TwoAccounts : trade::WebTradeAccounts {
    OneAccount first{7}, second{9};
    trade::WebTradeAccount* ActiveAccount(unsigned hostType) override {
        return hostType == 0 ? &first : nullptr;
    }
    trade::WebTradeAccount* SessionAccount(int64_t id) override {
        if (id == first.session) return &first;
        if (id == second.session) return &second;
        return nullptr;
    }
};

std::string Escaped(const std::string& text) { return messages::PercentEscapeAll(text); }

// A "WebCall" of the frame form with a JSON argument object.
std::string WebCall(const std::string& id, const std::string& json) {
    return "zav-frame:WebCall;;f;;" + id + ";;" + Escaped(json) + ";;onAnswer";
}

// A "Get_Ret" of the script form with a JSON argument array.
std::string GetRet(const std::string& json) {
    return "js-frame:Get_Ret;;0;;0;;x;;" + Escaped(json) + ";;";
}

// A "Get_Ret" that opens a news article at the fourth object's address.
std::string Article(const std::string& webpage) {
    return GetRet(R"([{"gntype":"7"},{},{},{"webpage":")" + webpage +
                  R"("},{"param1":"T"},{},{},{}])");
}

class NewsPageCallsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_app = m_caches + "/home/webApp/app";
        WriteAt(m_app + "/t/page.html", kPage);
        WriteAt(m_app + "/t/frame.html", kFrame);
        WriteAt(m_caches + "/home/outside.html", kPage);
        ui::WebView::SetAllowedHosts({"http://news.example:8080", "http://127.0.0.1:7709"});
        messages::NewsWebEnvironment env;
        env.webAppFolder = m_app;
        env.tradeAccounts = &m_accounts;
        env.loggedInAccounts = [] {
            return std::vector<messages::PageTradeAccount>{{"K1", "", {"F1"}, 0, 7},
                                                           {"K2", "", {"F2"}, 0, 9}};
        };
        m_view = std::make_shared<messages::ZavZXBaseWebView>(ui::Rect{0, 0, 375, 500}, m_locator,
                                                              env, m_app + "/t/page.html", 0);
        m_view->setVcdelegate(m_router);
        m_view->onScript = [this](const std::string& script) { m_scripts.push_back(script); };
        m_view->loadPage();
    }
    void TearDown() override {
        m_view.reset();
        ui::WebView::SetAllowedHosts({});
        ScreenTest::TearDown();
    }
    bool Wait(const std::function<bool()>& condition) {
        return ui::WebView::ProcessEventsUntil(
            [&] {
                m_driver.RunTurn();
                return condition();
            },
            kBound);
    }
    bool WaitForTitle(const std::string& title) {
        return Wait([&] { return m_view->webView().title() == title; });
    }
    static size_t Count(const platform::LogCapture& log, std::string_view text) {
        size_t n = 0;
        for (const std::string& line : log.Lines()) n += line.find(text) != std::string::npos;
        return n;
    }

    std::string m_app;
    TwoAccounts m_accounts;
    std::shared_ptr<PageRouter> m_router = std::make_shared<PageRouter>();
    std::shared_ptr<messages::ZavZXBaseWebView> m_view;
    std::vector<std::string> m_scripts;
};

// Every command that hands an address to a screen, with addresses that must
// open and addresses that must not: a refused one opens nothing and leaves
// one log line.
TEST_F(NewsPageCallsTest, EveryOpenedAddressGoesThroughTheOneRule) {
    // The calls come from the page of the folder the view shows.
    ASSERT_TRUE(WaitForTitle("ready"));
    // The quote connection fills in the host markers (127.0.0.1:7709).
    m_fake->ConnectSession(0, std::make_shared<const SessionCallParam>(
                                  std::make_shared<platform::Object>(), platform::Operation1()));
    const std::string app = m_app;
    struct Case {
        std::string url;
        const char* type;     // the screen it opens, nullptr: refused
        const char* key;      // the member that carries the address
        std::string address;  // as the screen gets it
    };
    const std::vector<Case> cases{
        // "zavOpenUrl" by URL kind: relative to the page, in the folder, as given.
        {WebCall("zavOpenUrl", R"({"OpenUrl":"d.html","OpenParam":{"UrlType":"Relative"}})"),
         "ZavOpenWebViewController", "PARAM1", app + "/t/d.html"},
        {WebCall("zavOpenUrl",
                 R"({"OpenUrl":"../../../../etc/passwd","OpenParam":{"UrlType":"Relative"}})"),
         nullptr, "", ""},
        {WebCall(
             "zavOpenUrl",
             R"({"OpenUrl":"%2e%2e/%2e%2e/%2e%2e/%2e%2e/etc/passwd","OpenParam":{"UrlType":"Relative"}})"),
         nullptr, "", ""},
        {WebCall("zavOpenUrl", R"({"OpenUrl":"t/d.html","OpenParam":{"UrlType":"Absolute"}})"),
         "ZavOpenWebViewController", "PARAM1",
         std::filesystem::weakly_canonical(app + "/t/d.html").string()},
        {WebCall("zavOpenUrl", R"({"OpenUrl":"../../x","OpenParam":{"UrlType":"Absolute"}})"),
         nullptr, "", ""},
        {WebCall("zavOpenUrl", R"({"OpenUrl":"file:///etc/passwd"})"), nullptr, "", ""},
        {WebCall("zavOpenUrl", R"({"OpenUrl":"file://)" + app + R"(/t/page.html"})"),
         "ZavOpenWebViewController", "PARAM1", "file://" + app + "/t/page.html"},
        {WebCall("zavOpenUrl", R"({"OpenUrl":"/etc/passwd"})"), nullptr, "", ""},
        {WebCall("zavOpenUrl", R"({"OpenUrl":"http://news.example:8080/n/1.html"})"),
         "ZavOpenWebViewController", "PARAM1", "http://news.example:8080/n/1.html"},
        {WebCall("zavOpenUrl", R"({"OpenUrl":"http://#HQIP#:#HQPORT#/n/2.html"})"),
         "ZavOpenWebViewController", "PARAM1", "http://127.0.0.1:7709/n/2.html"},
        {WebCall("zavOpenUrl", R"({"OpenUrl":"https://evil.example/"})"), nullptr, "", ""},
        {WebCall("zavOpenUrl", R"x({"OpenUrl":"javascript:alert(1)"})x"), nullptr, "", ""},
        // Nothing to open still opens the list screen without an address.
        {WebCall("zavOpenUrl", R"({"OpenName":"N"})"), "ZavOpenWebViewController", "PARAM0", "N"},
        // Shared pages and the system browser.
        {WebCall("zavOpenUrl", R"({"OpenUrl":"file:///etc/passwd","ShareInfo":{"jihui":"1"}})"),
         nullptr, "", ""},
        {WebCall("zavOpenUrl",
                 R"({"OpenUrl":"http://news.example:8080/a","ShareInfo":{"DisableShare":"1"}})"),
         "ZavFindDetailViewController", "PARAM1", "http://news.example:8080/a"},
        {WebCall("zavOpenUrl", R"({"OpenUrl":"https://evil.example/","ShareInfo":{"Title":"T"}})"),
         nullptr, "", ""},
        {WebCall("zavOpenUrl",
                 R"({"OpenUrl":"http://news.example:8080/","ShareInfo":{"Title":"T"}})"),
         "NetURLDetail", "PARAM4", "http://news.example:8080/"},
        {WebCall("zavOpenUrl", R"({"OpenType":"browser","OpenUrl":"https://evil.example/"})"),
         nullptr, "", ""},
        {WebCall("zavOpenUrl",
                 R"({"OpenType":"browser","OpenUrl":"file://)" + app + R"(/t/page.html"})"),
         nullptr, "", ""},
        {WebCall("zavOpenUrl", R"({"OpenType":"browser","OpenUrl":"http://news.example:8080/b"})"),
         "ZavOpenUrl", "PARAM1", "http://news.example:8080/b"},
        // Trade pages by path.
        {WebCall("zavOpenUrl",
                 R"({"OpenUrl":"jyhtml/works/cc.html","OpenParam":{"WebViewType":"JyURL"}})"),
         "JyURL", "PARAM0", "jyhtml/works/cc.html"},
        {WebCall("zavOpenUrl",
                 R"({"OpenUrl":"jyhtml/%2e%2e/%2e%2e/x","OpenParam":{"WebViewType":"JyURL"}})"),
         nullptr, "", ""},
        // "Get_Ret": a news article at the fourth object's address, and the
        // web stock page of "mainhtml".
        {Article("/etc/passwd"), nullptr, "", ""},
        {Article("file:///etc/passwd"), nullptr, "", ""},
        {Article(app + "/../../../../etc/passwd"), nullptr, "", ""},
        {Article(app + "/t/page.html"), "NetURLDetail", "PARAM4", app + "/t/page.html"},
        {Article("http://news.example:8080/n/3.html"), "NetURLDetail", "PARAM4",
         "http://news.example:8080/n/3.html"},
        {Article("https://evil.example/"), nullptr, "", ""},
        {GetRet(R"([{"gntype":2,"webpage":"../../../../etc/passwd"}])"), nullptr, "", ""},
        {GetRet(R"([{"gntype":2,"webpage":"f10/f10.html"}])"), "EZavWebGGDetailController",
         "PARAM3",
         std::filesystem::weakly_canonical(app + "/mainhtml/f10/f10.html").string() +
             "?color=white"},
    };
    for (const Case& c : cases) {
        m_router->messages.clear();
        platform::LogCapture log;
        EXPECT_FALSE(m_view->DecideUrl(c.url, true)) << c.url;
        if (c.type == nullptr) {
            EXPECT_TRUE(m_router->messages.empty()) << c.url;
            EXPECT_EQ(Count(log, kRefused), 1u) << c.url;
            continue;
        }
        ASSERT_EQ(m_router->messages.size(), 1u) << c.url;
        EXPECT_EQ(m_router->messages[0]["MSGTYPE"].StringValue(), c.type) << c.url;
        EXPECT_EQ(m_router->messages[0][c.key].StringValue(), c.address) << c.url;
        EXPECT_EQ(Count(log, kRefused), 0u) << c.url;
    }
}

// A frame inside the page, a page of the folder or not, opens no screen and
// no trade login; the page itself still does.
TEST_F(NewsPageCallsTest, AFrameInsideThePageOpensNothing) {
    const std::vector<std::string> navigation{
        WebCall("zavLoginTrade", R"({"HostType":"1"})"),
        WebCall("zavOpenUrl", R"({"OpenUrl":"d.html","OpenParam":{"UrlType":"Relative"}})"),
        WebCall("zavOpenNativeModule", R"({"OpenID":"HQGG","OpenParam":{"ZQSETCODE":1}})"),
        WebCall("zavOpenJyFunc", R"({"OpenID":"zavJycc"})"),
        WebCall("zavJumpPage", R"({"JumpPageID":"HQ"})"),
        GetRet(R"([{"gntype":2,"webpage":"f10/f10.html"}])"),
        GetRet(R"([{"gntype":1}])"),
    };
    platform::LogCapture log;
    for (const std::string& url : navigation) {
        EXPECT_FALSE(m_view->DecideUrl(url, false)) << url;
        EXPECT_TRUE(m_router->messages.empty()) << url;
    }
    EXPECT_EQ(Count(log, "sub-frame"), navigation.size());

    // The same through the engine: a real frame clicks its links.
    ASSERT_TRUE(WaitForTitle("ready"));
    m_view->webView().evaluateJavaScript(
        "var f = document.createElement('iframe'); f.src = 'frame.html';"
        "document.body.appendChild(f);");
    ASSERT_TRUE(WaitForTitle("framed"));
    ASSERT_TRUE(Wait([&] { return Count(log, "sub-frame") == navigation.size() + 4; }));
    m_view->webView().evaluateJavaScript("call('" +
                                         WebCall("zavLoginTrade", R"({"HostType":"top"})") + "')");
    ASSERT_TRUE(Wait([&] { return !m_router->messages.empty(); }));
    ASSERT_EQ(m_router->messages.size(), 1u);
    EXPECT_EQ(m_router->messages[0]["MSGTYPE"].StringValue(), "LoginTrade");
    EXPECT_EQ(m_router->messages[0]["PARAM0"].StringValue(), "top");
}

// Two normal accounts: a page that names a session trades on that
// session's account, not on the active one; a session nobody is logged in
// on is answered as no account, and nothing is sent.
TEST_F(NewsPageCallsTest, ATradeCallGoesOnTheSessionThePageNames) {
    ASSERT_TRUE(WaitForTitle("ready"));
    auto trade = [](const std::string& session) {
        std::string json = R"({"SessionType":"JYSession",)";
        if (!session.empty()) json += R"("SessionID":")" + session + R"(",)";
        json += R"("JYParam":[{"F140":"600000"}]})";
        return "zav-frame:CallKwL;;fm;;1114;;" + Escaped(json) + ";;onAnswer";
    };
    m_view->DecideUrl(trade("9"), true);
    EXPECT_EQ(m_accounts.second.sent, std::vector<std::string>{"1114:140=600000;"});
    EXPECT_TRUE(m_accounts.first.sent.empty());

    m_view->DecideUrl(trade("7"), true);
    m_view->DecideUrl(trade(""), true);           // the main account
    m_view->DecideUrl(trade("CurrentPT"), true);  // the active normal account
    EXPECT_EQ(m_accounts.first.sent.size(), 3u);
    EXPECT_EQ(m_accounts.second.sent.size(), 1u);

    for (const char* unknown : {"11", "x"}) {
        m_scripts.clear();
        m_view->DecideUrl(trade(unknown), true);
        ASSERT_TRUE(Wait([&] { return !m_scripts.empty(); })) << unknown;
        EXPECT_NE(m_scripts[0].find("-10000"), std::string::npos) << m_scripts[0];
    }
    EXPECT_EQ(m_accounts.first.sent.size(), 3u);
    EXPECT_EQ(m_accounts.second.sent.size(), 1u);
}

}  // namespace news_page_calls
