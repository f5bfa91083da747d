// The seeded market model: the shared table of invented securities and the price,
// volume and amount curves of their trading days.
#include "loopback/market_model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "loopback/exchange_time.h"
#include "loopback/han_initials.h"
#include "securities.h"
#include "trading_days.h"
#include "trading_times.h"

namespace loopback {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kTickSeconds = 30;

uint64_t SplitMix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

float Round(double price, uint8_t decimals) {
    const double scale = decimals >= 3 ? 1000.0 : 100.0;
    return static_cast<float>(std::floor(price * scale + 0.5) / scale);
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// ---- The calendar ----

// The trading days of the tools' calendar (Shanghai and Shenzhen, or Hong
// Kong) from 1990 to 2099 as day numbers, oldest first.
std::vector<int64_t> BuildTradingDays(bool hong_kong) {
    std::vector<int64_t> out;
    const int64_t last = tools::DayNumber(20991231);
    for (int64_t n = tools::DayNumber(19900101); n <= last; ++n)
        if (tools::IsTradingDay(hong_kong, tools::DateOfDayNumber(n))) out.push_back(n);
    return out;
}

const std::vector<int64_t>& TradingDays(bool hong_kong) {
    static const std::vector<int64_t> tables[2] = {BuildTradingDays(false), BuildTradingDays(true)};
    return tables[hong_kong ? 1 : 0];
}

bool HongKongCalendar(const Security& s) { return s.market == kMarketHongKong; }

// The ordinal of the last trading day on or before a day (0 before 1990).
int64_t OrdinalOnOrBefore(bool hong_kong, int64_t day) {
    const std::vector<int64_t>& days = TradingDays(hong_kong);
    const auto it = std::upper_bound(days.begin(), days.end(), day);
    return std::max<int64_t>(0, static_cast<int64_t>(it - days.begin()) - 1);
}

int64_t DayOfOrdinal(bool hong_kong, int64_t ordinal) {
    const std::vector<int64_t>& days = TradingDays(hong_kong);
    const auto last = static_cast<int64_t>(days.size()) - 1;
    return days[static_cast<size_t>(std::clamp<int64_t>(ordinal, 0, last))];
}

// A standard normal number from two uniform ones in [0, 1).
double Gauss(double u1, double u2) {
    return std::sqrt(-2.0 * std::log(1.0 - u1)) * std::cos(2 * kPi * u2);
}

// The walk keeps every this many trading days of a security's state; the
// days between are stepped from the one before.
constexpr int64_t kWalkStride = 64;

}  // namespace

// The previous closes of a security: a random walk of the log price over
// its market's trading days, from the first trading day of 1990 on. Each
// day's return is a drift that changes every 120 trading days, plus noise
// whose volatility wanders (a log-volatility that reverts slowly to the
// security's own level), less a weak pull back to the security's base
// level that keeps decades of history in a plausible range; a day moves at
// most 8.8%. Everything is drawn from the seed, the security and the
// trading day: the walk is the same for every model of one seed.
struct MarketModel::WalkState {
    double x = 0;  // log price (the close of the day)
    double v = 0;  // log volatility of the day's return
};

struct MarketModel::Walk {
    std::mutex mutex;
    // Per security: the state at every kWalkStride-th trading day.
    std::vector<std::vector<WalkState>> marks;
};

MarketModel::~MarketModel() = default;

double MarketModel::LogVolatilityLevel(const Security& s) const {
    const double level = s.index ? 0.011 : s.market == kMarketHongKong ? 0.021 : 0.019;
    return std::log(level * (0.75 + 0.5 * Unit(s.ordinal, 90)));
}

MarketModel::WalkState MarketModel::Step(const Security& s, int64_t ordinal,
                                         WalkState state) const {
    const uint64_t key = static_cast<uint64_t>(ordinal) * 1000003ULL + s.ordinal;
    state.v +=
        0.04 * (LogVolatilityLevel(s) - state.v) + 0.13 * Gauss(Unit(key, 80), Unit(key, 81));
    const double sigma = std::exp(std::clamp(state.v, std::log(0.003), std::log(0.05)));
    const uint64_t block = static_cast<uint64_t>(ordinal / 120) * 1000003ULL + s.ordinal;
    const double drift = 0.0016 * (2 * Unit(block, 82) - 1);
    const double pull = 0.002 * (state.x - std::log(static_cast<double>(s.base_price)));
    const double r = drift + sigma * Gauss(Unit(key, 83), Unit(key, 84)) - pull;
    state.x += std::clamp(r, -0.088, 0.088);
    return state;
}

MarketModel::WalkState MarketModel::WalkAt(const Security& s, int64_t ordinal) const {
    ordinal = std::max<int64_t>(ordinal, 0);
    WalkState state;
    int64_t at = 0;
    {
        const std::lock_guard<std::mutex> lock(walk_->mutex);
        std::vector<WalkState>& marks = walk_->marks[s.ordinal];
        if (marks.empty()) {
            WalkState first;
            first.x = std::log(static_cast<double>(s.base_price));
            first.v = LogVolatilityLevel(s);
            marks.push_back(first);
        }
        const auto wanted = static_cast<size_t>(ordinal / kWalkStride);
        while (marks.size() <= wanted) {
            WalkState next = marks.back();
            const auto from = static_cast<int64_t>(marks.size() - 1) * kWalkStride;
            for (int64_t k = from + 1; k <= from + kWalkStride; ++k) next = Step(s, k, next);
            marks.push_back(next);
        }
        state = marks[wanted];
        at = static_cast<int64_t>(wanted) * kWalkStride;
    }
    for (int64_t k = at + 1; k <= ordinal; ++k) state = Step(s, k, state);
    return state;
}

struct MarketModel::Day {
    int64_t number = 0;
    double anchor = 0;  // the previous close
    double next = 0;    // the day's close
    double swing = 0;   // the size of the day's waves, a share of the anchor
    double phase[3] = {};
    double rate = 0;  // shares a trading second
    uint32_t length = 0;
    uint8_t decimals = 2;
    // A sector's day: its stocks' days. The sector moves from its previous
    // close by the mean log change of their prices from theirs (the
    // geometric mean of their ratios), so it ends the day at `next` as they
    // end at theirs.
    std::vector<Day> parts;
    std::vector<double> part_ends;  // each part's Wave(1.0)

