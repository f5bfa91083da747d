// The buy/sell screen's parts at each screen class: the order form's rows,
// its order button included, stay clear of the foot area below them, and
// the positions list stays inside the foot area.
#include "../shell_screens/screen_fixture.h"
#include "buy_sell_screen.h"
#include "device/main_screen.h"
#include "order_form.h"
#include "position_list_view.h"
#include "trade_account_registry.h"

namespace {

struct TradeLookScreenClass {
    const char* name;
    platform::MainScreen screen;
};

class TradeLookBuySellLayoutTest : public ScreenTest {};

TEST_F(TradeLookBuySellLayoutTest, TheOrderButtonShowsAboveTheFootArea) {
    const TradeLookScreenClass classes[] = {
        {"568-point phone", {platform::InterfaceIdiom::kPhone, 320, 568}},
        {"667-point phone", {platform::InterfaceIdiom::kPhone, 375, 667}},
        {"736-point phone", {platform::InterfaceIdiom::kPhone, 414, 736}},
        {"tablet", {platform::InterfaceIdiom::kPad, 768, 1024}},
    };
    for (const TradeLookScreenClass& c : classes) {
        SCOPED_TRACE(c.name);
        platform::SetMainScreen(c.screen);
        trade::TradeAccountRegistry registry;
        auto screen = std::make_shared<trade::ZavAStockMRMCViewController_V2>(&m_locator, registry);
        ui::ViewController::SetRootViewController(m_driver, screen);
        screen->SetGpInfo("600001:1");
        m_driver.RunTurn();

        ui::View& root = *screen->view();
        trade::OrderForm& form = *screen->zavMRMCControlViewController();
        const ui::Rect button =
            form.orderButton()->convertRectToView(form.orderButton()->bounds(), &root);
        const ui::Rect foot = screen->zavMRMCFootController()->view()->frame();
        EXPECT_GT(button.height(), 0);
        EXPECT_LE(button.MaxY(), foot.y()) << "the foot area covers the order button";
        EXPECT_LE(button.MaxY(), form.view()->frame().MaxY()) << "the button is outside its form";
        EXPECT_GT(foot.height(), 0);
        EXPECT_LE(foot.MaxY(), c.screen.height - 64) << "the foot area ends under the screen";
        // The book ends above the foot area too.
        EXPECT_LE(screen->zavPKViewController()->view()->frame().MaxY(), foot.y() + 1e-9);

        const trade::StockDisplayListView* list = screen->zavMRMCFootController()->positions();
        ASSERT_NE(nullptr, list);
        EXPECT_LE(list->frame().MaxY(), foot.height()) << "the list's last rows out of reach";
        screen->cleandata();
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
    }
}

}  // namespace
