#include "date_utils.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "clock/clock.h"

namespace shell {
namespace {

struct tm LocalFields(double seconds) {
    time_t t = time_t(std::floor(seconds));
    struct tm fields {};
    localtime_r(&t, &fields);
    return fields;
}

double FromLocal(struct tm fields, double fraction = 0) {
    fields.tm_isdst = -1;
    return double(mktime(&fields)) + fraction;
}

// Formats the fields by a pattern; the tokens are taken longest first.
std::string Format(const struct tm& f, std::string_view format) {
    std::string out;
    char sz[16];
    for (size_t i = 0; i < format.size();) {
        std::string_view rest = format.substr(i);
        if (rest.substr(0, 4) == "yyyy") {
            std::snprintf(sz, sizeof(sz), "%04d", f.tm_year + 1900);
            i += 4;
        } else if (rest.substr(0, 2) == "MM") {
            std::snprintf(sz, sizeof(sz), "%02d", f.tm_mon + 1);
            i += 2;
        } else if (rest.substr(0, 2) == "dd") {
            std::snprintf(sz, sizeof(sz), "%02d", f.tm_mday);
            i += 2;
        } else if (rest.substr(0, 2) == "HH") {
            std::snprintf(sz, sizeof(sz), "%02d", f.tm_hour);
            i += 2;
        } else if (rest.substr(0, 2) == "mm") {
            std::snprintf(sz, sizeof(sz), "%02d", f.tm_min);
            i += 2;
        } else if (rest.substr(0, 2) == "ss") {
            std::snprintf(sz, sizeof(sz), "%02d", f.tm_sec);
            i += 2;
        } else {
            sz[0] = format[i];
            sz[1] = '\0';
            ++i;
        }
        out += sz;
    }
    return out;
}

// Reads exactly n digits.
bool Digits(std::string_view text, size_t& pos, size_t n, int& value) {
    if (pos + n > text.size()) return false;
    value = 0;
    for (size_t k = 0; k < n; ++k) {
        char c = text[pos + k];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += n;
    return true;
}

}  // namespace

std::string WeekdayName(int number) {
    static const char* const kNames[7] = {"星期日", "星期一", "星期二", "星期三",
                                          "星期四", "星期五", "星期六"};
    return number >= 1 && number <= 7 ? kNames[number - 1] : "";
}

Date Date::now() { return Date(double(clib::ClockWallMillis()) / 1000.0); }

std::optional<Date> Date::dateWithYear(int64_t year, int64_t month, int64_t day, int64_t hour,
                                       int64_t minute, int64_t second) {
    if (year < -100000 || year > 100000) return std::nullopt;
    struct tm f {};
    f.tm_year = int(year - 1900);
    f.tm_mon = int(month - 1);
    f.tm_mday = int(day);
    f.tm_hour = int(hour);
    f.tm_min = int(minute);
    f.tm_sec = int(second);
    return Date(FromLocal(f));
}

Date Date::dateWithHour(int32_t hour, int32_t minute) {
    struct tm f = LocalFields(now().m_seconds);
    f.tm_hour = hour;
    f.tm_min = minute;
    f.tm_sec = 0;
    return Date(FromLocal(f));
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
    struct tm f {};
    f.tm_mday = 1;
    f.tm_year = 70;
    size_t pos = 0;
    for (size_t i = 0; i < format.size();) {
        std::string_view rest = format.substr(i);
        int v = 0;
        if (rest.substr(0, 4) == "yyyy") {
            if (!Digits(text, pos, 4, v)) return std::nullopt;
            f.tm_year = v - 1900;
            i += 4;
            continue;
        }
        struct {
            const char* token;
            int* pField;
            int offset;
            int max;
        } two[] = {{"MM", &f.tm_mon, -1, 12},
                   {"dd", &f.tm_mday, 0, 31},
                   {"HH", &f.tm_hour, 0, 23},
                   {"mm", &f.tm_min, 0, 59},
                   {"ss", &f.tm_sec, 0, 59}};
        bool bToken = false;
        for (auto& t : two) {
            if (rest.substr(0, 2) != t.token) continue;
            if (!Digits(text, pos, 2, v) || v > t.max) return std::nullopt;
            if ((t.pField == &f.tm_mon || t.pField == &f.tm_mday) && v == 0) return std::nullopt;
            *t.pField = v + t.offset;
            i += 2;
            bToken = true;
            break;
        }
        if (bToken) continue;
        if (pos >= text.size() || text[pos] != format[i]) return std::nullopt;
        ++pos;
        ++i;
    }
    if (pos != text.size()) return std::nullopt;
    return Date(FromLocal(f));
}

int64_t Date::daysOffsetBetweenStartDate(const Date& start, const Date& end) {
    Date s0 = dateStandardFormatTimeZeroWithDate(start);
    Date e0 = dateStandardFormatTimeZeroWithDate(end);
    int64_t days = int64_t(std::llround((e0.m_seconds - s0.m_seconds) / 86400.0));
    double sTime = start.m_seconds - s0.m_seconds;
    double eTime = end.m_seconds - e0.m_seconds;
    if (days > 0 && eTime < sTime) --days;
    if (days < 0 && eTime > sTime) ++days;
    return days;
}

std::string Date::stringYearMonthDayWithDate(std::optional<Date> date) {
    return date.value_or(now()).stringYearMonthDay();
}

std::string Date::dateMonthDayWithDate(std::optional<Date> date) {
    return date.value_or(now()).stringMonthDay();
}

std::string Date::stringLoacalDate() {
    double seconds = now().m_seconds;
    struct tm local = LocalFields(seconds);
    time_t shifted = time_t(std::floor(seconds)) + local.tm_gmtoff;
    struct tm utc {};
    gmtime_r(&shifted, &utc);
    return Format(utc, "yyyy-MM-dd HH:mm:ss");
}

int64_t Date::year() const { return LocalFields(m_seconds).tm_year + 1900; }
int64_t Date::month() const { return LocalFields(m_seconds).tm_mon + 1; }
int64_t Date::day() const { return LocalFields(m_seconds).tm_mday; }
int64_t Date::hour() const { return LocalFields(m_seconds).tm_hour; }
int64_t Date::minute() const { return LocalFields(m_seconds).tm_min; }
int64_t Date::second() const { return LocalFields(m_seconds).tm_sec; }

std::string Date::weekday() const { return WeekdayName(LocalFields(m_seconds).tm_wday + 1); }

bool Date::isEqualToDateIgnoringTime(const Date& other) const {
    struct tm a = LocalFields(m_seconds), b = LocalFields(other.m_seconds);
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday;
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
    return Format(LocalFields(m_seconds), format);
}

}  // namespace shell
