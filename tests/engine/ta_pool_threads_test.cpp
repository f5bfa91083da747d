// The engine's object pools used from many threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "rsmanager.h"
#include "rtobject.h"
#include "tapool.h"

namespace {

std::atomic<int> g_nLive{0};
std::atomic<int> g_nConstructed{0};

class CThreadJob : public CRTObject {
    DECLARE_RTCLASS(CThreadJob)
public:
    CThreadJob() : m_nMark(0x5A5A) {
        ++g_nLive;
        ++g_nConstructed;
    }
    ~CThreadJob() override {
        EXPECT_EQ(0x5A5A, m_nMark);  // destroyed once, while still whole
        m_nMark = 0;
        --g_nLive;
    }
    int m_nMark;
    char m_payload[200];
};

IMPLEMENT_RTCLASS(CThreadJob, CRTObject)

TEST(TAPoolThreads, ObjectsComeAndGoOnManyThreads) {
    CSysRSManager rs(NULL);
    CTAPools pools(&rs, 16);
    ASSERT_TRUE(pools.RegisterPoolsClass(pools.m_mapJobPools, RTCLASS(CThreadJob)));
    IHeapList* pHeap = pools.m_mapJobPools.Lookup(RTCLASS(CThreadJob));

    const int kThreads = 8;
    const int kRounds = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            std::vector<CRTObject*> held;
            for (int i = 0; i < kRounds; ++i) {
                CRTObject* p = pools.NewPoolObject(pools.m_mapJobPools, RTCLASS(CThreadJob));
                ASSERT_NE(nullptr, p);
                held.push_back(p);
                if (held.size() == 8) {  // release in batches, oldest last
                    while (!held.empty()) {
                        pools.ReleaseObject(held.back());
                        held.pop_back();
                    }
                }
            }
            for (CRTObject* p : held) pools.ReleaseObject(p);
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(0, g_nLive.load());
    EXPECT_EQ(kThreads * kRounds, g_nConstructed.load());
    EXPECT_EQ(0u, pHeap->GetUsedCount());
    // At most 8 objects per thread were alive at once, so the heap stayed
    // small: units were reused, not made anew.
    EXPECT_LE(pHeap->GetCapacity(), (UINT)(kThreads * 8 + 16));
}

}  // namespace
