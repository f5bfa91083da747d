// The news web view in the real web engine, headless, over the fake session
// manager: page addresses as loaded, a page's calls through the bridge to
// the session bridge and the router, answers back into the page, the
// addresses the page may go to, the calls refused to pages that are not the
// web application's own, and the load-failed cover.
#include "news_bridge_url.h"
#include "zav_zx_base_web_view.h"

#include "../shell_screens/screen_fixture.h"
#include "log/system_log.h"
#include "page_leave_probe.h"
#include "proxy_process.h"
#include "web_engine_release.h"
#include "web_trade_account.h"

namespace {

constexpr int kBound = 30000;  // ms; every wait ends on an event well before

// A page that shows each answer in its title.
constexpr const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8">
<title>ready</title><script>
function call(u) { location.href = u; }
function onAnswer(form, func, code, data) { document.title = [form, func, code, data].join('|'); }
function onList(list) { document.title = 'list ' + JSON.parse(list).length; }
</script></head><body></body></html>)";

struct PageRouter : shell::ZavVCProtocol {
    std::vector<platform::Dictionary> messages;
    void OnPushVC(const platform::Value& message) override { messages.push_back(message.Dict()); }
};

struct Resize : messages::ZavZXBaseWebViewDelegate {
    double height = 0;
    std::vector<double> heights;  // every height asked for, in order
    void OnResize(messages::ZavZXBaseWebView&, double h) override {
        height = h;
        heights.push_back(h);
    }
};

// A logged-in account of host type 0 that keeps what is sent.
struct Account : trade::WebTradeAccount, trade::WebTradeAccounts {
    bool WriteCommonFields(IXCommon&) const override { return false; }
    std::optional<std::string> RequestText(const Fields& fields) const override {
        std::string text;
        for (const auto& [id, value] : fields) text += std::to_string(id) + "=" + value + ";";
        return text;
    }
    int64_t Send(uint32_t funcId, const std::string& text,
                 const SessionCallParamRef& record) override {
        sent.push_back({funcId, text, record});
        return 1;
    }
    platform::Dictionary Identity() const override { return {}; }
    WebTradeAccount* ActiveAccount(unsigned hostType) override {
        return hostType == 0 ? this : nullptr;
    }
    struct Sent {
        uint32_t funcId;
        std::string text;
        SessionCallParamRef record;
    };
    std::vector<Sent> sent;
};

class NewsWebViewTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_app = m_caches + "/home/webApp/app";
        WriteAt(m_app + "/t/page.html", kPage);
        WriteAt(m_caches + "/home/outside.html", kPage);
    }
    void TearDown() override {
        m_view.reset();
        if (m_hostsSet) ui::WebView::SetAllowedHosts({});
        ScreenTest::TearDown();
    }
    void Make(const std::string& url, int pageType = 0) {
        messages::NewsWebEnvironment env;
        env.webAppFolder = m_app;
        env.brokerId = [] { return uint64_t(12); };
        env.tradeAccounts = &m_account;
        env.loggedInAccounts = [] {
            return std::vector<messages::PageTradeAccount>{{"K1", "张三", {"F1"}, 0, 7}};
        };
        env.dial = [this](const std::string& number) { m_dialled.push_back(number); };
        m_view = std::make_shared<messages::ZavZXBaseWebView>(ui::Rect{0, 0, 375, 500}, m_locator,
                                                              env, url, pageType);
        m_view->setVcdelegate(m_router);
        m_view->setNotify(&m_resize);
        m_view->loadPage();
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
    void Call(const std::string& url) {
        m_view->webView().evaluateJavaScript("call('" + url + "')");
    }
    // The fake's calls of an operation.
    std::vector<FakeSessionMgr::Call> CallsOf(const std::string& op) const {
        std::vector<FakeSessionMgr::Call> out;
        for (const auto& c : m_fake->Calls())
            if (c.op == op) out.push_back(c);
        return out;
    }
    uint32_t LastJob() const { return m_fake->Pending().back(); }
    // Serves the folder caches/www on 127.0.0.1 as one of the client's hosts
    // (until the test ends); answers the host ("http://127.0.0.1:port"), or
    // "" when the server cannot run here.
    std::string ServeAsClientsHost() {
        const std::string python = proxytest::FindProgram("python3");
        if (python.empty()) return {};
        std::filesystem::create_directories(m_caches + "/www");
        uint16_t port = 0;
        bool started = false;
        // A port found free may be taken before the server binds it.
        for (int attempt = 0; attempt < 5 && !started; ++attempt) {
            port = proxytest::FreeLoopbackPort();
            if (port == 0) return {};
            started = m_server.Start(
                {python, "-u", PAGE_SERVER_SCRIPT, std::to_string(port), m_caches + "/www"}, port,
                m_serverLogs.Path("server.log"), 60000);
        }
        if (!started) return {};
        const std::string host = "http://127.0.0.1:" + std::to_string(port);
        ui::WebView::SetAllowedHosts({host});
        m_hostsSet = true;
        return host;
    }
    // Waits until the view's page has loaded and the view took its end
    // (the activity indicator stops then).
    bool WaitForLoadEnd() {
        return Wait(
            [&] { return !m_view->webView().isLoading() && !m_view->activity().isAnimating(); });
    }

    std::string m_app;
    Account m_account;
    std::shared_ptr<PageRouter> m_router = std::make_shared<PageRouter>();
    Resize m_resize;
    std::vector<std::string> m_dialled;
    std::shared_ptr<messages::ZavZXBaseWebView> m_view;
    proxytest::TempDir m_serverLogs;
    proxytest::ProxyProcess m_server;
    bool m_hostsSet = false;
};

