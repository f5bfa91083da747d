// The trade screens in both skins, rendered as pushed on a navigation: the
// order form's price-type title stands out from the row under it, and the
// trade code search shows its list's colour, not the navigation's white,
// below the list.
#include "../shell_screens/screen_fixture.h"
#include "buy_sell_screen.h"
#include "order_entry_style.h"
#include "order_form.h"
#include "screen_registry.h"
#include "trade_account_registry.h"
#include "trade_code_search_screen.h"
#include "trade_search_screens.h"
#include "trade_search_view.h"
#include "ui/bitmap.h"
#include "ui/button.h"
#include "ui/navigation_controller.h"

namespace {

double TradeLookLuminance(const ui::Color& c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

class TradeLookSkinColoursTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_core.InitEGetData(&m_locator);
        m_registry.SetSessionMgr(m_fake.get());
        trade::RegisterTradeSearchScreens(m_screens, m_locator, m_registry);
        trade::RegisterBuySellScreen(m_screens, m_locator);
    }
    // The screen of a route pushed on a navigation, laid out.
    std::shared_ptr<ui::ViewController> Push(const char* key, platform::Dictionary params) {
        m_nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        ui::ViewController::SetRootViewController(m_driver, m_nav);
        shell::ScreenRequest request;
        request.key = key;
        request.params = std::move(params);
        std::shared_ptr<ui::ViewController> screen = m_screens.Make(request);
        if (screen) m_nav->pushViewController(screen, false);
        m_driver.RunTurn();
        return screen;
    }
    // The rendered colour at a point of the screen, in points.
    ui::Color PixelAt(const ui::Bitmap& picture, ui::Point p) const {
        return picture.PixelAt(int(p.x * 2), int(p.y * 2));
    }

    trade::TradeAccountRegistry m_registry;
    shell::ScreenRegistry m_screens;
    std::shared_ptr<ui::NavigationController> m_nav;
};

TEST_F(TradeLookSkinColoursTest, TheOrderEntryTextsStandOutFromTheirBackground) {
    for (int skin : {0, 1}) {
        SetSkin(skin);
        const ui::Color back = trade::TradeSetColour("TradeBar", "BackColor");
        for (const char* text : {"CodeColor", "NameColor", "TxtColor", "QuotationsColor"})
            EXPECT_GT(std::abs(TradeLookLuminance(trade::TradeSetColour("TradeBar", text)) -
                               TradeLookLuminance(back)),
                      0.4)
                << (skin ? "black " : "white ") << text;
        // The current page's dot is told from the others.
        EXPECT_NE(trade::TradeSetColour("TradeBar", "TabDotColor1"),
                  trade::TradeSetColour("TradeBar", "TabDotColor2"));
    }
}

TEST_F(TradeLookSkinColoursTest, ThePriceTypeTitleStandsOutFromItsRow) {
    for (int skin : {0, 1}) {
        SCOPED_TRACE(skin ? "black" : "white");
        SetSkin(skin);
        auto screen = std::dynamic_pointer_cast<trade::ZavAStockMRMCViewController_V2>(
            Push(trade::kBuySellScreenKey, {{"viewType", 1}, {"code", "600001:1"}}));
        ASSERT_TRUE(screen);
        const ui::Button* type = screen->zavMRMCControlViewController()->priceTypeButton();
        const ui::Rect frame = type->convertRectToView(type->bounds(), nullptr);
        const ui::Bitmap picture = m_driver.Render();
        // A point of the row left of the centred title.
        const ui::Color row = PixelAt(picture, {frame.x() + 6, frame.MidY()});
        const ui::Color title = type->titleColorForState(ui::kControlStateNormal);
        EXPECT_GT(std::abs(TradeLookLuminance(title) - TradeLookLuminance(row)), 0.35)
            << "title " << TradeLookLuminance(title) << " on row " << TradeLookLuminance(row);
        screen->cleandata();
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
    }
}

TEST_F(TradeLookSkinColoursTest, TheCodeSearchShowsTheListColourBelowItsList) {
    for (int skin : {0, 1}) {
        SCOPED_TRACE(skin ? "black" : "white");
        SetSkin(skin);
        auto screen = std::dynamic_pointer_cast<trade::TradeCodeSearchScreen>(
            Push(trade::kTradeCodeSearchKey, {{"buysellflag", 0}}));
        ASSERT_TRUE(screen);
        const ui::Rect view = screen->view()->convertRectToView(screen->view()->bounds(), nullptr);
        const ui::Color list = trade::TradeSearchColour(m_locator, "BK_TABLE_BackColor");
        ASSERT_GT(list.a, 0) << "the colour configuration names the list's colour";
        const ui::Color below = PixelAt(m_driver.Render(), {view.MidX(), view.MaxY() - 10});
        EXPECT_NEAR(list.r, below.r, 0.02);
        EXPECT_NEAR(list.g, below.g, 0.02);
        EXPECT_NEAR(list.b, below.b, 0.02);
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
    }
}

}  // namespace