    // The wave whose ends are pinned: the open may gap, the close is `next`;
    // the price keeps within 9% of the previous close.
    double Price(uint32_t t) const {
        if (!parts.empty()) {
            double product = 1;
            for (size_t i = 0; i < parts.size(); ++i)
                product *= parts[i].PriceWith(t, part_ends[i]) / parts[i].anchor;
            return anchor * std::pow(product, 1.0 / static_cast<double>(parts.size()));
        }
        return PriceWith(t, Wave(1.0));
    }
    // The day's waves at a share u of the day.
    double Wave(double u) const {
        return 0.55 * std::sin(phase[0] + 2 * kPi * 1.5 * u) +
               0.35 * std::sin(phase[1] + 2 * kPi * 4.0 * u) +
               0.10 * std::sin(phase[2] + 2 * kPi * 11.0 * u);
    }
    // The price given the waves at the day's end (a sector keeps its
    // stocks' ends rather than work them out at every sample).
    double PriceWith(uint32_t t, double end_wave) const {
        const double x = static_cast<double>(t) / length;
        const double line = anchor + (next - anchor) * x;
        return std::clamp(line + anchor * swing * (Wave(x) - end_wave * x), anchor * 0.91,
                          anchor * 1.09);
    }
    float RoundedPrice(uint32_t t) const { return Round(Price(t), decimals); }
    // Never decreases: the rate times the second plus a swell at the open
    // and the close.
    uint32_t Volume(uint32_t t, bool lots) const {
        if (!parts.empty()) {
            // A sector's volume is in lots, as an index's.
            uint64_t sum = 0;
            for (const Day& p : parts) sum += p.Volume(t, true);
            return static_cast<uint32_t>(sum / 100);
        }
        const double x = static_cast<double>(t) / length;
        const double v = rate * (t + length * 0.05 * (1 - std::cos(2 * kPi * x)) / 2);
        const uint64_t n = static_cast<uint64_t>(v);
        return static_cast<uint32_t>(lots ? n / 100 * 100 : n);
    }
};

MarketModel::MarketModel(uint64_t seed) : seed_(seed), walk_(std::make_unique<Walk>()) {
    for (const tools::SecurityRow& row : tools::Securities()) {
        Security s;
        s.market = row.market;
        s.code = row.code;
        s.name = row.name;
        s.name_gbk = row.nameGbk;
        s.initials = HanInitials(row.name);
        s.index = row.index;
        s.decimals = s.market == kMarketHongKong ? 3 : 2;
        s.ordinal = static_cast<uint32_t>(securities_.size());
        const double u = Unit(s.ordinal, 1);
        if (s.index)
            s.base_price = Round(1000 + 3000 * u, 2);
        else if (s.market == kMarketHongKong)
            s.base_price = Round(1 + 99 * u, 3);
        else
            s.base_price = Round(3 + 57 * u, 2);
        s.total_shares =
            s.index ? 0 : static_cast<float>(std::floor(10000 + 490000 * Unit(s.ordinal, 2)));
        s.tradable_shares =
            static_cast<float>(std::floor(s.total_shares * (0.6 + 0.4 * Unit(s.ordinal, 3))));
        s.earnings_per_share =
            s.index ? 0 : Round(s.base_price * (0.01 + 0.09 * Unit(s.ordinal, 4)), 3);
        s.assets_per_share =
            s.index ? 0 : Round(s.base_price * (0.2 + 0.6 * Unit(s.ordinal, 5)), 3);
        // The table's industry, or one drawn from the seed among the table's.
        if (s.index)
            s.industry = 0;
        else if (row.industry != 0)
            s.industry = row.industry;
        else
            s.industry = 1 + static_cast<uint32_t>(tools::kIndustryCount * Unit(s.ordinal, 6));
        s.listed = row.listed;
        securities_.push_back(std::move(s));
    }
    walk_->marks.resize(securities_.size());
    BuildSectors();
}

namespace {

struct SectorKind {
    int type;         // the code's digit after BK1
    uint32_t groups;  // stocks fall into groups by their place in the model
    const char* stem;
    const char* stem_gbk;
};

constexpr SectorKind kSectorKinds[] = {
    {3, 12, "样本概念", "\xD1\xF9\xB1\xBE\xB8\xC5\xC4\xEE"},
    {4, 10, "样本地区", "\xD1\xF9\xB1\xBE\xB5\xD8\xC7\xF8"},
    {5, 8, "样本风格", "\xD1\xF9\xB1\xBE\xB7\xE7\xB8\xF1"},
};
constexpr char kIndustryStem[] = "样本行业";
constexpr char kIndustryStemGbk[] = "\xD1\xF9\xB1\xBE\xD0\xD0\xD2\xB5";
constexpr float kSectorBase = 1000;

}  // namespace

void MarketModel::BuildSectors() {
    std::vector<Security> all;
    auto sector = [&](const std::string& code, const std::string& stem,
                      const std::string& stem_gbk, int n) {
        Security s;
        s.market = kMarketShanghai;
        s.code = code;
        s.name = stem + tools::NumberedText("%02d", n);
        s.name_gbk = stem_gbk + tools::NumberedText("%02d", n);
        s.initials = HanInitials(s.name);
        s.index = true;
        s.decimals = 2;
        s.base_price = kSectorBase;
        all.push_back(std::move(s));
        return all.size() - 1;
    };
    // The A-share stocks, the sectors' only members.
    std::vector<const Security*> stocks;
    for (const Security& s : securities_)
        if (!s.index && s.market != kMarketHongKong) stocks.push_back(&s);
    for (uint32_t i = 1; i <= tools::kIndustryCount; ++i) {
        const size_t at = sector(tools::NumberedText("BK09%02d", static_cast<int>(i)),
                                 kIndustryStem, kIndustryStemGbk, static_cast<int>(i));
        for (const Security* stock : stocks)
            if (stock->industry == i) all[at].members.push_back(stock->ordinal);
    }
    for (const SectorKind& kind : kSectorKinds)
        for (uint32_t i = 1; i <= kind.groups; ++i) {
            const int n = static_cast<int>(i);
            const size_t at = sector(tools::NumberedText("BK1%d", kind.type) +
                                         tools::NumberedText("%02d", n),
                                     kind.stem, kind.stem_gbk, n);
            for (const Security* stock : stocks)
                if (stock->ordinal % kind.groups == i - 1)
                    all[at].members.push_back(stock->ordinal);
        }
    for (Security& s : all) {
        if (s.members.empty()) continue;
        s.ordinal = static_cast<uint32_t>(securities_.size() + sectors_.size());
        sectors_.push_back(std::move(s));
    }
}

double MarketModel::Unit(uint64_t a, uint64_t b) const {
    const uint64_t h = SplitMix(SplitMix(seed_ ^ SplitMix(a)) + b);
    return static_cast<double>(h >> 11) / 9007199254740992.0;
}

const Security* MarketModel::Find(uint16_t market, const std::string& code) const {
    for (const auto* list : {&securities_, &sectors_})
        for (const Security& s : *list)
            if (s.market == market && s.code == code) return &s;
    return nullptr;
}

namespace {

// The security's sessions in seconds from midnight, from the table the
// client's trading times come from; the Shanghai day when the table has
// none for it.
std::vector<std::pair<uint32_t, uint32_t>> SessionSeconds(const Security& s) {
    auto sessions = tools::TradingSessions(s.market, s.code);
    if (sessions.empty()) sessions = tools::TradingSessions(kMarketShanghai, s.code);
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& [open, close] : sessions)
        out.emplace_back(static_cast<uint32_t>(open) * 60, static_cast<uint32_t>(close) * 60);
    return out;
}

}  // namespace

