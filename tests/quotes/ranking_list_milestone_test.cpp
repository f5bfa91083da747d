// The ranking list end to end: its requests go through the real bridge,
// application core, session manager and engine to the loopback server's
// market service on 127.0.0.1; the list fills with the server's ranking
// and, after the clock has moved into a later minute of trading, its timer
// refresh shows a changed price.
#include <gtest/gtest.h>

#include "../shell_screens/screen_fixture.h"
#include "custom_setting.h"
#include "market_client_rig.h"
#include "milestone_locator.h"
#include "multi_hq_xml_util.h"
#include "ranking_list_screen.h"

namespace {

using milestone::BridgeLocator;
using milestone::ExchangeWall;

class RankingListMilestone : public ScreenTest {};

TEST_F(RankingListMilestone, FillsFromTheServerAndARefreshMovesAPrice) {
    auto market =
        marketrig::ConnectMarketAt(m_driver.clock(), ExchangeWall(10, 15, 30), m_root.Path());
    ASSERT_TRUE(market);
    marketrig::Client& client = *market->client;

    BridgeLocator locator(m_core, m_settings, *client.bridge);
    auto set = std::make_shared<core::multiHqInfo>();
    set->nodeName = "MILESTONE";
    set->sortColID = 14;
    set->ulMask = 0x11;
    for (const auto& [name, id] :
         {std::pair<const char*, int>{"名称", 0}, {"最新", 6}, {"涨幅", 14}})
        set->hqmxArray.push_back(std::make_shared<core::multiHqmx>(core::multiHqmx{name, 80, id}));
    locator.GetMultiHqXmlUtil()->multiHqXmlArray.push_back(set);
    locator.GetCustomSetting()->nHQReflushTime = 60;

    auto list = std::make_shared<quotes::EZavGridController>(locator);
    list->setDomain = 1;  // Shanghai
    list->coltypeID = "MILESTONE";
    list->view();
    ASSERT_TRUE(marketrig::Client::RunUntil([&] { return !list->grid()->rows.empty(); }));
    EXPECT_EQ(list->total(), 146);
    ASSERT_EQ(list->grid()->rows.size(), 20u);
    std::map<std::string, std::string> before;
    for (const auto& r : list->grid()->rows) {
        EXPECT_EQ(r.setcode, 1);
        before[r.code] = r.values[0];
    }

    // One refresh interval later, ten minutes into the session: the same
    // list asks again and at least one shown price has moved.
    const size_t firstRows = list->grid()->rows.size();
    m_driver.clock().SetWall(ExchangeWall(10, 25, 30));
    list->grid()->rows.clear();
    m_driver.AdvanceClock(60000);
    ASSERT_TRUE(marketrig::Client::RunUntil([&] { return !list->grid()->rows.empty(); }));
    ASSERT_EQ(list->grid()->rows.size(), firstRows);
    int moved = 0;
    for (const auto& r : list->grid()->rows) {
        const auto it = before.find(r.code);
        if (it == before.end() || it->second != r.values[0]) ++moved;
    }
    EXPECT_GT(moved, 0);
    list.reset();
    client.Close();
}

}  // namespace
