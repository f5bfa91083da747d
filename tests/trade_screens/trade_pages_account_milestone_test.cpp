// The pack's trade pages in the real web engine against the loopback
// server's simulated account, logged in on a trade session of its own
// through the account registry, as the trade menus open them: an order
// placed is on today's orders and the cancel page, is cancelled there and
// leaves it; a filled order is on the positions and fills pages; history
// and fund flow show rows; the risk assessment and new-share subscription
// work end to end.
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "log/system_log.h"
#include "registry_web_account.h"
#include "ui/view_controller.h"
#include "trade_screen_milestone.h"
#include "trade_web_view.h"
#include "ui/web/web_view.h"

namespace {

constexpr int kPagesBound = 30000;  // ms; every wait ends on an event well before

class TradePagesAccountMilestone : public trade_screen_milestone::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        ui::WebView::SetScriptDialogHandler(
            [this](ui::WebView&, bool confirm, const std::string& message) {
                m_dialogs.push_back(message);
                return confirm;
            });
        m_view = std::make_shared<trade::TradeWebView>(
            ui::Rect{0, 0, 375, 600}, m_locator.get(),
            platform::Folders::Caches() + "/home/webApp/app", &m_accounts);
    }
    void TearDown() override {
        ui::WebView::SetScriptDialogHandler(nullptr);
        m_view.reset();
        Fixture::TearDown();
    }
    // The web engine's events and the main run loop (which takes the
    // session's answers) until done.
    bool Wait(const std::function<bool()>& done) override {
        return ui::WebView::ProcessEventsUntil(
            [&] {
                platform::RunLoop::Main().RunDue();
                return done();
            },
            kPagesBound);
    }
    // What script gives, once it gives what `ok` accepts. Each look is
    // numbered in the title, so that a title a look before this wait left
    // is never taken for its answer.
    std::string Until(const std::string& script,
                      const std::function<bool(const std::string&)>& ok) {
        const int first = m_look + 1;
        std::string last;
        const bool done = Wait([&] {
            m_view->webView().evaluateJavaScript("document.title = '" + std::to_string(++m_look) +
                                                 "|' + String(" + script + ")");
            const std::string title = m_view->webView().title();
            const size_t bar = title.find('|');
            if (bar == std::string::npos || std::atoi(title.c_str()) < first) return false;
            last = title.substr(bar + 1);
            return ok(last);
        });
        if (!done) ADD_FAILURE() << script << " gave " << last;
        return last;
    }
    bool Is(const std::string& script, const std::string& expected) {
        return Until(script, [&](const std::string& t) { return t == expected; }) == expected;
    }
    // Opens a page and waits until its list has been filled.
    // The page shown before is marked, so that its list does not pass for
    // the new one's.
    void Open(const std::string& page) {
        m_view->webView().evaluateJavaScript("window.zavShownBefore = true");
        ASSERT_TRUE(m_view->LoadPage(page, false));
        Until(
            "!window.zavShownBefore && document.readyState === 'complete' && "
            "location.pathname.endsWith('" +
                page.substr(page.rfind('/') + 1) +
                "') && document.getElementById('list').children.length > 0",
            [](const std::string& t) { return t == "true"; });
    }
    // An order through the page's bridge; its number. A flag of 67 is a
    // market-price buy of the price type given, the price "1.00" as the
    // order form sends it.
    std::string Place(const std::string& code, int flag, const std::string& price,
                      int priceType = 0) {
        // On the account's Shanghai shareholder account.
        const std::string holder = loopback::SimAccount::Open("loopback", {}).ShareholderOf(1);
        // Each order's answer is named by its own count, so that the title
        // an order before left is not taken for this one's.
        const std::string placed = "placed" + std::to_string(++m_orders) + " ";
        m_view->webView().evaluateJavaScript("document.title = ''; Zav.call(202, [{F123: '" +
                                             holder + "', F130: '" + std::to_string(flag) +
                                             "', F140: '" + code + "', F144: '100', F145: '" +
                                             price + "', F166: '" + std::to_string(priceType) +
                                             "'}], function (ok, rows, m) { document.title = '" +
                                             placed + "' + ok + ' ' + (ok ? rows[0].F146 : m); })");
        std::string title;
        Wait([&] {
            title = m_view->webView().title();
            return title.starts_with(placed);
        });
        EXPECT_TRUE(title.starts_with(placed + "true ")) << title;
        return title.substr(std::min(title.size(), (placed + "true ").size()));
    }
    // A share of the Shanghai market the account does not hold at first.
    const loopback::Security* UnheldShanghaiShare() const {
        int seen = 0;
        for (const loopback::Security& s : m_model.securities())
            if (!s.index && s.market == 1 && ++seen == 3) return &s;
        return nullptr;
    }
    std::string Limit(const loopback::Security& s, bool up) {
        const std::optional<loopback::SimQuote> q = m_sim->Market()(s.code, 1);
        EXPECT_TRUE(q.has_value());
        return q ? loopback::SimMoney(up ? q->limit_up : q->limit_down) : "";
    }

    trade::RegistryWebAccounts m_accounts{m_registry};
    std::shared_ptr<trade::TradeWebView> m_view;
    std::vector<std::string> m_dialogs;
    int m_look = 0;
    int m_orders = 0;
};

