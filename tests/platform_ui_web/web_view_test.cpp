// Web views headless: the script bridge both ways, the pages' client
// requests, the host policy on navigations, redirects and resources (a
// local HTTP server stands in for the client's own host and, under the
// name "localhost", for any other host), and the page's picture in the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "page_leave_probe.h"
#include "proxy_process.h"
#include "temp_folder.h"
#include "ui/key_commands.h"
#include "ui/test_driver.h"
#include "ui/web/web_view.h"
#include "web_engine_release.h"

namespace {

using ui::WebView;

// ms; every wait ends on an event well before. Only a hang reaches it: a web
// engine process under the sanitizers on a loaded machine once needed more
// than 30 s for its first frame.
constexpr int kBound = 120000;

struct RecordingDelegate : ui::WebViewDelegate {
    std::vector<std::string> asked;
    // Whether each address asked about was the top-level frame's.
    std::vector<bool> askedMainFrame;
    std::vector<std::string> failed;
    int finished = 0;
    // The web view's HTTP status as each end of a load was told.
    std::vector<int> statuses;
    bool refuse = false;
    bool shouldStartLoadWithRequest(WebView& web, const std::string& url,
                                    ui::WebNavigationType) override {
        asked.push_back(url);
        askedMainFrame.push_back(web.RequestIsForMainFrame());
        return !refuse;
    }
    void webViewDidFinishLoad(WebView& web) override {
        ++finished;
        statuses.push_back(web.httpStatus());
    }
    void didFailLoadWithError(WebView& web, const std::string& url) override {
        failed.push_back(url);
        statuses.push_back(web.httpStatus());
    }
};

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        WebView::SetAllowedHosts({});
        web = std::make_shared<WebView>(ui::Rect{0, 0, 320, 240});
        web->setDelegate(&delegate);
    }
    void TearDown() override { WebView::SetAllowedHosts({}); }

    bool WaitForTitle(const std::string& title) {
        return WebView::ProcessEventsUntil([&] { return web->title() == title; }, kBound);
    }
    // Waits until the delegate heard of a failed load whose address holds
    // the text.
    bool WaitForFailure(const std::string& text) {
        return WebView::ProcessEventsUntil(
            [&] {
                for (const auto& u : delegate.failed)
                    if (u.find(text) != std::string::npos) return true;
                return false;
            },
            kBound);
    }
    // Puts the web view into a screen's tree at a frame.
    void Mount(ui::TestDriver& driver, const ui::Rect& frame) {
        auto root = std::make_shared<ui::View>(ui::Rect{{0, 0}, driver.screenSize()});
        driver.setRootView(root);
        web->setFrame(frame);
        root->addSubview(web);
        driver.RunTurn();
    }
    std::string LocalBase() const { return "file://" + folder.Path() + "/"; }

    TempFolder folder;
    RecordingDelegate delegate;
    std::shared_ptr<WebView> web;
};

TEST_F(WebViewTest, LocalPageCallsNativeCodeAndGetsTheAnswer) {
    std::vector<std::pair<std::string, std::string>> messages;
    std::string origin;
    web->setMessageHandler(
        [&](const std::string& name, const std::string& body, const std::string& from) {
            messages.emplace_back(name, body);
            origin = from;
            return "answer to " + body;
        });
    const std::string page = folder.Write("bridge.html", R"(<html><body><script>
        clientBridge.postMessage("quote", "600000 中文").then(function (a) { document.title = a; });
        </script></body></html>)");
    web->loadFile(page);
    ASSERT_TRUE(WaitForTitle("answer to 600000 中文")) << web->title();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "quote");
    EXPECT_EQ(messages[0].second, "600000 中文");
    EXPECT_EQ(origin, "file://");

    // Native to script: the result comes back as text.
    std::string result = "unset";
    web->evaluateJavaScript("document.title.length + 1", [&](const std::string& r) { result = r; });
    ASSERT_TRUE(WebView::ProcessEventsUntil([&] { return result != "unset"; }, kBound));
    EXPECT_EQ(result, std::to_string(std::string("answer to 600000 ").size() + 2 + 1));
    result = "unset";
    web->evaluateJavaScript("undefined", [&](const std::string& r) { result = r; });
    ASSERT_TRUE(WebView::ProcessEventsUntil([&] { return result != "unset"; }, kBound));
    EXPECT_EQ(result, "");
}

TEST_F(WebViewTest, ScriptCompletionsNeverRunAfterTheViewIsGone) {
    web->loadHTMLString("<title>t</title>", LocalBase());
    ASSERT_TRUE(WaitForTitle("t"));
    auto calls = std::make_shared<int>(0);
    web->evaluateJavaScript("1 + 1", [calls](const std::string&) { ++*calls; });
    web.reset();  // the page goes while the script is pending
    bool settled = false;
    auto other = std::make_shared<WebView>(ui::Rect{0, 0, 10, 10});
    other->loadHTMLString("<title>u</title>", LocalBase());
    other->evaluateJavaScript("1", [&](const std::string&) { settled = true; });
    ASSERT_TRUE(WebView::ProcessEventsUntil([&] { return settled; }, kBound));
    EXPECT_EQ(*calls, 0);
}

