// Bounded polling for tests: looks at a condition that another thread or
// process makes true, every millisecond, until it holds or the bound has
// passed. Meant for states nothing signals (a count, a state read from
// outside, a child process ending); where an event, future or condition
// variable exists, wait on that instead.
//
// The bound is real time (steady_clock), not the clock seam: a test may hold
// the seam's manual clock still while the threads it waits for run. The
// default is generous on purpose: a wait that succeeds returns as soon as
// the condition holds, so the bound costs time only in a failing test, and a
// slow two-core machine under ThreadSanitizer takes many times longer than a
// developer's machine.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace testsupport {

inline constexpr std::chrono::milliseconds kWaitBound{30000};
// The same in milliseconds, for the waits of other helpers (a server's
// count of requests or closed connections) that take a plain number.
inline constexpr int kWaitBoundMillis = int(kWaitBound.count());

// Success as soon as condition() returns true; failure, saying how long it
// waited, when it is still false after the bound. The condition is looked at
// once more at the bound, so a state reached while the test thread was not
// running is not missed.
template <class Condition>
::testing::AssertionResult WaitUntil(Condition&& condition,
                                     std::chrono::milliseconds bound = kWaitBound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            if (condition()) break;
            return ::testing::AssertionFailure() << "the condition still did not hold after "
                                                 << bound.count() << " ms of polling";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
