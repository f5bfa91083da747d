// The stock page's trade bar: its slots with and without the credit switch,
// the switch's two states, the message types it hands to the page's router
// in both modes (through the drop-down menu for credit buying and selling)
// and the menu's size by screen.
#include <gtest/gtest.h>

#include "../shell_screens/screen_fixture.h"
#include "popover_view.h"
#include "vovururo_tabbar_view.h"
#include "zav_vc_protocol.h"

namespace {

struct TradeTabBarRouter : shell::ZavVCProtocol {
    std::vector<platform::Dictionary> messages;
    void OnPushVC(const platform::Value& message) override { messages.push_back(message.Dict()); }
};

class TradeTabBarTest : public ScreenTest {
protected:
    std::shared_ptr<trade::VovUruroTabbarView> Show(bool credit) {
        auto bar = std::make_shared<trade::VovUruroTabbarView>(&m_locator, m_security, credit);
        bar->setVcdelegate(&m_router);
        m_page->view()->addSubview(bar);
        return bar;
    }
    void SetUp() override {
        ScreenTest::SetUp();
        ui::ViewController::SetRootViewController(m_driver, m_page);
        m_driver.RunTurn();
    }
    void Tap(ui::View& v) {
        m_driver.Tap(v);
        m_driver.AdvanceClock(400);
        m_driver.RunTurn();
    }
    std::string LastType() const {
        return m_router.messages.empty() ? "" : m_router.messages.back()["MSGTYPE"].StringValue();
    }
    // Chooses a row of the open menu by its text.
    void Choose(const std::string& row) {
        ui::View* cell = m_driver.FindByText(row);
        ASSERT_NE(cell, nullptr) << row;
        Tap(*cell);
    }