TEST_F(WebViewTest, ClientRequestsReachTheDelegateAndNeverLoad) {
    // Both of the client's schemes: the pages' and the news pages'.
    for (const std::string address :
         {"js-frame:showList;;x;;y;;OpenPage;;%5B%7B%22gntype%22%3A1%7D%5D",
          "zav-frame:WebCall;;f;;zavOpenUrl;;%7B%22OpenUrl%22%3A%22a.html%22%7D;;cb"}) {
        const std::string scheme = address.substr(0, address.find(':') + 1);
        delegate.asked.clear();
        web->loadHTMLString(R"(<html><head><title>menu</title></head><body><script>
        window.location.href = ")" +
                                address + R"(";
        </script></body></html>)",
                            LocalBase());
        ASSERT_TRUE(WebView::ProcessEventsUntil(
            [&] {
                for (const auto& u : delegate.asked)
                    if (u.rfind(scheme, 0) == 0) return true;
                return false;
            },
            kBound))
            << address;
        std::string request;
        for (const auto& u : delegate.asked)
            if (u.rfind(scheme, 0) == 0) request = u;
        // The address keeps its escapes, as the pages wrote it.
        EXPECT_EQ(request, address);
        EXPECT_EQ(web->title(), "menu");
        EXPECT_EQ(web->url(), LocalBase());
    }
    // A request made once the page has loaded is no failure of the page.
    delegate.finished = 0;
    web->loadHTMLString("<title>loaded</title>", LocalBase());
    ASSERT_TRUE(WebView::ProcessEventsUntil([&] { return delegate.finished > 0; }, kBound));
    delegate.failed.clear();
    delegate.asked.clear();
    web->evaluateJavaScript(
        "location.href = 'zav-frame:WebCall;;f;;zavJumpPage;;%7B%7D;;'; document.title = 'asked'");
    ASSERT_TRUE(WaitForTitle("asked"));
    ASSERT_TRUE(WebView::ProcessEventsUntil([&] { return !delegate.asked.empty(); }, kBound));
    web->evaluateJavaScript("document.title = 'after'");
    ASSERT_TRUE(WaitForTitle("after"));
    EXPECT_TRUE(delegate.failed.empty()) << delegate.failed.front();
    EXPECT_FALSE(web->isLoading());
}

// Ends of loads the delegate was told, once nothing more can come: every
// queued event and two script round trips after the count was reached.
size_t SettledEnds(WebView& web, const RecordingDelegate& told, size_t atLeast) {
    EXPECT_TRUE(WebView::ProcessEventsUntil(
        [&] { return told.finished + told.failed.size() >= atLeast; }, kBound));
    for (int i = 0; i < 2; ++i) {
        bool settled = false;
        web.evaluateJavaScript("1", [&](const std::string&) { settled = true; });
        EXPECT_TRUE(WebView::ProcessEventsUntil([&] { return settled; }, kBound));
    }
    return told.finished + told.failed.size();
}

// The requests to the client the delegate was asked about, in order, and
// whether each was asked for the top-level frame.
std::vector<std::pair<std::string, bool>> ClientRequests(const RecordingDelegate& told) {
    std::vector<std::pair<std::string, bool>> out;
    for (size_t i = 0; i < told.asked.size(); ++i)
        if (told.asked[i].starts_with("js-frame:") || told.asked[i].starts_with("zav-frame:"))
            out.emplace_back(told.asked[i], told.askedMainFrame[i]);
    return out;
}

// A page that calls the client while it loads: in its head, in its body,
// several times in a loop, once its document is read. Every call reaches
// the delegate, in order, as the top-level frame's; the page goes on: it is
// read whole (its last script runs) and its load ends once, finished. A
// reload ends the same way.
TEST_F(WebViewTest, APageThatCallsTheClientWhileItLoadsIsReadWholeAndLoads) {
    const std::string tel =
        "zav-frame:WebCall;;f;;zavCallTel;;%7B%22PhoneNum%22%3A%2295555%22%7D;;";
    auto size = [](const std::string& height) {
        return "js-frame:Get_Size;;0;;0;;x;;%5B%7B%22resizewebview%22%3A%22" + height +
               "%22%7D%5D;;";
    };
    struct Case {
        const char* what;
        std::string head, body;
        std::vector<std::string> calls;
    } cases[] = {
        {"in the body", "", "<script>location.href = '" + tel + "';</script>", {tel}},
        {"in the head",
         "<script>location.href = '" + size("300") + "';</script>",
         "",
         {size("300")}},
        {"five in a loop",
         "<script>for (var i = 1; i <= 5; ++i) location.href = '" + size("' + i + '") +
             "';</script>",
         "",
         {size("1"), size("2"), size("3"), size("4"), size("5")}},
        {"once read",
         "<script>document.addEventListener('DOMContentLoaded', function () { location.href = '" +
             tel + "'; });</script>",
         "",
         {tel}},
    };
    folder.Write("site/style.css", "body { color: black; }");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDelegate told;
        web->setDelegate(&told);
        const std::string page = folder.Write(
            "site/calls" + std::to_string(++n) + ".html",
            "<!DOCTYPE html><html><head><title>p</title><link rel='stylesheet' href='style.css'>" +
                c.head + "</head><body><div id='a'></div>" + c.body +
                "<div id='b'></div><script>document.title = 'body-done';</script></body></html>");
        const std::string address = "file://" + page + "?color=white&today=20261218";
        web->loadRequest(address);
        ASSERT_EQ(SettledEnds(*web, told, 1), 1u);
        EXPECT_EQ(told.finished, 1);
        EXPECT_TRUE(told.failed.empty()) << told.failed.front();
        EXPECT_FALSE(web->isLoading());
        EXPECT_EQ(web->title(), "body-done");
        EXPECT_EQ(web->url(), address);
        std::vector<std::pair<std::string, bool>> expected;
        for (const std::string& call : c.calls) expected.emplace_back(call, true);
        EXPECT_EQ(ClientRequests(told), expected);

        web->reload();
        EXPECT_EQ(SettledEnds(*web, told, 2), 2u);
        EXPECT_EQ(told.finished, 2);
        EXPECT_TRUE(told.failed.empty());
        EXPECT_EQ(ClientRequests(told).size(), 2 * c.calls.size());
        web->setDelegate(&delegate);
    }
}

