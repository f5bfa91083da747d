// The multi-account manager over the classic client state: the rows' marks
// and colours, switching to a saved account, adding one, logging one or all
// out through the confirmations, and deleting saved accounts in edit mode.
#include <gtest/gtest.h>

#include <filesystem>

#include "../shell_screens/screen_fixture.h"
#include "accounts_manager_screen.h"
#include "multi_account_routes.h"
#include "multizh_manager_cell.h"
#include "screen_registry.h"
#include "ui/alert_view.h"
#include "vovururo_account_set_controller.h"

namespace {

using trade::LoginInfo;
using trade::ZavMultizhManagerCell;

struct AccountsManagerRoutes : trade::ZavPopToLogin,
                               trade::ZavMultiLoginDelegate2,
                               trade::ZavCleanAccount {
    std::vector<std::string> calls;
    void popToLogin2(int32_t index) override { calls.push_back("pop " + std::to_string(index)); }
    void GotoLogin(uint64_t host, const std::string& user) override {
        calls.push_back("login " + std::to_string(host) + " '" + user + "'");
    }
    void GotoLogin(uint64_t host, int32_t yybid, const std::string& user) override {
        calls.push_back("login " + std::to_string(host) + " " + std::to_string(yybid) + " " + user);
    }
    void CleanAccount() override { calls.push_back("clean"); }
};

struct AccountsManagerToolBar : core::MainToolBarProtocol {
    int trade = 0;
    void selectJYTab() override { ++trade; }
};

LoginInfo AccountsManagerLogin(int host, const std::string& zjzh, const std::string& raw,
                               int yybid = 1) {
    LoginInfo info;
    info.nqsid = 88;
    info.nhosttype = host;
    info.nyybid = yybid;
    info.m_zjzh = zjzh;
    info.m_rawzjzh = raw;
    return info;
}

class AccountsManagerTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_data = std::make_shared<trade::EGetData>(m_fake.get());
        m_data->InitClientInfo();
        trade::ClientInfo& client = *m_data->clientinfos;
        client.caches.initMainInfo().initLoginInfo("SMP");
        client.caches.initWithtoken("token1");
        client.logininfos = AccountsManagerLogin(0, "A1", "10001");
        client.m_zjzh = "A1";
        client.multilogininfos.zhinfos = std::vector<LoginInfo>{
            AccountsManagerLogin(0, "A1", "10001"), AccountsManagerLogin(1, "B1", "10002"),
            AccountsManagerLogin(2, "C1", "10003", 7)};
        for (const LoginInfo& logged :
             {AccountsManagerLogin(0, "A1", "10001"), AccountsManagerLogin(1, "B1", "10002")})
            m_data->multizhlogin.AddLoginZh(logged, std::nullopt, std::nullopt, 0);
        for (const char* key :
             {"VOVUruroViewProtocol", "ZavMultiLoginDelegate2", "VOVUruroViewProtocol2"})
            m_locator.CenterSetObject(platform::Value(m_routes), key);
        m_locator.setMainToolBarPro(&m_toolBar);
        trade::RegisterMultiAccountScreen(m_screens, m_locator, [this] { return m_data; });
    }
    void TearDown() override {
        for (int i = 0; i < 5 && ui::AlertView::Showing() != nullptr; ++i) {
            ui::AlertView::Showing()->dismissWithClickedButtonIndex(1, false);
            m_driver.AdvanceClock(500);
            m_driver.RunTurn();
        }
        m_locator.setMainToolBarPro(nullptr);
        ScreenTest::TearDown();
    }
    std::shared_ptr<trade::VovUruroAccountSetController> Open() {
        return OpenAccountsManager(m_screens, m_driver);
    }
    ZavMultizhManagerCell* Row(ui::TableView& table, int row) {
        return dynamic_cast<ZavMultizhManagerCell*>(table.cellForRowAtIndexPath({0, row}));
    }
    void Settle() {
        m_driver.AdvanceClock(600);
        m_driver.RunTurn();
    }
    // Taps a button of the alert on the screen: 0 "确定", 1 "取消".
    void Answer(int index) {
        Settle();
        ui::AlertView* alert = ui::AlertView::Showing();
        ASSERT_NE(alert, nullptr);
        ASSERT_NE(alert->buttonAtIndex(index), nullptr);
        m_driver.Tap(*alert->buttonAtIndex(index));
        Settle();
    }

    std::shared_ptr<trade::EGetData> m_data;
    std::shared_ptr<AccountsManagerRoutes> m_routes = std::make_shared<AccountsManagerRoutes>();
    AccountsManagerToolBar m_toolBar;
    shell::ScreenRegistry m_screens;
};

