// A trade page of our own in the real web engine against the loopback
// server's simulated account over the real session stack: the page lists
// today's orders through the script bridge, cancels one and sees it
// cancelled.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "../trade/trade_account_rig.h"
#include "classic_web_account.h"
#include "temp_folder.h"
#include "trade_web_view.h"
#include "ui/web/web_view.h"

namespace {

constexpr int kMilestoneBound = 30000;  // ms; every wait ends on an event well before

// The order list page: each answer goes to the title.
constexpr const char* kOrdersPage = R"(<!doctype html><html><head><meta charset="utf-8">
<title>ready</title><script>
function ask(fn, args, cb) {
  location.href = 'js-frame:Get_Ret;;1;;list;;' + fn + ';;' +
      encodeURIComponent(JSON.stringify(args)) + ';;' + cb + ';;' + fn;
}
function column(ans, id) { return ans[1].indexOf('F' + id); }
function onOrders(fm, ids, ok, ans) {
  var rows = ans.slice(3);
  var text = 'orders ' + ok + ' ' + rows.length;
  for (var i = 0; i < rows.length; ++i)
    text += ' ' + rows[i][column(ans, 146)] + ':' + rows[i][column(ans, 147)];
  document.title = text;
}
function onCancel(fm, ids, ok, ans) { document.title = 'cancel ' + ok + ' ' + ans[0][0] + ans[0][1]; }
</script></head><body></body></html>)";

class TradePageAccountMilestone : public trademilestone::TradeAccountMilestone {
protected:
    // The web engine's events and the main run loop (which takes the
    // session's answers) until done.
    bool Wait(const std::function<bool()>& done) override {
        return ui::WebView::ProcessEventsUntil(
            [&] {
                platform::RunLoop::Main().RunDue();
                return done();
            },
            kMilestoneBound);
    }

    TempFolder m_folder;
};

TEST_F(TradePageAccountMilestone, OrderListPageCancelsAnOrder) {
    trade::ActiveTradeAccount login;
    login.account = "loopback";
    login.branchId = "1";
    m_data->OnTradeLoginSucceeded(login, "loopback");
    const trade::ParseRecv& logged = Call(100);
    ASSERT_TRUE(logged.bsucflag) << logged.psErrorNum << " " << logged.psErrorData;
    m_data->clientinfos->m_zjzh = logged.getFieldData(0, 121);
    const trade::ParseRecv& holders = Call(1122);
    std::string shanghai;
    for (int row = 0; row < holders.nrownum; ++row) {
        if (holders.getFieldData(row, 125) == "1") shanghai = holders.getFieldData(row, 123);
    }
    ASSERT_FALSE(shanghai.empty());

    // A buy at the lower limit stays open.
    const loopback::Security* pSecurity = nullptr;
    for (const loopback::Security& s : m_model.securities()) {
        if (!s.index && s.market == 1) {
            pSecurity = &s;
            break;
        }
    }
    ASSERT_NE(pSecurity, nullptr);
    const double lower = std::ceil(m_model.QuoteNow(*pSecurity).close * 0.9 * 100 - 1e-6) / 100;
    char price[32];
    std::snprintf(price, sizeof(price), "%.2f", lower);
    m_data->inputSave.accoutType = 1;
    trade::TradeFields order;
    order.Add(123, shanghai).Add(130, 0).Add(140, pSecurity->code).Add(144, 100).Add(145, price);
    const trade::ParseRecv& placed = Call(202, order);
    ASSERT_TRUE(placed.bsucflag) << placed.psErrorData;
    const std::string number = placed.getFieldData(0, 146);
    ASSERT_FALSE(number.empty());

    // The page, on the account of the classic login.
    const std::string root = m_folder.Path() + "/webApp/app";
    std::filesystem::create_directories(root + "/jyhtml");
    std::ofstream(root + "/jyhtml/orders.html") << kOrdersPage;
    trade::ClassicWebAccount account(*m_data, m_bridge.get());
    auto view =
        std::make_shared<trade::TradeWebView>(ui::Rect{0, 0, 320, 480}, nullptr, root, &account);
    ASSERT_TRUE(view->LoadPage("jyhtml/orders.html", false));
    ASSERT_TRUE(Wait([&] { return view->webView().title() == "ready"; }));
    auto title = [&] { return view->webView().title(); };

    view->webView().evaluateJavaScript("ask(1156, [{}], 'onOrders')");
    ASSERT_TRUE(Wait([&] { return title().starts_with("orders"); })) << title();
    EXPECT_EQ(title(), "orders 1 1 " + number + ":已报");

    view->webView().evaluateJavaScript("ask(200, [{F146: '" + number + "'}], 'onCancel')");
    ASSERT_TRUE(Wait([&] { return title().starts_with("cancel"); })) << title();
    EXPECT_EQ(title(), "cancel 1 0");

    view->webView().evaluateJavaScript("ask(1156, [{}], 'onOrders')");
    ASSERT_TRUE(Wait([&] { return title().starts_with("orders"); })) << title();
    EXPECT_EQ(title(), "orders 1 1 " + number + ":已撤");
}

}  // namespace
