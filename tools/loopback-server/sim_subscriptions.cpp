// The simulated account's new-share subscriptions: the quota its holdings
// give, subscribing to an issue open today, the allotment numbers and the
// ballot that decides, number by number, which of them win.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "loopback/sim_services.h"
#include "text_convert.h"

namespace loopback {

namespace sim_refusal {
SimRefusal NotSubscribable() { return {-161, "该新股今日不在申购期"}; }
SimRefusal SubscribedAlready() { return {-162, "该新股已申购,不能重复申购"}; }
SimRefusal BadSubscription() { return {-163, "申购数量错误或超过可申购额度"}; }
}  // namespace sim_refusal

namespace {

// Market value that gives one step of quota, and the step, by market.
constexpr int64_t kShanghaiValueStep = 10'000'000;  // 10,000.00
constexpr int64_t kShanghaiQuotaStep = 1000;
constexpr int64_t kShenzhenValueStep = 5'000'000;  // 5,000.00
constexpr int64_t kShenzhenQuotaStep = 500;
// One allotment number in this many wins (the calendar's success rate).
constexpr uint32_t kBallotOdds = 20;
constexpr int64_t kFirstNumberBase = 100'000'000;

uint32_t BallotHash(const std::string& text, uint64_t value) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    for (int i = 0; i < 8; ++i) h = (h ^ static_cast<uint8_t>(value >> (8 * i))) * 16777619u;
    return h;
}

std::string SubscriptionCode(const NewShare& issue) {
    char text[16];
    std::snprintf(text, sizeof(text), "%06u", issue.subscribe_code);
    return text;
}

int64_t IssueLimit(const NewShare& issue) {
    // The calendar gives the most shares in units of 10,000.
    return std::llround(static_cast<double>(issue.max_shares) * 10000.0);
}

bool Subscribed(const SimAccount& account, const std::string& code, uint32_t date) {
    for (const SimApplication& a : account.services().applications)
        if (a.code == code && a.date == date) return true;
    return false;
}

}  // namespace

int64_t SimSubscriptionQuota(const SimAccount& account, const SimMarket& market, int kind) {
    if (kind != kSimShanghai && kind != kSimShenzhen) return 0;
    int64_t value = 0;
    for (const SimPosition& p : account.Positions(market))
        if (p.holding.kind == kind && p.market_value > 0) value += p.market_value;
    return kind == kSimShanghai ? value / kShanghaiValueStep * kShanghaiQuotaStep
                                : value / kShenzhenValueStep * kShenzhenQuotaStep;
}

int64_t SimSubscribable(const SimAccount& account, const SimMarket& market, const NewShare& issue) {
    const uint32_t today = SimToday();
    if (issue.date != today || Subscribed(account, SubscriptionCode(issue), today)) return 0;
    const int64_t most =
        std::min(IssueLimit(issue), SimSubscriptionQuota(account, market, issue.market));
    return std::max<int64_t>(0, most / kSimSubscriptionUnit * kSimSubscriptionUnit);
}

SimResult<SimApplication> SimSubscribe(SimAccount& account, const SimMarket& market,
                                       const NewShare& issue, int64_t quantity) {
    SimResult<SimApplication> r;
    const uint32_t today = SimToday();
    const std::string code = SubscriptionCode(issue);
    if (issue.date != today) {
        r.refusal = sim_refusal::NotSubscribable();
        return r;
    }
    if (Subscribed(account, code, today)) {
        r.refusal = sim_refusal::SubscribedAlready();
        return r;
    }
    if (account.ShareholderOf(issue.market).empty()) {
        r.refusal = sim_refusal::UnknownShareholder();
        return r;
    }
    if (quantity <= 0 || quantity % kSimSubscriptionUnit != 0 ||
        quantity > SimSubscribable(account, market, issue)) {
        r.refusal = sim_refusal::BadSubscription();
        return r;
    }
    SimServices& services = account.services();
    SimApplication a;
    char number[16];
    std::snprintf(number, sizeof(number), "%08u", services.next_serial++ % 100000000u);
    a.number = number;
    a.date = today;
    a.time = SimNowTime();
    a.kind = issue.market;
    a.code = code;
    a.stock_code = issue.code;
    a.name = ConvertText(issue.name_gbk, "UTF-8", "GB18030");
    a.price = std::llround(static_cast<double>(issue.price) * 1000.0);
    a.quantity = quantity;
    a.first_number = kFirstNumberBase + BallotHash(account.login() + code, today) % 90'000'000u;
    a.result_date = issue.result_date;
    services.applications.push_back(a);
    r.value = a;
    return r;
}

bool SimBallotPublished(const SimApplication& application) {
    return SimToday() >= application.result_date;
}

int64_t SimBallotWon(const SimApplication& application) {
    if (!SimBallotPublished(application)) return 0;
    int64_t won = 0;
    const int64_t numbers = application.quantity / kSimSubscriptionUnit;
    for (int64_t i = 0; i < numbers; ++i)
        if (BallotHash(application.code, static_cast<uint64_t>(application.first_number + i)) %
                kBallotOdds ==
            0)
            won += kSimSubscriptionUnit;
    return won;
}

}  // namespace loopback
