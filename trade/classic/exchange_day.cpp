#include "exchange_day.h"

#include "clock/clock.h"
#include "date/date_formatter.h"

namespace trade {

namespace {
constexpr int64_t kExchangeOffsetSeconds = 8 * 3600;
}

std::string ExchangeDayText(int64_t wallMillis) {
    // The calendar counts whole seconds towards the past, so that a time
    // before 1970 keeps its day.
    return platform::DateFormatter("yyyyMMdd",
                                   platform::Calendar::WithGmtOffset(kExchangeOffsetSeconds))
        .StringFromDate(double(wallMillis) / 1000.0);
}

std::string ExchangeDayText() { return ExchangeDayText(clib::ClockWallMillis()); }

}  // namespace trade
