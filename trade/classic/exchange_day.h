// The trading day as the exchanges count it: the date in China Standard
// Time (UTC+8, without daylight saving), whatever the machine's time zone,
// read from the clock seam. Trade screens take "today" from it (today's
// orders, the default end of a date range), as the brokers' servers do.
#pragma once

#include <cstdint>
#include <string>

namespace trade {

// "yyyyMMdd" of the exchange's date at the wall time (ms since 1970).
std::string ExchangeDayText(int64_t wallMillis);
// Of now, on the clock seam.
std::string ExchangeDayText();

}  // namespace trade
