// Fixed-size pools, element heaps, the heap manager's cap and heap dumps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "collection/coll.h"
#include "debug_capture.h"
#include "temp_folder.h"

namespace {

TEST(ClibFixedAllocTest, FreshChunkInAddressOrderAndLastFreedReusedFirst) {
    TClibFixedAlloc pool(24, 4);
    EXPECT_EQ(24u, pool.GetBlockSize());
    std::vector<BYTE*> blocks;
    for (int i = 0; i < 4; ++i) blocks.push_back(static_cast<BYTE*>(pool.Alloc()));
    for (int i = 1; i < 4; ++i) EXPECT_EQ(blocks[i - 1] + 24, blocks[i]);

    pool.Free(blocks[1]);
    pool.Free(blocks[3]);
    EXPECT_EQ(blocks[3], pool.Alloc());
    EXPECT_EQ(blocks[1], pool.Alloc());
    pool.Free(nullptr);  // ignored

    // A second chunk starts its own ascending run.
    BYTE* a = static_cast<BYTE*>(pool.Alloc());
    BYTE* b = static_cast<BYTE*>(pool.Alloc());
    EXPECT_EQ(a + 24, b);
    EXPECT_TRUE(std::find(blocks.begin(), blocks.end(), a) == blocks.end());
}

TEST(ClibFixedAllocTest, BlockSizeIsAtLeastOneLinkAndAligned) {
    TClibFixedAlloc tiny(1, 2);
    EXPECT_EQ(8u, tiny.GetBlockSize());
    TClibFixedAlloc odd(13, 3);
    EXPECT_EQ(16u, odd.GetBlockSize());
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(odd.Alloc()) % 8);
    }
}

TEST(ClibFixedAllocTest, StringPoolSizes) {
    EXPECT_EQ(80u, StrPool64.GetBlockSize());
    EXPECT_EQ(144u, StrPool128.GetBlockSize());
    EXPECT_EQ(272u, StrPool256.GetBlockSize());
    EXPECT_EQ(528u, StrPool512.GetBlockSize());
    EXPECT_EQ(64u, StrPool512.GetBlocksPerChunk());
}

// Random allocations and frees: no block is handed out twice while in use,
// blocks never overlap, and their contents survive other traffic.
TEST(ClibFixedAllocTest, RandomTrafficKeepsBlocksDistinct) {
    TClibFixedAlloc pool(40, 16);
    std::mt19937 rng(7);
    std::map<BYTE*, BYTE> live;
    for (int step = 0; step < 20000; ++step) {
        if (live.empty() || rng() % 3 != 0) {
            BYTE* p = static_cast<BYTE*>(pool.Alloc());
            ASSERT_TRUE(live.find(p) == live.end());
            BYTE tag = static_cast<BYTE>(rng());
            memset(p, tag, 40);
            live[p] = tag;
        } else {
            auto it = live.begin();
            std::advance(it, rng() % live.size());
            for (int k = 0; k < 40; ++k) ASSERT_EQ(it->second, it->first[k]);
            pool.Free(it->first);
            live.erase(it);
        }
    }
    BYTE* pPrev = nullptr;
    for (auto& [p, tag] : live) {
        if (pPrev != nullptr) {
            ASSERT_GE(p, pPrev + 40);
        }
        pPrev = p;
    }
}

// ---------------------------------------------------------------------------

struct AllocHeapDeleter {
    void operator()(IHeapList* p) const { THeapList::Release(p); }
};
using AllocHeapPtr = std::unique_ptr<IHeapList, AllocHeapDeleter>;

AllocHeapPtr MakeHeap(LPCSTR lpszName, UINT nInit, UINT nPerChunk, UINT nSize, int nMax,
                      BOOL bPooled, THeapManager* pManager = nullptr, DWORD dwFlags = 0) {
    return AllocHeapPtr(
        THeapList::Create(lpszName, dwFlags, nInit, nPerChunk, nSize, nMax, bPooled, pManager));
}

