// The new-share calendar the market model plays: invented issues laid on
// the exchanges' trading days around the server's date.
#include <cstdio>

#include "loopback/market_model.h"
#include "market_records.h"
#include "trading_days.h"

namespace loopback {

namespace {

// GBK bytes of the name stems (the wire's text encoding).
constexpr char kNewShareGbk[] = "\xD1\xF9\xB1\xBE\xD0\xC2\xB9\xC9";       // 样本新股
constexpr char kHongKongShareGbk[] = "\xD1\xF9\xB1\xBE\xB8\xDB\xB9\xC9";  // 样本港股
// Issues whose subscription opened this many trading days back, or opens
// this many ahead, are on the calendar.
constexpr int kDaysBack = 10;
constexpr int kDaysAhead = 3;

float Cents(double v) { return float(int64_t(v * 100 + 0.5)) / 100.0f; }

NewShare Issue(uint32_t opens, bool hongKong) {
    // The issue's number follows its opening day, so that one issue keeps
    // its code and figures on every day it is on the calendar.
    const int64_t ordinal = tools::DayNumber(opens);
    const int number = int(ordinal % 100);
    const uint64_t mix = uint64_t(ordinal) * 2654435761u;
    const double unit = double(mix % 1000) / 1000.0;
    NewShare n;
    char code[16], name[16];
    std::snprintf(name, sizeof name, "%02d", number);
    if (hongKong) {
        n.market = 31;
        std::snprintf(code, sizeof code, "09%03d", number + 100);
        n.code = code;
        n.subscribe_code = uint32_t(9000 + number + 100);
        n.name_gbk = std::string(kHongKongShareGbk) + name;
        n.price = Cents(2 + 20 * unit);
        n.upper_price = Cents(n.price * 1.15);
        n.max_shares = Cents(n.upper_price * 1000 * 1.010077);  // the entry fee of a lot
        n.pe = Cents(8 + 25 * unit);
        n.date = opens;
        n.result_date = tools::TradingDaysFrom(true, opens, 3);
        n.list_date = tools::TradingDaysFrom(true, n.result_date, 4);
        return n;
    }
    const bool shanghai = number % 2 == 0;
    n.market = shanghai ? 1 : 0;
    std::snprintf(code, sizeof code, shanghai ? "6880%02d" : "3010%02d", number);
    n.code = code;
    n.subscribe_code = uint32_t(shanghai ? 787000 + number : 301000 + number);
    n.name_gbk = std::string(kNewShareGbk) + name;
    n.price = Cents(5 + 30 * unit);
    n.pe = Cents(10 + 20 * unit);
    n.max_shares = float(0.5 * (1 + number % 4));
    n.date = opens;
    n.result_date = tools::TradingDaysFrom(false, opens, 2);
    n.list_date = tools::TradingDaysFrom(false, opens, 7);
    return n;
}

}  // namespace

std::vector<NewShare> ShareCalendar(uint32_t today, bool hongKong) {
    std::vector<NewShare> out;
    // The trading day on or before today anchors the window.
    const uint32_t anchor =
        tools::IsTradingDay(hongKong, today) ? today : tools::TradingDaysFrom(hongKong, today, -1);
    for (int step = -kDaysBack; step <= kDaysAhead; ++step)
        out.push_back(Issue(tools::TradingDaysFrom(hongKong, anchor, step), hongKong));
    return out;
}

int32_t NewShareCounter(const MarketModel& model, int64_t wall_millis, bool hongKong) {
    const uint32_t today = model.DateAt(wall_millis);
    int32_t subscriptions = 0, listings = 0, ballots = 0;
    for (const NewShare& n : model.NewSharesAt(wall_millis, hongKong)) {
        // Sorted as the calendar sorts: the first matching day wins.
        const bool subscribing =
            hongKong ? n.date <= today && today <= n.result_date : n.date == today;
        if (subscribing)
            ++subscriptions;
        else if (n.list_date == today)
            ++listings;
        else if (n.result_date == today)
            ++ballots;
    }
    return subscriptions * 1000000 + listings * 1000 + ballots;
}

std::optional<Bytes> NewShareAnswer(const MarketModel& model, const Bytes& request,
                                    int64_t wall_millis) {
    if (request.size() < 16) return std::nullopt;
    const bool hongKong = request[2] == 1;
    const auto shares = model.NewSharesAt(wall_millis, hongKong);
    Record head(10);
    head.U16(0, static_cast<uint32_t>(shares.size()));
    head.U32(2, model.DateAt(wall_millis));
    Bytes out = head.bytes();
    for (const NewShare& n : shares) {
        Record e(76);
        e.U16(0, n.market);
        e.Text(2, 11, n.code);
        e.Text(13, 11, n.name_gbk);
        e.U32(24, n.date);
        e.F32(28, n.price);
        e.F32(32, n.pe);
        e.U32(36, n.list_date);
        e.F32(40, 0.05f);
        e.U32(44, n.subscribe_code);
        e.F32(48, n.max_shares);
        e.U32(52, n.result_date);
        e.F32(56, n.price);
        e.F32(60, n.max_shares);
        e.F32(64, n.upper_price);
        const Bytes record = e.bytes();
        out.insert(out.end(), record.begin(), record.end());
    }
    return out;
}

}  // namespace loopback
