// The engine stopped, cleaned up and started again while connections stand and a race
// is still waiting for silent hosts: the stop empties the connect watch list
// while the heartbeat thread runs, nothing is leaked, and the engine
// connects again after the restart.
#include <gtest/gtest.h>

#include "ta_connect_kit.h"

using namespace connectkit;

namespace {

TEST(TAEngineRestart, StopAndStartWithConnectionsOpen) {
    Host host("127.0.0.1");
    Host silent("127.0.0.2");
    silent.server.SetFault(loopback::Fault::kNeverAnswer);
    ASSERT_TRUE(host.started && silent.started);
    Engine e(EngineConfig({{"127.0.0.1", host.server.port()}}, false, ""));
    ASSERT_TRUE(e.started);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<CTAClient*> clients;
        for (int i = 0; i < 3; ++i) {
            CTAClient* p = e.NewClient();
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(ConnectDirect(e, p));
            clients.push_back(p);
        }
        // A race that waits on a silent host stays on the watch list.
        CTAClient* pRacer = e.NewClient();
        zav::roved::IJob* pJob = e.NewJob(pRacer, "CTAJob_Open");
        ASSERT_NE(pJob, nullptr);
        pJob->_set("UseCustomHost", "quiet", "127.0.0.2", (unsigned)silent.server.port(), 0u);
        pJob->_set("UseCustomHost", "local", "127.0.0.1", (unsigned)host.server.port(), 0u);
        pJob->_set("UseCustomHost", "quiet2", "127.0.0.2", (unsigned)silent.server.port(), 0u);
        pJob->_set("UseBalance", 1);
        pJob->Execute();
        ASSERT_TRUE(WaitUntil([&] { return silent.server.requests() >= 2u * (round + 1); }));
        EXPECT_EQ(e.engine->GetConnectWatchCount(), 1u);

        e.engine->ShutdownEx(5);
        EXPECT_EQ(e.engine->GetConnectWatchCount(), 0u);
        e.engine->ClearupEx();
        // Whatever completed on the way out is taken from the queue.
        while (CTAOriginJob* p = e.Completed(0)) p->Release();
        pJob->Release();
        pRacer->Release();
        for (CTAClient* p : clients) p->Release();
        char szError[128] = {0};
        ASSERT_TRUE(e.engine->StartupEx(szError, sizeof(szError))) << szError;
    }
    CTAClient* pAfter = e.NewClient();
    EXPECT_TRUE(ConnectDirect(e, pAfter));
    pAfter->Release();
    while (CTAOriginJob* p = e.Completed(0)) p->Release();
}

}  // namespace
