#include "exchange_day.h"

#include <cstdio>
#include <ctime>

#include "clock/clock.h"

namespace trade {

namespace {
constexpr int64_t kExchangeOffsetSeconds = 8 * 3600;
}

std::string ExchangeDayText(int64_t wallMillis) {
    // Whole seconds towards the past, so that a time before 1970 keeps its
    // day.
    int64_t seconds = wallMillis / 1000 - (wallMillis % 1000 < 0 ? 1 : 0);
    const time_t shifted = time_t(seconds + kExchangeOffsetSeconds);
    struct tm day {};
    gmtime_r(&shifted, &day);
    char text[48];
    std::snprintf(text, sizeof text, "%04d%02d%02d", day.tm_year + 1900, day.tm_mon + 1,
                  day.tm_mday);
    return text;
}

std::string ExchangeDayText() { return ExchangeDayText(clib::ClockWallMillis()); }

}  // namespace trade
