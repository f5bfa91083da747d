// The minute chart answers, built from the same seeded price paths as the
// quotes, so a chart and a quote of one security agree.
//
// 4653 request (40 bytes): job, market (u16 at 2), code (22 bytes at 4),
// date (u32 at 26, yyyymmdd; 0 the day in progress). Answer: market (u16
// at 0), code (22 bytes at 2), the quote date (u32 at 24), the attach flag
// (u8 at 28, always 1), the previous close (f32 at 29), the point count
// (i16 at 33), then 18-byte points {minute i16, price f32, average f32,
// volume u32, 4 bytes: open interest or lead, 0 here} and the 120-byte
// quote block. A past date answers that whole day; a date from today on
// answers today up to now.
//
// 4670 request (40 bytes): job, market, code, 0 at 26, days (u16 at 30).
// Answer (our choice where the client reads nothing): market (u16 at 0),
// code (22 at 2), five dates (i32 at 24, newest first), each day's previous
// close (f32 at 44), the number of days (u16 at 64, always 5), the attach
// flag (u8 at 66), minutes per trading day (i16 at 67), the point count
// (i16 at 69), 14-byte points {minute, price, average, volume} from 71 and
// the quote block of the day in progress. The points run newest day first
// (today's minutes so far), then the trading day before and the ones before
// it, each a whole day of minutes-per-day points: days the market does not
// trade (weekends, its closing days) are passed over, and so is today until
// its first minute.
#include <algorithm>

#include "loopback/exchange_time.h"

#include "market_charts.h"
#include "market_records.h"
#include "trading_days.h"

namespace loopback {
namespace {

constexpr size_t kChartCodeField = 22;
constexpr int kFiveDays = 5;

// The wall time of 23:59 of an exchange date, or the time itself when that
// lies later.
int64_t DayEnd(int64_t wall_millis, uint32_t date) {
    return std::min<int64_t>(wall_millis, ExchangeWallMillis(date, 23 * 3600 + 59 * 60));
}

}  // namespace

std::optional<Bytes> MinuteAnswer(const MarketModel& model, const Bytes& request,
                                  int64_t wall_millis) {
    const Security* s = RequestedSecurity(model, request, 40);
    if (s == nullptr) return std::nullopt;
    const uint32_t date = ByteReader(request).U32At(26);
    const int64_t at = date == 0 ? wall_millis : DayEnd(wall_millis, date);
    const Quote q = model.QuoteAt(*s, at);
    const auto points = model.MinutesAt(*s, at);
    Record head(35);
    head.U16(0, s->market);
    head.Text(2, kChartCodeField, s->code);
    head.U32(24, q.date);
    head.U8(28, 1);  // the quote block follows the points
    head.F32(29, q.close);
    head.U16(33, static_cast<uint32_t>(points.size()));
    Bytes out = head.bytes();
    for (const MinutePoint& p : points) {
        Record r(18);
        r.U16(0, static_cast<uint16_t>(p.minute));
        r.F32(2, p.price);
        r.F32(6, p.average);
        r.U32(10, p.volume);
        r.F32(14, 0);  // the index lead; open interest outside the stock markets
        out.insert(out.end(), r.bytes().begin(), r.bytes().end());
    }
    const Bytes quote = AttachedQuote(*s, q, false);
    out.insert(out.end(), quote.begin(), quote.end());
    return out;
}

std::optional<Bytes> FiveDayMinuteAnswer(const MarketModel& model, const Bytes& request,
                                         int64_t wall_millis) {
    const Security* s = RequestedSecurity(model, request, 40);
    if (s == nullptr) return std::nullopt;
    const uint32_t perDay = MarketModel::DaySeconds(*s) / 60;
    Record head(71);
    head.U16(0, s->market);
    head.Text(2, kChartCodeField, s->code);
    head.U16(64, kFiveDays);
    head.U8(66, 1);
    head.U16(67, perDay);
    Bytes points;
    uint32_t count = 0;
    // The newest of the five is the day the quote shows (on a day without
    // trading, the last trading day), the others the trading days before it.
    // Only days with minutes are listed: at the open's first instant, before
    // the day's first minute, the newest is still the last session, so that
    // the days listed are those the points fill.
    const bool hongKong = s->market == kMarketHongKong;
    int64_t newest_at = wall_millis;
    uint32_t newest = model.QuoteAt(*s, wall_millis).date;
    if (model.MinutesAt(*s, wall_millis).empty()) {
        newest = tools::TradingDaysFrom(hongKong, newest, -1);
        newest_at = DayEnd(wall_millis, newest);
    }
    for (int back = 0; back < kFiveDays; ++back) {
        const int64_t at =
            back == 0 ? newest_at
                      : DayEnd(wall_millis, tools::TradingDaysFrom(hongKong, newest, -back));
        const Quote q = model.QuoteAt(*s, at);
        head.U32(24 + 4 * static_cast<size_t>(back), q.date);
        head.F32(44 + 4 * static_cast<size_t>(back), q.close);
        for (const MinutePoint& p : model.MinutesAt(*s, at)) {
            Record r(14);
            r.U16(0, static_cast<uint16_t>(p.minute));
            r.F32(2, p.price);
            r.F32(6, p.average);
            r.U32(10, p.volume);
            points.insert(points.end(), r.bytes().begin(), r.bytes().end());
            ++count;
        }
    }
    head.U16(69, count);
    Bytes out = head.bytes();
    out.insert(out.end(), points.begin(), points.end());
    const Bytes quote = AttachedQuote(*s, model.QuoteAt(*s, wall_millis), false);
    out.insert(out.end(), quote.begin(), quote.end());
    return out;
}

}  // namespace loopback