TEST(ClibHeapListTest, NamesAreCutTo63Characters) {
    std::string strLong(70, 'n');
    EXPECT_EQ(std::string(63, 'n'), MakeHeap(strLong.c_str(), 0, 4, 8, 0, TRUE)->GetName());
    EXPECT_STREQ("", MakeHeap(nullptr, 0, 4, 8, 0, TRUE)->GetName());
    EXPECT_STREQ("", MakeHeap("", 0, 4, 8, 0, TRUE)->GetName());
    auto heap = MakeHeap("XMLNODE", 1, 128, 56, 0, TRUE, nullptr, 0x11);
    EXPECT_STREQ("XMLNODE", heap->GetName());
    EXPECT_EQ(0x11u, heap->GetFlags());
    EXPECT_EQ(1u, heap->GetChunkCount());
    EXPECT_EQ(128u, heap->GetCapacity());
    EXPECT_EQ(128u, heap->GetFreeCount());
    EXPECT_EQ(56u, heap->GetElementSize());
}

TEST(ClibHeapListTest, MaximumRoundsUpToWholeChunks) {
    auto heap = MakeHeap("cap", 0, 64, 16, 100, TRUE);
    EXPECT_EQ(128, heap->GetMaxCount());
    std::vector<void*> elements;
    for (int i = 0; i < 128; ++i) {
        void* p = heap->Alloc();
        ASSERT_NE(nullptr, p);
        elements.push_back(p);
    }
    EXPECT_EQ(nullptr, heap->Alloc());
    EXPECT_EQ(128u, heap->GetUsedCount());
    heap->Free(elements[5]);
    EXPECT_EQ(elements[5], heap->Alloc());
    EXPECT_EQ(nullptr, heap->Alloc());

    struct Case {
        int nMax;
        UINT nPerChunk;
        BOOL bPooled;
        int nExpected;
    };
    const Case cases[] = {{100, 64, TRUE, 128}, {128, 64, TRUE, 128}, {1, 512, TRUE, 512},
                          {0, 64, TRUE, 0},     {-5, 64, TRUE, -5},   {100, 64, FALSE, 100},
                          {100, 0, TRUE, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nMax);
        EXPECT_EQ(c.nExpected, MakeHeap("m", 0, c.nPerChunk, 8, c.nMax, c.bPooled)->GetMaxCount());
    }
}

TEST(ClibHeapListTest, PooledHeapReusesTheElementFreedLongestAgo) {
    auto heap = MakeHeap("fifo", 1, 4, 32, 0, TRUE);
    BYTE* e[4];
    for (auto& p : e) p = static_cast<BYTE*>(heap->Alloc());
    for (int i = 1; i < 4; ++i) EXPECT_EQ(e[i - 1] + 32, e[i]);  // address order
    heap->Free(e[2]);
    heap->Free(e[0]);
    EXPECT_EQ(e[2], heap->Alloc());
    EXPECT_EQ(e[0], heap->Alloc());
    // An empty free list brings a new chunk.
    EXPECT_EQ(1u, heap->GetChunkCount());
    EXPECT_NE(nullptr, heap->Alloc());
    EXPECT_EQ(2u, heap->GetChunkCount());
    EXPECT_EQ(3u, heap->GetFreeCount());
    heap->Free(nullptr);
    EXPECT_EQ(5u, heap->GetUsedCount());

    // Chunks of no elements leave nothing to hand out.
    auto hollow = MakeHeap("hollow", 1, 0, 32, 0, TRUE);
    EXPECT_EQ(nullptr, hollow->Alloc());
    EXPECT_EQ(nullptr, hollow->Alloc());
    EXPECT_EQ(0u, hollow->GetUsedCount());
    EXPECT_EQ(1u, hollow->GetChunkCount());
}

TEST(ClibHeapListTest, UnpooledElementsAreSeparateAllocations) {
    THeapManager manager(-1);
    auto heap = MakeHeap("loose", 3, 8, 100, 2, FALSE, &manager);
    EXPECT_EQ(0u, heap->GetChunkCount());  // no chunks, even when asked for
    void* a = heap->Alloc();
    void* b = heap->Alloc();
    EXPECT_NE(nullptr, a);
    EXPECT_NE(nullptr, b);
    EXPECT_EQ(nullptr, heap->Alloc());  // maximum 2
    EXPECT_EQ(200u, manager.GetUsedBytes());
    heap->Free(a);
    EXPECT_EQ(100u, manager.GetUsedBytes());
    EXPECT_EQ(0u, heap->GetFreeCount());
    heap->Free(b);
    EXPECT_EQ(0u, manager.GetUsedBytes());
}

