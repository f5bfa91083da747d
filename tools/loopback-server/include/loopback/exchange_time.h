// The exchanges' own time. Shanghai, Shenzhen and Hong Kong keep China
// Standard Time, eight hours ahead of UTC all year (no daylight saving), so
// the market answers the same for one instant whatever the machine's time
// zone. And the market's clock: the clock seam's wall time, moved by an
// offset the program may set so that a demonstration runs in a trading
// session at any hour.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace loopback {

// China Standard Time less UTC.
constexpr int64_t kExchangeUtcOffsetMillis = 8LL * 3600 * 1000;

// An instant on the exchanges' calendar.
struct ExchangeTime {
    int64_t day = 0;       // days since 1970-01-01 (exchange calendar)
    uint32_t seconds = 0;  // seconds since the exchange's midnight
    uint32_t date = 0;     // yyyymmdd
    uint32_t hhmmss = 0;
};

ExchangeTime ExchangeTimeAt(int64_t wall_millis);
// The wall time of a second of an exchange date (yyyymmdd).
int64_t ExchangeWallMillis(uint32_t date, uint32_t seconds_of_day);

// The market's wall time: the clock seam's wall time plus the market clock
// offset (0 unless the program set one).
int64_t MarketWallMillis();
int64_t MarketClockOffsetMillis();
void SetMarketClockOffsetMillis(int64_t offset);

// The market clock offset a setting asks for at the wall time `now`:
//   real                    none: the machine's clock
//   HH:MM[:SS]              that exchange time of the last Shanghai trading
//                           day on or before the exchange's today
//   YYYY-MM-DDTHH:MM[:SS]   that exchange date and time
//   +N or -N, N ending in s, m, h or d: that many seconds, minutes, hours
//                           or days ahead or behind
// The clock runs on from there. Nothing for a text of another form.
std::optional<int64_t> MarketClockOffsetFor(const std::string& setting, int64_t now);

}  // namespace loopback
