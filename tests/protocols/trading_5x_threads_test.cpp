// The 5X client's trading peer adapter under threads: every 5X job points
// the adapter at the client's engine peer when it is created and when it
// runs, from the caller's thread and the engine's, while the answers of
// other 5X jobs read the adapter's destination (the host file of the server
// profile) on the engine's I/O threads.
#include <atomic>
#include <thread>

#include "trading_5x_testkit.h"

namespace {

using tc5x::Result;
using Trading5xThreadsTest = tc5x::Fixture;

TEST_F(Trading5xThreadsTest, JobsCreatedOnAnotherThreadDoNotDisturbServerInfoAnswers) {
    Start({{"127.0.0.1", 1, 100}}, "", "");
    ASSERT_EQ(Run("CTAJob_Open").type, 0u);
    client_->_set("State", (DWORD)TcStateConnecting);

    // One thread creates 5X jobs on the client and drops them (each points
    // the adapter at the peer) until the server-info jobs are done.
    std::atomic<bool> done{false};
    std::atomic<int> created{0};
    std::thread creator([&] {
        for (int n = 0; n < 5000 && !done.load(); ++n) {
            zav::roved::IJob* pJob =
                engine_->CreateJob(client_, "CTAJob_DI50_FuncCall", 0, 0, 0, nullptr);
            if (pJob == nullptr) continue;
            created.fetch_add(1);
            pJob->Release();
        }
    });
    // Meanwhile server-info jobs run one after the other; each answer
    // stores the server's lists in the host file of the adapter's
    // destination.
    for (int n = 0; n < 20; ++n) {
        const Result info = Run("CTAJob_DI50_GetServerInfo");
        EXPECT_EQ(info.type, 0u) << n << ": " << info.code << " " << info.text;
    }
    done.store(true);
    creator.join();
    EXPECT_GT(created.load(), 0);
    EXPECT_EQ(servers_[0]->Count(loopback::kTcServerInfo), 20u);

    char address[256];
    const DWORD port = client_->GetTcPeer()->CopyDestination(address, sizeof(address));
    EXPECT_STREQ(address, "127.0.0.1");
    EXPECT_EQ(port, (DWORD)servers_[0]->port());
}

// The adapter retargeted in a tight loop while another thread reads and
// writes the host file of its destination: each side takes the
// destination whole.
TEST_F(Trading5xThreadsTest, RetargetingTheAdapterRacesNoHostFileAccess) {
    Start({{"127.0.0.1", 1, 100}}, "", "");
    ASSERT_EQ(Run("CTAJob_Open").type, 0u);
    CSkepPeer* pPeer = client_->GetPeer(nullptr);
    ASSERT_NE(pPeer, nullptr);
    CTAPeer* pTarget = dynamic_cast<CTAPeer*>(pPeer);
    ASSERT_NE(pTarget, nullptr);
    CTcPeerEx* pAdapter = client_->GetTcPeer();
    pAdapter->SetTarget(pTarget);

    std::atomic<bool> done{false};
    std::thread retarget([&] {
        for (int n = 0; n < 20000 && !done.load(); ++n) pAdapter->SetTarget(pTarget);
    });
    const BYTE list[48] = {1, 'h', 'o', 's', 't'};
    for (int n = 0; n < 200; ++n) {
        pAdapter->StoreServerList(0, list, sizeof(list));
        pAdapter->TakeUpHostCache();
    }
    done.store(true);
    retarget.join();
    EXPECT_EQ(pAdapter->GetServerList(0).cbLength, sizeof(list));
    pPeer->Release();
}

}  // namespace
