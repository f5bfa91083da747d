// The pack's trade pages in the real web engine, headless, in the trade
// page view: the order page lists today's orders from the function's
// answer and its cancel button sends the cancel of that order; the
// classic layer's positions page reads its failure flag the other way.
#include <gtest/gtest.h>

#include <vector>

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

class TradeWebPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_view = std::make_shared<trade::TradeWebView>(
            ui::Rect{0, 0, 375, 600}, nullptr, std::string(CLIENT_PACK_DIR) + "/home/webApp/app",
            &m_account);
    }
    bool WaitForSent(size_t n) {
        return ui::WebView::ProcessEventsUntil([&] { return m_account.sent.size() >= n; },
                                               kTradePagesBound);
    }
    bool WaitForScript(const std::string& script, const std::string& expected) {
        std::string last;
        const bool ok = ui::WebView::ProcessEventsUntil(
            [&] {
                m_view->webView().evaluateJavaScript("document.title = String(" + script + ")");
                last = m_view->webView().title();
                return last == expected;
            },
            kTradePagesBound);
        if (!ok) ADD_FAILURE() << script << " gave " << last;
        return ok;
    }

    TradePagesAccount m_account;
    std::shared_ptr<trade::TradeWebView> m_view;
};

TEST_F(TradeWebPagesTest, OrderPageListsTodaysOrdersAndCancelsOne) {
    ASSERT_TRUE(m_view->LoadPage("jyhtml/cd.html", false));
    ASSERT_TRUE(WaitForSent(1));
    EXPECT_EQ(m_account.sent[0].funcId, 1156u);
    const auto orderColumns = std::vector<std::pair<int, const char*>>{
        {146, "委托编号"}, {141, "证券名称"}, {131, "买卖"}, {145, "价格"},
        {144, "数量"},     {147, "状态"},     {168, "可撤"}};
    m_account.sent[0].record->Call(platform::Value(TradePagesAnswer(
        orderColumns, {{"101", "样本银行", "买入", "10.00", "100", "已报", "1"},
                       {"102", "样本平安", "卖出", "12.00", "200", "已成", "0"}})));
    ASSERT_TRUE(WaitForScript("document.querySelectorAll('#rows tr').length", "2"));
    ASSERT_TRUE(WaitForScript("document.querySelectorAll('button[data-order]').length", "1"));

    m_view->webView().evaluateJavaScript("document.querySelector('button[data-order]').click()");
    ASSERT_TRUE(WaitForSent(2));
    EXPECT_EQ(m_account.sent[1].funcId, 200u);
    EXPECT_EQ(m_account.sent[1].text, "F146=101&");
    m_account.sent[1].record->Call(platform::Value(
        TradePagesAnswer({{146, "委托编号"}, {149, "返回信息"}}, {{"101", "撤单成功"}})));
    ASSERT_TRUE(WaitForSent(3)) << "the list is asked for again";
    EXPECT_EQ(m_account.sent[2].funcId, 1156u);
    m_account.sent[2].record->Call(platform::Value(TradePagesAnswer(
        orderColumns, {{"101", "样本银行", "买入", "10.00", "100", "已撤", "0"},
                       {"102", "样本平安", "卖出", "12.00", "200", "已成", "0"}})));
    ASSERT_TRUE(WaitForScript("document.querySelectorAll('button[data-order]').length", "0"));
    EXPECT_TRUE(WaitForScript("document.getElementById('status').textContent", "撤单已提交"));
}

TEST_F(TradeWebPagesTest, RefusalShowsTheServersMessage) {
    ASSERT_TRUE(m_view->LoadPage("jyhtml/cc.html", true));
    ASSERT_TRUE(WaitForSent(1));
    EXPECT_EQ(m_account.sent[0].funcId, 1114u);
    m_account.sent[0].record->Call(
        platform::Value(platform::Dictionary{{"ERR_CODE", -1}, {"ERR_INFO", "<b>会话超时</b>"}}));
    EXPECT_TRUE(WaitForScript("document.getElementById('status').textContent", "<b>会话超时</b>"))
        << "a server's text stays text";
    EXPECT_TRUE(WaitForScript("document.body.className", "black"));
}

}  // namespace
