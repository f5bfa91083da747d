// The pack's trade pages in the real web engine, headless, in the trade
// page view, over an account that records what the pages send and answers
// from tables: the cancel page lists only what can be cancelled, acts only
// on the commands it names and asks before every cancel, single or all;
// a refusal shows the server's text as text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "clock/clock.h"
#include "scoped_time_zone.h"
#include "trade_web_view.h"
#include "ui/web/web_view.h"

namespace {

constexpr int kTradePagesBound = 30000;  // ms; every wait ends on an event well before

struct TradePagesAccount : trade::WebTradeAccount, trade::WebTradeAccounts {
    bool WriteCommonFields(IXCommon&) const override { return false; }
    std::optional<std::string> RequestText(const Fields& fields) const override {
        std::string text;
        for (const auto& [id, value] : fields) text += "F" + std::to_string(id) + "=" + value + "&";
        return text;
    }
    int64_t Send(uint32_t funcId, const std::string& text,
                 const SessionCallParamRef& record) override {
        sent.push_back({funcId, text, record});
        return 1;
    }
    platform::Dictionary Identity() const override { return {}; }
    WebTradeAccount* ActiveAccount(unsigned) override { return this; }
    struct Sent {
        uint32_t funcId;
        std::string text;
        SessionCallParamRef record;
    };
    std::vector<Sent> sent;
};

// A 5X answer text of columns and rows.
platform::Dictionary TradePagesAnswer(const std::vector<std::pair<int, const char*>>& columns,
                                      const std::vector<std::vector<std::string>>& rows) {
    std::string text = "0|" + std::to_string(rows.size()) + "|ok\r\n";
    for (const auto& [id, title] : columns) text += "F" + std::to_string(id) + "|" + title + "|1|";
    text += "\r\n";
    for (const auto& row : rows) {
        for (const auto& v : row) text += v + "|";
        text += "\r\n";
    }
    return {{"ERR_CODE", 0}, {"KEY_DATA", text}};
}

const std::vector<std::pair<int, const char*>> kOrderColumns = {
    {146, "委托编号"}, {141, "证券名称"}, {140, "证券代码"}, {131, "买卖"}, {145, "价格"},
    {144, "数量"},     {147, "状态"},     {168, "可撤"},     {130, "标志"}};

class TradeWebPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_view = std::make_shared<trade::TradeWebView>(
            ui::Rect{0, 0, 375, 600}, nullptr, std::string(CLIENT_PACK_DIR) + "/home/webApp/app",
            &m_account);
        ui::WebView::SetScriptDialogHandler(
            [this](ui::WebView&, bool confirm, const std::string& message) {
                m_dialogs.push_back(message);
                return confirm && m_confirm;
            });
    }
    void TearDown() override { ui::WebView::SetScriptDialogHandler(nullptr); }

    bool WaitForSent(size_t n) {
        return ui::WebView::ProcessEventsUntil([&] { return m_account.sent.size() >= n; },
                                               kTradePagesBound);
    }
    // Waits until script gives the text. Each look is numbered in the
    // title, so that a title a look before this wait left is never taken
    // for its answer.
    bool WaitForScript(const std::string& script, const std::string& expected) {
        const int first = m_look + 1;
        std::string last;
        const bool ok = ui::WebView::ProcessEventsUntil(
            [&] {
                m_view->webView().evaluateJavaScript("document.title = '" +
                                                     std::to_string(++m_look) + "|' + String(" +
                                                     script + ")");
                const std::string title = m_view->webView().title();
                const size_t bar = title.find('|');
                if (bar == std::string::npos || std::atoi(title.c_str()) < first) return false;
                last = title.substr(bar + 1);
                return last == expected;
            },
            kTradePagesBound);
        if (!ok) ADD_FAILURE() << script << " gave " << last;
        return ok;
    }
    // Runs script in the page and waits until it has run.
    void Run(const std::string& script) {
        m_view->webView().evaluateJavaScript(script);
        WaitForScript("'ran'", "ran");
    }
    // The cancel page with two open orders (101, 103) and a filled one.
    void OpenCancelPage() {
        ASSERT_TRUE(m_view->LoadPage("jyhtml/works/cd.html", false));
        ASSERT_TRUE(WaitForSent(1));
        EXPECT_EQ(m_account.sent[0].funcId, 1156u);
        m_account.sent[0].record->Call(platform::Value(TradePagesAnswer(
            kOrderColumns,
            {{"101", "样本银行", "600001", "买入", "10.00", "100", "已报", "1", "0"},
             {"102", "样本平安", "000002", "卖出", "12.00", "200", "已成", "0", "1"},
             {"103", "样本科技", "600003", "卖出", "8.00", "300", "部成", "1", "1"}})));
        ASSERT_TRUE(WaitForScript("document.querySelectorAll('#list .row').length", "2"));
    }
    // Sends nothing more, after the page has had every chance to: a round
    // trip through the page that a cancel would have come before.
    void ExpectNothingSent(size_t sent) {
        Run("void 0");
        ui::WebView::ProcessEventsUntil([] { return false; }, 200);
        EXPECT_EQ(m_account.sent.size(), sent);
    }

    TradePagesAccount m_account;
    std::shared_ptr<trade::TradeWebView> m_view;
    std::vector<std::string> m_dialogs;
    bool m_confirm = false;
    int m_look = 0;
};

