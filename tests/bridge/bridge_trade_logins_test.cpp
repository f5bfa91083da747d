// The trade-service logins the bridge drives over fake sessions: the
// check-user login of session 6 with its re-login by token after a lost
// connection, the anonymous login of session 7, the failures that end a
// login, and what stays out of the log.
#include <gtest/gtest.h>

#include "log/system_log.h"
#include "login_rig.h"

namespace {

using namespace bridgetest;
namespace ixtext = loopback::ixtext;
using platform::Value;

std::string CheckUserRequest() {
    return LoginRig::Request(
        "ACL.checkuser",
        {{"InputZH", 0, "30001", false},
         {"InputMM", 0, "secret-pw", true},
         {"InputZHLB", 0, "Z", false},
         {"MachineInfo", 0, "2;;ip=***wwipreplaceflag****;x=***wwipreplaceflag****;", false},
         {"SSOMode", 0, "1", false},
         {"MobileMachineInfo", 0, "mm", false},
         {"PTOKEN", 0, "pt", false}});
}

std::string LoginAnswer(const char* lpszStruct, const std::string& token, const std::string& oid) {
    return ixtext::WriteAnswer(lpszStruct, 0, "",
                               {{1, "ZAVID", "Z30001", false},
                                {2, "YYB", "0007", false},
                                {3, "QSID", "42", false},
                                {4, "Token", token, false},
                                {5, "OID", oid, false}});
}

class TradeLogins : public LoginRig {};

TEST_F(TradeLogins, CheckUserLogsInAndLogsInAgainByTokenAfterALostConnection) {
    const std::string option = CheckUserRequest();
    ASSERT_EQ(6, bridge->TPSerLogin("ACL.checkuser", option, AnswerTo(requester), "301"));
    // A second login while the first runs changes nothing.
    auto other = std::make_shared<Requester>();
    EXPECT_EQ(0, bridge->TPSerLogin("ACL.other", "x", AnswerTo(other), "301"));
    Session* p = Named("TPSerSession");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ("301", p->m_cluster);
    const platform::Array info = bridge->GetTPLoginInfo();
    ASSERT_EQ(6u, info.size());
    EXPECT_EQ("30001", info[0].String());
    EXPECT_EQ("Z", info[1].String());
    EXPECT_EQ("pt", info[5].String());

    // Connected: the caller's request goes out with both address
    // placeholders replaced.
    Connect(p);
    ASSERT_EQ(1u, Sent(p));
    EXPECT_EQ("ACL.checkuser", p->LastSent()->Item("Name"));
    ixtext::Request first = LastRequest(p);
    EXPECT_EQ("2;;ip=10.1.2.3;x=10.1.2.3;", first.ByKey(0, "MachineInfo"));
    EXPECT_EQ("2", Value(p->LastSent()->m_dwJobType).StringValue()) << "a login call";

    AnswerLast(p, LoginAnswer("ACL.checkuser", "tok-1", "oid-1"));
    ASSERT_EQ(1u, requester->answers.size());
    EXPECT_EQ(0, requester->answers[0]["ERR_CODE"].IntValue());
    EXPECT_EQ("param", requester->params[0].String());
    EXPECT_EQ("Z30001,30001,0007,42", core.ClientNamed("TPSerSession")->m_login);
    EXPECT_EQ(1, p->m_nLogins.load());
    EXPECT_EQ("tok-1", bridge->GetToken(6));
    EXPECT_EQ(std::nullopt, bridge->GetToken(5));
    EXPECT_EQ(std::nullopt, bridge->GetToken(7));

    // The link drops: the session reconnects by itself, nobody is told.
    Lose(p, "link lost");
    EXPECT_EQ(1u, requester->answers.size());
    // Connected again: the re-login carries the token, not the password.
    Connect(p, 19);
    ASSERT_EQ(2u, Sent(p));
    ixtext::Request relogin = LastRequest(p);
    EXPECT_EQ("ACL.checkuser", relogin.struct_name);
    EXPECT_EQ((std::vector<std::string>{"InputZH", "Token", "InputZHLB", "MachineInfo", "SSOMode",
                                        "LoginType", "OID", "MobileMachineInfo", "PTYPE", "PTOKEN",
                                        "CHANNEL"}),
              Keys(relogin));
    EXPECT_EQ("30001", relogin.ByKey(0, "InputZH"));
    EXPECT_EQ("tok-1", relogin.ByKey(0, "Token"));
    EXPECT_EQ("2", relogin.ByKey(0, "LoginType"));
    EXPECT_EQ("oid-1", relogin.ByKey(0, "OID"));
    EXPECT_EQ("2", relogin.ByKey(0, "CHANNEL"));
    EXPECT_EQ("2;;ip=10.1.2.3;x=10.1.2.3;", relogin.ByKey(0, "MachineInfo"));
    EXPECT_EQ(std::nullopt, relogin.ByKey(0, "InputMM"));

    // Its answer reaches the caller; the identity is not recorded again.
    AnswerLast(p, LoginAnswer("ACL.checkuser", "tok-2", "oid-1"));
    ASSERT_EQ(2u, requester->answers.size());
    EXPECT_EQ(1, p->m_nLogins.load());
    EXPECT_EQ("tok-2", bridge->GetToken(6));
    EXPECT_TRUE(other->answers.empty());

    bridge->TPSerQuit();
    EXPECT_EQ(std::nullopt, bridge->GetToken(6));
    EXPECT_EQ(6, bridge->TPSerLogin("ACL.checkuser", option, AnswerTo(requester), "301"))
        << "a quit login starts again";
}

TEST_F(TradeLogins, ARefusedConnectionKeepsTheLoginTableUntilTheQuit) {
    core.m_bRefuseClients = true;
    EXPECT_EQ(0, bridge->TPSerLogin("ACL.checkuser", CheckUserRequest(), AnswerTo(requester), ""));
    core.m_bRefuseClients = false;
    EXPECT_EQ(0, bridge->TPSerLogin("ACL.checkuser", CheckUserRequest(), AnswerTo(requester), ""));
    bridge->TPSerQuit();
    EXPECT_EQ(6, bridge->TPSerLogin("ACL.checkuser", CheckUserRequest(), AnswerTo(requester), ""));
}

TEST_F(TradeLogins, AnUnknownAddressLeavesThePlaceholdersEmpty) {
    ASSERT_EQ(6, bridge->TPSerLogin("ACL.checkuser", CheckUserRequest(), AnswerTo(requester), ""));
    Session* p = Named("TPSerSession");
    p->m_internetIp = "";
    Connect(p);
    EXPECT_EQ("2;;ip=;x=;", LastRequest(p).ByKey(0, "MachineInfo"));
}

// Every way a login ends before it succeeds: the caller hears it once and
// the session is quit, so a new login may start.
TEST_F(TradeLogins, FailuresReachTheCallerOnceAndQuitTheSession) {
    struct Case {
        const char* name;
        bool bConnectionError;
        DWORD dwErrCode;
        int32_t nReturn;
    };
    const Case cases[] = {
        {"connection error", true, 0, 0},
        {"error code", false, 10010, 0},
        {"return number", false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto caller = std::make_shared<Requester>();
        ASSERT_EQ(6, bridge->TPSerLogin("ACL.checkuser", CheckUserRequest(), AnswerTo(caller), ""));
        Session* p = Named("TPSerSession");
        ASSERT_NE(nullptr, p);
        if (c.bConnectionError) {
            Lose(p, "refused");
            ASSERT_EQ(1u, caller->answers.size());
            EXPECT_EQ("refused", caller->answers[0]["ERR_INFO"].String());
            EXPECT_EQ(6, caller->answers[0]["CON_ERR"].IntValue());
            EXPECT_TRUE(caller->answers[0]["ERR_CODE"].IsNull());
        } else {
            Connect(p);
            const std::string keyData =
                ixtext::WriteAnswer("ACL.checkuser", c.nReturn, "wrong password", {});
            AnswerLast(p, keyData, c.dwErrCode);
            ASSERT_EQ(1u, caller->answers.size());
            EXPECT_EQ((int)c.dwErrCode, caller->answers[0]["ERR_CODE"].IntValue());
            EXPECT_EQ(keyData, caller->answers[0]["KEY_DATA"].String()) << "the answer unchanged";
        }
        EXPECT_EQ(nullptr, Named("TPSerSession")) << "quit";
        EXPECT_EQ(std::nullopt, bridge->GetToken(6));
        EXPECT_TRUE(core.ClientNamed("TPSerSession") == nullptr);
    }
}

TEST_F(TradeLogins, AnonymousLoginFirstAsGuestThenByToken) {
    const std::string option = Request(
        "ACL.anonymlogin", {{"MobileMachineInfo", 0, "mmi", false}, {"PTOKEN", 0, "pt", false}});
    ASSERT_EQ(7, bridge->TPSer2Login(option, AnswerTo(requester), "302"));
    EXPECT_EQ(0, bridge->TPSer2Login(option, AnswerTo(requester), "302"));
    EXPECT_EQ((platform::Array{Value("mmi"), Value("pt"), Value("0"), Value("")}),
              bridge->GetTPLogin2Info());
    Session* p = Named("TPSer2Session");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(64u, p->m_dwConnOption);

    Connect(p);
    EXPECT_EQ("ACL.anonymlogin", p->LastSent()->Item("Name"));
    ixtext::Request first = LastRequest(p);
    EXPECT_EQ((std::vector<std::string>{"InputZH", "InputZHLB", "MachineInfo", "LoginType",
                                        "MobileMachineInfo", "PTYPE", "PTOKEN", "CHANNEL"}),
              Keys(first))
        << "no token and no OID on the first login";
    EXPECT_EQ("", first.ByKey(0, "InputZH"));
    EXPECT_EQ("0", first.ByKey(0, "InputZHLB"));
    EXPECT_EQ("mmi", first.ByKey(0, "MachineInfo"));
    EXPECT_EQ("99", first.ByKey(0, "LoginType"));
    EXPECT_EQ("0", first.ByKey(0, "CHANNEL"));

    // Every successful answer records the guest identity.
    AnswerLast(p, LoginAnswer("ACL.anonymlogin", "anon-1", "oid-7"));
    ASSERT_EQ(1u, requester->answers.size());
    EXPECT_EQ("Z30001,,0007,42", core.ClientNamed("TPSer2Session")->m_login);
    EXPECT_EQ("anon-1", bridge->GetToken(7));

    Lose(p, "gone");
    Connect(p, 19);
    ixtext::Request relogin = LastRequest(p);
    EXPECT_EQ((std::vector<std::string>{"InputZH", "InputZHLB", "MachineInfo", "Token", "LoginType",
                                        "MobileMachineInfo", "PTYPE", "PTOKEN", "CHANNEL", "OID"}),
              Keys(relogin));
    EXPECT_EQ("anon-1", relogin.ByKey(0, "Token"));
    EXPECT_EQ("2", relogin.ByKey(0, "LoginType"));
    EXPECT_EQ("oid-7", relogin.ByKey(0, "OID"));
    AnswerLast(p, LoginAnswer("ACL.anonymlogin", "anon-2", "oid-7"));
    EXPECT_EQ(2u, requester->answers.size());
    EXPECT_EQ(2, p->m_nLogins.load());

    // A failed re-login ends it.
    Lose(p, "gone");
    Connect(p, 19);
    AnswerLast(p, ixtext::WriteAnswer("ACL.anonymlogin", -2, "token not valid", {}));
    EXPECT_EQ(3u, requester->answers.size());
    EXPECT_EQ(nullptr, Named("TPSer2Session"));
    EXPECT_EQ(std::nullopt, bridge->GetToken(7));
}

// Values longer than the sizes the requests were once read with (256 and
// 1,024 bytes) are carried whole into the re-login, never cut.
TEST_F(TradeLogins, LongTokensAndMachineInformationAreCarriedWhole) {
    const std::string machine(3000, 'm');
    const std::string account(300, '7');
    const std::string token(2000, 't');
    const std::string option = Request(
        "ACL.checkuser", {{"InputZH", 0, account, false}, {"MachineInfo", 0, machine, false}});
    ASSERT_EQ(6, bridge->TPSerLogin("ACL.checkuser", option, AnswerTo(requester), ""));
    Session* p = Named("TPSerSession");
    Connect(p);
    AnswerLast(p, LoginAnswer("ACL.checkuser", token, ""));
    EXPECT_EQ(account, bridge->GetTPLoginInfo()[0].String());
    Connect(p, 19);
    ixtext::Request relogin = LastRequest(p);
    EXPECT_EQ(account, relogin.ByKey(0, "InputZH"));
    EXPECT_EQ(token, relogin.ByKey(0, "Token"));
    EXPECT_EQ(machine, relogin.ByKey(0, "MachineInfo"));
    EXPECT_EQ(std::nullopt, relogin.ByKey(0, "OID")) << "an empty OID is not sent";
}

TEST_F(TradeLogins, TokensPasswordsAndAnswersStayOutOfTheLog) {
    platform::LogCapture log;
    ASSERT_EQ(6, bridge->TPSerLogin("ACL.checkuser", CheckUserRequest(), AnswerTo(requester), ""));
    Session* p = Named("TPSerSession");
    Connect(p);
    AnswerLast(p, LoginAnswer("ACL.checkuser", "tok-secret", "oid-secret"));
    Lose(p, "x");
    Connect(p, 19);
    AnswerLast(p, LoginAnswer("ACL.checkuser", "tok-next", "oid-secret"));
    ASSERT_EQ(2u, requester->answers.size());
    EXPECT_TRUE(log.Contains("OnTPSerLogin: ERR_CODE=0"));
    for (const std::string& line : log.Lines()) {
        SCOPED_TRACE(line);
        for (const char* secret : {"tok-secret", "tok-next", "oid-secret", "Z30001", "KEY_DATA"})
            EXPECT_EQ(std::string::npos, line.find(secret));
    }
}

TEST_F(TradeLogins, TheTradeSessionsLoginIsTheCallersRequest) {
    Open(5);
    ASSERT_EQ(1, bridge->TPJYLogin("JY:login", "登录", AnswerTo(requester)));
    Job* pSent = Named("TPJYSession")->LastSent();
    EXPECT_EQ("JY:login", pSent->Item("Name"));
    EXPECT_EQ("\xB5\xC7\xC2\xBC", pSent->Item("Body")) << "in GBK";
    EXPECT_EQ(2u, pSent->m_dwJobType);
}

}  // namespace
