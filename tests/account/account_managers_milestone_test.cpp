// The trade account manager over the real trade core, its real login and
// unlock screens and the session stack against the loopback server's
// simulated brokerage: two simulated accounts logged in from the manager's
// add row, the older one made active by a tap, trading locked and unlocked
// with the main account's password, and every account logged out.
#include <gtest/gtest.h>

#include "ui/view_controller.h"
// (before the rig, whose tear-down clears the root screen)
#include "../trade_screens/trade_screen_milestone.h"
#include "account_manager_screen.h"
#include "registry_trade_accounts.h"
#include "trade_login_screen.h"
#include "trade_unlock_screen.h"
#include "ui/alert_view.h"
#include "ui/navigation_controller.h"

namespace {

using namespace account;

class AccountManagersMilestone : public trade_screen_milestone::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        if (HasFatalFailure()) return;
        RegistryTradeAccountsOptions o;
        o.registry = &m_registry;
        o.sessions = m_bridge.get();
        o.present = [this](std::shared_ptr<ui::ViewController> popup) {
            m_login = std::dynamic_pointer_cast<trade::TradeLoginScreen>(popup);
        };
        o.dismiss = [this] { m_login.reset(); };
        o.presentFrom = [this](std::shared_ptr<ui::ViewController> popup, ui::ViewController&) {
            m_unlock = std::dynamic_pointer_cast<trade::TradeUnlockScreen>(popup);
        };
        o.dismissFrom = [this](ui::ViewController&) { m_unlock.reset(); };
        AccountEnv env;
        env.locator = m_locator.get();
        m_screen = std::make_shared<ZavAccountManagerScreen>(env, ManagerVariant::kWithoutUser,
                                                             MakeRegistryTradeAccounts(o));
        m_nav = std::make_shared<ui::NavigationController>(m_screen);
        ui::ViewController::SetRootViewController(m_driver, m_nav);
        m_driver.RunTurn();
    }
    void TearDown() override {
        while (ui::AlertView* alert = ui::AlertView::Showing())
            alert->dismissWithClickedButtonIndex(0, false);
        m_login.reset();
        m_unlock.reset();
        m_nav.reset();
        m_screen.reset();
        Fixture::TearDown();
    }
    bool Wait(const std::function<bool()>& done) override {
        return Fixture::Wait([&] {
            m_driver.RunTurn();
            return done();
        });
    }
    ui::TableView& Table() { return *m_screen->tableView(); }
    // The local section's add row: a new account's login, typed and sent.
    void LogInNew(const std::string& account, const std::string& password) {
        const size_t before = m_registry.GetAllClientInfo().size();
        m_screen->didSelectRowAtIndexPath(Table(), {1, int(m_screen->localRecords().size())});
        ASSERT_NE(m_login, nullptr) << "the trade login pops up";
        trade::TradeLoginScreen& login = *m_login;
        login.view();
        login.accountField()->setText(account);
        login.passwordField()->setText(password);
        login.loginButton()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
        ASSERT_TRUE(Wait([&] {
            return m_registry.GetAllClientInfo().size() > before || ui::AlertView::Showing();
        }));
        ASSERT_EQ(ui::AlertView::Showing(), nullptr) << ui::AlertView::Showing()->message();
        ASSERT_TRUE(Wait([&] { return m_login == nullptr; })) << "the manager dismissed it";
    }
    ZavAccountManagerTableViewCell* Row(int row) {
        Table().layoutIfNeeded();
        return dynamic_cast<ZavAccountManagerTableViewCell*>(
            Table().cellForRowAtIndexPath({1, row}));
    }
    std::string ActionText() {
        Table().layoutIfNeeded();
        ui::TableViewCell* cell = Table().cellForRowAtIndexPath({2, 0});
        return cell ? cell->textLabel().text() : std::string();
    }
    void TapAlert(int index) {
        m_driver.AdvanceClock(1000);
        ui::AlertView* alert = ui::AlertView::Showing();
        ASSERT_NE(alert, nullptr);
        ASSERT_NE(alert->buttonAtIndex(index), nullptr);
        alert->buttonAtIndex(index)->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
        m_driver.AdvanceClock(1000);
    }

    std::shared_ptr<ZavAccountManagerScreen> m_screen;
    std::shared_ptr<ui::NavigationController> m_nav;
    std::shared_ptr<trade::TradeLoginScreen> m_login;
    std::shared_ptr<trade::TradeUnlockScreen> m_unlock;
};

TEST_F(AccountManagersMilestone, TwoAccountsLogInSwitchLockUnlockAndLogOutFromTheManager) {
    EXPECT_TRUE(m_screen->localRecords().empty());
    LogInNew("loopback", "loopback");
    if (HasFatalFailure()) return;
    LogInNew("10000001", "135790");
    if (HasFatalFailure()) return;
    ASSERT_EQ(m_registry.GetAllClientInfo().size(), 2u);
    ASSERT_EQ(m_screen->localRecords().size(), 2u) << "both in the login history";
    // The last login is listed first and is the active account.
    EXPECT_EQ(Row(0)->idLabel()->text(), "10000001");
    EXPECT_FALSE(Row(0)->currentOnLine()->isHidden());
    EXPECT_TRUE(Row(1)->currentOnLine()->isHidden());
    EXPECT_NE(Row(1)->idLabel()->textColor(), ZavAccountManagerTableViewCell::NotLoggedInColor());

    // A tap on the other logged-in account makes it active.
    m_screen->didSelectRowAtIndexPath(Table(), {1, 1});
    EXPECT_EQ(m_registry.GetMainClientInfo()->inputsave.account, "loopback");
    EXPECT_TRUE(Row(0)->currentOnLine()->isHidden());
    EXPECT_FALSE(Row(1)->currentOnLine()->isHidden());

    // Lock; the row then unlocks with the main account's password.
    m_screen->didSelectRowAtIndexPath(Table(), {2, 0});
    EXPECT_TRUE(m_registry.IsTradeLocked());
    TapAlert(0);
    EXPECT_EQ(ActionText(), "解锁交易");
    m_screen->didSelectRowAtIndexPath(Table(), {2, 0});
    ASSERT_NE(m_unlock, nullptr);
    ASSERT_NE(m_screen->maskView(), nullptr);
    EXPECT_DOUBLE_EQ(m_screen->maskView()->alpha(), 0.5);
    m_unlock->view();
    m_unlock->passwordField()->setText("loopback");
    m_unlock->unlockButton()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
    ASSERT_TRUE(Wait([&] { return !m_registry.IsTradeLocked(); }));
    EXPECT_EQ(m_unlock, nullptr) << "the manager dismissed the unlock";
    EXPECT_EQ(ActionText(), "锁定交易");

    // Log every account out.
    m_screen->didSelectRowAtIndexPath(Table(), {2, 1});
    TapAlert(1);
    EXPECT_TRUE(m_registry.GetAllClientInfo().empty());
    EXPECT_TRUE(Row(0)->currentOnLine()->isHidden());
    EXPECT_EQ(Row(0)->idLabel()->textColor(), ZavAccountManagerTableViewCell::NotLoggedInColor());
    EXPECT_EQ(m_screen->localRecords().size(), 2u) << "the history keeps both";
}

}  // namespace
