// The resource manager on one thread: indicators and their sampling, spread
// sizes and heaps, heap listing, the memory level, call-back pairs, heap
// dumps and thread work counting.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "temp_folder.h"
#include "rsmanager.h"

namespace {

template <typename Record>
Record MakeIndicator(LPCSTR lpszName, DWORD dwKind) {
    Record record;
    memset(&record, 0, sizeof(record));
    strncpy(record.szName, lpszName, sizeof(record.szName) - 1);
    record.dwKind = dwKind;
    return record;
}

std::vector<LPINDICATOR> Indicators(CSysRSManager& manager) {
    std::vector<LPINDICATOR> list;
    for (POSITION pos = manager.GetFirstIndicatorPosition(); pos != NULL;)
        list.push_back(manager.GetNextIndicator(pos));
    return list;
}

// Records every call of the memory-level hook.
class LevelWatcher : public CSysRSManager {
public:
    LevelWatcher() : CSysRSManager(NULL) {}
    void OnMemoryLevelChanged(LONG nOld, LONG nNew) override { calls.emplace_back(nOld, nNew); }
    std::vector<std::pair<LONG, LONG>> calls;
};

TEST(RSManagerIndicators, BuiltInsAreListedInOrder) {
    CSysRSManager manager(NULL);
    const struct {
        LPCSTR lpszName;
        DWORD dwKind;
    } expected[] = {
        {"CORE:Sockets", INDIC_LV},       {"CORE:Handles", INDIC_LV},
        {"CORE:Threads", INDIC_LV},       {"CORE:SThreads", INDIC_LV},
        {"CORE:RThreads", INDIC_LV},      {"CORE:PThreads", INDIC_LV},
        {"CORE:AppCall", INDIC_LV},       {"CORE:AppCallRCV", INDIC_FLOW},
        {"CORE:AppCallXMT", INDIC_FLOW},  {"CORE:AppCallPI", INDIC_FLOW},
        {"CORE:AppCallPO", INDIC_FLOW},   {"NIO:E0:RecvdBytes", INDIC_FLOW},
        {"NIO:E0:SentBytes", INDIC_FLOW}, {"NIO:E1:RecvdBytes", INDIC_FLOW},
        {"NIO:E1:SentBytes", INDIC_FLOW},
    };
    const std::vector<LPINDICATOR> list = Indicators(manager);
    ASSERT_EQ(list.size(), std::size(expected));
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_STREQ(list[i]->szName, expected[i].lpszName);
        EXPECT_EQ(list[i]->dwKind, expected[i].dwKind) << expected[i].lpszName;
    }
    EXPECT_EQ(list[2], &manager.m_indThreads);
}

TEST(RSManagerIndicators, LookUpIgnoresCaseAndAddingTwiceListsOnce) {
    CSysRSManager manager(NULL);
    EXPECT_EQ(manager.GetIndicator("core:threads"), &manager.m_indThreads);
    EXPECT_EQ(manager.GetIndicator("NIO:E1:SENTBYTES"), &manager.m_indE1Sent);
    EXPECT_EQ(manager.GetIndicator("CORE:Thread"), nullptr);
    EXPECT_EQ(manager.FindIndicator("nothing"), nullptr);

    INDICATOR_LV mine = MakeIndicator<INDICATOR_LV>("App:Orders", INDIC_LV);
    const POSITION pos = manager.AddIndicator(&mine);
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(manager.AddIndicator(&mine), pos);
    EXPECT_EQ(manager.FindIndicator("app:orders"), pos);
    EXPECT_EQ(Indicators(manager).size(), 16u);
    EXPECT_EQ(Indicators(manager).back(), &mine);

    // The first listed record of a name wins.
    INDICATOR_LV twin = MakeIndicator<INDICATOR_LV>("APP:ORDERS", INDIC_LV);
    manager.AddIndicator(&twin);
    EXPECT_EQ(manager.GetIndicator("App:Orders"), &mine);

    manager.RemoveIndicator(&mine);
    manager.RemoveIndicator(&mine);
    EXPECT_EQ(manager.GetIndicator("App:Orders"), &twin);
    EXPECT_EQ(Indicators(manager).size(), 16u);
}

