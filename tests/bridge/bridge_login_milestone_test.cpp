// The trade logins end to end: the real engine session manager and engine
// against the loopback server's INET side and its trade login services on
// 127.0.0.1. A trade account logs in with the check-user login, asks an IX
// request through the wrapper and reads its answer; the server drops the
// link and the session logs in again by itself with its token; a second
// account opens multi-account session 1000 beside it and asks with the
// cookie its login left in the session's store; a wrong password reaches
// the screen as the failed login.
#include <gtest/gtest.h>

#include "bridge_rig.h"
#include "clock/clock.h"
#include "feature/iximplv2.h"
#include "ix_common.h"
#include "real_core.h"

namespace {

using bridgetest::AnswerTo;
using bridgetest::Requester;
using platform::Value;

std::string WrittenRequest(IXCommon& ix) {
    EXPECT_TRUE(ix.AddEOL());
    EXPECT_TRUE(ix.SetEOR());
    const std::string text = ix.GetIXStr(IXTextEncoding::kUtf8).value_or("");
    return text.substr(0, text.find('\0'));
}

// Reads an answer's KEY_DATA as IX, on its first row when it has one;
// false when it does not read.
bool ReadAnswer(const Value& answer, const char* lpszStruct, IXCommon* pReader) {
    if (!answer["KEY_DATA"].IsString() ||
        !pReader->ReadInitIXStr(lpszStruct, answer["KEY_DATA"].String()))
        return false;
    pReader->MoveToFirst();
    return true;
}

class LoginMilestone : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(core.StartServer());
        core.server->accounts().Add("30001", "first-pw");
        core.server->accounts().Add("30002", "second-pw");
        ASSERT_TRUE(bridge->Init("3.07"));
    }
    void TearDown() override {
        bridge->TPSerQuit();
        bridge->TPJYQuit_M("second");
        platform::RunLoop::Main().RunDue();
    }
    bool RunUntil(const std::function<bool()>& done) {
        platform::RunLoop::Main().RunUntil(done, clib::ClockMonotonicMillis() + 20000);
        return done();
    }
    std::string MultiLoginRequest(const std::string& account, const std::string& password) {
        IXCommon ix;
        EXPECT_TRUE(ix.WriteInit("100", 2048));
        ix.SetItemValue2(120, account, false);
        ix.SetItemValue2(134, password, true);
        ix.SetItemValue2(
            1292,
            bridge->GetMachineInfo("13800000000", "udid-1", "user-token", "zav", "3.07", "b1"),
            false);
        return WrittenRequest(ix);
    }

    realcore::Core core;
    SessionMgr mgr{&core};
    std::shared_ptr<SessionMgrBridge> bridge = SessionMgrBridge::Create(&mgr);
    std::shared_ptr<Requester> screen = std::make_shared<Requester>();
    std::shared_ptr<Requester> requester = std::make_shared<Requester>();
};

