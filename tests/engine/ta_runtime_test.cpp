// Runtime classes, protected strings and the engine's object pools.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "rsmanager.h"
#include "rovedcore.h"
#include "rtobject.h"
#include "safememstr.h"
#include "tapool.h"

namespace {

// A small hierarchy shaped like the engine's: the runtime part is not the
// first base of a job, so the pools must convert between the object and its
// CRTObject part.
struct Counters {
    int nConstructed = 0;
    int nDestructed = 0;
};
Counters g_counts;

class ISomeInterface {
public:
    virtual ~ISomeInterface() {}
    virtual int Tag() = 0;
};

class CTestJob : public ISomeInterface, public CRTObject {
    DECLARE_RTCLASS(CTestJob)
public:
    CTestJob() { ++g_counts.nConstructed; }
    ~CTestJob() override { ++g_counts.nDestructed; }
    int Tag() override { return 1; }
    char m_payload[40] = {};
};

class CTestOriginJob : public CTestJob {
    DECLARE_RTCLASS(CTestOriginJob)
public:
    int Tag() override { return 2; }
};

class CTestOpenJob : public CTestOriginJob {
    DECLARE_RTCLASS(CTestOpenJob)
public:
    int Tag() override { return 3; }
    char m_more[100] = {};
};

class CTestRtBinaryJob : public CTestOriginJob {
    DECLARE_RTCLASS(CTestRtBinaryJob)
};

class CTestClient : public CRTObject {
    DECLARE_RTCLASS(CTestClient)
};

class CTestPeer : public CRTObject {
    DECLARE_RTCLASS(CTestPeer)
public:
    char m_state[64] = {};
};

class CTestPeer2 : public CTestPeer {
    DECLARE_RTCLASS(CTestPeer2)
};

class CHugeObject : public CRTObject {
    DECLARE_RTCLASS(CHugeObject)
public:
    char m_big[300 * 1024];
};

IMPLEMENT_RTCLASS(CTestJob, CRTObject)
IMPLEMENT_RTCLASS(CTestOriginJob, CTestJob)
IMPLEMENT_RTCLASS(CTestOpenJob, CTestOriginJob)
IMPLEMENT_RTCLASS(CTestRtBinaryJob, CTestOriginJob)
IMPLEMENT_RTCLASS_NOCREATE(CTestClient, CRTObject)
IMPLEMENT_RTCLASS(CTestPeer, CRTObject)
IMPLEMENT_RTCLASS(CTestPeer2, CTestPeer)
IMPLEMENT_RTCLASS(CHugeObject, CRTObject)

TEST(TARuntimeClass, KindOfFollowsTheBaseChain) {
    CTestOpenJob job;
    EXPECT_TRUE(job.IsKindOf(RTCLASS(CTestOriginJob)));
    EXPECT_TRUE(job.IsKindOf(RTCLASS(CTestJob)));
    EXPECT_TRUE(job.IsKindOf(RTCLASS(CRTObject)));
    EXPECT_TRUE(job.IsKindOf(RTCLASS(CTestOpenJob)));
    EXPECT_FALSE(job.IsKindOf(RTCLASS(CTestRtBinaryJob)));
    EXPECT_FALSE(job.IsKindOf(RTCLASS(CTestClient)));
    EXPECT_FALSE(job.IsKindOf(NULL));
    EXPECT_TRUE(RTCLASS(CTestRtBinaryJob)->IsDerivedFrom(RTCLASS(CTestJob)));
    EXPECT_FALSE(RTCLASS(CTestJob)->IsDerivedFrom(RTCLASS(CTestRtBinaryJob)));

    const CRuntimeClass* pRoot = RTCLASS(CRTObject);
    EXPECT_STREQ("CRTObject", pRoot->m_lpszClassName);
    EXPECT_EQ(nullptr, pRoot->GetBaseClass());
    EXPECT_EQ(nullptr, pRoot->m_pfnCreateObject);
    EXPECT_STREQ("CTestOpenJob", job.GetRuntimeClass()->m_lpszClassName);
    EXPECT_EQ(sizeof(CTestOpenJob), RTCLASS(CTestOpenJob)->m_nObjectSize);
}

TEST(TARuntimeClass, RecordsCreateConstructAndDestroyThroughTheRuntimePart) {
    g_counts = Counters();
    CRTObject* pObject = RTCLASS(CTestOpenJob)->m_pfnCreateObject();
    ASSERT_NE(nullptr, pObject);
    EXPECT_EQ(3, dynamic_cast<ISomeInterface*>(pObject)->Tag());
    pObject->DeleteSelf();
    EXPECT_EQ(1, g_counts.nConstructed);
    EXPECT_EQ(1, g_counts.nDestructed);

    // In place: the memory handed back is the memory given, although the
    // runtime part sits behind the interface part.
    alignas(16) unsigned char memory[sizeof(CTestOpenJob)];
    CRTObject* pInPlace = RTCLASS(CTestOpenJob)->m_pfnConstructObject(memory);
    ASSERT_NE(nullptr, pInPlace);
    EXPECT_NE(static_cast<void*>(pInPlace), static_cast<void*>(memory));
    EXPECT_EQ(static_cast<void*>(memory), pInPlace->DestructSelf());
    EXPECT_EQ(2, g_counts.nConstructed);
    EXPECT_EQ(2, g_counts.nDestructed);

    // A class that is only a base is never made.
    EXPECT_EQ(nullptr, RTCLASS(CTestClient)->m_pfnCreateObject);
    EXPECT_EQ(nullptr, RTCLASS(CTestClient)->m_pfnConstructObject);
}

const BYTE kRuntimeKey[8] = {'k', 'e', 'y', '-', '1', '2', '3', '4'};

TEST(TASafeMemoryString, StoresPaddedCipherTextAndGivesTheTextBack) {
    SafeMemoryString secret(kRuntimeKey);
    const char* pszText = "password-of-thirty-bytes-long!";
    ASSERT_EQ(30u, strlen(pszText));
    secret.SetData(pszText);
    EXPECT_EQ(48u, secret.GetStoredLength());

    char buffer[64];
    memset(buffer, 'x', sizeof(buffer));
    DWORD dwCapacity = 40;  // below the stored length: nothing written
    secret.GetData(buffer, &dwCapacity);
    EXPECT_EQ(40u, dwCapacity);
    EXPECT_EQ('x', buffer[0]);

    dwCapacity = 48;
    secret.GetData(buffer, &dwCapacity);
    EXPECT_EQ(30u, dwCapacity);
    EXPECT_EQ(std::string(pszText), std::string(buffer, dwCapacity));

    // The store does not hold the clear text.
    const unsigned char* pRaw = reinterpret_cast<const unsigned char*>(&secret);
    EXPECT_EQ(nullptr, memmem(pRaw, sizeof(secret), "password", 8));
}

TEST(TASafeMemoryString, EdgesOfLengthAndKeys) {
    SafeMemoryString secret(kRuntimeKey);
    char buffer[1100];
    DWORD dwCapacity = sizeof(buffer);
    secret.GetData(buffer, &dwCapacity);  // empty store: nothing
    EXPECT_EQ(sizeof(buffer), dwCapacity);

    // A full-length text must stay inside the store: it keeps 42 units.
    std::string strLong(1500, 'p');
    secret.SetData(strLong.c_str());
    EXPECT_EQ(1008u, secret.GetStoredLength());
    secret.GetData(buffer, &dwCapacity);
    EXPECT_EQ(1008u, dwCapacity);

    secret.SetData(NULL);
    EXPECT_EQ(0u, secret.GetStoredLength());

    // Another key cannot read the text back.
    secret.SetData("abc");
    SafeMemoryString other(reinterpret_cast<const BYTE*>("otherkey"));
    other.SetData("abc");
    EXPECT_EQ(24u, other.GetStoredLength());
    dwCapacity = 24;
    secret.GetData(buffer, &dwCapacity);
    EXPECT_EQ(3u, dwCapacity);
}

class TAPoolsTest : public ::testing::Test {
protected:
    TAPoolsTest() : m_rs(NULL), m_pools(&m_rs, 16) { g_counts = Counters(); }
    CSysRSManager m_rs;
    CTAPools m_pools;
};

TEST(TAPoolUnits, UnitsPerBlockFollowObjectSizeAndMinUnit) {
    struct Case {
        UINT nSize;
        LONG nMinUnit;
        UINT nExpected;
    } cases[] = {
        {300 * 1024, 16, 3}, {300 * 1024, 2, 2}, {64, 16, 16},     {64, 100000, 16384},
        {2 << 20, 16, 1},    {64, 0, 1},         {1048576, 16, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.nExpected, TAPoolUnitsPerBlock(c.nSize, c.nMinUnit))
            << c.nSize << "/" << c.nMinUnit;
    }
}

TEST_F(TAPoolsTest, RegistersOnceAndCreatesOnlyRegisteredClasses) {
    ASSERT_TRUE(m_pools.RegisterPoolsClass(m_pools.m_mapJobPools, RTCLASS(CTestOpenJob)));
    IHeapList* pFirst = m_pools.m_mapJobPools.Lookup(RTCLASS(CTestOpenJob));
    ASSERT_NE(nullptr, pFirst);
    EXPECT_STREQ("CTestOpenJob", pFirst->GetName());
    EXPECT_FALSE(m_pools.RegisterPoolsClass(m_pools.m_mapJobPools, RTCLASS(CTestOpenJob)));
    EXPECT_EQ(pFirst, m_pools.m_mapJobPools.Lookup(RTCLASS(CTestOpenJob)));

    EXPECT_EQ(nullptr, m_pools.NewPoolObject(m_pools.m_mapJobPools, RTCLASS(CTestRtBinaryJob)));
    EXPECT_EQ(nullptr, m_pools.NewPoolObject(m_pools.m_mapClientPools, RTCLASS(CTestOpenJob)));

    // A class that is only a base can be registered but yields nothing, and
    // the unit is given back.
    ASSERT_TRUE(m_pools.RegisterPoolsClass(m_pools.m_mapClientPools, RTCLASS(CTestClient)));
    EXPECT_EQ(nullptr, m_pools.NewPoolObject(m_pools.m_mapClientPools, RTCLASS(CTestClient)));
    EXPECT_EQ(0u, m_pools.m_mapClientPools.Lookup(RTCLASS(CTestClient))->GetUsedCount());

    ASSERT_TRUE(m_pools.RegisterPoolsClass(m_pools.m_mapVUserPools, RTCLASS(CHugeObject)));
    IHeapList* pHuge = m_pools.m_mapVUserPools.Lookup(RTCLASS(CHugeObject));
    CRTObject* pObject = m_pools.NewPoolObject(m_pools.m_mapVUserPools, RTCLASS(CHugeObject));
    ASSERT_NE(nullptr, pObject);
    EXPECT_EQ(3u, pHuge->GetCapacity());  // one block of 3 units
    m_pools.ReleaseObject(pObject);
}

TEST_F(TAPoolsTest, ReleasedUnitsAreReusedAndEachObjectIsDestroyedOnce) {
    ASSERT_TRUE(m_pools.RegisterPoolsClass(m_pools.m_mapJobPools, RTCLASS(CTestOpenJob)));
    ASSERT_TRUE(m_pools.RegisterPoolsClass(m_pools.m_mapJobPools, RTCLASS(CTestRtBinaryJob)));
    IHeapList* pHeap = m_pools.m_mapJobPools.Lookup(RTCLASS(CTestOpenJob));

    std::vector<CRTObject*> jobs;
    std::set<void*> units;
    for (int i = 0; i < 40; ++i) {  // more than one block of 16
        CRTObject* p = m_pools.NewPoolObject(m_pools.m_mapJobPools, RTCLASS(CTestOpenJob));
        ASSERT_NE(nullptr, p);
        EXPECT_TRUE(p->IsKindOf(RTCLASS(CTestOpenJob)));
        jobs.push_back(p);
        units.insert(dynamic_cast<void*>(p));
    }
    EXPECT_EQ(40u, units.size());
    EXPECT_EQ(40u, pHeap->GetUsedCount());
    EXPECT_EQ(48u, pHeap->GetCapacity());
    const UINT nChunks = pHeap->GetChunkCount();

    for (CRTObject* p : jobs) m_pools.ReleaseObject(p);
    EXPECT_EQ(40, g_counts.nConstructed);
    EXPECT_EQ(40, g_counts.nDestructed);
    EXPECT_EQ(0u, pHeap->GetUsedCount());

    // New objects come from the units given back: no new block.
    for (int i = 0; i < 40; ++i) {
        jobs[i] = m_pools.NewPoolObject(m_pools.m_mapJobPools, RTCLASS(CTestOpenJob));
        ASSERT_NE(nullptr, jobs[i]);
    }
    EXPECT_EQ(40u, pHeap->GetUsedCount());
    EXPECT_EQ(nChunks, pHeap->GetChunkCount());
    for (CRTObject* p : jobs) m_pools.ReleaseObject(p);

    // Each class goes back to its own heap.
    CRTObject* pBinary = m_pools.NewPoolObject(m_pools.m_mapJobPools, RTCLASS(CTestRtBinaryJob));
    IHeapList* pBinaryHeap = m_pools.m_mapJobPools.Lookup(RTCLASS(CTestRtBinaryJob));
    EXPECT_EQ(1u, pBinaryHeap->GetUsedCount());
    m_pools.ReleaseObject(pBinary);
    EXPECT_EQ(0u, pBinaryHeap->GetUsedCount());
    EXPECT_EQ(g_counts.nConstructed, g_counts.nDestructed);

    // An object of a class without a heap is left alone.
    CTestJob loose;
    const int nBefore = g_counts.nDestructed;
    m_pools.ReleaseObject(&loose);
    m_pools.ReleaseObject(NULL);
    EXPECT_EQ(nBefore, g_counts.nDestructed);
}

TEST(TAPoolsPeers, PeersShareOnePoolWithItsLimits) {
    CSysRSManager rs(NULL);
    CTAPools pools(&rs, 2);  // blocks of 2 units, so the limit of 2 is exact
    ASSERT_TRUE(pools.CreatePeerPool(RTCLASS(CTestPeer), 2));
    EXPECT_FALSE(pools.CreatePeerPool(RTCLASS(CTestPeer), 2));
    IHeapList* pPeers = pools.GetPeerPool();
    ASSERT_NE(nullptr, pPeers);
    EXPECT_STREQ("skep-peers", pPeers->GetName());

    CRTObject* a = pools.NewPeerObject(RTCLASS(CTestPeer));
    CRTObject* b = pools.NewPeerObject(RTCLASS(CTestPeer2));
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(nullptr, pools.NewPeerObject(RTCLASS(CTestPeer)));     // at most 2
    EXPECT_EQ(nullptr, pools.NewPeerObject(RTCLASS(CTestOpenJob)));  // not a peer
    pools.ReleaseObject(b);
    EXPECT_EQ(1u, pPeers->GetUsedCount());
    CRTObject* c = pools.NewPeerObject(RTCLASS(CTestPeer));
    EXPECT_NE(nullptr, c);
    pools.ReleaseObject(a);
    pools.ReleaseObject(c);
    EXPECT_EQ(0u, pPeers->GetUsedCount());
}

TEST(TAPoolsPeers, PeerBlockIsCappedAt149Units) {
    CSysRSManager rs(NULL);
    CTAPools pools(&rs, 500);
    ASSERT_TRUE(pools.CreatePeerPool(RTCLASS(CTestPeer), -1));
    CRTObject* p = pools.NewPeerObject(RTCLASS(CTestPeer));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(149u, pools.GetPeerPool()->GetCapacity());
    pools.ReleaseObject(p);
}

TEST(TAPushingJobs, TableFindsClassesByFamilyTypeAndCommand) {
    CSysRSManager rs(NULL);
    CTAPools pools(&rs, 16);
    EXPECT_TRUE(pools.RegisterPushingJobClass(11, 2, 200, RTCLASS(CTestOpenJob)));
    EXPECT_TRUE(pools.RegisterPushingJobClass(11, 2, 201, RTCLASS(CTestRtBinaryJob)));
    EXPECT_FALSE(pools.RegisterPushingJobClass(11, 2, 200, RTCLASS(CTestRtBinaryJob)));
    // 217 shares a bucket with 200 (17 buckets).
    EXPECT_TRUE(pools.RegisterPushingJobClass(11, 2, 217, RTCLASS(CTestRtBinaryJob)));
    EXPECT_TRUE(pools.RegisterPushingJobClass(14, 2, 200, RTCLASS(CTestRtBinaryJob)));
    for (WORD w = 300; w < 340; ++w)  // past one block of 16 nodes
        EXPECT_TRUE(pools.RegisterPushingJobClass(11, 3, w, RTCLASS(CTestJob)));

    EXPECT_EQ(RTCLASS(CTestOpenJob), pools.GetPushJobClass(11, 2, 200));
    EXPECT_EQ(RTCLASS(CTestRtBinaryJob), pools.GetPushJobClass(11, 2, 201));
    EXPECT_EQ(RTCLASS(CTestRtBinaryJob), pools.GetPushJobClass(11, 2, 217));
    EXPECT_EQ(RTCLASS(CTestRtBinaryJob), pools.GetPushJobClass(14, 2, 200));
    EXPECT_EQ(RTCLASS(CTestJob), pools.GetPushJobClass(11, 3, 339));
    EXPECT_EQ(nullptr, pools.GetPushJobClass(11, 1, 200));
    EXPECT_EQ(nullptr, pools.GetPushJobClass(11, 2, 202));
}

}  // namespace

