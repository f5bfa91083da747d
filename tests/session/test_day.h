// The fixed local day the quote-side tests set their clock on (2026-03-03),
// so that quotes dated 20260303 are of today.
#pragma once

#include <cstdint>
#include <ctime>

// Wall milliseconds of a local time of that day.
inline int64_t LocalMillis(int nHour, int nMinute, int nSecond = 0) {
    struct tm day = {};
    day.tm_year = 2026 - 1900;
    day.tm_mon = 2;
    day.tm_mday = 3;
    day.tm_hour = nHour;
    day.tm_min = nMinute;
    day.tm_sec = nSecond;
    day.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&day)) * 1000;
}