TEST(RSManagerSampling, LevelsAndFlowsMeasureTheLastInterval) {
    CSysRSManager manager(NULL);
    INDICATOR_FLOW& flow = manager.m_indE0Recvd;
    InterlockedExchangeAdd(&flow.nTotal, 1500);
    InterlockedExchangeAdd(&flow.nInterval, 1500);
    InterlockedIncrement(&manager.m_indSockets.nTotal);
    manager.Sample();
    EXPECT_EQ(flow.nRate, 1500);
    EXPECT_EQ(flow.nPeakRate, 1500);
    EXPECT_EQ(flow.nLastTotal, 1500);
    EXPECT_EQ(flow.nInterval, 0);
    EXPECT_EQ(manager.m_indSockets.nRate, 1);

    InterlockedExchangeAdd(&flow.nTotal, 200);
    manager.Sample();
    EXPECT_EQ(flow.nRate, 200);
    EXPECT_EQ(flow.nPeakRate, 1500);

    // A total that went down (an owner reset it) gives a rate of 0.
    InterlockedExchange(&flow.nTotal, 10);
    manager.Sample();
    EXPECT_EQ(flow.nRate, 0);
    EXPECT_EQ(flow.nLastTotal, 10);
    EXPECT_EQ(manager.m_indSockets.nRate, 0);
    EXPECT_EQ(manager.m_indSockets.nPeakRate, 1);
}

// The flag says the first counter moves while the second stands still; it is
// only re-evaluated when one of them moved.
TEST(RSManagerSampling, WatchFlagFollowsTheCounters) {
    CSysRSManager manager(NULL);
    INDICATOR_WATCH watch = MakeIndicator<INDICATOR_WATCH>("App:Watch", INDIC_WATCH);
    manager.AddIndicator(&watch);
    const struct {
        LONG nFirstStep, nSecondStep;
        bool bFlag;
        bool bChanged;
    } steps[] = {
        {0, 0, false, false},  // nothing moved
        {5, 0, true, true},    // first moves alone
        {3, 0, true, false},   // still so: no new change time
        {0, 0, true, false},   // standstill keeps the flag
        {2, 1, false, true},   // second moved
        {0, 4, false, false},  // second moved alone
        {1, 0, true, true},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        InterlockedExchangeAdd(&watch.nFirst, steps[i].nFirstStep);
        InterlockedExchangeAdd(&watch.nSecond, steps[i].nSecondStep);
        watch.u64ChangeTime = 0;
        manager.Sample();
        EXPECT_EQ(watch.bFlag, steps[i].bFlag) << "step " << i;
        EXPECT_EQ(watch.u64ChangeTime != 0, steps[i].bChanged) << "step " << i;
        EXPECT_EQ(watch.nLastFirst, watch.nFirst);
        EXPECT_EQ(watch.nLastSecond, watch.nSecond);
    }
}

TEST(RSManagerSampling, CompoundSamplesItsFlowsAndAverage) {
    CSysRSManager manager(NULL);
    INDICATOR_COMPOUND compound = MakeIndicator<INDICATOR_COMPOUND>("App:Mix", INDIC_COMPOUND);
    InitCriticalSectionEx(0, &compound.lock);
    manager.AddIndicator(&compound);

    manager.Sample();
    EXPECT_EQ(compound.nAverage, 0);

    compound.aFlows[1].nTotal = 9;
    compound.aFlows[1].nInterval = 9;
    compound.anSamples[2] = 300;
    compound.nSamples = 3;
    manager.Sample();
    EXPECT_EQ(compound.aFlows[1].nRate, 9);
    EXPECT_EQ(compound.aFlows[1].nInterval, 0);
    EXPECT_EQ(compound.nAverage, 100);

    // Past the window the last slot is read.
    compound.anSamples[29] = 700;
    compound.nSamples = 35;
    manager.Sample();
    EXPECT_EQ(compound.nAverage, 20);

    INDICATOR other = MakeIndicator<INDICATOR>("App:Other", 3);
    manager.AddIndicator(&other);
    manager.Sample();
    EXPECT_STREQ(other.szName, "App:Other");
    manager.RemoveIndicator(&compound);
    DeleteCriticalSection(&compound.lock);
}

