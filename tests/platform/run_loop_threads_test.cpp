// The run loop and background queue under several threads: posts from many
// threads all arrive, each thread's in its own order; a stop or a clock move
// from another thread wakes a waiting loop.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "background_queue.h"
#include "clock/clock.h"
#include "run_loop.h"

namespace {

using platform::RunLoop;

TEST(RunLoopThreads, ManyPostersLoseNothingAndKeepEachOrder) {
    constexpr int kThreads = 8;
    constexpr int kPosts = 5000;
    RunLoop loop;
    std::vector<int> last(kThreads, -1);
    std::atomic<bool> orderKept{true};
    int received = 0;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i) {
                loop.Post([&, t, i] {
                    EXPECT_TRUE(loop.IsLoopThread());
                    if (last[t] != i - 1) orderKept = false;
                    last[t] = i;
                    ++received;
                });
            }
        });
    }
    const auto result = loop.RunUntil([&] { return received == kThreads * kPosts; },
                                      clib::ClockMonotonicMillis() + 60000);
    for (auto& poster : posters) poster.join();
    EXPECT_EQ(result, RunLoop::RunResult::kConditionMet);
    EXPECT_EQ(received, kThreads * kPosts);
    EXPECT_TRUE(orderKept);
}

TEST(RunLoopThreads, DelayedCallsAndCancelFromOtherThreads) {
    clib::ManualClock clock;
    clib::ScopedClock scoped(&clock);
    RunLoop loop;
    int kept = 0, cancelled = 0;
    int owner = 0;
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i)
            loop.PostDelayed(
                1000, [&] { ++cancelled; }, &owner);
        for (int i = 0; i < 100; ++i) loop.PostDelayed(1000, [&] { ++kept; });
        EXPECT_EQ(loop.CancelDelayed(&owner), 100u);
        clock.Advance(1000);  // wakes the waiting loop
    });
    loop.RunUntil([&] { return kept == 100; }, platform::kDistantFuture);
    poster.join();
    EXPECT_EQ(kept, 100);
    EXPECT_EQ(cancelled, 0);
}

TEST(RunLoopThreads, StopFromAnotherThreadEndsRun) {
    RunLoop loop;
    std::promise<void> started;
    std::thread stopper([&] {
        started.get_future().wait();
        loop.Stop();
    });
    loop.Post([&] { started.set_value(); });
    EXPECT_TRUE(loop.Run());
    stopper.join();
}

TEST(RunLoopThreads, TimerMovedFromAnotherThreadWakesTheLoop) {
    RunLoop loop;
    bool fired = false;
    auto timer = loop.ScheduleTimer(1000, false, [&](platform::Timer&) { fired = true; });
    timer->SetFireDate(platform::kDistantFuture);
    std::thread mover([&] { timer->SetFireDate(platform::kDistantPast); });
    EXPECT_EQ(loop.RunUntil([&] { return fired; }, clib::ClockMonotonicMillis() + 30000),
              RunLoop::RunResult::kConditionMet);
    mover.join();
}

TEST(RunLoopThreads, WorkerPostsToTheMainLoopWhichRunsOnTheMainThread) {
    bool onMain = false;
    std::thread worker([&] {
        EXPECT_FALSE(platform::IsMainThread());
        EXPECT_FALSE(RunLoop::Main().IsLoopThread());
        RunLoop::Main().Post([&] { onMain = platform::IsMainThread(); });
    });
    RunLoop::Main().RunUntil([&] { return onMain; }, clib::ClockMonotonicMillis() + 30000);
    worker.join();
    EXPECT_TRUE(onMain);
}

TEST(BackgroundQueueThreads, RunsInOrderOffTheCallersThreadAndAnswersOnTheLoop) {
    RunLoop loop;
    std::vector<int> order;
    bool answered = false;
    {
        platform::BackgroundQueue queue;
        for (int i = 0; i < 1000; ++i) {
            queue.Post([&, i] {
                EXPECT_TRUE(queue.IsWorkerThread());
                order.push_back(i);
                if (i == 999) loop.Post([&] { answered = true; });
            });
        }
        loop.RunUntil([&] { return answered; }, clib::ClockMonotonicMillis() + 30000);
    }
    ASSERT_EQ(order.size(), 1000u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(order[i], i);
    EXPECT_TRUE(answered);
}

}  // namespace
