// The credit account's orders and operations: margin buys and short sales
// that open contracts when they fill, buys to return and sells to repay
// that close them, and the operations that act at once (lent shares given
// back from collateral, debt repaid in cash, collateral moved between the
// ordinary and the credit account).
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "loopback/sim_account.h"
#include "loopback/sim_margin.h"

namespace loopback {

namespace {

// Maintenance ratio (thousandths) a transfer out must leave while there
// are debts: 300%.
constexpr int64_t kTransferOutRatio = 3000;

SimHolding* FindIn(std::vector<SimHolding>& list, const std::string& code, int kind) {
    for (SimHolding& h : list)
        if (h.code == code && h.kind == kind) return &h;
    return nullptr;
}

const SimHolding* FindIn(const std::vector<SimHolding>& list, const std::string& code, int kind) {
    for (const SimHolding& h : list)
        if (h.code == code && h.kind == kind) return &h;
    return nullptr;
}

// Takes shares out of a holding with their part of its cost (dropping the
// holding when none are left); the cost taken.
int64_t TakeShares(std::vector<SimHolding>& list, const std::string& code, int kind,
                   int64_t quantity) {
    SimHolding* h = FindIn(list, code, kind);
    if (h == nullptr || quantity <= 0) return 0;
    const int64_t cost =
        h->quantity > 0 ? h->cost * std::min(quantity, h->quantity) / h->quantity : 0;
    h->cost -= cost;
    h->quantity -= quantity;
    h->bought_today = std::min(h->bought_today, std::max<int64_t>(0, h->quantity));
    if (h->quantity <= 0) list.erase(list.begin() + (h - list.data()));
    return cost;
}

void AddShares(std::vector<SimHolding>& list, const std::string& code, int kind,
               const std::string& name, int64_t quantity, int64_t cost, bool today) {
    SimHolding* h = FindIn(list, code, kind);
    if (h == nullptr) {
        list.push_back(SimHolding{kind, code, name, 0, 0, 0});
        h = &list.back();
    }
    h->quantity += quantity;
    h->cost += cost;
    if (today) h->bought_today += quantity;
}

std::string NextContractNumber(const SimCredit& credit) {
    long long most = 0;
    for (const SimCreditContract& c : credit.contracts)
        most = std::max(most, std::strtoll(c.number.c_str(), nullptr, 10));
    char text[16];
    std::snprintf(text, sizeof text, "%08lld", (most + 1) % 100000000);
    return text;
}

int64_t LentShares(const SimCredit& credit, const std::string& code, int kind) {
    int64_t lent = 0;
    for (const SimCreditContract& c : credit.contracts)
        if (!c.financing && c.code == code && c.kind == kind) lent += c.quantity;
    return lent;
}

int64_t FinancingDebt(const SimCredit& credit) {
    int64_t debt = 0;
    for (const SimCreditContract& c : credit.contracts)
        if (c.financing) debt += c.amount;
    return debt;
}

// A journal entry of the credit account.
void RecordCredit(SimCredit& credit, uint32_t today, int type, int kind, const std::string& code,
                  const std::string& name, int64_t quantity, int64_t amount = 0,
                  const std::string& reference = {}) {
    SimCreditEvent e;
    e.type = type;
    e.kind = kind;
    e.code = code;
    e.name = name;
    e.quantity = quantity;
    e.amount = amount;
    e.reference = reference;
    SimRecordCreditEvent(credit, today, std::move(e));
}

// The journal entries of contracts that closed.
void RecordClosed(SimCredit& credit, uint32_t today, const std::vector<SimCreditContract>& closed) {
    for (const SimCreditContract& c : closed)
        RecordCredit(credit, today, c.financing ? kSimFinancingClosed : kSimLendingClosed, c.kind,
                     c.code, c.name, 0, 0, c.number);
}

// Lowers the lending contracts of a code by the shares given back, the
// oldest first; a contract given back whole closes (into `closed`, for the
// journal after the movement that closed it).
void ReturnLent(SimCredit& credit, const std::string& code, int kind, int64_t quantity,
                std::vector<SimCreditContract>* closed) {
    auto& list = credit.contracts;
    for (auto it = list.begin(); it != list.end() && quantity > 0;) {
        if (it->financing || it->code != code || it->kind != kind || it->quantity <= 0) {
            ++it;
            continue;
        }
        const int64_t take = std::min(quantity, it->quantity);
        it->amount -= it->amount * take / it->quantity;
        it->quantity -= take;
        quantity -= take;
        if (it->quantity == 0) closed->push_back(*it);
        it = it->quantity == 0 ? list.erase(it) : it + 1;
    }
}

// Lowers the financing contracts by the money repaid, the oldest first; the
// amount repaid (at most the debt). Contracts repaid whole go to `closed`.
int64_t RepayFinancing(SimCredit& credit, int64_t amount, std::vector<SimCreditContract>* closed) {
    int64_t repaid = 0;
    auto& list = credit.contracts;
    for (auto it = list.begin(); it != list.end() && amount > 0;) {
        if (!it->financing || it->amount <= 0) {
            ++it;
            continue;
        }
        const int64_t take = std::min(amount, it->amount);
        it->quantity -= it->quantity * take / it->amount;
        it->amount -= take;
        amount -= take;
        repaid += take;
        if (it->amount == 0) closed->push_back(*it);
        it = it->amount == 0 ? list.erase(it) : it + 1;
    }
    return repaid;
}

void OpenIfNeeded(SimCredit& credit, const std::vector<SimHolding>& holdings, uint32_t today) {
    if (!credit.opened) credit = SimOpenCredit(holdings, today);
}

template <typename T>
SimResult<T> Refused(const SimRefusal& refusal) {
    SimResult<T> r;
    r.refusal = refusal;
    return r;
}

template <typename T>
SimResult<T> Done(T value) {
    SimResult<T> r;
    r.value = std::move(value);
    return r;
}

}  // namespace

int64_t SimAccount::CreditFrozenAmount(int type) const {
    int64_t frozen = 0;
    for (const SimOrder& o : orders_)
        if (o.open() && o.credit == type)
            frozen += SimSettled(o.kind, o.price, o.remaining()).value_or(0);
    return frozen;
}

int64_t SimAccount::CreditFrozenShares(int type, const std::string& code, int kind) const {
    int64_t frozen = 0;
    for (const SimOrder& o : orders_)
        if (o.open() && o.credit == type && o.code == code && o.kind == kind)
            frozen += o.remaining();
    return frozen;
}

int64_t SimAccount::FreeCollateral(const std::string& code, int kind) const {
    const SimHolding* h = FindIn(credit_.collateral, code, kind);
    if (h == nullptr) return 0;
    return std::max<int64_t>(
        0, h->quantity - h->bought_today - CreditFrozenShares(kSimSellToRepay, code, kind));
}

int64_t SimAccount::CreditCashAvailable() const {
    return credit_.cash - CreditFrozenAmount(kSimBuyToReturn);
}

void SimAccount::CreditFill(const SimOrder& o, int64_t quantity, int64_t price) {
    const int64_t amount = SimSettled(o.kind, price, quantity).value_or(0);
    const int64_t cash_before = credit_.cash;
    std::vector<SimCreditContract> closed;
    switch (o.credit) {
        case kSimMarginBuy:
        case kSimShortSale: {
            SimCreditContract c;
            c.number = NextContractNumber(credit_);
            c.date = date_;
            c.kind = o.kind;
            c.code = o.code;
            c.name = o.name;
            c.financing = o.credit == kSimMarginBuy;
            c.quantity = quantity;
            c.amount = amount;
            credit_.contracts.push_back(c);
            // The shares bought become collateral (sellable from the next
            // day); a short sale's proceeds stay in the credit cash.
            if (c.financing)
                AddShares(credit_.collateral, o.code, o.kind, o.name, quantity, amount, true);
            else
                credit_.cash += amount;
            break;
        }
        case kSimBuyToReturn:
            credit_.cash -= amount;
            ReturnLent(credit_, o.code, o.kind, quantity, &closed);
            break;
        case kSimSellToRepay:
            TakeShares(credit_.collateral, o.code, o.kind, quantity);
            credit_.cash += amount - RepayFinancing(credit_, amount, &closed);
            break;
        default:
            return;
    }
    RecordCredit(credit_, date_, o.credit, o.kind, o.code, o.name, quantity,
                 credit_.cash - cash_before, o.number);
    RecordClosed(credit_, date_, closed);
}

SimResult<SimOrder> SimAccount::PlaceCredit(const SimMarket& market, const std::string& shareholder,
                                            const std::string& code, int kind, int type,
                                            int64_t price, int64_t quantity, int price_type) {
    RollTo(SimToday());
    OpenIfNeeded(credit_, holdings_, date_);
    if (type != kSimMarginBuy && type != kSimShortSale && type != kSimBuyToReturn &&
        type != kSimSellToRepay)
        return Refused<SimOrder>(sim_refusal::CreditNotOffered());
    const std::optional<SimQuote> q = market(code, kind);
    if (!q) return Refused<SimOrder>(sim_refusal::UnknownCode());
    // Credit trading covers the shares of Shanghai and Shenzhen only.
    if (q->kind == kSimHongKong) return Refused<SimOrder>(sim_refusal::CreditNotOffered());
    if (const std::optional<SimRefusal> refusal = CheckOrderTerms(*q, shareholder, price))
        return Refused<SimOrder>(*refusal);
    const int64_t free = type == kSimSellToRepay ? FreeCollateral(q->code, q->kind) : 0;
    // Whole lots; a sell to repay may also sell an odd remainder out.
    if (quantity <= 0 ||
        (quantity % kSimLot != 0 && !(type == kSimSellToRepay && quantity == free)))
        return Refused<SimOrder>(sim_refusal::BadQuantity());
    if (quantity > kSimMaxOrderQuantity) return Refused<SimOrder>(sim_refusal::QuantityTooLarge());
    const SimCreditSummary s = SimSummarizeCredit(credit_, market, date_);
    // A product past any amount the account could hold is refused by every
    // check below.
    const int64_t value = SimSettled(q->kind, price, quantity).value_or(INT64_MAX);
    switch (type) {
        case kSimMarginBuy:
            if (value > s.financing_available - CreditFrozenAmount(kSimMarginBuy))
                return Refused<SimOrder>(sim_refusal::FinancingLimit());
            break;
        case kSimShortSale:
            if (value > s.lending_available - CreditFrozenAmount(kSimShortSale))
                return Refused<SimOrder>(sim_refusal::LendingLimit());
            break;
        case kSimBuyToReturn: {
            const int64_t owed = LentShares(credit_, q->code, q->kind) -
                                 CreditFrozenShares(kSimBuyToReturn, q->code, q->kind);
            if (owed <= 0) return Refused<SimOrder>(sim_refusal::NoDebt());
            if (quantity > owed) return Refused<SimOrder>(sim_refusal::BadQuantity());
            if (value > credit_.cash - CreditFrozenAmount(kSimBuyToReturn))
                return Refused<SimOrder>(sim_refusal::InsufficientFunds());
            break;
        }
        default:  // sell to repay
            if (FinancingDebt(credit_) <= 0) return Refused<SimOrder>(sim_refusal::NoDebt());
            if (quantity > free) return Refused<SimOrder>(sim_refusal::InsufficientShares());
            break;
    }
    const SimSide side =
        type == kSimMarginBuy || type == kSimBuyToReturn ? SimSide::kBuy : SimSide::kSell;
    return Done(AddOrder(*q, side, price, quantity, type, price_type));
}

SimResult<int64_t> SimAccount::CreditMaxQuantity(const SimMarket& market, const std::string& code,
                                                 int kind, int type, int64_t price) const {
    const std::optional<SimQuote> q = market(code, kind);
    if (!q) return Refused<int64_t>(sim_refusal::UnknownCode());
    SimCredit credit = credit_;
    OpenIfNeeded(credit, holdings_, date_);
    if (price <= 0) price = q->last > 0 ? q->last : q->close;
    const std::optional<int64_t> lot = SimSettled(q->kind, price, kSimLot);
    const auto lots = [&](int64_t money) {
        if (!lot || *lot <= 0) return int64_t(0);
        return std::clamp<int64_t>(money / *lot, 0, kSimMaxOrderQuantity / kSimLot) * kSimLot;
    };
    const SimCreditSummary s = SimSummarizeCredit(credit, market, date_);
    const int64_t held = credit_.opened ? FreeCollateral(q->code, q->kind) : 0;
    const int64_t lent = LentShares(credit, q->code, q->kind);
    switch (type) {
        case kSimMarginBuy:
            return Done(lots(s.financing_available - CreditFrozenAmount(kSimMarginBuy)));
        case kSimShortSale:
            return Done(lots(s.lending_available - CreditFrozenAmount(kSimShortSale)));
        case kSimBuyToReturn:
            return Done(
                std::min(lots(credit.cash - CreditFrozenAmount(kSimBuyToReturn)),
                         std::max<int64_t>(
                             0, lent - CreditFrozenShares(kSimBuyToReturn, q->code, q->kind))));
        case kSimReturnShares:
            return Done(std::min(held, lent));
        case kSimSellToRepay:
            return Done(held);
        default:
            return Refused<int64_t>(sim_refusal::CreditNotOffered());
    }
}

SimResult<int64_t> SimAccount::ReturnShares(const SimMarket& market, const std::string& code,
                                            int kind, int64_t quantity) {
    RollTo(SimToday());
    OpenIfNeeded(credit_, holdings_, date_);
    const std::optional<SimQuote> q = market(code, kind);
    if (!q) return Refused<int64_t>(sim_refusal::UnknownCode());
    const int64_t lent = LentShares(credit_, q->code, q->kind);
    if (lent <= 0) return Refused<int64_t>(sim_refusal::NoDebt());
    if (quantity <= 0 || quantity > lent) return Refused<int64_t>(sim_refusal::BadQuantity());
    if (quantity > FreeCollateral(q->code, q->kind))
        return Refused<int64_t>(sim_refusal::InsufficientShares());
    TakeShares(credit_.collateral, q->code, q->kind, quantity);
    std::vector<SimCreditContract> closed;
    ReturnLent(credit_, q->code, q->kind, quantity, &closed);
    RecordCredit(credit_, date_, kSimReturnShares, q->kind, q->code, q->name, quantity);
    RecordClosed(credit_, date_, closed);
    return Done(quantity);
}

SimResult<int64_t> SimAccount::RepayCash(int64_t amount) {
    RollTo(SimToday());
    OpenIfNeeded(credit_, holdings_, date_);
    if (FinancingDebt(credit_) <= 0) return Refused<int64_t>(sim_refusal::NoDebt());
    // Money moves in whole fen.
    if (amount <= 0 || amount % 10 != 0) return Refused<int64_t>(sim_refusal::BadAmount());
    if (amount > CreditCashAvailable()) return Refused<int64_t>(sim_refusal::InsufficientFunds());
    // More than the debt repays the debt only.
    std::vector<SimCreditContract> closed;
    const int64_t repaid = RepayFinancing(credit_, amount, &closed);
    credit_.cash -= repaid;
    RecordCredit(credit_, date_, kSimRepayCash, kSimShanghai, "", "", 0, -repaid);
    RecordClosed(credit_, date_, closed);
    return Done(repaid);
}

SimResult<int64_t> SimAccount::TransferCollateral(const SimMarket& market, const std::string& code,
                                                  int kind, int64_t quantity, bool into_credit) {
    RollTo(SimToday());
    OpenIfNeeded(credit_, holdings_, date_);
    const std::optional<SimQuote> q = market(code, kind);
    if (!q) return Refused<int64_t>(sim_refusal::UnknownCode());
    if (quantity <= 0) return Refused<int64_t>(sim_refusal::BadQuantity());
    if (into_credit) {
        if (quantity > Sellable(q->code, q->kind))
            return Refused<int64_t>(sim_refusal::InsufficientShares());
        const int64_t cost = TakeShares(holdings_, q->code, q->kind, quantity);
        AddShares(credit_.collateral, q->code, q->kind, q->name, quantity, cost, false);
        RecordCredit(credit_, date_, kSimCollateralIn, q->kind, q->code, q->name, quantity);
        return Done(quantity);
    }
    if (quantity > FreeCollateral(q->code, q->kind))
        return Refused<int64_t>(sim_refusal::InsufficientShares());
    SimCredit after = credit_;
    const int64_t cost = TakeShares(after.collateral, q->code, q->kind, quantity);
    const SimCreditSummary s = SimSummarizeCredit(after, market, date_);
    const bool debts = s.financing_debt + s.lending_debt + s.interest > 0;
    if (debts && s.maintenance_ratio < kTransferOutRatio)
        return Refused<int64_t>(sim_refusal::MaintenanceRatio());
    credit_ = std::move(after);
    AddShares(holdings_, q->code, q->kind, q->name, quantity, cost, false);
    RecordCredit(credit_, date_, kSimCollateralOut, q->kind, q->code, q->name, quantity);
    return Done(quantity);
}

}  // namespace loopback