TEST_F(AccountsManagerTest, RowsMarkTheCurrentAndLoggedInAccounts) {
    auto screen = Open();
    ui::TableView& table = *screen->managerView()->table();
    ASSERT_EQ(table.numberOfRowsInSection(0), 4);
    const ui::Color black = ui::Color::Black();
    ASSERT_NE(Row(table, 0), nullptr);
    EXPECT_TRUE(Row(table, 0)->checked());
    EXPECT_EQ(Row(table, 0)->jyTypeLabel()->text(), "普通交易");
    EXPECT_EQ(Row(table, 0)->zjzhLabel()->text(), "10001");
    EXPECT_EQ(Row(table, 0)->zjzhLabel()->textColor(), black);
    EXPECT_FALSE(Row(table, 1)->checked());
    EXPECT_EQ(Row(table, 1)->jyTypeLabel()->text(), "融资融券");
    EXPECT_EQ(Row(table, 1)->zjzhLabel()->textColor(), black);
    EXPECT_NE(Row(table, 2)->zjzhLabel()->textColor(), black) << "saved only: grey";
    EXPECT_EQ(Row(table, 2)->buttonTag(), 50002);
    EXPECT_FALSE(Row(table, 3)->addLabel()->isHidden());
    EXPECT_EQ(Row(table, 3)->addLabel()->text(), "+添加新账号");
    EXPECT_EQ(screen->managerView()->m_ncurindex, 0);
    EXPECT_EQ(screen->managerEditView()->alpha(), 0);
    EXPECT_EQ(screen->rightButton()->currentTitle(), "编辑");
}

TEST_F(AccountsManagerTest, SwitchAddAndLogOutOne) {
    auto screen = Open();
    ui::TableView& table = *screen->managerView()->table();
    m_driver.Tap(*Row(table, 0));
    Settle();
    EXPECT_TRUE(m_routes->calls.empty()) << "the current account's row does nothing";
    EXPECT_EQ(ui::AlertView::Showing(), nullptr);
    m_driver.Tap(*Row(table, 2));
    Settle();
    EXPECT_EQ(m_routes->calls, (std::vector<std::string>{"pop -1", "login 2 7 10003"}));
    EXPECT_EQ(m_toolBar.trade, 1);
    m_routes->calls.clear();
    m_driver.Tap(*Row(table, 3));
    Settle();
    EXPECT_EQ(m_routes->calls, (std::vector<std::string>{"pop -1", "login 0 ''"}));
    EXPECT_EQ(m_toolBar.trade, 2);
    // A logged-in account asks first; "取消" changes nothing.
    m_driver.Tap(*Row(table, 1));
    Settle();
    ASSERT_NE(ui::AlertView::Showing(), nullptr);
    EXPECT_EQ(ui::AlertView::Showing()->message(), "你要退出账户 融资融券 10002 吗?");
    EXPECT_EQ(ui::AlertView::Showing()->buttonTitleAtIndex(0), "确定");
    Answer(1);
    EXPECT_EQ(m_data->multizhlogin.multizhnum(), 2);
    m_driver.Tap(*Row(table, 1));
    Answer(0);
    ASSERT_EQ(m_data->multizhlogin.multizhnum(), 1);
    EXPECT_EQ(m_data->multizhlogin.zhinfo[0].zhinfo.m_rawzjzh, "10001");
    EXPECT_NE(Row(table, 1)->zjzhLabel()->textColor(), ui::Color::Black()) << "now grey";
    EXPECT_TRUE(m_fake->Calls().empty()) << "logging out sends nothing";
}

