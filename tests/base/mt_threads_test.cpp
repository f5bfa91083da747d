// Counting events, event groups and the scoped lock, across threads.

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "debug_capture.h"
#include "mt.h"

namespace {

using Clock = std::chrono::steady_clock;

long long ElapsedMs(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// True when another thread can take the lock right now (and gives it back).
bool FreeForOtherThread(CRITICAL_SECTION* pLock) {
    bool bFree = false;
    std::thread([&] {
        if (pthread_mutex_trylock(pLock) == 0) {
            bFree = true;
            pthread_mutex_unlock(pLock);
        }
    }).join();
    return bFree;
}

TEST(SingleEvent, SignalsAreCountedNotLatched) {
    CSingleEvent ev;
    EXPECT_FALSE(ev.Wait(0));
    EXPECT_TRUE(ev.Set(FALSE, 3));
    EXPECT_TRUE(ev.Wait(0));
    EXPECT_TRUE(ev.Wait(0));
    EXPECT_TRUE(ev.Wait(0));
    EXPECT_FALSE(ev.Wait(0));

    // n below 1 still adds one signal.
    for (LONG n : {0, -7}) {
        ev.Set(FALSE, n);
        EXPECT_TRUE(ev.Wait(0)) << n;
        EXPECT_FALSE(ev.Wait(0)) << n;
    }

    ev.Set(TRUE, 5);
    ev.Reset();
    EXPECT_FALSE(ev.Wait(0));

    // The count stops at its largest value instead of wrapping negative.
    ev.Set(FALSE, INT32_MAX);
    ev.Set(FALSE, 5);
    EXPECT_TRUE(ev.Wait(0));
    EXPECT_TRUE(ev.Wait(0));
    ev.Reset();
}

TEST(SingleEvent, WaitTimesOutAfterItsTime) {
    CSingleEvent ev;
    const auto start = Clock::now();
    EXPECT_FALSE(ev.Wait(120));
    const long long ms = ElapsedMs(start);
    EXPECT_GE(ms, 115);
    EXPECT_LT(ms, 30000);
}

TEST(SingleEvent, SetWakesAWaiterOnAnotherThread) {
    CSingleEvent ready, go;
    auto waiter = std::async(std::launch::async, [&] {
        ready.Set();
        return go.Wait(-1);
    });
    ASSERT_TRUE(ready.Wait(10000));
    go.Set();
    ASSERT_EQ(waiter.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(waiter.get());
}

// Each signal lets exactly one wait succeed, whichever waiter takes it; a
// broadcast only wakes the others so they find nothing and wait on. The
// waiters wait far longer than a slow machine needs; a second broadcast of
// two lets the other two through.
TEST(SingleEvent, BroadcastOfTwoSignalsSatisfiesExactlyTwoOfFourWaiters) {
    CSingleEvent ev;
    CSingleEvent started, two, third;
    std::atomic<int> nSucceeded{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i) {
        waiters.emplace_back([&] {
            started.Set();
            if (!ev.Wait(60000)) return;
            const int n = ++nSucceeded;
            if (n == 2) two.Set();
            if (n == 3) third.Set();
        });
    }
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(started.Wait(10000));
    ev.Set(TRUE, 2);
    ASSERT_TRUE(two.Wait(30000));
    EXPECT_FALSE(third.Wait(300)) << "a broadcast of two let a third waiter through";
    EXPECT_EQ(nSucceeded.load(), 2);
    ev.Set(TRUE, 2);
    for (auto& t : waiters) t.join();
    EXPECT_EQ(nSucceeded.load(), 4);
    EXPECT_FALSE(ev.Wait(0));
}

TEST(SingleEvent, ManyProducersAndConsumersLoseNoSignal) {
    CSingleEvent ev;
    constexpr int kPerThread = 2000;
    std::atomic<int> nTaken{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([&] {
            for (int k = 0; k < kPerThread; ++k) ev.Set(k % 2, 1);
        });
        threads.emplace_back([&] {
            for (int k = 0; k < kPerThread; ++k)
                if (ev.Wait(10000)) ++nTaken;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(nTaken.load(), 3 * kPerThread);
    EXPECT_FALSE(ev.Wait(0));
}

TEST(MultiEvent, CountIsClampedToTheGroupSize) {
    struct Case {
        LONG nAsked, nHeld;
    } cases[] = {{100, 63}, {64, 63}, {63, 63}, {10, 10}, {0, 0}, {-5, 0}};
    for (const Case& c : cases) {
        CMultiEvent group(c.nAsked, 7);
        EXPECT_EQ(group.GetCount(), c.nHeld) << c.nAsked;
        EXPECT_EQ(group.GetFlag(), 7);
        EXPECT_FALSE(group.Set(c.nHeld, FALSE, 1)) << c.nAsked;
        EXPECT_FALSE(group.Set(-1, FALSE, 1));
        if (c.nHeld > 0) {
            EXPECT_TRUE(group.Set(c.nHeld - 1, FALSE, INT32_MAX));
            EXPECT_TRUE(group.Set(c.nHeld - 1, FALSE, 1));
            EXPECT_EQ(group.WaitAny(0), c.nHeld - 1);
            EXPECT_EQ(group.WaitAny(0), c.nHeld - 1);
        }
    }
}

TEST(MultiEvent, EmptyGroupReturnsAtOnceEvenWithoutLimit) {
    CMultiEvent group(-5, 0);
    const LONG list[] = {0};
    auto result = std::async(std::launch::async,
                             [&] { return group.WaitAny(-1) + group.WaitList(list, 1, -1); });
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(result.get(), -2);
}

TEST(MultiEvent, WaitAnyPrefersLowestIndexAndWaitListItsOwnOrder) {
    CMultiEvent group(10, 0);
    group.Set(5, FALSE, 1);
    group.Set(2, FALSE, 1);
    EXPECT_EQ(group.WaitAny(0), 2);
    EXPECT_EQ(group.WaitAny(0), 5);
    EXPECT_EQ(group.WaitAny(0), -1);

    group.Set(5, FALSE, 1);
    group.Set(2, FALSE, 2);
    const LONG list[] = {5, 2};
    EXPECT_EQ(group.WaitList(list, 2, 0), 5);
    EXPECT_EQ(group.WaitList(list, 2, 0), 2);
    EXPECT_EQ(group.WaitList(list, 2, 0), 2);
    EXPECT_EQ(group.WaitList(list, 2, 0), -1);
}

TEST(MultiEvent, WaitListIgnoresUnlistedAndOutOfRangeIndices) {
    CMultiEvent group(10, 0);
    group.Set(3, FALSE, 1);

    const LONG onlyOutside[] = {70, -1, 10};
    auto start = Clock::now();
    EXPECT_EQ(group.WaitList(onlyOutside, 3, 80), -1);
    EXPECT_GE(ElapsedMs(start), 75);

    const LONG other[] = {4};
    EXPECT_EQ(group.WaitList(other, 1, 0), -1);

    // With no list it waits out the time.
    start = Clock::now();
    EXPECT_EQ(group.WaitList(other, 0, 80), -1);
    EXPECT_GE(ElapsedMs(start), 75);

    // The signal of event 3 was never taken.
    const LONG three[] = {70, 3};
    EXPECT_EQ(group.WaitList(three, 2, 0), 3);
}

// A Set on another event of the group wakes the waiter, which must go back to
// waiting until its own event arrives.
TEST(MultiEvent, WaiterOfOneEventSleepsThroughSignalsOfOthers) {
    CMultiEvent group(8, 0);
    CSingleEvent started;
    auto waiter = std::async(std::launch::async, [&] {
        const LONG list[] = {6};
        started.Set();
        return group.WaitList(list, 1, 10000);
    });
    ASSERT_TRUE(started.Wait(10000));
    for (LONG i = 0; i < 6; ++i) group.Set(i, TRUE, 1);
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    group.Set(6, FALSE, 1);
    ASSERT_EQ(waiter.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(waiter.get(), 6);
    for (LONG i = 0; i < 6; ++i) EXPECT_EQ(group.WaitAny(0), i);
}

TEST(MultiEvent, TimeOutWithoutSignal) {
    CMultiEvent group(4, 0);
    const auto start = Clock::now();
    EXPECT_EQ(group.WaitAny(100), -1);
    const long long ms = ElapsedMs(start);
    EXPECT_GE(ms, 95);
    EXPECT_LT(ms, 30000);
}

class AutoLockTest : public ::testing::Test {
protected:
    void SetUp() override { InitializeCriticalSection(&m_cs); }
    void TearDown() override { DeleteCriticalSection(&m_cs); }
    CRITICAL_SECTION m_cs;
};

TEST_F(AutoLockTest, HoldsUntilDestroyed) {
    {
        CAutoLock lock(&m_cs);
        EXPECT_FALSE(FreeForOtherThread(&m_cs));
    }
    EXPECT_TRUE(FreeForOtherThread(&m_cs));
}

// The section is recursive and entered once by the test itself, so a second
// leave by the scoped lock would show as a free section.
TEST_F(AutoLockTest, UnlockTwiceLeavesOnce) {
    EnterCriticalSection(&m_cs);
    {
        CAutoLock lock(&m_cs);
        lock.Unlock();
        lock.Unlock();
        EXPECT_FALSE(FreeForOtherThread(&m_cs));
    }
    EXPECT_FALSE(FreeForOtherThread(&m_cs));
    LeaveCriticalSection(&m_cs);
    EXPECT_TRUE(FreeForOtherThread(&m_cs));
}

TEST_F(AutoLockTest, NullHoldsNothingAndLockTakesOver) {
    CAutoLock lock(NULL);
    lock.Unlock();
    EXPECT_TRUE(FreeForOtherThread(&m_cs));
    lock.Lock(&m_cs);
    EXPECT_FALSE(FreeForOtherThread(&m_cs));
    lock.Unlock();
    EXPECT_TRUE(FreeForOtherThread(&m_cs));
    lock.Lock(&m_cs);
    // released by the destructor; TearDown would fail to destroy a held mutex
}

// A small integer passed as a lock is reported and not entered (entering it
// would fault); the object then holds nothing.
TEST_F(AutoLockTest, SmallIntegerIsNotEntered) {
    const std::string report = DebugCapture::VerifyLine(
        "clibmisc/mt", 554, "(HIDWORD((DWORD_PTR)m_pLock)|HIWORD((DWORD_PTR)m_pLock))!=0");
    DebugCapture capture;
    CAutoLock lock(reinterpret_cast<CRITICAL_SECTION*>(static_cast<uintptr_t>(0x20)));
    EXPECT_EQ(capture.Texts(), std::vector<std::string>({report}));
    lock.Unlock();  // holds nothing: leaving would fault
    lock.Lock(reinterpret_cast<CRITICAL_SECTION*>(static_cast<uintptr_t>(0xFFFF)));
    EXPECT_EQ(capture.Texts(), std::vector<std::string>({report, report}));
    // Still usable with a real lock afterwards.
    lock.Lock(&m_cs);
    EXPECT_FALSE(FreeForOtherThread(&m_cs));
    lock.Unlock();
    EXPECT_TRUE(FreeForOtherThread(&m_cs));
}

TEST_F(AutoLockTest, SerialisesCounterUpdates) {
    long nCounter = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            for (int k = 0; k < 5000; ++k) {
                CAutoLock lock(&m_cs);
                ++nCounter;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(nCounter, 20000);
}

}  // namespace