TEST(RSManagerSampling, DiskFiguresOnlyWithAPath) {
    CSysRSManager without(NULL), with(CLIENT_TEST_DATA);
    EXPECT_STREQ(without.GetPath(), "");
    EXPECT_STREQ(with.GetPath(), CLIENT_TEST_DATA);
    without.Sample();
    with.Sample();
    UINT64 u64Total = 1, u64Used = 1;
    WORD wPercent = 1;
    without.GetDiskFigures(&u64Total, &u64Used, &wPercent);
    EXPECT_EQ(u64Total, 0u);
    EXPECT_EQ(u64Used, 0u);
    EXPECT_EQ(wPercent, 0);
    with.GetDiskFigures(&u64Total, &u64Used, &wPercent);
    EXPECT_EQ(u64Total, GetDiskTotalMB(CLIENT_TEST_DATA));
    EXPECT_GT(u64Total, 0u);
    EXPECT_EQ(wPercent, (WORD)(u64Used * 100 / u64Total));

    // The emulated system counters are 0 on this platform; physical memory
    // is sampled.
    WORD wLast = 1;
    DWORD dwChange = 1;
    UINT64 u64Physical = 1, u64Statistic = 1;
    with.GetCpuFigures(&wLast, &dwChange);
    EXPECT_EQ(wLast, 0);
    EXPECT_EQ(dwChange, 0u);
    with.GetMemoryFigures(&u64Physical, &u64Statistic, &wLast, &dwChange);
    EXPECT_EQ(u64Physical, GetPhysicalMemorySize());  // the kernel's figure
    EXPECT_EQ(u64Statistic, 0u);
}

TEST(RSManagerSpread, SizesFollowTheLargestBlock) {
    const struct {
        DWORD dwMax;
        DWORD adwSizes[5];
    } cases[] = {
        {65536, {1024, 4096, 16384, 65536, 131072}},
        {100, {16, 16, 28, 100, 200}},
        {16, {16, 16, 16, 16, 32}},
        {1000, {16, 64, 252, 1000, 2000}},
        {0, {16, 16, 16, 16, 0}},
    };
    CSysRSManager manager(NULL);
    for (const auto& c : cases) {
        manager.SetMaxBlockSize(c.dwMax);
        EXPECT_EQ(manager.GetMaxBlockSize(), c.dwMax);
        for (DWORD i = 0; i < 5; ++i) EXPECT_EQ(manager.GetSpreadSize(i), c.adwSizes[i]) << c.dwMax;
        EXPECT_EQ(manager.GetSpreadSize(5), 0u);
    }
}

TEST(RSManagerSpread, SelectionLeavesATenthOfRoom) {
    CSysRSManager manager(NULL);
    manager.SetMaxBlockSize(65536);
    const struct {
        DWORD dwSize;
        BOOL bFound;
        DWORD dwIndex;
    } cases[] = {
        {0, TRUE, 0},     {931, TRUE, 0},     {932, TRUE, 1},      {3723, TRUE, 1},
        {3724, TRUE, 1},  {3725, TRUE, 2},    {59578, TRUE, 3},    {65000, TRUE, 3},
        {65536, TRUE, 3}, {65537, FALSE, 99}, {131072, FALSE, 99}, {0xFFFFFFFFu, FALSE, 99},
    };
    for (const auto& c : cases) {
        DWORD dwIndex = 99;
        EXPECT_EQ(manager.SelectSpread(c.dwSize, &dwIndex), c.bFound) << c.dwSize;
        EXPECT_EQ(dwIndex, c.dwIndex) << c.dwSize;
    }
}

