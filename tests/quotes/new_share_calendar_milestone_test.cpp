// The new-share calendar and the overview's new-share tile end to end: the
// requests go through the real bridge, session manager and engine to the
// loopback server's market service, and the page fills with the server's
// calendar of the day, the tile with the day's counts.
#include <gtest/gtest.h>

#include "../shell_screens/screen_fixture.h"
#include "loopback/market_model.h"
#include "market_client_rig.h"
#include "milestone_locator.h"
#include "new_share_calendar_page.h"
#include "new_share_tip_tile.h"

namespace {

using milestone::BridgeLocator;
using milestone::ExchangeWall;

class NewShareCalendarMilestone : public ScreenTest {};

TEST_F(NewShareCalendarMilestone, CalendarAndTileFillFromTheServer) {
    auto market =
        marketrig::ConnectMarketAt(m_driver.clock(), ExchangeWall(10, 15, 30), m_root.Path());
    ASSERT_TRUE(market);
    marketrig::Client& client = *market->client;
    BridgeLocator locator(m_core, m_settings, *client.bridge);

    for (bool hk : {false, true}) {
        SCOPED_TRACE(hk);
        auto page = std::make_shared<quotes::EZavNewStockViewController>(locator, hk);
        page->view()->setFrame(ui::Rect(0, 0, 375, 603));
        page->viewWillAppear(false);
        ASSERT_TRUE(marketrig::Client::RunUntil([&] { return page->sectionCount() == 4; }));
        const quotes::NewShareCalendar& got = page->calendar();
        ASSERT_NE(0, got.today);
        size_t shown = got.purchaseToday.size() + got.ballot.size() + got.forthComming.size() +
                       got.jjfxarr.size();
        EXPECT_GT(shown, 0u);
        // Every issue of the server's day that the calendar's rules keep.
        size_t subscribing = 0;
        for (const loopback::NewShare& n : loopback::ShareCalendar(uint32_t(got.today), hk))
            if (hk ? n.date <= uint32_t(got.today) && uint32_t(got.today) <= n.result_date
                   : n.date == uint32_t(got.today))
                ++subscribing;
        EXPECT_EQ(subscribing, got.purchaseToday.size());
        EXPECT_EQ(4, page->numberOfSectionsInTableView(*page->tableView()));
    }

    auto tile = ui::MakeView<quotes::ZavXGTipView>(locator, ui::Rect(0, 0, 375, 44));
    tile->FetchXGCount();
    ASSERT_TRUE(marketrig::Client::RunUntil([&] { return !tile->countsLabel().text().empty(); }));
    // A Tuesday of trading: one issue opens, one lists, one has its ballot.
    EXPECT_EQ("今日 新股1 申购1 中签1", tile->countsLabel().text());
    client.Close();
}

}  // namespace
