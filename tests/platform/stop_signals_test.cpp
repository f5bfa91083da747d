// The stop signals turned into calls on a run loop: each of SIGTERM, SIGINT
// and SIGHUP sent to the process reaches the loop, whichever thread the
// system hands it to (one that blocks it, one that some library left
// unblocked); one sent before the watch exists waits for it; once the watch
// is gone its calls not yet run do nothing and the signals' old actions are
// back; a program started meanwhile inherits the block unless it is started
// with the signals unblocked. Each case runs in a child process of its own,
// whose threads are all the case's: a signal the watch missed kills the
// child, not the tests.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "clock/clock.h"
#include "run_loop.h"
#include "stop_signals.h"

extern char** environ;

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

// How long a wait for a signal's call may take: it returns as soon as the
// call came, and only a lost signal waits it out.
constexpr int64_t kSignalBoundMillis = 30000;

// Runs the loop until the calls seen reach the count, or the bound.
bool RunUntilSeen(RunLoop& loop, const std::vector<int>& seen, size_t count) {
    loop.RunUntil([&] { return seen.size() >= count; },
                  clib::ClockMonotonicMillis() + kSignalBoundMillis);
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
        // Known at once, before the loop turns; the first one stays.
        const int64_t until = clib::ClockMonotonicMillis() + kSignalBoundMillis;
        while (watch.Received() == 0 && clib::ClockMonotonicMillis() < until)
            std::this_thread::yield();
        Check(watch.Received() == SIGHUP && seen.empty(), "the SIGHUP is known before its call");
        Check(RunUntilSeen(loop, seen, 1) && seen[0] == SIGHUP, "the waiting SIGHUP came");
        kill(getpid(), SIGTERM);
        Check(RunUntilSeen(loop, seen, 2) && seen[1] == SIGTERM, "SIGTERM came");
        Check(watch.Received() == SIGHUP, "the first signal stays the one received");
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
        const int64_t until = clib::ClockMonotonicMillis() + kSignalBoundMillis;
        while (loop.MillisUntilDue() != 0 && clib::ClockMonotonicMillis() < until)
            std::this_thread::yield();
        Check(loop.MillisUntilDue() == 0, "the call was posted");
    }
    loop.RunDue();
    Check(calls == 0, "the gone watch's call did nothing");
    // A new watch takes the next signal.
    StopSignalWatch again(loop, [&](int) { ++calls; });
    kill(getpid(), SIGTERM);
    loop.RunUntil([&] { return calls == 1; }, clib::ClockMonotonicMillis() + kSignalBoundMillis);
    Check(calls == 1, "a second watch takes the signal");
    _exit(0);
}

// The signals a program started now finds blocked: its SigBlk line, read
// by the program itself.
unsigned long long BlockedInAStartedProgram() {
    int fds[2];
    if (pipe(fds) != 0) return ~0ull;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    const char* argv[] = {"/usr/bin/grep", "SigBlk", "/proc/self/status", nullptr};
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char chunk[256];
    for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;) out.append(chunk, size_t(n));
    close(fds[0]);
    if (spawned != 0) return ~0ull;
    waitpid(pid, nullptr, 0);
    const size_t colon = out.find(':');
    return colon == std::string::npos ? ~0ull : std::strtoull(out.c_str() + colon + 1, nullptr, 16);
}

void StartedProgramsGetTheDefaultHandling() {
    platform::BlockStopSignals();
    RunLoop loop;
    std::vector<int> seen;
    StopSignalWatch watch(loop, [&](int signal) { seen.push_back(signal); });
    const unsigned long long stop =
        (1ull << (SIGTERM - 1)) | (1ull << (SIGINT - 1)) | (1ull << (SIGHUP - 1));
    Check((BlockedInAStartedProgram() & stop) == stop,
          "a program started as is inherits the block");
    {
        platform::StopSignalsUnblocked unblocked;
        Check((BlockedInAStartedProgram() & stop) == 0, "started unblocked, it has them unblocked");
        // Meanwhile this thread may be the one that takes a signal.
        kill(getpid(), SIGTERM);
        Check(RunUntilSeen(loop, seen, 1) && seen[0] == SIGTERM, "SIGTERM came meanwhile");
    }
    sigset_t now;
    pthread_sigmask(SIG_BLOCK, nullptr, &now);
    Check(sigismember(&now, SIGTERM) == 1, "blocked again after");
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

TEST(StopSignals, ProgramsStartedUnblockedBeginWithTheDefaultHandling) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartedProgramsGetTheDefaultHandling(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
