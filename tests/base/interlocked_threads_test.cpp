// The interlocked family and critical sections under real concurrency, and
// the thread functions of the Win32-style layer.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "gnu2win.h"

namespace {

constexpr int kInterlockedThreads = 4;
constexpr int kRounds = 50000;

struct Shared {
    volatile LONG nCounter = 0;
    volatile LONG nSum = 0;
    volatile LONG nToken = 0;
    std::atomic<int> nTokenOwners{0};
    std::atomic<bool> bOverlap{false};
    CRITICAL_SECTION lock;
    long nPlain = 0;  // guarded by lock only
};

void* Hammer(void* lpParameter) {
    auto* lpShared = static_cast<Shared*>(lpParameter);
    for (int i = 0; i < kRounds; ++i) {
        InterlockedIncrement(&lpShared->nCounter);
        InterlockedExchangeAdd(&lpShared->nSum, 3);
        InterlockedDecrement(&lpShared->nSum);

        // A spin lock made of InterlockedExchange: only one holder at a time.
        while (InterlockedExchange(&lpShared->nToken, 1) != 0) {
        }
        if (lpShared->nTokenOwners.fetch_add(1) != 0) lpShared->bOverlap = true;
        lpShared->nTokenOwners.fetch_sub(1);
        InterlockedExchange(&lpShared->nToken, 0);

        EnterCriticalSection(&lpShared->lock);
        EnterCriticalSection(&lpShared->lock);  // recursive
        ++lpShared->nPlain;
        LeaveCriticalSection(&lpShared->lock);
        LeaveCriticalSection(&lpShared->lock);
    }
    return reinterpret_cast<void*>(static_cast<uintptr_t>(0x5EED));
}

void* ReportOwnHandle(void* lpParameter) {
    *static_cast<HANDLE*>(lpParameter) = GetCurrentThreadId();
    return nullptr;
}

}  // namespace

TEST(InterlockedThreadsTest, CountersStayExactUnderContention) {
    Shared shared;
    ASSERT_EQ(0, InitializeCriticalSection(&shared.lock));
    std::vector<HANDLE> threads;
    for (int i = 0; i < kInterlockedThreads; ++i) {
        HANDLE hOut = nullptr;
        HANDLE hThread = CreateThread(&Hammer, &shared, &hOut);
        ASSERT_NE(nullptr, hThread);
        EXPECT_EQ(hThread, hOut);
        threads.push_back(hThread);
    }
    for (HANDLE hThread : threads) {
        void* lpResult = nullptr;
        ASSERT_TRUE(WaitThreadExit(hThread, &lpResult));
        EXPECT_EQ(0x5EEDu, reinterpret_cast<uintptr_t>(lpResult));
    }
    EXPECT_EQ(kInterlockedThreads * kRounds, shared.nCounter);
    EXPECT_EQ(2 * kInterlockedThreads * kRounds, shared.nSum);
    EXPECT_EQ(kInterlockedThreads * kRounds, shared.nPlain);
    EXPECT_FALSE(shared.bOverlap);
    DeleteCriticalSection(&shared.lock);
}

TEST(InterlockedThreadsTest, ThreadHandlesAndHooks) {
    HANDLE hSeen = nullptr;
    HANDLE hThread = CreateThread(&ReportOwnHandle, &hSeen, nullptr);
    ASSERT_NE(nullptr, hThread);
    ASSERT_TRUE(WaitThreadExit(hThread, nullptr));
    EXPECT_EQ(hThread, hSeen);  // the thread sees the handle its creator got
    EXPECT_NE(GetCurrentThreadId(), hSeen);

    HANDLE hUnchanged = reinterpret_cast<HANDLE>(1);
    EXPECT_EQ(nullptr, CreateThread(nullptr, nullptr, &hUnchanged));
    EXPECT_EQ(reinterpret_cast<HANDLE>(1), hUnchanged);

    EXPECT_EQ(0, ThreadStartupHook());
    ThreadCleanupHook();
    EXPECT_FALSE(ThreadHasExited(GetCurrentThreadId(), -1));
    EXPECT_EQ(0, YieldThread());
}
