// Virtual users and transaction ids made, found and removed from many
// threads at once.
#include <set>
#include <thread>
#include <vector>

#include "engine_testkit.h"

TEST_F(EngineFixture, UsersAndTransactionsFromManyThreadsStayConsistent) {
    CTARpcUsers* pUsers = Core()->GetRpcUsers();
    const int kThreads = 8;
    const int kUsersEach = 200;
    std::vector<std::vector<DWORD>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kUsersEach; ++i) {
                CTARpcUserInfo* pUser = static_cast<CTARpcUserInfo*>(m_pEngine->CreateRpcUser(
                    "u", "d", "b", "10.0.0.1", "10.0.0.2", "001122334455", 1, "1.0.0", 0, 0));
                if (pUser == nullptr) continue;
                const DWORD dwVUID = pUser->m_dwVUserID;
                ids[t].push_back(dwVUID);
                const DWORD dwTrans = (DWORD)(t * 100000 + i);
                pUsers->NewTransID(NULL, dwTrans, dwVUID);
                if (CTARpcUserInfo* pFound = pUsers->QueryRpcUserByTransID(dwTrans)) {
                    EXPECT_EQ(pFound, pUser);
                    pFound->DelRef("test");
                }
                pUsers->RemoveTransID(dwTrans);
                if (i % 2 == 0) m_pEngine->RemoveRpcUser(dwVUID);
                pUser->Release();
            }
        });
    }
    for (std::thread& th : threads) th.join();
    std::set<DWORD> all;
    for (const auto& v : ids) all.insert(v.begin(), v.end());
    // Every user got an id of its own.
    EXPECT_EQ(all.size(), (size_t)(kThreads * kUsersEach));
    EXPECT_EQ(pUsers->GetTransCount(), 0u);
    EXPECT_EQ(pUsers->GetUserCount(), (UINT)(kThreads * kUsersEach / 2));
    m_pEngine->ClearRpcUser();
    EXPECT_EQ(pUsers->GetUserCount(), 0u);
}