TEST_F(NewsWebViewTest, NamedServiceCallReachesTheBridgeAndItsAnswerThePage) {
    Make(m_app + "/t/page.html");
    EXPECT_EQ(m_view->loadedUrl(), "file://" + m_app + "/t/page.html?color=white&qsid=12");
    ASSERT_TRUE(WaitForTitle("ready"));
    EXPECT_FALSE(m_view->coverShown());

    // {"SessionType":"FWSession","KwLParam":{"a":"中"}}
    Call(
        "zav-frame:CallKwL;;form1;;CMS:Q;;"
        "%7B%22SessionType%22%3A%22FWSession%22%2C%22KwLParam%22%3A%7B%22a%22%3A%22%E4%B8%AD%22%7D%"
        "7D"
        ";;onAnswer");
    ASSERT_TRUE(Wait([&] { return !CallsOf("CallKwLGBK").empty(); }));
    const FakeSessionMgr::Call sent = CallsOf("CallKwLGBK").front();
    EXPECT_EQ(sent.name, "CMS:Q");
    EXPECT_EQ(sent.sessionType, 6);
    EXPECT_EQ(sent.body, R"({"a":"中"})");

    // Whatever the server says stays data: quotes, "</script>", breaks.
    m_fake->Answer(LastJob(), {{"ERR_CODE", "0"}, {"KEY_DATA", "a'b\"</script>\r\nc"}});
    EXPECT_TRUE(WaitForTitle("form1|CMS:Q|0|a'b\"</script><br>c")) << m_view->webView().title();

    // An error answer hands over its text; "HQSession" goes to session 0.
    Call(
        "zav-frame:CallKwL;;f2_UrlEncode;;CMS:R;;"
        "%7B%22SessionType%22%3A%22HQSession%22%2C%22KwLParam%22%3A%5B1%5D%7D;;onAnswer");
    ASSERT_TRUE(Wait([&] { return CallsOf("CallKwLGBK").size() == 2; }));
    EXPECT_EQ(CallsOf("CallKwLGBK")[1].sessionType, 0);
    m_fake->Answer(LastJob(), {{"ERR_CODE", "-2"}, {"ERR_INFO", "无权限 x"}});
    EXPECT_TRUE(WaitForTitle("f2_UrlEncode|CMS:R|-2|无权限 x")) << m_view->webView().title();
    // The page's calls leave it shown: no load-failed cover.
    EXPECT_FALSE(m_view->coverShown());
}

