// The trade base screen: its gate answers, the dimming view under pop-ups
// and what the outcomes of the gate's screens do.
#include "trade_base_controller.h"

#include "trade_menu_fixture.h"

namespace {

using namespace trademenutest;

class TradeMenuBaseTest : public TradeMenuTest {};

TEST_F(TradeMenuBaseTest, GateAnswersAndOutcomesGoThroughThePageFramesHandOver) {
    auto screen = std::make_shared<trade::TradeBaseController>(&m_locator, &m_gate);
    EXPECT_EQ(screen->sessionMgr(), m_locator.GetSessionMgr());
    ShowInNavigation(screen);
    EXPECT_TRUE(screen->GotoTradeLogin(0)) << "no account: the login is shown";
    ASSERT_EQ(m_host.shown.size(), 1u);
    EXPECT_EQ(m_host.shown[0].first, shell::HandOverScreen::kTradeLogin);
    AddAccount(0);
    EXPECT_FALSE(screen->GotoTradeLogin(0));
    m_registry.LockTrade();
    EXPECT_TRUE(screen->GotoTradeLogin(0)) << "locked even with an account";
    EXPECT_EQ(m_host.shown.back().first, shell::HandOverScreen::kUnlock);
    // Without a gate nothing can be checked, so nothing opens.
    EXPECT_TRUE(trade::TradeBaseController(&m_locator, nullptr).GotoTradeLogin(0));

    // The dimming view is made once and kept, see-through after an outcome;
    // it covers the whole screen, the navigation's bar included.
    screen->showMaskView();
    ui::View* root = screen->view()->rootView();
    ui::View* mask = root->viewWithTag(trade::TradeBaseController::kMaskTag);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->superview(), root);
    EXPECT_EQ(mask->frame(), root->bounds());
    EXPECT_DOUBLE_EQ(mask->alpha(), 0.5);
    screen->OnLockOK();
    m_driver.AdvanceClock(500);
    m_driver.RunTurn();
    EXPECT_DOUBLE_EQ(mask->alpha(), 0);
    EXPECT_EQ(m_host.dismissed, 1);
    screen->showMaskView();
    EXPECT_EQ(root->viewWithTag(trade::TradeBaseController::kMaskTag), mask);
    screen->OnLoginQuit();
    screen->OnLockQuit();
    screen->OnLoginOK(0);
    EXPECT_EQ(m_host.dismissed, 4);
    screen->OnSignInQuit();
    EXPECT_EQ(m_host.popped, 0);
    screen->OnSignInOK();
    EXPECT_EQ(m_host.popped, 1);
    EXPECT_FALSE(screen->callfunc(platform::Value()));
}

}  // namespace