TEST_F(TradeWebPagesTest, CancelPageListsOpenOrdersAndAsksBeforeASingleCancel) {
    OpenCancelPage();
    // Newest first; the filled order is not there.
    EXPECT_TRUE(WaitForScript(
        "Array.from(document.querySelectorAll('#list .row')).map(r => r.dataset.order).join()",
        "103,101"));

    Run("document.querySelector('[data-order=\"101\"] button.cancel').click()");
    ASSERT_EQ(m_dialogs.size(), 1u);
    EXPECT_NE(m_dialogs[0].find("确定撤销该委托"), std::string::npos) << m_dialogs[0];
    EXPECT_NE(m_dialogs[0].find("样本银行(600001) 100股"), std::string::npos) << m_dialogs[0];
    ExpectNothingSent(1);

    m_confirm = true;
    Run("document.querySelector('[data-order=\"101\"] button.cancel').click()");
    ASSERT_TRUE(WaitForSent(2));
    EXPECT_EQ(m_account.sent[1].funcId, 200u);
    EXPECT_EQ(m_account.sent[1].text, "F146=101&");
    m_account.sent[1].record->Call(platform::Value(TradePagesAnswer(
        {{146, "委托编号"}, {149, "返回信息"}, {1233, "结果"}}, {{"101", "撤单成功", "0"}})));
    ASSERT_TRUE(WaitForSent(3)) << "the list is asked for again";
    EXPECT_EQ(m_account.sent[2].funcId, 1156u);
    m_account.sent[2].record->Call(platform::Value(TradePagesAnswer(
        kOrderColumns, {{"101", "样本银行", "600001", "买入", "10.00", "100", "已撤", "0", "0"},
                        {"103", "样本科技", "600003", "卖出", "8.00", "300", "部成", "1", "1"}})));
    EXPECT_TRUE(WaitForScript("document.querySelectorAll('#list .row').length", "1"));
    EXPECT_TRUE(WaitForScript("document.getElementById('status').textContent", "撤单已提交"));
}