uint32_t MarketModel::DaySeconds(const Security& s) {
    uint32_t total = 0;
    for (const auto& [open, close] : SessionSeconds(s)) total += close - open;
    return total;
}

uint32_t MarketModel::TradingSeconds(const Security& s, int64_t wall_millis) {
    const uint32_t c = ExchangeTimeAt(wall_millis).seconds;
    uint32_t t = 0;
    for (const auto& [open, close] : SessionSeconds(s)) {
        if (c <= open) break;
        t += std::min(c, close) - open;
    }
    return std::min(t, DaySeconds(s));
}

uint32_t MarketModel::ClockSeconds(const Security& s, uint32_t trading_second) {
    const auto sessions = SessionSeconds(s);
    uint32_t before = 0;
    for (const auto& [open, close] : sessions) {
        if (trading_second < before + (close - open)) return open + (trading_second - before);
        before += close - open;
    }
    // The day's end: the last close.
    return sessions.empty() ? 0 : sessions.back().second + (trading_second - before);
}

MarketModel::Day MarketModel::DayOf(const Security& s, int64_t ordinal) const {
    if (!s.members.empty()) return SectorDayOf(s, ordinal);
    Day d;
    const int64_t day = DayOfOrdinal(HongKongCalendar(s), ordinal);
    d.number = day;
    d.length = DaySeconds(s);
    d.decimals = s.decimals;
    // The previous trading day's close, and the day's own.
    const WalkState before = WalkAt(s, ordinal - 1);
    const WalkState today = ordinal > 0 ? Step(s, ordinal, before) : before;
    d.anchor = Round(std::exp(before.x), s.decimals);
    d.next = Round(std::exp(today.x), s.decimals);
    d.swing = std::clamp(1.3 * std::exp(today.v), 0.006, 0.04);
    const uint64_t key = static_cast<uint64_t>(day) * 1000003ULL + s.ordinal;
    for (int i = 0; i < 3; ++i) d.phase[i] = Unit(key, 10 + static_cast<uint64_t>(i)) * 2 * kPi;
    const double shares = s.index ? 2.0e6 : s.tradable_shares * 10000.0;
    // About 1-3% of the tradable shares (indexes: a fixed order) a day.
    d.rate = shares * (0.01 + 0.02 * Unit(key, 20)) / d.length;
    return d;
}