TEST_F(TradePagesAccountMilestone, AnOrderIsListedCancelledFromTheCancelPageAndGone) {
    ASSERT_TRUE(LogInOnItsOwnSession());
    const loopback::Security* share = UnheldShanghaiShare();
    ASSERT_NE(share, nullptr);
    Open("jyhtml/works/drwt.html");
    // A buy at the lower limit stays open.
    const std::string number = Place(share->code, 0, Limit(*share, false));
    ASSERT_FALSE(number.empty());

    Open("jyhtml/works/drwt.html");
    EXPECT_TRUE(
        Is("document.querySelector('[data-order=\"" + number + "\"] .tag').textContent", "已报"));

    Open("jyhtml/works/cd.html");
    ASSERT_TRUE(Is("!!document.querySelector('[data-order=\"" + number + "\"]')", "true"));
    m_view->webView().evaluateJavaScript("document.querySelector('[data-order=\"" + number +
                                         "\"] button.cancel').click()");
    EXPECT_TRUE(Is("document.getElementById('status').textContent", "撤单已提交"));
    EXPECT_TRUE(Is("!!document.querySelector('[data-order=\"" + number + "\"]')", "false"));
    ASSERT_FALSE(m_dialogs.empty());
    EXPECT_NE(m_dialogs.back().find("确定撤销该委托"), std::string::npos);

    Open("jyhtml/works/drwt.html");
    EXPECT_TRUE(
        Is("document.querySelector('[data-order=\"" + number + "\"] .tag').textContent", "已撤"));
}

// A market-price order reads as one on today's orders and in the history,
// with its price type beside it; a limit order keeps its price.
TEST_F(TradePagesAccountMilestone, AMarketOrderIsListedAsAMarketOrder) {
    ASSERT_TRUE(LogInOnItsOwnSession());
    const loopback::Security* share = UnheldShanghaiShare();
    ASSERT_NE(share, nullptr);
    Open("jyhtml/works/drwt.html");
    const std::string market = Place(share->code, 67, "1.00", 4);
    const std::string limit = Place(share->code, 0, Limit(*share, false));
    ASSERT_FALSE(market.empty());
    ASSERT_FALSE(limit.empty());
    const auto pairs = [](const std::string& number) {
        return "Array.from(document.querySelectorAll('[data-order=\"" + number +
               "\"] .pair')).map(function (p) { return p.textContent; }).join('|')";
    };
    for (const char* page : {"jyhtml/works/drwt.html", "jyhtml/works/lswt.html"}) {
        Open(page);
        const std::string shown =
            Until(pairs(market), [](const std::string& t) { return !t.empty(); });
        EXPECT_NE(shown.find("价格市价委托|报价方式五档即成剩撤"), std::string::npos)
            << page << ": " << shown;
        EXPECT_EQ(shown.find(Limit(*share, true)), std::string::npos) << page << ": " << shown;
        const std::string plain =
            Until(pairs(limit), [](const std::string& t) { return !t.empty(); });
        EXPECT_NE(plain.find("价格" + Limit(*share, false) + "|报价方式限价委托"),
                  std::string::npos)
            << page << ": " << plain;
    }
}