TEST(RSManagerSpread, HeapsWithTheEngineSettings) {
    CSysRSManager manager(NULL);
    manager.SetMaxBlockSize(65536);
    manager.SetSpreadCounts(0, 10000);
    manager.SetHeapLimit1(375);
    manager.SetHeapLimit2(1500);
    EXPECT_EQ(manager.GetHeapLimit1(), 375);
    EXPECT_EQ(manager.GetHeapLimit2(), 1500);
    for (DWORD i = 0; i < 5; ++i) EXPECT_EQ(manager.GetSpreadHeap(i), nullptr);
    ASSERT_TRUE(manager.CreateSpreadHeaps());

    const DWORD adwMax[5] = {10240, 10240, 10048, 10000, 10000};
    const DWORD adwSize[5] = {1024, 4096, 16384, 65536, 131072};
    const char* const names[5] = {"spread-small", "spread-medium", "spread-large", "spread-huge",
                                  "spread-swap"};
    HEAPINFO info[5];
    ASSERT_EQ(manager.EnumHeaps(info, 5), 5);
    for (DWORD i = 0; i < 5; ++i) {
        IHeapList* pHeap = manager.GetSpreadHeap(i);
        ASSERT_NE(pHeap, nullptr);
        EXPECT_STREQ(info[i].szName, names[i]);
        EXPECT_EQ(info[i].dwFlags, 0x12u);
        EXPECT_EQ(pHeap->GetChunkCount(), 0u);
        EXPECT_EQ(manager.GetSpreadElementSize(i), adwSize[i]);
        DWORD dwUsed = 9, dwFree = 9, dwMax = 9;
        EXPECT_TRUE(manager.GetSpreadStats(i, &dwUsed, &dwFree, &dwMax));
        EXPECT_EQ(dwUsed, 0u);
        EXPECT_EQ(dwMax, adwMax[i]);
    }
    DWORD dwUsed = 9, dwFree = 9, dwMax = 9;
    EXPECT_FALSE(manager.GetSpreadStats(5, &dwUsed, &dwFree, &dwMax));
    EXPECT_EQ(dwUsed + dwFree + dwMax, 0u);
    EXPECT_EQ(manager.GetSpreadElementSize(5), 0u);
    EXPECT_EQ(manager.GetSpreadHeap(5), nullptr);

    // The spread heaps are charged to the second manager.
    void* p = manager.GetSpreadHeap(3)->Alloc();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(manager.GetSpreadStats(3, &dwUsed, &dwFree, &dwMax));
    EXPECT_EQ(dwUsed, 1u);
    EXPECT_EQ(dwFree, 15u);
    EXPECT_EQ(manager.GetHeapUsed1(), 0u);
    EXPECT_EQ(manager.GetHeapUsed2(), 1u);
    manager.GetSpreadHeap(3)->Free(p);
}

TEST(RSManagerSpread, ChunkSizeAndInitialCountsPerHeap) {
    CSysRSManager manager(NULL);
    manager.SetMaxBlockSize(65536);
    manager.SetSpreadCounts(1, 0);
    manager.SetSpreadCount(2, 65, 0);
    manager.SetSpreadCount(5, 1000, 0);  // ignored
    ASSERT_TRUE(manager.CreateSpreadHeaps());
    // One element asks for one chunk, except the large heap (65 of 64 per chunk).
    const UINT auCapacity[5] = {512, 256, 128, 16, 8};
    for (DWORD i = 0; i < 5; ++i) EXPECT_EQ(manager.GetSpreadHeap(i)->GetCapacity(), auCapacity[i]);

    // Creating them again replaces them.
    manager.SetSpreadCounts(0, 0);
    ASSERT_TRUE(manager.CreateSpreadHeaps());
    EXPECT_EQ(manager.EnumHeaps(NULL, 0), 5);
    EXPECT_EQ(manager.GetSpreadHeap(0)->GetCapacity(), 0u);
}