MarketModel::Day MarketModel::SectorDayOf(const Security& s, int64_t ordinal) const {
    Day d;
    d.number = DayOfOrdinal(HongKongCalendar(s), ordinal);
    d.length = DaySeconds(s);
    d.decimals = s.decimals;
    // The closes are the base moved by the mean log change of the stocks'
    // closes from their first ones (their base prices).
    double before = 0, after = 0;
    for (uint32_t member : s.members) {
        const Security& stock = securities_[member];
        d.parts.push_back(DayOf(stock, ordinal));
        d.part_ends.push_back(d.parts.back().Wave(1.0));
        const double first = std::log(static_cast<double>(stock.base_price));
        before += std::log(d.parts.back().anchor) - first;
        after += std::log(d.parts.back().next) - first;
    }
    const double n = static_cast<double>(s.members.size());
    d.anchor = Round(s.base_price * std::exp(before / n), s.decimals);
    d.next = Round(s.base_price * std::exp(after / n), s.decimals);
    return d;
}

namespace {

// The day's running figures at trading second t, from samples every
// `step` seconds (30: every tick).
struct Running {
    float open = 0, high = 0, low = 0, now = 0, previous = 0;
    uint32_t volume = 0;
    double amount = 0;
};

template <typename Day>
Running RunTo(const Day& d, uint32_t t, bool lots, uint32_t step = kTickSeconds) {
    Running r;
    r.open = r.high = r.low = r.now = r.previous = d.RoundedPrice(0);
    uint32_t last_volume = 0;
    for (uint32_t at = step;; at += step) {
        const uint32_t to = std::min(at, t);
        if (to == 0) break;
        const float p = d.RoundedPrice(to);
        const uint32_t v = d.Volume(to, lots);
        r.amount += static_cast<double>(v - last_volume) * p;
        last_volume = v;
        r.high = std::max(r.high, p);
        r.low = std::min(r.low, p);
        r.previous = r.now;
        r.now = p;
        if (to == t) break;
    }
    r.volume = last_volume;
    return r;
}

}  // namespace

