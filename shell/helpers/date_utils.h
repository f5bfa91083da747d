// Date helpers: dates built from calendar fields, broken into fields, moved
// by fixed day, hour and minute lengths, and turned into and out of the
// client's fixed text formats, with Chinese labels for today, yesterday,
// tomorrow, the weekday and the half of the day. Built on the platform's
// dates: the Gregorian calendar in the device's time zone, patterns of its
// date formatter, and "now" from the base runtime's clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

class Date {
public:
    // Seconds since 1970-01-01 UTC.
    explicit Date(double seconds = 0) : m_seconds(seconds) {}
    double Seconds() const { return m_seconds; }
    bool operator==(const Date& other) const = default;

    static Date now();
    // Fields past their range carry over as the calendar counts (month 13
    // is January of the next year); nothing for fields beyond 32 bits or a
    // year outside 1..9999 after carrying.
    static std::optional<Date> dateWithYear(int64_t year, int64_t month, int64_t day, int64_t hour,
                                            int64_t minute, int64_t second);
    static Date dateWithHour(int32_t hour, int32_t minute);
    static Date dateWithDaysFromNow(int64_t days);
    static Date dateWithDaysBeforeNow(int64_t days);
    static Date dateTomorrow();
    static Date dateYesterday();
    static Date dateWithHoursFromNow(int64_t hours);
    static Date dateWithHoursBeforeNow(int64_t hours);
    static Date dateWithMinutesFromNow(int64_t minutes);
    static Date dateWithMinutesBeforeNow(int64_t minutes);
    // 00:00:00 of the date's day (now's when none is given).
    static Date dateStandardFormatTimeZeroWithDate(std::optional<Date> date);
    // The date a text shows in the timestamp format, or in a pattern;
    // nothing when the text does not match or names no real date
    // (2015-02-30).
    static std::optional<Date> dateFromString(std::string_view text);
    static std::optional<Date> dateFromString(std::string_view text, std::string_view format);
    static int64_t daysOffsetBetweenStartDate(const Date& start, const Date& end);

    static std::string dateFormatString() { return "yyyy-MM-dd"; }
    static std::string timeFormatString() { return "HH:mm:ss"; }
    static std::string timestampFormatString() { return "yyyy-MM-dd HH:mm:ss"; }
    static std::string timestampFormatStringSubSeconds() { return "yyyy-MM-dd HH:mm"; }
    static std::string dbFormatString() { return timestampFormatString(); }
    static std::string stringYearMonthDayWithDate(std::optional<Date> date);
    static std::string dateMonthDayWithDate(std::optional<Date> date);
    static std::string stringLoacalDate();

    int64_t year() const;
    int64_t month() const;
    int64_t day() const;
    int64_t hour() const;
    int64_t minute() const;
    int64_t second() const;
    // "星期日" to "星期六".
    std::string weekday() const;
    bool isEqualToDateIgnoringTime(const Date& other) const;
    Date dateByAddingDays(int64_t days) const { return Date(m_seconds + double(days) * 86400); }
    Date dateBySubtractingDays(int64_t days) const {
        return Date(m_seconds - double(days) * 86400);
    }
    int64_t daysBetweenCurrentDateAndDate() const;
    // "昨天", "今天", "明天" or the date.
    std::string stringYearMonthDayCompareToday() const;
    std::string stringTime() const { return stringWithFormat("HH:mm"); }
    std::string timeHourMinute() const { return stringWithFormat("HH:mm"); }
    std::string timeHourMinuteWithPrefix(bool bPrefix, bool bSuffix) const;
    std::string timeHourMinuteWithPrefix() const { return timeHourMinuteWithPrefix(true, false); }
    std::string timeHourMinuteWithSuffix() const { return timeHourMinuteWithPrefix(false, true); }
    std::string stringMonthDay() const { return stringWithFormat("MM.dd"); }
    std::string stringYearMonthDay() const { return stringWithFormat("yyyy-MM-dd"); }
    std::string stringYearMonthDayHourMinuteSecond() const {
        return stringWithFormat("yyyy-MM-dd HH:mm:ss");
    }
    std::string string() const { return stringYearMonthDayHourMinuteSecond(); }
    std::string stringCutSeconds() const { return stringWithFormat("yyyy-MM-dd HH:mm"); }
    // The date in a pattern of the platform's date formatter.
    std::string stringWithFormat(std::string_view format) const;

private:
    double m_seconds;
};

// Weekday name of a calendar weekday number (1 Sunday to 7 Saturday).
std::string WeekdayName(int number);

}  // namespace shell
