// The bridge's call path: job numbers and the job table, refusals, the GBK
// form of bodies, cache options, the tick, configuration accessors.
#include <gtest/gtest.h>

#include <fstream>

#include "bridge_rig.h"
#include "clock/clock.h"
#include "log/system_log.h"

namespace {

using namespace bridgetest;

using BridgeCalls = BridgeRig;

TEST_F(BridgeCalls, JobNumbersCountAcceptedAndRefusedRequestsButNotEmptyOnes) {
    Session* p = Open(0);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(1, bridge->CallKwL("Fn", "body", 0, AnswerTo(requester)));
    EXPECT_EQ(1u, p->LastSent()->m_u64Data);
    EXPECT_TRUE(bridge->HasJob(1));
    // No session of type 2: refused, its number used.
    EXPECT_EQ(0, bridge->CallKwL("Fn", "body", 2, AnswerTo(requester)));
    EXPECT_EQ(2u, bridge->JobCurIndex());
    // Empty name or body: refused before numbering.
    EXPECT_EQ(0, bridge->CallKwL("", "body", 0, AnswerTo(requester)));
    EXPECT_EQ(0, bridge->LoginKwL("Fn", "", 0, AnswerTo(requester)));
    EXPECT_EQ(0, bridge->Call5xHJob(1, "", 0, AnswerTo(requester)));
    EXPECT_EQ(2u, bridge->JobCurIndex());
    // Without a record: accepted, nothing kept.
    EXPECT_EQ(1, bridge->CallRedirectJob(4650, 0, 0, platform::Data{1, 2}, 0, nullptr));
    EXPECT_EQ(3u, p->LastSent()->m_u64Data);
    EXPECT_EQ(1u, bridge->PendingJobs());
    // The file calls take only sessions 0, 2, 6 and 7.
    for (int nType : {1, 3, 5, 8}) {
        EXPECT_EQ(0, bridge->DownLoadFile("/l", "r", nType, AnswerTo(requester)));
        EXPECT_EQ(0, bridge->UpLoadFile("/l", "r", 1, nType, AnswerTo(requester)));
    }
    EXPECT_EQ(3u, bridge->JobCurIndex());
    EXPECT_EQ(1, bridge->UpLoadFile("/l", "r", 0x101, 0, AnswerTo(requester)));
    EXPECT_EQ("r,/l,1", p->LastSent()->Item("TFSParam"));  // the cover flag's low byte
}

TEST_F(BridgeCalls, LoginAndCheckCallsGoAsPreLoginJobsOthersAsOrdinary) {
    Open(2);
    Open(3);
    Session* pKw = core.SessionNamed("KwSession");
    Session* pJy = core.SessionNamed("JY5xHSession");
    struct Case {
        std::function<int64_t()> call;
        Session* pSession;
        DWORD dwJobType;
    };
    const std::vector<Case> cases = {
        {[&] { return bridge->CallKwL("F", "b", 2, nullptr); }, pKw, 5},
        {[&] { return bridge->CallKwLGBK("F", "b", 2, nullptr); }, pKw, 5},
        {[&] { return bridge->LoginKwL("F", "b", 2, nullptr); }, pKw, 2},
        {[&] { return bridge->LoginKwLGBK("F", "b", 2, nullptr); }, pKw, 2},
        {[&] { return bridge->CallKwCheck("F", "b", nullptr); }, pKw, 2},
        {[&] { return bridge->Call5xHCheck(7, "b", 3, nullptr); }, pJy, 2},
        {[&] { return bridge->Call5xHJob(7, "b", 3, nullptr); }, pJy, 5},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(1, cases[i].call());
        EXPECT_EQ(cases[i].dwJobType, cases[i].pSession->LastSent()->m_dwJobType);
    }
}

TEST_F(BridgeCalls, ARequestTheSessionRefusesIsAnsweredAtOnceAndNotKept) {
    Session* p = Open(0);
    p->m_dwRefuse = 18;  // not logged in yet
    EXPECT_EQ(0, bridge->CallKwL("Fn", "body", 0, AnswerTo(requester, platform::Value(7))));
    EXPECT_EQ(0u, bridge->PendingJobs());
    ASSERT_EQ(1u, requester->answers.size());
    const platform::Value& a = requester->answers[0];
    EXPECT_EQ(18, a["ERR_CODE"].IntValue());
    EXPECT_EQ(100, a["ERR_TYPE"].IntValue());
    EXPECT_EQ("正在登陆,请稍后", a["ERR_INFO"].String());
    EXPECT_FALSE(a.Dict().Contains("KEY_DATA"));
    EXPECT_EQ(7, requester->params[0].IntValue());
    // A session type without session is no refusal: nothing is called.
    EXPECT_EQ(0, bridge->CallKwL("Fn", "body", 2, AnswerTo(requester)));
    EXPECT_EQ(1u, requester->answers.size());
}

TEST_F(BridgeCalls, AWakeUpResultIsNoRefusalTheAnswerIsStillToCome) {
    // A session between links answers or keeps the job, then wakes itself:
    // the wake's post gives 7 (woken, no follow-up) or 16 (already waking).
    Session* p = Open(0);
    for (DWORD dwWake : {7u, 16u}) {
        SCOPED_TRACE(dwWake);
        p->m_dwRefuse = dwWake;
        EXPECT_EQ(1, bridge->CallKwL("Fn", "body", 0, AnswerTo(requester)));
        EXPECT_TRUE(bridge->HasJob(bridge->JobCurIndex()));
        EXPECT_TRUE(requester->answers.empty());
    }
    for (DWORD dwRefusal : {13u, 18u}) {
        SCOPED_TRACE(dwRefusal);
        p->m_dwRefuse = dwRefusal;
        EXPECT_EQ(0, bridge->CallKwL("Fn", "body", 0, AnswerTo(requester)));
        EXPECT_FALSE(bridge->HasJob(bridge->JobCurIndex()));
    }
    EXPECT_EQ(2u, requester->answers.size());
}

TEST_F(BridgeCalls, BodiesGoInGbkAndATextGbkCannotHoldIsRefusedWithALogLine) {
    Session* p = Open(2);
    EXPECT_EQ(1, bridge->CallKwLGBK("函数", "中文ab", 2, nullptr));
    EXPECT_EQ(
        "\xD6\xD0\xCE\xC4"
        "ab",
        p->LastSent()->Item("Body"));
    EXPECT_EQ("函数", p->LastSent()->Item("Name"));  // the name stays UTF-8
    const uint32_t nIndex = bridge->JobCurIndex();

    platform::LogCapture capture;
    EXPECT_EQ(0, bridge->CallKwLGBK("F", "中文\xF0\x9F\x98\x80", 2, AnswerTo(requester)));
    EXPECT_EQ(0, bridge->LoginKwLGBK("F", "\xF0\x9F\x98\x80", 2, AnswerTo(requester)));
    EXPECT_EQ(0, bridge->Call5xHJob(1, "a\xF0\x9F\x98\x80", 3, AnswerTo(requester)));
    EXPECT_EQ(nIndex, bridge->JobCurIndex());
    EXPECT_TRUE(requester->answers.empty());
    EXPECT_TRUE(capture.Contains(SessionMgrBridge::kGbkRefusedLog));
}

TEST_F(BridgeCalls, CacheOptionsAreOneJsonLineInTheirOrder) {
    Session* p = Open(0);
    HQCacheReqParam req;
    req.pageID = 3;
    req.batchID = 17;
    req.viewID = 2;
    ASSERT_EQ(1, bridge->CallRedirectJob(1, 0, 0, platform::Data{1}, req, false, 0, nullptr));
    EXPECT_EQ("{\"PageID\":\"3\",\"BatchID\":17,\"ViewID\":\"2\",\"GetCache\":\"0\"}",
              p->LastSent()->Item("JobDataString"));
    ASSERT_EQ(1,
              bridge->CallRedirectJob(1, 0, 0, platform::Data{1}, req, true, "Q\"x", 0, nullptr));
    EXPECT_EQ(
        "{\"PageID\":\"3\",\"BatchID\":17,\"ViewID\":\"2\",\"GetCache\":\"1\",\"OperType\":"
        "\"Q\"x\"}",
        p->LastSent()->Item("JobDataString"));
    req.pageID = 18446744073709551615ull;
    ASSERT_EQ(1, bridge->CallKwL("F", "b", req, true, 0, nullptr));
    EXPECT_EQ(
        "{\"PageID\":\"18446744073709551615\",\"BatchID\":17,\"ViewID\":\"2\",\"GetCache\":\"1\"}",
        p->LastSent()->Item("JobDataString"));
}

TEST(BridgeTick, OneChainOfOneSecondTicksHoweverOftenInitSucceeds) {
    clib::ManualClock clock;
    clib::ScopedClock scoped(&clock);
    Core core;
    SessionMgr mgr(&core);
    auto bridge = SessionMgrBridge::Create(&mgr);
    core.m_nInitResult = 10;
    EXPECT_FALSE(bridge->Init("1.00"));
    clock.Advance(5000);
    platform::RunLoop::Main().RunDue();
    EXPECT_EQ(0, core.m_nTicks.load());  // a failed start starts no tick
    core.m_nInitResult = 0;
    EXPECT_TRUE(bridge->Init("1.00"));
    EXPECT_TRUE(bridge->Init("1.00"));
    clock.Advance(999);
    platform::RunLoop::Main().RunDue();
    EXPECT_EQ(0, core.m_nTicks.load());
    for (int i = 1; i <= 3; ++i) {
        clock.Advance(i == 1 ? 1 : 1000);
        platform::RunLoop::Main().RunDue();
        EXPECT_EQ(i, core.m_nTicks.load());
    }
    bridge.reset();  // the chain ends with the bridge
    clock.Advance(5000);
    platform::RunLoop::Main().RunDue();
    EXPECT_EQ(3, core.m_nTicks.load());
}

TEST_F(BridgeCalls, ConfigurationAccessors) {
    EXPECT_EQ(std::nullopt, bridge->GetSystemCfg("", "k"));
    EXPECT_EQ(std::nullopt, bridge->GetSystemCfg("Public", "Missing"));
    core.m_system.m_values["Public/Name"] = "值";
    EXPECT_EQ("值", bridge->GetSystemCfg("Public", "Name"));

    bridge->SetOEMData(platform::Dictionary{{"OEM_KEY_USE_OLD_UPDATE_FLAG", 0}});
    EXPECT_EQ(0, mgr.OldUpdateFlag());
    bridge->SetOEMData(platform::Dictionary{{"OEM_KEY_USE_OLD_UPDATE_FLAG", "2"}});
    EXPECT_EQ(1, mgr.OldUpdateFlag());
    bridge->SetOEMData(platform::Dictionary{});
    EXPECT_EQ(1, mgr.OldUpdateFlag());  // never cleared

    EXPECT_TRUE(bridge->GetRovedSetJson().IsNull());
    std::filesystem::create_directories(mgr.AppInfo().GetTempPath());
    std::ofstream(std::string(mgr.AppInfo().GetTempPath()) + "datacache.json")
        << "{\"RovedSet\":{\"Host\":\"\xD6\xD0\"},\"x\":1}";
    EXPECT_EQ("中", bridge->GetRovedSetJson()["Host"].String());

    core.m_services["DataCache"] = std::make_unique<DataService>();
    EXPECT_EQ(1u, bridge->GenerateBatchID());
    EXPECT_EQ(2u, bridge->GenerateBatchID());
}

}  // namespace