TEST_F(WebViewTest, DelegateMayRefuseANavigation) {
    const std::string target = folder.Write("next.html", "<title>next</title>");
    delegate.refuse = true;
    web->loadFile(target);
    ASSERT_TRUE(WebView::ProcessEventsUntil([&] { return !delegate.asked.empty(); }, kBound));
    // Refused: the page is still blank after every queued event ran.
    bool settled = false;
    web->evaluateJavaScript("1", [&](const std::string&) { settled = true; });
    ASSERT_TRUE(WebView::ProcessEventsUntil([&] { return settled; }, kBound));
    EXPECT_NE(web->title(), "next");
}

// With no delegate to ask, the main frame keeps to the folder of the local
// page its owner loaded: the page reaches no file beside that folder in any
// way a page moves itself (each refusal logged), and still goes to a page
// of its folder or below it.
TEST_F(WebViewTest, WithoutADelegateThePageStaysInItsFolder) {
    web->setDelegate(nullptr);
    folder.Write("outside.html", "<title>outside</title>");
    folder.Write("site/more/next.html", "<title>next</title>");
    const std::string probe = folder.Write("site/probe.html", pageleave::ProbePage("probe"));
    web->loadRequest("file://" + probe + "?color=white");
    ASSERT_TRUE(WaitForTitle("probe"));
    const std::string outside = "file://" + (folder / "outside.html");
    pageleave::ExpectEveryWayRefused(*web, outside, "web page refused: " + outside);
    pageleave::ExpectEveryWayRefused(*web, "file:///etc/hostname",
                                     "web page refused: file:///etc/hostname");
    pageleave::ExpectNavigatesInside(*web, "more/next.html", "next");

    // A page the owner gave as text keeps to its base's folder.
    web->loadHTMLString(pageleave::ProbePage("text"), "file://" + folder.Path() + "/site/");
    ASSERT_TRUE(WaitForTitle("text"));
    pageleave::ExpectEveryWayRefused(*web, outside, "web page refused: " + outside);

    // A delegate decides for itself.
    web->setDelegate(&delegate);
    web->evaluateJavaScript(pageleave::LeaveScript("href", outside));
    EXPECT_TRUE(WaitForTitle("outside"));
}

// The bridge is only in the pages of a view that answers it.
TEST_F(WebViewTest, OnlyAViewWithAHandlerGivesItsPagesTheBridge) {
    const std::string page = folder.Write("bridge.html", R"(<html><head><script>
        document.title = typeof clientBridge + " " + typeof qt;
        </script></head></html>)");
    web->loadFile(page);
    ASSERT_TRUE(WebView::ProcessEventsUntil(
        [&] { return web->title().find(' ') != std::string::npos; }, kBound));
    EXPECT_EQ(web->title(), "undefined undefined");
    web->setMessageHandler(
        [](const std::string&, const std::string&, const std::string&) { return std::string(); });
    web->reload();
    ASSERT_TRUE(WaitForTitle("object object")) << web->title();
}

TEST_F(WebViewTest, PagesSeeTheUserAgentTheClientSets) {
    // The client reads the engine's own agent and appends its mark.
    const std::string own = WebView::UserAgent();
    ASSERT_NE(own.find("Mozilla/5.0"), std::string::npos);
    WebView::SetUserAgent(own + " ZidORO/1.00");
    web->loadHTMLString("<title>ua</title>", LocalBase());
    ASSERT_TRUE(WaitForTitle("ua"));
    std::string seen;
    web->evaluateJavaScript("navigator.userAgent", [&](const std::string& r) { seen = r; });
    ASSERT_TRUE(WebView::ProcessEventsUntil([&] { return !seen.empty(); }, kBound));
    EXPECT_EQ(seen, own + " ZidORO/1.00");
    WebView::SetUserAgent(own);
}

