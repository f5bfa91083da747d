// The classic trade layer's account lists following the trade core's
// registry: each registered login becomes the current classic login, a
// saved account (written to the broker's cache) and an entry of the
// multi-account manager's logged-in list; each log-out, in either place,
// ends the account in both.
#include <gtest/gtest.h>

#include "classic_account_link.h"
#include "files/folders.h"
#include "password_protection.h"
#include "registry_login.h"
#include "temp_folder.h"
#include "trade_account_registry.h"
#include "trade_data_object.h"

namespace {

const char kLinkCatalogue[] = R"(<Root><Classification>
 <ITEM QsTag="Sample" QsId="88" QsJc="SMP" PtjySite="pt" XyjySite="xy">
  <LoginMode><ITEM AccountType="8" Prompt="资金账号" HostType="0,1"/></LoginMode>
  <Branch><ITEM HostType="0" ID="101" Name="第一营业部"/><ITEM HostType="0" ID="102" Name="第二营业部"/>
   <ITEM HostType="1" ID="201" Name="信用营业部"/></Branch>
 </ITEM></Classification></Root>)";

class ClassicAccountLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Folders::SetRoot(m_root.Path());
        ASSERT_TRUE(m_registry.LoadTradeXMLText(kLinkCatalogue));
        m_data = std::make_shared<trade::EGetData>(nullptr);
        m_link = trade::ClassicAccountLink::Install(m_registry, [this] { return m_source; });
    }
    void TearDown() override {
        m_link.reset();
        platform::Folders::SetRoot("");
    }
    // A login the registry takes, as the login road registers it.
    trade::ZavDI50ClientInfo Client(int32_t session, int16_t host, const std::string& account,
                                    const std::string& branch, const std::string& fund,
                                    const std::string& password) {
        trade::ZavDI50ClientInfo c =
            testsupport::RegistryLogin(session, host, account, branch, fund, password);
        auto holder = std::make_shared<trade::GDInfo>();
        holder->gddm = "A" + account;
        holder->zhlb = 1;
        holder->zjzh = fund;
        c.gdinfo.push_back(holder);
        return c;
    }
    std::string ClassicPassword() const {
        return std::string(trade::GetJymmString(m_data->inputSave).view());
    }
    const std::vector<trade::loginzh>& LoggedIn() const { return m_data->multizhlogin.zhinfo; }

    TempFolder m_root;
    trade::TradeAccountRegistry m_registry;
    std::shared_ptr<trade::EGetData> m_data;
    std::shared_ptr<trade::EGetData> m_source;  // what the link is handed
    std::shared_ptr<trade::ClassicAccountLink> m_link;
};

TEST_F(ClassicAccountLinkTest, EachRegisteredLoginBecomesCurrentSavedAndLoggedIn) {
    m_source = m_data;
    ASSERT_TRUE(m_registry.AddClient(Client(2001, 0, "10001", "102", "F1", "pw1")));
    ASSERT_TRUE(m_registry.AddClient(Client(2002, 1, "10002", "201", "", "pw2")));

    ASSERT_EQ(LoggedIn().size(), 2u);
    const trade::LoginInfo& first = LoggedIn()[0].zhinfo;
    EXPECT_EQ(first.nqsid, 88);
    EXPECT_EQ(first.nhosttype, 0);
    EXPECT_EQ(first.m_rawzjzh, "10001");
    EXPECT_EQ(first.m_zjzh, "F1");
    EXPECT_EQ(first.nyybid, 102);
    EXPECT_EQ(first.m_rawbranchid, "102");
    EXPECT_EQ(first.nyybindex, 1);
    EXPECT_EQ(first.yybname, "第二营业部");
    EXPECT_EQ(first.m_strzhlx, "资金账号");
    EXPECT_EQ(first.qsmc, "Sample");
    EXPECT_FALSE(LoggedIn()[0].password) << "the registry keeps the password, not the list";
    EXPECT_EQ(LoggedIn()[1].zhinfo.m_zjzh, "10002") << "no fund account: the typed one";

    // The last login is the classic layer's current one.
    ASSERT_TRUE(m_data->clientinfos);
    trade::ClientInfo& client = *m_data->clientinfos;
    EXPECT_TRUE(m_data->tradeLoginFlag);
    EXPECT_EQ(m_data->inputSave.accout, "10002");
    EXPECT_EQ(ClassicPassword(), "pw2");
    EXPECT_EQ(client.m_zjzh, "10002");
    ASSERT_TRUE(client.logininfos);
    EXPECT_EQ(client.logininfos->nhosttype, 1);
    EXPECT_TRUE(client.m_bxyjyflag) << "a credit login";
    ASSERT_EQ(client.gdinfos.gddms.size(), 1u);
    EXPECT_EQ(client.gdinfos.gddms[0].gddm, "A10002");

    // Saved in the broker's cache: a new data object reads both back, with
    // the last login.
    ASSERT_TRUE(client.multilogininfos.zhinfos);
    EXPECT_EQ(client.multilogininfos.zhinfos->size(), 2u);
    auto again = std::make_shared<trade::EGetData>(nullptr);
    again->InitClientInfo();
    ASSERT_TRUE(again->clientinfos->multilogininfos.zhinfos);
    EXPECT_EQ(again->clientinfos->multilogininfos.zhinfos->size(), 2u);
    ASSERT_TRUE(again->clientinfos->logininfos);
    EXPECT_EQ(again->clientinfos->logininfos->m_rawzjzh, "10002");

    // Logging the same account in again changes no list.
    ASSERT_TRUE(m_registry.QuitClient(88, "10001", 0, 8, "102"));
    ASSERT_TRUE(m_registry.AddClient(Client(2003, 0, "10001", "102", "F1", "pw1")));
    EXPECT_EQ(LoggedIn().size(), 2u);
    EXPECT_EQ(client.multilogininfos.zhinfos->size(), 2u);
    EXPECT_EQ(m_data->inputSave.accout, "10001");
}