    platform::Dictionary m_security{
        {"ZQCODE", "600001"}, {"ZQNAME", "样本一号"}, {"ZQSETCODE", 1}, {"TARGET", 0}};
    TradeTabBarRouter m_router;
    std::shared_ptr<ui::ViewController> m_page = std::make_shared<ui::ViewController>();
};

TEST_F(TradeTabBarTest, SlotsWithAndWithoutTheSwitch) {
    auto plain = Show(false);
    EXPECT_EQ(plain->switchButton(), nullptr);
    EXPECT_EQ(plain->item(1234)->frame().width(), 375.0 / 4);
    EXPECT_EQ(plain->item(1237)->frame().x(), 375.0 / 4 * 3);
    EXPECT_EQ(plain->frame().y(), 667 - plain->viewHeight());
    auto credit = Show(true);
    ASSERT_NE(credit->switchButton(), nullptr);
    EXPECT_EQ(credit->item(1234)->frame().width(), 75);
    EXPECT_EQ(credit->switchButton()->frame().x(), 300);
    EXPECT_EQ(credit->switchImageName(), "Switchoff_quick");
    Tap(*credit->switchButton());
    EXPECT_EQ(credit->hostType(), 1u);
    EXPECT_EQ(credit->switchImageName(), "Switchon_quick");
    EXPECT_EQ(credit->item(1234)->currentTitle(), "融买");
    EXPECT_EQ(credit->item(1235)->currentTitle(), "融卖");
    EXPECT_EQ(credit->item(1236)->currentTitle(), "撤单");
    Tap(*credit->switchButton());
    EXPECT_EQ(credit->hostType(), 0u);
    EXPECT_EQ(credit->switchImageName(), "Switchoff_quick");
    EXPECT_EQ(credit->item(1234)->currentTitle(), "买入");
    EXPECT_EQ(credit->item(1235)->currentTitle(), "卖出");
}

// The bar given another width (a resized window) shares it evenly again,
// the switch last.
TEST_F(TradeTabBarTest, SlotsShareANewWidth) {
    for (bool credit : {false, true}) {
        SCOPED_TRACE(credit);
        auto bar = Show(credit);
        bar->setFrame({0, 600, 300, bar->viewHeight()});
        m_driver.RunTurn();
        ASSERT_EQ(bar->frame().width(), 300);
        const double w = credit ? 60 : 75;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(bar->item(1234 + i)->frame(), ui::Rect(w * i, 0, w, bar->viewHeight()));
        if (credit) {
            EXPECT_EQ(bar->switchButton()->frame(), ui::Rect(240, 0, 60, bar->viewHeight()));
        }
    }
}

TEST_F(TradeTabBarTest, MessageTypesInBothModes) {
    auto bar = Show(true);
    const std::vector<std::pair<int, std::string>> ordinary = {
        {1234, "SDPTMR"}, {1235, "SDPTMC"}, {1236, "SDPTCD"}, {1237, "SDPTCC"}};
    for (const auto& [tag, type] : ordinary) {
        Tap(*bar->item(tag));
        EXPECT_EQ(LastType(), type);
    }
    const platform::Dictionary& first = m_router.messages.front();
    EXPECT_EQ(first["ZQCODE"].StringValue(), "600001");
    EXPECT_EQ(first["ZQNAME"].StringValue(), "样本一号");
    EXPECT_EQ(first["ZQSETCODE"].IntegerValue(), 1);
    EXPECT_EQ(first["TARGET"].IntegerValue(), 0);
    Tap(*bar->switchButton());
    Tap(*bar->item(1236));
    EXPECT_EQ(LastType(), "SDXYCD");
    Tap(*bar->item(1237));
    EXPECT_EQ(LastType(), "SDXYCC");
    const size_t sent = m_router.messages.size();
    Tap(*bar->item(1234));
    EXPECT_EQ(m_router.messages.size(), sent) << "credit buying asks first";
    Choose("融资买入");
    EXPECT_EQ(LastType(), "SDMRRZ");
    Tap(*bar->item(1234));
    Choose("买担保品");
    EXPECT_EQ(LastType(), "SDMRDBP");
    Tap(*bar->item(1235));
    Choose("融券卖出");
    EXPECT_EQ(LastType(), "SDMCRZ");
    Tap(*bar->item(1235));
    Choose("卖担保品");
    EXPECT_EQ(LastType(), "SDMCDBP");
}

TEST_F(TradeTabBarTest, WithoutRouterAndAfterTheBarIsGoneNothingIsSent) {
    auto bar = Show(true);
    bar->setVcdelegate(nullptr);
    Tap(*bar->item(1234));
    EXPECT_TRUE(m_router.messages.empty());
    bar->setVcdelegate(&m_router);
    Tap(*bar->switchButton());
    Tap(*bar->item(1234));
    ASSERT_NE(m_driver.FindByText("融资买入"), nullptr);
    ui::View* row = m_driver.FindByText("融资买入");
    bar->removeFromSuperview();
    std::weak_ptr<trade::VovUruroTabbarView> weak = bar;
    // The menu keeps itself while open; the bar goes.
    bar.reset();
    EXPECT_TRUE(weak.expired());
    Tap(*row);
    EXPECT_TRUE(m_router.messages.empty());
}

TEST_F(TradeTabBarTest, MenuRowsScaleWithTheScreen) {
    struct Case {
        double longSide, height, font;
    };
    for (const Case& c : {Case{667, 40 * 667.0 / 568, 15 * 667.0 / 568}, Case{568, 40, 15},
                          Case{812, 40, 15}, Case{480, 40 * 480.0 / 568, 15 * 480.0 / 568}}) {
        platform::MainScreen screen;
        screen.width = 320;
        screen.height = c.longSide;
        platform::SetMainScreen(screen);
        trade::VovUruroTabbarView bar(&m_locator, m_security, false);
        EXPECT_DOUBLE_EQ(bar.cellHeight(), c.height) << c.longSide;
        EXPECT_DOUBLE_EQ(bar.cellFont(), c.font) << c.longSide;
    }
}

}  // namespace
