// The self-selected list end to end: its quote and new-issue requests go
// through the real bridge, application core, session manager and engine to
// the loopback server's market service; the listed securities and the
// index strip show the server's live prices, and the new-issue check of
// the day is answered and stored.
#include <gtest/gtest.h>

#include "../shell_screens/screen_fixture.h"
#include "custom_setting.h"
#include "market_client_rig.h"
#include "milestone_locator.h"
#include "self_selected_screen.h"
#include "zxg_manager.h"

namespace {

using milestone::BridgeLocator;
using milestone::ExchangeWall;

class SelfSelectedMilestone : public ScreenTest {};

TEST_F(SelfSelectedMilestone, TheListShowsLiveQuotes) {
    auto market =
        marketrig::ConnectMarketAt(m_driver.clock(), ExchangeWall(10, 15, 30), m_root.Path());
    ASSERT_TRUE(market);
    marketrig::Client& client = *market->client;

    BridgeLocator locator(m_core, m_settings, *client.bridge);
    locator.GetCustomSetting()->nHQReflushTime = 60;
    locator.GetCustomSetting()->ntoday = 0;
    locator.GetCustomSetting()->nxgnum = -1;
    platform::Array list;
    for (const auto& [code, setcode] :
         {std::pair<const char*, int>{"600001", 1}, {"000001", 0}, {"300001", 0}})
        list.push_back(platform::Value(platform::Dictionary{
            {"ZQCODE", code}, {"ZQNAME", ""}, {"ZQSETCODE", setcode}, {"TARGET", 0}}));
    ASSERT_TRUE(locator.GetZXGProtocol()->ReplaceZXG(list));

    auto screen = std::make_shared<quotes::EZavZXGController>(locator, true);
    ui::ViewController::SetRootViewController(m_driver, screen);
    m_driver.RunTurn();
    auto allQuoted = [&] {
        for (const auto& r : screen->rows())
            if (!r.quoted) return false;
        return !screen->rows().empty();
    };
    ASSERT_TRUE(marketrig::Client::RunUntil(allQuoted));
    for (const auto& r : screen->rows()) {
        EXPECT_GT(r.now, 0) << r.code();
        EXPECT_FALSE(r.shownName().empty()) << r.code();
    }
    EXPECT_FALSE(screen->stripCell(1)->nameLabel().text().empty());
    EXPECT_EQ(screen->refreshSeconds(), 60u);
    // The new-issue check of the day came back and was stored.
    ASSERT_TRUE(marketrig::Client::RunUntil([&] { return screen->newShareCount() >= 0; }));
    EXPECT_EQ(locator.GetCustomSetting()->ntoday, 20260310);
    ui::ViewController::ClearRootViewController(m_driver);
    screen.reset();
    client.Close();
}

}  // namespace