namespace {
thread_local int64_t t_hong_kong_delay = 0;
}  // namespace

HongKongDelayScope::HongKongDelayScope(int64_t delay_millis) : previous_(t_hong_kong_delay) {
    t_hong_kong_delay = delay_millis;
}

HongKongDelayScope::~HongKongDelayScope() { t_hong_kong_delay = previous_; }

MarketModel::Moment MarketModel::MomentOf(const Security& s, int64_t wall_millis) {
    // Every series of a security starts from its moment: a delayed Hong Kong
    // feed shifts them all at once.
    if (s.market == kMarketHongKong) wall_millis -= t_hong_kong_delay;
    const ExchangeTime now = ExchangeTimeAt(wall_millis);
    const bool hong_kong = HongKongCalendar(s);
    Moment m;
    m.ordinal = OrdinalOnOrBefore(hong_kong, now.day);
    m.day = DayOfOrdinal(hong_kong, m.ordinal);
    const auto sessions = SessionSeconds(s);
    const bool before_open =
        m.day == now.day && !sessions.empty() && now.seconds < sessions.front().first;
    if (m.day == now.day && !before_open) {
        m.seconds = TradingSeconds(s, wall_millis);
        m.hhmmss = now.hhmmss;
    } else {
        // Before the open, and on a day the market does not trade, a feed
        // still shows the last session, closed: today has no open, no bar
        // and no tick yet.
        if (before_open && m.ordinal > 0) m.day = DayOfOrdinal(hong_kong, --m.ordinal);
        m.seconds = DaySeconds(s);
        const uint32_t close = ClockSeconds(s, m.seconds);
        m.hhmmss = close / 3600 * 10000 + close / 60 % 60 * 100 + close % 60;
    }
    m.date = tools::DateOfDayNumber(m.day);
    return m;
}