// Each page asks for its rows as soon as it has been read, while the
// engine still loads it: its load is told as loaded, not as failed.
TEST_F(TradePagesAccountMilestone, AFilledBuyIsOnThePositionsFillsHistoryAndFundFlowPages) {
    platform::LogCapture log;
    ASSERT_TRUE(LogInOnItsOwnSession());
    const loopback::Security* share = UnheldShanghaiShare();
    ASSERT_NE(share, nullptr);
    Open("jyhtml/works/cc.html");
    EXPECT_TRUE(Is("!!document.querySelector('[data-code=\"" + share->code + "\"]')", "false"));
    // A buy at the upper limit fills at once.
    const std::string number = Place(share->code, 0, Limit(*share, true));
    ASSERT_FALSE(number.empty());

    Open("jyhtml/works/cc.html");
    EXPECT_TRUE(Is("!!document.querySelector('[data-code=\"" + share->code + "\"]')", "true"));
    Open("jyhtml/works/drcj.html");
    EXPECT_TRUE(Is("document.querySelector('#list .row .code').textContent", share->code));
    Open("jyhtml/works/lswt.html");
    EXPECT_TRUE(
        Is("document.querySelector('[data-order=\"" + number + "\"] .tag').textContent", "已成"));
    Open("jyhtml/works/zjls.html");
    EXPECT_TRUE(Is("document.querySelector('#list .row .name').textContent", "证券买入"));
    EXPECT_TRUE(
        Is("document.querySelector('#list .row .code').textContent.endsWith('" + share->code + "')",
           "true"));
    for (const std::string& line : log.Lines())
        EXPECT_EQ(line.find("trade page not loaded"), std::string::npos) << line;
}

TEST_F(TradePagesAccountMilestone, TheRiskAssessmentIsTakenOnItsPage) {
    ASSERT_TRUE(LogInOnItsOwnSession());
    ASSERT_TRUE(m_view->LoadPage("jyhtml/works/kfsjj/jjfxcslcp.html", false));
    EXPECT_TRUE(Is("document.getElementById('rating').textContent", "风险承受能力未测评"));
    // An unanswered question is asked for, nothing sent.
    m_view->webView().evaluateJavaScript("document.getElementById('submit').click()");
    EXPECT_TRUE(Is("document.getElementById('status').textContent", "请回答第1题"));
    m_view->webView().evaluateJavaScript(
        "document.querySelectorAll('input[value=\"D\"]').forEach(b => b.checked = true);"
        "document.getElementById('submit').click()");
    EXPECT_TRUE(Is("document.getElementById('rating').textContent",
                   "风险承受能力激进型有效期至2028-12-15"));
    EXPECT_TRUE(Is("document.getElementById('status').textContent",
                   "风险测评完成,您的风险承受能力等级为激进型"));
}

TEST_F(TradePagesAccountMilestone, ANewShareIsSubscribedAndItsResultListed) {
    ASSERT_TRUE(LogInOnItsOwnSession());
    Open("jyhtml/works/xgsg/xgsg.html");
    ASSERT_TRUE(Is("document.querySelectorAll('#list .row').length", "1"));
    const std::string code = Until("document.querySelector('#list .row').dataset.code",
                                   [](const std::string& t) { return !t.empty(); });
    EXPECT_TRUE(Is("/沪市额度 \\d+股/.test(document.getElementById('quota').textContent)", "true"));
    m_view->webView().evaluateJavaScript("document.querySelector('button.subscribe').click()");
    EXPECT_TRUE(Is("document.getElementById('status').textContent.startsWith('申购成功')", "true"));
    ASSERT_FALSE(m_dialogs.empty());
    EXPECT_NE(m_dialogs.back().find("确定申购"), std::string::npos);
    EXPECT_TRUE(Is("document.querySelector('button.subscribe').disabled", "true"))
        << "subscribed once";

    // The results page, by the page's own link.
    m_view->webView().evaluateJavaScript("document.getElementById('results').click()");
    EXPECT_TRUE(
        Is("document.querySelector('[data-application] .code') ? "
           "document.querySelector('[data-application] .code').textContent : ''",
           code));
    EXPECT_TRUE(Is("document.querySelector('[data-application] .tag').textContent", "待公布"));
}

}  // namespace