TEST(RSManagerHeaps, CreateListAndDestroy) {
    CSysRSManager manager(NULL);
    EXPECT_EQ(manager.EnumHeaps(NULL, 0), 0);
    HEAPINFO info[3];
    EXPECT_EQ(manager.EnumHeaps(info, 3), 0);

    const std::string sLong(70, 'h');
    IHeapList* a = manager.CreateHeap("A", 0x01, 2, 1024, 1024, 0);
    IHeapList* b = manager.CreateHeap(sLong.c_str(), 0x10, 0, 8, 32, 0);
    IHeapList* c = manager.CreateHeap("C", 0x11, 0, 8, 32, 0);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(manager.EnumHeaps(NULL, 0), 3);

    // Bit 4 brings bit 1; bit 0 charges the first manager.
    EXPECT_EQ(a->GetFlags(), 0x01u);
    EXPECT_EQ(b->GetFlags(), 0x12u);
    EXPECT_EQ(c->GetFlags(), 0x13u);
    EXPECT_EQ(manager.GetHeapUsed1(), 2u);  // two chunks of 1 MiB
    EXPECT_EQ(manager.GetHeapUsed2(), 0u);

    memset(info, 0xAB, sizeof(info));
    EXPECT_EQ(manager.EnumHeaps(info, 2), -1);
    EXPECT_STREQ(info[0].szName, "A");
    EXPECT_EQ(info[1].szName, std::string(63, 'h'));
    EXPECT_EQ(info[1].dwElementSize, 32u);
    EXPECT_EQ(manager.EnumHeaps(info, 3), 3);
    EXPECT_STREQ(info[2].szName, "C");

    manager.DestroyHeap(a);
    manager.DestroyHeap(NULL);
    EXPECT_EQ(manager.GetHeapUsed1(), 0u);
    EXPECT_EQ(manager.EnumHeaps(info, 3), 2);
    EXPECT_EQ(info[0].dwFlags, 0x12u);
    manager.DestroyHeap(b);
    manager.DestroyHeap(c);
    EXPECT_EQ(manager.EnumHeaps(NULL, 0), 0);
}

TEST(RSManagerHeaps, MemoryLevelFromTheFullestCountedHeap) {
    LevelWatcher manager;
    EXPECT_EQ(manager.GetMemoryLevel(), -1);
    EXPECT_TRUE(manager.UpdateMemoryLevel());
    EXPECT_EQ(manager.GetMemoryLevel(), 0);
    EXPECT_FALSE(manager.UpdateMemoryLevel());
    ASSERT_EQ(manager.calls, (std::vector<std::pair<LONG, LONG>>{{-1, 0}}));

    IHeapList* counted = manager.CreateHeap("counted", 0x11, 0, 10, 16, 100);
    IHeapList* ignored = manager.CreateHeap("ignored", 0x10, 0, 10, 16, 10);
    std::vector<void*> taken;
    for (int i = 0; i < 10; ++i) taken.push_back(ignored->Alloc());
    EXPECT_FALSE(manager.UpdateMemoryLevel());

    const struct {
        int nUsed;
        LONG nLevel;
    } steps[] = {{19, 0}, {20, 1}, {59, 2}, {60, 3}, {100, 5}, {40, 2}};
    std::vector<void*> used;
    for (const auto& step : steps) {
        while ((int)used.size() < step.nUsed) used.push_back(counted->Alloc());
        while ((int)used.size() > step.nUsed) {
            counted->Free(used.back());
            used.pop_back();
        }
        const LONG nOld = manager.GetMemoryLevel();
        EXPECT_EQ(manager.UpdateMemoryLevel(), nOld != step.nLevel) << step.nUsed;
        EXPECT_EQ(manager.GetMemoryLevel(), step.nLevel) << step.nUsed;
        if (nOld != step.nLevel) {
            EXPECT_EQ(manager.calls.back(), std::make_pair(nOld, step.nLevel));
        }
    }
    for (void* p : used) counted->Free(p);
    for (void* p : taken) ignored->Free(p);
    manager.DestroyHeap(counted);
    manager.DestroyHeap(ignored);
}

