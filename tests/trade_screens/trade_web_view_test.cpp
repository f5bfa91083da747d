// Trade pages in the real web engine, headless: a page's bridge calls reach
// the account, answers reach the page's function, and pages outside the
// web application's folder get no bridge.
#include "trade_web_view.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "exchange_day.h"
#include "temp_folder.h"
#include "ui/web/web_view.h"
#include "web_engine_release.h"

namespace trade {
namespace {

constexpr int kBound = 30000;  // ms; every wait ends on an event well before

// A page that hands every answer to its title.
constexpr const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8">
<title>ready</title><script>
function call(u) { location.href = u; }
function onOrders(fm, ids, ok, ans) {
  document.title = 'rows ' + ans[0][2] + ' ' + ans[3][0] + ' ' + fm + ' ' + ids + ' ' + ok;
}
function onId(fm, ids, ok, text) { document.title = 'id ' + JSON.parse(text).khh + ' ' + fm; }
</script></head><body></body></html>)";

// The account stand-in: keeps what is sent and answers when the test says.
class RecordingAccount : public WebTradeAccount, public WebTradeAccounts {
public:
    bool WriteCommonFields(IXCommon& request) const override;
    int64_t Send(uint32_t funcId, const std::string& text,
                 const SessionCallParamRef& record) override {
        sent.push_back({funcId, text, record});
        return 1;
    }
    platform::Dictionary Identity() const override {
        WebIdentity identity;
        identity.customer = "10001";
        identity.fundAccounts = {"20001"};
        return WebIdentityMembers(identity);
    }
    WebTradeAccount* ActiveAccount(unsigned hostType) override {
        asked.push_back(hostType);
        return hostType == 0 ? this : nullptr;
    }

    struct Sent {
        uint32_t funcId;
        std::string text;
        SessionCallParamRef record;
    };
    std::vector<Sent> sent;
    std::vector<unsigned> asked;  // host types whose account was asked for
};

}  // namespace
}  // namespace trade

#include "ixcommon/ix_common.h"

namespace trade {
namespace {

bool RecordingAccount::WriteCommonFields(IXCommon& request) const {
    return request.WriteInit("0", 4096) && request.SetItemValue2(120, std::string("10001"), false);
}

class TradeWebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = folder.Path() + "/webApp/app";
        std::filesystem::create_directories(root + "/jyhtml");
        std::ofstream(root + "/jyhtml/list.html") << kPage;
        std::ofstream(folder.Path() + "/outside.html") << kPage;
        // A frame of ours that calls the bridge as soon as it runs.
        std::ofstream(root + "/jyhtml/frame.html")
            << "<script>location.href = "
               "'js-frame:Get_Ret;;1;;f;;104;;%5B%5D;;onOrders;;104';"
               "parent.postMessage('called', '*');</script>";
        view = std::make_shared<TradeWebView>(ui::Rect{0, 0, 320, 480}, nullptr, root, &account);
    }
    bool WaitForTitle(const std::string& title) {
        return ui::WebView::ProcessEventsUntil([&] { return view->webView().title() == title; },
                                               kBound);
    }
    bool WaitForSent(size_t count) {
        return ui::WebView::ProcessEventsUntil([&] { return account.sent.size() >= count; },
                                               kBound);
    }
    void Call(const std::string& url) { view->webView().evaluateJavaScript("call('" + url + "')"); }

    TempFolder folder;
    std::string root;
    RecordingAccount account;
    std::shared_ptr<TradeWebView> view;
};

TEST_F(TradeWebViewTest, PageFunctionGoesToTheAccountAndTheAnswerToThePage) {
    ASSERT_TRUE(view->LoadPage("jyhtml/list.html", false));
    ASSERT_TRUE(WaitForTitle("ready"));
    EXPECT_NE(view->webView().url().find("list.html?color=white"), std::string::npos);

    Call("js-frame:Get_Ret;;7;;f1;;1156;;%5B%7B%22F140%22%3A%22600000%22%7D%5D;;onOrders;;1156");
    ASSERT_TRUE(WaitForSent(1));
    EXPECT_EQ(account.sent[0].funcId, 1156u);
    EXPECT_EQ(account.sent[0].text, "F120=10001&F140=600000");

    platform::Dictionary answer;
    answer.Set("ERR_CODE", 0);
    answer.Set("KEY_DATA", "0|2|ok\r\nF146|num|0|qty|1|\r\n00000001|1|\r\n00000002|2|\r\n");
    account.sent[0].record->Call(platform::Value(answer));
    EXPECT_TRUE(WaitForTitle("rows 2 00000001 f1 1156:1156 1")) << view->webView().title();

    Call("js-frame:Get_Ret;;1;;fm;;uinfo;;%5B%5D;;onId;;uinfo");
    EXPECT_TRUE(WaitForTitle("id 10001 fm")) << view->webView().title();
}