TEST_F(WebViewTest, LocalPagesReachOnlyFilesOfTheirOwnFolder) {
    // The page lives in site/; a file beside site/ and a system file are
    // outside it. Each probe reports whether it read (or showed) its file.
    folder.Write("secret.txt", "secret");
    folder.Write("site/inside.txt", "inside");
    folder.Write("site/img/dot.svg",
                 "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'/>");
    folder.Write("site/dot2.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'/>");
    folder.Write("outside.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='1' height='1'/>");
    const std::string page = folder.Write("site/probe.html", R"(<html><body><script>
        function xhr(url) {
            return new Promise(function (done) {
                try {
                    var r = new XMLHttpRequest();
                    r.open("GET", url);
                    r.onload = function () { done(r.responseText.length > 0 ? "read" : "no"); };
                    r.onerror = function () { done("no"); };
                    r.send();
                } catch (e) { done("no"); }
            });
        }
        function get(url) {
            return fetch(url).then(function (r) { return r.text(); })
                .then(function (t) { return t.length > 0 ? "read" : "no"; },
                      function () { return "no"; });
        }
        function img(url) {
            return new Promise(function (done) {
                var i = new Image();
                i.onload = function () { done("read"); };
                i.onerror = function () { done("no"); };
                i.src = url;
            });
        }
        var base = location.href.replace(/site\/probe\.html$/, "");
        Promise.all([xhr(base + "secret.txt"), get(base + "secret.txt"),
                     xhr("file:///etc/passwd"), get("file:///etc/passwd"),
                     img(base + "outside.svg"), img("img/dot.svg"), img("dot2.svg"), img(location.href.replace("probe.html","img/dot.svg")), xhr("inside.txt")])
            .then(function (r) { document.title = r.join(" "); });
        </script></body></html>)");
    web->loadFile(page);
    ASSERT_TRUE(WebView::ProcessEventsUntil(
        [&] { return web->title().find(' ') != std::string::npos; }, kBound));
    // Reads of other files fail; the page's own files (pictures in its folder
    // and below, by relative or full address, and texts) are read.
    EXPECT_EQ(web->title(), "no no no no no read read read read");
}

TEST(WebPolicyTest, OnlyLocalPagesAndConfiguredOriginsMayLoad) {
    WebView::SetAllowedHosts({"Quotes.Example.Test", "http://127.0.0.1:8080",
                              "https://news.example.test:8443", "http://[::1]:8080"});
    struct Case {
        const char* url;
        bool mayLoad;
    } cases[] = {
        {"file:///srv/pages/index.html", true},
        {"qrc:///qtwebchannel/qwebchannel.js", true},
        {"about:blank", true},
        // A bare name: https on its own port, in any case; its sockets on wss.
        {"https://quotes.example.test/news", true},
        {"HTTPS://QUOTES.EXAMPLE.TEST:443/", true},
        {"wss://quotes.example.test/feed", true},
        {"http://quotes.example.test/news", false},  // not in the clear
        {"ws://quotes.example.test/feed", false},
        {"https://quotes.example.test:8443/", false},  // another port
        // An origin: its scheme and port only.
        {"http://127.0.0.1:8080/page", true},
        {"ws://127.0.0.1:8080/feed", true},
        {"https://127.0.0.1:8080/page", false},
        {"http://127.0.0.1:8081/page", false},
        {"http://127.0.0.1/page", false},  // default port 80
        {"https://news.example.test:8443/a", true},
        {"https://news.example.test/a", false},
        {"http://[::1]:8080/page", true},
        {"http://[::1]/page", false},
        {"http://localhost:8080/page", false},              // another name
        {"https://quotes.example.test.evil.test/", false},  // a suffix
        {"https://quotes.example.test@evil.test/", false},  // user info
        {"https://evil.test/?quotes.example.test", false},
        {"ftp://quotes.example.test/", false},  // not a web scheme
        {"js-frame:a;;b;;c;;d;;e", false},
        {"zav-frame:a;;b;;c;;d;;e", false},
        {"not a url at all", false},
    };
    for (const Case& c : cases) EXPECT_EQ(WebView::MayLoad(c.url), c.mayLoad) << c.url;
    EXPECT_EQ(WebView::AllowedHosts(),
              (std::vector<std::string>{"https://quotes.example.test:443", "http://127.0.0.1:8080",
                                        "https://news.example.test:8443",
                                        // In brackets, as the pages' address rule spells it.
                                        "http://[::1]:8080"}));
    // Entries that name no origin allow nothing.
    WebView::SetAllowedHosts(
        {"ftp://quotes.example.test", "https://", "http://a.test/path", "https://user@a.test"});
    EXPECT_TRUE(WebView::AllowedHosts().empty());
    WebView::SetAllowedHosts({});
    EXPECT_FALSE(WebView::MayLoad("http://127.0.0.1:8080/page"));
}

