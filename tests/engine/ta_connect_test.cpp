// The connect job over real connections to loopback hosts on 127.0.0.x:
// direct connects (success, refusal, no peer), the parallel race (scoring,
// first answer with "JustNet", refusing and silent hosts), connect-only
// jobs, the branch filter, the probe mode and the watchdog of the heartbeat
// pass on a clock the test moves.
#include <gtest/gtest.h>

#include <unistd.h>

#include "clock/clock.h"
#include "ta_connect_kit.h"
#include "tajobtexts.h"

using namespace connectkit;

namespace {

struct Result {
    DWORD type = 0xFFFFFFFF, code = 0;
    std::string text, loaderInfo;
    UINT entries = 0;
    DWORD mode = 0;
};

// Runs a connect job for the client and returns its result.
Result RunOpen(Engine& e, CTAClient* pClient, void (*configure)(zav::roved::IJob*) = nullptr) {
    Result r;
    zav::roved::IJob* pJob = e.NewJob(pClient, "CTAJob_Open");
    if (pJob == nullptr) return r;
    if (configure != nullptr) configure(pJob);
    pJob->Execute();
    pJob->Release();
    CTAOriginJob* pDone = CompletedOf(e, "CTAJob_Open");
    if (pDone == nullptr) return r;
    r.type = pDone->GetResultType();
    r.code = pDone->GetResultCode();
    r.text = pDone->GetResultText();
    CTAJob_Open* pOpen = dynamic_cast<CTAJob_Open*>(pDone);
    r.loaderInfo = pOpen->GetLoaderInfo();
    r.entries = pOpen->GetEntryCount();
    r.mode = pOpen->GetTaskMode();
    pDone->Release();
    return r;
}

// Waits (bounded) until the race's entry has its answer.
::testing::AssertionResult WaitAnswered(CTAJob_Open* pJob, UINT nEntry) {
    return WaitUntil([&] {
        const TACONNECTENTRY* e = pJob->GetEntry(nEntry);
        return e != nullptr && __atomic_load_n(&e->bDone, __ATOMIC_ACQUIRE);
    });
}

std::string BoundAddress(CTAClient* pClient) {
    CSkepPeer* pPeer = pClient->GetPeer(nullptr);
    if (pPeer == nullptr) return "";
    std::string s = pPeer->GetHostAddress();
    pPeer->Release();
    return s;
}

TEST(TAConnectScore, RaceScoresFollowLoadAndTime) {
    // The three raced hosts of one race, answering 100 ms after connecting.
    EXPECT_EQ(TAConnectScore(0, 40, 100, 50, 100), 175u);
    EXPECT_EQ(TAConnectScore(0, 85, 100, 0, 100), 250u);
    EXPECT_EQ(TAConnectScore(0, 10, 100, 300, 100), 370u);
    EXPECT_EQ(TAConnectScore(0, 95, 100, 0, 100), 3 * 95 + 70u);
    EXPECT_EQ(TAConnectScore(150, 40, 100, 50, 100), 0u);         // A capped at 100
    EXPECT_EQ(TAConnectScore(50u << 8, 40, 100, 50, 100), 130u);  // T = 50 off the time
    EXPECT_EQ(TAConnectScore(0, 40, 0, 0, 0), 3 * 4000u);         // maximum 0 counts as 1
}

TEST(TAConnect, DirectConnectBindsThePeerAndRecordsTheHost) {
    Host host("127.0.0.1");
    ASSERT_TRUE(host.started);
    Engine e(EngineConfig({{"127.0.0.1", host.server.port()}}, false, ""));
    ASSERT_TRUE(e.started);
    CTAClient* pClient = e.NewClient();
    ASSERT_NE(pClient, nullptr);
    const Result r = RunOpen(e, pClient);
    EXPECT_EQ(r.type, 0u) << r.text;
    EXPECT_EQ(r.mode, (DWORD)TASK_DIRECT_CONNECT);
    EXPECT_EQ(pClient->GetConnState(), (DWORD)TACLIENT_CONNECTED);
    EXPECT_EQ(pClient->GetHostID(), 1u);
    EXPECT_EQ(BoundAddress(pClient), "127.0.0.1");
    EXPECT_EQ(r.loaderInfo, "1|0|0|0|" + r.loaderInfo.substr(8));
    // A second connect while connected is refused and leaves the connection.
    const Result again = RunOpen(e, pClient);
    EXPECT_EQ(again.code, (DWORD)TAJOB_ERR_CONNECTED);
    EXPECT_EQ(pClient->GetConnState(), (DWORD)TACLIENT_CONNECTED);
    pClient->Release();
}

TEST(TAConnect, RefusedDirectConnectEndsWithTheTransportError) {
    Engine e(EngineConfig({{"127.0.0.1", RefusingPort()}}, false, ""));
    ASSERT_TRUE(e.started);
    CTAClient* pClient = e.NewClient();
    ASSERT_NE(pClient, nullptr);
    const Result r = RunOpen(e, pClient);
    EXPECT_NE(r.type, 0u);
    EXPECT_NE(r.type, 7u) << r.text;  // not 10009: the refusal itself
    EXPECT_NE(r.code, (DWORD)TAJOB_ERR_NO_FASTEST);
    char szExpected[128];
    snprintf(szExpected, sizeof(szExpected), TATEXT_TRANSPORT, (int)r.type, (int)r.code);
    EXPECT_EQ(r.text, szExpected);
    EXPECT_EQ(pClient->GetConnState(), (DWORD)TACLIENT_IDLE);
    pClient->Release();
}

// Three raced hosts answering 100 ms late with loads 40, 85 and 10 and base
// times 50, 0 and 300: scores 175, 250 and 370, the first wins.
TEST(TAConnect, RaceChoosesTheLowestScore) {
    Host a("127.0.0.1", "40 100 50", 100);
    Host b("127.0.0.2", "85 100 0", 100);
    Host c("127.0.0.3", "10 100 300", 100);
    ASSERT_TRUE(a.started && b.started && c.started);
    Engine e(EngineConfig({{"127.0.0.3", c.server.port()},
                           {"127.0.0.1", a.server.port()},
                           {"127.0.0.2", b.server.port()}},
                          true, ""));
    ASSERT_TRUE(e.started);
    CTAClient* pClient = e.NewClient();
    const Result r = RunOpen(e, pClient);
    EXPECT_EQ(r.type, 0u) << r.text;
    EXPECT_EQ(r.mode, (DWORD)TASK_PARALLEL_CONNECT);
    EXPECT_EQ(r.entries, 3u);
    EXPECT_EQ(BoundAddress(pClient), "127.0.0.1") << r.loaderInfo;
    EXPECT_EQ(pClient->GetHostID(), 2u);
    // Every loser's connection is closed.
    EXPECT_TRUE(b.server.WaitClosed(1, testsupport::kWaitBoundMillis));
    EXPECT_TRUE(c.server.WaitClosed(1, testsupport::kWaitBoundMillis));
    EXPECT_EQ(a.server.closed(), 0u);
    pClient->Release();
}

// With "JustNet" the first host that answers wins; refusing, silent and
// closing hosts do not end the race.
TEST(TAConnect, RaceWithJustNetTakesTheFirstAnswer) {
    Host slow("127.0.0.1", "0 100 0", 1500);
    Host fast("127.0.0.2", "90 100 0", 50);
    Host silent("127.0.0.3");
    silent.server.SetFault(loopback::Fault::kNeverAnswer);
    Host closing("127.0.0.4");
    closing.server.SetFault(loopback::Fault::kCloseOnAccept);
    ASSERT_TRUE(slow.started && fast.started && silent.started && closing.started);
    Engine e(EngineConfig({{"127.0.0.1", slow.server.port()},
                           {"127.0.0.5", RefusingPort()},
                           {"127.0.0.3", silent.server.port()},
                           {"127.0.0.4", closing.server.port()},
                           {"127.0.0.2", fast.server.port()}},
                          true, "<Balance JustNet=\"YES\"/>"));
    ASSERT_TRUE(e.started);
    CTAClient* pClient = e.NewClient();
    const Result r = RunOpen(e, pClient);
    EXPECT_EQ(r.type, 0u) << r.text;
    EXPECT_EQ(BoundAddress(pClient), "127.0.0.2");
    EXPECT_EQ(pClient->GetConnState(), (DWORD)TACLIENT_CONNECTED);
    pClient->Release();
}

// A race in which every host fails ends as soon as the last one has failed.
TEST(TAConnect, RaceOfFailingHostsFailsWith10009) {
    Host closing("127.0.0.4");
    closing.server.SetFault(loopback::Fault::kCloseOnAccept);
    ASSERT_TRUE(closing.started);
    Engine e(EngineConfig({{"127.0.0.5", RefusingPort()}, {"127.0.0.4", closing.server.port()}},
                          true, ""));
    ASSERT_TRUE(e.started);
    CTAClient* pClient = e.NewClient();
    const Result r = RunOpen(e, pClient);
    EXPECT_EQ(r.type, 7u);
    EXPECT_EQ(r.code, (DWORD)TAJOB_ERR_NO_FASTEST);
    EXPECT_EQ(pClient->GetConnState(), (DWORD)TACLIENT_IDLE);
    pClient->Release();
}

TEST(TAConnect, BranchFilterLeavesOutOtherBranches) {
    Host host("127.0.0.1");
    ASSERT_TRUE(host.started);
    Engine e(EngineConfig({{"127.0.0.1", host.server.port(), 0, "east"}}, true, ""));
    ASSERT_TRUE(e.started);
    CTAClient* pClient = e.NewClient();
    const Result west = RunOpen(e, pClient, [](zav::roved::IJob* p) { p->_set("YYS", "west"); });
    EXPECT_EQ(west.code, (DWORD)TAJOB_ERR_NO_HOST);
    EXPECT_EQ(pClient->GetConnState(), (DWORD)TACLIENT_IDLE);
    const Result east = RunOpen(e, pClient, [](zav::roved::IJob* p) { p->_set("YYS", "east"); });
    EXPECT_EQ(east.type, 0u) << east.text;
    pClient->Release();
}

TEST(TAConnect, WithoutPeerPoolTheJobFailsWith10011) {
    Host host("127.0.0.1");
    ASSERT_TRUE(host.started);
    TARegisterPeerClass(nullptr);
    TARegisterClientClass("CT_INET", CTestClient::Class(), RTCLASS(CTAIdentity));
    TAScratchFolder dir;
    const std::string config = EngineConfig({{"127.0.0.1", host.server.port()}}, false, "");
    zav::roved::Engine* pHandle =
        CTAEngine::CreateInstance(config.c_str(), (DWORD)config.size(), dir.Folder().c_str(), "");
    ASSERT_NE(pHandle, nullptr);
    CTAEngine* pEngine = pHandle->GetEngine();
    char szError[64];
    ASSERT_TRUE(pEngine->StartupEx(szError, sizeof(szError)));
    zav::roved::IClient* pClient = pEngine->CreateClient("CT_INET", 7);
    zav::roved::IJob* pJob = pEngine->CreateJob(pClient, "CTAJob_Open", 0, 0, 0, nullptr);
    ASSERT_NE(pJob, nullptr);
    pJob->Execute();
    pJob->Release();
    DWORD dwError = 0;
    zav::roved::IJob* pDone = pEngine->QueryJobQueue(nullptr)->GetCompletedJob(10000, &dwError);
    ASSERT_NE(pDone, nullptr);
    DWORD dwCode = 0;
    pDone->_get("ErrCode", &dwCode);
    EXPECT_EQ(dwCode, (DWORD)TAJOB_ERR_NO_PEER);
    pDone->Release();
    EXPECT_EQ(CTAClient::FromIClient(pClient)->GetConnState(), (DWORD)TACLIENT_IDLE);
    pClient->Release();
    pEngine->ShutdownEx(5);
    pEngine->ClearupEx();
    pHandle->Release();
    TARegisterPeerClass(RTCLASS(CTAPeer));
}

// A connect-only job finds the host and leaves the client not connected, so
// that the next connect is not refused as "still connecting".
TEST(TAConnect, ConnectOnlyLeavesTheClientNotConnected) {
    Host host("127.0.0.1");
    ASSERT_TRUE(host.started);
    Engine e(EngineConfig({{"127.0.0.1", host.server.port()}}, false, ""));
    ASSERT_TRUE(e.started);
    CTAClient* pClient = e.NewClient();
    const Result only = RunOpen(e, pClient, [](zav::roved::IJob* p) { p->_set("ConnectOnly", 1); });
    EXPECT_EQ(only.type, 0u) << only.text;
    EXPECT_EQ(pClient->GetConnState(), (DWORD)TACLIENT_IDLE);
    EXPECT_EQ(BoundAddress(pClient), "");
    const Result full = RunOpen(e, pClient);
    EXPECT_EQ(full.type, 0u) << full.text;
    EXPECT_EQ(pClient->GetConnState(), (DWORD)TACLIENT_CONNECTED);
    pClient->Release();
}

// 25 hosts or more are probed, not raced; the probe's pick is connected.
TEST(TAConnect, ManyHostsAreProbed) {
    Host slow("127.0.0.1", "10 100 0", 300);
    Host fast("127.0.0.2", "10 100 0", 0);
    ASSERT_TRUE(slow.started && fast.started);
    std::vector<HostEntry> hosts;
    for (int i = 0; i < 25; ++i) hosts.push_back({"127.0.0.1", slow.server.port()});
    hosts[17] = {"127.0.0.2", fast.server.port()};
    Engine e(EngineConfig(hosts, true, "<Balance TimeLimit=\"3000\"/>"));
    ASSERT_TRUE(e.started);
    CTAClient* pClient = e.NewClient();
    const Result r = RunOpen(e, pClient);
    EXPECT_EQ(r.type, 0u) << r.text;
    EXPECT_EQ(r.mode, (DWORD)TASK_FIND_FASTEST);
    EXPECT_EQ(r.entries, 25u);
    EXPECT_EQ(BoundAddress(pClient), "127.0.0.2");
    EXPECT_EQ(pClient->GetHostID(), 18u);
    pClient->Release();
}

// With "TimeLimit" 8000 a race waiting for more answers is decided by the
// first heartbeat pass more than 9 seconds after its start.
TEST(TAConnect, WatchdogDecidesAfterNineSeconds) {
    clib::ManualClock clock;
    clib::ScopedClock scoped(&clock);
    Host answering("127.0.0.1", "10 100 0");
    Host silent1("127.0.0.2");
    Host silent2("127.0.0.3");
    silent1.server.SetFault(loopback::Fault::kNeverAnswer);
    silent2.server.SetFault(loopback::Fault::kNeverAnswer);
    ASSERT_TRUE(answering.started && silent1.started && silent2.started);
    Engine e(EngineConfig({{"127.0.0.1", answering.server.port()},
                           {"127.0.0.2", silent1.server.port()},
                           {"127.0.0.3", silent2.server.port()}},
                          true,
                          "<CoreTimeout JobTimeout=\"600000\"/><Timeout Transaction=\"600000\"/>"));
    ASSERT_TRUE(e.started);
    CTAClient* pClient = e.NewClient();
    zav::roved::IJob* pJob = e.NewJob(pClient, "CTAJob_Open");
    ASSERT_NE(pJob, nullptr);
    pJob->_set("JobTimeOut", 600000u);
    pJob->Execute();
    // Every host has connected and the answer of the answering one has
    // been taken.
    ASSERT_TRUE(silent1.server.WaitRequests(1, testsupport::kWaitBoundMillis));
    ASSERT_TRUE(silent2.server.WaitRequests(1, testsupport::kWaitBoundMillis));
    CTAJob_Open* pOpen = dynamic_cast<CTAJob_Open*>(CTAJob::FromIJob(pJob)->ToOriginJob());
    ASSERT_NE(pOpen, nullptr);
    ASSERT_TRUE(WaitAnswered(pOpen, 0));
    EXPECT_EQ(e.engine->GetConnectWatchCount(), 1u);
    clock.Advance(9999);
    e.engine->OnHeartBeatTimer();
    EXPECT_EQ(e.engine->GetConnectWatchCount(), 1u);
    EXPECT_EQ(pClient->GetConnState(), (DWORD)TACLIENT_CONNECTING);
    clock.Advance(1);
    e.engine->OnHeartBeatTimer();
    EXPECT_EQ(e.engine->GetConnectWatchCount(), 0u);
    CTAOriginJob* pDone = CompletedOf(e, "CTAJob_Open");
    ASSERT_NE(pDone, nullptr);
    EXPECT_EQ(pDone->GetResultType(), 0u) << pDone->GetResultText();
    EXPECT_EQ(BoundAddress(pClient), "127.0.0.1");
    pDone->Release();
    pJob->Release();
    pClient->Release();
}

}  // namespace
