// The stop signals turned into calls on a run loop: each of SIGTERM, SIGINT
// and SIGHUP sent to the process reaches the loop, whichever thread the
// system hands it to (one that blocks it, one that some library left
// unblocked); one sent before the watch exists waits for it; once the watch
// is gone its calls not yet run do nothing and the signals' old actions are
// back. Each case runs in a child process of its own, whose threads are all
// the case's: a signal the watch missed kills the child, not the tests.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "clock/clock.h"
#include "run_loop.h"
#include "stop_signals.h"

namespace {

using platform::RunLoop;
using platform::StopSignalWatch;

// In the child: ends it with code 1 and the reason when the check fails.
void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "failed: %s\n", what);
    std::fflush(stderr);
    _exit(1);
}

// Runs the loop until the calls seen reach the count, two seconds at most.
bool RunUntilSeen(RunLoop& loop, const std::vector<int>& seen, size_t count) {
    loop.RunUntil([&] { return seen.size() >= count; }, clib::ClockMonotonicMillis() + 2000);
    return seen.size() == count;
}

// A thread that waits until told to end, started with the caller's mask
// (unblock: with the stop signals unblocked, as a library's thread may be).
class IdleThread {
public:
    explicit IdleThread(bool unblock)
        : m_thread([this, unblock] {
              if (unblock) {
                  sigset_t set;
                  sigemptyset(&set);
                  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, s);
                  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
              }
              m_ready = true;
              while (!m_end) std::this_thread::yield();
          }) {
        while (!m_ready) std::this_thread::yield();
    }
    ~IdleThread() {
        m_end = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_ready{false}, m_end{false};
    std::thread m_thread;
};

void EverySignalReachesTheLoop() {
    platform::BlockStopSignals();
    // Started after the block: it inherits it.
    IdleThread pooled(false);
    RunLoop loop;
    std::vector<int> seen;
    // Sent before the watch: it waits, blocked everywhere.
    kill(getpid(), SIGHUP);
    {
        StopSignalWatch watch(loop, [&](int signal) { seen.push_back(signal); });
        Check(watch.IsWatching(), "the watch is in place");
        Check(RunUntilSeen(loop, seen, 1) && seen[0] == SIGHUP, "the waiting SIGHUP came");
        kill(getpid(), SIGTERM);
        Check(RunUntilSeen(loop, seen, 2) && seen[1] == SIGTERM, "SIGTERM came");
        // A thread that has them unblocked may be the one the system picks:
        // the call still comes and the process lives on.
        IdleThread unblocked(true);
        for (int i = 0; i < 20; ++i) {
            kill(getpid(), SIGINT);
            Check(RunUntilSeen(loop, seen, 3 + size_t(i)) && seen.back() == SIGINT, "SIGINT came");
        }
    }
    // The watch gone: the default action is back.
    struct sigaction now = {};
    sigaction(SIGTERM, nullptr, &now);
    Check(now.sa_handler == SIG_DFL, "SIGTERM's default action is back");
    _exit(0);
}

void CallsOfAGoneWatchDoNothing() {
    platform::BlockStopSignals();
    RunLoop loop;
    int calls = 0;
    {
        StopSignalWatch watch(loop, [&](int) { ++calls; });
        kill(getpid(), SIGTERM);
        // Posted, not yet run.
        const int64_t until = clib::ClockMonotonicMillis() + 2000;
        while (loop.MillisUntilDue() != 0 && clib::ClockMonotonicMillis() < until)
            std::this_thread::yield();
        Check(loop.MillisUntilDue() == 0, "the call was posted");
    }
    loop.RunDue();
    Check(calls == 0, "the gone watch's call did nothing");
    // A new watch takes the next signal.
    StopSignalWatch again(loop, [&](int) { ++calls; });
    kill(getpid(), SIGTERM);
    loop.RunUntil([&] { return calls == 1; }, clib::ClockMonotonicMillis() + 2000);
    Check(calls == 1, "a second watch takes the signal");
    _exit(0);
}

TEST(StopSignals, EachStopSignalReachesTheLoopWhicheverThreadTakesIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(EverySignalReachesTheLoop(), ::testing::ExitedWithCode(0), "");
}

TEST(StopSignals, AGoneWatchsCallsDoNothingAndANewOneTakesOver) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CallsOfAGoneWatchDoNothing(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