// The local HTTP server: "127.0.0.1:<port>" is the client's own host;
// "localhost:<port>" reaches the same server under a name that is not
// allowed, so its log shows whether a blocked request went out.
class WebHostTest : public WebViewTest {
protected:
    void SetUp() override {
        WebViewTest::SetUp();
        ASSERT_FALSE(folder.Path().empty());
        const std::string python = proxytest::FindProgram("python3");
        if (python.empty()) GTEST_SKIP() << "python3 is not installed";
        www = folder / "www";
        folder.Write("www/page.html",
                     "<html><head><title>served</title></head><body></body></html>");
        log = folder / "server.log";
        // A port found free may be taken by another test before the server
        // binds it: the server then ends at once, and another port is tried.
        bool started = false;
        for (int attempt = 0; attempt < 5 && !started; ++attempt) {
            port = proxytest::FreeLoopbackPort();
            ASSERT_NE(port, 0);
            // The script's start may take long on a loaded machine.
            started = server.Start({python, "-u", PAGE_SERVER_SCRIPT, std::to_string(port), www},
                                   port, log, 60000);
        }
        ASSERT_TRUE(started) << ServerLog();
        own = "127.0.0.1:" + std::to_string(port);
        other = "localhost:" + std::to_string(port);
        WebView::SetAllowedHosts({"http://" + own});
    }
    std::string ServerLog() const {
        std::ifstream in(log);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Whether the log has a request whose Host header names the host.
    static bool Requested(const std::string& served, const std::string& host) {
        std::istringstream lines(served);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(host + " ", 0) == 0) return true;
        return false;
    }

    proxytest::ProxyProcess server;
    uint16_t port = 0;
    std::string www, log, own, other;
};

TEST_F(WebHostTest, ConfiguredHostLoads) {
    web->loadRequest("http://" + own + "/page.html");
    ASSERT_TRUE(WebView::ProcessEventsUntil([&] { return delegate.finished == 1; }, kBound));
    EXPECT_EQ(web->title(), "served");
    EXPECT_NE(ServerLog().find(own + " /page.html"), std::string::npos);
}