TEST(ClibHeapListTest, ManagerCapsInWholeMebibytes) {
    // Limit 0: up to 1 MiB - 1 byte in total.
    THeapManager manager(0);
    auto big = MakeHeap("big", 0, 1, 1048575, 0, TRUE, &manager);
    EXPECT_NE(nullptr, big->Alloc());
    auto one = MakeHeap("one", 0, 1, 1, 0, FALSE, &manager);
    EXPECT_EQ(nullptr, one->Alloc());  // 1 MiB would be reached
    EXPECT_EQ(1048575u, manager.GetUsedBytes());
    manager.SetLimit(1);
    void* pOne = one->Alloc();
    EXPECT_NE(nullptr, pOne);
    one->Free(pOne);
    // A refused chunk leaves the heap as it was.
    auto huge = MakeHeap("huge", 0, 2, 1048576, 0, TRUE, &manager);
    EXPECT_EQ(nullptr, huge->Alloc());
    EXPECT_EQ(0u, huge->GetChunkCount());

    THeapManager unlimited(-1);
    auto h = MakeHeap("u", 0, 1, 3 << 20, 0, TRUE, &unlimited);
    EXPECT_NE(nullptr, h->Alloc());
    EXPECT_EQ(3u << 20, unlimited.GetUsedBytes());
    h.reset();
    EXPECT_EQ(0u, unlimited.GetUsedBytes());  // destruction gives the chunks' charge back
}

TEST(ClibHeapListTest, RefusedInitialChunksAreReported) {
    THeapManager manager(0);
    DebugCapture capture;
    auto heap = MakeHeap("pre", 3, 1, 700 * 1024, 0, TRUE, &manager);
    EXPECT_EQ(1u, heap->GetChunkCount());
    std::vector<std::string> expected(
        2, DebugCapture::VerifyLine("collection/coll.cpp", 269, "pBlock!=NULL"));
    EXPECT_EQ(expected, capture.Texts());
}

// What a heap's listing must be: the elements handed out, bucket by bucket
// ((element >> 4) mod 1024) and, within a bucket, the newest first. nSeq is
// the order in which the live elements were handed out.
std::vector<void*> ExpectedListing(const std::map<void*, int>& nSeq) {
    std::vector<void*> expected;
    for (const auto& entry : nSeq) expected.push_back(entry.first);
    std::sort(expected.begin(), expected.end(), [&](void* a, void* b) {
        UINT ba = static_cast<UINT>(reinterpret_cast<uintptr_t>(a) >> 4) % 1024;
        UINT bb = static_cast<UINT>(reinterpret_cast<uintptr_t>(b) >> 4) % 1024;
        return ba != bb ? ba < bb : nSeq.at(a) > nSeq.at(b);
    });
    return expected;
}

std::vector<void*> AllocListing(IHeapList* heap) {
    std::vector<void*> seen;
    for (POSITION pos = heap->GetStartPosition(); pos != nullptr;)
        seen.push_back(heap->GetNext(pos));
    return seen;
}

// Random allocations and frees against a model: the iteration visits exactly
// the elements handed out, in the listing order.
TEST(ClibHeapListTest, IterationMatchesTheAllocatedSet) {
    auto heap = MakeHeap("iter", 0, 50, 48, 0, TRUE);
    EXPECT_EQ(nullptr, heap->GetStartPosition());
    std::mt19937 rng(99);
    std::vector<void*> live;
    std::map<void*, int> order;
    int nSeq = 0;
    for (int step = 0; step < 3000; ++step) {
        if (live.empty() || rng() % 3 != 0) {
            void* p = heap->Alloc();
            live.push_back(p);
            order[p] = nSeq++;
        } else {
            size_t k = rng() % live.size();
            heap->Free(live[k]);
            order.erase(live[k]);
            live.erase(live.begin() + k);
        }
        if (step % 97 != 0) continue;
        ASSERT_EQ(ExpectedListing(order), AllocListing(heap.get()));
        ASSERT_EQ(live.size(), heap->GetUsedCount());
    }
}

