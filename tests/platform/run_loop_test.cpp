// The run loop on a manual clock: delayed calls and timers fall due exactly
// at their time, cancelling by owner drops only that owner's delayed calls,
// timers can be paused and moved, and another event loop can drive the loop
// through its descriptor.
#include <gtest/gtest.h>
#include <poll.h>

#include <string>
#include <vector>

#include "clock/clock.h"
#include "run_loop.h"

namespace {

using platform::RunLoop;

class RunLoopTest : public ::testing::Test {
protected:
    RunLoopTest() : m_scoped(&m_clock) {}

    // Runs what is due now without waiting.
    void Turn() { m_loop.RunDue(); }
    std::string Log() const { return m_log; }

    clib::ManualClock m_clock;
    clib::ScopedClock m_scoped;
    RunLoop m_loop;
    std::string m_log;
};

TEST_F(RunLoopTest, PostedCallsRunInOrderAndDelayedOnesAtTheirEdge) {
    m_loop.PostDelayed(100, [&] { m_log += "d100 "; });
    m_loop.PostDelayed(0, [&] { m_log += "d0 "; });
    m_loop.Post([&] { m_log += "p1 "; });
    m_loop.Post([&] { m_log += "p2 "; });
    m_loop.PostDelayed(100, [&] { m_log += "d100b "; });
    Turn();
    EXPECT_EQ(Log(), "p1 p2 d0 ");
    EXPECT_EQ(m_loop.MillisUntilDue(), 100);

    m_clock.Advance(99);
    Turn();
    EXPECT_EQ(Log(), "p1 p2 d0 ") << "one millisecond early";
    m_clock.Advance(1);
    Turn();
    EXPECT_EQ(Log(), "p1 p2 d0 d100 d100b ") << "same due time keeps posting order";
    EXPECT_EQ(m_loop.MillisUntilDue(), -1);
}

TEST_F(RunLoopTest, CallPostedByACallWaitsForTheNextTurn) {
    std::function<void()> again = [&] {
        m_log += "x";
        m_loop.Post(again);
    };
    m_loop.Post(again);
    Turn();
    Turn();
    EXPECT_EQ(Log(), "xx");
}

TEST_F(RunLoopTest, CancelDelayedDropsOnlyThatOwnersDelayedCalls) {
    int a = 0, b = 0;
    m_loop.PostDelayed(
        10, [&] { m_log += "a1 "; }, &a);
    m_loop.PostDelayed(
        20, [&] { m_log += "b "; }, &b);
    m_loop.PostDelayed(
        30, [&] { m_log += "a2 "; }, &a);
    m_loop.PostDelayed(
        0, [&] { m_log += "a0 "; }, &a);       // due, not yet run: still cancelled
    m_loop.Post([&] { m_log += "posted "; });  // plain posts are not delayed calls
    EXPECT_EQ(m_loop.CancelDelayed(&a), 3u);
    EXPECT_EQ(m_loop.CancelDelayed(&a), 0u);
    m_clock.Advance(100);
    Turn();
    EXPECT_EQ(Log(), "posted b ");
}

TEST_F(RunLoopTest, RepeatingTimerFiresOnItsGridAndSkipsMissedFirings) {
    std::vector<int64_t> fired;
    const int64_t start = clib::ClockMonotonicMillis();
    auto timer = m_loop.ScheduleTimer(1000, true, [&](platform::Timer&) {
        fired.push_back(clib::ClockMonotonicMillis() - start);
    });
    m_clock.Advance(999);
    Turn();
    EXPECT_TRUE(fired.empty());
    m_clock.Advance(1);
    Turn();
    m_clock.Advance(3500);  // 4500: the firings at 2000, 3000 and 4000 collapse into one
    Turn();
    Turn();
    EXPECT_EQ(fired, (std::vector<int64_t>{1000, 4500}));
    EXPECT_EQ(timer->FireDate(), start + 5000);
    timer->Invalidate();
    m_clock.Advance(5000);
    Turn();
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_FALSE(timer->IsValid());
}

TEST_F(RunLoopTest, TimerFireDateMovesPausesAndResumes) {
    int fired = 0;
    auto timer = m_loop.ScheduleTimer(100, true, [&](platform::Timer&) { ++fired; });
    timer->SetFireDate(platform::kDistantFuture);  // paused
    m_clock.Advance(10000);
    Turn();
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(m_loop.MillisUntilDue(), -1);

    timer->SetFireDate(platform::kDistantPast);  // fires on the next turn
    Turn();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(timer->FireDate(), clib::ClockMonotonicMillis() + 100);

    timer->SetFireIn(50);
    m_clock.Advance(49);
    Turn();
    EXPECT_EQ(fired, 1);
    m_clock.Advance(1);
    Turn();
    EXPECT_EQ(fired, 2);
}

TEST_F(RunLoopTest, OneShotTimerIsKeptByTheLoopAndSpentAfterFiring) {
    int fired = 0;
    std::weak_ptr<platform::Timer> weak = m_loop.ScheduleTimer(10, false, [&](platform::Timer& t) {
        ++fired;
        EXPECT_FALSE(t.IsValid());
    });
    EXPECT_FALSE(weak.expired()) << "the loop keeps a timer nobody else holds";
    m_clock.Advance(10);
    Turn();
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(weak.expired());
}

TEST_F(RunLoopTest, TimerCallbackMayMoveOrInvalidateItself) {
    int fired = 0;
    m_loop.ScheduleTimer(10, true, [&](platform::Timer& t) {
        if (++fired == 2)
            t.Invalidate();
        else
            t.SetFireIn(500);
    });
    m_clock.Advance(10);
    Turn();
    m_clock.Advance(499);
    Turn();
    EXPECT_EQ(fired, 1);
    m_clock.Advance(1);
    Turn();
    m_clock.Advance(10000);
    Turn();
    EXPECT_EQ(fired, 2);
}

TEST_F(RunLoopTest, RunUntilConditionTimeAndStop) {
    int n = 0;
    for (int i = 0; i < 5; ++i) m_loop.Post([&] { ++n; });
    EXPECT_EQ(m_loop.RunUntil([&] { return n == 3; }), RunLoop::RunResult::kConditionMet);
    EXPECT_EQ(n, 3) << "stops right after the call that met the condition";

    // A run until a time returns when the manual clock reaches it; a delayed
    // call on the way moves the clock, as a test would.
    const int64_t deadline = clib::ClockMonotonicMillis() + 1000;
    m_loop.PostDelayed(0, [&] { m_clock.Advance(1000); });
    EXPECT_EQ(m_loop.RunUntilTime(deadline), RunLoop::RunResult::kTimedOut);
    EXPECT_EQ(n, 5);

    m_loop.Post([&] { m_loop.Stop(); });
    m_loop.Post([&] { ++n; });
    EXPECT_EQ(m_loop.RunUntil([] { return false; }), RunLoop::RunResult::kStopped);
    EXPECT_EQ(n, 5) << "the call after the stop waits for the next run";
    Turn();
    EXPECT_EQ(n, 6);
}

TEST_F(RunLoopTest, AnotherLoopDrivesItThroughTheDescriptor) {
    auto readable = [&](int timeoutMs) {
        struct pollfd p = {m_loop.FileDescriptor(), POLLIN, 0};
        return poll(&p, 1, timeoutMs) == 1;
    };
    EXPECT_FALSE(readable(0));
    int n = 0;
    m_loop.Post([&] { ++n; });
    EXPECT_TRUE(readable(0));
    EXPECT_EQ(m_loop.RunDue(), 1u);
    EXPECT_FALSE(readable(0)) << "quiet again once what was due has run";

    // A delayed call makes the descriptor readable when a manual clock moves.
    m_loop.PostDelayed(500, [&] { ++n; });
    m_loop.RunDue();
    EXPECT_FALSE(readable(0));
    m_clock.Advance(500);
    EXPECT_TRUE(readable(0));
    EXPECT_EQ(m_loop.RunDue(), 1u);
    EXPECT_EQ(n, 2);
}

TEST(RunLoopSystemClock, DescriptorTurnsReadableWhenADelayedCallFallsDue) {
    RunLoop loop;
    bool ran = false;
    loop.PostDelayed(20, [&] { ran = true; });
    loop.RunDue();
    struct pollfd p = {loop.FileDescriptor(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 10000), 1);
    // The descriptor may wake a moment before the clock reads the due time.
    loop.RunUntil([&] { return ran; }, clib::ClockMonotonicMillis() + 10000);
    EXPECT_TRUE(ran);
}

TEST(RunLoopThread, MainLoopBelongsToTheMainThread) {
    EXPECT_TRUE(platform::IsMainThread());
    EXPECT_TRUE(RunLoop::Main().IsLoopThread());
}

}  // namespace