// Each end of a load tells the main frame's HTTP status before the
// delegate hears of it: the host's own error pages (a missing file, a
// server error) load with their status, a local page has none.
TEST_F(WebHostTest, EachLoadEndsWithTheMainFrameHttpStatus) {
    folder.Write("local.html", "<title>local</title>");
    struct Case {
        std::string url;
        int status;
    };
    const std::vector<Case> cases = {
        {"http://" + own + "/page.html", 200},
        {"http://" + own + "/missing.html", 404},
        {"http://" + own + "/status?code=500", 500},
        {LocalBase() + "local.html", 0},
        {"http://" + own + "/status?code=403", 403},
        {"http://" + own + "/redirect?to=/page.html", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const size_t ends = delegate.statuses.size();
        web->loadRequest(c.url);
        ASSERT_TRUE(
            WebView::ProcessEventsUntil([&] { return delegate.statuses.size() > ends; }, kBound));
        EXPECT_EQ(delegate.statuses.back(), c.status)
            << delegate.finished << " finished, " << delegate.failed.size() << " failed";
        EXPECT_EQ(web->httpStatus(), c.status);
    }
}

TEST_F(WebHostTest, NavigationsToAnotherHostAreBlockedBeforeAnyRequest) {
    // Asked for directly: refused at once.
    web->loadRequest("http://" + other + "/page.html?direct");
    ASSERT_EQ(delegate.failed.size(), 1u);
    // From a page of the own host: a link the page follows, and a redirect.
    folder.Write("www/away.html", "<title>away</title><script>location.href='http://" + other +
                                      "/page.html?link';</script>");
    web->loadRequest("http://" + own + "/away.html");
    ASSERT_TRUE(WaitForFailure(other + "/page.html?link"));
    EXPECT_EQ(web->title(), "away");

    web->loadRequest("http://" + own + "/redirect?to=http://" + other + "/page.html?redirect");
    ASSERT_TRUE(WaitForFailure(other + "/page.html?redirect"));
    EXPECT_NE(web->title(), "served");

    const std::string served = ServerLog();
    EXPECT_NE(served.find(own + " /redirect"), std::string::npos);
    EXPECT_FALSE(Requested(served, other)) << served;
}

TEST_F(WebHostTest, FramesAndResourcesOfAnotherHostAreBlocked) {
    // The page tries a frame, an image and a request to the other host, then
    // asks its own host for a probe so that the log is known to be complete.
    folder.Write("www/mixed.html", R"(<html><body>
        <iframe src="http://)" + other +
                                       R"(/page.html?frame"></iframe>
        <script>
        var img = new Image();
        img.onerror = function () {
            fetch("http://)" + other + R"(/page.html?fetch", {mode: "no-cors"})
                .catch(function () { return null; })
                .then(function () { return fetch("/page.html?probe"); })
                .then(function () { document.title = "done"; });
        };
        img.src = "http://)" + other + R"(/image.png";
        </script></body></html>)");
    web->loadRequest("http://" + own + "/mixed.html");
    ASSERT_TRUE(WaitForTitle("done"));
    const std::string served = ServerLog();
    EXPECT_NE(served.find(own + " /page.html?probe"), std::string::npos) << served;
    EXPECT_FALSE(Requested(served, other)) << served;
}

// A page of the client's host calls the client in its head: it is read
// whole and loads, as a local page does.
TEST_F(WebHostTest, APageOfTheClientsHostThatCallsWhileItLoadsLoads) {
    const std::string call =
        "js-frame:Get_Size;;0;;0;;x;;%5B%7B%22resizewebview%22%3A%22300%22%7D%5D;;";
    folder.Write("www/call.html", "<html><head><title>p</title><script>location.href = '" + call +
                                      "';</script></head><body><script>document.title = "
                                      "'body-done';</script></body></html>");
    web->loadRequest("http://" + own + "/call.html");
    ASSERT_EQ(SettledEnds(*web, delegate, 1), 1u);
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_EQ(web->title(), "body-done");
    EXPECT_EQ(ClientRequests(delegate), (std::vector<std::pair<std::string, bool>>{{call, true}}));
    EXPECT_EQ(web->httpStatus(), 200);
}

// Once a page stands loaded, a move it makes to a host that is not the
// client's (by script, a refresh, a form, a link) and a frame it opens on
// such a host are refused before any request and logged: the page stays
// as it is and no failed load is told.
TEST_F(WebHostTest, AnotherHostRefusedToALoadedPageIsNoFailedLoad) {
    folder.Write("www/stay.html", pageleave::ProbePage("stay"));
    const std::string page = "http://" + own + "/stay.html";
    web->loadRequest(page);
    ASSERT_EQ(SettledEnds(*web, delegate, 1), 1u);
    ASSERT_EQ(delegate.finished, 1);
    std::vector<std::pair<std::string, std::string>> tries;
    for (const char* way : pageleave::kWays) {
        // A form sent by GET replaces the query: each way has a path of its own.
        const std::string to = "http://" + other + "/" + way + ".html";
        tries.emplace_back(to, pageleave::LeaveScript(way, to));
    }
    const std::string frame = "http://" + other + "/frame.html";
    tries.emplace_back(frame, "var f = document.createElement('iframe'); f.src = '" + frame +
                                  "'; document.body.appendChild(f);");
    for (const auto& [to, script] : tries) {
        SCOPED_TRACE(to);
        platform::LogCapture log;
        web->evaluateJavaScript(script);
        ASSERT_TRUE(WebView::ProcessEventsUntil(
            [&] { return log.Contains("web page refused: " + to); }, kBound));
        EXPECT_EQ(SettledEnds(*web, delegate, 1), 1u);
        EXPECT_TRUE(delegate.failed.empty()) << delegate.failed.front();
        EXPECT_EQ(web->title(), "stay");
        EXPECT_EQ(web->url(), page);
    }
    EXPECT_FALSE(Requested(ServerLog(), other)) << ServerLog();
}

TEST_F(WebHostTest, BridgeTellsTheHandlerWhosePageCalls) {
    folder.Write("www/ask.html", R"(<html><body><script>
        clientBridge.postMessage("order", "1").then(function (a) { document.title = "got [" + a + "]"; });
        </script></body></html>)");
    const std::string remote = "http://" + own + "/ask.html";
    std::vector<std::string> origins;
    web->setMessageHandler([&](const std::string&, const std::string&, const std::string& from) {
        origins.push_back(from);
        return std::string("ok");
    });
    web->loadRequest(remote);
    ASSERT_TRUE(WaitForTitle("got [ok]"));
    EXPECT_EQ(origins, (std::vector<std::string>{"http://" + own}));

    // A handler for local pages only: the remote page is answered nothing
    // and the handler never hears it; a local page still reaches it.
    origins.clear();
    web->setMessageHandler(
        [&](const std::string&, const std::string&, const std::string& from) {
            origins.push_back(from);
            return std::string("ok");
        },
        WebView::BridgeCallers::kLocalPagesOnly);
    web->loadRequest(remote + "?again");
    ASSERT_TRUE(WaitForTitle("got []"));
    EXPECT_TRUE(origins.empty());
    web->loadFile(folder / "www/ask.html");
    ASSERT_TRUE(WaitForTitle("got [ok]"));
    EXPECT_EQ(origins, (std::vector<std::string>{"file://"}));
}

TEST_F(WebViewTest, PageDrawsIntoTheTree) {
    ui::TestDriver driver(ui::kScreen4Inch, 1);
    Mount(driver, {0, 100, 320, 200});
    web->loadHTMLString("<html><body style='margin:0;background:#00ff00'></body></html>",
                        LocalBase());
    const auto green = ui::Color::FromBytes(0, 255, 0, 255);
    ASSERT_TRUE(WebView::ProcessEventsUntil(
        [&] {
            web->RefreshSnapshot();
            return driver.Render().ColorAtPoint({160, 200}) == green;
        },
        kBound));
    // Above the web view the root's clear background stays.
    EXPECT_NE(driver.Render().ColorAtPoint({160, 50}), green);
}

TEST_F(WebViewTest, PictureFollowsAPageThatChangesLater) {
    // The page turns blue well after it loaded, by itself (no title, no
    // script from the client); the tree's picture follows.
    ui::TestDriver driver(ui::kScreen4Inch, 1);
    Mount(driver, {0, 0, 320, 200});
    web->loadHTMLString(R"(<html><body style='margin:0;background:#00ff00'><script>
        setTimeout(function () { document.body.style.background = '#0000ff'; }, 1500);
        </script></body></html>)",
                        LocalBase());
    const auto blue = ui::Color::FromBytes(0, 0, 255, 255);
    EXPECT_TRUE(WebView::ProcessEventsUntil(
        [&] {
            return driver.Render().ColorAtPoint({160, 100}) == blue;
        },
        kBound));
}

