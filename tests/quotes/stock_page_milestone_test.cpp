// The stock page end to end: its requests go through the real bridge,
// application core, session manager and engine to the loopback server's
// market service; opening a Shanghai share, a Shenzhen share, an index and
// a Hong Kong share fills the header with what the server holds at that
// moment and the intraday chart with the day's minutes so far; the
// levels, ticks and information list arrive too, and an item of the
// information list opens its text.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

#include "../shell_screens/screen_fixture.h"
#include "market_client_rig.h"
#include "milestone_locator.h"
#include "stock_page_view.h"

namespace {

using milestone::BridgeLocator;
using milestone::LocalWall;

std::string Fixed(float value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, double(value));
    return text;
}

class StockPageMilestone : public ScreenTest {};

TEST_F(StockPageMilestone, OpeningASecurityFillsItsHeaderAndIntradayChart) {
    const int64_t wall = LocalWall(10, 15, 30);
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
        const loopback::Quote q = server.market->model().QuoteAt(*held, wall);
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
                  server.market->model().MinutesAt(*held, wall).size());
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
        std::string opened;
        page->showZxinfoDetail = [&](const std::string& title, const std::string& text) {
            EXPECT_EQ(title, page->m_zqname.value_or("") + " " + s.code);
            opened = text;
        };
        page->m_xxdltable->didSelectRowAtIndexPath(*page->m_xxdltable, {0, 0});
        ASSERT_TRUE(marketrig::Client::RunUntil([&] { return !opened.empty(); }));
        EXPECT_EQ(opened.substr(0, page->m_infos[0].title.size()), page->m_infos[0].title);
        ui::ViewController::ClearRootViewController(m_driver);
    }
    client.Close();
}

}  // namespace