TEST_F(NewsWebViewTest, TradeCallsGoOnTheLoggedInAccountNeverAsThePageSays) {
    Make(m_app + "/t/page.html");
    ASSERT_TRUE(WaitForTitle("ready"));
    // The page names the account (field 120) and a price (field 140): the
    // account's own fields are the client's.
    Call(
        "zav-frame:CallKwL;;fm;;1156;;"
        "%7B%22SessionType%22%3A%22JYSession%22%2C%22JYParam%22%3A%5B%7B%22F120%22%3A%22evil%22%2C"
        "%22F140%22%3A%22600000%22%7D%5D%7D;;onAnswer");
    ASSERT_TRUE(Wait([&] { return !m_account.sent.empty(); }));
    EXPECT_EQ(m_account.sent[0].funcId, 1156u);
    EXPECT_EQ(m_account.sent[0].text, "140=600000;");

    // No credit account: -10000 on the next turn, after the decision.
    Call(
        "zav-frame:CallKwL;;fm;;1156;;"
        "%7B%22SessionType%22%3A%22JYSession%22%2C%22SessionID%22%3A%22CurrentXY%22%2C"
        "%22JYParam%22%3A%5B%5D%7D;;onAnswer");
    EXPECT_TRUE(WaitForTitle("fm|1156|-10000|")) << m_view->webView().title();
    EXPECT_EQ(m_account.sent.size(), 1u);

    // The account list and the location, answered on the next turn.
    Call("zav-frame:WebCall;;fa;;zavEnumTradeAcc;;%7B%7D;;onAnswer");
    EXPECT_TRUE(WaitForTitle(
        R"(fa|zavEnumTradeAcc|0|[{"KHH":"K1","Name":"张三","ZJZH":["F1"],"HostType":"0","SessionID":"7"}])"))
        << m_view->webView().title();
    Call("zav-frame:WebCall;;fl;;zavGetLocation;;%7B%7D;;onAnswer");
    EXPECT_TRUE(WaitForTitle("fl|zavGetLocation|1|需要开启定位服务,请到设置->隐私,打开定位服务"))
        << m_view->webView().title();
}

TEST_F(NewsWebViewTest, BlocksFilesAndTheSelfSelectedList) {
    Make(m_app + "/t/page.html");
    m_view->setCode("600001");
    m_view->setSetcode(1);
    ASSERT_TRUE(WaitForTitle("ready"));
    Call("js-frame:onAnswer;;0;;0;;HYXX;;%5B%5D;;");
    ASSERT_TRUE(Wait([&] { return !CallsOf("CallRedirectJob").empty(); }));
    EXPECT_EQ(CallsOf("CallRedirectJob")[0].name, "4632");
    platform::Data answer(27, 0);
    answer[23] = 3;
    answer.insert(answer.end(), {'a', '\'', 'c'});
    m_fake->Answer(LastJob(), {{"ERR_CODE", "0"}, {"KEY_DATA", answer}});
    EXPECT_TRUE(WaitForTitle("|||a'c")) << m_view->webView().title();

    // A file name that climbs out is never asked for.
    Call(
        "js-frame:onAnswer;;0;;0;;GetLocalFile;;"
        "%5B%7B%22filename%22%3A%22..%2Fetc%22%2C%22filetype%22%3A1%7D%5D;;");
    Call(
        "js-frame:onAnswer;;0;;0;;GetLocalFile;;"
        "%5B%7B%22filename%22%3A%22n%2F1.txt%22%2C%22filetype%22%3A1%7D%5D;;");
    ASSERT_TRUE(Wait([&] { return CallsOf("CallRedirectJob").size() == 2; }));
    EXPECT_EQ(CallsOf("CallRedirectJob")[1].name, "4631");

    Call(
        "js-frame:Get_Ret;;0;;0;;x;;%5B%7B%22gntype%22%3A%22zxg%22%7D%2C%7B%7D%2C%7B%7D%2C%7B%7D%"
        "5D;;onList");
    EXPECT_TRUE(Wait([&] { return m_view->webView().title().starts_with("list "); }));
}

// A page inside the web application's folder moves itself by script, a
// refresh, a form and a link to a file beside the folder and to a system
// file: each is refused and logged, and the page stays; it still goes to a
// page of the folder.
TEST_F(NewsWebViewTest, ThePageGoesNowhereTheAddressRuleRefuses) {
    WriteAt(m_app + "/t/probe.html", pageleave::ProbePage("probe"));
    Make(m_app + "/t/probe.html");
    ASSERT_TRUE(WaitForTitle("probe"));
    const auto turn = [this] { m_driver.RunTurn(); };
    for (const std::string& outside :
         {"file://" + m_caches + "/home/outside.html", std::string("file:///etc/hostname")})
        pageleave::ExpectEveryWayRefused(m_view->webView(), outside,
                                         "news page refused: " + outside, turn);
    EXPECT_FALSE(m_view->coverShown());
    pageleave::ExpectNavigatesInside(m_view->webView(), "page.html", "ready", turn);
}

