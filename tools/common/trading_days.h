// The days the markets of the tools trade: weekends and the exchanges'
// closing days are shut, and Hong Kong closes at noon on its half days
// (Christmas Eve and New Year's Eve, when they fall on a weekday). The
// closing days are the fixed-date ones of each year; the moving feasts
// (the lunar new year, Easter) are not in the table. Dates are yyyymmdd.
#pragma once

#include <chrono>
#include <cstdint>

namespace tools {

enum class DayKind { kClosed, kHalfDay, kFullDay };

// Days since 1970-01-01 of a date, and back.
inline int64_t DayNumber(uint32_t date) {
    using namespace std::chrono;
    const year_month_day ymd{year(int(date / 10000)), month(date / 100 % 100), day(date % 100)};
    return sys_days(ymd).time_since_epoch().count();
}

inline uint32_t DateOfDayNumber(int64_t number) {
    using namespace std::chrono;
    const year_month_day ymd{sys_days(days(number))};
    return uint32_t(int(ymd.year()) * 10000 + int(unsigned(ymd.month())) * 100 +
                    int(unsigned(ymd.day())));
}

// The kind of a day in Shanghai and Shenzhen (hongKong false) or Hong Kong.
inline DayKind TradingDayKind(bool hongKong, uint32_t date) {
    using namespace std::chrono;
    const weekday wd{sys_days(days(DayNumber(date)))};
    if (wd == Saturday || wd == Sunday) return DayKind::kClosed;
    const uint32_t md = date % 10000;
    if (hongKong) {
        if (md == 101 || md == 501 || md == 701 || md == 1001 || md == 1225 || md == 1226)
            return DayKind::kClosed;
        if (md == 1224 || md == 1231) return DayKind::kHalfDay;
        return DayKind::kFullDay;
    }
    if (md == 101 || (md >= 501 && md <= 505) || (md >= 1001 && md <= 1007))
        return DayKind::kClosed;
    return DayKind::kFullDay;
}

inline bool IsTradingDay(bool hongKong, uint32_t date) {
    return TradingDayKind(hongKong, date) != DayKind::kClosed;
}

// The trading day `steps` trading days after (steps > 0) or before a date;
// 0 steps gives the date itself.
inline uint32_t TradingDaysFrom(bool hongKong, uint32_t date, int steps) {
    int64_t n = DayNumber(date);
    const int dir = steps < 0 ? -1 : 1;
    for (int left = steps < 0 ? -steps : steps; left > 0;) {
        n += dir;
        if (IsTradingDay(hongKong, DateOfDayNumber(n))) --left;
    }
    return DateOfDayNumber(n);
}

}  // namespace tools