// Misuse keeps the heap's rules: an element freed twice is queued twice and
// handed out twice but listed once; a pointer the heap never handed out (a
// foreign one, or one inside an element) is queued, handed out in its turn,
// listed in its bucket by age and taken back like any other.
TEST(ClibHeapListTest, DoubleAndForeignFreesKeepQueueAndListingRules) {
    auto heap = MakeHeap("misuse", 1, 4, 32, 0, TRUE);
    BYTE* e[4];
    std::map<void*, int> order;
    int nSeq = 0;
    for (auto& p : e) order[p = static_cast<BYTE*>(heap->Alloc())] = nSeq++;
    alignas(16) static BYTE foreign[64];
    heap->Free(e[1]);
    heap->Free(e[1]);
    order.erase(e[1]);
    EXPECT_EQ(2u, heap->GetUsedCount());
    EXPECT_EQ(2u, heap->GetFreeCount());
    EXPECT_EQ(ExpectedListing(order), AllocListing(heap.get()));
    heap->Free(foreign);
    heap->Free(e[2] + 1);
    order.erase(e[2] + 1);
    EXPECT_EQ(4u, heap->GetFreeCount());
    // Handed out in the order queued: e1, e1 again, the foreign pointer, the inner one.
    EXPECT_EQ(e[1], heap->Alloc());
    order[e[1]] = nSeq++;
    EXPECT_EQ(e[1], heap->Alloc());
    EXPECT_EQ(static_cast<void*>(foreign), heap->Alloc());
    order[foreign] = nSeq++;
    EXPECT_EQ(static_cast<void*>(e[2] + 1), heap->Alloc());
    order[e[2] + 1] = nSeq++;
    EXPECT_EQ(0u, heap->GetFreeCount());
    EXPECT_EQ(ExpectedListing(order), AllocListing(heap.get()));
    // Taken back like any element, and reused after what waits already.
    heap->Free(foreign);
    order.erase(foreign);
    heap->Free(e[0]);
    order.erase(e[0]);
    EXPECT_EQ(ExpectedListing(order), AllocListing(heap.get()));
    EXPECT_EQ(static_cast<void*>(foreign), heap->Alloc());
    EXPECT_EQ(e[0], heap->Alloc());
    EXPECT_EQ(1u, heap->GetChunkCount());
    // A pointer freed while its own element waits in the queue, then handed
    // out from behind: listed once, the queued entry hands it out again.
    heap->Free(e[3]);
    heap->Free(e[3]);
    EXPECT_EQ(e[3], heap->Alloc());
    EXPECT_EQ(e[3], heap->Alloc());
    std::vector<void*> seen = AllocListing(heap.get());
    EXPECT_EQ(1, std::count(seen.begin(), seen.end(), static_cast<void*>(e[3])));
}