// The owner's page outside the folder never shows: its load fails (the
// cover shows), and the blank page left gets no call served, not even the
// commands that open screens or size the container.
TEST_F(NewsWebViewTest, APageTheRuleRefusesNeverShowsNorGetsAnyCall) {
    platform::LogCapture log;
    Make(m_caches + "/home/outside.html");
    ASSERT_TRUE(Wait([&] { return m_view->coverShown(); }));
    EXPECT_TRUE(log.Contains("news page refused: file://" + m_caches + "/home/outside.html"));
    EXPECT_NE(m_view->webView().title(), "ready");
    const std::vector<std::string> calls{
        "zav-frame:CallKwL;;f;;CMS:Q;;%7B%22KwLParam%22%3A%7B%7D%7D;;onAnswer",
        "zav-frame:WebCall;;f;;zavCallTel;;%7B%22PhoneNum%22%3A%2295555%22%7D;;",
        "zav-frame:WebCall;;f;;zavOpenUrl;;"
        "%7B%22OpenName%22%3A%22A%22%2C%22OpenUrl%22%3A%22t%2Fpage.html%22%2C%22OpenParam%22%3A%"
        "7B%22UrlType%22%3A%22Absolute%22%7D%7D;;",
        "zav-frame:WebCall;;f;;zavLoginTrade;;%7B%7D;;",
        "js-frame:Get_Ret;;0;;0;;x;;%5B%7B%22gntype%22%3A2%2C%22webpage%22%3A%22f.html%22%7D%5D;;",
        "js-frame:Get_Size;;0;;0;;x;;%5B%7B%22resizewebview%22%3A%22321.5%22%7D%5D;;"};
    for (const std::string& call : calls)
        m_view->webView().evaluateJavaScript("location.href = '" + call + "'");
    ASSERT_TRUE(Wait([&] {
        size_t refused = 0;
        for (const std::string& line : log.Lines())
            refused += line.find("news page call refused") != std::string::npos;
        return refused == calls.size();
    }));
    EXPECT_TRUE(log.Contains("news page call refused (Get_Size)"));
    EXPECT_TRUE(m_router->messages.empty());
    EXPECT_TRUE(CallsOf("CallKwLGBK").empty());
    EXPECT_TRUE(m_dialled.empty());
    EXPECT_EQ(m_resize.height, 0);
}

// The web application's pages ask their view for their whole height
// through the shared news script: to the fraction of a pixel and rounded
// up, so that a view given that height holds its page without a scroll bar
// of its own (a page half a pixel taller than its view scrolls).
TEST_F(NewsWebViewTest, APageAsksForAHeightThatHoldsItWhole) {
    for (const char* height : {"300.4", "300.5", "300.75", "301"}) {
        SCOPED_TRACE(height);
        const std::string page =
            std::string(
                "<!doctype html><html><head><meta charset=\"utf-8\">"
                "<link rel=\"stylesheet\" href=\"news.css\"><script src=\"news.js\">"
                "</script></head><body><div style=\"height:") +
            height +
            "px\"></div><script>window.addEventListener('load', function () {"
            "document.title = 'ready'; });</script></body></html>";
        WriteAt(m_app + "/mainhtml/f10/fit.html", page);
        m_resize.height = 0;
        Make(m_app + "/mainhtml/f10/fit.html");
        ASSERT_TRUE(WaitForTitle("ready"));
        // On the screen at its scale, as the client shows it (a part of a
        // pixel there is a whole device pixel); shorter than its page at
        // first, as a section is.
        auto screen = std::make_shared<ui::View>(ui::Rect{0, 0, 375, 667});
        screen->addSubview(m_view);
        m_driver.setRootView(screen);
        m_view->setFrame({0, 0, 375, 100});
        m_driver.RunTurn();
        const std::string measure =
            "document.title = String(window.innerHeight); News.fitHeight();";
        ASSERT_TRUE(Wait([&] {
            m_view->webView().evaluateJavaScript(measure);
            return m_resize.height > 0 && m_view->webView().title() == "100";
        }));
        EXPECT_GE(m_resize.height, std::stod(height));
        EXPECT_LT(m_resize.height, std::stod(height) + 1);
        // Given that height, the view holds the page: nothing to scroll.
        m_view->setFrame({0, 0, 375, m_resize.height});
        m_driver.RunTurn();
        std::string fits;
        EXPECT_TRUE(Wait([&] {
            bool done = false;
            m_view->webView().evaluateJavaScript(
                "var r = document.documentElement; (r.scrollHeight <= window.innerHeight && "
                "r.clientWidth === window.innerWidth) ? 'yes' : r.scrollHeight + ' in ' + "
                "window.innerHeight + ', width ' + r.clientWidth",
                [&](const std::string& answer) {
                    fits = answer;
                    done = true;
                });
            Wait([&] { return done; });
            return fits == "yes";
        })) << fits;
        m_driver.setRootView(nullptr);
    }
}