Quote MarketModel::QuoteAt(const Security& s, int64_t wall_millis) const {
    const Moment lt = MomentOf(s, wall_millis);
    const Day d = DayOf(s, lt.ordinal);
    const uint32_t t = lt.seconds;
    const bool lots = !s.index && s.market != kMarketHongKong;
    const Running r = RunTo(d, t, lots);
    Quote q;
    q.date = lt.date;
    q.time = lt.hhmmss;
    q.item = t;
    q.close = static_cast<float>(d.anchor);
    q.open = r.open;
    q.high = r.high;
    q.low = r.low;
    q.now = r.now;
    q.volume = r.volume;
    q.amount = static_cast<float>(r.amount);
    const double share = 0.4 + 0.2 * Unit(static_cast<uint64_t>(lt.day) * 7919 + s.ordinal, 30);
    q.outside = static_cast<uint32_t>(q.volume * share);
    q.inside = q.volume - q.outside;
    q.direction = r.now > r.previous ? 1 : r.now < r.previous ? 2 : 0;
    q.trades = q.volume / 800 + (q.volume > 0 ? 1 : 0);
    q.last_volume =
        t >= kTickSeconds ? q.volume - d.Volume(t - std::min(t, kTickSeconds), lots) : q.volume;
    q.volume_ratio = Round(0.6 + Unit(static_cast<uint64_t>(lt.day) * 7919 + s.ordinal, 31), 2);
    q.turnover =
        s.tradable_shares > 0 ? Round(q.volume / (s.tradable_shares * 10000.0) * 100.0, 2) : 0;
    q.average = q.volume > 0 ? Round(r.amount / q.volume, s.decimals) : q.now;
    if (!s.index && s.market != kMarketHongKong) {
        // Ten percent either way in price units (a half unit rounds up).
        const double close = q.close;
        q.limit_down = static_cast<float>(std::trunc(close * 0.9 * 100 + 0.5 + 0.001) / 100);
        q.limit_up = static_cast<float>(close + std::trunc(close * 0.1 * 100 + 0.5 + 0.001) / 100);
        q.limit_up = Round(q.limit_up, 2);
    }
    if (!s.index) {
        const float step = s.decimals >= 3 ? 0.001f : 0.01f;
        for (int i = 0; i < kLevels; ++i) {
            Level& l = q.levels[i];
            const uint64_t key = (static_cast<uint64_t>(lt.day) * 86400 + t) * 1009 + s.ordinal;
            l.buy_price = Round(q.now - step * i, s.decimals);
            l.sell_price = Round(q.now + step * (i + 1), s.decimals);
            l.buy_volume = 100 * (1 + static_cast<uint32_t>(500 * Unit(key, 40 + i)));
            l.sell_volume = 100 * (1 + static_cast<uint32_t>(500 * Unit(key, 50 + i)));
            l.buy_seats = static_cast<uint16_t>(1 + 30 * Unit(key, 60 + i));
            l.sell_seats = static_cast<uint16_t>(1 + 30 * Unit(key, 70 + i));
        }
    }
    return q;
}

Quote MarketModel::QuoteNow(const Security& s) const { return QuoteAt(s, MarketWallMillis()); }