// Tens of thousands of live elements (many per listing bucket, the lookup
// grown many times over), elements spaced by a power of two, a heap emptied
// and filled again: the listing order and the reuse order stay the same.
TEST(ClibHeapListTest, ListingOrderHoldsWithManyLiveElements) {
    struct Case {
        const char* pszName;
        UINT nPerChunk;
        UINT nSize;
        BOOL bPooled;
        int nLive;
    };
    const Case cases[] = {{"nodes", 128, 56, TRUE, 40000},
                          {"pages", 16, 4096, TRUE, 6000},
                          {"loose", 8, 24, FALSE, 20000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        auto heap = MakeHeap(c.pszName, 0, c.nPerChunk, c.nSize, 0, c.bPooled);
        std::mt19937 rng(c.nLive);
        std::map<void*, int> order;
        std::vector<void*> live;
        int nSeq = 0;
        auto take = [&]() {
            void* p = heap->Alloc();
            if (p != nullptr && order.emplace(p, nSeq++).second) live.push_back(p);
            return p;
        };
        auto fill = [&](int nCount) {
            for (int i = 0; i < nCount; ++i) ASSERT_NE(nullptr, take());
        };
        // Frees all but nKeep live elements in a random order; the freed
        // elements in the order they were freed.
        auto drop = [&](size_t nKeep) {
            std::shuffle(live.begin(), live.end(), rng);
            std::vector<void*> freed;
            while (live.size() > nKeep) {
                heap->Free(live.back());
                order.erase(live.back());
                freed.push_back(live.back());
                live.pop_back();
            }
            return freed;
        };
        fill(c.nLive);
        ASSERT_EQ(ExpectedListing(order), AllocListing(heap.get()));
        std::vector<void*> freed = drop(live.size() / 3);
        ASSERT_EQ(ExpectedListing(order), AllocListing(heap.get()));
        ASSERT_EQ(live.size(), heap->GetUsedCount());
        if (c.bPooled) {
            // The free list is the untouched rest of the last chunk, then
            // the freed elements in the order they were freed.
            UINT nFree = heap->GetFreeCount();
            UINT nChunks = heap->GetChunkCount();
            ASSERT_GE(nFree, freed.size());
            std::vector<void*> handed;
            for (UINT i = 0; i < nFree; ++i) handed.push_back(take());
            EXPECT_TRUE(std::equal(freed.begin(), freed.end(), handed.end() - freed.size()));
            EXPECT_EQ(nChunks, heap->GetChunkCount());
            EXPECT_EQ(0u, heap->GetFreeCount());
        }
        fill(c.nLive / 2);
        ASSERT_EQ(ExpectedListing(order), AllocListing(heap.get()));
        ASSERT_EQ(live.size(), heap->GetUsedCount());
        drop(0);
        EXPECT_EQ(nullptr, heap->GetStartPosition());
        EXPECT_EQ(0u, heap->GetUsedCount());
        fill(3000);
        ASSERT_EQ(ExpectedListing(order), AllocListing(heap.get()));
        drop(0);
    }
}

// ---------------------------------------------------------------------------

class ClibHeapDumpTest : public ::testing::Test {
protected:
    void TearDown() override { SetHeapDumpsEnabled(FALSE); }
    static std::string ReadFile(const std::string& strPath) {
        std::ifstream in(strPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    TempFolder m_folder;
};

TEST_F(ClibHeapDumpTest, DumpsAreOffUnlessEnabled) {
    auto heap = MakeHeap("d", 1, 4, 8, 0, TRUE);
    std::string strPath = m_folder.Path() + "/dump-r-small";
    EXPECT_FALSE(GetHeapDumpsEnabled());
    EXPECT_EQ(-1, heap->SaveToFile(strPath.c_str()));
    EXPECT_FALSE(FileExists(strPath.c_str()));
}

TEST_F(ClibHeapDumpTest, DumpIsTheChunksInOrderWithMode0600) {
    SetHeapDumpsEnabled(TRUE);
    auto heap = MakeHeap("d", 1, 4, 8, 0, TRUE);
    std::vector<BYTE*> elements;
    for (int i = 0; i < 6; ++i) {
        BYTE* p = static_cast<BYTE*>(heap->Alloc());
        memset(p, 'a' + i, 8);
        elements.push_back(p);
    }
    std::string strPath = m_folder.Path() + "/dump-r-small";
    ASSERT_EQ(0, heap->SaveToFile(strPath.c_str()));
    std::string strExpected(reinterpret_cast<char*>(elements[0]), 32);
    strExpected.append(reinterpret_cast<char*>(elements[4]), 32);  // the second chunk
    EXPECT_EQ(strExpected, ReadFile(strPath));
    struct stat st;
    ASSERT_EQ(0, stat(strPath.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);

    // An existing file is narrowed to 0600 and replaced.
    std::string strOld = m_folder.Path() + "/old";
    std::ofstream(strOld) << "previous contents that are longer than the dump";
    chmod(strOld.c_str(), 0644);
    auto loose = MakeHeap("n", 0, 4, 8, 0, FALSE);
    ASSERT_EQ(0, loose->SaveToFile(strOld.c_str()));  // not pooled: an empty file
    EXPECT_EQ("", ReadFile(strOld));
    ASSERT_EQ(0, stat(strOld.c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
}

TEST_F(ClibHeapDumpTest, FailuresAreDistinctFromSuccess) {
    SetHeapDumpsEnabled(TRUE);
    auto heap = MakeHeap("d", 1, 4, 8, 0, TRUE);
    EXPECT_EQ(-1, heap->SaveToFile((m_folder.Path() + "/missing/dir/file").c_str()));
    EXPECT_EQ(-1, heap->SaveToFile(nullptr));
    // A link at the final component is refused rather than followed.
    std::string strTarget = m_folder.Path() + "/target";
    std::string strLink = m_folder.Path() + "/link";
    std::ofstream(strTarget) << "keep";
    ASSERT_EQ(0, symlink(strTarget.c_str(), strLink.c_str()));
    EXPECT_EQ(-1, heap->SaveToFile(strLink.c_str()));
    EXPECT_EQ("keep", ReadFile(strTarget));
}

}  // namespace
