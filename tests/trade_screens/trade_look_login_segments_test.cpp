// The trade login's host-type segments come from the layout file: the main
// frame, built over the pack's layout, hands the trade items' titles and
// host types on before it makes the login, which shows them in layout
// order and picks the host type of the segment tapped.
#include "../shell_screens/screen_fixture.h"
#include "main_frame.h"
#include "screen_registry.h"
#include "trade_account_registry.h"
#include "trade_login_screen.h"
#include "trade_login_screens.h"
#include "ui_layout_model.h"

namespace {

class TradeLookLoginSegmentsTest : public ScreenTest {};

TEST_F(TradeLookLoginSegmentsTest, TheLoginShowsTheLayoutsTradeItems) {
    trade::TradeAccountRegistry registry;
    // Left over from an earlier frame: replaced, not added to.
    trade::SetLoginSegments(registry, {{"旧的", 4}});
    shell::ScreenRegistry screens;
    trade::RegisterTradeLoginScreens(screens, *m_fake, registry, {});
    shell::FrameConfigInfo layout;
    std::shared_ptr<ui::ViewController> made;
    shell::MainFrame::Options o;
    o.services.locator = &m_locator;
    o.services.layout = &layout;
    o.settings = &m_settings;
    o.screens = &screens;
    o.setTradeSegments = [&registry](std::vector<std::pair<std::string, int>> segments) {
        trade::SetLoginSegments(registry, segments);
    };
    o.setTradeLogin = [&made](std::shared_ptr<ui::ViewController> login) { made = login; };
    auto frame = std::make_shared<shell::MainFrame>(std::move(o));
    ui::ViewController::SetRootViewController(m_driver, frame);
    frame->GotoMainView();
    m_driver.RunTurn();

    // The pack's layout names its trade items in this order.
    const std::vector<std::string> titles{"普通交易", "融资融券", "期权交易", "期货交易", "港股通"};
    EXPECT_EQ(titles, registry.segTitleArr);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 4, 2, 3}), registry.segHosTypeArr);
    auto login = std::dynamic_pointer_cast<trade::TradeLoginScreen>(made);
    ASSERT_TRUE(login) << "the frame makes the login after handing the segments on";
    login->view();
    ui::SegmentedControl* hosts = login->hostSwitch();
    ASSERT_NE(nullptr, hosts);
    ASSERT_EQ(int(titles.size()), hosts->numberOfSegments());
    for (int i = 0; i < hosts->numberOfSegments(); ++i)
        EXPECT_EQ(titles[size_t(i)], hosts->titleForSegmentAtIndex(i));
    // Every title shows whole in the form's width.
    EXPECT_LE(hosts->sizeThatFits({}).width, hosts->frame().width());
    // The options segment picks the options host type, not its position.
    hosts->setSelectedSegmentIndex(2);
    ASSERT_TRUE(hosts->onValueChanged);
    hosts->onValueChanged(*hosts);
    EXPECT_EQ(4u, login->login().selectHostType);

    frame->Detach();
    ui::ViewController::ClearRootViewController(m_driver);
    m_driver.RunTurn();
}

}  // namespace
