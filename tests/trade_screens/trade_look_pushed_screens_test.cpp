// Trade screens opened by their routes and pushed on a navigation: each
// shows the skin's back button (not the plain "Back"), which takes it off
// again.
#include "../shell_screens/screen_fixture.h"
#include "buy_sell_screen.h"
#include "nav_bar_kit.h"
#include "screen_registry.h"
#include "stock_order_manager.h"
#include "trade_account_registry.h"
#include "trade_login_screens.h"
#include "trade_screen_services.h"
#include "ui/button.h"
#include "ui/navigation_controller.h"

namespace {

class TradeLookPushedScreensTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        trade::TradeScreenHooks hooks;
        shell::ZavServiceLocator* locator = &m_locator;
        // As the client gives its pushed trade screens their back button.
        hooks.styleBackButton = [locator](ui::ViewController& screen) {
            ui::ViewController* page = &screen;
            shell::navitem::setSkinBackButton(screen.navigationItem(), *locator, [page] {
                if (auto* nav = page->navigationController()) nav->popViewControllerAnimated(false);
            });
        };
        trade::RegisterTradeLoginScreens(m_screens, *m_fake, m_registry, hooks);
        trade::RegisterBuySellScreen(m_screens, m_locator);
    }

    trade::TradeAccountRegistry m_registry;
    shell::ScreenRegistry m_screens;
};

TEST_F(TradeLookPushedScreensTest, RoutedScreensShowTheSkinsBackButton) {
    const struct {
        const char* key;
        platform::Dictionary params;
    } routes[] = {
        {trade::kTradeUnlockScreenKey, {}},
        {trade::kLoginPickerKey,
         {{"title", "选择营业部"}, {"items", platform::Array{"第一营业部"}}, {"type", 3}}},
        {trade::kBuySellScreenKey, {{"viewType", 1}, {"code", "600001:1"}}},
    };
    const ui::ImagePtr back = m_locator.GetZavSkinImg2("NavBar", "back");
    ASSERT_TRUE(back) << "the pack has the skin's back picture";
    for (const auto& route : routes) {
        SCOPED_TRACE(route.key);
        auto home = std::make_shared<ui::ViewController>();
        auto nav = std::make_shared<ui::NavigationController>(home);
        ui::ViewController::SetRootViewController(m_driver, nav);
        shell::ScreenRequest request;
        request.key = route.key;
        request.params = route.params;
        std::shared_ptr<ui::ViewController> screen = m_screens.Make(request);
        ASSERT_TRUE(screen);
        nav->pushViewController(screen, false);
        m_driver.RunTurn();

        const auto& item = screen->navigationItem().leftBarButtonItem;
        ASSERT_TRUE(item) << "the plain back button";
        auto* button = dynamic_cast<ui::Button*>(item->customView.get());
        ASSERT_NE(nullptr, button);
        ASSERT_TRUE(button->imageForState(ui::kControlStateNormal));
        // The skin's picture fitted to the 20-point square of the button's
        // image insets.
        EXPECT_EQ(back->name() + "-scaled", button->imageForState(ui::kControlStateNormal)->name());
        EXPECT_EQ(button->imageForState(ui::kControlStateNormal)->size(), (ui::Size{20, 20}));
        m_driver.Tap(*button);
        m_driver.RunTurn();
        EXPECT_EQ(home.get(), nav->topViewController()) << "the back button takes the screen off";
        if (auto* buySell = dynamic_cast<trade::ZavAStockMRMCViewController_V2*>(screen.get()))
            buySell->cleandata();
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
    }
}

}  // namespace
