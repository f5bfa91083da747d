// The multi-account manager over the trade core's logins, as the client
// wires it: accounts the registry logs in are listed (the last one current,
// the others logged in), a saved account's row leads to its login and the
// new login becomes current, and logging one or all out through the
// manager ends them in the registry.
#include <gtest/gtest.h>

#include "../shell_screens/screen_fixture.h"
#include "accounts_manager_screen.h"
#include "classic_account_link.h"
#include "multi_account_routes.h"
#include "multizh_manager_cell.h"
#include "registry_login.h"
#include "screen_registry.h"
#include "trade_account_registry.h"
#include "ui/alert_view.h"

namespace {

struct RegistryManagerRoutes : trade::ZavPopToLogin,
                               trade::ZavMultiLoginDelegate2,
                               trade::ZavCleanAccount {
    std::vector<std::string> calls;
    void popToLogin2(int32_t) override { calls.push_back("pop"); }
    void GotoLogin(uint64_t host, const std::string& user) override {
        calls.push_back("login " + std::to_string(host) + " '" + user + "'");
    }
    void GotoLogin(uint64_t host, int32_t yybid, const std::string& user) override {
        calls.push_back("login " + std::to_string(host) + " " + std::to_string(yybid) + " " + user);
    }
    void CleanAccount() override { calls.push_back("clean"); }
};

class AccountsManagerRegistryTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The pack's broker catalogue, as the client's trade core reads it.
        ASSERT_TRUE(m_registry.LoadTradeXML());
        m_registry.SetSessionMgr(m_fake.get());
        m_data = std::make_shared<trade::EGetData>(m_fake.get());
        m_data->InitClientInfo();
        m_link = trade::ClassicAccountLink::Install(m_registry, [this] { return m_data; });
        for (const char* key :
             {"VOVUruroViewProtocol", "ZavMultiLoginDelegate2", "VOVUruroViewProtocol2"})
            m_locator.CenterSetObject(platform::Value(m_routes), key);
        trade::RegisterMultiAccountScreen(m_screens, m_locator, [this] { return m_data; });
    }
    void TearDown() override {
        for (int i = 0; i < 5 && ui::AlertView::Showing() != nullptr; ++i) {
            ui::AlertView::Showing()->dismissWithClickedButtonIndex(1, false);
            m_driver.AdvanceClock(500);
            m_driver.RunTurn();
        }
        m_link.reset();
        ScreenTest::TearDown();
    }
    // A login of the pack's broker as the login road registers it.
    void LogIn(int32_t session, int16_t host, const std::string& account,
               const std::string& branch) {
        ASSERT_TRUE(m_registry.AddClient(
            testsupport::RegistryLogin(session, host, account, branch, "F" + account, "pw")));
    }
    std::shared_ptr<trade::VovUruroAccountSetController> Open() {
        return OpenAccountsManager(m_screens, m_driver);
    }
    trade::ZavMultizhManagerCell* Row(ui::TableView& table, int row) {
        return dynamic_cast<trade::ZavMultizhManagerCell*>(table.cellForRowAtIndexPath({0, row}));
    }
    // The user's tap on a row, then on a button of the alert it asks (0 "确定").
    void TapRowAndAnswer(ui::TableView& table, int row, int button) {
        m_driver.Tap(*Row(table, row));
        ConfirmAlert(button);
    }
    void ConfirmAlert(int button) {
        m_driver.AdvanceClock(600);
        m_driver.RunTurn();
        ui::AlertView* alert = ui::AlertView::Showing();
        ASSERT_NE(alert, nullptr);
        m_driver.Tap(*alert->buttonAtIndex(button));
        m_driver.AdvanceClock(600);
        m_driver.RunTurn();
    }
    std::vector<std::string> RegisteredAccounts() const {
        std::vector<std::string> out;
        for (const auto& c : m_registry.GetAllClientInfo()) out.push_back(c->inputsave.account);
        return out;
    }

    trade::TradeAccountRegistry m_registry;
    std::shared_ptr<trade::EGetData> m_data;
    std::shared_ptr<trade::ClassicAccountLink> m_link;
    std::shared_ptr<RegistryManagerRoutes> m_routes = std::make_shared<RegistryManagerRoutes>();
    shell::ScreenRegistry m_screens;
};

