// The stock page end to end: its requests go through the real bridge,
// application core, session manager and engine to the loopback server's
// market service; opening a Shanghai share, a Shenzhen share, an index and
// a Hong Kong share fills the header with what the server holds at that
// moment and the intraday chart with the day's minutes so far; the
// levels, ticks and information list arrive too, and an item of the
// information list opens its text, over the stock page in its detail
// screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

#include "../shell_screens/screen_fixture.h"
#include "market_client_rig.h"
#include "milestone_locator.h"
#include "info_detail_page.h"
#include "stock_page_screen.h"
#include "stock_page_view.h"
#include "ui/navigation_controller.h"

namespace {

using milestone::BridgeLocator;
using milestone::ExchangeWall;

std::string Fixed(float value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, double(value));
    return text;
}

class StockPageMilestone : public ScreenTest {};

// The page's controller as far as an opened information item goes.
class MilestoneInfoOpener : public quotes::GGControllerProtocol {
public:
    void showZxinfoDetail(const std::string& t, const std::string& info) override {
        title = t;
        text = info;
    }
    std::string title, text;
};

TEST_F(StockPageMilestone, OpeningASecurityFillsItsHeaderAndIntradayChart) {
    const int64_t wall = ExchangeWall(10, 15, 30);
    auto market = marketrig::ConnectMarketAt(m_driver.clock(), wall, m_root.Path());
    ASSERT_TRUE(market);
    marketrig::Client& client = *market->client;
    marketrig::MarketServer& server = market->server;
    BridgeLocator locator(m_core, m_settings, *client.bridge);

    const struct {
        uint16_t market;
        const char* code;
    } securities[] = {{1, "600001"}, {0, "000001"}, {1, "999999"}, {31, "00001"}};
    for (const auto& s : securities) {
        SCOPED_TRACE(s.code);
        const loopback::Security* held = server.market->model().Find(s.market, s.code);
        ASSERT_NE(held, nullptr);
        auto page = std::make_shared<quotes::EZavGgMainView>(ui::Rect{0, 0, 375, 600}, s.code,
                                                             std::nullopt, s.market, 0, locator);
        page->_FlushHQ();
        ASSERT_TRUE(marketrig::Client::RunUntil([&] { return page->m_btickflag; }));
        // Without the real-time Hong Kong login the server's Hong Kong quotes
        // are the delayed feed's.
        const int64_t shown =
            s.market == loopback::kMarketHongKong ? wall - loopback::kHongKongDelayMillis : wall;
        const loopback::Quote q = server.market->model().QuoteAt(*held, shown);
        const int decimals = page->m_sinHqInfo.xsflag;
        EXPECT_FLOAT_EQ(page->m_sinHqInfo.nowP, q.now);
        EXPECT_FLOAT_EQ(page->m_sinHqInfo.closeP, q.close);
        // The header's price and change line as the server's quote has them.
        const quotes::EZavBaseInfoView& header = *page->baseInfo();
        EXPECT_EQ(header.label(0)->text(), Fixed(q.now, decimals));
        const float change = q.now - q.close;
        const std::string sign = change > 0.0001f ? "+" : "";
        char percent[32];
        std::snprintf(percent, sizeof percent, "%.2f%%", double(change) * 100 / double(q.close));
        EXPECT_EQ(header.label(2)->text(), sign + Fixed(change, decimals) + "  " + sign + percent);
        // Opened without a name, the page takes the one its quote carries.
        EXPECT_EQ(page->m_zqname.value_or(""), held->name);
        ASSERT_TRUE(marketrig::Client::RunUntil([&] { return page->zst()->hasData(); }));
        EXPECT_EQ(page->zst()->minuteData().size(),
                  server.market->model().MinutesAt(*held, shown).size());
        // The bid/ask levels follow the quote and the ticks follow them;
        // the information list answers with the security's own items.
        ASSERT_TRUE(marketrig::Client::RunUntil([&] { return !page->m_ticks2.empty(); }));
        if (s.code != std::string("999999")) {
            EXPECT_FALSE(page->m_levels.empty());
        }
        page->FetchXxdlInfo(1);
        ASSERT_TRUE(marketrig::Client::RunUntil([&] { return !page->m_infos.empty(); }));
        EXPECT_FALSE(page->m_infos[0].title.empty());
        // The page table's information list shows the items; a tapped item
        // opens its text, which begins with the item's title.
        auto host = std::make_shared<ui::ViewController>();
        host->view()->addSubview(page);
        ui::ViewController::SetRootViewController(m_driver, host);
        m_driver.RunTurn();
        ASSERT_NE(page->m_xxdltable, nullptr);
        ASSERT_TRUE(page->m_xxdltable->XxdlInfoArray().has_value());
        EXPECT_EQ(page->m_xxdltable->XxdlInfoArray()->size(), page->m_infos.size());
        MilestoneInfoOpener opener;
        page->ggCtrlPro = &opener;
        page->m_xxdltable->didSelectRowAtIndexPath(*page->m_xxdltable, {0, 0});
        ASSERT_TRUE(marketrig::Client::RunUntil([&] { return !opener.text.empty(); }));
        EXPECT_EQ(opener.title, page->m_zqname.value_or("") + " " + s.code);
        EXPECT_EQ(opener.text.substr(0, page->m_infos[0].title.size()), page->m_infos[0].title);
        page->ggCtrlPro = nullptr;
        ui::ViewController::ClearRootViewController(m_driver);
    }
    client.Close();
}

