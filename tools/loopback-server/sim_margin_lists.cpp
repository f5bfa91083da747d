// The credit account's lists behind its operation screens and its further
// queries. The client's functions leave their layout to the server; this
// server answers them so (field: title):
//   606 / 610   buy to return / return held shares: one row per security
//               owed, 200 shares owed, 201 the most that can be bought back
//               (606) or given back from collateral (610), 206 collateral held
//   608 / 3204  cash repayment: 1183 financing debt, 1190 interest, 301 credit
//               cash available, 1168 the most a repayment takes
//   614, 3202,  securities that can move between the ordinary and the credit
//   3240, 3242, account by direction (F166 0 in, 1 out; 3202 lists the
//   3244        collateral to sell when F166 is absent, 614 both directions,
//               3242/3244 the ordinary holdings, 3240 by F166): 200 held,
//               201 movable, 166 (hidden) the direction
//   620         1192/1193 the most a margin buy / short sale could take of
//               each eligible security (or of the one in F140)
//   622         every security of the credit account: 206 collateral, 201
//               free, 200 shares owed
//   630         the open contracts of both kinds
//   632 / 640 / 642  debts by security: both kinds / financing / lending
//   3210        the two credit lines with their used part and yearly rate
//   3220        1189 margin available: cash plus collateral at its ratio
//               (0.70) less the debts
//   3260        the maintenance ratio against its lines (150% warning, 130%
//               closing out, 300% for taking collateral out)
//   3274        1193 the shares each eligible security may be lent
//   3276        the collateral at its ratio (1187) and value (1188)
//   3278        1199 what short sales brought in, beside the cash available
//   514 / 516 / 626 / 3286  the journal in the F126..F127 date range (today
//               when absent): cash movements / every movement / collateral
//               transfers / contracts closed
//   570         the collateral summed by market; 574 today's fills summed by
//               security and direction
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "loopback/sim_margin.h"
#include "loopback/trade_sim.h"
#include "trade_sim_replies.h"

