// Arrays, lists, the pointer hash set and the sized buffer: growth steps,
// zeroing, node blocks, and randomised runs against the std containers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "collection/coll.h"

namespace {

void* P(uintptr_t n) { return reinterpret_cast<void*>(n); }

bool AllZero(const BYTE* p, int nFrom, int nTo) {
    return std::all_of(p + nFrom, p + nTo, [](BYTE b) { return b == 0; });
}

TEST(ClibArrayTest, AutomaticGrowthSteps) {
    struct Case {
        int nStart;  // size (and capacity) before growing by one
        int nCapacityAfter;
    };
    // 4 below 32 elements, then an eighth of the size, at most 1024.
    const Case cases[] = {{10, 14}, {31, 35}, {32, 36}, {100, 112}, {8191, 9214}, {16000, 17024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nStart);
        CClibByteArray a(0);
        a.SetSize(c.nStart);
        EXPECT_EQ(c.nStart, a.m_nMaxSize);
        EXPECT_TRUE(AllZero(a.m_pData, 0, c.nStart));
        a.SetSize(c.nStart + 1);
        EXPECT_EQ(c.nCapacityAfter, a.m_nMaxSize);
        EXPECT_EQ(c.nStart + 1, a.GetSize());
    }
    // A jump beyond the step grows to the size itself.
    CClibByteArray b(0);
    b.SetSize(10);
    b.SetSize(500);
    EXPECT_EQ(500, b.m_nMaxSize);

    // The owner's step, set at construction or by SetSize.
    CClibPtrArray p(50);
    p.SetSize(1);
    EXPECT_EQ(50, p.m_nMaxSize);
    p.SetSize(51, 7);
    EXPECT_EQ(57, p.m_nMaxSize);
    EXPECT_EQ(7, p.m_nGrowBy);
}

TEST(ClibArrayTest, ShrinkingZeroesAndKeepsTheCapacity) {
    CClibByteArray a;
    a.SetSize(10);
    memset(a.m_pData, 0xEE, 10);
    a.SetSize(5);
    EXPECT_EQ(10, a.m_nMaxSize);
    EXPECT_TRUE(AllZero(a.m_pData, 5, 10));  // wiped, still allocated
    a.SetSize(8);
    EXPECT_TRUE(AllZero(a.m_pData, 5, 8));
    EXPECT_EQ(0xEE, a.m_pData[4]);
    a.SetSize(0);
    EXPECT_EQ(nullptr, a.m_pData);
    EXPECT_EQ(0, a.m_nMaxSize);
    EXPECT_FALSE(a.SetSize(-1));
    EXPECT_EQ(0, a.GetSize());
}

TEST(ClibArrayTest, SetAtGrowAppendCopyAndSetData) {
    CClibByteArray a;
    a.SetAtGrow(7, 'x');
    EXPECT_EQ(8, a.GetSize());
    EXPECT_TRUE(AllZero(a.m_pData, 0, 7));
    EXPECT_EQ('x', a[7]);
    a.SetAtGrow(2, 'y');
    EXPECT_EQ(8, a.GetSize());

    CClibByteArray b;
    EXPECT_EQ(0, b.AppendBytes("abc", 3));
    EXPECT_EQ(3, b.Append(a));
    EXPECT_EQ(11, b.GetSize());
    CClibByteArray empty;
    EXPECT_EQ(11, b.Append(empty));
    EXPECT_EQ(11, b.GetSize());
    EXPECT_EQ(11, b.AppendBytes(b.m_pData, 3));  // from itself, across growth
    EXPECT_EQ(0, memcmp(b.m_pData + 11, "abc", 3));
    EXPECT_EQ(14, b.Append(b));
    EXPECT_EQ(28, b.GetSize());
    EXPECT_EQ(0, memcmp(b.m_pData, b.m_pData + 14, 14));

    CClibByteArray c;
    c.Copy(b);
    EXPECT_EQ(28, c.GetSize());
    EXPECT_EQ(0, memcmp(b.m_pData, c.m_pData, 28));
    c.SetData("hello", 5);
    EXPECT_EQ(5, c.GetSize());
    EXPECT_EQ(0, memcmp("hello", c.m_pData, 5));
    c.SetData(c.m_pData + 1, 3);  // part of itself
    EXPECT_EQ(0, memcmp("ell", c.m_pData, 3));
    c.SetData(nullptr, 0);
    EXPECT_EQ(nullptr, c.m_pData);
}

TEST(ClibArrayTest, PointerArrayRemoveAt) {
    CClibPtrArray a;
    for (uintptr_t i = 1; i <= 4; ++i) a.SetAtGrow(static_cast<int>(i - 1), P(i));
    a.RemoveAt(1, 2);
    ASSERT_EQ(2, a.GetSize());
    EXPECT_EQ(P(1), a[0]);
    EXPECT_EQ(P(4), a[1]);
    a.RemoveAt(1, 5);  // outside the array: refused
    a.RemoveAt(-1, 1);
    EXPECT_EQ(2, a.GetSize());
    a.RemoveAt(0);
    EXPECT_EQ(P(4), a[0]);

    CClibPtrArray b;
    b.Copy(a);
    EXPECT_EQ(1, b.GetSize());
    EXPECT_EQ(P(4), b[0]);
}

// ---------------------------------------------------------------------------

std::vector<void*> Forward(const CClibPtrList& list) {
    std::vector<void*> v;
    for (auto* p = list.m_pNodeHead; p != nullptr; p = p->pNext) v.push_back(p->data);
    return v;
}

std::vector<void*> Backward(const CClibPtrList& list) {
    std::vector<void*> v;
    for (auto* p = list.m_pNodeTail; p != nullptr; p = p->pPrev) v.push_back(p->data);
    std::reverse(v.begin(), v.end());
    return v;
}

TEST(ClibListTest, NodesComeFromBlocksThatGoBackWhenEmpty) {
    CClibPtrList list(4);
    auto* a = list.AddTail(P(1));
    auto* b = list.AddTail(P(2));
    EXPECT_EQ(a + 1, b);  // a fresh block in address order
    EXPECT_NE(nullptr, list.m_pBlocks);
    list.RemoveAt(a);
    EXPECT_EQ(P(2), list.RemoveHead());
    EXPECT_EQ(nullptr, list.m_pBlocks);
    EXPECT_EQ(nullptr, list.m_pNodeHead);
    EXPECT_EQ(nullptr, list.m_pNodeTail);
    EXPECT_EQ(0u, list.m_nCount);
    list.AddTail(P(3));
    EXPECT_NE(nullptr, list.m_pBlocks);
    EXPECT_EQ(nullptr, CClibPtrList(2).RemoveHead());  // empty: refused
}

TEST(ClibListTest, InsertFindAndIndex) {
    CClibPtrList list(2);
    auto* a = list.AddTail(P(1));
    void* pTwo = P(2);
    auto* c = list.AddTailRef(pTwo);
    list.InsertAfter(a, P(9));
    list.InsertAfter(c, P(1));  // after the tail: the new tail
    list.InsertAfter(nullptr, P(5));
    EXPECT_EQ((std::vector<void*>{P(1), P(9), P(2), P(1), P(5)}), Forward(list));
    EXPECT_EQ(Forward(list), Backward(list));

    EXPECT_EQ(a, list.Find(P(1)));
    auto* second = list.Find(P(1), a);  // the given node itself is not looked at
    ASSERT_NE(nullptr, second);
    EXPECT_NE(a, second);
    EXPECT_EQ(nullptr, list.Find(P(1), second));
    EXPECT_EQ(nullptr, list.Find(P(7)));
    EXPECT_EQ(c, list.FindIndex(2));
    EXPECT_EQ(nullptr, list.FindIndex(5));
    EXPECT_EQ(nullptr, list.FindIndex(-1));

    list.AddTailList(list);  // its own values, once
    EXPECT_EQ(10u, list.m_nCount);
    EXPECT_EQ(Forward(list), Backward(list));

    CClibU32List numbers(3);
    numbers.AddTail(10);
    numbers.AddTail(20);
    ASSERT_NE(nullptr, numbers.FindIndex(1));
    EXPECT_EQ(20u, numbers.FindIndex(1)->data);
    EXPECT_EQ(nullptr, numbers.FindIndex(2));
}

TEST(ClibListTest, RandomEditsMatchStdList) {
    std::mt19937 rng(5);
    CClibPtrList list(3);
    std::list<void*> model;
    std::map<void*, CClibPtrList::CNode*> nodes;  // values are unique
    uintptr_t nNext = 1;
    for (int step = 0; step < 5000; ++step) {
        switch (rng() % 5) {
            case 0:
            case 1: {
                void* v = P(nNext++);
                nodes[v] = list.AddTail(v);
                model.push_back(v);
                break;
            }
            case 2: {
                if (model.empty()) break;
                auto it = model.begin();
                std::advance(it, rng() % model.size());
                void* v = P(nNext++);
                nodes[v] = list.InsertAfter(nodes[*it], v);
                model.insert(std::next(it), v);
                break;
            }
            case 3: {
                if (model.empty()) break;
                auto it = model.begin();
                std::advance(it, rng() % model.size());
                list.RemoveAt(nodes[*it]);
                nodes.erase(*it);
                model.erase(it);
                break;
            }
            case 4:
                if (model.empty()) break;
                ASSERT_EQ(model.front(), list.RemoveHead());
                nodes.erase(model.front());
                model.pop_front();
                break;
        }
        ASSERT_EQ(model.size(), list.m_nCount);
        ASSERT_EQ(model.empty(), list.m_pBlocks == nullptr);
        if (step % 25 == 0) {
            std::vector<void*> expected(model.begin(), model.end());
            ASSERT_EQ(expected, Forward(list));
            ASSERT_EQ(expected, Backward(list));
        }
    }
}

// ---------------------------------------------------------------------------

UINT PtrBucket(void* p, UINT nSize) {
    return static_cast<UINT>(reinterpret_cast<uintptr_t>(p) >> 4) % nSize;
}

TEST(ClibPtrHashListTest, AddRemoveContains) {
    CClibPtrHashList set(10, 0);
    set.Add(P(0x40));
    set.Add(P(0x40));
    EXPECT_EQ(1u, set.m_nCount);
    EXPECT_TRUE(set.Contains(P(0x40)));
    EXPECT_FALSE(set.Contains(P(0x50)));
    EXPECT_FALSE(set.Remove(P(0x50)));
    EXPECT_EQ(1u, set.m_nCount);
    EXPECT_TRUE(set.Remove(P(0x40)));
    EXPECT_EQ(nullptr, set.m_pHashTable);
    EXPECT_FALSE(set.Remove(P(0x40)));
}

TEST(ClibPtrHashListTest, RandomRunMatchesStdSetInBucketOrder) {
    std::mt19937 rng(11);
    CClibPtrHashList set(7, 0);
    set.InitHashTable(64, FALSE);
    std::map<void*, long> model;  // pointer -> insertion number
    long nSeq = 0;
    for (int step = 0; step < 4000; ++step) {
        void* p = P((rng() % 400) * 16);
        if (rng() % 3 != 0) {
            set.Add(p);
            model.emplace(p, nSeq++);
        } else {
            ASSERT_EQ(model.erase(p) != 0, set.Remove(p) != FALSE);
        }
        ASSERT_EQ(model.size(), set.m_nCount);
        if (step % 40 != 0) continue;
        std::vector<void*> expected;
        for (auto& [k, n] : model) expected.push_back(k);
        std::sort(expected.begin(), expected.end(), [&](void* a, void* b) {
            UINT ba = PtrBucket(a, 64), bb = PtrBucket(b, 64);
            return ba != bb ? ba < bb : model[a] > model[b];
        });
        std::vector<void*> seen;
        for (POSITION pos = set.m_nCount ? BEFORE_START_POSITION : nullptr; pos != nullptr;) {
            void* q = nullptr;
            set.GetNext(pos, q);
            seen.push_back(q);
        }
        ASSERT_EQ(expected, seen);
    }
}

TEST(ClibBufferTest, AllocAndFree) {
    CClibBuffer buffer;
    EXPECT_TRUE(buffer.Alloc(0));
    EXPECT_EQ(nullptr, buffer.m_pData);
    EXPECT_EQ(0u, buffer.m_nSize);
    EXPECT_TRUE(buffer.Alloc(16));
    EXPECT_NE(nullptr, buffer.m_pData);
    EXPECT_EQ(16u, buffer.m_nSize);
    memset(buffer.m_pData, 1, 16);
    buffer.Free();
    EXPECT_EQ(nullptr, buffer.m_pData);
    EXPECT_EQ(0u, buffer.m_nSize);
    buffer.Free();
}

}  // namespace
