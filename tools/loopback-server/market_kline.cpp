// The K-line answer (4654): bars of a period of one security, a count of
// them beginning a number of bars back from the newest, with or without
// price adjustment over the model's own dividends and splits, and the
// quote attached.
#include <algorithm>
#include <cstdint>

#include "market_records.h"

namespace loopback {
namespace {

constexpr size_t kKLineRequestSize = 48;
constexpr size_t kKLineCodeField = 22;

// Days since 1970-01-01 of a yyyymmdd date, and back.
int64_t KLineDayNumber(uint32_t yyyymmdd) {
    int64_t y = yyyymmdd / 10000;
    const int64_t m = (yyyymmdd / 100) % 100, d = yyyymmdd % 100;
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// A security's invented corporate events: every 150 days from an offset of
// its own, a cash dividend (price factor 0.97) or, every fourth time, a
// two-for-one split (factor 0.5). The first lies in 2016.
struct KLineEvents {
    int64_t first = 0;
    int64_t step = 150;
    double Factor(int64_t k) const { return k % 4 == 3 ? 0.5 : 0.97; }
    // The index of the last event on or before a day (-1: none).
    int64_t LastOnOrBefore(int64_t day) const { return day < first ? -1 : (day - first) / step; }
};

KLineEvents KLineEventsOf(const Security& s) {
    uint32_t h = 2166136261u;
    for (char c : s.code) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    KLineEvents e;
    e.first = KLineDayNumber(20160101) + h % 150;
    return e;
}

// The price factor of a bar of day `day` when the newest bar is of day
// `today`: forward adjustment scales older prices down by the events that
// followed them; backward adjustment scales newer prices up by the events
// before them.
double KLineAdjustFactor(const KLineEvents& e, int64_t day, int64_t today, uint16_t adjustment) {
    double f = 1;
    const int64_t at = e.LastOnOrBefore(day);
    if (adjustment == 1) {
        const int64_t last = e.LastOnOrBefore(today);
        for (int64_t k = at + 1; k <= last; ++k) f *= e.Factor(k);
    } else if (adjustment == 2) {
        for (int64_t k = 0; k <= at; ++k) f /= e.Factor(k);
    }
    return f;
}

// Quarters and years are made of day bars, as many days as they hold.
std::vector<Bar> KLineLongBars(const MarketModel& model, const Security& s, int64_t wall_millis,
                               uint32_t days, uint32_t start, uint32_t count) {
    // The model gives at most 2,000 day bars a call: newest pages first,
    // each older page put in front.
    const uint32_t total = count * days;
    std::vector<Bar> daily;
    for (uint32_t got = 0; got < total;) {
        const uint32_t n = std::min<uint32_t>(2000, total - got);
        std::vector<Bar> page = model.BarsAt(s, wall_millis, 4, start * days + got, n);
        if (page.empty()) break;
        got += static_cast<uint32_t>(page.size());
        daily.insert(daily.begin(), page.begin(), page.end());
    }
    std::vector<Bar> out;
    for (size_t from = 0; from < daily.size(); from += days) {
        const size_t to = std::min(daily.size(), from + days);
        Bar b = daily[from];
        for (size_t i = from + 1; i < to; ++i) {
            b.high = std::max(b.high, daily[i].high);
            b.low = std::min(b.low, daily[i].low);
            b.close = daily[i].close;
            b.volume += daily[i].volume;
            b.amount += daily[i].amount;
            b.date = daily[i].date;
        }
        out.push_back(b);
    }
    return out;
}

}  // namespace

std::optional<Bytes> KLineAnswer(const MarketModel& model, const Bytes& request,
                                 int64_t wall_millis) {
    const Security* s = RequestedSecurity(model, request, kKLineRequestSize);
    if (s == nullptr) return std::nullopt;
    const ByteReader in(request);
    const uint16_t period = in.U16At(26);
    const uint32_t start = in.U32At(30);
    const uint16_t adjustment = in.U16At(36);
    uint16_t count = std::min<uint16_t>(in.U16At(34), 1000);
    std::vector<Bar> bars;
    if (period == 10 || period == 11) {
        // A quarter of 63 trading days, a year of 250: kept to a few
        // decades of history.
        const uint32_t days = period == 10 ? 63 : 250;
        count = std::min<uint16_t>(count, period == 10 ? 120 : 30);
        bars = KLineLongBars(model, *s, wall_millis, days, start, count);
    } else {
        bars = model.BarsAt(*s, wall_millis, period, start, count);
    }
    const Quote q = model.QuoteAt(*s, wall_millis);
    if (adjustment == 1 || adjustment == 2) {
        const KLineEvents events = KLineEventsOf(*s);
        const int64_t today = KLineDayNumber(q.date);
        for (Bar& b : bars) {
            const float f = static_cast<float>(
                KLineAdjustFactor(events, KLineDayNumber(b.date), today, adjustment));
            b.open *= f;
            b.high *= f;
            b.low *= f;
            b.close *= f;
        }
    }
    Record head(33);
    head.U16(0, s->market);
    head.Text(2, kKLineCodeField, s->code);
    head.U16(24, period);
    head.U8(26, 1);
    head.U16(27, static_cast<uint32_t>(bars.size()));
    head.U32(29, start + static_cast<uint32_t>(bars.size()));  // where the next read begins
    Bytes out = head.bytes();
    for (const Bar& b : bars) {
        Record r(36);
        r.U32(0, b.date);
        // The record's time of day is in seconds after midnight.
        r.U32(4, b.time / 10000 * 3600 + b.time / 100 % 100 * 60 + b.time % 100);
        r.F32(8, b.open);
        r.F32(12, b.high);
        r.F32(16, b.low);
        r.F32(20, b.close);
        r.F32(24, s->market <= 1 ? b.amount : 0);  // open interest elsewhere
        r.F32(28, b.volume);
        const Bytes& bytes = r.bytes();
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    const Bytes quote = AttachedQuote(*s, q, true);
    out.insert(out.end(), quote.begin(), quote.end());
    return out;
}

}  // namespace loopback
