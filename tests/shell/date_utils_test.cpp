// Date helpers by a table of dates in a fixed time zone (UTC+8) with the
// clock set to 2026-12-14 10:00 local time.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "clock/clock.h"
#include "date_utils.h"
#include "scoped_time_zone.h"

namespace {

using shell::Date;

constexpr int64_t kNowMillis = 1797213600000LL;  // 2026-12-14 02:00 UTC

class DateUtilsTest : public ::testing::Test {
protected:
    static Date At(int y, int mo, int d, int h, int mi, int s = 0) {
        return *Date::dateWithYear(y, mo, d, h, mi, s);
    }

    ScopedTimeZone m_zone{"CST-8"};
    clib::ManualClock m_clock{kNowMillis};
    clib::ScopedClock m_scoped{&m_clock};
};

TEST_F(DateUtilsTest, DayLabelsAndWeekdays) {
    struct Case {
        Date date;
        const char* label;
        const char* weekday;
    };
    const Case cases[] = {
        {At(2026, 12, 13, 23, 59), "昨天", "星期日"},
        {At(2026, 12, 14, 0, 0), "今天", "星期一"},
        {At(2026, 12, 14, 23, 59, 59), "今天", "星期一"},
        {At(2026, 12, 15, 0, 0), "明天", "星期二"},
        {At(2026, 12, 16, 0, 0), "2026-12-16", "星期三"},
        {At(2026, 12, 12, 12, 0), "2026-12-12", "星期六"},
        {At(2027, 1, 1, 8, 0), "2027-01-01", "星期五"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.date.stringYearMonthDayCompareToday(), c.label) << c.date.string();
        EXPECT_EQ(c.date.weekday(), c.weekday) << c.date.string();
    }
    EXPECT_EQ(shell::WeekdayName(0), "");
    EXPECT_EQ(shell::WeekdayName(8), "");
}

TEST_F(DateUtilsTest, HalfDayLabels) {
    struct Case {
        int hour, minute;
        bool prefix, suffix;
        const char* text;
    };
    const Case cases[] = {{12, 30, true, false, "上午12:30"}, {12, 30, false, true, "am12:30"},
                          {13, 5, true, false, "下午13:05"},  {9, 30, true, true, "am上午09:30"},
                          {0, 0, true, false, "上午00:00"},   {23, 59, false, true, "pm23:59"},
                          {13, 0, false, false, "13:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(At(2026, 12, 14, c.hour, c.minute).timeHourMinuteWithPrefix(c.prefix, c.suffix),
                  c.text);
    EXPECT_EQ(At(2026, 12, 14, 8, 5).timeHourMinuteWithPrefix(), "上午08:05");
    EXPECT_EQ(At(2026, 12, 14, 18, 5).timeHourMinuteWithSuffix(), "pm18:05");
}

TEST_F(DateUtilsTest, FormatsAndParsing) {
    Date d = At(2015, 3, 5, 9, 30, 7);
    EXPECT_EQ(d.stringMonthDay(), "03.05");
    EXPECT_EQ(d.stringYearMonthDay(), "2015-03-05");
    EXPECT_EQ(d.string(), "2015-03-05 09:30:07");
    EXPECT_EQ(d.stringCutSeconds(), "2015-03-05 09:30");
    EXPECT_EQ(d.stringTime(), "09:30");
    EXPECT_EQ(d.stringWithFormat("yyyy/MM/dd HH-mm-ss"), "2015/03/05 09-30-07");
    EXPECT_EQ(d.year() * 10000 + d.month() * 100 + d.day(), 20150305);
    EXPECT_EQ(d.hour() * 10000 + d.minute() * 100 + d.second(), 93007);
    EXPECT_FALSE(Date::dateFromString("2015-03-05").has_value());
    EXPECT_FALSE(Date::dateFromString("2015-03-05 09:30:00x").has_value());
    EXPECT_FALSE(Date::dateFromString("2015-13-05 09:30:00").has_value());
    EXPECT_EQ(Date::dateFromString("2015-03-05 09:30:07").value(), d);
    EXPECT_EQ(Date::dateFromString("05.03.2015", "dd.MM.yyyy").value(), At(2015, 3, 5, 0, 0));
    EXPECT_EQ(Date::stringYearMonthDayWithDate(std::nullopt), "2026-12-14");
    EXPECT_EQ(Date::dateMonthDayWithDate(d), "03.05");
    EXPECT_EQ(Date::stringLoacalDate(), "2026-12-14 10:00:00");
    EXPECT_EQ(Date::dbFormatString(), "yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(Date::timestampFormatStringSubSeconds(), "yyyy-MM-dd HH:mm");
}

// A text that names no real date gives none, rather than a date carried
// into the next month; fields given as numbers still carry.
TEST_F(DateUtilsTest, TextsOfNoRealDateGiveNone) {
    const struct {
        const char* text;
        const char* format;  // nullptr: the timestamp format
        const char* want;    // nullptr: none
    } cases[] = {
        {"2015-02-30 09:30:00", nullptr, nullptr},
        {"2015-02-29 00:00:00", nullptr, nullptr},
        {"2016-02-29 00:00:00", nullptr, "2016-02-29 00:00:00"},
        {"2015-04-31 12:00:00", nullptr, nullptr},
        {"2015-12-31 23:59:59", nullptr, "2015-12-31 23:59:59"},
        {"2015-01-00 12:00:00", nullptr, nullptr},
        {"2015-03-05 24:00:00", nullptr, nullptr},
        {"31.04.2015", "dd.MM.yyyy", nullptr},
        {"30.04.2015", "dd.MM.yyyy", "2015-04-30 00:00:00"},
    };
    for (const auto& c : cases) {
        std::optional<Date> d =
            c.format ? Date::dateFromString(c.text, c.format) : Date::dateFromString(c.text);
        ASSERT_EQ(d.has_value(), c.want != nullptr) << c.text;
        if (d) {
            EXPECT_EQ(d->string(), c.want);
        }
    }
    EXPECT_EQ(Date::dateWithYear(2015, 2, 30, 9, 30, 0)->string(), "2015-03-02 09:30:00");
    EXPECT_EQ(Date::dateWithYear(2015, 13, 1, 0, 0, 0)->string(), "2016-01-01 00:00:00");
    EXPECT_FALSE(Date::dateWithYear(2015, 1, 1, INT64_MAX, 0, 0).has_value());
    EXPECT_FALSE(Date::dateWithYear(10000, 1, 1, 0, 0, 0).has_value());
}

TEST_F(DateUtilsTest, ArithmeticAndDayOffsets) {
    Date now = Date::now();
    EXPECT_EQ(now.dateByAddingDays(-1), now.dateBySubtractingDays(1));
    EXPECT_EQ(Date::dateTomorrow().Seconds() - now.Seconds(), 86400);
    EXPECT_EQ(Date::dateYesterday().Seconds() - now.Seconds(), -86400);
    EXPECT_EQ(Date::dateWithHoursBeforeNow(2).Seconds() - now.Seconds(), -7200);
    EXPECT_EQ(Date::dateWithMinutesFromNow(3).Seconds() - now.Seconds(), 180);
    EXPECT_EQ(Date::dateWithDaysFromNow(2).stringYearMonthDay(), "2026-12-16");
    EXPECT_EQ(Date::dateWithHour(9, 30), At(2026, 12, 14, 9, 30));
    EXPECT_EQ(Date::dateStandardFormatTimeZeroWithDate(std::nullopt), At(2026, 12, 14, 0, 0));
    Date start = At(2026, 3, 1, 10, 0);
    EXPECT_EQ(Date::daysOffsetBetweenStartDate(start, At(2026, 3, 2, 9, 0)), 0);
    EXPECT_EQ(Date::daysOffsetBetweenStartDate(start, At(2026, 3, 2, 10, 0)), 1);
    EXPECT_EQ(Date::daysOffsetBetweenStartDate(start, At(2026, 2, 28, 10, 0)), -1);
    EXPECT_EQ(Date::daysOffsetBetweenStartDate(start, At(2026, 2, 28, 11, 0)), 0);
    EXPECT_EQ(Date::daysOffsetBetweenStartDate(start, At(2027, 3, 1, 10, 0)), 365);
    EXPECT_TRUE(start.isEqualToDateIgnoringTime(At(2026, 3, 1, 23, 59)));
    EXPECT_FALSE(start.isEqualToDateIgnoringTime(At(2026, 3, 2, 0, 0)));
    EXPECT_EQ(At(2026, 12, 17, 1, 0).daysBetweenCurrentDateAndDate(), 3);
}

}  // namespace