TEST(RSManagerHeaps, ExtraMemoryCounter) {
    CSysRSManager manager(NULL);
    manager.AddExtraMemory(100);
    manager.SubExtraMemory(30);
    EXPECT_EQ(manager.GetExtraMemory(), 70u);
    manager.AddExtraMemory(-5);
    EXPECT_EQ(manager.GetExtraMemory(), 65u);
    manager.AddExtraMemory(0x7FFFFFFF);
    manager.AddExtraMemory(0x7FFFFFFF);
    EXPECT_EQ(manager.GetExtraMemory(), 65u + 2 * (UINT64)0x7FFFFFFF);
}

class RSManagerDumps : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_folder.Path().empty());
        m_sPrefix = m_folder / "heaps";
    }
    void TearDown() override { SetHeapDumpsEnabled(FALSE); }
    static constexpr const char* kSuffixes[5] = {"-r-small", "-r-medium", "-r-large", "-r-huge",
                                                 "-r-swap"};
    TempFolder m_folder;
    std::string m_sPrefix;
};

// Dumps hold raw memory: they are written only when switched on, as private
// files, and a refused or impossible dump is a failure.
TEST_F(RSManagerDumps, WrittenOnlyWhenEnabledAndPrivate) {
    CSysRSManager manager(NULL);
    manager.SetMaxBlockSize(100);
    manager.SetSpreadCounts(1, 0);
    EXPECT_EQ(manager.SaveSpreadHeaps(m_sPrefix.c_str()), -1) << "no heaps yet";
    ASSERT_TRUE(manager.CreateSpreadHeaps());

    EXPECT_EQ(manager.SaveSpreadHeaps(m_sPrefix.c_str()), -1);
    struct stat st;
    for (const char* suffix : kSuffixes) EXPECT_NE(stat((m_sPrefix + suffix).c_str(), &st), 0);

    SetHeapDumpsEnabled(TRUE);
    EXPECT_EQ(manager.SaveSpreadHeaps(m_sPrefix.c_str()), 0);
    for (DWORD i = 0; i < 5; ++i) {
        ASSERT_EQ(stat((m_sPrefix + kSuffixes[i]).c_str(), &st), 0) << kSuffixes[i];
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        IHeapList* pHeap = manager.GetSpreadHeap(i);
        EXPECT_EQ((UINT)st.st_size, pHeap->GetCapacity() * pHeap->GetElementSize());
    }
    EXPECT_EQ(manager.SaveSpreadHeaps((m_folder / "missing/heaps").c_str()), -1);
}

TEST(RSManagerCallbacks, PairsAreNamedWithoutCaseAndCalledInOrder) {
    CSysRSManager manager(NULL);
    std::vector<std::string> log;
    struct Ctx {
        std::vector<std::string>* pLog;
        std::string sName;
    } log1{&log, "LOG"}, net{&log, "NET"};
    auto first = [](LPVOID p) {
        Ctx* c = static_cast<Ctx*>(p);
        c->pLog->push_back("1:" + c->sName);
    };
    auto second = [](LPVOID p) {
        Ctx* c = static_cast<Ctx*>(p);
        c->pLog->push_back("2:" + c->sName);
    };
    EXPECT_TRUE(manager.AddCallbackPair("LOG", &log1, first, second));
    EXPECT_FALSE(manager.AddCallbackPair("Log", &net, first, second));
    EXPECT_TRUE(manager.AddCallbackPair("NET", &net, first, NULL));
    manager.CallFirstCallbacks();
    manager.CallSecondCallbacks();
    EXPECT_EQ(log, (std::vector<std::string>{"1:LOG", "1:NET", "2:LOG"}));

    EXPECT_FALSE(manager.RemoveCallbackPair("DISK"));
    EXPECT_TRUE(manager.RemoveCallbackPair("log"));
    EXPECT_FALSE(manager.RemoveCallbackPair("LOG"));
    log.clear();
    manager.CallFirstCallbacks();
    EXPECT_EQ(log, (std::vector<std::string>{"1:NET"}));
    EXPECT_TRUE(manager.AddCallbackPair("Log", &log1, first, second));
}

