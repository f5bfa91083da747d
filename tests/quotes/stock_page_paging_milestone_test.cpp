// The stock page end to end over the real session stack and the loopback
// server: opened on two shares as the ranking list opens it, the first
// page fills; paging to the next fills that one from its own requests; with
// the server stopped, the shown page keeps what it showed and its refresh
// cycle goes on asking without piling requests up; started again, the
// refresh brings fresh answers.
#include <gtest/gtest.h>

#include "../shell_screens/screen_fixture.h"
#include "market_client_rig.h"
#include "milestone_locator.h"
#include "stock_page_screen.h"
#include "ui/navigation_controller.h"

namespace {

using milestone::BridgeLocator;
using milestone::ExchangeWall;

class StockPagePagingMilestone : public ScreenTest {};

TEST_F(StockPagePagingMilestone, PagesToTheNextShareKeepsItsQuoteOfflineAndResumes) {
    const int64_t wall = ExchangeWall(10, 15, 30);
    auto market = marketrig::ConnectMarketAt(m_driver.clock(), wall, m_root.Path());
    ASSERT_TRUE(market);
    marketrig::Client& client = *market->client;
    marketrig::MarketServer& server = market->server;
    BridgeLocator locator(m_core, m_settings, *client.bridge);

    auto shell = quotes::MakeStockPage(
        locator, platform::Value(platform::Array{
                     platform::Dictionary{{"ZQCODE", "600001"}, {"ZQSETCODE", 1}, {"TARGET", 0}},
                     platform::Dictionary{{"ZQCODE", "000001"}, {"ZQSETCODE", 0}, {"TARGET", 0}}}));
    ASSERT_TRUE(shell);
    auto nav = std::make_shared<ui::NavigationController>(shell);
    ui::ViewController::SetRootViewController(m_driver, nav);
    m_driver.RunTurn();
    quotes::EZavGgMainViewController& page = *shell->shown();
    ASSERT_TRUE(marketrig::Client::RunUntil([&] { return page.GetCurrentView()->m_btickflag; }));

    page.selectIndex(1);
    quotes::EZavGgMainView* next = page.GetCurrentView();
    ASSERT_EQ(next->m_zqcode, "000001");
    ASSERT_TRUE(marketrig::Client::RunUntil([&] { return next->m_btickflag; }));
    const loopback::Security* held = server.market->model().Find(0, "000001");
    ASSERT_NE(held, nullptr);
    const float now = server.market->model().QuoteAt(*held, wall).now;
    EXPECT_FLOAT_EQ(next->m_sinHqInfo.nowP, now);
    const std::string shown = next->baseInfo()->label(0)->text();

    server.server->Stop();
    // The refresh goes to the answer cache once the client knows the
    // connection is gone; a request sent before it noticed would wait for an
    // answer that never comes (the test then hung on the wait, not on a
    // fault).
    zav::mobile::ISession* quotes = client.QuoteSession();
    ASSERT_NE(quotes, nullptr);
    ASSERT_TRUE(marketrig::Client::RunUntil([&] { return !quotes->IsConnected(); }));
    next->m_btickflag = false;
    for (int i = 0; i < 3; ++i) {
        m_driver.AdvanceClock(5000);
        m_driver.RunTurn();
        marketrig::Client::RunUntil([&] { return next->m_baseSentAt == 0; });
    }
    EXPECT_EQ(next->baseInfo()->label(0)->text(), shown);
    EXPECT_FLOAT_EQ(next->m_sinHqInfo.nowP, now);
    EXPECT_TRUE(page.timerRunning());
    // The answer cache answered the refresh while the connection was down.
    EXPECT_TRUE(next->m_btickflag);
    zav::mobile::ISession* session = client.QuoteSession();
    ASSERT_NE(session, nullptr);
    EXPECT_FALSE(session->IsConnected());

    // Started again on its port, the server answers the next cycles.
    const uint16_t port = server.server->port();
    server.server->server().SetListenAddress("127.0.0.1", port);
    ASSERT_TRUE(server.server->Start());
    next->m_btickflag = false;
    for (int i = 0; i < 12 && !(next->m_btickflag && session->IsConnected()); ++i) {
        m_driver.AdvanceClock(10000);
        m_driver.RunTurn();
        // The reconnect the clock started completes in real time.
        testsupport::WaitUntil(
            [&] {
                platform::RunLoop::Main().RunDue();
                return session->IsConnected();
            },
            std::chrono::seconds(2));
        marketrig::Client::RunUntil([&] { return next->m_baseSentAt == 0; });
    }
    EXPECT_TRUE(next->m_btickflag);
    EXPECT_TRUE(session->IsConnected());
    // The header shows the price of the latest answer: the server's market
    // moves on with the time, so it may differ from the one before the outage.
    const std::string resumed = next->baseInfo()->label(0)->text();
    ASSERT_FALSE(resumed.empty());
    EXPECT_NEAR(std::stod(resumed), next->m_sinHqInfo.nowP, 0.006);
    ui::ViewController::ClearRootViewController(m_driver);
    m_driver.RunTurn();
    client.Close();
}

}  // namespace
