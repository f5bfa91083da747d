// The new-issue calendar record: a 16-byte request, answered with a count
// and one 56-byte record per issue on offer around the day (market, code,
// name, subscription date, price, issue earnings ratio, listing date,
// success rate, subscription code, most shares, result date).
#include <chrono>

#include "market_records.h"

namespace loopback {

namespace {

constexpr size_t kRequestSize = 16;
constexpr size_t kIssueRecord = 56;

// The day `days` after a YYYYMMDD date.
uint32_t AddDays(uint32_t date, int days) {
    using namespace std::chrono;
    const year_month_day ymd{year(int(date / 10000)), month(date / 100 % 100), day(date % 100)};
    if (!ymd.ok()) return date;
    const year_month_day later{sys_days(ymd) + std::chrono::days(days)};
    return uint32_t(int(later.year()) * 10000 + unsigned(later.month()) * 100 +
                    unsigned(later.day()));
}

}  // namespace

std::optional<Bytes> NewIssueCalendarAnswer(const MarketModel& model, const Bytes& request,
                                            int64_t wall_millis) {
    if (request.size() < kRequestSize) return std::nullopt;
    // The issues whose subscription is today or later.
    std::vector<NewShare> shares;
    const uint32_t today = model.DateAt(wall_millis);
    for (const NewShare& n : model.NewSharesAt(wall_millis))
        if (n.date >= today) shares.push_back(n);
    Record head(2);
    head.U16(0, static_cast<uint32_t>(shares.size()));
    Bytes out = head.bytes();
    for (const NewShare& n : shares) {
        Record e(kIssueRecord);
        e.U16(0, n.market);
        e.Text(2, 11, n.code);
        e.Text(13, 11, n.name_gbk);
        e.U32(24, n.date);
        e.F32(28, n.price);
        e.F32(32, n.pe);
        e.U32(36, AddDays(n.date, 1));  // the allotment is published the next day
        e.F32(40, 0.05f);
        e.U32(44, n.subscribe_code);
        e.F32(48, n.max_shares);
        e.U32(52, AddDays(n.date, 2));
        const Bytes record = e.bytes();
        out.insert(out.end(), record.begin(), record.end());
    }
    return out;
}

}  // namespace loopback
