// The Gregorian calendar in the device's time zone and at fixed offsets,
// and dates to text and back by pattern.
#include <gtest/gtest.h>

#include <cmath>

#include "clock/clock.h"
#include "date/calendar.h"
#include "date/date_formatter.h"
#include "scoped_time_zone.h"

namespace {

using platform::Calendar;
using platform::DateComponents;
using platform::DateFormatter;

// 2024-02-29 12:34:56 UTC.
constexpr double kLeapNoon = 1709210096;

TEST(Calendar, ComponentsInTheDeviceZoneAndAtOffsets) {
    ScopedTimeZone china("CST-8");
    DateComponents c = Calendar::Current().Components(kLeapNoon);
    EXPECT_EQ(c.year, 2024);
    EXPECT_EQ(c.month, 2);
    EXPECT_EQ(c.day, 29);
    EXPECT_EQ(c.hour, 20);
    EXPECT_EQ(c.minute, 34);
    EXPECT_EQ(c.second, 56);
    EXPECT_EQ(c.weekday, 5);  // a Thursday
    // Four hours later it is the next day in China, still the 29th at GMT.
    EXPECT_EQ(Calendar::Current().Components(kLeapNoon + 4 * 3600).day, 1);
    EXPECT_EQ(Calendar::WithGmtOffset(0).Components(kLeapNoon + 4 * 3600).day, 29);
    // Before 1970.
    DateComponents old = Calendar::WithGmtOffset(0).Components(-1);
    EXPECT_EQ(old.year, 1969);
    EXPECT_EQ(old.hour, 23);
    EXPECT_EQ(old.weekday, 4);
}

// Dates read from files may be any number: past the calendar's years they
// count as its first or last second, and no number as 1970; day counts and
// starts of days stay whole.
TEST(Calendar, DatesBeyondTheCalendarsYearsCountAtItsEnds) {
    const Calendar gmt = Calendar::WithGmtOffset(0);
    struct Case {
        double date;
        int64_t year, month, day, hour, minute, second;
    } cases[] = {
        {1e199, 9999, 12, 31, 23, 59, 59},   {HUGE_VAL, 9999, 12, 31, 23, 59, 59},
        {-1e199, 1, 1, 1, 0, 0, 0},          {-HUGE_VAL, 1, 1, 1, 0, 0, 0},
        {std::nan(""), 1970, 1, 1, 0, 0, 0}, {253402300799.0, 9999, 12, 31, 23, 59, 59},
        {-62135596800.0, 1, 1, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        const DateComponents got = gmt.Components(c.date);
        EXPECT_EQ(got.year, c.year);
        EXPECT_EQ(got.month, c.month);
        EXPECT_EQ(got.day, c.day);
        EXPECT_EQ(got.hour, c.hour);
        EXPECT_EQ(got.minute, c.minute);
        EXPECT_EQ(got.second, c.second);
    }
    ScopedTimeZone china("CST-8");
    EXPECT_EQ(Calendar::Current().Components(1e300).year, 10000);  // GMT+8 past the last second
    EXPECT_EQ(gmt.DaysBetween(0, 1e199), gmt.DaysBetween(0, 253402300799.0));
    EXPECT_EQ(gmt.StartOfDay(1e199), 253402300799.0 - 86399);
}

TEST(Calendar, FieldsCarryAndRoundTrip) {
    ScopedTimeZone china("CST-8");
    Calendar cal = Calendar::Current();
    struct Case {
        DateComponents in;
        int64_t year, month, day, hour;
    } cases[] = {
        {{2024, 2, 29, 20, 34, 56}, 2024, 2, 29, 20},
        {{2024, 13, 1, 0, 0, 0}, 2025, 1, 1, 0},     // month 13
        {{2024, 3, 0, 0, 0, 0}, 2024, 2, 29, 0},     // day 0
        {{2023, 2, 29, 0, 0, 0}, 2023, 3, 1, 0},     // no 29th
        {{2024, 1, 1, 25, 0, 0}, 2024, 1, 2, 1},     // hour 25
        {{2024, 0, 1, 0, 0, 0}, 2023, 12, 1, 0},     // month 0
        {{2024, 1, 1, 0, 0, -1}, 2023, 12, 31, 23},  // a second before
    };
    for (const Case& k : cases) {
        auto date = cal.DateFromComponents(k.in);
        ASSERT_TRUE(date);
        DateComponents out = cal.Components(*date);
        EXPECT_EQ(out.year, k.year) << k.in.month << "/" << k.in.day;
        EXPECT_EQ(out.month, k.month);
        EXPECT_EQ(out.day, k.day);
        EXPECT_EQ(out.hour, k.hour);
    }
    EXPECT_DOUBLE_EQ(*cal.DateFromComponents({2024, 2, 29, 20, 34, 56}), kLeapNoon);
    EXPECT_FALSE(cal.DateFromComponents({10000, 1, 1}));
    EXPECT_FALSE(cal.DateFromComponents({0, 12, 31}));
}

TEST(Calendar, DaylightSavingZoneKeepsWallTime) {
    // Central Europe: summer time from the last Sunday of March, 02:00.
    ScopedTimeZone europe("CET-1CEST,M3.5.0,M10.5.0/3");
    Calendar cal = Calendar::Current();
    auto winter = cal.DateFromComponents({2024, 3, 30, 12, 0, 0});
    auto summer = cal.DateFromComponents({2024, 3, 31, 12, 0, 0});
    ASSERT_TRUE(winter && summer);
    EXPECT_DOUBLE_EQ(*summer - *winter, 23 * 3600);  // a 23-hour day
    EXPECT_EQ(cal.Components(*summer).hour, 12);
    EXPECT_EQ(cal.DaysBetween(*winter, *summer), 1);
}

TEST(Calendar, WholeDaysBetweenDatesDropIncompleteDays) {
    ScopedTimeZone china("CST-8");
    Calendar cal = Calendar::Current();
    auto at = [&](int64_t d, int64_t h, int64_t m) {
        return *cal.DateFromComponents({2024, 5, d, h, m, 0});
    };
    EXPECT_EQ(cal.DaysBetween(at(1, 10, 0), at(3, 9, 59)), 1);
    EXPECT_EQ(cal.DaysBetween(at(1, 10, 0), at(3, 10, 0)), 2);
    EXPECT_EQ(cal.DaysBetween(at(3, 10, 0), at(1, 10, 1)), -1);
    EXPECT_EQ(cal.DaysBetween(at(3, 10, 0), at(1, 10, 0)), -2);
    EXPECT_EQ(cal.DaysBetween(at(1, 23, 59), at(2, 0, 0)), 0);
    EXPECT_DOUBLE_EQ(cal.StartOfDay(at(2, 15, 30)), at(2, 0, 0));
}

TEST(DateFormatter, PatternsBothWays) {
    ScopedTimeZone china("CST-8");
    struct Case {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"yyyy-MM-dd", "2024-02-29"},
        {"yyyy-MM-dd HH:mm:ss", "2024-02-29 20:34:56"},
        {"yyyy-MM-dd HH:mm", "2024-02-29 20:34"},
        {"yyyyMMdd", "20240229"},
        {"yyyy年M月d日 EEEE", "2024年2月29日 星期四"},
        {"HH:mm:ss.SSS", "20:34:56.250"},
        {"'at' HH 'o''clock'", "at 20 o'clock"},
    };
    for (const Case& c : cases) {
        DateFormatter f(c.pattern);
        EXPECT_EQ(f.StringFromDate(kLeapNoon + 0.25), c.text) << c.pattern;
    }
    // Read back.
    EXPECT_DOUBLE_EQ(*DateFormatter("yyyy-MM-dd HH:mm:ss").DateFromString("2024-02-29 20:34:56"),
                     kLeapNoon);
    EXPECT_DOUBLE_EQ(
        *DateFormatter("yyyyMMdd", Calendar::WithGmtOffset(0)).DateFromString("19700102"), 86400);
    for (const char* bad :
         {"2024-2-29", "2024-02-30", "2024-13-01", "2024-02-29 ", "x2024-02-29", ""})
        EXPECT_FALSE(DateFormatter("yyyy-MM-dd").DateFromString(bad)) << bad;
    EXPECT_EQ(DateFormatter::WeekdayName(1), "星期日");
    EXPECT_EQ(DateFormatter::WeekdayName(7), "星期六");
    EXPECT_EQ(DateFormatter::WeekdayName(0), "");
}

TEST(DateFormatter, WeekBasedYearTakesTheLastDaysOfDecemberIntoTheNextYear) {
    Calendar gmt = Calendar::WithGmtOffset(0);
    auto day = [&](int64_t y, int64_t m, int64_t d) { return *gmt.DateFromComponents({y, m, d}); };
    DateFormatter week("YYYYMMdd", gmt);
    // 2024-12-29 is a Sunday: its week holds 1 January 2025.
    EXPECT_EQ(week.StringFromDate(day(2024, 12, 28)), "20241228");
    EXPECT_EQ(week.StringFromDate(day(2024, 12, 29)), "20251229");
    EXPECT_EQ(week.StringFromDate(day(2025, 1, 1)), "20250101");
    EXPECT_EQ(DateFormatter("yyyyMMdd", gmt).StringFromDate(day(2024, 12, 29)), "20241229");
}

TEST(DateFormatter, NowComesFromTheClockSeam) {
    clib::ManualClock clock(1709210096000LL);
    clib::ScopedClock scope(&clock);
    EXPECT_DOUBLE_EQ(platform::DateNow(), kLeapNoon);
    clock.Advance(1500);
    EXPECT_DOUBLE_EQ(platform::DateNow(), kLeapNoon + 1.5);
}

}  // namespace