TEST_F(TradeWebPagesTest, CancelPageActsOnlyOnItsCommandsAndAsksBeforeCancellingAll) {
    OpenCancelPage();
    // A command the page does not name, and the checked-orders command
    // with nothing checked, cancel nothing.
    Run("Ret_Query('Other',0,0,[]); Ret_Query('', 0, 0, []); Ret_Query('Checked',0,0,[])");
    ASSERT_EQ(m_dialogs.size(), 1u);
    EXPECT_EQ(m_dialogs[0], "请先勾选要撤销的委托");
    ExpectNothingSent(1);

    // Cancelling all asks, listing what it would cancel; "no" sends nothing.
    Run("Ret_Query('Checkall',0,0,[])");
    ASSERT_EQ(m_dialogs.size(), 2u);
    EXPECT_NE(m_dialogs[1].find("确定撤销全部2笔委托"), std::string::npos) << m_dialogs[1];
    EXPECT_NE(m_dialogs[1].find("样本科技(600003)"), std::string::npos) << m_dialogs[1];
    ExpectNothingSent(1);

    // The checked ones, after asking.
    m_confirm = true;
    Run("document.querySelector('[data-order=\"103\"] input.pick').checked = true;"
        "Ret_Query('Checked',0,0,[])");
    ASSERT_TRUE(WaitForSent(2));
    EXPECT_EQ(m_dialogs.back(), "确定撤销选中的1笔委托?");
    EXPECT_EQ(m_account.sent[1].text, "F146=103&");
    m_account.sent[1].record->Call(platform::Value(TradePagesAnswer(
        {{146, "委托编号"}, {149, "返回信息"}, {1233, "结果"}}, {{"103", "撤单成功", "0"}})));
    ASSERT_TRUE(WaitForSent(3));
    m_account.sent[2].record->Call(platform::Value(TradePagesAnswer(
        kOrderColumns, {{"101", "样本银行", "600001", "买入", "10.00", "100", "已报", "1", "0"},
                        {"103", "样本科技", "600003", "卖出", "8.00", "300", "部成", "1", "1"}})));
    ASSERT_TRUE(WaitForScript("document.querySelectorAll('#list .row').length", "2"));

    // All of them, after asking: one cancel of both numbers; a refusal of
    // one is shown with its number.
    Run("Ret_Query('Checkall',0,0,[])");
    ASSERT_TRUE(WaitForSent(4));
    EXPECT_EQ(m_account.sent[3].funcId, 200u);
    EXPECT_EQ(m_account.sent[3].text, "F146=103,101&");
    m_account.sent[3].record->Call(platform::Value(
        TradePagesAnswer({{146, "委托编号"}, {149, "返回信息"}, {1233, "结果"}},
                         {{"103", "撤单成功", "0"}, {"101", "该委托已成交", "-158"}})));
    ASSERT_TRUE(WaitForSent(5));
    m_account.sent[4].record->Call(platform::Value(TradePagesAnswer(kOrderColumns, {})));
    EXPECT_TRUE(WaitForScript("document.getElementById('status').textContent",
                              "已提交撤单1笔 101: 该委托已成交"))
        << "a title shows the line break as a space";
    EXPECT_TRUE(WaitForScript("document.querySelector('#list .empty').textContent",
                              "当前没有可撤销的委托"));
}

TEST_F(TradeWebPagesTest, RefusalShowsTheServersMessageAsText) {
    ASSERT_TRUE(m_view->LoadPage("jyhtml/works/cc.html", true));
    ASSERT_TRUE(WaitForSent(1));
    EXPECT_EQ(m_account.sent[0].funcId, 1114u);
    m_account.sent[0].record->Call(
        platform::Value(platform::Dictionary{{"ERR_CODE", -1}, {"ERR_INFO", "<b>会话超时</b>"}}));
    EXPECT_TRUE(WaitForScript("document.getElementById('status').textContent", "<b>会话超时</b>"))
        << "a server's text stays text";
    EXPECT_TRUE(WaitForScript("document.body.className.trim()", "black"));
}