// The skin and the exchange's day join the page's query; a fragment the
// page path names stays last, where the page reads it as one.
TEST_F(TradeWebViewTest, TheSkinAndTheDayJoinTheQueryAheadOfTheFragment) {
    ASSERT_TRUE(view->LoadPage("jyhtml/list.html#rows", false));
    ASSERT_TRUE(WaitForTitle("ready"));
    const std::string url = view->webView().url();
    EXPECT_TRUE(url.ends_with("list.html?color=white&today=" + ExchangeDayText() + "#rows")) << url;
}

TEST_F(TradeWebViewTest, PagesOutsideTheFolderAndRefusedCallsGetNothing) {
    EXPECT_FALSE(view->LoadPage("../../outside.html", false));
    EXPECT_FALSE(view->LoadPage("/etc/hosts", false));

    // A page of ours may not send a function outside the pages' list; the
    // calls are served in order, so the later one shows it was passed over.
    ASSERT_TRUE(view->LoadPage("jyhtml/list.html", false));
    ASSERT_TRUE(WaitForTitle("ready"));
    Call("js-frame:Get_Ret;;7;;f1;;106;;%5B%5D;;onOrders;;106");
    Call("js-frame:Get_Ret;;8;;f2;;104;;%5B%5D;;onOrders;;104");
    ASSERT_TRUE(WaitForSent(1));
    EXPECT_EQ(account.sent[0].funcId, 104u);

    // A sub-frame gets no bridge, even a page of ours.
    view->webView().evaluateJavaScript(
        "var f = document.createElement('iframe');"
        "window.onmessage = function() { document.title = 'framed'; };"
        "f.src = 'frame.html'; document.body.appendChild(f);");
    ASSERT_TRUE(WaitForTitle("framed"));
    Call("js-frame:Get_Ret;;9;;f2;;1116;;%5B%5D;;onOrders;;1116");
    ASSERT_TRUE(WaitForSent(2));
    EXPECT_EQ(account.sent[1].funcId, 1116u);

    // Another host type has no account: nothing is sent.
    view->setHostType(1);
    Call("js-frame:Get_Ret;;7;;f1;;1156;;%5B%5D;;onOrders;;1156");
    ASSERT_TRUE(ui::WebView::ProcessEventsUntil(
        [&] { return !account.asked.empty() && account.asked.back() == 1; }, kBound));
    EXPECT_EQ(account.sent.size(), 2u);

    // The view never leaves the web application's folder: the page stays.
    view->webView().loadFile(folder.Path() + "/outside.html");
    view->webView().loadRequest("https://example.com/");
    view->webView().evaluateJavaScript("document.title = 'still here'");
    ASSERT_TRUE(WaitForTitle("still here"));
    EXPECT_NE(view->webView().url().find("jyhtml/list.html"), std::string::npos)
        << view->webView().url();
}

// Pages open native screens through the menu delegate.
TEST_F(TradeWebViewTest, MenuCallsOpenScreens) {
    struct Menu : TradeWebViewDelegate {
        std::vector<std::string> opened;
        void OnTradeMenu(int type, const std::string& name, const std::string& param,
                         unsigned hostType) override {
            opened.push_back(std::to_string(type) + " " + name + " " + param + " " +
                             std::to_string(hostType));
        }
    } menu;
    view->setMenuDelegate(&menu);
    view->setHostType(0);
    ASSERT_TRUE(view->LoadPage("jyhtml/list.html", true));
    ASSERT_TRUE(WaitForTitle("ready"));
    Call("js-frame:x;;0;;600000;;CCMR;;%5B%5D;;f;;1");
    ASSERT_TRUE(ui::WebView::ProcessEventsUntil([&] { return !menu.opened.empty(); }, kBound));
    EXPECT_EQ(menu.opened[0], "0 600000 TM_GGTRADE_BUY 0");
    view->setMenuDelegate(nullptr);
}

}  // namespace
}  // namespace trade
