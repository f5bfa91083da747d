// Light threads started, stopped and abandoned through the resource manager,
// its daemon thread, and thread counting from several threads at once.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "temp_folder.h"
#include "rsmanager.h"
#include "safevcrt.h"
#include "wait_until.h"

namespace {

using Clock = std::chrono::steady_clock;

long long RsmanagerElapsedMs(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Promptness is shown against waits far longer than any slow machine takes:
// a thread or daemon that waits kLongWaitMs between looks at its stop request
// and still stops within kPromptMs was woken by the request itself.
constexpr LONG kLongWaitMs = 120000;
constexpr long long kPromptMs = 30000;

using testsupport::WaitUntil;

std::vector<LPTHREADRECORD> Registry(CSysRSManager& manager) {
    std::vector<LPTHREADRECORD> records;
    for (POSITION pos = manager.GetFirstThreadPosition(); pos != NULL;)
        records.push_back(manager.GetNextThread(pos));
    return records;
}

// A routine that keeps the contract of a light thread: it waits on its stop
// request kLongWaitMs at a time and sets its exited event when it leaves.
struct Cooperative {
    CSingleEvent started;

    static void* Run(void* lpThis) {
        Cooperative* pThis = static_cast<Cooperative*>(lpThis);
        pThis->started.Set();
        while (!CLiteThread::CurrentStopEvent()->Wait(kLongWaitMs)) {
        }
        CLiteThread::CurrentExitedEvent()->Set(FALSE, 1);
        return 0;
    }
};

TEST(LiteThread, NameIsCutAndStopOfAnIdleThreadSucceedsAtOnce) {
    CSysRSManager manager(NULL);
    const std::string sLong(70, 'n');
    struct Case {
        LPCSTR lpszName;
        std::string sExpected;
    } cases[] = {{NULL, ""}, {"", ""}, {"IO-1", "IO-1"}, {sLong.c_str(), std::string(63, 'n')}};
    for (const Case& c : cases) {
        CLiteThread thread(7, c.lpszName);
        EXPECT_EQ(thread.GetRecord()->dwKind, 7u);
        EXPECT_EQ(std::string(thread.GetRecord()->szThreadName), c.sExpected);
        EXPECT_EQ(thread.GetRecord()->hThread, nullptr);
        EXPECT_TRUE(thread.Stop(&manager, 5));
        EXPECT_TRUE(thread.Stop(NULL, 5));
    }
}

TEST(LiteThread, StartStopAndStartAgainIsListedOnce) {
    CSysRSManager manager(NULL);
    Cooperative routine;
    CLiteThread thread(3, "worker");
    for (LONG nSeconds : {60, -1, 0}) {
        ASSERT_TRUE(thread.Start(&manager, &Cooperative::Run, &routine));
        ASSERT_TRUE(routine.started.Wait(10000));
        EXPECT_TRUE(thread.IsRunning());
        EXPECT_NE(thread.GetRecord()->u64LastActive, 0u);
        ASSERT_EQ(Registry(manager), std::vector<LPTHREADRECORD>{thread.GetRecord()});

        const auto start = Clock::now();
        EXPECT_TRUE(thread.Stop(&manager, nSeconds));
        EXPECT_LT(RsmanagerElapsedMs(start), kPromptMs)
            << "the stop request must end the routine's wait";
        EXPECT_FALSE(thread.IsRunning());
        EXPECT_EQ(thread.GetRecord()->hThreadId, nullptr);
        EXPECT_EQ(thread.GetRecord()->u64LastActive, 0u);
        EXPECT_TRUE(Registry(manager).empty());
        // Both events were reset for the next start.
        EXPECT_FALSE(thread.GetStopEvent().Wait(0));
        EXPECT_FALSE(thread.GetExitedEvent().Wait(0));
    }
}

TEST(LiteThread, NullManagerIsRefusedWithoutStartingAnything) {
    Cooperative routine;
    CLiteThread thread(3, "orphan");
    EXPECT_FALSE(thread.Start(NULL, &Cooperative::Run, &routine));
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(routine.started.Wait(0));
}

// A thread that ignores its stop request is abandoned after the time given
// and may outlive the CLiteThread object: its events stay valid for it.
TEST(LiteThread, AbandonedThreadOutlivesItsObject) {
    struct Stubborn {
        CSingleEvent started, release, done;
        static void* Run(void* lpThis) {
            Stubborn* pThis = static_cast<Stubborn*>(lpThis);
            CSingleEvent* pExited = CLiteThread::CurrentExitedEvent();
            pThis->started.Set();
            pThis->release.Wait(-1);
            // The object that started this thread is gone by now.
            CLiteThread::CurrentStopEvent()->Wait(0);
            pExited->Set(FALSE, 1);
            pThis->done.Set();
            return 0;
        }
    } routine;

    CSysRSManager manager(NULL);
    auto pThread = std::make_unique<CLiteThread>(2, "stubborn");
    ASSERT_TRUE(pThread->Start(&manager, &Stubborn::Run, &routine));
    ASSERT_TRUE(routine.started.Wait(10000));

    const auto start = Clock::now();
    EXPECT_FALSE(pThread->Stop(&manager, 1));
    const long long ms = RsmanagerElapsedMs(start);
    EXPECT_GE(ms, 950);
    EXPECT_LT(ms, kPromptMs);
    EXPECT_FALSE(pThread->IsRunning());
    EXPECT_TRUE(Registry(manager).empty());
    EXPECT_FALSE(pThread->GetStopEvent().Wait(0));

    pThread.reset();
    routine.release.Set();
    EXPECT_TRUE(routine.done.Wait(10000));
}

TEST(LiteThread, RegistryListsEveryRunningThread) {
    CSysRSManager manager(NULL);
    Cooperative first, second;
    CLiteThread one(5, "one"), two(6, "two");
    ASSERT_TRUE(one.Start(&manager, &Cooperative::Run, &first));
    ASSERT_TRUE(two.Start(&manager, &Cooperative::Run, &second));
    ASSERT_TRUE(first.started.Wait(10000));
    ASSERT_TRUE(second.started.Wait(10000));
    EXPECT_EQ(Registry(manager), (std::vector<LPTHREADRECORD>{one.GetRecord(), two.GetRecord()}));
    EXPECT_TRUE(one.Stop(&manager, 60));
    EXPECT_EQ(Registry(manager), std::vector<LPTHREADRECORD>{two.GetRecord()});
    EXPECT_TRUE(two.Stop(&manager, 60));
    EXPECT_TRUE(Registry(manager).empty());
}

TEST(Daemon, SamplesWhileRunningAndStopsPromptly) {
    CSysRSManager manager("/");
    INDICATOR_FLOW flow;
    memset(&flow, 0, sizeof(flow));
    strcpy(flow.szName, "TEST:Flow");
    flow.dwKind = INDIC_FLOW;
    InterlockedExchangeAdd(&flow.nTotal, 42);
    InterlockedExchangeAdd(&flow.nInterval, 42);
    manager.AddIndicator(&flow);

    ASSERT_TRUE(manager.StartDaemon());
    std::vector<LPTHREADRECORD> records = Registry(manager);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(std::string(records[0]->szThreadName), RS_DAEMON_NAME);
    EXPECT_EQ(records[0]->dwKind, (DWORD)RS_DAEMON_KIND);

    // The first pass comes after a second: it counts the daemon's own work,
    // samples the flow and measures the disk of the path.
    ASSERT_TRUE(WaitUntil([&] { return __atomic_load_n(&flow.nInterval, __ATOMIC_RELAXED) == 0; }));
    ASSERT_TRUE(WaitUntil([&] {
        UINT64 u64Total = 0;
        manager.GetDiskFigures(&u64Total, NULL, NULL);
        return u64Total > 0;
    }));
    EXPECT_EQ(__atomic_load_n(&flow.nRate, __ATOMIC_RELAXED), 42);
    EXPECT_GE(__atomic_load_n(&manager.m_indThreads.nTotal, __ATOMIC_RELAXED), 1);

    EXPECT_TRUE(manager.StopDaemon(5));
    EXPECT_TRUE(Registry(manager).empty());
    EXPECT_EQ(manager.m_indThreads.nCurrent, 0);
    UINT64 u64Total = 0, u64Used = 0;
    WORD wPercent = 0;
    manager.GetDiskFigures(&u64Total, &u64Used, &wPercent);
    EXPECT_LE(u64Used, u64Total);
    EXPECT_EQ(wPercent, (WORD)(u64Used * 100 / u64Total));
}

// A daemon stuck in a pass is abandoned by StopDaemon, which still succeeds
// and says so in the library log. The pass is held up on the lock of a
// compound indicator that the test holds.
TEST(Daemon, UnresponsiveDaemonIsAbandonedAndLogged) {
    class Probe : public CSysRSManager {
    public:
        Probe() : CSysRSManager(NULL) {}
        HANDLE TakeDeadThread() {
            CAutoLock lock(&m_lock);
            return m_DeadThreads.RemoveHead();
        }
    } manager;

    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string sLog = folder / "lib.log";
    SafeVCRTLog(("open:" + sLog).c_str());

    INDICATOR_COMPOUND compound;
    memset(&compound, 0, sizeof(compound));
    strcpy(compound.szName, "TEST:Held");
    compound.dwKind = INDIC_COMPOUND;
    InitCriticalSectionEx(0, &compound.lock);
    EnterCriticalSection(&compound.lock);
    manager.AddIndicator(&compound);

    ASSERT_TRUE(manager.StartDaemon());
    ASSERT_TRUE(WaitUntil(
        [&] { return __atomic_load_n(&manager.m_indThreads.nCurrent, __ATOMIC_RELAXED) == 1; }));
    const auto start = Clock::now();
    EXPECT_TRUE(manager.StopDaemon(1));
    EXPECT_GE(RsmanagerElapsedMs(start), 950);
    EXPECT_FALSE(manager.GetDaemon().IsRunning());
    SafeVCRTLog("open:");

    FILE* pFile = fopen(sLog.c_str(), "rb");
    ASSERT_NE(pFile, nullptr);
    char szText[128] = {};
    fread(szText, 1, sizeof(szText) - 1, pFile);
    fclose(pFile);
    EXPECT_STREQ(szText,
                 "\xB9\xD8\xB1\xD5\xB6\xA8\xCA\xB1\xC6\xF7\xCF\xDF\xB3\xCC\xCA\xB1\xC4\xBF"
                 "\xB1\xEA\xCF\xDF\xB3\xCC\xCE\xDE\xCF\xEC\xD3\xA6\xA1\xA3");

    // Released, the daemon ends its pass, finds the stop request on its own
    // events and leaves; the test joins it before the manager goes.
    HANDLE hDaemon = manager.TakeDeadThread();
    ASSERT_NE(hDaemon, nullptr);
    LeaveCriticalSection(&compound.lock);
    EXPECT_TRUE(WaitThreadExit(hDaemon, NULL));
    manager.RemoveIndicator(&compound);
    DeleteCriticalSection(&compound.lock);
}

TEST(Daemon, StopRightAfterStartDoesNotWaitOutThePeriod) {
    CSysRSManager manager(NULL);
    manager.SetDaemonPeriod(kLongWaitMs);
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(manager.StartDaemon());
        const auto start = Clock::now();
        EXPECT_TRUE(manager.StopDaemon(60));
        EXPECT_LT(RsmanagerElapsedMs(start), kPromptMs);
        EXPECT_FALSE(manager.GetDaemon().IsRunning());
    }
}

// An owner that forgets to stop the daemon must not leave it sampling a
// destroyed manager.
TEST(Daemon, DestructionStopsARunningDaemon) {
    auto pManager = std::make_unique<CSysRSManager>(nullptr);
    pManager->SetDaemonPeriod(kLongWaitMs);
    ASSERT_TRUE(pManager->StartDaemon());
    const auto start = Clock::now();
    pManager.reset();
    EXPECT_LT(RsmanagerElapsedMs(start), kPromptMs);
}

TEST(ThreadWork, CountsFromManyThreadsAddUp) {
    CSysRSManager manager(NULL);
    THREADGROUP group = {0, 0};
    constexpr int kThreads = 4, kRounds = 2000;
    ASSERT_TRUE(manager.StartDaemon());
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            CLiteThread record(i % 2 ? RS_THREAD_KIND_S : RS_THREAD_KIND_P, "counter");
            record.GetRecord()->pGroup = &group;
            for (int k = 0; k < kRounds; ++k) {
                manager.BeginThreadWork(record.GetRecord(), (WORD)k, "step");
                manager.EndThreadWork(record.GetRecord());
                manager.SetThreadIdle(record.GetRecord());
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_TRUE(manager.StopDaemon(5));

    EXPECT_EQ(manager.m_indThreads.nCurrent, 0);
    EXPECT_GE(manager.m_indThreads.nTotal, kThreads * kRounds);
    EXPECT_GE(manager.m_indThreads.nPeak, 1);
    EXPECT_LE(manager.m_indThreads.nPeak, kThreads + 1);
    EXPECT_EQ(manager.m_indSThreads.nTotal, kThreads / 2 * kRounds);
    EXPECT_EQ(manager.m_indPThreads.nTotal, kThreads / 2 * kRounds);
    EXPECT_EQ(manager.m_indSThreads.nCurrent, 0);
    EXPECT_EQ(group.nWorking, 0);
    EXPECT_GE(group.nPeak, 1);
    EXPECT_LE(group.nPeak, kThreads);
}

}  // namespace
