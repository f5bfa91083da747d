// The buy/sell screen's parts at each screen class: the order form's rows,
// its order button included, stay clear of the foot area below them, the
// positions list stays inside the foot area, and the code row's hint reads
// whole.
#include "../shell_screens/screen_fixture.h"
#include "buy_sell_screen.h"
#include "device/main_screen.h"
#include "order_form.h"
#include "order_form_text.h"
#include "position_list_view.h"
#include "trade_account_registry.h"
#include "ui/label.h"
#include "ui/text.h"

namespace {

struct TradeLookScreenClass {
    const char* name;
    platform::MainScreen screen;
};

class TradeLookBuySellLayoutTest : public ScreenTest {
protected:
    // The buy screen on a screen of the class, for the security given
    // ("code:market"; none when empty).
    std::shared_ptr<trade::ZavAStockMRMCViewController_V2> Show(
        const platform::MainScreen& screenClass, trade::TradeAccountRegistry& registry,
        const std::string& security) {
        platform::SetMainScreen(screenClass);
        auto screen = std::make_shared<trade::ZavAStockMRMCViewController_V2>(&m_locator, registry);
        ui::ViewController::SetRootViewController(m_driver, screen);
        if (!security.empty()) screen->SetGpInfo(security);
        m_driver.RunTurn();
        return screen;
    }
};

const TradeLookScreenClass kClasses[] = {
    {"568-point phone", {platform::InterfaceIdiom::kPhone, 320, 568}},
    {"667-point phone", {platform::InterfaceIdiom::kPhone, 375, 667}},
    {"736-point phone", {platform::InterfaceIdiom::kPhone, 414, 736}},
    {"tablet", {platform::InterfaceIdiom::kPad, 768, 1024}},
};

TEST_F(TradeLookBuySellLayoutTest, TheOrderButtonShowsAboveTheFootArea) {
    for (const TradeLookScreenClass& c : kClasses) {
        SCOPED_TRACE(c.name);
        trade::TradeAccountRegistry registry;
        auto screen = Show(c.screen, registry, "600001:1");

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

// Before a security is chosen the code row says "请输入股票代码" in its
// half of the form's width: on one line, whole, never a second line that
// the row's height cuts.
TEST_F(TradeLookBuySellLayoutTest, TheCodeRowsHintReadsWhole) {
    for (const TradeLookScreenClass& c : kClasses) {
        SCOPED_TRACE(c.name);
        trade::TradeAccountRegistry registry;
        auto screen = Show(c.screen, registry, "");

        const ui::Label& code = *screen->zavMRMCControlViewController()->codeField();
        ASSERT_EQ(code.text(), trade::orderform::F("请输入股票代码"));
        const ui::Size drawn =
            ui::MeasureText(code.text(), code.drawnFont(), code.bounds().size.width);
        EXPECT_LE(drawn.width, code.bounds().size.width);
        EXPECT_LE(drawn.height, code.bounds().size.height) << "the hint's lines are cut";
        EXPECT_EQ(ui::MeasureText(code.text(), code.drawnFont()).width, drawn.width)
            << "the hint wraps";
        screen->cleandata();
        ui::ViewController::ClearRootViewController(m_driver);
        m_driver.RunTurn();
    }
}

}  // namespace