namespace loopback {

namespace {

// The collateral ratio the credit account values its securities at.
constexpr int64_t kCollateralRatioPermille = 700;
constexpr int64_t kWarningRatio = 1500;  // thousandths
constexpr int64_t kCloseOutRatio = 1300;
constexpr int64_t kTakeOutRatio = 3000;

std::string ListInt(int64_t v) { return std::to_string(v); }

int64_t ListNumber(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

std::string ListPercent(int64_t permille) { return SimMoney(permille * 100) + "%"; }

int64_t LatestOf(const TradeRequest& r, const std::string& code, int kind, int64_t fallback) {
    const std::optional<SimQuote> q = r.market ? r.market(code, kind) : std::nullopt;
    return q && q->last > 0 ? q->last : fallback;
}

const SimHolding* HeldIn(const std::vector<SimHolding>& list, const std::string& code, int kind) {
    for (const SimHolding& h : list)
        if (h.code == code && h.kind == kind) return &h;
    return nullptr;
}

// The securities of the credit account's lists: its own, the ordinary
// account's and those owed, each once, in that order.
struct ListedSecurity {
    int kind;
    std::string code;
    std::string name;
};

std::vector<ListedSecurity> CreditSecurities(const SimAccount& account, bool with_owed) {
    std::vector<ListedSecurity> out;
    const auto add = [&](int kind, const std::string& code, const std::string& name) {
        for (const ListedSecurity& s : out)
            if (s.code == code && s.kind == kind) return;
        out.push_back({kind, code, name});
    };
    for (const SimHolding& h : account.credit().collateral) add(h.kind, h.code, h.name);
    for (const SimHolding& h : account.holdings()) add(h.kind, h.code, h.name);
    if (with_owed)
        for (const SimCreditContract& c : account.credit().contracts)
            if (!c.financing) add(c.kind, c.code, c.name);
    return out;
}

int64_t LentOf(const SimCredit& credit, const std::string& code, int kind) {
    int64_t lent = 0;
    for (const SimCreditContract& c : credit.contracts)
        if (!c.financing && c.code == code && c.kind == kind) lent += c.quantity;
    return lent;
}

int64_t MaxOf(const TradeRequest& r, const ListedSecurity& s, int type) {
    const SimResult<int64_t> most = r.account.CreditMaxQuantity(r.market, s.code, s.kind, type, 0);
    return most.ok() ? *most.value : 0;
}

// The date range of a history list: F126..F127, today when both are absent.
void ListRange(const std::string& text, uint32_t* from, uint32_t* to) {
    *from = static_cast<uint32_t>(ListNumber(TradeField(text, "F126")));
    *to = static_cast<uint32_t>(ListNumber(TradeField(text, "F127")));
    if (*from == 0 && *to == 0) *from = *to = SimToday();
    if (*to == 0) *to = *from;
}

TradeResult OwedList(const TradeRequest& r, bool from_collateral) {
    const SimCredit& credit = r.account.credit();
    TradeTable t;
    t.columns = {{140, "证券代码"},   {141, "证券名称"},
                 {125, "市场类别"},   {123, "股东代码"},
                 {200, "应还数量"},   {201, from_collateral ? "可还数量" : "可买券还券数量"},
                 {206, "担保品数量"}, {1184, "融券负债"}};
    for (const ListedSecurity& s : CreditSecurities(r.account, true)) {
        const int64_t lent = LentOf(credit, s.code, s.kind);
        if (lent <= 0) continue;
        const SimHolding* held = HeldIn(credit.collateral, s.code, s.kind);
        const int64_t most = from_collateral
                                 ? std::min(lent, r.account.FreeCollateral(s.code, s.kind))
                                 : MaxOf(r, s, kSimBuyToReturn);
        const int64_t price = LatestOf(r, s.code, s.kind, 0);
        t.rows.push_back({s.code, s.name, ListInt(s.kind), r.account.ShareholderOf(s.kind),
                          ListInt(lent), ListInt(most), ListInt(held ? held->quantity : 0),
                          SimMoney(lent * price)});
    }
    TradePageRows(r.text, &t);
    return TradeTableResult(t);
}

TradeResult RepayInfo(const TradeRequest& r, const SimCreditSummary& s) {
    const int64_t available = std::max<int64_t>(0, r.account.CreditCashAvailable());
    TradeTable t;
    t.columns = {{1183, "融资负债"}, {1190, "应付利息"}, {301, "可用资金"}, {1168, "可还款金额"}};
    t.rows.push_back({SimMoney(s.financing_debt), SimMoney(s.interest), SimMoney(available),
                      SimMoney(std::min(available, s.financing_debt))});
    return TradeTableResult(t);
}

// Direction of a transfer list: 0 into the credit account, 1 out of it,
// -1 both.
TradeResult Transferable(const TradeRequest& r, int direction) {
    TradeTable t;
    t.columns = {{140, "证券代码"}, {141, "证券名称"},   {125, "市场类别"},      {123, "股东代码"},
                 {200, "股份余额"}, {201, "可划转数量"}, {166, "划转方向", true}};
    const auto add = [&](const SimHolding& h, int64_t movable, int way) {
        t.rows.push_back({h.code, h.name, ListInt(h.kind), r.account.ShareholderOf(h.kind),
                          ListInt(h.quantity), ListInt(movable), ListInt(way)});
    };
    if (direction != 1)
        for (const SimHolding& h : r.account.holdings())
            add(h, r.account.Sellable(h.code, h.kind), 0);
    if (direction != 0)
        for (const SimHolding& h : r.account.credit().collateral)
            add(h, r.account.FreeCollateral(h.code, h.kind), 1);
    TradePageRows(r.text, &t);
    return TradeTableResult(t);
}

int TransferDirection(const TradeRequest& r, int absent) {
    const std::string way = TradeField(r.text, "F166");
    if (way.empty()) return absent;
    return ListNumber(way) == 0 ? 0 : 1;
}

TradeResult TradableQuantities(const TradeRequest& r) {
    const std::string only = TradeField(r.text, "F140");
    TradeTable t;
    t.columns = {{140, "证券代码"}, {141, "证券名称"},        {125, "市场类别"},
                 {949, "最新价"},   {1192, "可融资买入数量"}, {1193, "可融券卖出数量"}};
    for (const ListedSecurity& s : CreditSecurities(r.account, false)) {
        if (!only.empty() && s.code != only) continue;
        t.rows.push_back({s.code, s.name, ListInt(s.kind), SimMoney(LatestOf(r, s.code, s.kind, 0)),
                          ListInt(MaxOf(r, s, kSimMarginBuy)),
                          ListInt(MaxOf(r, s, kSimShortSale))});
    }
    TradePageRows(r.text, &t);
    return TradeTableResult(t);
}

TradeResult CreditPositions(const TradeRequest& r) {
    const SimCredit& credit = r.account.credit();
    TradeTable t;
    t.columns = {{140, "证券代码"},   {141, "证券名称"}, {125, "市场类别"},     {123, "股东代码"},
                 {206, "担保品数量"}, {201, "可用数量"}, {200, "融券应还数量"}, {949, "最新价"}};
    for (const ListedSecurity& s : CreditSecurities(r.account, true)) {
        const SimHolding* held = HeldIn(credit.collateral, s.code, s.kind);
        t.rows.push_back(
            {s.code, s.name, ListInt(s.kind), r.account.ShareholderOf(s.kind),
             ListInt(held ? held->quantity : 0), ListInt(r.account.FreeCollateral(s.code, s.kind)),
             ListInt(LentOf(credit, s.code, s.kind)), SimMoney(LatestOf(r, s.code, s.kind, 0))});
    }
    TradePageRows(r.text, &t);
    return TradeTableResult(t);
}

TradeResult OpenContracts(const TradeRequest& r) {
    const SimCredit& credit = r.account.credit();
    const uint32_t today = SimToday();
    TradeTable t;
    t.columns = {{142, "合约日期"},  {146, "合约编号"},  {131, "合约类别"},
                 {140, "证券代码"},  {141, "证券名称"},  {144, "合约数量"},
                 {1168, "合约金额"}, {1190, "应付利息"}, {123, "股东代码"}};
    for (const SimCreditContract& c : credit.contracts)
        t.rows.push_back({ListInt(c.date), c.number, c.financing ? "融资" : "融券", c.code, c.name,
                          ListInt(c.quantity), SimMoney(c.amount),
                          SimMoney(SimContractInterest(credit, c, r.market, today)),
                          r.account.ShareholderOf(c.kind)});
    TradePageRows(r.text, &t);
    return TradeTableResult(t);
}

// kinds: 0 both, 1 financing only, 2 lending only.
TradeResult DebtsByCode(const TradeRequest& r, int kinds) {
    const SimCredit& credit = r.account.credit();
    const uint32_t today = SimToday();
    struct Debt {
        std::string name;
        int64_t financing = 0, lent = 0, lent_value = 0, interest = 0;
    };
    std::map<std::pair<int, std::string>, Debt> by_code;
    for (const SimCreditContract& c : credit.contracts) {
        if ((kinds == 1 && !c.financing) || (kinds == 2 && c.financing)) continue;
        Debt& d = by_code[{c.kind, c.code}];
        d.name = c.name;
        if (c.financing) {
            d.financing += c.amount;
        } else {
            d.lent += c.quantity;
            d.lent_value += c.quantity *
                            LatestOf(r, c.code, c.kind, c.quantity > 0 ? c.amount / c.quantity : 0);
        }
        d.interest += SimContractInterest(credit, c, r.market, today);
    }
    TradeTable t;
    t.columns = {{140, "证券代码"}, {141, "证券名称"},  {125, "市场类别"}, {1183, "融资负债"},
                 {200, "融券数量"}, {1184, "融券负债"}, {1190, "应付利息"}};
    for (const auto& [key, d] : by_code)
        t.rows.push_back({key.second, d.name, ListInt(key.first), SimMoney(d.financing),
                          ListInt(d.lent), SimMoney(d.lent_value), SimMoney(d.interest)});
    TradePageRows(r.text, &t);
    return TradeTableResult(t);
}

TradeResult CreditLines(const SimCredit& credit, const SimCreditSummary& s) {
    TradeTable t;
    t.columns = {{131, "额度类别"},
                 {1179, "授信额度"},
                 {1180, "已用额度"},
                 {1186, "可用额度"},
                 {1191, "年利率"}};
    t.rows.push_back({"融资", SimMoney(credit.financing_limit),
                      SimMoney(credit.financing_limit - s.financing_available),
                      SimMoney(s.financing_available), SimMoney(credit.financing_rate * 10) + "%"});
    t.rows.push_back({"融券", SimMoney(credit.lending_limit),
                      SimMoney(credit.lending_limit - s.lending_available),
                      SimMoney(s.lending_available), SimMoney(credit.lending_rate * 10) + "%"});
    return TradeTableResult(t);
}

TradeResult MarginAvailable(const SimCreditSummary& s) {
    const int64_t valued = s.collateral_value * kCollateralRatioPermille / 1000;
    TradeTable t;
    t.columns = {{300, "现金资产"},       {205, "担保证券市值"}, {1188, "折算后市值"},
                 {1183, "融资负债"},      {1184, "融券负债"},    {1190, "应付利息"},
                 {1189, "保证金可用余额"}};
    t.rows.push_back({SimMoney(s.cash), SimMoney(s.collateral_value), SimMoney(valued),
                      SimMoney(s.financing_debt), SimMoney(s.lending_debt), SimMoney(s.interest),
                      SimMoney(s.cash + valued - s.financing_debt - s.lending_debt - s.interest)});
    return TradeTableResult(t);
}

TradeResult RatioLines(const SimCreditSummary& s) {
    const bool debts = s.financing_debt + s.lending_debt + s.interest > 0;
    const char* state = !debts                                 ? "无负债"
                        : s.maintenance_ratio < kCloseOutRatio ? "低于平仓线"
                        : s.maintenance_ratio < kWarningRatio  ? "低于警戒线"
                                                               : "正常";
    TradeTable t;
    t.columns = {{1185, "维持担保比例"},
                 {1196, "警戒线"},
                 {1197, "平仓线"},
                 {1198, "可提取线"},
                 {149, "状态"}};
    t.rows.push_back({debts ? ListPercent(s.maintenance_ratio) : "", ListPercent(kWarningRatio),
                      ListPercent(kCloseOutRatio), ListPercent(kTakeOutRatio), state});
    return TradeTableResult(t);
}

TradeResult Lendable(const TradeRequest& r) {
    TradeTable t;
    t.columns = {{140, "证券代码"}, {141, "证券名称"},    {125, "市场类别"},
                 {949, "最新价"},   {1193, "可融券数量"}, {1186, "保证金比例"}};
    for (const ListedSecurity& s : CreditSecurities(r.account, false))
        t.rows.push_back({s.code, s.name, ListInt(s.kind), SimMoney(LatestOf(r, s.code, s.kind, 0)),
                          ListInt(MaxOf(r, s, kSimShortSale)), "1.00"});
    TradePageRows(r.text, &t);
    return TradeTableResult(t);
}

TradeResult CollateralValues(const TradeRequest& r) {
    TradeTable t;
    t.columns = {{140, "证券代码"}, {141, "证券名称"}, {125, "市场类别"}, {200, "股份余额"},
                 {949, "最新价"},   {205, "市值"},     {1187, "折算率"},  {1188, "折算后市值"}};
    for (const SimHolding& h : r.account.credit().collateral) {
        const int64_t value =
            h.quantity * LatestOf(r, h.code, h.kind, h.quantity > 0 ? h.cost / h.quantity : 0);
        t.rows.push_back({h.code, h.name, ListInt(h.kind), ListInt(h.quantity),
                          SimMoney(LatestOf(r, h.code, h.kind, 0)), SimMoney(value),
                          SimMoney(kCollateralRatioPermille),  // 0.70
                          SimMoney(value * kCollateralRatioPermille / 1000)});
    }
    TradePageRows(r.text, &t);
    return TradeTableResult(t);
}

TradeResult ShortProceeds(const TradeRequest& r, const SimCreditSummary& s) {
    int64_t proceeds = 0;
    for (const SimCreditContract& c : r.account.credit().contracts)
        if (!c.financing) proceeds += c.amount;
    TradeTable t;
    t.columns = {{1199, "融券卖出所得"}, {301, "可用资金"}, {1184, "融券负债"}};
    t.rows.push_back({SimMoney(proceeds),
                      SimMoney(std::max<int64_t>(0, r.account.CreditCashAvailable())),
                      SimMoney(s.lending_debt)});
    return TradeTableResult(t);
}

enum class JournalPart { kCash, kAll, kTransfers, kClosed };

bool InJournalPart(const SimCreditEvent& e, JournalPart part) {
    switch (part) {
        case JournalPart::kCash:
            return e.amount != 0;
        case JournalPart::kTransfers:
            return e.type == kSimCollateralIn || e.type == kSimCollateralOut;
        case JournalPart::kClosed:
            return e.type == kSimFinancingClosed || e.type == kSimLendingClosed;
        default:
            return true;
    }
}

TradeResult Journal(const TradeRequest& r, JournalPart part) {
    uint32_t from = 0, to = 0;
    ListRange(r.text, &from, &to);
    TradeTable t;
    t.columns = {{142, "发生日期"}, {143, "发生时间"},      {131, "业务名称"},  {140, "证券代码"},
                 {141, "证券名称"}, {144, "发生数量"},      {1168, "发生金额"}, {300, "资金余额"},
                 {146, "编号"},     {130, "业务类别", true}};
    // Newest first, as statements read.
    const std::vector<SimCreditEvent>& events = r.account.credit().events;
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        const SimCreditEvent& e = *it;
        if (e.date < from || e.date > to || !InJournalPart(e, part)) continue;
        char time[8];
        std::snprintf(time, sizeof(time), "%06u", e.time);
        t.rows.push_back({ListInt(e.date), time, SimCreditEventName(e.type), e.code, e.name,
                          ListInt(e.quantity), SimMoney(e.amount), SimMoney(e.cash), e.reference,
                          ListInt(e.type)});
    }
    TradePageRows(r.text, &t);
    return TradeTableResult(t);
}

TradeResult CollateralByMarket(const TradeRequest& r) {
    struct Sum {
        int64_t count = 0, shares = 0, value = 0, cost = 0;
    };
    std::map<int, Sum> by_kind;
    for (const SimHolding& h : r.account.credit().collateral) {
        Sum& s = by_kind[h.kind];
        ++s.count;
        s.shares += h.quantity;
        s.value +=
            h.quantity * LatestOf(r, h.code, h.kind, h.quantity > 0 ? h.cost / h.quantity : 0);
        s.cost += h.cost;
    }
    TradeTable t;
    t.columns = {
        {125, "市场类别"}, {1194, "证券只数"}, {200, "股份总数"}, {205, "市值"}, {204, "浮动盈亏"}};
    for (const auto& [kind, s] : by_kind)
        t.rows.push_back({ListInt(kind), ListInt(s.count), ListInt(s.shares), SimMoney(s.value),
                          SimMoney(s.value - s.cost)});
    return TradeTableResult(t);
}

TradeResult FillsBySecurity(const TradeRequest& r) {
    // Today's orders name the direction of their fills (a credit type or
    // buy/sell).
    std::map<std::string, std::string> direction;
    for (const SimOrder& o : r.account.Orders(0, 0))
        direction[o.number] = o.credit != 0             ? SimCreditTypeName(o.credit)
                              : o.side == SimSide::kBuy ? "买入"
                                                        : "卖出";
    struct Sum {
        std::string name;
        int64_t quantity = 0, amount = 0;
    };
    std::map<std::pair<std::string, std::string>, Sum> by_code;
    for (const SimFill& f : r.account.Fills(0, 0)) {
        Sum& s = by_code[{f.code, direction[f.order]}];
        s.name = f.name;
        s.quantity += f.quantity;
        s.amount += f.quantity * f.price;
    }
    TradeTable t;
    t.columns = {{140, "证券代码"}, {141, "证券名称"}, {131, "买卖方向"},
                 {152, "成交数量"}, {153, "成交均价"}, {154, "成交金额"}};
    for (const auto& [key, s] : by_code)
        t.rows.push_back({key.first, s.name, key.second, ListInt(s.quantity),
                          SimMoney(s.quantity > 0 ? s.amount / s.quantity : 0, 3),
                          SimMoney(s.amount)});
    TradePageRows(r.text, &t);
    return TradeTableResult(t);
}

}  // namespace

bool CreditListReply(const TradeRequest& r, const SimCreditSummary& s, TradeResult* result) {
    switch (r.function) {
        case 606:
            *result = OwedList(r, false);
            return true;
        case 610:
            *result = OwedList(r, true);
            return true;
        case 608:
        case 3204:
            *result = RepayInfo(r, s);
            return true;
        case 614:
            *result = Transferable(r, TransferDirection(r, -1));
            return true;
        case 3202:
            *result = Transferable(r, TransferDirection(r, 1));
            return true;
        case 3240:
            *result = Transferable(r, TransferDirection(r, 0));
            return true;
        case 3242:
        case 3244:
            *result = Transferable(r, 0);
            return true;
        case 620:
            *result = TradableQuantities(r);
            return true;
        case 622:
            *result = CreditPositions(r);
            return true;
        case 630:
            *result = OpenContracts(r);
            return true;
        case 632:
            *result = DebtsByCode(r, 0);
            return true;
        case 640:
            *result = DebtsByCode(r, 1);
            return true;
        case 642:
            *result = DebtsByCode(r, 2);
            return true;
        case 3210:
            *result = CreditLines(r.account.credit(), s);
            return true;
        case 3220:
            *result = MarginAvailable(s);
            return true;
        case 3260:
            *result = RatioLines(s);
            return true;
        case 3274:
            *result = Lendable(r);
            return true;
        case 3276:
            *result = CollateralValues(r);
            return true;
        case 3278:
            *result = ShortProceeds(r, s);
            return true;
        case 514:
            *result = Journal(r, JournalPart::kCash);
            return true;
        case 516:
            *result = Journal(r, JournalPart::kAll);
            return true;
        case 626:
            *result = Journal(r, JournalPart::kTransfers);
            return true;
        case 3286:
            *result = Journal(r, JournalPart::kClosed);
            return true;
        case 570:
            *result = CollateralByMarket(r);
            return true;
        case 574:
            *result = FillsBySecurity(r);
            return true;
        default:
            return false;
    }
}

}  // namespace loopback
