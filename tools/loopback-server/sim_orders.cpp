// The simulated account's orders: the checks an order passes, the freeze it
// makes (derived from the open orders), its fills against the market and
// its cancellation. Amounts that reach the cash go through SimSettled:
// checked, in whole fen, Hong Kong dollars at the reference rate.
#include <algorithm>
#include <optional>

#include "loopback/sim_account.h"

namespace loopback {

std::optional<SimRefusal> SimAccount::CheckOrderTerms(const SimQuote& q,
                                                      const std::string& shareholder,
                                                      int64_t price) const {
    // The shareholder account must be the customer's own of that market.
    if (!shareholder.empty() && shareholder != ShareholderOf(q.kind))
        return sim_refusal::UnknownShareholder();
    if (!q.open) return sim_refusal::MarketClosed();
    // Whole steps of the security's decimals: 0.01 for Shanghai and Shenzhen
    // shares, 0.001 where the market quotes three decimals (Hong Kong).
    const int64_t step = q.decimals >= 3 ? 1 : 10;
    if (price <= 0 || price % step != 0) return sim_refusal::BadPriceStep();
    if ((q.limit_up > 0 && price > q.limit_up) || (q.limit_down > 0 && price < q.limit_down))
        return sim_refusal::OutsideLimits();
    return std::nullopt;
}

SimOrder& SimAccount::AddOrder(const SimQuote& q, SimSide side, int64_t price, int64_t quantity,
                               int credit, int price_type) {
    SimOrder o;
    o.number = NextNumber(&next_order_);
    o.date = date_;
    o.time = SimNowTime();
    o.kind = q.kind;
    o.code = q.code;
    o.name = q.name;
    o.side = side;
    o.price = price;
    o.quantity = quantity;
    o.credit = credit;
    o.price_type = price_type;
    orders_.push_back(o);
    CheckOrder(orders_.back(), q);
    return orders_.back();
}

SimResult<SimOrder> SimAccount::Place(const SimMarket& market, const std::string& shareholder,
                                      const std::string& code, int kind, SimSide side,
                                      int64_t price, int64_t quantity, int price_type) {
    SimResult<SimOrder> r;
    RollTo(SimToday());
    const std::optional<SimQuote> q = market(code, kind);
    if (!q) {
        r.refusal = sim_refusal::UnknownCode();
        return r;
    }
    if (const std::optional<SimRefusal> refusal = CheckOrderTerms(*q, shareholder, price)) {
        r.refusal = *refusal;
        return r;
    }
    if (quantity > kSimMaxOrderQuantity) {
        r.refusal = sim_refusal::QuantityTooLarge();
        return r;
    }
    if (side == SimSide::kBuy) {
        if (quantity <= 0 || quantity % kSimLot != 0) {
            r.refusal = sim_refusal::BadQuantity();
            return r;
        }
        const std::optional<int64_t> needed = SimSettled(q->kind, price, quantity);
        if (!needed || *needed > cash_ - FrozenCash()) {
            r.refusal = sim_refusal::InsufficientFunds();
            return r;
        }
    } else {
        const int64_t sellable = Sellable(q->code, q->kind);
        if (quantity <= 0 || quantity > sellable) {
            r.refusal =
                quantity <= 0 ? sim_refusal::BadQuantity() : sim_refusal::InsufficientShares();
            return r;
        }
        // Whole lots, or an odd remainder sold out at once.
        if (quantity % kSimLot != 0 && quantity != sellable) {
            r.refusal = sim_refusal::BadQuantity();
            return r;
        }
    }
    r.value = AddOrder(*q, side, price, quantity, 0, price_type);
    return r;
}

SimResult<SimOrder> SimAccount::Cancel(const SimMarket& market, const std::string& number) {
    SimResult<SimOrder> r;
    // Fills the market brought so far come first: a filled order is no
    // longer cancellable.
    Update(market);
    for (SimOrder& o : orders_) {
        if (o.number != number) continue;
        if (!o.open()) {
            r.refusal = sim_refusal::NotCancellable();
            return r;
        }
        o.cancelled = o.quantity - o.filled;
        o.state = o.filled > 0 ? SimOrderState::kPartCancelled : SimOrderState::kCancelled;
        r.value = o;
        return r;
    }
    r.refusal = sim_refusal::UnknownOrder();
    return r;
}

void SimAccount::CheckOrder(SimOrder& o, const SimQuote& q) {
    if (!o.open() || q.last <= 0) return;
    // One look per market tick: the volume at the best level is what one
    // tick can take. A tick seen while the market is closed is seen too, so
    // the ticks after it are looked at once it opens.
    if (o.checked && q.tick <= o.last_tick) return;
    o.checked = true;
    o.last_tick = q.tick;
    if (!q.open) return;
    const bool buy = o.side == SimSide::kBuy;
    if (buy ? q.last > o.price : q.last < o.price) return;
    const int64_t level = buy ? q.ask_volume[0] : q.bid_volume[0];
    int64_t quantity = std::min(o.remaining(), level);
    // Whole lots, unless the order's odd remainder is what is left.
    if (quantity < o.remaining()) quantity -= quantity % kSimLot;
    if (quantity <= 0) return;
    // The trade's amount in the market's currency, and what it settles at
    // in the cash: whole fen, Hong Kong dollars at the reference rate.
    const int64_t amount = quantity * q.last;
    const int64_t settled = SimSettled(o.kind, q.last, quantity).value_or(0);
    SimHolding* h = o.credit != 0 ? nullptr : FindHolding(o.code, o.kind);
    if (o.credit != 0) {
        CreditFill(o, quantity, q.last);
    } else if (buy) {
        cash_ -= settled;
        if (h == nullptr) {
            holdings_.push_back(SimHolding{o.kind, o.code, o.name, 0, 0, 0});
            h = &holdings_.back();
        }
        h->quantity += quantity;
        h->bought_today += quantity;
        h->cost += amount;
    } else {
        cash_ += settled;
        sold_today_ += settled;
        if (h != nullptr) {
            // The cost goes down in proportion to the shares sold.
            h->cost -= h->quantity > 0 ? h->cost * quantity / h->quantity : 0;
            h->quantity -= quantity;
            if (h->quantity <= 0) holdings_.erase(holdings_.begin() + (h - holdings_.data()));
        }
    }
    o.filled += quantity;
    o.filled_amount += amount;
    o.state = o.remaining() == 0 ? SimOrderState::kFilled : SimOrderState::kPartial;
    SimFill f;
    f.number = NextNumber(&next_fill_);
    f.order = o.number;
    f.date = date_;
    f.time = q.time != 0 ? q.time : SimNowTime();
    f.kind = o.kind;
    f.code = o.code;
    f.name = o.name;
    f.side = o.side;
    f.price = q.last;
    f.quantity = quantity;
    fills_.push_back(f);
}

SimResult<int64_t> SimAccount::MaxQuantity(const SimMarket& market, const std::string& code,
                                           int kind, SimSide side, int64_t price) const {
    SimResult<int64_t> r;
    const std::optional<SimQuote> q = market(code, kind);
    if (!q) {
        r.refusal = sim_refusal::UnknownCode();
        return r;
    }
    if (side == SimSide::kSell) {
        r.value = std::min(Sellable(q->code, q->kind), kSimMaxOrderQuantity);
        return r;
    }
    if (price <= 0) price = q->last > 0 ? q->last : q->close;
    const std::optional<int64_t> lot = SimSettled(q->kind, price, kSimLot);
    if (!lot || *lot <= 0) {
        r.value = 0;
        return r;
    }
    // The most whole lots whose settled amount the available cash pays:
    // an estimate from one lot, then put right for the rounding of the sum.
    const int64_t available = cash_ - FrozenCash();
    const auto pays = [&](int64_t lots) {
        const std::optional<int64_t> cost = SimSettled(q->kind, price, lots * kSimLot);
        return cost && *cost <= available;
    };
    int64_t lots = std::clamp<int64_t>(available / *lot, 0, kSimMaxOrderQuantity / kSimLot);
    while (lots > 0 && !pays(lots)) --lots;
    while (lots < kSimMaxOrderQuantity / kSimLot && pays(lots + 1)) ++lots;
    r.value = lots * kSimLot;
    return r;
}

}  // namespace loopback