TEST_F(AccountsManagerTest, LogOutAllKeepsTheSavedAccounts) {
    auto screen = Open();
    ui::TableView& table = *screen->managerView()->table();
    m_driver.Tap(*screen->managerView()->logOutButton());
    Settle();
    ASSERT_NE(ui::AlertView::Showing(), nullptr);
    EXPECT_EQ(ui::AlertView::Showing()->message(), "你要退出所有已经登录的账户吗?");
    Answer(0);
    EXPECT_EQ(m_data->multizhlogin.multizhnum(), 0);
    EXPECT_EQ(m_routes->calls, (std::vector<std::string>{"pop -1"}));
    ASSERT_EQ(table.numberOfRowsInSection(0), 4);
    EXPECT_TRUE(Row(table, 0)->checked()) << "the current account is the client state's";
    EXPECT_EQ(Row(table, 0)->zjzhLabel()->textColor(), ui::Color::Black());
    EXPECT_NE(Row(table, 1)->zjzhLabel()->textColor(), ui::Color::Black());
    EXPECT_NE(Row(table, 2)->zjzhLabel()->textColor(), ui::Color::Black());
}

TEST_F(AccountsManagerTest, EditModeDeletesSavedAccounts) {
    auto screen = Open();
    m_driver.Tap(*screen->rightButton());
    m_driver.AdvanceClock(600);
    m_driver.RunTurn();
    EXPECT_TRUE(screen->isEditing());
    EXPECT_EQ(screen->rightButton()->currentTitle(), "完成");
    EXPECT_EQ(screen->managerEditView()->alpha(), 1);
    EXPECT_EQ(screen->managerView()->alpha(), 0);
    trade::MultizhManagerEdit& edit = *screen->managerEditView();
    ui::TableView& table = *edit.table();
    ASSERT_EQ(table.numberOfRowsInSection(0), 3) << "no add row";
    EXPECT_TRUE(edit.editing);
    // The current account stays.
    edit.commitEditingStyle(table, ui::TableViewCellEditingStyle::kDelete, {0, 0});
    Settle();
    ASSERT_NE(ui::AlertView::Showing(), nullptr);
    EXPECT_EQ(ui::AlertView::Showing()->message(), "请先从此账号退出");
    Answer(0);
    EXPECT_EQ(m_data->clientinfos->multilogininfos.zhinfos->size(), 3u);
    // A logged-in account goes with its logged-in entry; the list is written.
    edit.commitEditingStyle(table, ui::TableViewCellEditingStyle::kDelete, {0, 1});
    Settle();
    ASSERT_EQ(m_data->clientinfos->multilogininfos.zhinfos->size(), 2u);
    EXPECT_EQ((*m_data->clientinfos->multilogininfos.zhinfos)[1].m_rawzjzh, "10003");
    EXPECT_EQ(m_data->multizhlogin.multizhnum(), 1);
    EXPECT_TRUE(std::filesystem::exists(m_data->clientinfos->caches.multilogincachefile));
    EXPECT_EQ(table.numberOfRowsInSection(0), 2);
    EXPECT_TRUE(m_routes->calls.empty());
    // Leaving edit mode shows the normal list again.
    m_driver.Tap(*screen->rightButton());
    Settle();
    EXPECT_EQ(screen->rightButton()->currentTitle(), "编辑");
    EXPECT_EQ(screen->managerView()->alpha(), 1);
    EXPECT_EQ(screen->managerView()->table()->numberOfRowsInSection(0), 3);
}

TEST_F(AccountsManagerTest, DeletingTheLastSavedAccountCleansUp) {
    m_data->clientinfos->logininfos = AccountsManagerLogin(3, "Z9", "99999");
    m_data->clientinfos->multilogininfos.zhinfos =
        std::vector<LoginInfo>{AccountsManagerLogin(2, "C1", "10003", 7)};
    auto screen = Open();
    screen->OnRButton();
    Settle();
    trade::MultizhManagerEdit& edit = *screen->managerEditView();
    edit.commitEditingStyle(*edit.table(), ui::TableViewCellEditingStyle::kDelete, {0, 0});
    Settle();
    EXPECT_TRUE(m_data->clientinfos->multilogininfos.zhinfos->empty());
    EXPECT_EQ(m_routes->calls, (std::vector<std::string>{"clean"}));
    EXPECT_EQ(edit.table()->numberOfRowsInSection(0), 0);
    screen->OnRButton();
    Settle();
    EXPECT_EQ(screen->managerView()->table()->numberOfRowsInSection(0), 1);
}

TEST_F(AccountsManagerTest, NoSavedListShowsOnlyTheAddRow) {
    m_data->clientinfos->multilogininfos.zhinfos.reset();
    auto screen = Open();
    EXPECT_EQ(screen->managerView()->table()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(screen->managerEditView()->table()->numberOfRowsInSection(0), 0);
}

}  // namespace