TEST_F(StockPageMilestone, AnInformationItemOpensItsDetailScreenOverTheStockPage) {
    m_driver.clock().SetWall(ExchangeWall(10, 15, 30));
    marketrig::MarketServer server(m_caches + "/home/srv");
    ASSERT_TRUE(server.started);
    marketrig::Client client(m_root.Path(), server.server->port(), "phone");
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.ConnectQuotes());
    BridgeLocator locator(m_core, m_settings, *client.bridge);

    auto shell = quotes::MakeStockPage(
        locator, platform::Value(platform::Array{
                     platform::Dictionary{{"ZQCODE", "600001"}, {"ZQSETCODE", 1}, {"TARGET", 0}}}));
    ASSERT_TRUE(shell);
    auto nav = std::make_shared<ui::NavigationController>(shell);
    ui::ViewController::SetRootViewController(m_driver, nav);
    m_driver.RunTurn();
    quotes::EZavGgMainView* page = shell->shown()->GetCurrentView();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(marketrig::Client::RunUntil([&] { return page->m_btickflag; }));
    page->FetchXxdlInfo(1);
    ASSERT_TRUE(marketrig::Client::RunUntil([&] {
        return page->m_xxdltable && page->m_xxdltable->XxdlInfoArray().has_value() &&
               !page->m_xxdltable->XxdlInfoArray()->empty();
    }));
    const std::string first = (*page->m_xxdltable->XxdlInfoArray())[0].title;

    // The tapped item's text comes from the server and opens over the page,
    // on the shell's navigation, without the tab bar.
    page->m_xxdltable->didSelectRowAtIndexPath(*page->m_xxdltable, {0, 0});
    quotes::EZavZxinfoDetailController* detail = nullptr;
    ASSERT_TRUE(marketrig::Client::RunUntil([&] {
        m_driver.RunTurn();
        detail = dynamic_cast<quotes::EZavZxinfoDetailController*>(nav->topViewController());
        return detail != nullptr;
    }));
    EXPECT_EQ(detail->navTitle(), page->m_zqname.value_or("") + " 600001");
    EXPECT_EQ(detail->detail().substr(0, first.size()), first);
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
    m_driver.AdvanceClock(1000);
    ASSERT_NE(detail->textView(), nullptr);
    EXPECT_EQ(detail->textView()->text(), detail->detail());
    // Back returns to the page.
    detail->Back();
    m_driver.AdvanceClock(1000);
    EXPECT_EQ(nav->topViewController(), shell.get());
    ui::ViewController::ClearRootViewController(m_driver);
    client.Close();
}

}  // namespace
