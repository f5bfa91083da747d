// Stock alerts end to end: through the real bridge, session stack and
// engine to the loopback server. A price alert set on the alert settings
// screen just above the security's price lists the security; the market
// model, moved on by the test's clock, crosses the price and the server
// pushes one message notice to the client's session; switched off again,
// the alert is deleted and the list is empty.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "../quotes/milestone_locator.h"
#include "../shell_screens/screen_fixture.h"
#include "alert_settings_screen.h"
#include "bridge_rig.h"
#include "market_client_rig.h"
#include "screen_registry.h"
#include "ui/switch_view.h"
#include "ui/text_field.h"
#include "zav_stock_remind_list_view_controller.h"

namespace {

using milestone::ExchangeWall;

class StockAlertMilestone : public ScreenTest {};

TEST_F(StockAlertMilestone, ACrossedPriceAlertIsPushedAndTheAlertDeleted) {
    const int64_t start = ExchangeWall(10, 0, 0);
    auto market = marketrig::ConnectMarketAt(m_driver.clock(), start, m_root.Path());
    ASSERT_TRUE(market);
    marketrig::Client& client = *market->client;
    // The rig connects the quote session alone, where the user logs in; the
    // server serves the user's message services there.
    m_settings.sessionType = 0;
    ASSERT_TRUE(client.LogIn("loopback", "loopback"));
    milestone::BridgeLocator locator(m_core, m_settings, *client.bridge);
    auto pushes = std::make_shared<bridgetest::PushReceiver>();
    client.bridge->SetHQNotify(PushNotifyParam(pushes, platform::Value("hq")));

    // A price the next two hours of the model's day rise past, and when.
    const loopback::MarketModel& model = market->server.market->model();
    const loopback::Security* security = model.Find(1, "600001");
    ASSERT_NE(security, nullptr);
    const double now = model.QuoteAt(*security, start).now;
    double top = now;
    for (int k = 1; k <= 240; ++k)
        top = std::max(top, double(model.QuoteAt(*security, start + k * 30000).now));
    ASSERT_GT(top, now + 0.02) << "the model's price does not rise after " << now;
    char threshold[32];
    std::snprintf(threshold, sizeof threshold, "%.2f", std::ceil((now + top) / 2 * 100) / 100);
    int64_t crossing = 0;
    for (int k = 1; k <= 240 && crossing == 0; ++k)
        if (model.QuoteAt(*security, start + k * 30000).now >= std::atof(threshold))
            crossing = start + k * 30000;
    ASSERT_NE(crossing, 0);

    shell::ScreenRegistry screens;
    quotes::RegisterAlertSettingsScreen(screens, locator);
    auto settings = [&] {
        shell::ScreenRequest request;
        request.key = quotes::kAlertSettingsScreenKey;
        request.params.Set("stockCode", "600001");
        request.params.Set("stockName", security->name);
        request.params.Set("setCode", 1);
        auto screen = std::dynamic_pointer_cast<quotes::ZavStockNotificationDetailViewController>(
            screens.Make(request));
        ui::ViewController::SetRootViewController(m_driver, screen);
        m_driver.RunTurn();
        return screen;
    };
    auto rise = [](quotes::ZavStockNotificationDetailViewController& s) {
        return dynamic_cast<ui::Switch*>(s.tableView()->viewWithTag(quotes::kAlertSwitchTag));
    };
    auto list = [&] {
        auto screen =
            std::make_shared<messages::ZavStockRemindListViewController>(locator, screens);
        ui::ViewController::SetRootViewController(m_driver, screen);
        m_driver.RunTurn();
        return screen;
    };

    // Set: the price rising to the threshold.
    auto screen = settings();
    ASSERT_TRUE(marketrig::Client::RunUntil([&] { return !screen->newPrice().empty(); }));
    rise(*screen)->setOn(true);
    dynamic_cast<ui::TextField*>(screen->tableView()->viewWithTag(quotes::kAlertFieldTag))
        ->setText(threshold);
    screen->back();
    auto remind = list();
    ASSERT_TRUE(marketrig::Client::RunUntil([&] { return remind->loaded(); }));
    EXPECT_EQ(remind->codes(), std::vector<std::string>{"600001"});
    EXPECT_EQ(remind->names(), std::vector<std::string>{security->name});
    EXPECT_TRUE(pushes->pushes.empty());

    // The market crosses it: one message notice naming the security.
    m_driver.clock().SetWall(crossing);
    ASSERT_TRUE(marketrig::Client::RunUntil([&] { return !pushes->pushes.empty(); }));
    const platform::Dictionary& push = pushes->pushes[0];
    EXPECT_EQ(push["PUSH_TYPE"].IntValue(), 105);
    const std::string text = push["PUSH_DATA"].StringValue();
    EXPECT_NE(text.find("title:个股提醒 " + security->name + "(600001) 股价涨到" + threshold),
              std::string::npos)
        << text;

    // Switched off: the alert is deleted and the list is empty.
    screen = settings();
    ASSERT_TRUE(marketrig::Client::RunUntil([&] {
        m_driver.RunTurn();
        auto* on = rise(*screen);
        return !screen->idArray().empty() && on && on->isOn();
    }));
    rise(*screen)->setOn(false);
    screen->back();
    remind = list();
    ASSERT_TRUE(marketrig::Client::RunUntil([&] {
        m_driver.RunTurn();
        return remind->loaded();
    }));
    EXPECT_TRUE(remind->codes().empty());
    EXPECT_NE(m_driver.FindByText("还未设置个股提醒"), nullptr);
    ui::ViewController::ClearRootViewController(m_driver);
    screen.reset();
    remind.reset();
    client.Close();
}

}  // namespace