TEST_F(LoginMilestone, TradeAccountsLogInAskReloginAfterADropAndFailOnAWrongPassword) {
    // ---- The trade account's check-user login ----
    IXCommon login;
    ASSERT_TRUE(login.WriteInit("ACL.checkuser", 1024));
    login.SetItemValue("InputZH", std::string("30001"), false);
    login.SetItemValue("InputMM", std::string("first-pw"), true);
    login.SetItemValue("MachineInfo", std::string("2;;***wwipreplaceflag****;"), false);
    ASSERT_EQ(6,
              bridge->TPSerLogin("ACL.checkuser", WrittenRequest(login), AnswerTo(screen), "100"));
    ASSERT_TRUE(RunUntil([&] { return screen->answers.size() == 1; }));
    {
        const Value& a = screen->answers[0];
        SCOPED_TRACE(a.Description());
        EXPECT_EQ(0, a["ERR_CODE"].IntValue());
        IXCommon reader;
        ASSERT_TRUE(ReadAnswer(a, "ACL.checkuser", &reader));
        EXPECT_EQ(0, reader.GetReturnNo());
        EXPECT_EQ("Z30001", reader.GetItemValue("ZAVID", false, IXTextEncoding::kUtf8, 64));
    }
    EXPECT_EQ(1, mgr.HasLoggedIn(6));
    const std::optional<std::string> token = bridge->GetToken(6);
    ASSERT_TRUE(token);

    // ---- An IX request through the wrapper and its answer ----
    auto askUserInfo = [&]() -> std::optional<std::string> {
        IXCommon ix(*bridge, 6);
        EXPECT_TRUE(ix.WriteInit("ACL.userinfo", 256));
        ix.SetItemValue("InputZH", std::string("30001"), false);
        const size_t n = requester->answers.size();
        EXPECT_EQ(1,
                  bridge->CallKwLGBK("ACL.userinfo", WrittenRequest(ix), 6, AnswerTo(requester)));
        if (!RunUntil([&] { return requester->answers.size() == n + 1; })) return std::nullopt;
        IXCommon reader;
        if (!ReadAnswer(requester->answers[n], "ACL.userinfo", &reader) ||
            reader.GetReturnNo() != 0)
            return std::nullopt;
        return reader.GetItemValue("InputZH", false, IXTextEncoding::kUtf8, 64);
    };
    EXPECT_EQ("30001", askUserInfo());

    // ---- The server drops the link: the session logs in again by itself ----
    const uint64_t nAccepted = core.server->server().accepted();
    core.server->server().EndAll();
    ASSERT_TRUE(RunUntil([&] { return screen->answers.size() >= 2; }));
    EXPECT_EQ(2u, screen->answers.size()) << "the re-login's answer, and no connection error";
    EXPECT_EQ(0, screen->answers[1]["ERR_CODE"].IntValue());
    EXPECT_TRUE(screen->answers[1]["CON_ERR"].IsNull());
    EXPECT_GT(core.server->server().accepted(), nAccepted);
    EXPECT_NE(token, bridge->GetToken(6)) << "the server gave a new token";
    // The new link is logged in as the account.
    EXPECT_EQ("30001", askUserInfo());

    // ---- A second account opens multi-account session 1000 beside it ----
    auto second = std::make_shared<Requester>();
    ASSERT_EQ(1000, bridge->TPJYLogin_M("ZAVJY", MultiLoginRequest("30002", "second-pw"),
                                        AnswerTo(second), "100", "second"));
    ASSERT_TRUE(RunUntil([&] { return second->answers.size() == 1; }));
    {
        const Value& a = second->answers[0];
        SCOPED_TRACE(a.Description());
        EXPECT_EQ(0, a["ERR_CODE"].IntValue());
        EXPECT_EQ("second", a["KEY_SESSIONNAME"].String());
        EXPECT_EQ(1000, a["KEY_SESSIONID"].IntValue());
        IXCommon reader;
        ASSERT_TRUE(ReadAnswer(a, "100", &reader)) << "the login step's answer";
        EXPECT_EQ("30002", reader.GetItemValue2(120, false, IXTextEncoding::kUtf8, 64));
    }
    EXPECT_EQ("30002", bridge->GetZJZH_M("second"));
    ASSERT_NE(nullptr, bridge->GetTPJYCData2("second", 0));
    EXPECT_EQ(1, bridge->GetTPJYCData2("second", 0)->GetCount()) << "the session's cookie";
    // A request of that session carries the cookie from its store.
    IXCommon query(*bridge, std::string("second"));
    ASSERT_TRUE(query.WriteInit("300", 256));
    query.SetItemValue2(120, std::string("30002"), false);
    ASSERT_EQ(1, bridge->CallKwL_M("ZAVJY:300", WrittenRequest(query), "second",
                                   AnswerTo(requester, Value("query"))));
    ASSERT_TRUE(RunUntil([&] { return requester->params.back().String() == "query"; }));
    {
        IXCommon reader;
        ASSERT_TRUE(ReadAnswer(requester->answers.back(), "300", &reader));
        EXPECT_EQ(0, reader.GetReturnNo());
        EXPECT_EQ("30002", reader.GetItemValue2(120, false, IXTextEncoding::kUtf8, 64));
    }
    // The first account is still served beside it.
    EXPECT_EQ("30001", askUserInfo());

    // ---- A wrong password: the screen hears the failed login ----
    auto wrong = std::make_shared<Requester>();
    ASSERT_EQ(1001, bridge->TPJYLogin_M("ZAVJY", MultiLoginRequest("30002", "not-it"),
                                        AnswerTo(wrong), "100", "wrong"));
    ASSERT_TRUE(RunUntil([&] { return wrong->answers.size() == 1; }));
    {
        const Value& a = wrong->answers[0];
        SCOPED_TRACE(a.Description());
        EXPECT_EQ("wrong", a["KEY_SESSIONNAME"].String());
        EXPECT_EQ(1001, a["KEY_SESSIONID"].IntValue());
        IXCommon reader;
        ASSERT_TRUE(ReadAnswer(a, "100", &reader));
        EXPECT_EQ(-1, reader.GetReturnNo());
        EXPECT_EQ("fund account or password wrong", reader.GetErrInfo(IXTextEncoding::kUtf8));
    }
    EXPECT_EQ(-1, bridge->GetSessionID_M("wrong")) << "the failed session is quit";
    EXPECT_EQ(nullptr, mgr.GetSession(1001));
    EXPECT_EQ(1000, bridge->GetSessionID_M("second"));
}

}  // namespace
