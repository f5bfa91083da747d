// The exchanges' calendar in plain arithmetic on UTC milliseconds: no time
// zone database and no process-wide TZ are read.
#include "loopback/exchange_time.h"

#include <atomic>

#include "clock.h"
#include "trading_days.h"

namespace loopback {
namespace {

std::atomic<int64_t> g_market_offset{0};

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Digits only, as a number; nothing for an empty or non-digit text.
std::optional<int64_t> Digits(const std::string& text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    int64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// "HH:MM" or "HH:MM:SS" as seconds of the day.
std::optional<uint32_t> TimeOfDay(const std::string& text) {
    if (text.size() != 5 && text.size() != 8) return std::nullopt;
    if (text[2] != ':' || (text.size() == 8 && text[5] != ':')) return std::nullopt;
    const auto h = Digits(text.substr(0, 2)), m = Digits(text.substr(3, 2));
    const auto s = text.size() == 8 ? Digits(text.substr(6, 2)) : std::optional<int64_t>(0);
    if (!h || !m || !s || *h > 23 || *m > 59 || *s > 59) return std::nullopt;
    return static_cast<uint32_t>(*h * 3600 + *m * 60 + *s);
}

// "YYYY-MM-DD" as yyyymmdd, a real date of 1990 to 2099.
std::optional<uint32_t> Date(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto y = Digits(text.substr(0, 4)), m = Digits(text.substr(5, 2)),
               d = Digits(text.substr(8, 2));
    if (!y || !m || !d || *y < 1990 || *y > 2099 || *m < 1 || *m > 12 || *d < 1) return std::nullopt;
    const auto date = static_cast<uint32_t>(*y * 10000 + *m * 100 + *d);
    if (tools::DateOfDayNumber(tools::DayNumber(date)) != date) return std::nullopt;  // 02-30
    return date;
}

}  // namespace

ExchangeTime ExchangeTimeAt(int64_t wall_millis) {
    const int64_t seconds = FloorDiv(wall_millis + kExchangeUtcOffsetMillis, 1000);
    ExchangeTime out;
    out.day = FloorDiv(seconds, 86400);
    out.seconds = static_cast<uint32_t>(seconds - out.day * 86400);
    out.date = tools::DateOfDayNumber(out.day);
    out.hhmmss = out.seconds / 3600 * 10000 + out.seconds / 60 % 60 * 100 + out.seconds % 60;
    return out;
}

int64_t ExchangeWallMillis(uint32_t date, uint32_t seconds_of_day) {
    return (tools::DayNumber(date) * 86400 + seconds_of_day) * 1000 - kExchangeUtcOffsetMillis;
}

int64_t MarketWallMillis() {
    return clib::ClockWallMillis() + g_market_offset.load(std::memory_order_relaxed);
}

int64_t MarketClockOffsetMillis() { return g_market_offset.load(std::memory_order_relaxed); }

void SetMarketClockOffsetMillis(int64_t offset) {
    g_market_offset.store(offset, std::memory_order_relaxed);
}

std::optional<int64_t> MarketClockOffsetFor(const std::string& setting, int64_t now) {
    if (setting == "real") return 0;
    if (setting.size() >= 3 && (setting[0] == '+' || setting[0] == '-')) {
        static const std::pair<char, int64_t> kUnits[] = {
            {'s', 1000}, {'m', 60000}, {'h', 3600000}, {'d', 86400000}};
        // At most ten years either way: the calendar runs from 1990 to 2099.
        const auto n = Digits(setting.substr(1, setting.size() - 2));
        for (const auto& [unit, millis] : kUnits)
            if (n && setting.back() == unit && *n * millis <= 3650LL * 86400000)
                return (setting[0] == '-' ? -1 : 1) * *n * millis;
        return std::nullopt;
    }
    uint32_t date = 0;
    std::string time = setting;
    if (setting.size() > 11 && setting[10] == 'T') {
        const auto d = Date(setting.substr(0, 10));
        if (!d) return std::nullopt;
        date = *d;
        time = setting.substr(11);
    }
    const auto seconds = TimeOfDay(time);
    if (!seconds) return std::nullopt;
    if (date == 0) {
        date = ExchangeTimeAt(now).date;
        if (!tools::IsTradingDay(false, date)) date = tools::TradingDaysFrom(false, date, -1);
    }
    return ExchangeWallMillis(date, *seconds) - now;
}

}  // namespace loopback