TEST(RSManagerThreads, WorkIsCountedPerKindAndGroup) {
    CSysRSManager manager(NULL);
    THREADGROUP group = {0, 0};
    CLiteThread a(RS_THREAD_KIND_S, "a"), b(RS_THREAD_KIND_S, "b"), c(RS_THREAD_KIND_R, "c");
    a.GetRecord()->pGroup = &group;
    b.GetRecord()->pGroup = &group;

    manager.BeginThreadWork(a.GetRecord(), 7, "quotes");
    manager.BeginThreadWork(b.GetRecord(), 8, NULL);
    EXPECT_EQ(manager.m_indThreads.nCurrent, 2);
    EXPECT_EQ(manager.m_indThreads.nPeak, 2);
    EXPECT_EQ(manager.m_indSThreads.nCurrent, 2);
    EXPECT_EQ(group.nWorking, 2);
    EXPECT_EQ(group.nPeak, 2);

    manager.EndThreadWork(a.GetRecord());
    manager.BeginThreadWork(c.GetRecord(), 9, "trade");
    EXPECT_EQ(manager.m_indThreads.nCurrent, 2);
    EXPECT_EQ(manager.m_indThreads.nPeak, 2);
    EXPECT_EQ(manager.m_indThreads.nTotal, 3);
    EXPECT_EQ(manager.m_indSThreads.nCurrent, 1);
    EXPECT_EQ(manager.m_indSThreads.nPeak, 2);
    EXPECT_EQ(manager.m_indRThreads.nCurrent, 1);
    EXPECT_EQ(manager.m_indPThreads.nTotal, 0);
    EXPECT_EQ(group.nWorking, 1);
    EXPECT_EQ(group.nPeak, 2);

    manager.Sample();
    EXPECT_EQ(manager.m_indThreads.nRate, 3);
    manager.Sample();
    EXPECT_EQ(manager.m_indThreads.nRate, 0);
    EXPECT_EQ(manager.m_indThreads.nPeakRate, 3);

    // The record describes the work in hand.
    LPTHREADRECORD r = a.GetRecord();
    EXPECT_EQ(r->dwState, 1u);
    EXPECT_EQ(r->wWorkCode, 7);
    EXPECT_STREQ(r->szWorkName, "quotes");
    EXPECT_NE(r->u64WorkStart, 0u);
    EXPECT_EQ(r->u64LastActive, r->u64WorkStart);
    EXPECT_STREQ(b.GetRecord()->szWorkName, "");
    manager.SetThreadIdle(r);
    EXPECT_EQ(r->dwState, 0u);

    r->au64WorkCount[0] = 5;
    r->abWorkFigures[11] = 5;
    const std::string sLong(80, 'w');
    manager.BeginThreadWork(r, 1, sLong.c_str());
    EXPECT_EQ(r->szWorkName, std::string(63, 'w'));
    EXPECT_EQ(r->au64WorkCount[0], 0u);
    EXPECT_EQ(r->abWorkFigures[11], 0);
}

TEST(RSManagerThreads, FixedAnswers) {
    CSysRSManager manager(NULL);
    EXPECT_EQ(manager.GetVersion(), 3u);
    EXPECT_FALSE(manager.IsServer());
    EXPECT_EQ(manager.GetHeapLimit1(), 512);
    EXPECT_EQ(manager.GetHeapLimit2(), 1024);
    EXPECT_EQ(manager.GetFirstThreadPosition(), nullptr);
    manager.OnThreadError(5);
    // Records that were never started are neither joined nor abandoned.
    THREADRECORD idle;
    memset(&idle, 0, sizeof(idle));
    manager.JoinThread(&idle);
    manager.AbandonThread(&idle, (DWORD)-1);
    EXPECT_EQ(manager.GetFirstThreadPosition(), nullptr);
}

}  // namespace
