// The classic trade layer's pages in the real web engine, headless, over
// the classic data object and the fake session manager: a page's function
// goes out with the login's header and its reply reaches the page, a reply
// for a replaced page is dropped, the key/value store, the password check
// with its limit, and nothing at all without a trade login.
#include "classic_trade_web_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "exchange_day.h"
#include "fake_session_mgr.h"
#include "files/folders.h"
#include "log/system_log.h"
#include "temp_folder.h"
#include "trade_data_object.h"
#include "ui/web/web_view.h"
#include "web_password_check.h"
#include "zav_util.h"

namespace {

constexpr int kClassicWebBound = 30000;  // ms; every wait ends on an event well before

// A page that shows what reaches it in its title.
constexpr const char* kClassicPage = R"(<!doctype html><html><head><meta charset="utf-8">
<title>ready</title><script>
function call(u) { location.href = u; }
function onRows(fm, ids, failed, ans) {
  document.title = 'rows ' + ans[0][2] + ' ' + ans[3][0] + ' ' + fm + ' ' + ids + ' ' + failed;
}
function onKv(kv) { document.title = 'kv ' + JSON.stringify(kv); }
function Get_Ret(fm, fn, result, rows) { document.title = 'check ' + fm + ' ' + fn + ' ' + result; }
</script></head><body></body></html>)";

class ClassicTradeWebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Folders::SetRoot(m_root.Path());
        const std::string pages = platform::Folders::Caches() + "/home/jyhtml/query";
        std::filesystem::create_directories(pages);
        std::ofstream(pages + "/ggcd.html") << kClassicPage;
        std::ofstream(pages + "/ggcc.html") << kClassicPage;
        m_data = std::make_shared<trade::EGetData>(&m_bridge);
        trade::ActiveTradeAccount login;
        login.branchId = "12";
        login.account = "880001";
        login.accountType = 1;
        login.fundAccount = "550001";
        m_data->OnTradeLoginSucceeded(login, "pw");
        m_view = std::make_shared<trade::ClassicTradeWebView>(ui::Rect{0, 0, 320, 480}, true,
                                                              nullptr, *m_data, &m_bridge);
        trade::WebPasswordCheck::Shared().Reset();
    }
    void TearDown() override {
        m_view.reset();
        platform::Folders::SetRoot("");
    }
    bool WaitForTitle(const std::string& title) {
        return ui::WebView::ProcessEventsUntil([&] { return m_view->webView().title() == title; },
                                               kClassicWebBound);
    }
    bool WaitForCalls(size_t count) {
        return ui::WebView::ProcessEventsUntil([&] { return m_bridge.Pending().size() >= count; },
                                               kClassicWebBound);
    }
    void Open(const char* page) {
        ASSERT_TRUE(m_view->loadHtml2(page));
        ASSERT_TRUE(WaitForTitle("ready"));
    }
    void Call(const std::string& url) {
        m_view->webView().evaluateJavaScript("call('" + url + "')");
    }

    TempFolder m_root;
    FakeSessionMgr m_bridge;
    std::shared_ptr<trade::EGetData> m_data;
    std::shared_ptr<trade::ClassicTradeWebView> m_view;
};

TEST_F(ClassicTradeWebViewTest, FunctionGoesOutAndItsReplyReachesThePage) {
    Open("query/ggcd.html");
    Call(
        "js-frame:Get_Ret;;7;;f1;;1114;;%5B%7B%22F140%22%3A%22600000%22%2C%22F134%22%3A%22x%22%7D"
        "%5D;;onRows;;1114");
    ASSERT_TRUE(WaitForCalls(1));
    const FakeSessionMgr::Call& sent = m_bridge.Calls().back();
    EXPECT_EQ(sent.name, "1114");
    EXPECT_NE(sent.body.find("F120=880001&"), std::string::npos);
    EXPECT_NE(sent.body.find("F140=600000&"), std::string::npos);
    EXPECT_EQ(sent.body.find("F134=x"), std::string::npos) << "the page's password is dropped";
    ASSERT_TRUE(m_bridge.Answer(
        m_bridge.Pending().back(),
        {{"ERR_CODE", 0},
         {"KEY_DATA", "0 ok\r\nF140|代码|0|F201|可卖|0|\r\n600000|100|\r\n000001|200|\r\n"}}));
    EXPECT_TRUE(WaitForTitle("rows 2 600000 f1 1114:1114 0")) << m_view->webView().title();
    EXPECT_EQ(m_view->pendingCalls(), 0u);

    // A reply that comes after the next page was loaded is dropped.
    Call("js-frame:Get_Ret;;8;;f2;;1114;;%5B%5D;;onRows;;1114");
    ASSERT_TRUE(WaitForCalls(1));
    const uint32_t late = m_bridge.Pending().back();
    Open("query/ggcc.html");
    ASSERT_TRUE(m_bridge.Answer(late, {{"ERR_CODE", -1}, {"ERR_INFO", "late"}}));
    Call(
        "js-frame:Get_Ret;;1;;fm;;ZavLocalStorage;;"
        "%5B%7B%22LocalStorageType%22%3A%22get%22%2C%22key%22%3A%22k%22%7D%5D;;onKv;;x");
    EXPECT_TRUE(WaitForTitle("kv {\"k\":\"\"}")) << m_view->webView().title();
}

