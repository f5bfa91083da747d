// The market overview end to end: its tiles' requests go through the real
// bridge, session stack and engine to the loopback server's market service
// on 127.0.0.1; the sector, connect-quota and ranking tiles fill, and after
// the clock has moved on into the session the next timer refresh shows a
// smaller quota left.
#include <gtest/gtest.h>

#include "../shell_screens/screen_fixture.h"
#include "connect_quota_tile.h"
#include "custom_setting.h"
#include "market_client_rig.h"
#include "milestone_locator.h"
#include "overview_page.h"
#include "ranking_tiles.h"
#include "sector_tile.h"
#include "sector_zone.h"
#include "stock_tile.h"

namespace {

using milestone::BridgeLocator;
using milestone::ExchangeWall;

class OverviewMilestone : public ScreenTest {};

TEST_F(OverviewMilestone, FillsFromTheServerAndARefreshChangesTheQuota) {
    auto market =
        marketrig::ConnectMarketAt(m_driver.clock(), ExchangeWall(10, 15, 30), m_root.Path());
    ASSERT_TRUE(market);
    marketrig::Client& client = *market->client;

    BridgeLocator locator(m_core, m_settings, *client.bridge);
    locator.GetCustomSetting()->nHQReflushTime = 60;
    auto page = std::make_shared<quotes::ZavHQZoneViewController>(
        locator, std::vector<std::string>{"hs_lzbk", "hs_hgt", "hs_gg_zfb"});
    ui::ViewController::SetRootViewController(m_driver, page);
    m_driver.RunTurn();
    m_driver.AdvanceClock(100);

    auto* sectors = dynamic_cast<quotes::ZavBkScrollView*>(page->Unit("hs_lzbk")->tile());
    auto* quota = dynamic_cast<quotes::ZavHgtView*>(page->Unit("hs_hgt")->tile());
    auto* gainers = dynamic_cast<quotes::ZavGgScrollView*>(page->Unit("hs_gg_zfb")->tile());
    ASSERT_TRUE(sectors && quota && gainers);
    ASSERT_TRUE(marketrig::Client::RunUntil([&] {
        return !sectors->Cell(6)->sectorName().text().empty() &&
               !quota->ggtAmount().text().empty() && !quota->hgtAmount().text().empty() &&
               !gainers->Row(5)->codeLabel().text().empty();
    }));
    // The leading sectors come first, each with its leading stock.
    EXPECT_EQ(sectors->Cell(1)->m_bkdm.substr(0, 4), "BK09");
    EXPECT_FALSE(sectors->Cell(1)->stockName().text().empty());
    EXPECT_NE(quota->ggtAmount().text().find("亿"), std::string::npos);
    EXPECT_FALSE(gainers->Row(1)->priceLabel().text().empty());
    const std::string quotaBefore = quota->ggtAmount().text();

    // An hour later the timer's refresh shows less of the quota left.
    m_driver.clock().SetWall(ExchangeWall(11, 15, 30));
    m_driver.AdvanceClock(60000);
    ASSERT_TRUE(
        marketrig::Client::RunUntil([&] { return quota->ggtAmount().text() != quotaBefore; }));
    EXPECT_LT(std::atof(quota->ggtAmount().text().c_str()), std::atof(quotaBefore.c_str()));
    page.reset();
    ui::ViewController::ClearRootViewController(m_driver);
    client.Close();
}

}  // namespace
