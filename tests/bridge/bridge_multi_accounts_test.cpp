// Multi-account trade sessions over fake sessions: session numbers and
// names, the one- and two-step logins with the re-login by session token,
// their failures, the calls by name, the newer trade sessions from 2000 and
// the machine-information text.
#include <gtest/gtest.h>

#include "device/device_info.h"
#include "feature/iximplv2.h"
#include "log/system_log.h"
#include "login_rig.h"
#include "msg_notify.h"

namespace {

using namespace bridgetest;
namespace ixtext = loopback::ixtext;
using platform::Value;

const char kPassword[] = "pw-6621";

std::string TwoStepRequest(const std::string& account) {
    return LoginRig::Request("100", {{"", 120, account, false},
                                     {"", 134, kPassword, true},
                                     {"", 1292, "2;;ip=***wwipreplaceflag****;", false},
                                     {"", 7, "keep", false}});
}

std::string LoginStepAnswer(const std::string& account, const std::string& token) {
    return ixtext::WriteAnswer("100", 0, "", {{120, "", account, false}, {1248, "", token, false}});
}

std::string CacheAnswer(int32_t nReturn = 0) {
    return ixtext::WriteAnswer("112", nReturn, nReturn == 0 ? "" : "refused",
                               {{120, "", "acct", false}, {1250, "", "cookie-9", true}});
}

class MultiAccounts : public LoginRig {
protected:
    Session* Multi(int n) { return Named("TPMultiJYSession" + std::to_string(n - 1000)); }
    int64_t Login(const std::string& name, const std::string& prefix = "P",
                  const std::string& option = TwoStepRequest("acct")) {
        return bridge->TPJYLogin_M(prefix, option, AnswerTo(requester), "301", name);
    }
};

TEST_F(MultiAccounts, NumbersAreTheFirstFreeFrom1000AndNamesAreUnique) {
    EXPECT_EQ(1000, bridge->GetTPMultiSessionTyppe());
    EXPECT_EQ(0, Login("")) << "no name";
    EXPECT_EQ(1000, Login("a"));
    EXPECT_EQ(1001, Login("b"));
    EXPECT_EQ(1002, Login("c"));
    EXPECT_EQ(0, Login("b")) << "a name in use";
    EXPECT_EQ(1001, bridge->GetSessionID_M("b")) << "the entry is kept";
    EXPECT_EQ(-1, bridge->GetSessionID_M("nobody"));
    bridge->TPJYQuit_M("b");
    EXPECT_EQ(-1, bridge->GetSessionID_M("b"));
    EXPECT_EQ(nullptr, Multi(1001));
    EXPECT_EQ(1001, Login("d")) << "with 1000 and 1002 open, 1001 is reused";
    ASSERT_NE(nullptr, Multi(1001));
    EXPECT_EQ("301", Multi(1001)->m_cluster);

    // Up to 1999; 2000 belongs to the newer trade sessions.
    for (int n = 1003; n <= 1999; ++n) ASSERT_EQ(n, Login("s" + std::to_string(n)));
    EXPECT_EQ(2000, bridge->GetTPMultiSessionTyppe());
    EXPECT_EQ(0, Login("one-too-many"));
    EXPECT_EQ(-1, bridge->GetSessionID_M("one-too-many"));
    EXPECT_EQ(nullptr, Named("TCMultiJYSession0"));
    bridge->TPJYQuit_M2(1999);
    EXPECT_EQ(1999, bridge->GetTPMultiSessionTyppe());
    // A connection the session manager refuses answers 0 and keeps the name
    // taken until the quit.
    core.m_bRefuseClients = true;
    EXPECT_EQ(0, Login("refused"));
    EXPECT_EQ(1999, bridge->GetSessionID_M("refused"));
    core.m_bRefuseClients = false;
    bridge->TPJYQuit_M("refused");
    EXPECT_EQ(1999, Login("last"));

    // Quits below 1000 do nothing; a number without entry still quits the
    // session manager's session.
    bridge->TPJYQuit_M2(999);
    bridge->TPJYQuit_M2(1000);
    const size_t nDeleted = core.m_deleted.size();
    bridge->TPJYQuit_M2(1000);
    EXPECT_EQ(nDeleted, core.m_deleted.size()) << "nothing left to quit";
    ASSERT_TRUE(mgr.ConnectSession(
        bridge, platform::Operation1(&SessionMgrBridge::OnTPMultiJYNotify), 1000, ""));
    bridge->TPJYQuit_M2(1000);
    EXPECT_EQ("TPMultiJYSession0", core.m_deleted.back());
}

TEST_F(MultiAccounts, TwoStepLoginThenReloginByTheSessionToken) {
    platform::LogCapture log;
    ASSERT_EQ(1000, Login("acct-main"));
    Session* p = Multi(1000);
    ASSERT_NE(nullptr, p);
    Connect(p);
    EXPECT_EQ("P:100", p->LastSent()->Item("Name"));
    ixtext::Request first = LastRequest(p);
    EXPECT_EQ("100", first.struct_name);
    EXPECT_EQ("2;;ip=10.1.2.3;", first.ById(0, 1292));
    EXPECT_EQ(kPassword, ixtext::Unprotect(first.ById(0, 134).value_or(""), "IX-placeholder!"));

    // The login step succeeds: the cache-data step follows; the caller waits.
    AnswerLast(p, LoginStepAnswer("acct", "stok-1"));
    EXPECT_TRUE(requester->answers.empty());
    EXPECT_EQ("P:112", p->LastSent()->Item("Name"));
    ixtext::Request cache = LastRequest(p);
    EXPECT_EQ("112", cache.struct_name);
    ASSERT_EQ(4u, cache.columns.size());
    EXPECT_EQ((std::vector<uint16_t>{120, 125, 134, 1292}),
              (std::vector<uint16_t>{cache.columns[0].id, cache.columns[1].id, cache.columns[2].id,
                                     cache.columns[3].id}));
    EXPECT_EQ("acct", cache.ById(0, 120));
    EXPECT_EQ("9", cache.ById(0, 125));
    EXPECT_EQ(kPassword, ixtext::Unprotect(cache.ById(0, 134).value_or(""), "IX-placeholder!"));
    EXPECT_EQ("2;;ip=10.1.2.3;", cache.ById(0, 1292));

    // The cache data arrives: the caller gets the login step's answer.
    AnswerLast(p, CacheAnswer());
    ASSERT_EQ(1u, requester->answers.size());
    const Value& a = requester->answers[0];
    EXPECT_EQ(LoginStepAnswer("acct", "stok-1"), a["KEY_DATA"].String());
    EXPECT_EQ("acct-main", a["KEY_SESSIONNAME"].String());
    EXPECT_EQ(1000, a["KEY_SESSIONID"].IntValue());
    EXPECT_EQ("acct", bridge->GetZJZH_M("acct-main"));
    EXPECT_EQ("acct", bridge->GetZJZH_M2(1000));
    EXPECT_EQ("guest,guest,guest,0", core.ClientNamed("TPMultiJYSession0")->m_login);
    // The cookie field now lives in the session's store, found by name.
    std::shared_ptr<CWtCache> store = bridge->GetTPJYCData2("acct-main", 0);
    ASSERT_NE(nullptr, store);
    EXPECT_EQ(1, store->GetCount());
    EXPECT_EQ(nullptr, bridge->GetTPJYCData2("nobody", 0));

    // Reconnected: a new empty store and the re-login with the token.
    Lose(p, "lost");
    EXPECT_EQ(1u, requester->answers.size());
    Connect(p, 19);
    EXPECT_NE(store, bridge->GetTPJYCData2("acct-main", 0));
    EXPECT_EQ("P:100", p->LastSent()->Item("Name"));
    ixtext::Request relogin = LastRequest(p);
    EXPECT_EQ("1", relogin.ById(0, 1214));
    EXPECT_EQ("stok-1", relogin.ById(0, 1248));
    EXPECT_EQ("acct", relogin.ById(0, 120));
    EXPECT_EQ("keep", relogin.ById(0, 7)) << "the first request's fields are copied";
    EXPECT_EQ(first.ById(0, 134), relogin.ById(0, 134)) << "the password stays protected";
    EXPECT_EQ("2;;ip=10.1.2.3;", relogin.ById(0, 1292));
    EXPECT_EQ(std::nullopt, bridge->GetZJZH_M("acct-main")) << "cleared while logging in";
    AnswerLast(p, LoginStepAnswer("acct", "stok-2"));
    AnswerLast(p, CacheAnswer());
    ASSERT_EQ(2u, requester->answers.size());
    EXPECT_EQ("acct", bridge->GetZJZH_M("acct-main"));

    for (const std::string& line : log.Lines()) {
        SCOPED_TRACE(line);
        for (const char* secret : {"stok-1", "stok-2", kPassword, "cookie-9"})
            EXPECT_EQ(std::string::npos, line.find(secret));
    }
}

TEST_F(MultiAccounts, ALongSessionTokenIsCarriedWholeIntoTheRelogin) {
    const std::string token(1500, 's');
    ASSERT_EQ(1000, Login("long"));
    Session* p = Multi(1000);
    Connect(p);
    AnswerLast(p, LoginStepAnswer("acct", token));
    AnswerLast(p, CacheAnswer());
    Connect(p, 19);
    EXPECT_EQ(token, LastRequest(p).ById(0, 1248));
}

// A cache-data request past the longest IX text cannot be sent: the login
// fails with the session layer's failure instead of reporting the first
// step's success or leaving the caller waiting.
TEST_F(MultiAccounts, ACacheDataRequestThatCannotBeWrittenFailsTheLogin) {
    const std::string account(30000, 'a');
    const std::string machine(40000, 'm');
    const std::string option =
        "IX,SPEC=2834,STRUCT=100\r\n120|1292|\r\n" + account + "|" + machine + "|\r\n";
    ASSERT_EQ(1000, Login("huge", "P", option));
    Session* p = Multi(1000);
    Connect(p);
    AnswerLast(p, LoginStepAnswer(account, "t"));
    ASSERT_EQ(1u, requester->answers.size());
    EXPECT_EQ(1, requester->answers[0]["ERR_CODE"].IntValue());
    EXPECT_EQ(100, requester->answers[0]["ERR_TYPE"].IntValue());
    EXPECT_EQ("huge", requester->answers[0]["KEY_SESSIONNAME"].String());
    EXPECT_EQ(nullptr, Multi(1000));
    EXPECT_EQ(-1, bridge->GetSessionID_M("huge"));
}

TEST_F(MultiAccounts, APrefixWithLoginLogsInInOneStep) {
    const std::string option =
        Request("0", {{"user_id", 0, "u-77", false}, {"password", 0, "pw", true}});
    ASSERT_EQ(1000, Login("one", "ZAVJY:login", option));
    Session* p = Multi(1000);
    Connect(p);
    EXPECT_EQ("ZAVJY:login", p->LastSent()->Item("Name"));
    AnswerLast(p, ixtext::WriteAnswer("0", 0, "", {{1, "user_id", "u-77", false}}));
    ASSERT_EQ(1u, requester->answers.size());
    EXPECT_EQ("one", requester->answers[0]["KEY_SESSIONNAME"].String());
    EXPECT_EQ("u-77", bridge->GetZJZH_M("one"));
    EXPECT_EQ(1, p->m_nLogins.load());
}

// A failed step reaches the caller as the server's answer with the session's
// name and number, and frees the session and its name.
TEST_F(MultiAccounts, FailuresReachTheCallerWithTheSessionAndFreeIt) {
    struct Case {
        const char* name;
        int nStep;  // 0: connection error, 1: login step, 2: cache-data step
        DWORD dwErrCode;
        int32_t nReturn;
    };
    const Case cases[] = {
        {"connection error", 0, 0, 0},    {"login step error code", 1, 7001, 0},
        {"login step refused", 1, 0, -1}, {"cache step error code", 2, 7002, 0},
        {"cache step refused", 2, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto caller = std::make_shared<Requester>();
        ASSERT_EQ(1000, bridge->TPJYLogin_M("P", TwoStepRequest("acct"), AnswerTo(caller), "",
                                            "failing"));
        Session* p = Multi(1000);
        if (c.nStep == 0) {
            Lose(p, "refused");
        } else {
            Connect(p);
            if (c.nStep == 1) {
                AnswerLast(p, ixtext::WriteAnswer("100", c.nReturn, "wrong password", {}),
                           c.dwErrCode);
            } else {
                AnswerLast(p, LoginStepAnswer("acct", "t"));
                AnswerLast(p, CacheAnswer(c.nReturn), c.dwErrCode);
            }
        }
        ASSERT_EQ(1u, caller->answers.size());
        const Value& a = caller->answers[0];
        EXPECT_EQ("failing", a["KEY_SESSIONNAME"].String());
        EXPECT_EQ(1000, a["KEY_SESSIONID"].IntValue());
        if (c.nStep == 0) {
            EXPECT_EQ("refused", a["ERR_INFO"].String());
            EXPECT_EQ(1000, a["CON_ERR"].IntValue());
        } else {
            EXPECT_EQ((int)c.dwErrCode, a["ERR_CODE"].IntValue());
        }
        EXPECT_EQ(-1, bridge->GetSessionID_M("failing"));
        EXPECT_EQ(nullptr, Multi(1000));
        EXPECT_EQ(1u, caller->answers.size());
    }
}

TEST_F(MultiAccounts, CallsByNameGoToTheSessionsType) {
    ASSERT_EQ(1000, Login("x"));
    EXPECT_EQ(0, bridge->CallKwL_M("Fn", "b", "nobody", AnswerTo(requester)));
    ASSERT_EQ(1, bridge->CallKwLGBK_M("Fn", "中", "x", AnswerTo(requester)));
    Job* pSent = Multi(1000)->LastSent();
    EXPECT_EQ("Fn", pSent->Item("Name"));
    EXPECT_EQ("\xD6\xD0", pSent->Item("Body"));
    EXPECT_EQ(5u, pSent->m_dwJobType);
    ASSERT_EQ(1, bridge->CallKwL_M("Fn", "b", "x", AnswerTo(requester)));
    EXPECT_EQ("b", Multi(1000)->LastSent()->Item("Body"));
}

TEST_F(MultiAccounts, NewerTradeSessionsAreOpenedCalledAndQuitById) {
    EXPECT_EQ(2000, bridge->GetTCMultiSessionTyppe());
    auto conn = std::make_shared<Requester>();
    auto cb = std::make_shared<SessionCallParam>(
        conn, platform::Operation2(&Requester::OnTCConnected), Value());
    EXPECT_EQ(2000, bridge->TCJYConnectSession(cb, "102"));
    EXPECT_EQ(2001, bridge->TCJYConnectSession(cb, "102"));
    EXPECT_EQ(2002, bridge->GetTCMultiSessionTyppe());
    Session* p = Named("TCMultiJYSession1");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0, bridge->TCJYCall5xHCheck(1, "x", 2003, AnswerTo(requester)));
    EXPECT_EQ(0, bridge->TCJYCall5xHJob(1, "x", 2003, AnswerTo(requester)));
    EXPECT_EQ(0u, bridge->PendingJobs()) << "nothing sent";
    EXPECT_EQ(1, bridge->TCJYCall5xHJob(7, "x", 2001, AnswerTo(requester)));
    EXPECT_EQ(5u, p->LastSent()->m_dwJobType);
    bridge->TCJYSessionQuit(2000);
    EXPECT_EQ(2000, bridge->GetTCMultiSessionTyppe());
    EXPECT_EQ(nullptr, Named("TCMultiJYSession0"));
    // Without a record the id is not reserved.
    EXPECT_EQ(2000, bridge->TCJYConnectSession(nullptr, "102"));
    EXPECT_EQ(2000, bridge->GetTCMultiSessionTyppe());
}

TEST_F(MultiAccounts, MachineInformationText) {
    struct Case {
        const char* version;
        const char* system;
    };
    const Case cases[] = {{"10.3.1", "IOS 10.3"}, {"9.3.5", "IOS 9.3"}, {"12", "IOS 12.0"}};
    for (const Case& c : cases) {
        platform::SetSystemVersion(c.version);
        EXPECT_EQ(std::string("2;;;;;138;udid-1;") + c.system +
                      ";***wwipreplaceflag****;;;tok;qs;3.07;b12;",
                  bridge->GetMachineInfo("138", "udid-1", "tok", "qs", "3.07", "b12"));
    }
    platform::SetSystemVersion("");
}

}  // namespace
