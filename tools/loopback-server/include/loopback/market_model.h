// The loopback server's market: the few hundred invented securities of the
// tools' shared table (tools/common/securities.h) of the Shanghai (market 1),
// Shenzhen (market 0) and Hong Kong (market 31) markets, with the index codes
// 999999, 399001 and 399006, whose prices move
// deterministically from a seed and the time.
//
// Every quote, minute point, tick and bar is a function of the seed, the
// security and the wall time, read on the exchanges' calendar (UTC+8,
// loopback/exchange_time.h) whatever the machine's zone, so two models of one seed
// agree and a test that sets the clock knows what the server will answer
// (the model only keeps, for speed, points of each security's walk it has
// worked out). The markets trade on the days of the tools' calendar
// (tools/common/trading_days.h): no weekends, its closing days; on a day
// without trading the quote, minutes and ticks are those of the last
// trading day, closed. Day closes follow a seeded random walk with drift
// and changing volatility (see Walk in the source). The trading day runs
// by the sessions of the tools' trading-time table
// (tools/common/trading_times.h), the one the client's pack carries:
// 09:30-11:30 and 13:00-15:00, Hong Kong 09:30-12:00 and 13:00-16:00; before
// the open the quote, minutes, ticks and bars are those of the last
// trading day, closed (today has no open, bar or tick yet), in the lunch
// break and after the close those of the day so far. Prices stay within 9% of the
// previous close and are rounded to the security's decimals; the total
// volume and amount never decrease during a day.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace loopback {

constexpr uint16_t kMarketShenzhen = 0;
constexpr uint16_t kMarketShanghai = 1;
constexpr uint16_t kMarketHongKong = 31;

// How old the Hong Kong quotes are that a connection without the real-time
// Hong Kong right is served, as the exchange's delayed feed is.
constexpr int64_t kHongKongDelayMillis = 15 * 60 * 1000;

// While one lives, every quote, minute point, tick and bar this thread works
// out for a Hong Kong security is that of `delay_millis` earlier: the
// server answers a connection without the real-time right under one. Scopes
// nest; the innermost holds.
class HongKongDelayScope {
public:
    explicit HongKongDelayScope(int64_t delay_millis);
    ~HongKongDelayScope();
    HongKongDelayScope(const HongKongDelayScope&) = delete;
    HongKongDelayScope& operator=(const HongKongDelayScope&) = delete;

private:
    int64_t previous_;
};

struct Security {
    uint16_t market = 0;
    std::string code;
    std::string name;      // UTF-8
    std::string name_gbk;  // the same name as the wire carries it
    std::string initials;  // upper-case initials of the name, then its digits
    bool index = false;
    uint8_t decimals = 2;
    float base_price = 0;       // the level the previous closes wander around
    float total_shares = 0;     // in ten thousands
    float tradable_shares = 0;  // in ten thousands
    float earnings_per_share = 0;
    float assets_per_share = 0;
    uint32_t industry = 0;  // 1-based number of the shared industry table
    uint32_t listed = 0;    // listing date YYYYMMDD; 0 for indexes
    uint32_t ordinal = 0;   // place in the model's list (sectors: after the table's)
    // A sector index: the ordinals of its member stocks (empty for every
    // other security).
    std::vector<uint32_t> members;
};

struct Level {
    float buy_price = 0;
    uint32_t buy_volume = 0;
    uint16_t buy_seats = 0;
    float sell_price = 0;
    uint32_t sell_volume = 0;
    uint16_t sell_seats = 0;
};

constexpr int kLevels = 5;

struct Quote {
    uint32_t date = 0;  // YYYYMMDD
    uint32_t time = 0;  // HHMMSS
    uint32_t item = 0;  // trading seconds of the day so far (changes with the quote)
    float close = 0;    // previous close
    float open = 0, high = 0, low = 0, now = 0;
    float lead = 0;
    uint32_t volume = 0;  // shares (indexes: lots)
    float amount = 0;
    uint32_t inside = 0, outside = 0;
    uint8_t direction = 0;  // 0 level, 1 up, 2 down (the last trade's side)
    uint32_t trades = 0;
    uint32_t last_volume = 0;  // volume of the last tick
    float volume_ratio = 0;
    float turnover = 0;  // percent of the tradable shares
    float average = 0;
    float limit_up = 0, limit_down = 0;  // 0: no limit
    Level levels[kLevels];
};

struct MinutePoint {
    int16_t minute = 0;  // minutes from midnight
    float price = 0;
    float average = 0;
    uint32_t volume = 0;  // volume of the minute
};

struct Tick {
    uint32_t seconds = 0;  // seconds from midnight
    float price = 0;
    uint32_t volume = 0;
    uint16_t direction = 0;
};

struct Bar {
    uint32_t date = 0;
    uint32_t time = 0;
    float open = 0, high = 0, low = 0, close = 0;
    float amount = 0;
    float volume = 0;
};

struct NewShare {
    uint16_t market = 0;
    std::string code;
    std::string name_gbk;
    uint32_t date = 0;  // subscription date YYYYMMDD
    float price = 0;
    float pe = 0;
    uint32_t subscribe_code = 0;
    float max_shares = 0;      // A shares: 10,000 shares; Hong Kong: the entry fee
    uint32_t result_date = 0;  // ballot results (A shares); last subscription day (Hong Kong)
    uint32_t list_date = 0;    // listing day
    float upper_price = 0;     // top of the offer price range (Hong Kong), else 0
};

