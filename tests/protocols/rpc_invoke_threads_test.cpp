// Invokes from several threads at once, each for its own virtual user on
// the clients a channel hands out: every answer reaches the thread's queue
// for its user, and the load figures, transactions and user references all
// come back to rest.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "rpc_testkit.h"

using rpckit::Engine;

TEST(RpcInvokeThreads, ConcurrentUsersGetTheirOwnAnswers) {
    Engine e([] {
        return std::string(
            "<Host UniqueName=\"alpha\" ClusterID=\"7\" Username=\"loopback\" "
            "Password=\"loopback\" ServerID=\"3\"/>");
    });
    ASSERT_TRUE(e.started);
    ASSERT_TRUE(e.AllReady("alpha"));
    const int kThreads = 4;
    const int kCalls = 25;
    std::vector<CTARpcUserInfo*> users;
    for (int t = 0; t < kThreads; ++t)
        users.push_back(e.NewUser(("t" + std::to_string(t)).c_str()));
    std::atomic<int> answered{0}, mismatched{0}, cancelled{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const std::string name = "queue" + std::to_string(t);
            zav::roved::IJobQueue* q =
                e.handle->CreateJobQueue(name.c_str(), nullptr, nullptr, 0, 0);
            if (q == nullptr) return;
            const DWORD dwVUID = users[t]->m_dwVUserID;
            const std::string expected =
                "vuid=" + std::to_string(dwVUID) + " uid=t" + std::to_string(t) + " ";
            for (int i = 0; i < kCalls; ++i) {
                zav::roved::IClient* c = e.handle->QueryClient("alpha");
                if (c == nullptr) continue;
                // Every fifth call goes unanswered and is cancelled.
                const bool silent = i % 5 == 4;
                zav::roved::IJob* j =
                    e.Invoke(c, dwVUID, silent ? "silent" : "echo", std::to_string(i), q);
                c->Release();
                if (j == nullptr) continue;
                if (silent) j->Cancel();
                DWORD dwError = 0;
                zav::roved::IJob* done = q->GetCompletedJob(20000, &dwError);
                if (done == nullptr) {
                    j->Release();
                    continue;
                }
                if (silent) {
                    if (Engine::Code(done) == 10000) cancelled.fetch_add(1);
                } else if (Engine::Body(done).rfind(expected, 0) == 0) {
                    answered.fetch_add(1);
                } else {
                    mismatched.fetch_add(1);
                }
                done->Release();
                j->Release();
            }
            q->Release();
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(answered.load(), kThreads * kCalls * 4 / 5);
    EXPECT_EQ(cancelled.load(), kThreads * kCalls / 5);
    EXPECT_EQ(mismatched.load(), 0);
    EXPECT_EQ(e.Transactions(), 0u);
    for (CTAClientRPC* p : e.Clients("alpha")) EXPECT_EQ(p->GetPendingInvokes(), 0u);
    for (CTARpcUserInfo* u : users) {
        EXPECT_EQ(u->GetRefCount(), 2);
        u->Release();
    }
}
