#include "date/calendar.h"

#include <time.h>

#include <algorithm>
#include <cmath>

#include "clock/clock.h"

namespace platform {

namespace {

// The dates the calendar counts: 0001-01-01 00:00:00 to 9999-12-31 23:59:59
// GMT, the years DateFromComponents gives. A date read from outside may be
// any number: one beyond is taken at the nearer end, one that is no number
// as 1970-01-01, so that its whole seconds always fit the integers counted
// with.
constexpr double kFirstDate = -62135596800.0;
constexpr double kLastDate = 253402300799.0;

double CountedDate(double date) {
    return std::isnan(date) ? 0 : std::clamp(date, kFirstDate, kLastDate);
}

}  // namespace

double DateNow() { return double(clib::ClockWallMillis()) / 1000.0; }

// Howard Hinnant's algorithms for the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t* year, int64_t* month, int64_t* day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    *day = doy - (153 * mp + 2) / 5 + 1;
    *month = mp < 10 ? mp + 3 : mp - 9;
    *year = yoe + era * 400 + (*month <= 2);
}

int Calendar::DaysInMonth(int64_t year, int64_t month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

Calendar Calendar::Current() { return Calendar(true, 0); }
Calendar Calendar::WithGmtOffset(int64_t seconds) { return Calendar(false, seconds); }

int64_t Calendar::OffsetAt(double date) const {
    if (!m_device) return m_offset;
    tzset();
    const time_t t = time_t(std::floor(date));
    struct tm local {};
    if (localtime_r(&t, &local) == nullptr) return 0;
    return local.tm_gmtoff;
}

DateComponents Calendar::Components(double date) const {
    date = CountedDate(date);
    const int64_t whole = int64_t(std::floor(date)) + OffsetAt(date);
    int64_t days = whole / 86400;
    int64_t secs = whole % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    DateComponents c;
    CivilFromDays(days, &c.year, &c.month, &c.day);
    c.hour = secs / 3600;
    c.minute = secs / 60 % 60;
    c.second = secs % 60;
    // 1970-01-01 was a Thursday (weekday 5).
    c.weekday = int(((days % 7) + 7 + 4) % 7) + 1;
    return c;
}

std::optional<double> Calendar::DateFromComponents(const DateComponents& c) const {
    // Months carry into years first, then days, hours, minutes and seconds
    // into days through plain arithmetic.
    int64_t month0 = c.month - 1;
    int64_t year = c.year + (month0 >= 0 ? month0 / 12 : (month0 - 11) / 12);
    month0 -= (year - c.year) * 12;
    const int64_t days = DaysFromCivil(year, month0 + 1, 1) + (c.day - 1);
    const int64_t local = days * 86400 + c.hour * 3600 + c.minute * 60 + c.second;
    int64_t y = 0, m = 0, d = 0;
    CivilFromDays(local >= 0 ? local / 86400 : (local - 86399) / 86400, &y, &m, &d);
    if (y < 1 || y > 9999) return std::nullopt;
    if (!m_device) return double(local - m_offset);
    // The device's zone: the offset of the moment itself (tried twice so a
    // date beside a daylight-saving change lands on the right side).
    int64_t guess = local - OffsetAt(double(local));
    guess = local - OffsetAt(double(guess));
    return double(guess);
}

double Calendar::StartOfDay(double date) const {
    DateComponents c = Components(date);
    c.hour = c.minute = c.second = 0;
    return DateFromComponents(c).value_or(date);
}

int64_t Calendar::DaysBetween(double from, double to) const {
    const DateComponents a = Components(from);
    const DateComponents b = Components(to);
    int64_t days = DaysFromCivil(b.year, b.month, b.day) - DaysFromCivil(a.year, a.month, a.day);
    const double timeA =
        double(a.hour * 3600 + a.minute * 60 + a.second) + (from - std::floor(from));
    const double timeB = double(b.hour * 3600 + b.minute * 60 + b.second) + (to - std::floor(to));
    if (days > 0 && timeB < timeA) --days;
    if (days < 0 && timeB > timeA) ++days;
    return days;
}

}  // namespace platform