// Pages that call the client while they load: the call in the body, a
// height asked for in the head, five in a loop, and a page of a configured
// host asking in its head. Each call is served, in order; the page is read
// whole (its last script runs) and it is never covered.
TEST_F(NewsWebViewTest, APageThatCallsWhileItLoadsIsServedReadWholeAndNotCovered) {
    auto size = [](const std::string& height) {
        return "js-frame:Get_Size;;0;;0;;x;;%5B%7B%22resizewebview%22%3A%22" + height +
               "%22%7D%5D;;";
    };
    const std::string host = ServeAsClientsHost();
    struct Case {
        const char* what;
        std::string file, page;
        std::vector<std::string> dialled;
        std::vector<double> heights;
    } cases[] = {
        {"a call in the body",
         "t/body_call.html",
         "<!doctype html><html><head><title>b</title></head><body><p>a</p><script>location.href="
         "'zav-frame:WebCall;;f;;zavCallTel;;%7B%22PhoneNum%22%3A%2295555%22%7D;;'</script><p>b</"
         "p><script>document.title='body-done'</script></body></html>",
         {"95555"},
         {}},
        {"a height in the head",
         "t/head_call.html",
         "<!doctype html><html><head><title>h</title><script>location.href='" + size("321.5") +
             "'</script></head><body><p>a</p><script>document.title='body-done'</script></body></"
             "html>",
         {},
         {321.5}},
        {"five in a loop",
         "t/loop_call.html",
         "<!doctype html><html><head><title>l</title><script>for (var i = 1; i <= 5; i++) "
         "location.href='" +
             size("' + (100 + i) + '") +
             "';</script></head><body><p>a</p><script>document.title='body-done'</script></body></"
             "html>",
         {},
         {101, 102, 103, 104, 105}},
        {"a configured host's page",
         "host",
         "<!doctype html><html><head><title>r</title><script>location.href='" + size("222") +
             "'</script></head><body><p>a</p><script>document.title='body-done'</script></body></"
             "html>",
         {},
         {222}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string url = m_app + "/" + c.file;
        if (c.file == "host") {
            if (host.empty()) continue;  // no page server here
            WriteAt(m_caches + "/www/head_call.html", c.page);
            url = host + "/head_call.html";
        } else {
            WriteAt(url, c.page);
        }
        m_dialled.clear();
        m_resize.heights.clear();
        Make(url);
        ASSERT_TRUE(WaitForLoadEnd());
        EXPECT_TRUE(WaitForTitle("body-done")) << m_view->webView().title();
        EXPECT_TRUE(Wait([&] { return m_dialled == c.dialled && m_resize.heights == c.heights; }));
        EXPECT_FALSE(m_view->coverShown());
        std::string read;
        m_view->webView().evaluateJavaScript("String(document.getElementsByTagName('p').length)",
                                             [&](const std::string& r) { read = r; });
        ASSERT_TRUE(Wait([&] { return !read.empty(); }));
        EXPECT_EQ(read, c.file == "t/body_call.html" ? "2" : "1");
    }
}

// A page that stands loaded opens a frame of a host that is not configured,
// and follows a link to one: both are refused and logged, and the page
// stays uncovered.
TEST_F(NewsWebViewTest, AnAddressRefusedToALoadedPageLeavesItUncovered) {
    Make(m_app + "/t/page.html");
    ASSERT_TRUE(WaitForLoadEnd());
    ASSERT_TRUE(WaitForTitle("ready"));
    const std::string frame = "https://evil.example/frame.html";
    const std::string link = "https://evil.example/link.html";
    const std::vector<std::pair<std::string, std::string>> tries{
        {frame, "var f = document.createElement('iframe'); f.src = '" + frame +
                    "'; document.body.appendChild(f);"},
        {link, pageleave::LeaveScript("link", link)}};
    for (const auto& [to, script] : tries) {
        SCOPED_TRACE(to);
        platform::LogCapture log;
        m_view->webView().evaluateJavaScript(script);
        ASSERT_TRUE(Wait([&] { return log.Contains("web page refused: " + to); }));
        // Whatever the engine reports of it has come once a script has
        // made its round trip.
        bool settled = false;
        m_view->webView().evaluateJavaScript("1", [&](const std::string&) { settled = true; });
        ASSERT_TRUE(Wait([&] { return settled; }));
        EXPECT_FALSE(m_view->coverShown());
        EXPECT_EQ(m_view->webView().title(), "ready");
    }
}

// A height a page says it measured at another width than its view's was
// taken while the engine showed the page at another zoom: the view leaves
// it. One measured at the view's width, or one that says no width, sizes it.
TEST_F(NewsWebViewTest, AHeightMeasuredAtAnotherWidthThanTheViewsIsLeft) {
    Make(m_app + "/t/page.html");
    ASSERT_TRUE(WaitForTitle("ready"));
    auto ask = [](const std::string& json) {
        return "js-frame:Get_Size;;0;;0;;;;" + messages::PercentEscapeAll(json) + ";;";
    };
    const struct {
        const char* json;
        bool taken;
    } cases[] = {
        {R"([{"resizewebview":480,"width":549}])", false},
        {R"([{"resizewebview":481,"width":374}])", false},
        {R"([{"resizewebview":502,"width":375}])", true},
        {R"([{"resizewebview":503,"width":375.4}])", true},
        {R"([{"resizewebview":504}])", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        m_resize.heights.clear();
        Call(ask(c.json));
        // The page goes on; then, apart from it (two calls at once would
        // be one), a height the view takes marks the end.
        m_view->webView().evaluateJavaScript("document.title = 'asked'");
        ASSERT_TRUE(WaitForTitle("asked"));
        ui::WebView::ProcessEventsUntil([] { return false; }, 200);
        Call(ask(R"([{"resizewebview":1,"width":375}])"));
        ASSERT_TRUE(
            Wait([&] { return !m_resize.heights.empty() && m_resize.heights.back() == 1; }));
        EXPECT_EQ(m_resize.heights.size(), c.taken ? 2u : 1u);
        m_view->webView().evaluateJavaScript("document.title = 'ready'");
        ASSERT_TRUE(WaitForTitle("ready"));
    }
}

TEST_F(NewsWebViewTest, AFailedLoadShowsTheCoverAndATapLoadsAgain) {
    Make(m_app + "/t/missing.html");
    ASSERT_TRUE(Wait([&] { return m_view->coverShown(); }));
    EXPECT_FALSE(m_view->activity().isAnimating());
    WriteAt(m_app + "/t/missing.html", kPage);
    m_view->imageClick();
    EXPECT_TRUE(WaitForTitle("ready"));
    EXPECT_TRUE(Wait([&] { return !m_view->coverShown(); }));
}

// A page of the client's own host brings its HTTP status: the host's own
// 404 or 500 page is covered, not shown. The cover is that load's: the
// next page that loads well lifts it, a local page (which has no status)
// as much as one the host answers with success.
TEST_F(NewsWebViewTest, TheHostsNotFoundAnswerCoversItsPage) {
    WriteAt(m_caches + "/www/page.html", kPage);
    const std::string host = ServeAsClientsHost();
    if (host.empty()) GTEST_SKIP() << "no page server (python3) here";

    // Each page's title differs from the one before it: a load has ended
    // once the new title shows and the engine is done.
    struct Step {
        std::string url, title;
        int64_t status;
        bool covered;
    };
    const std::vector<Step> steps = {
        {host + "/page.html", "ready", 200, false},
        {host + "/missing.html", "Error response", 404, true},
        {m_app + "/t/page.html", "ready", 0, false},
        {host + "/status?code=500", "status 500", 500, true},
        {host + "/page.html", "ready", 200, false},
    };
    Make(steps[0].url);
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(step.url);
        if (i > 0) m_view->loadPage(step.url);
        ASSERT_TRUE(Wait([&] {
            return m_view->webView().title() == step.title && !m_view->webView().isLoading();
        }));
        EXPECT_EQ(m_view->statusCode(), step.status);
        EXPECT_EQ(m_view->coverShown(), step.covered);
    }
}

}  // namespace