// The cash movements of a narrow window: a long amount (a negative one
// among them, before whose minus sign text does not break) never runs over
// the label or value beside it, each pair stays within its row, and a
// row's name ("证券买入") stays on one line.
TEST_F(TradeWebPagesTest, FundFlowAmountsNeverRunOverTheirNeighbours) {
    ASSERT_TRUE(m_view->LoadPage("jyhtml/works/zjls.html", false));
    ASSERT_TRUE(WaitForSent(1));
    EXPECT_EQ(m_account.sent[0].funcId, 1120u);
    m_account.sent[0].record->Call(platform::Value(TradePagesAnswer(
        {{131, "摘要"},
         {140, "证券代码"},
         {141, "证券名称"},
         {142, "日期"},
         {143, "时间"},
         {146, "流水号"},
         {1168, "发生金额"},
         {300, "资金余额"},
         {144, "数量"},
         {145, "价格"}},
        {{"证券买入", "600001", "样本股份001", "20260310", "101500", "7", "-21040.00", "978960.00",
          "2000", "10.520"},
         {"证券卖出", "600002", "样本股份002", "20260310", "103000", "8", "121040.00", "1100000.00",
          "10000", "12.104"},
         {"银行转证券", "", "", "20260310", "090000", "6", "1000000.00", "1000000.00", "", ""}})));
    ASSERT_TRUE(WaitForScript("document.querySelectorAll('#list .row').length", "3"));
    // Every label and value box of a row against every other, and against
    // its own pair and row.
    const std::string overlaps =
        "(function () {"
        "  var bad = [];"
        "  function apart(a, b) {"
        "    return a.right <= b.left + 0.5 || b.right <= a.left + 0.5 ||"
        "           a.bottom <= b.top + 0.5 || b.bottom <= a.top + 0.5;"
        "  }"
        "  function inside(a, b) { return a.left >= b.left - 0.5 && a.right <= b.right + 0.5; }"
        "  document.querySelectorAll('#list .row').forEach(function (row, r) {"
        "    var name = document.createRange();"
        "    name.selectNodeContents(row.querySelector('.name'));"
        "    if (name.getClientRects().length !== 1) bad.push(r + ' name on two lines');"
        "    var texts = [];"
        "    row.querySelectorAll('.pair').forEach(function (pair) {"
        "      var box = pair.getBoundingClientRect();"
        "      if (!inside(box, row.getBoundingClientRect())) bad.push(r + ' pair out of row');"
        "      pair.querySelectorAll('em, b').forEach(function (t) {"
        "        var tb = t.getBoundingClientRect();"
        "        if (!inside(tb, box)) bad.push(r + ' ' + t.textContent + ' out of its pair');"
        "        texts.push([t.textContent, tb]);"
        "      });"
        "    });"
        "    texts.forEach(function (a, i) {"
        "      texts.slice(i + 1).forEach(function (b) {"
        "        if (!apart(a[1], b[1])) bad.push(r + ' ' + a[0] + ' on ' + b[0]);"
        "      });"
        "    });"
        "  });"
        "  return bad.length ? bad.join('; ') : 'apart';"
        "})()";
    for (double width : {320.0, 375.0, 400.0}) {
        SCOPED_TRACE(width);
        m_view->setFrame(ui::Rect{0, 0, width, 600});
        m_view->layoutIfNeeded();
        ASSERT_TRUE(WaitForScript("window.innerWidth", std::to_string(int(width))));
        EXPECT_TRUE(WaitForScript(overlaps, "apart"));
    }
}

// The dated pages (history, cash movements, allotments) start on the
// exchange's day: at 17:30 UTC on 9 March the machine's calendar under
// TZ=UTC is still on the 9th, the exchange's (UTC+8) on the 10th.
TEST_F(TradeWebPagesTest, DatedPagesStartOnTheExchangesDay) {
    ScopedTimeZone zone("UTC0");
    clib::ManualClock clock(1773077400000LL);  // 2026-03-09 17:30 UTC
    clib::ScopedClock installed(&clock);
    const struct {
        const char* page;
        uint32_t function;
    } pages[] = {{"jyhtml/works/lswt.html", 1156},
                 {"jyhtml/works/zjls.html", 0},
                 {"jyhtml/works/xgsg/xgzqcx.html", 0}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        m_account.sent.clear();
        ASSERT_TRUE(m_view->LoadPage(p.page, false));
        ASSERT_TRUE(WaitForSent(1));
        if (p.function != 0) {
            EXPECT_EQ(m_account.sent[0].funcId, p.function);
        }
        EXPECT_NE(m_account.sent[0].text.find("F127=20260310&"), std::string::npos)
            << m_account.sent[0].text;
        EXPECT_NE(m_account.sent[0].text.find("F126=20260208&"), std::string::npos)
            << m_account.sent[0].text;
        WaitForScript("document.getElementById('to').value", "2026-03-10");
    }
}

}  // namespace