TEST_F(AccountsManagerRegistryTest, ListsLoginsSwitchesAndLogsOutThroughTheRegistry) {
    LogIn(2001, 0, "10001", "101");
    LogIn(2002, 1, "10002", "201");
    auto screen = Open();
    ASSERT_TRUE(screen);
    ui::TableView& table = *screen->managerView()->table();
    ASSERT_EQ(table.numberOfRowsInSection(0), 3) << "two saved accounts and the add row";
    const ui::Color black = ui::Color::Black();
    ASSERT_NE(Row(table, 1), nullptr);
    EXPECT_EQ(Row(table, 0)->zjzhLabel()->text(), "10001");
    EXPECT_FALSE(Row(table, 0)->checked());
    EXPECT_EQ(Row(table, 0)->zjzhLabel()->textColor(), black) << "logged in";
    EXPECT_EQ(Row(table, 1)->jyTypeLabel()->text(), "融资融券");
    EXPECT_TRUE(Row(table, 1)->checked()) << "the last login is current";

    // Logging the normal account out through its row ends it in the registry.
    TapRowAndAnswer(table, 0, 0);
    EXPECT_EQ(RegisteredAccounts(), std::vector<std::string>{"10002"});
    ASSERT_NE(Row(table, 0), nullptr);
    EXPECT_NE(Row(table, 0)->zjzhLabel()->textColor(), black) << "saved only now";
    EXPECT_TRUE(Row(table, 1)->checked());

    // Its row now leads to its login; once logged in again it is current.
    m_driver.Tap(*Row(table, 0));
    m_driver.RunTurn();
    ASSERT_FALSE(m_routes->calls.empty());
    EXPECT_EQ(m_routes->calls.back(), "login 0 101 10001");
    LogIn(2003, 0, "10001", "101");
    screen->viewWillAppear(false);
    m_driver.RunTurn();
    ASSERT_NE(Row(table, 1), nullptr);
    EXPECT_TRUE(Row(table, 0)->checked());
    EXPECT_FALSE(Row(table, 1)->checked());
    EXPECT_EQ(Row(table, 1)->zjzhLabel()->textColor(), black);

    // "取消" changes nothing; logging all out ends every login and keeps
    // the saved accounts.
    m_driver.Tap(*screen->managerView()->logOutButton());
    ConfirmAlert(1);
    EXPECT_EQ(RegisteredAccounts().size(), 2u);
    m_driver.Tap(*screen->managerView()->logOutButton());
    ConfirmAlert(0);
    EXPECT_TRUE(RegisteredAccounts().empty());
    EXPECT_FALSE(m_data->tradeLoginFlag);
    ASSERT_EQ(table.numberOfRowsInSection(0), 3);
    ASSERT_NE(Row(table, 1), nullptr);
    EXPECT_NE(Row(table, 1)->zjzhLabel()->textColor(), black);
}

TEST_F(AccountsManagerRegistryTest, KindsFollowTheTradeCoresHostTypes) {
    LogIn(2001, 2, "20001", "");
    LogIn(2002, 3, "30001", "");
    auto screen = Open();
    ASSERT_TRUE(screen);
    ui::TableView& table = *screen->managerView()->table();
    ASSERT_EQ(table.numberOfRowsInSection(0), 3);
    EXPECT_EQ(Row(table, 0)->jyTypeLabel()->text(), "期货交易");
    EXPECT_EQ(Row(table, 1)->jyTypeLabel()->text(), "港股交易");
}

}  // namespace
