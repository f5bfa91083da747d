// The credit account: opening, its standing at the market's prices and its
// lines in the account file (fields separated by tabs):
//   credit <cash> <financing limit> <lending limit> <financing rate>
//          <lending rate>
//   credit-holding <kind> <code> <name> <quantity> <cost> [<bought today>]
//   credit-contract <number> <date> <kind> <code> <name> <financing>
//                   <quantity> <amount>
//   credit-event <date> <time> <type> <kind> <code> <name> <quantity>
//                <amount> <cash> <reference>
#include "loopback/sim_margin.h"

#include <chrono>
#include <cstdlib>
#include <sstream>

namespace loopback {

namespace {

constexpr int64_t kCreditCash = 300'000'000;
constexpr int64_t kFinancingLimit = 1'000'000'000;
constexpr int64_t kLendingLimit = 500'000'000;
constexpr int64_t kCollateralShares = 1000;

int64_t LatestPrice(const SimMarket& market, const std::string& code, int kind, int64_t fallback) {
    if (market) {
        const std::optional<SimQuote> q = market(code, kind);
        if (q && q->last > 0) return q->last;
    }
    return fallback;
}

bool Number(const std::string& text, int64_t* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == nullptr || *end != 0) return false;
    *out = v;
    return true;
}

std::string Clean(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

std::chrono::sys_days Day(uint32_t yyyymmdd) {
    using namespace std::chrono;
    return sys_days(year(int(yyyymmdd / 10000)) / month(yyyymmdd / 100 % 100) /
                    day(yyyymmdd % 100));
}

}  // namespace

namespace sim_refusal {
SimRefusal CreditNotOffered() { return {-171, "该信用业务暂未开通"}; }
SimRefusal FinancingLimit() { return {-172, "融资可用额度不足"}; }
SimRefusal LendingLimit() { return {-173, "融券可用额度不足"}; }
SimRefusal NoDebt() { return {-174, "没有需要偿还的负债"}; }
SimRefusal MaintenanceRatio() { return {-175, "维持担保比例不足,不能划出担保品"}; }
}  // namespace sim_refusal

bool SimCreditType(int type) {
    switch (type) {
        case kSimMarginBuy:
        case kSimShortSale:
        case kSimBuyToReturn:
        case kSimReturnShares:
        case kSimRepayCash:
        case kSimSellToRepay:
            return true;
        default:
            return false;
    }
}

SimCredit SimOpenCredit(const std::vector<SimHolding>& holdings, uint32_t today) {
    SimCredit c;
    c.opened = true;
    c.cash = kCreditCash;
    c.financing_limit = kFinancingLimit;
    c.lending_limit = kLendingLimit;
    c.financing_rate = 860;  // 8.60% a year
    c.lending_rate = 1060;
    if (!holdings.empty()) {
        const SimHolding& first = holdings.front();
        SimHolding h = first;
        h.quantity = kCollateralShares;
        h.bought_today = 0;
        h.cost = first.quantity > 0 ? first.cost / first.quantity * kCollateralShares : 0;
        c.collateral.push_back(h);
        SimCreditContract contract;
        contract.number = "00000001";
        contract.date = today;
        contract.kind = h.kind;
        contract.code = h.code;
        contract.name = h.name;
        contract.financing = true;
        contract.quantity = h.quantity;
        contract.amount = h.cost;
        c.contracts.push_back(contract);
    }
    return c;
}

int64_t SimDaysBetween(uint32_t from, uint32_t to) {
    if (from == 0 || to <= from) return 0;
    return (Day(to) - Day(from)).count();
}

int64_t SimContractInterest(const SimCredit& credit, const SimCreditContract& contract,
                            const SimMarket& market, uint32_t today) {
    const int64_t value =
        contract.financing
            ? contract.amount
            : contract.quantity *
                  LatestPrice(market, contract.code, contract.kind,
                              contract.quantity > 0 ? contract.amount / contract.quantity : 0);
    const int64_t rate = contract.financing ? credit.financing_rate : credit.lending_rate;
    // The day a contract opens counts: one of today owes a day.
    const int64_t days = SimDaysBetween(contract.date, today) + 1;
    return value * rate * days / (10000 * 360);
}

SimCreditSummary SimSummarizeCredit(const SimCredit& credit, const SimMarket& market,
                                    uint32_t today) {
    SimCreditSummary s;
    s.cash = credit.cash;
    for (const SimHolding& h : credit.collateral) {
        const int64_t fallback = h.quantity > 0 ? h.cost / h.quantity : 0;
        s.collateral_value += h.quantity * LatestPrice(market, h.code, h.kind, fallback);
    }
    s.assets = s.cash + s.collateral_value;
    int64_t lent_value = 0;
    for (const SimCreditContract& c : credit.contracts) {
        if (c.financing) {
            s.financing_debt += c.amount;
        } else {
            const int64_t fallback = c.quantity > 0 ? c.amount / c.quantity : 0;
            s.lending_debt += c.quantity * LatestPrice(market, c.code, c.kind, fallback);
            lent_value += c.amount;
        }
        s.interest += SimContractInterest(credit, c, market, today);
    }
    s.financing_available = std::max<int64_t>(0, credit.financing_limit - s.financing_debt);
    s.lending_available = std::max<int64_t>(0, credit.lending_limit - lent_value);
    const int64_t debts = s.financing_debt + s.lending_debt + s.interest;
    s.maintenance_ratio = debts > 0 ? s.assets * 1000 / debts : 0;
    return s;
}

std::string SimCreditLines(const SimCredit& credit) {
    if (!credit.opened) return {};
    std::ostringstream out;
    out << "credit\t" << credit.cash << '\t' << credit.financing_limit << '\t'
        << credit.lending_limit << '\t' << credit.financing_rate << '\t' << credit.lending_rate
        << '\n';
    for (const SimHolding& h : credit.collateral)
        out << "credit-holding\t" << h.kind << '\t' << h.code << '\t' << Clean(h.name) << '\t'
            << h.quantity << '\t' << h.cost << '\t' << h.bought_today << '\n';
    for (const SimCreditContract& c : credit.contracts)
        out << "credit-contract\t" << c.number << '\t' << c.date << '\t' << c.kind << '\t' << c.code
            << '\t' << Clean(c.name) << '\t' << (c.financing ? 1 : 0) << '\t' << c.quantity << '\t'
            << c.amount << '\n';
    for (const SimCreditEvent& e : credit.events)
        out << "credit-event\t" << e.date << '\t' << e.time << '\t' << e.type << '\t' << e.kind
            << '\t' << Clean(e.code) << '\t' << Clean(e.name) << '\t' << e.quantity << '\t'
            << e.amount << '\t' << e.cash << '\t' << Clean(e.reference) << '\n';
    return out.str();
}

void SimRecordCreditEvent(SimCredit& credit, uint32_t today, SimCreditEvent event) {
    event.date = today;
    event.time = SimNowTime();
    event.cash = credit.cash;
    credit.events.push_back(std::move(event));
    if (credit.events.size() > kSimCreditEventsKept)
        credit.events.erase(credit.events.begin(),
                            credit.events.end() - static_cast<long>(kSimCreditEventsKept));
}

const char* SimCreditEventName(int type) {
    switch (type) {
        case kSimCollateralIn:
            return "担保品划入";
        case kSimCollateralOut:
            return "担保品划出";
        case kSimFinancingClosed:
            return "融资合约了结";
        case kSimLendingClosed:
            return "融券合约了结";
        case kSimMarginBuy:
            return "融资买入";
        case kSimShortSale:
            return "融券卖出";
        case kSimBuyToReturn:
            return "买券还券";
        case kSimReturnShares:
            return "现券还券";
        case kSimRepayCash:
            return "直接还款";
        case kSimSellToRepay:
            return "卖券还款";
        default:
            return "";
    }
}

bool SimReadCreditLine(const std::vector<std::string>& f, SimCredit* credit) {
    int64_t v[8] = {};
    if (f[0] == "credit" && f.size() == 6) {
        for (size_t i = 1; i < 6; ++i)
            if (!Number(f[i], &v[i])) return false;
        credit->opened = true;
        credit->cash = v[1];
        credit->financing_limit = v[2];
        credit->lending_limit = v[3];
        credit->financing_rate = int32_t(v[4]);
        credit->lending_rate = int32_t(v[5]);
        return true;
    }
    if (f[0] == "credit-holding" && (f.size() == 6 || f.size() == 7)) {
        SimHolding h;
        if (!Number(f[1], &v[1]) || !Number(f[4], &h.quantity) || !Number(f[5], &h.cost))
            return false;
        // Files from before margin buys end with the cost.
        if (f.size() == 7 && !Number(f[6], &h.bought_today)) return false;
        h.kind = int(v[1]);
        h.code = f[2];
        h.name = f[3];
        credit->collateral.push_back(h);
        return true;
    }
    if (f[0] == "credit-contract" && f.size() == 9) {
        SimCreditContract c;
        c.number = f[1];
        c.code = f[4];
        c.name = f[5];
        if (!Number(f[2], &v[2]) || !Number(f[3], &v[3]) || !Number(f[6], &v[6]) ||
            !Number(f[7], &c.quantity) || !Number(f[8], &c.amount) || v[6] < 0 || v[6] > 1)
            return false;
        c.date = uint32_t(v[2]);
        c.kind = int(v[3]);
        c.financing = v[6] == 1;
        credit->contracts.push_back(c);
        return true;
    }
    if (f[0] == "credit-event" && f.size() == 11) {
        SimCreditEvent e;
        int64_t q[6] = {};
        if (!Number(f[1], &q[0]) || !Number(f[2], &q[1]) || !Number(f[3], &q[2]) ||
            !Number(f[4], &q[3]) || !Number(f[7], &e.quantity) || !Number(f[8], &e.amount) ||
            !Number(f[9], &e.cash))
            return false;
        e.date = uint32_t(q[0]);
        e.time = uint32_t(q[1]);
        e.type = int(q[2]);
        e.kind = int(q[3]);
        e.code = f[5];
        e.name = f[6];
        e.reference = f[10];
        credit->events.push_back(std::move(e));
        return true;
    }
    return false;
}

}  // namespace loopback