TEST_F(ClassicAccountLinkTest, RegistryLogOutsLeaveTheListsAndEndTheClassicLogin) {
    m_source = m_data;
    ASSERT_TRUE(m_registry.AddClient(Client(2001, 0, "10001", "101", "F1", "pw1")));
    ASSERT_TRUE(m_registry.AddClient(Client(2002, 1, "10002", "201", "F2", "pw2")));

    // The current account goes: the registry's main account takes over.
    ASSERT_TRUE(m_registry.QuitClient(88, "10002", 1, 8, "201"));
    ASSERT_EQ(LoggedIn().size(), 1u);
    EXPECT_EQ(LoggedIn()[0].zhinfo.m_rawzjzh, "10001");
    EXPECT_EQ(m_data->inputSave.accout, "10001");
    EXPECT_EQ(ClassicPassword(), "pw1");
    EXPECT_EQ(m_data->clientinfos->logininfos->nhosttype, 0);

    // The last one goes (the unlock limit logs all out): the classic login
    // ends, its password is released, the saved accounts stay.
    m_registry.QuitAllClient();
    EXPECT_TRUE(LoggedIn().empty());
    EXPECT_FALSE(m_data->tradeLoginFlag);
    EXPECT_EQ(ClassicPassword(), "");
    ASSERT_TRUE(m_data->clientinfos);
    EXPECT_EQ(m_data->clientinfos->multilogininfos.zhinfos->size(), 2u);
}

TEST_F(ClassicAccountLinkTest, ManagersLogOutQuitsTheRegisteredAccount) {
    m_source = m_data;
    ASSERT_TRUE(m_registry.AddClient(Client(2001, 0, "10001", "101", "F1", "pw1")));
    ASSERT_TRUE(m_registry.AddClient(Client(2002, 1, "10002", "201", "F2", "pw2")));

    // An account no login matches (another broker, another host type).
    trade::LoginInfo stranger = LoggedIn()[0].zhinfo;
    stranger.nqsid = 99;
    m_data->OnMultiAccountLoggedOut(stranger);
    stranger = LoggedIn()[0].zhinfo;
    stranger.nhosttype = 1;
    m_data->OnMultiAccountLoggedOut(stranger);
    EXPECT_EQ(m_registry.GetAllClientInfo().size(), 2u);

    // The manager took the normal account off its list.
    const trade::LoginInfo normal = LoggedIn()[0].zhinfo;
    m_data->multizhlogin.zhinfo.erase(m_data->multizhlogin.zhinfo.begin());
    m_data->OnMultiAccountLoggedOut(normal);
    ASSERT_EQ(m_registry.GetAllClientInfo().size(), 1u);
    EXPECT_EQ(m_registry.GetAllClientInfo()[0]->inputsave.account, "10002");
    ASSERT_EQ(LoggedIn().size(), 1u);
    EXPECT_TRUE(m_data->tradeLoginFlag);
}

TEST_F(ClassicAccountLinkTest, ADataObjectMadeLaterTakesTheAccountsAlreadyIn) {
    // No data object yet: nothing is taken, nothing is lost.
    ASSERT_TRUE(m_registry.AddClient(Client(2001, 0, "10001", "101", "F1", "pw1")));
    m_source = m_data;
    EXPECT_TRUE(LoggedIn().empty());
    m_registry.LockTrade();  // any change of the registry
    ASSERT_EQ(LoggedIn().size(), 1u);
    EXPECT_TRUE(m_data->tradeLoginFlag);

    // Another data object (the application's was made again) takes them
    // in too; the link installed after a login sees it at once.
    auto other = std::make_shared<trade::EGetData>(nullptr);
    m_source = other;
    ASSERT_TRUE(m_registry.AddClient(Client(2002, 1, "10002", "201", "F2", "pw2")));
    EXPECT_EQ(other->multizhlogin.zhinfo.size(), 2u);
    auto late = trade::ClassicAccountLink::Install(m_registry, [this] { return m_data; });
    EXPECT_EQ(LoggedIn().size(), 2u);
}

}  // namespace
