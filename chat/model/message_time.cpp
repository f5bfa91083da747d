#include "message_time.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "date/calendar.h"
#include "helpers/date_utils.h"

namespace chat {

std::string TimeFormat(const std::string& seconds) {
    // 0001-01-01 00:00:00 and 9999-12-31 23:59:59 UTC: the calendar counts
    // no further, and a number past them (from a push or the store) would
    // overflow its arithmetic.
    constexpr long long kFirst = -62135596800LL, kLast = 253402300799LL;
    errno = 0;
    const long long at = std::strtoll(seconds.c_str(), nullptr, 10);
    if (errno == ERANGE || at < kFirst || at > kLast) return {};
    const platform::DateComponents c = platform::Calendar::WithGmtOffset(0).Components(double(at));
    char text[40];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d+0000", int(c.year),
                  int(c.month), int(c.day), int(c.hour), int(c.minute), int(c.second));
    return text;
}

std::optional<double> ReadUtc(const std::string& text) {
    int y, mo, d, h, mi, s;
    if (text.size() < 19 || std::sscanf(text.substr(0, 19).c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &y,
                                        &mo, &d, &h, &mi, &s) != 6)
        return std::nullopt;
    platform::DateComponents c;
    c.year = y, c.month = mo, c.day = d, c.hour = h, c.minute = mi, c.second = s;
    return platform::Calendar::WithGmtOffset(0).DateFromComponents(c);
}

std::string MessageDateText(const std::string& time) {
    std::optional<double> moment = ReadUtc(time);
    if (!moment) return {};
    const shell::Date date(*moment);
    const shell::Date now = shell::Date::now();
    std::string day;
    if (date.year() != now.year()) {
        day = date.stringYearMonthDay();
    } else if (shell::Date::daysOffsetBetweenStartDate(date, now) > 2) {
        day = date.stringMonthDay();
    } else {
        day = date.stringYearMonthDayCompareToday();
    }
    const int hour = int(date.hour());
    const char* period;
    int shown = hour;
    if (hour >= 5 && hour < 12) {
        period = "上午";
    } else if (hour >= 12 && hour < 19) {
        period = "下午";
        shown = hour - 12;
    } else if (hour >= 19) {
        period = "晚上";
        shown = hour - 12;
    } else {
        period = "凌晨";
    }
    char clock[16];
    std::snprintf(clock, sizeof(clock), " %02d:%02d", shown, int(date.minute()));
    return day + period + clock;
}

bool ShowsDateLabel(const std::string& lastShown, const std::string& time) {
    if (lastShown.empty()) return true;
    std::optional<double> a = ReadUtc(lastShown), b = ReadUtc(time);
    return a && b && std::fabs(*b - *a) > 300;
}

}  // namespace chat
