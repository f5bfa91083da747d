// The credit account's answers to the margin query functions: its funds
// and limits, its collateral, the financing and lending balances, the
// overall standing, the contracts by date range, the eligible securities
// and the interest owed. A customer's credit account opens on its first
// use when the account file was written before it existed.
#include <cstdlib>

#include "loopback/sim_margin.h"
#include "loopback/trade_sim.h"
#include "trade_sim_replies.h"

namespace loopback {

namespace {

std::string CreditInt(int64_t v) { return std::to_string(v); }

// The maintenance ratio as a percentage with two decimals ("" without debts).
std::string CreditRatio(int64_t permille) {
    return permille > 0 ? SimMoney(permille * 100) + "%" : "";
}

SimCredit& OpenedCredit(SimAccount& account) {
    if (!account.credit().opened)
        account.credit() = SimOpenCredit(account.holdings(), account.date());
    return account.credit();
}

TradeResult CreditFunds(const TradeRequest& r, const SimCreditSummary& s) {
    TradeTable t;
    t.columns = {{132, "币种"},          {300, "现金资产"},      {301, "可用资金"},
                 {205, "证券市值"},      {310, "总资产"},        {1183, "融资负债"},
                 {1184, "融券负债"},     {1190, "应付利息"},     {1185, "维持担保比例"},
                 {1179, "融资可用额度"}, {1181, "融券可用额度"}, {121, "资金账号", true}};
    t.rows.push_back({"0", SimMoney(s.cash), SimMoney(s.cash), SimMoney(s.collateral_value),
                      SimMoney(s.assets), SimMoney(s.financing_debt), SimMoney(s.lending_debt),
                      SimMoney(s.interest), CreditRatio(s.maintenance_ratio),
                      SimMoney(s.financing_available), SimMoney(s.lending_available),
                      r.account.fund_account()});
    return TradeTableResult(t);
}

TradeResult CreditHoldings(const TradeRequest& r, const SimCredit& credit) {
    TradeTable t;
    t.columns = {{140, "证券代码"}, {141, "证券名称"},      {200, "股份余额"}, {201, "可用数量"},
                 {202, "成本价"},   {949, "最新价"},        {205, "最新市值"}, {204, "浮动盈亏"},
                 {123, "股东代码"}, {125, "市场类别", true}};
    for (const SimHolding& h : credit.collateral) {
        const int64_t cost = h.quantity > 0 ? h.cost / h.quantity : 0;
        const std::optional<SimQuote> q = r.market ? r.market(h.code, h.kind) : std::nullopt;
        const int64_t price = q && q->last > 0 ? q->last : cost;
        // Shares bought today and those an open sell to repay holds are not
        // available.
        t.rows.push_back({h.code, h.name, CreditInt(h.quantity),
                          CreditInt(r.account.FreeCollateral(h.code, h.kind)), SimMoney(cost, 3),
                          SimMoney(price, h.kind == kSimHongKong ? 3 : 2),
                          SimMoney(price * h.quantity), SimMoney(price * h.quantity - h.cost),
                          r.account.ShareholderOf(h.kind), CreditInt(h.kind)});
    }
    TradePageRows(r.text, &t);
    return TradeTableResult(t);
}

TradeResult CreditBalance(const SimCredit& credit, const SimCreditSummary& s, bool financing) {
    TradeTable t;
    t.columns = {{1179, financing ? "融资额度" : "融券额度"},
                 {1180, "已用额度"},
                 {1186, "可用额度"},
                 {1183, financing ? "融资负债" : "融券负债"}};
    const int64_t limit = financing ? credit.financing_limit : credit.lending_limit;
    const int64_t available = financing ? s.financing_available : s.lending_available;
    t.rows.push_back({SimMoney(limit), SimMoney(limit - available), SimMoney(available),
                      SimMoney(financing ? s.financing_debt : s.lending_debt)});
    return TradeTableResult(t);
}

TradeResult CreditStanding(const SimCredit& credit, const SimCreditSummary& s) {
    TradeTable t;
    t.columns = {{310, "总资产"},        {300, "现金资产"},  {205, "证券市值"},
                 {1183, "融资负债"},     {1184, "融券负债"}, {1190, "应付利息"},
                 {1185, "维持担保比例"}, {1179, "融资额度"}, {1181, "融券额度"}};
    t.rows.push_back({SimMoney(s.assets), SimMoney(s.cash), SimMoney(s.collateral_value),
                      SimMoney(s.financing_debt), SimMoney(s.lending_debt), SimMoney(s.interest),
                      CreditRatio(s.maintenance_ratio), SimMoney(credit.financing_limit),
                      SimMoney(credit.lending_limit)});
    return TradeTableResult(t);
}

// Contracts of one kind opened in the F126..F127 date range (today when
// the range is absent).
TradeResult CreditContracts(const TradeRequest& r, const SimCredit& credit, bool financing,
                            bool interestOnly) {
    uint32_t from =
        static_cast<uint32_t>(std::strtoul(TradeField(r.text, "F126").c_str(), nullptr, 10));
    uint32_t to =
        static_cast<uint32_t>(std::strtoul(TradeField(r.text, "F127").c_str(), nullptr, 10));
    if (from == 0 && to == 0) from = to = SimToday();
    if (to == 0) to = from;
    TradeTable t;
    if (interestOnly) {
        t.columns = {{146, "合约编号"},
                     {140, "证券代码"},
                     {141, "证券名称"},
                     {1190, "应付利息"},
                     {1191, "年利率"}};
    } else {
        t.columns = {{142, "合约日期"}, {146, "合约编号"},  {140, "证券代码"},  {141, "证券名称"},
                     {144, "合约数量"}, {1168, "合约金额"}, {1190, "应付利息"}, {123, "股东代码"}};
    }
    const uint32_t today = SimToday();
    for (const SimCreditContract& c : credit.contracts) {
        if (!interestOnly && (c.financing != financing || c.date < from || c.date > to)) continue;
        const std::string interest = SimMoney(SimContractInterest(credit, c, r.market, today));
        if (interestOnly) {
            const int32_t rate = c.financing ? credit.financing_rate : credit.lending_rate;
            t.rows.push_back({c.number, c.code, c.name, interest, SimMoney(rate * 10) + "%"});
        } else {
            t.rows.push_back({CreditInt(c.date), c.number, c.code, c.name, CreditInt(c.quantity),
                              SimMoney(c.amount), interest, r.account.ShareholderOf(c.kind)});
        }
    }
    TradePageRows(r.text, &t);
    return TradeTableResult(t);
}

// The securities the credit account may finance, lend or hold as
// collateral (F130: 69 financing, 70 lending, anything else collateral;
// without it 600 lists the financing targets, 602 the lending ones): those
// of the ordinary and the credit account, with their ratio and, for
// financing and lending, the most a margin buy or a short sale could take
// at the latest price.
TradeResult EligibleSecurities(const TradeRequest& r, const SimCredit& credit) {
    std::string kind = TradeField(r.text, "F130");
    if (kind.empty() && r.function == 600) kind = "69";
    if (kind.empty() && r.function == 602) kind = "70";
    const bool credit_kind = kind == "69" || kind == "70";
    const char* ratio = credit_kind ? "1.00" : "0.70";
    TradeTable t;
    t.columns = {
        {140, "证券代码"}, {141, "证券名称"}, {1186, "保证金比例"}, {125, "市场类别", true}};
    if (credit_kind) t.columns.push_back({201, kind == "69" ? "可融资买入数量" : "可融券卖出数量"});
    std::vector<std::string> seen;
    const auto add = [&](const SimHolding& h) {
        for (const std::string& code : seen)
            if (code == h.code) return;
        seen.push_back(h.code);
        t.rows.push_back({h.code, h.name, ratio, CreditInt(h.kind)});
        if (credit_kind) {
            const SimResult<int64_t> most = r.account.CreditMaxQuantity(
                r.market, h.code, h.kind, kind == "69" ? kSimMarginBuy : kSimShortSale, 0);
            t.rows.back().push_back(CreditInt(most.ok() ? *most.value : 0));
        }
    };
    for (const SimHolding& h : r.account.holdings()) add(h);
    for (const SimHolding& h : credit.collateral) add(h);
    TradePageRows(r.text, &t);
    return TradeTableResult(t);
}

}  // namespace

bool MarginAccountReply(const TradeRequest& r, TradeResult* result) {
    SimCredit& credit = OpenedCredit(r.account);
    const SimCreditSummary s = SimSummarizeCredit(credit, r.market, SimToday());
    switch (r.function) {
        case 504:
            *result = CreditFunds(r, s);
            return true;
        case 502:
        case 604:
            *result = CreditHoldings(r, credit);
            return true;
        case 3258:
            *result = CreditBalance(credit, s, true);
            return true;
        case 3256:
            *result = CreditBalance(credit, s, false);
            return true;
        case 3218:
            *result = CreditStanding(credit, s);
            return true;
        case 636:
            *result = CreditContracts(r, credit, true, false);
            return true;
        case 638:
            *result = CreditContracts(r, credit, false, false);
            return true;
        case 628:
            *result = CreditContracts(r, credit, true, true);
            return true;
        case 600:
        case 602:
        case 624:
        case 644:
            *result = EligibleSecurities(r, credit);
            return true;
        default:
            return CreditFootListReply(r, s, result) || CreditListReply(r, s, result);
    }
}

}  // namespace loopback
