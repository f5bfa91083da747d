// The simulated account's tests' fixture: a table of quotes (each change a
// new market tick) on a manual clock at 10:00 of a trading morning in
// UTC+8.
#pragma once

#include <gtest/gtest.h>
#include <time.h>

#include <map>
#include <optional>
#include <string>

#include "clock.h"
#include "loopback/sim_account.h"
#include "scoped_time_zone.h"

namespace simfixture {

using namespace loopback;

// 2026-12-15 at the given local time in UTC+8.
inline int64_t SimWallAt(int hour, int minute, int day = 15) {
    struct tm t {};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = day;
    t.tm_hour = hour - 8;
    t.tm_min = minute;
    return static_cast<int64_t>(timegm(&t)) * 1000;
}

class SimQuoteFixture : public ::testing::Test {
protected:
    SimQuoteFixture() : clock_(SimWallAt(10, 0)), scoped_(&clock_) {}

    // A quote whose best levels hold `volume` shares; every change is a new
    // market tick.
    void Set(const std::string& code, int kind, int64_t last, int64_t close, int64_t volume) {
        SimQuote& q = quotes_[code];
        q.kind = kind;
        q.code = code;
        q.name = "样本" + code;
        q.last = last;
        q.close = close;
        q.decimals = kind == kSimHongKong ? 3 : 2;
        if (kind != kSimHongKong) {
            q.limit_up = close + close / 10;
            q.limit_down = close - close / 10;
        }
        for (int i = 0; i < 5; ++i) {
            q.bid[i] = last - 10 * i;
            q.ask[i] = last + 10 * (i + 1);
            q.bid_volume[i] = volume;
            q.ask_volume[i] = volume;
        }
        q.tick = ++ticks_;
    }

    SimMarket Market() {
        return [this](const std::string& code, int kind) -> std::optional<SimQuote> {
            auto it = quotes_.find(code);
            if (it == quotes_.end() || (kind >= 0 && it->second.kind != kind)) return std::nullopt;
            SimQuote q = it->second;
            q.open = SimMarketOpen(q.kind, SimNowTime());
            return q;
        };
    }

    ScopedTimeZone zone_{"CST-8"};
    clib::ManualClock clock_;
    clib::ScopedClock scoped_;
    std::map<std::string, SimQuote> quotes_;
    uint64_t ticks_ = 0;
};

}  // namespace simfixture
