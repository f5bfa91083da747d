// The shared parts of the collections under concurrency: string buffers
// shared between threads, the process-wide string pools, fixed-size pools
// and heaps used from several threads at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "collection/coll.h"

namespace {

constexpr int kThreads = 4;

template <class F>
void RunThreads(F body) {
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            body(t);
        });
    }
    for (auto& th : threads) th.join();
}

TEST(ClibCollectionThreadsTest, SharedStringBuffersCountAcrossThreads) {
    CClibString shared(std::string(200, 's').c_str());
    std::atomic<int> nMismatches{0};
    RunThreads([&](int t) {
        for (int i = 0; i < 5000; ++i) {
            CClibString copy(shared);
            CClibString other;
            other = copy;
            if (copy.GetText() != shared.GetText()) ++nMismatches;
            // Writing to a copy un-shares it; the shared text never changes.
            other.AppendChar(static_cast<char>('a' + t));
            if (other.GetLength() != 201 || other.GetText()[200] != 'a' + t) ++nMismatches;
            if (shared.GetText()[199] != 's' || shared.GetLength() != 200) ++nMismatches;
        }
    });
    EXPECT_EQ(0, nMismatches.load());
    EXPECT_EQ(1, shared.GetData()->nRefs);
}

TEST(ClibCollectionThreadsTest, StringsMadeAndReleasedOnDifferentThreads) {
    // Each thread builds strings, hands them to the next thread's slot and
    // releases what it was handed: buffers go back to the pools from threads
    // that did not take them.
    const int kRounds = 2000;
    std::vector<std::vector<CClibString>> slots(kThreads, std::vector<CClibString>(kRounds));
    RunThreads([&](int t) {
        for (int i = 0; i < kRounds; ++i) {
            slots[(t + 1) % kThreads][i].Format("%d:%d:%s", t, i,
                                                std::string(i % 600, 'x').c_str());
        }
    });
    for (int t = 0; t < kThreads; ++t) {
        int nFrom = (t + kThreads - 1) % kThreads;
        for (int i = 0; i < kRounds; i += 97) {
            std::string expected =
                std::to_string(nFrom) + ":" + std::to_string(i) + ":" + std::string(i % 600, 'x');
            ASSERT_STREQ(expected.c_str(), slots[t][i].GetText());
        }
    }
    RunThreads([&](int t) {
        for (auto& s : slots[t]) s.Release();
    });
}

TEST(ClibCollectionThreadsTest, FixedAllocHandsEachBlockToOneThread) {
    TClibFixedAlloc pool(64, 8);
    std::atomic<int> nCorrupt{0};
    RunThreads([&](int t) {
        std::vector<BYTE*> mine;
        for (int round = 0; round < 200; ++round) {
            for (int i = 0; i < 20; ++i) {
                BYTE* p = static_cast<BYTE*>(pool.Alloc());
                memset(p, t + 1, 64);
                mine.push_back(p);
            }
            for (BYTE* p : mine) {
                for (int k = 0; k < 64; ++k) {
                    if (p[k] != t + 1) ++nCorrupt;
                }
                pool.Free(p);
            }
            mine.clear();
        }
    });
    EXPECT_EQ(0, nCorrupt.load());
}

TEST(ClibCollectionThreadsTest, BlocksHeldByAnEndingThreadGoBackToThePool) {
    TClibFixedAlloc pool(32, 4);
    std::vector<void*> taken;
    std::thread([&] {
        for (int i = 0; i < 3; ++i) taken.push_back(pool.Alloc());
        for (void* p : taken) pool.Free(p);
    }).join();
    // The thread's blocks are back on the shared list: this thread gets
    // blocks of the same chunk rather than a new one.
    std::vector<void*> mine;
    for (int i = 0; i < 4; ++i) mine.push_back(pool.Alloc());
    for (void* p : taken) EXPECT_NE(mine.end(), std::find(mine.begin(), mine.end(), p));
    for (void* p : mine) pool.Free(p);
}

// Asserts nothing itself: a touch of the dead pool's blocks is a
// use-after-free that AddressSanitizer reports.
TEST(ClibCollectionThreadsTest, APoolDestroyedWhileAnotherThreadHoldsItsBlocks) {
    auto* pPool = new TClibFixedAlloc(32, 4);
    std::latch filled(1);
    std::latch destroyed(1);
    std::thread other([&] {
        pPool->Free(pPool->Alloc());  // the thread's stack now holds the pool's blocks
        filled.count_down();
        destroyed.wait();
        // Pools that take over the thread's stacks drop the dead pool's
        // blocks without touching them.
        std::vector<std::unique_ptr<TClibFixedAlloc>> others;
        for (int i = 0; i < 10; ++i) {
            others.emplace_back(new TClibFixedAlloc(32, 4));
            others.back()->Free(others.back()->Alloc());
        }
    });
    filled.wait();
    delete pPool;
    destroyed.count_down();
    other.join();
}

TEST(ClibCollectionThreadsTest, HeapCountsStayConsistent) {
    THeapManager manager(-1);
    IHeapList* heaps[2] = {
        THeapList::Create("pooled", 0, 0, 16, 32, 0, TRUE, &manager),
        THeapList::Create("loose", 0, 0, 16, 32, 0, FALSE, &manager),
    };
    std::atomic<int> nCorrupt{0};
    RunThreads([&](int t) {
        std::vector<BYTE*> mine;
        for (int round = 0; round < 100; ++round) {
            for (int i = 0; i < 30; ++i) {
                BYTE* p = static_cast<BYTE*>(heaps[i % 2]->Alloc());
                memset(p, t + 1, 32);
                mine.push_back(p);
            }
            for (size_t i = 0; i < mine.size(); ++i) {
                if (mine[i][31] != t + 1) ++nCorrupt;
                heaps[i % 2]->Free(mine[i]);
            }
            mine.clear();
        }
    });
    EXPECT_EQ(0, nCorrupt.load());
    for (IHeapList* heap : heaps) {
        EXPECT_EQ(0u, heap->GetUsedCount());
        EXPECT_EQ(nullptr, heap->GetStartPosition());
    }
    EXPECT_EQ(heaps[0]->GetCapacity(), heaps[0]->GetFreeCount());
    EXPECT_EQ(static_cast<UINT64>(heaps[0]->GetChunkCount()) * 16 * 32, manager.GetUsedBytes());
    for (IHeapList* heap : heaps) THeapList::Release(heap);
    EXPECT_EQ(0u, manager.GetUsedBytes());
}

}  // namespace