// The request counter comes round from 3995 to 2000 while the page is
// shown: replies to the calls after the wrap still reach the page.
TEST_F(ClassicTradeWebViewTest, RepliesAfterTheCounterWrapsReachThePage) {
    m_data->clientinfos->nwebindex = 3995;
    Open("query/ggcd.html");
    const std::string call = "js-frame:Get_Ret;;7;;f1;;1114;;%5B%5D;;onRows;;1114";
    Call(call);
    ASSERT_TRUE(WaitForCalls(1));
    const uint32_t before = m_bridge.Pending().back();
    Call(call);
    ASSERT_TRUE(WaitForCalls(2));
    const uint32_t after = m_bridge.Pending().back();
    EXPECT_EQ(m_data->clientinfos->nwebindex, 2001) << "3995, then 2000 were taken";

    const char* reply = "0 ok\r\nF140|代码|0|\r\n600000|\r\n";
    ASSERT_TRUE(m_bridge.Answer(after, {{"ERR_CODE", 0}, {"KEY_DATA", reply}}));
    EXPECT_TRUE(WaitForTitle("rows 1 600000 f1 1114:1114 0")) << m_view->webView().title();
    m_view->webView().evaluateJavaScript("document.title = 'next'");
    ASSERT_TRUE(WaitForTitle("next"));
    ASSERT_TRUE(m_bridge.Answer(before, {{"ERR_CODE", 0}, {"KEY_DATA", reply}}));
    EXPECT_TRUE(WaitForTitle("rows 1 600000 f1 1114:1114 0")) << m_view->webView().title();
    EXPECT_EQ(m_view->pendingCalls(), 0u);
}

// A page's field numbers past 16 bits never reach the request: cut down
// they would be the login account (65656) and the password (65670).
TEST_F(ClassicTradeWebViewTest, WideFieldNumbersCannotReplaceTheLogin) {
    Open("query/ggcd.html");
    Call(
        "js-frame:Get_Ret;;7;;f1;;1114;;%5B%7B%22F65656%22%3A%22other%22%2C%22F65670%22%3A%22"
        "guess%22%2C%224294967416%22%3A%22x%22%2C%22F140%22%3A%22600000%22%7D%5D;;onRows;;1114");
    ASSERT_TRUE(WaitForCalls(1));
    const std::string& body = m_bridge.Calls().back().body;
    EXPECT_NE(body.find("F120=880001&"), std::string::npos) << body;
    EXPECT_NE(body.find("F140=600000&"), std::string::npos) << body;
    for (const char* smuggled : {"other", "guess", "=x&"})
        EXPECT_EQ(body.find(smuggled), std::string::npos) << smuggled << " in " << body;
}

TEST_F(ClassicTradeWebViewTest, StoreAndPasswordCheck) {
    Open("query/ggcd.html");
    Call(
        "js-frame:Get_Ret;;1;;fm;;ZavLocalStorage;;%5B%7B%22LocalStorageType%22%3A%22set%22%2C"
        "%22key%22%3A%22k%22%2C%22value%22%3A%22%3C%2Fscript%3Ev%22%7D%5D;;onKv;;x");
    Call(
        "js-frame:Get_Ret;;1;;fm;;ZavLocalStorage;;"
        "%5B%7B%22LocalStorageType%22%3A%22get%22%2C%22key%22%3A%22k%22%7D%5D;;onKv;;x");
    EXPECT_TRUE(WaitForTitle("kv {\"k\":\"</script>v\"}")) << m_view->webView().title();

    Call("js-frame:Get_Ret;;1;;12;;99999;;%5B%5D;;f;;x");
    EXPECT_TRUE(WaitForTitle("check 12 99999 1")) << "the frame id is not the password";
    Call("js-frame:Get_Ret;;1;;pw;;99999;;%5B%5D;;f;;x");
    EXPECT_TRUE(WaitForTitle("check pw 99999 0")) << m_view->webView().title();
    for (int i = 1; i <= 5; ++i) {
        Call("js-frame:Get_Ret;;1;;w" + std::to_string(i) + ";;99999;;%5B%5D;;f;;x");
        ASSERT_TRUE(WaitForTitle("check w" + std::to_string(i) + " 99999 1"));
    }
    EXPECT_FALSE(m_data->tradeLoginFlag) << "five wrong texts end the trade login";
    EXPECT_FALSE(m_view->loadHtml2("query/ggcc.html")) << "no page without a trade login";
}

