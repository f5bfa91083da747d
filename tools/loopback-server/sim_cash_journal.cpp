// The simulated account's cash journal: entries for the ordinary account's
// fills and bank transfers, written by comparing the account after a call
// with the mark taken before it.
#include <algorithm>
#include <cstdio>

#include "loopback/sim_services.h"

namespace loopback {

const char* SimCashTypeName(SimCashType type) {
    switch (type) {
        case SimCashType::kBuy:
            return "证券买入";
        case SimCashType::kSell:
            return "证券卖出";
        case SimCashType::kBankIn:
            return "银行转证券";
        case SimCashType::kBankOut:
            return "证券转银行";
        case SimCashType::kOther:
            break;
    }
    return "其他";
}

namespace {

// Every fill and order of the account, whatever their day.
constexpr uint32_t kAllDays = 1;

bool IsCreditFill(const std::vector<SimOrder>& orders, const SimFill& fill) {
    for (const SimOrder& o : orders)
        if (o.number == fill.order) return o.credit != 0;
    return false;
}

std::string JournalSerial(SimServices& services) {
    char text[16];
    std::snprintf(text, sizeof(text), "%08u", services.next_serial++ % 100000000u);
    return text;
}

}  // namespace

SimCashMark SimMarkCash(const SimAccount& account, const SimMarket& market) {
    return {account.Funds(market).balance, account.Fills(kAllDays, 0).size()};
}

void SimJournalSince(SimAccount& account, const SimMarket& market, const SimCashMark& mark,
                     int64_t transfer) {
    const int64_t cash = account.Funds(market).balance;
    const std::vector<SimFill> fills = account.Fills(kAllDays, 0);
    const std::vector<SimOrder> orders = account.Orders(kAllDays, 0);
    SimServices& services = account.services();
    const size_t first = services.cash.size();
    int64_t running = mark.cash;
    for (size_t i = std::min(mark.fills, fills.size()); i < fills.size(); ++i) {
        const SimFill& f = fills[i];
        // A credit order's fill moves the credit account's cash, not this.
        if (IsCreditFill(orders, f)) continue;
        SimCashEntry e;
        e.date = f.date;
        e.time = f.time;
        e.type = f.side == SimSide::kBuy ? SimCashType::kBuy : SimCashType::kSell;
        e.kind = f.kind;
        e.code = f.code;
        e.name = f.name;
        e.quantity = f.quantity;
        e.price = f.price;
        e.amount = f.side == SimSide::kBuy ? -f.price * f.quantity : f.price * f.quantity;
        e.reference = f.number;
        running += e.amount;
        e.cash = running;
        services.cash.push_back(e);
    }
    const size_t fillEntries = services.cash.size() - first;
    if (transfer != 0) {
        SimCashEntry e;
        e.date = SimToday();
        e.time = SimNowTime();
        e.type = transfer > 0 ? SimCashType::kBankIn : SimCashType::kBankOut;
        e.amount = transfer;
        e.reference = JournalSerial(services);
        running += transfer;
        e.cash = running;
        services.cash.push_back(e);
    }
    // What the entries do not explain goes to the last fill, whose
    // settlement it belongs to, or stands on its own.
    const int64_t rest = cash - running;
    if (rest != 0) {
        if (fillEntries > 0) {
            const size_t last = first + fillEntries - 1;
            services.cash[last].amount += rest;
            for (size_t i = last; i < services.cash.size(); ++i) services.cash[i].cash += rest;
        } else {
            SimCashEntry e;
            e.date = SimToday();
            e.time = SimNowTime();
            e.type = SimCashType::kOther;
            e.amount = rest;
            e.cash = cash;
            e.reference = JournalSerial(services);
            services.cash.push_back(e);
        }
    }
    if (services.cash.size() > kSimCashKept)
        services.cash.erase(services.cash.begin(),
                            services.cash.begin() +
                                static_cast<std::ptrdiff_t>(services.cash.size() - kSimCashKept));
}

std::vector<SimCashEntry> SimCashFlow(const SimAccount& account, uint32_t from, uint32_t to) {
    if (from == 0 && to == 0) from = to = SimToday();
    if (to == 0) to = 99999999;
    std::vector<SimCashEntry> out;
    const std::vector<SimCashEntry>& all = account.services().cash;
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->date >= from && it->date <= to) out.push_back(*it);
    return out;
}

}  // namespace loopback