// Pages beyond what the engine renders at the screen's pixels a point:
// more than 4,096 pixels on a side, or a zoom beyond the engine's 5.
TEST_F(WebViewTest, AHugePageIsRenderedAtFewerPixelsAndStillAnswers) {
    struct Case {
        const char* name;
        ui::Size screen;
        double scale;
    };
    const Case cases[] = {
        {"900 x 1,000 points at 5: 5,000 pixels high", {900, 1000}, 5},
        {"375 x 667 points at 12: a zoom of 12", ui::kScreen47Inch, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        web = std::make_shared<WebView>();
        delegate.finished = 0;
        web->setDelegate(&delegate);
        ui::TestDriver driver(c.screen, c.scale);
        Mount(driver, {{0, 0}, c.screen});
        web->loadHTMLString(R"(<html><body style='margin:0;background:#0000ff'>
            <div style='height:333px;background:#00ff00'></div>
            <button style='position:absolute;left:250px;top:600px;width:100px;height:50px'
             onclick='document.title="tapped"'>sell</button></body></html>)",
                            LocalBase());
        ASSERT_TRUE(WebView::ProcessEventsUntil([&] { return delegate.finished == 1; }, kBound));
        // Taps land where they are in points (the page takes input once its
        // first frame is out: tapped again until it has it).
        bool tapped = false;
        for (int waited = 0; !tapped && waited < kBound; waited += 1000) {
            driver.Tap({300, 625});
            tapped = WebView::ProcessEventsUntil([&] { return web->title() == "tapped"; }, 1000);
        }
        ASSERT_TRUE(tapped) << web->title();

        // The picture fills the view, at fewer pixels a point.
        const auto green = ui::Color::FromBytes(0, 255, 0, 255);
        const auto blue = ui::Color::FromBytes(0, 0, 255, 255);
        auto at = [&](ui::Point p) {
            const ui::ImagePtr shot = web->snapshot();
            const double s = shot->scale();
            return shot->PixelAt(int(p.x * s), int(p.y * s));
        };
        ASSERT_TRUE(WebView::ProcessEventsUntil(
            [&] {
                return web->RefreshSnapshot() && at({187, 100}) == green;
            },
            kBound));
        const ui::ImagePtr shot = web->snapshot();
        EXPECT_LE(std::max(shot->PixelWidth(), shot->PixelHeight()), 4096);
        EXPECT_LE(shot->scale(), 5);
        EXPECT_GT(shot->scale(), 4);
        EXPECT_NEAR(shot->size().width, c.screen.width, 1);
        EXPECT_NEAR(shot->size().height, c.screen.height, 1);
        EXPECT_EQ(at({187, 300}), green);
        EXPECT_EQ(at({187, 360}), blue);
        EXPECT_EQ(at({187, 660}), blue);
    }
}

TEST_F(WebViewTest, TapsAndDragsReachThePage) {
    ui::TestDriver driver(ui::kScreen4Inch, 2);
    Mount(driver, {0, 100, 320, 300});
    web->loadHTMLString(R"(<html><body style='margin:0;height:3000px'>
        <button id='b' style='position:absolute;left:100px;top:50px;width:120px;height:40px'
         onclick='document.title="tapped"'>buy</button></body></html>)",
                        LocalBase());
    ASSERT_TRUE(WebView::ProcessEventsUntil([&] { return delegate.finished == 1; }, kBound));
    // The button's middle, in the root: the view's top plus the page's 70.
    // A finished load does not mean the page takes input yet (its first
    // frame may still be on its way, more so on a busy machine), and a tap
    // before that is dropped, as a browser drops it: tap again each second
    // until the page has it.
    bool tapped = false;
    for (int waited = 0; !tapped && waited < kBound; waited += 1000) {
        driver.Tap({160, 100 + 70});
        tapped = WebView::ProcessEventsUntil([&] { return web->title() == "tapped"; }, 1000);
    }
    ASSERT_TRUE(tapped) << web->title();

    // A drag scrolls the page. On a busy machine the page may let a whole
    // gesture go by (its frames lag behind the touches): drag again until
    // it scrolls.
    std::string scrolled;
    bool moved = false;
    for (int waited = 0; !moved && waited < kBound; waited += 2000) {
        driver.Drag({160, 350}, {160, 150}, 4);
        moved = WebView::ProcessEventsUntil(
            [&] {
                web->evaluateJavaScript("window.scrollY",
                                        [&](const std::string& r) { scrolled = r; });
                return !scrolled.empty() && scrolled != "0";
            },
            2000);
    }
    ASSERT_TRUE(moved) << scrolled;
    EXPECT_GT(std::stod(scrolled), 100);
}