TEST_F(ClassicTradeWebViewTest, PathsOutsideTheFolderDoNotLoad) {
    EXPECT_FALSE(m_view->loadHtml2("../../outside.html"));
    EXPECT_FALSE(m_view->loadHtml3("user/tradefindhis.plist"));
    EXPECT_TRUE(m_view->loadHtml3("jyhtml/query/ggcd.html"));
    ASSERT_TRUE(WaitForTitle("ready"));
}

// A page's own query and fragment stay where they belong: the skin and the
// exchange's date join the query ahead of the fragment, wherever the page
// path puts its "#".
TEST_F(ClassicTradeWebViewTest, ThePagesQueryAndFragmentKeepTheirPlaces) {
    const std::string skin = core::ZavUtil::GetSkinScheme() == 1 ? "black" : "white";
    const struct {
        const char* page;
        std::string ending;
    } cases[] = {
        {"query/ggcc.html?a=1#rows",
         "ggcc.html?a=1&color=" + skin + "&today=" + trade::ExchangeDayText() + "#rows"},
        {"query/ggcc.html#rows",
         "ggcc.html?color=" + skin + "&today=" + trade::ExchangeDayText() + "#rows"},
        {"query/ggcc.html#rows?a=1",
         "ggcc.html?color=" + skin + "&today=" + trade::ExchangeDayText() + "#rows?a=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        ASSERT_TRUE(m_view->loadHtml2(c.page));
        EXPECT_TRUE(ui::WebView::ProcessEventsUntil(
            [&] { return m_view->webView().url().ends_with(c.ending); }, kClassicWebBound))
            << m_view->webView().url();
    }
}

TEST_F(ClassicTradeWebViewTest, PackPositionsPageShowsTheClassicReply) {
    const std::string home = platform::Folders::Caches() + "/home";
    std::filesystem::copy(std::string(CLIENT_PACK_DIR) + "/home/jyhtml", home + "/jyhtml",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(m_view->loadHtml2("query/ggcc.html"));
    // The positions, then the funds above them.
    ASSERT_TRUE(WaitForCalls(2));
    const auto positions =
        std::find_if(m_bridge.Calls().begin(), m_bridge.Calls().end(),
                     [](const FakeSessionMgr::Call& c) { return c.name == "1114"; });
    ASSERT_NE(positions, m_bridge.Calls().end());
    ASSERT_TRUE(m_bridge.Answer(positions->jobNumber,
                                {{"ERR_CODE", 0},
                                 {"KEY_DATA",
                                  "0 ok\r\nF141|证券名称|0|F200|股份余额|0|F201|可用|0|\r\n"
                                  "样本银行|1200|1000|\r\n"}}));
    std::string title;
    const bool shown = ui::WebView::ProcessEventsUntil(
        [&] {
            m_view->webView().evaluateJavaScript(
                "document.title = 'n' + document.querySelectorAll('#list .row').length + '|' + "
                "document.getElementById('status').textContent");
            title = m_view->webView().title();
            return title == "n1|";
        },
        kClassicWebBound);
    EXPECT_TRUE(shown) << title;
}

// A page's "Openurl" offers only an address of the client's own hosts;
// any other is refused with one log line (the question itself needs a
// window, which this test has not).
TEST_F(ClassicTradeWebViewTest, OpenurlOffersOnlyTheClientsHosts) {
    ui::WebView::SetAllowedHosts({"https://broker.example.com"});
    struct Reset {
        ~Reset() { ui::WebView::SetAllowedHosts({}); }
    } reset;
    Open("query/ggcd.html");
    platform::LogCapture log;
    for (const char* escaped : {"https%3A%2F%2Fevil.example%2Fa", "file%3A%2F%2F%2Fetc%2Fpasswd",
                                "https%3A%2F%2Fbroker.example.com%2Fa"})
        Call(std::string("js-frame:Get_Ret;;1;;") + escaped + ";;Openurl;;%5B%5D;;f;;x");
    Call("js-frame:Get_Ret;;1;;fm;;ZavLocalStorage;;%5B%5D;;onKv;;x");
    m_view->webView().evaluateJavaScript("document.title = 'done'");
    ASSERT_TRUE(WaitForTitle("done"));
    ASSERT_TRUE(ui::WebView::ProcessEventsUntil(
        [&] { return log.Contains("trade page address refused: file:///etc/passwd"); },
        kClassicWebBound));
    EXPECT_TRUE(log.Contains("trade page address refused: https://evil.example/a"));
    EXPECT_FALSE(log.Contains("refused: https://broker.example.com/a"));
}

}  // namespace