// The new-share calendar of the A-share markets (hongKong false) or Hong
// Kong around a day (yyyymmdd): one issue opens for subscription on each
// trading day, its ballot results (A shares) or its last subscription day
// (Hong Kong) and its listing following on later trading days; the issues
// whose subscription opened in the last ten trading days or opens in the
// next three are listed, oldest first.
std::vector<NewShare> ShareCalendar(uint32_t today, bool hongKong);

class MarketModel {
public:
    explicit MarketModel(uint64_t seed);
    ~MarketModel();
    MarketModel(const MarketModel&) = delete;
    MarketModel& operator=(const MarketModel&) = delete;

    uint64_t seed() const { return seed_; }
    const std::vector<Security>& securities() const { return securities_; }
    // The sector indexes (market 1): BK09NN, one per industry of the shared
    // table, its stocks those of the industry; BK1TNN, the sectors of the
    // concept (T 3), region (4) and style (5) types, whose stocks fall into
    // them by their place in the model. Each is 1000 on the first trading
    // day of 1990 and moves by the mean log change of its stocks since, so
    // its day's change is the mean of theirs. Only sectors with stocks are
    // listed; they are not in securities().
    const std::vector<Security>& sectors() const { return sectors_; }
    // Null when the model has no such security or sector.
    const Security* Find(uint16_t market, const std::string& code) const;

    // The quote at a wall time (milliseconds since the epoch, read in
    // exchange time), and at the market clock's time.
    Quote QuoteAt(const Security& s, int64_t wall_millis) const;
    Quote QuoteNow(const Security& s) const;
    // The day's minute points up to the time (one per trading minute begun).
    std::vector<MinutePoint> MinutesAt(const Security& s, int64_t wall_millis) const;
    // The last count ticks up to the time (a tick every 30 trading seconds),
    // oldest first, skipping the newest `skip` ones.
    std::vector<Tick> TicksAt(const Security& s, int64_t wall_millis, uint32_t count,
                              uint32_t skip = 0) const;
    // Bars of a period, oldest first: count bars ending `start` bars before
    // the newest (the newest is the one under way). Periods by the chart's
    // period index: 0-3 minutes (5, 15, 30, 60), 4 day, 5 week (the trading
    // days of a calendar week), 6 month (of a calendar month), 7 one
    // minute; others count as days. Only trading days have bars.
    std::vector<Bar> BarsAt(const Security& s, int64_t wall_millis, uint16_t period, uint32_t start,
                            uint32_t count) const;
    // Securities whose code or initials begin with the text (case ignored)
    // or, for a text beyond ASCII, whose UTF-8 name holds it, in the
    // model's order, from the markets allowed.
    std::vector<const Security*> Search(const std::string& text, bool shanghai_shenzhen,
                                        bool hong_kong) const;
    // The new-share calendar around the day of the time (ShareCalendar).
    std::vector<NewShare> NewSharesAt(int64_t wall_millis, bool hongKong = false) const;
    // The exchange date (yyyymmdd) of the time.
    uint32_t DateAt(int64_t wall_millis) const;

    // Trading seconds of the day elapsed at the time (0 before the open;
    // capped at the day's length) and the day's length.
    static uint32_t TradingSeconds(const Security& s, int64_t wall_millis);
    static uint32_t DaySeconds(const Security& s);
    // Seconds from midnight of a trading second of the day.
    static uint32_t ClockSeconds(const Security& s, uint32_t trading_second);

private:
    struct Day;   // one security's trading day: its anchors and wave phases
    struct Walk;  // the walks of the day closes, as far as worked out
    struct WalkState;
    // The trading day a wall time shows: the day itself from its open on
    // (with the trading seconds elapsed), else (before the open, on a day
    // the market does not trade) the last trading day, closed.
    struct Moment {
        int64_t ordinal = 0;  // trading days since the first of 1990
        int64_t day = 0;      // days since 1970-01-01
        uint32_t date = 0;    // yyyymmdd
        uint32_t hhmmss = 0;
        uint32_t seconds = 0;  // trading seconds of the day elapsed
    };
    static Moment MomentOf(const Security& s, int64_t wall_millis);
    // The day of a trading-day ordinal of the security's market.
    Day DayOf(const Security& s, int64_t ordinal) const;
    Day SectorDayOf(const Security& s, int64_t ordinal) const;
    void BuildSectors();
    double Unit(uint64_t a, uint64_t b) const;  // deterministic in [0, 1)
    // The walk: its state after the trading day of an ordinal, one day's
    // step, and the level its log volatility returns to.
    WalkState WalkAt(const Security& s, int64_t ordinal) const;
    WalkState Step(const Security& s, int64_t ordinal, WalkState state) const;
    double LogVolatilityLevel(const Security& s) const;

    uint64_t seed_;
    std::vector<Security> securities_;
    std::vector<Security> sectors_;
    std::unique_ptr<Walk> walk_;
};

}  // namespace loopback