// Every name of the job class table finds its own entry (looked up by its
// text, not its address); names that differ from one by a letter, a case or
// a missing or extra end find the entry of that name if there is one, else
// none.
TEST(TAJobClassTable, FindsEachClassByItsExactName) {
    const TAJOBCLASS* pTable = TAGetJobClassTable();
    auto walk = [pTable](const std::string& name) -> const TAJOBCLASS* {
        for (const TAJOBCLASS* p = pTable; p->lpszName != nullptr; ++p)
            if (name == p->lpszName) return p;
        return nullptr;
    };
    int nEntries = 0;
    for (const TAJOBCLASS* p = pTable; p->lpszName != nullptr; ++p, ++nEntries) {
        SCOPED_TRACE(p->lpszName);
        std::string name = p->lpszName;
        EXPECT_EQ(p, TAFindJobClass(name.c_str()));
        std::string flipped = name;
        flipped.back() ^= 0x20;
        for (const std::string& other : {name + "X", name.substr(0, name.size() - 1), flipped})
            EXPECT_EQ(walk(other), TAFindJobClass(other.c_str())) << other;
    }
    EXPECT_EQ(TAENGINE_JOB_CLASSES, nEntries);
    EXPECT_NE(nullptr, walk("CTAJob_Close"));  // a name that is the start of another
    for (const char* pszOther : {"", "CTAJob_", "ctajob_null", "CTAJob_Null "})
        EXPECT_EQ(nullptr, TAFindJobClass(pszOther));
    EXPECT_EQ(nullptr, TAFindJobClass(nullptr));
}