TEST_F(WebViewTest, TypedKeysAndTheInputMethodReachTheFieldTappedInThePage) {
    ui::TestDriver driver(ui::kScreen4Inch, 2);
    Mount(driver, {0, 100, 320, 300});
    web->loadHTMLString(R"(<html><body style='margin:0'>
        <input id='box' style='position:absolute;left:20px;top:50px;width:200px;height:40px'
         oninput='document.title="typed:" + this.value'></body></html>)",
                        LocalBase());
    ASSERT_TRUE(WebView::ProcessEventsUntil([&] { return delegate.finished == 1; }, kBound));
    // The page may drop a tap that comes before its first frame: tap until
    // the field has the page's focus.
    auto focusedInPage = [&] {
        std::string active;
        web->evaluateJavaScript("document.activeElement ? document.activeElement.id : ''",
                                [&](const std::string& r) { active = r; });
        return WebView::ProcessEventsUntil([&] { return active == "box"; }, 1000);
    };
    bool focused = false;
    for (int waited = 0; !focused && waited < kBound; waited += 1000) {
        driver.Tap({120, 100 + 70});
        focused = focusedInPage();
    }
    ASSERT_TRUE(focused);
    EXPECT_TRUE(web->isFirstResponder());
    EXPECT_TRUE(driver.AcceptsInputMethod());

    driver.TypeText("600x");
    EXPECT_TRUE(driver.PressKey(ui::KeyCode::kBackspace));
    EXPECT_TRUE(WaitForTitle("typed:600")) << web->title();
    // An input method's Chinese, composed and then committed.
    driver.InputMethodEvent("pingan", 6, "");
    driver.InputMethodEvent("", 0, "平安");
    EXPECT_TRUE(WaitForTitle("typed:600平安")) << web->title();
    // The candidate window goes by the field's caret, in root points.
    const ui::Rect caret = driver.InputMethodCaretRect();
    EXPECT_GT(caret.MinX(), 20);
    EXPECT_LT(caret.MaxX(), 220);
    EXPECT_GE(caret.MinY(), 100 + 50 - 1);
    EXPECT_LE(caret.MaxY(), 100 + 90 + 1);

    // Once the page lost the focus, the keys are the screen's again.
    ASSERT_TRUE(web->resignFirstResponder());
    EXPECT_FALSE(driver.PressKey(ui::KeyCode::kCharacter, ui::kModifierNone, "9"));
    EXPECT_FALSE(driver.AcceptsInputMethod());
}

// The screen behind a page: it counts the Escapes no view in front took.
struct EscapeCounter : ui::View, ui::KeyCommandTarget {
    using ui::View::View;
    bool keyCommand(const ui::KeyEvent& key) override {
        if (key.code != ui::KeyCode::kEscape) return false;
        ++escapes;
        return true;
    }
    int escapes = 0;
};

// Escape, with the page's field focused and typed into, is the screen's
// back; a page that cancels the key, or holds an open modal dialog, keeps it.
TEST_F(WebViewTest, EscapeFromThePageIsTheScreensUnlessThePageTakesIt) {
    ui::TestDriver driver(ui::kScreen4Inch, 2);
    auto root = std::make_shared<EscapeCounter>(ui::Rect{{0, 0}, driver.screenSize()});
    driver.setRootView(root);
    web->setFrame({0, 100, 320, 300});
    root->addSubview(web);
    driver.RunTurn();
    web->loadHTMLString(R"(<html><body style='margin:0'>
        <input id='box' type='date' style='position:absolute;left:20px;top:50px;width:200px;height:40px'>
        <dialog id='d'><p>pop-up</p></dialog>
        <script>
        window.keep = false;
        document.addEventListener('keydown', function (e) {
          if (e.key === 'Escape') { document.title = 'heard ' + (++window.heard); if (window.keep) e.preventDefault(); }
        });
        window.heard = 0;
        </script></body></html>)",
                        LocalBase());
    ASSERT_TRUE(WebView::ProcessEventsUntil([&] { return delegate.finished == 1; }, kBound));
    auto script = [&](const std::string& code) {
        std::string answer = "\x01";
        web->evaluateJavaScript(code, [&](const std::string& r) { answer = r; });
        EXPECT_TRUE(WebView::ProcessEventsUntil([&] { return answer != "\x01"; }, kBound));
        return answer;
    };
    bool focused = false;
    for (int waited = 0; !focused && waited < kBound; waited += 1000) {
        driver.Tap({60, 100 + 70});
        focused = WebView::ProcessEventsUntil(
            [&] {
                return script("document.activeElement ? document.activeElement.id : ''") == "box";
            },
            1000);
    }
    ASSERT_TRUE(focused);
    ASSERT_TRUE(web->isFirstResponder());
    driver.TypeText("2026");

    // The page hears the key and leaves it: the screen goes back.
    EXPECT_TRUE(driver.PressKey(ui::KeyCode::kEscape));
    EXPECT_TRUE(WebView::ProcessEventsUntil([&] { return root->escapes == 1; }, kBound));
    EXPECT_EQ(web->title(), "heard 1");

    // A handler that cancels the key keeps it in the page.
    script("window.keep = true");
    EXPECT_TRUE(driver.PressKey(ui::KeyCode::kEscape));
    EXPECT_TRUE(WaitForTitle("heard 2"));
    script("window.keep = false");
    // An open modal dialog closes; the screen stays.
    script("document.getElementById('d').showModal()");
    EXPECT_TRUE(driver.PressKey(ui::KeyCode::kEscape));
    EXPECT_TRUE(WebView::ProcessEventsUntil(
        [&] { return script("document.getElementById('d').open ? 'open' : 'shut'") == "shut"; },
        kBound));
    // And the next Escape is the screen's again.
    EXPECT_TRUE(driver.PressKey(ui::KeyCode::kEscape));
    EXPECT_TRUE(WebView::ProcessEventsUntil([&] { return root->escapes == 2; }, kBound));
    EXPECT_EQ(root->escapes, 2);
}

}  // namespace
