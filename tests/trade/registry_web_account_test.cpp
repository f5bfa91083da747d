// The registry's accounts as the trade web pages use them: the active
// account of each host type, requests started with its common fields and
// sent on its own trade session, its identity, and nothing once it is gone.
#include <gtest/gtest.h>

#include "fake_session_mgr.h"
#include "json/value_json.h"
#include "registry_login.h"
#include "registry_web_account.h"
#include "trade_account_registry.h"

namespace {

class RegistryWebAccountTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_registry.SetSessionMgr(&m_sessions);
        Add(2000, 0, "10001", "20001");
        Add(2001, 1, "10002", "20002");
    }
    void Add(int32_t session, int16_t hostType, const std::string& account,
             const std::string& fund) {
        trade::ZavDI50ClientInfo info =
            testsupport::RegistryLogin(session, hostType, account, "", fund, "pw-" + account);
        info.khh.wtfs = 7;
        auto holder = std::make_shared<trade::GDInfo>();
        holder->zhlb = 1;
        holder->gddm = "A" + account;
        info.gdinfo.push_back(holder);
        ASSERT_TRUE(m_registry.AddClient(info));
        m_sessions.m_tcOpen[session] = true;
    }
    static platform::Array Args(const char* json) {
        const auto args = platform::ReadJson(json);
        return args ? args->Elements() : platform::Array{};
    }

    FakeSessionMgr m_sessions;
    trade::TradeAccountRegistry m_registry;
    trade::RegistryWebAccounts m_accounts{m_registry};
};

TEST_F(RegistryWebAccountTest, EachHostTypeActsOnItsOwnAccountAndSession) {
    struct Case {
        unsigned hostType;
        const char* account;
        int session;
    };
    for (const Case& c : {Case{0, "10001", 2000}, Case{1, "10002", 2001}}) {
        SCOPED_TRACE(c.hostType);
        trade::WebTradeAccount* account = m_accounts.ActiveAccount(c.hostType);
        ASSERT_NE(account, nullptr);
        const std::optional<std::string> text =
            BuildWebRequest(*account, Args(R"([{"F120":"other","140":"600001"}])"));
        ASSERT_TRUE(text);
        // The account's own fields lead, and a page cannot replace them.
        EXPECT_EQ(text->rfind("F120=" + std::string(c.account) + "&", 0), 0u) << *text;
        EXPECT_NE(text->find("F134=pw-" + std::string(c.account)), std::string::npos);
        EXPECT_EQ(text->find("F120=other"), std::string::npos) << *text;
        EXPECT_NE(text->find("F140=600001"), std::string::npos) << *text;

        const size_t before = m_sessions.Calls().size();
        EXPECT_NE(account->Send(1156, *text, nullptr), 0);
        ASSERT_EQ(m_sessions.Calls().size(), before + 1);
        EXPECT_EQ(m_sessions.Calls().back().sessionType, c.session);
        EXPECT_EQ(m_sessions.Calls().back().body, *text);

        const platform::Dictionary identity = account->Identity();
        EXPECT_EQ(identity["khh"].StringValue(), c.account);
        EXPECT_EQ(identity["gddm"].StringValue(), "1-A" + std::string(c.account));
        EXPECT_EQ(identity["wtfs"].StringValue(), "7");
        EXPECT_EQ(identity["qsid"].StringValue(), "88");
    }
    EXPECT_EQ(m_accounts.ActiveAccount(3), nullptr) << "no Hong Kong account";
}

TEST_F(RegistryWebAccountTest, AnAccountLoggedOutNoLongerWritesOrSends) {
    trade::WebTradeAccount* account = m_accounts.ActiveAccount(0);
    ASSERT_NE(account, nullptr);
    m_registry.QuitAllClient();
    EXPECT_FALSE(BuildWebRequest(*account, Args(R"([{"140":"600001"}])")));
    const size_t before = m_sessions.Calls().size();
    EXPECT_EQ(account->Send(1156, "F140=600001", nullptr), 0);
    EXPECT_EQ(m_sessions.Calls().size(), before);
    EXPECT_EQ(m_accounts.ActiveAccount(0), nullptr);
}

// A second normal account: the active one of the host type stays the
// first, and each session's account is its own; a session nobody is
// logged in on has none.
TEST_F(RegistryWebAccountTest, EachSessionActsOnItsOwnAccount) {
    Add(2002, 0, "10003", "20003");
    for (const auto& [session, customer] : std::vector<std::pair<int, std::string>>{
             {2000, "10001"}, {2002, "10003"}, {2001, "10002"}}) {
        trade::WebTradeAccount* account = m_accounts.SessionAccount(session);
        ASSERT_NE(account, nullptr) << session;
        EXPECT_EQ(account->Identity()["khh"].StringValue(), customer);
        const std::optional<std::string> text =
            BuildWebRequest(*account, Args(R"([{"140":"600001"}])"));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->rfind("F120=" + customer + "&", 0), 0u) << *text;
        EXPECT_NE(account->Send(1156, *text, nullptr), 0);
        EXPECT_EQ(m_sessions.Calls().back().sessionType, session);
    }
    EXPECT_EQ(m_accounts.ActiveAccount(0)->Identity()["khh"].StringValue(), "10001");
    for (const int64_t none : {int64_t(0), int64_t(2003), int64_t(1) << 40})
        EXPECT_EQ(m_accounts.SessionAccount(none), nullptr) << none;

    // Logged out: the session has no account any more.
    trade::WebTradeAccount* second = m_accounts.SessionAccount(2002);
    ASSERT_NE(second, nullptr);
    m_registry.QuitAllClient();
    EXPECT_EQ(m_accounts.SessionAccount(2002), nullptr);
}

}  // namespace
