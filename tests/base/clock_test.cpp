// The clock seam: a manual clock moves every time reading of the base
// runtime at once, and uninstalling it gives the system clock back.
#include <gtest/gtest.h>

#include <cstdlib>

#include "clock/clock.h"
#include "gnu2win.h"
#include "safevcrt_time.h"
#include "scoped_time_zone.h"

namespace {

TEST(ClockSeam, ManualClockDrivesEveryReading) {
    ScopedTimeZone zone("UTC");
    // 2026-12-14 23:59:59.500 UTC.
    clib::ManualClock clock(1797292799500LL, 5000);
    clib::ScopedClock scoped(&clock);

    EXPECT_EQ(GetTimeMillis(), 1797292799500LL);
    EXPECT_EQ(clib::ClockMonotonicMillis(), 5000);
    EXPECT_EQ(TodayNumber(), 20261214);
    SYSTEMTIME st;
    GetLocalTime(&st);
    EXPECT_EQ(st.wHour, 23);
    EXPECT_EQ(st.wSecond, 59);
    EXPECT_EQ(st.wMilliseconds, 500);

    clock.Advance(499);
    EXPECT_EQ(TodayNumber(), 20261214) << "one millisecond before midnight";
    clock.Advance(1);
    EXPECT_EQ(TodayNumber(), 20261215);
    EXPECT_EQ(clib::ClockMonotonicMillis(), 5500);

    clock.Advance(-100);  // ignored: time never goes back
    EXPECT_EQ(clib::ClockMonotonicMillis(), 5500);

    clock.SetWall(0);  // the wall may jump; monotonic time does not
    EXPECT_EQ(GetTimeMillis(), 0);
    EXPECT_EQ(clib::ClockMonotonicMillis(), 5500);
}

TEST(ClockSeam, ScopeRestoresTheSystemClock) {
    {
        clib::ManualClock clock(1000, 1000);
        clib::ScopedClock scoped(&clock);
        EXPECT_EQ(GetTimeMillis(), 1000);
    }
    // Back on the system clock: a reading after 2020-01-01.
    EXPECT_GT(GetTimeMillis(), 1577836800000LL);
    EXPECT_EQ(clib::ClockInstall(nullptr), nullptr);
}

TEST(ClockSeam, ListenersHearEveryMoveUntilRemoved) {
    clib::ManualClock clock;
    int nCalls = 0;
    auto listener = [](void* p) { ++*static_cast<int*>(p); };
    clock.AddListener(listener, &nCalls);
    clock.Advance(10);
    clock.SetWall(5);
    EXPECT_EQ(nCalls, 2);
    clock.RemoveListener(listener, &nCalls);
    clock.Advance(10);
    EXPECT_EQ(nCalls, 2);
}

TEST(ClockSeam, ChangeListenersHearAnyManualClockAndEveryInstall) {
    // A layer waiting for a deadline hears of every move without knowing
    // which clock is in force.
    int nCalls = 0;
    auto listener = [](void* p) { ++*static_cast<int*>(p); };
    clib::ClockAddChangeListener(listener, &nCalls);
    {
        clib::ManualClock clock;
        clib::ScopedClock scoped(&clock);  // install: 1
        clock.Advance(10);                 // 2
        clock.Advance(0);                  // not a move
        clib::ManualClock other;
        other.SetWall(0);  // 3: another manual clock moves too
    }                      // restore: 4
    EXPECT_EQ(nCalls, 4);
    clib::ClockRemoveChangeListener(listener, &nCalls);
    clib::ManualClock clock;
    clock.Advance(1);
    EXPECT_EQ(nCalls, 4);
}

}  // namespace