std::vector<MinutePoint> MarketModel::MinutesAt(const Security& s, int64_t wall_millis) const {
    const Moment lt = MomentOf(s, wall_millis);
    const Day d = DayOf(s, lt.ordinal);
    const uint32_t t = lt.seconds;
    const bool lots = !s.index && s.market != kMarketHongKong;
    std::vector<MinutePoint> out;
    double amount = 0;
    uint32_t before = 0;
    for (uint32_t start = 0; start < t; start += 60) {
        MinutePoint p;
        const uint32_t end = std::min(start + 60, t);
        p.minute = static_cast<int16_t>(ClockSeconds(s, start) / 60 + 1);
        p.price = d.RoundedPrice(end);
        for (uint32_t at = start + kTickSeconds; at <= end; at += kTickSeconds) {
            const uint32_t v = d.Volume(at, lots);
            amount += static_cast<double>(v - before) * d.RoundedPrice(at);
            p.volume += v - before;
            before = v;
        }
        if (end % kTickSeconds != 0) {
            const uint32_t v = d.Volume(end, lots);
            amount += static_cast<double>(v - before) * p.price;
            p.volume += v - before;
            before = v;
        }
        p.average = before > 0 ? Round(amount / before, s.decimals) : p.price;
        out.push_back(p);
    }
    return out;
}

std::vector<Tick> MarketModel::TicksAt(const Security& s, int64_t wall_millis, uint32_t count,
                                       uint32_t skip) const {
    const Moment lt = MomentOf(s, wall_millis);
    const Day d = DayOf(s, lt.ordinal);
    const uint32_t t = lt.seconds;
    const bool lots = !s.index && s.market != kMarketHongKong;
    const uint32_t total = t / kTickSeconds;
    std::vector<Tick> out;
    if (skip >= total) return out;
    const uint32_t last = total - skip;
    const uint32_t first = last > count ? last - count + 1 : 1;
    for (uint32_t j = first; j <= last; ++j) {
        Tick k;
        const uint32_t at = j * kTickSeconds;
        // Stamped with the second it ends: the last tick of a session at
        // its close, not at the next session's open.
        k.seconds = ClockSeconds(s, at - 1) + 1;
        k.price = d.RoundedPrice(at);
        k.volume = d.Volume(at, lots) - d.Volume(at - kTickSeconds, lots);
        const float before = d.RoundedPrice(at - kTickSeconds);
        k.direction = k.price > before ? 0 : k.price < before ? 1 : 2;
        out.push_back(k);
    }
    return out;
}

