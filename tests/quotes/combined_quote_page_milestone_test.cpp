// The combined quote page end to end: its combined quote requests go through
// the real bridge, application core, session manager and engine to the
// loopback server's market service on 127.0.0.1; the rows of the securities
// handed to it fill with the server's quotes, a header tap sorts them, and
// the page's timer, on the clock seam, asks again and shows moved prices.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "../shell_screens/screen_fixture.h"
#include "combined_quote_page.h"
#include "custom_setting.h"
#include "market_client_rig.h"
#include "milestone_locator.h"
#include "multi_hq_xml_util.h"

namespace {

using milestone::BridgeLocator;
using milestone::ExchangeWall;

class CombinedQuotePageMilestone : public ScreenTest {};

// Whether every row holds a price.
bool CombinedMilestoneFilled(const quotes::EZavGridView& grid) {
    if (grid.rows.empty()) return false;
    for (const auto& row : grid.rows)
        if (row.values.empty() || row.values[0] == "--") return false;
    return true;
}

TEST_F(CombinedQuotePageMilestone, FillsSortsAndRefreshesOnItsTimer) {
    auto market =
        marketrig::ConnectMarketAt(m_driver.clock(), ExchangeWall(10, 15, 30), m_root.Path());
    ASSERT_TRUE(market);
    marketrig::Client& client = *market->client;

    BridgeLocator locator(m_core, m_settings, *client.bridge);
    auto set = std::make_shared<core::multiHqInfo>();
    set->nodeName = "COMBMILESTONE";
    set->ulMask = 0x11;
    for (const auto& [name, id] :
         {std::pair<const char*, int>{"名称", 0}, {"最新", 6}, {"涨幅", 14}})
        set->hqmxArray.push_back(std::make_shared<core::multiHqmx>(core::multiHqmx{name, 80, id}));
    locator.GetMultiHqXmlUtil()->multiHqXmlArray.push_back(set);
    locator.GetCustomSetting()->nHQReflushTime = 5;

    auto page = std::make_shared<quotes::EZavCombHQController>(locator);
    page->coltypeID = "COMBMILESTONE";
    std::vector<platform::Dictionary> secus;
    for (const auto& [code, setcode] : {std::pair<const char*, int>{"600001", 1},
                                        {"600002", 1},
                                        {"600003", 1},
                                        {"000001", 0},
                                        {"000002", 0},
                                        {"300001", 0}})
        secus.push_back(platform::Dictionary{
            {"ZQCODE", code}, {"ZQNAME", ""}, {"ZQSETCODE", setcode}, {"TARGET", 0}});
    page->setSecuArray(secus);
    page->view();
    page->viewWillAppear(false);
    quotes::EZavGridView& grid = *page->grid();
    ASSERT_TRUE(marketrig::Client::RunUntil([&] { return CombinedMilestoneFilled(grid); }));
    ASSERT_EQ(grid.rows.size(), secus.size());
    std::map<std::string, std::string> before;
    for (size_t i = 0; i < grid.rows.size(); ++i) {
        // The given order, the server's names of its invented securities.
        EXPECT_EQ(grid.rows[i].code, secus[i]["ZQCODE"].StringValue());
        EXPECT_FALSE(grid.rows[i].name.empty());
        before[grid.rows[i].code] = grid.rows[i].values[0];
    }

    // A tap on the change column's header sorts the rows by it, falling.
    page->didSort(grid, 2, 1);
    for (size_t i = 1; i < grid.rows.size(); ++i)
        EXPECT_GE(std::atof(grid.rows[i - 1].values[1].c_str()),
                  std::atof(grid.rows[i].values[1].c_str()))
            << i;

    // Ten minutes later in the session, one refresh interval on: the page
    // asks again by itself and a shown price has moved.
    m_driver.clock().SetWall(ExchangeWall(10, 25, 30));
    for (auto& row : grid.rows) row.values[0] = "--";
    m_driver.AdvanceClock(5000);
    ASSERT_TRUE(marketrig::Client::RunUntil([&] { return CombinedMilestoneFilled(grid); }));
    int moved = 0;
    for (const auto& row : grid.rows)
        if (before[row.code] != row.values[0]) ++moved;
    EXPECT_GT(moved, 0);
    // Still sorted after the refresh.
    for (size_t i = 1; i < grid.rows.size(); ++i)
        EXPECT_GE(std::atof(grid.rows[i - 1].values[1].c_str()),
                  std::atof(grid.rows[i].values[1].c_str()))
            << i;
    page.reset();
    client.Close();
}

}  // namespace
