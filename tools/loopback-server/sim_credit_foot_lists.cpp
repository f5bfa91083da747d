// The lists under the credit account's order screens (the foot of the
// buy/sell screen on a credit account asks for them by the order kind).
// The client leaves their layout to the server; this server answers them
// so (field: title), one row per security or contract, paged as asked:
//   1000   securities a margin buy may finance: 546 margin ratio, 5550
//          state, 201 the most a margin buy could take now
//   1001   securities that count as collateral: 101 exchange, 1187 the
//          ratio they count at
//   3232   securities a short sale may borrow: 201 the most a short sale
//          could take now, 546 margin ratio, 10045 state
//   3234 / 3238  lending debts by contract: 146 contract, 5551 shares
//          lent, 5538 shares still owed, 5541 contract state
//   3246   financing debts by contract: 146 contract, 5539 money owed,
//          5555 and 5556 interest owed, 5554 fees owed
// The eligible securities are those of the ordinary and the credit
// account, on Shanghai and Shenzhen only, each once.
#include <string>
#include <vector>

#include "loopback/sim_margin.h"
#include "loopback/trade_sim.h"
#include "trade_sim_replies.h"

namespace loopback {

namespace {

constexpr char kFullMargin[] = "100.00%";
constexpr char kCollateralRatio[] = "0.70";
constexpr char kNormalState[] = "正常";
constexpr char kOpenContract[] = "未了结";

struct FootSecurity {
    int kind;
    std::string code;
    std::string name;
};

std::vector<FootSecurity> EligibleSecurities(const SimAccount& account) {
    std::vector<FootSecurity> out;
    const auto add = [&](const SimHolding& h) {
        if (h.kind == kSimHongKong) return;
        for (const FootSecurity& s : out)
            if (s.code == h.code && s.kind == h.kind) return;
        out.push_back({h.kind, h.code, h.name});
    };
    for (const SimHolding& h : account.holdings()) add(h);
    for (const SimHolding& h : account.credit().collateral) add(h);
    return out;
}

int64_t MostOf(const TradeRequest& r, const FootSecurity& s, int type) {
    const SimResult<int64_t> most = r.account.CreditMaxQuantity(r.market, s.code, s.kind, type, 0);
    return most.ok() ? *most.value : 0;
}

TradeResult Paged(const TradeRequest& r, TradeTable t) {
    TradePageRows(r.text, &t);
    return TradeTableResult(t);
}

TradeResult FinancingTargets(const TradeRequest& r) {
    TradeTable t;
    t.columns = {{140, "证券代码"},  {141, "证券名称"},       {546, "保证金比例"},
                 {5550, "融资状态"}, {201, "可融资买入数量"}, {125, "市场类别", true}};
    for (const FootSecurity& s : EligibleSecurities(r.account))
        t.rows.push_back({s.code, s.name, kFullMargin, kNormalState,
                          std::to_string(MostOf(r, s, kSimMarginBuy)), std::to_string(s.kind)});
    return Paged(r, std::move(t));
}

TradeResult CollateralSecurities(const TradeRequest& r) {
    TradeTable t;
    t.columns = {{140, "证券代码"},
                 {141, "证券名称"},
                 {101, "交易所"},
                 {1187, "股票折算率"},
                 {125, "市场类别", true}};
    for (const FootSecurity& s : EligibleSecurities(r.account))
        t.rows.push_back({s.code, s.name, s.kind == kSimShanghai ? "上海" : "深圳",
                          kCollateralRatio, std::to_string(s.kind)});
    return Paged(r, std::move(t));
}

TradeResult LendingTargets(const TradeRequest& r) {
    TradeTable t;
    t.columns = {{140, "证券代码"},   {141, "证券名称"},   {201, "可融券数量"},
                 {546, "保证金比例"}, {10045, "融券状态"}, {125, "市场类别", true}};
    for (const FootSecurity& s : EligibleSecurities(r.account))
        t.rows.push_back({s.code, s.name, std::to_string(MostOf(r, s, kSimShortSale)), kFullMargin,
                          kNormalState, std::to_string(s.kind)});
    return Paged(r, std::move(t));
}

TradeResult LendingDebts(const TradeRequest& r) {
    TradeTable t;
    t.columns = {{140, "证券代码"},      {141, "证券名称"},  {146, "合约编号"},
                 {5551, "合约开仓数量"}, {5538, "未还数量"}, {5541, "合约状态"},
                 {125, "市场类别", true}};
    for (const SimCreditContract& c : r.account.credit().contracts) {
        if (c.financing) continue;
        // The account keeps what is still lent; that is what was lent until
        // a part is given back.
        t.rows.push_back({c.code, c.name, c.number, std::to_string(c.quantity),
                          std::to_string(c.quantity), kOpenContract, std::to_string(c.kind)});
    }
    return Paged(r, std::move(t));
}

TradeResult FinancingDebts(const TradeRequest& r) {
    const SimCredit& credit = r.account.credit();
    TradeTable t;
    t.columns = {{140, "证券代码"},  {141, "证券名称"},      {146, "合约编号"},
                 {5539, "未还金额"}, {5555, "未还利息"},     {5556, "未还利息"},
                 {5554, "未还费用"}, {125, "市场类别", true}};
    const uint32_t today = SimToday();
    for (const SimCreditContract& c : credit.contracts) {
        if (!c.financing) continue;
        const std::string interest = SimMoney(SimContractInterest(credit, c, r.market, today));
        t.rows.push_back({c.code, c.name, c.number, SimMoney(c.amount), interest, interest, "0.00",
                          std::to_string(c.kind)});
    }
    return Paged(r, std::move(t));
}

}  // namespace

bool CreditFootListReply(const TradeRequest& r, const SimCreditSummary&, TradeResult* result) {
    switch (r.function) {
        case 1000:
            *result = FinancingTargets(r);
            return true;
        case 1001:
            *result = CollateralSecurities(r);
            return true;
        case 3232:
            *result = LendingTargets(r);
            return true;
        case 3234:
        case 3238:
            *result = LendingDebts(r);
            return true;
        case 3246:
            *result = FinancingDebts(r);
            return true;
        default:
            return false;
    }
}

}  // namespace loopback