std::vector<Bar> MarketModel::BarsAt(const Security& s, int64_t wall_millis, uint16_t period,
                                     uint32_t start, uint32_t count) const {
    const Moment now = MomentOf(s, wall_millis);
    const uint32_t today_t = now.seconds;
    const bool lots = !s.index && s.market != kMarketHongKong;
    const bool hong_kong = HongKongCalendar(s);
    const uint32_t day_length = DaySeconds(s);
    static const uint32_t kMinutes[] = {5, 15, 30, 60};
    uint32_t minutes = 0;  // 0: whole days
    if (period < 4) minutes = kMinutes[period];
    if (period == 7) minutes = 1;
    count = std::min<uint32_t>(count, 2000);
    std::vector<Bar> out;
    if (minutes != 0) {
        // The bar `back` places before the newest, built from 30-second
        // samples of its trading day.
        auto bar = [&](uint32_t back) {
            Bar b;
            int64_t ordinal = now.ordinal;
            const uint32_t span = minutes * 60;
            const uint32_t per_day = day_length / span;
            const uint32_t today_bars = std::max<uint32_t>(1, (today_t + span - 1) / span);
            int64_t index = static_cast<int64_t>(today_bars) - 1 - back;
            while (index < 0) {
                --ordinal;
                index += per_day;
            }
            const uint32_t from = static_cast<uint32_t>(index) * span;
            const uint32_t to =
                std::min(from + span, ordinal == now.ordinal ? today_t : day_length);
            // Labelled with the end of its period, also while under way.
            const uint32_t end = ClockSeconds(s, from + span - 1) + 1;
            b.time = (end / 3600) * 10000 + (end / 60 % 60) * 100;
            b.date = tools::DateOfDayNumber(DayOfOrdinal(hong_kong, ordinal));
            const Day d = DayOf(s, ordinal);
            b.open = d.RoundedPrice(from);
            b.high = b.low = b.open;
            uint32_t v0 = d.Volume(from, lots), before = v0;
            double amount = 0;
            for (uint32_t at = from;; at += kTickSeconds) {
                const uint32_t x = std::min(at, to);
                const float p = d.RoundedPrice(x);
                const uint32_t v = d.Volume(x, lots);
                amount += static_cast<double>(v - before) * p;
                before = v;
                b.high = std::max(b.high, p);
                b.low = std::min(b.low, p);
                b.close = p;
                if (x == to) break;
            }
            b.volume = static_cast<float>(before - v0);
            b.amount = static_cast<float>(amount);
            return b;
        };
        for (uint32_t i = count; i-- > 0;) out.push_back(bar(start + i));
        return out;
    }
    // Day bars, and week and month bars of the trading days of a calendar
    // week (Monday to Sunday) or month: the days are walked from the newest
    // back, each joining the bar of its group, newest bar first.
    auto group = [&](int64_t day) -> int64_t {
        if (period == 5) return (day + 3) / 7;  // 1970-01-01 was a Thursday
        if (period == 6) return tools::DateOfDayNumber(day) / 100;
        return day;
    };
    const uint64_t last = uint64_t(start) + count;
    uint64_t back = 0;
    int64_t current = group(now.day);
    Bar b;
    bool open = false;
    for (int64_t ordinal = now.ordinal; ordinal >= 0 && back < last; --ordinal) {
        const int64_t day = DayOfOrdinal(hong_kong, ordinal);
        if (group(day) != current) {
            if (open) out.push_back(b);
            open = false;
            current = group(day);
            if (++back >= last) break;
        }
        if (back < start) continue;
        const Day d = DayOf(s, ordinal);
        // A sector's past days (the mean of all its stocks at every sample)
        // are sampled every two minutes: their bars come fast enough for a
        // year K-line of decades.
        const bool today = ordinal == now.ordinal;
        const Running r = RunTo(d, today ? today_t : day_length, lots,
                                today || d.parts.empty() ? kTickSeconds : 4 * kTickSeconds);
        if (!open) {
            // The newest day of the bar: its close and its date.
            b = Bar{};
            b.date = tools::DateOfDayNumber(day);
            b.close = r.now;
            b.high = r.high;
            b.low = r.low;
            open = true;
        }
        b.open = r.open;
        b.high = std::max(b.high, r.high);
        b.low = std::min(b.low, r.low);
        b.volume += static_cast<float>(r.volume);
        b.amount += static_cast<float>(r.amount);
        if (ordinal == 0) out.push_back(b);
    }
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<const Security*> MarketModel::Search(const std::string& text, bool shanghai_shenzhen,
                                                 bool hong_kong) const {
    std::vector<const Security*> out;
    if (text.empty()) return out;
    const std::string upper = Upper(text);
    // Names are searched only for texts beyond ASCII (Chinese characters):
    // digits and initials would find every numbered name.
    const bool by_name = std::any_of(text.begin(), text.end(),
                                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    for (const Security& s : securities_) {
        const bool hk = s.market == kMarketHongKong;
        if ((hk && !hong_kong) || (!hk && !shanghai_shenzhen)) continue;
        if (StartsWith(s.code, upper) || StartsWith(s.initials, upper) ||
            (by_name && s.name.find(text) != std::string::npos))
            out.push_back(&s);
    }
    return out;
}

std::vector<NewShare> MarketModel::NewSharesAt(int64_t wall_millis, bool hongKong) const {
    return ShareCalendar(ExchangeTimeAt(wall_millis).date, hongKong);
}

uint32_t MarketModel::DateAt(int64_t wall_millis) const {
    return ExchangeTimeAt(wall_millis).date;
}

}  // namespace loopback
