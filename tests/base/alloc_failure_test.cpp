// Running out of memory in the pools, the heaps and the IX dataset: each
// allocation an operation makes is failed in turn through the test switch,
// and the operation must answer its failure result (or succeed in full) and
// leave its object as it was and usable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "collection/allocfail.h"
#include "collection/coll.h"
#include "debug_capture.h"
#include "feature/iximplv2.h"

namespace {

// Switches injection off however the test ends.
struct FailureSwitch {
    void Arm(long nNth, BOOL bKeepFailing = FALSE) { ClibFailAllocation(nNth, bKeepFailing); }
    // TRUE when an allocation failed since Arm.
    bool Disarm() { return ClibStopFailingAllocation() != FALSE; }
    ~FailureSwitch() { ClibStopFailingAllocation(); }
};

// Fails allocation 1, 2, ... of op() in turn until op() runs without
// reaching the failing one; check(bFailed) runs after each call. Result: the
// number of allocations op() made.
template <class TOp, class TCheck>
long SweepFailures(TOp op, TCheck check) {
    FailureSwitch sw;
    for (long n = 1; n < 100000; ++n) {
        sw.Arm(n);
        op();
        bool bFailed = sw.Disarm();
        check(bFailed);
        if (::testing::Test::HasFatalFailure() || !bFailed) return n - 1;
    }
    ADD_FAILURE() << "the operation never finished without a failure";
    return -1;
}

TEST(AllocFailureTest, SwitchFailsTheNthAllocationOnlyOrEveryOneFromIt) {
    FailureSwitch sw;
    sw.Arm(3);
    std::vector<void*> blocks;
    for (int i = 0; i < 5; ++i) blocks.push_back(ClibMalloc(8));
    EXPECT_TRUE(sw.Disarm());
    EXPECT_EQ(nullptr, blocks[2]);
    for (int i : {0, 1, 3, 4}) EXPECT_NE(nullptr, blocks[i]);

    sw.Arm(2, TRUE);
    void* pFirst = ClibMalloc(8);
    EXPECT_EQ(nullptr, ClibCalloc(1, 8));
    EXPECT_EQ(nullptr, ClibNew<int>(5));
    EXPECT_TRUE(sw.Disarm());
    EXPECT_NE(nullptr, pFirst);
    blocks.push_back(pFirst);
    EXPECT_FALSE(sw.Disarm());  // nothing failed since
    for (void* p : blocks) free(p);
}

TEST(AllocFailureTest, FixedPoolAnswersNullWithoutAChunkAndRecovers) {
    TClibFixedAlloc pool(32, 8);
    DebugCapture capture;
    FailureSwitch sw;
    sw.Arm(1);
    EXPECT_EQ(nullptr, pool.Alloc());
    EXPECT_TRUE(sw.Disarm());
    EXPECT_EQ(std::vector<std::string>{DebugCapture::VerifyLine("collection/clibplex.cpp", 8,
                                                                "pPlex!=NULL")},
              capture.Texts());
    BYTE* a = static_cast<BYTE*>(pool.Alloc());
    BYTE* b = static_cast<BYTE*>(pool.Alloc());
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(a + 32, b);  // a whole fresh chunk, in address order
    pool.Free(a);
    pool.Free(b);
}

TEST(AllocFailureTest, ListsAnswerNullWithoutANodeBlock) {
    CClibPtrList list(4);
    DebugCapture capture;
    FailureSwitch sw;
    sw.Arm(1);
    EXPECT_EQ(nullptr, list.AddTail(&list));
    EXPECT_TRUE(sw.Disarm());
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(std::vector<std::string>{DebugCapture::VerifyLine("collection/coll.cpp", 43,
                                                                "pBucket!=NULL")},
              capture.Texts());
    EXPECT_NE(nullptr, list.AddTail(&list));
    EXPECT_EQ(1u, list.GetCount());
}

struct HeapDeleter {
    void operator()(IHeapList* p) const { THeapList::Release(p); }
};
using HeapPtr = std::unique_ptr<IHeapList, HeapDeleter>;

std::vector<void*> Listing(IHeapList* heap) {
    std::vector<void*> seen;
    for (POSITION pos = heap->GetStartPosition(); pos != nullptr;)
        seen.push_back(heap->GetNext(pos));
    return seen;
}

struct HeapState {
    UINT nChunks, nFree, nUsed;
    UINT64 nCharged;
    std::vector<void*> listing;
    bool operator==(const HeapState&) const = default;
};

HeapState StateOf(IHeapList* heap, THeapManager& manager) {
    return {heap->GetChunkCount(), heap->GetFreeCount(), heap->GetUsedCount(),
            manager.GetUsedBytes(), Listing(heap)};
}

// An Alloc that needs a new chunk, a new node block and a larger lookup:
// every allocation in it fails once. A refused Alloc leaves the heap exactly
// as it was; one that got over a failure (a lookup that could not grow)
// hands out a listed element.
TEST(AllocFailureTest, HeapAllocFailsCleanlyAtEveryAllocation) {
    struct Case {
        const char* pszName;
        BOOL bPooled;
    };
    for (const Case& c : {Case{"pooled", TRUE}, Case{"loose", FALSE}}) {
        SCOPED_TRACE(c.pszName);
        THeapManager manager(-1);
        HeapPtr heap(THeapList::Create(c.pszName, 0, 0, 16, 40, 0, c.bPooled, &manager));
        ASSERT_NE(nullptr, heap);
        // 256 live elements: the pooled heap's chunks are all handed out and
        // the lookup is full.
        std::vector<void*> live;
        for (int i = 0; i < 256; ++i) live.push_back(heap->Alloc());
        ASSERT_EQ(0u, heap->GetFreeCount());
        long nAllocations = SweepFailures(
            [&] {
                HeapState before = StateOf(heap.get(), manager);
                void* p = heap->Alloc();
                if (p == nullptr) {
                    EXPECT_EQ(before, StateOf(heap.get(), manager));
                    return;
                }
                std::vector<void*> seen = Listing(heap.get());
                EXPECT_TRUE(std::find(seen.begin(), seen.end(), p) != seen.end());
                EXPECT_EQ(before.nUsed + 1, heap->GetUsedCount());
                live.push_back(p);
            },
            [&](bool bFailed) {
                if (!bFailed) {
                    EXPECT_EQ(live.size(), heap->GetUsedCount());
                }
            });
        EXPECT_GE(nAllocations, c.bPooled ? 2 : 1);
        for (void* p : live) heap->Free(p);
        EXPECT_EQ(0u, heap->GetUsedCount());
        EXPECT_EQ(nullptr, heap->GetStartPosition());
    }
}

// Taking elements back never needs memory: with every allocation failing,
// Free still puts each element on the free list and off the listing.
TEST(AllocFailureTest, HeapFreeNeedsNoMemory) {
    for (BOOL bPooled : {TRUE, FALSE}) {
        SCOPED_TRACE(bPooled);
        THeapManager manager(-1);
        HeapPtr heap(THeapList::Create("h", 0, 1, 8, 24, 0, bPooled, &manager));
        std::vector<void*> live;
        for (int i = 0; i < 100; ++i) live.push_back(heap->Alloc());
        FailureSwitch sw;
        sw.Arm(1, TRUE);
        for (void* p : live) heap->Free(p);
        EXPECT_FALSE(sw.Disarm());
        EXPECT_EQ(0u, heap->GetUsedCount());
        EXPECT_EQ(bPooled ? heap->GetCapacity() : 0u, heap->GetFreeCount());
        EXPECT_EQ(nullptr, heap->GetStartPosition());
        EXPECT_EQ(bPooled ? heap->GetChunkCount() * 8u * 24u : 0u, manager.GetUsedBytes());
    }
}

TEST(AllocFailureTest, HeapCreationAnswersNullOrAWorkingHeap) {
    std::vector<IHeapList*> heaps;
    SweepFailures(
        [&] {
            IHeapList* heap = THeapList::Create("made", 0, 2, 4, 16, 0, TRUE, nullptr);
            if (heap != nullptr) heaps.push_back(heap);
        },
        [&](bool bFailed) {
            if (bFailed) return;
            ASSERT_FALSE(heaps.empty());
            EXPECT_EQ(2u, heaps.back()->GetChunkCount());
        });
    ClibStopFailingAllocation();
    for (IHeapList* heap : heaps) {
        // Whatever was made works: chunks missing at creation come on demand.
        void* p = heap->Alloc();
        EXPECT_NE(nullptr, p);
        heap->Free(p);
        THeapList::Release(heap);
    }
}

// ---------------------------------------------------------------------------
// IX dataset

constexpr DWORD kGrowWrite = IX_OPEN_WRITE | IX_OPEN_GROWABLE;

// Writes a growable answer of 400 rows, about 160 KB (its buffer grows
// three times).
// Result: TRUE when every call succeeded; the text written.
bool WriteAnswer(std::string* pText) {
    CIXCommon w;
    bool bOk = w.CreateStructAs("12", nullptr, 0, 0, kGrowWrite, 0xD22) != FALSE;
    for (WORD wID : {101, 102}) {
        tagFIELDINFO info;
        memset(&info, 0, sizeof(info));
        info.FieldID = wID;
        info.DataType = 11;
        info.DispFlag = 1;
        strcpy(info.FieldName, wID == 101 ? "code" : "name");
        bOk = bOk && w.AddFieldDynamic(wID, &info, info.FieldName, 0);
    }
    bOk = bOk && w.InitBuffer();
    for (int r = 0; r < 400 && bOk; ++r) {
        std::string code = std::to_string(600000 + r);
        std::string name = "issuer " + std::to_string(r) + std::string(400, 'n');
        bOk = w.AddItemValue(code.c_str(), FALSE) && w.AddItemValue(name.c_str(), FALSE) &&
              w.AddEOL();
    }
    bOk = bOk && w.SetReturn(0, nullptr, 400);
    *pText = w.GetBuffer() != nullptr ? std::string(w.GetBuffer(), w.GetLength()) : "";
    return bOk;
}

TEST(AllocFailureTest, IXWriterReportsEachFailedAllocation) {
    std::string reference;
    ASSERT_TRUE(WriteAnswer(&reference));
    ASSERT_GT(reference.size(), 0x28000u);
    bool bOk = false;
    std::string text;
    long nAllocations = SweepFailures([&] { bOk = WriteAnswer(&text); },
                                      [&](bool bFailed) {
                                          // A failure is told, or made up for in full.
                                          if (!bFailed || bOk) {
                                              EXPECT_EQ(reference, text);
                                          }
                                          if (!bFailed) {
                                              EXPECT_TRUE(bOk);
                                          }
                                      });
    EXPECT_GE(nAllocations, 3);  // the buffer grew at least twice
}

TEST(AllocFailureTest, IXReaderReportsEachFailedAllocation) {
    std::string text;
    ASSERT_TRUE(WriteAnswer(&text));
    std::vector<char> buf;
    bool bOk = false;
    std::string values;
    auto read = [&] {
        buf.assign(text.begin(), text.end());
        buf.push_back('\0');
        CIXCommon r;
        values.clear();
        bOk = r.CreateStructAs("0", buf.data(), (DWORD)buf.size(), (DWORD)buf.size(), IX_OPEN_READ,
                               IX_SPEC_ANSWER) != FALSE;
        bOk = bOk && r.MoveToLine(1);
        char out[1024];
        for (int row = 0; row < 400 && bOk; ++row) {
            for (WORD wID : {101, 102}) {
                bOk = bOk && r.GetItemValueByID(wID, out, sizeof(out), FALSE) != nullptr;
                if (bOk) values += out;
            }
            if (row + 1 < 400) bOk = bOk && r.MoveNext();
        }
    };
    read();
    ASSERT_TRUE(bOk);
    const std::string reference = values;
    long nAllocations = SweepFailures(read, [&](bool bFailed) {
        if (!bFailed || bOk) {
            EXPECT_EQ(reference, values);
        }
        if (!bFailed) {
            EXPECT_TRUE(bOk);
        }
    });
    EXPECT_GE(nAllocations, 1);
}

}  // namespace
