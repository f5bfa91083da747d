#include "date_utils.h"

#include <cmath>
#include <cstdint>

#include "date/calendar.h"
#include "date/date_formatter.h"

namespace shell {
namespace {

using platform::Calendar;
using platform::DateComponents;
using platform::DateFormatter;

DateComponents LocalFields(double seconds) { return Calendar::Current().Components(seconds); }

// Fields beyond 32 bits name no date the calendar could count to.
bool InRange(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

}  // namespace

std::string WeekdayName(int number) { return DateFormatter::WeekdayName(number); }

Date Date::now() { return Date(platform::DateNow()); }

std::optional<Date> Date::dateWithYear(int64_t year, int64_t month, int64_t day, int64_t hour,
                                       int64_t minute, int64_t second) {
    for (int64_t v : {year, month, day, hour, minute, second})
        if (!InRange(v)) return std::nullopt;
    DateComponents c;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    c.second = second;
    std::optional<double> date = Calendar::Current().DateFromComponents(c);
    if (!date) return std::nullopt;
    return Date(*date);
}

Date Date::dateWithHour(int32_t hour, int32_t minute) {
    DateComponents c = LocalFields(now().m_seconds);
    c.hour = hour;
    c.minute = minute;
    c.second = 0;
    return Date(Calendar::Current().DateFromComponents(c).value_or(now().m_seconds));
}

Date Date::dateWithDaysFromNow(int64_t days) { return now().dateByAddingDays(days); }
Date Date::dateWithDaysBeforeNow(int64_t days) { return now().dateBySubtractingDays(days); }
Date Date::dateTomorrow() { return dateWithDaysFromNow(1); }
Date Date::dateYesterday() { return dateWithDaysBeforeNow(1); }
Date Date::dateWithHoursFromNow(int64_t n) { return Date(now().m_seconds + double(n) * 3600); }
Date Date::dateWithHoursBeforeNow(int64_t n) { return Date(now().m_seconds - double(n) * 3600); }
Date Date::dateWithMinutesFromNow(int64_t n) { return Date(now().m_seconds + double(n) * 60); }
Date Date::dateWithMinutesBeforeNow(int64_t n) { return Date(now().m_seconds - double(n) * 60); }

Date Date::dateStandardFormatTimeZeroWithDate(std::optional<Date> date) {
    std::string text = date.value_or(now()).stringYearMonthDay() + " 00:00:00";
    return dateFromString(text).value_or(Date());
}

std::optional<Date> Date::dateFromString(std::string_view text) {
    return dateFromString(text, timestampFormatString());
}

std::optional<Date> Date::dateFromString(std::string_view text, std::string_view format) {
    std::optional<double> date = DateFormatter(std::string(format)).DateFromString(text);
    if (!date) return std::nullopt;
    return Date(*date);
}

int64_t Date::daysOffsetBetweenStartDate(const Date& start, const Date& end) {
    return Calendar::Current().DaysBetween(start.m_seconds, end.m_seconds);
}

std::string Date::stringYearMonthDayWithDate(std::optional<Date> date) {
    return date.value_or(now()).stringYearMonthDay();
}

std::string Date::dateMonthDayWithDate(std::optional<Date> date) {
    return date.value_or(now()).stringMonthDay();
}

std::string Date::stringLoacalDate() {
    // The local fields of now, read as a GMT date and written in GMT: now
    // shifted by the device's offset from GMT.
    const double seconds = now().m_seconds;
    const Calendar gmt = Calendar::WithGmtOffset(0);
    const double shifted = gmt.DateFromComponents(LocalFields(seconds)).value_or(seconds);
    return DateFormatter(timestampFormatString(), gmt).StringFromDate(shifted);
}

int64_t Date::year() const { return LocalFields(m_seconds).year; }
int64_t Date::month() const { return LocalFields(m_seconds).month; }
int64_t Date::day() const { return LocalFields(m_seconds).day; }
int64_t Date::hour() const { return LocalFields(m_seconds).hour; }
int64_t Date::minute() const { return LocalFields(m_seconds).minute; }
int64_t Date::second() const { return LocalFields(m_seconds).second; }

std::string Date::weekday() const { return WeekdayName(LocalFields(m_seconds).weekday); }

bool Date::isEqualToDateIgnoringTime(const Date& other) const {
    const DateComponents a = LocalFields(m_seconds), b = LocalFields(other.m_seconds);
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

int64_t Date::daysBetweenCurrentDateAndDate() const {
    double diff = dateStandardFormatTimeZeroWithDate(*this).m_seconds -
                  dateStandardFormatTimeZeroWithDate(now()).m_seconds;
    return int64_t(std::trunc(diff / 86400.0));
}

std::string Date::stringYearMonthDayCompareToday() const {
    switch (daysBetweenCurrentDateAndDate()) {
        case -1:
            return "昨天";
        case 0:
            return "今天";
        case 1:
            return "明天";
        default:
            return stringYearMonthDay();
    }
}

std::string Date::timeHourMinuteWithPrefix(bool bPrefix, bool bSuffix) const {
    std::string text = timeHourMinute();
    bool bMorning = hour() < 13;
    if (bPrefix) text = (bMorning ? "上午" : "下午") + text;
    if (bSuffix) text = (bMorning ? "am" : "pm") + text;
    return text;
}

std::string Date::stringWithFormat(std::string_view format) const {
    return DateFormatter(std::string(format)).StringFromDate(m_seconds);
}

}  // namespace shell
