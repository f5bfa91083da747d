// The trade service's answers for a logged-in account: shareholder
// accounts, funds, quotes, order preparation, positions, orders, cancels,
// order and fill lists, the risk rating and the bank functions.
#include "trade_sim_replies.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "loopback/sim_margin.h"
#include "loopback/trade_sim.h"

namespace loopback {

namespace {

std::string IntText(int64_t v) { return std::to_string(v); }

int64_t TradeNumber(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

std::string PriceText(int64_t milli, int decimals) {
    return SimMoney(milli, decimals >= 3 ? 3 : 2);
}

std::string SideName(SimSide side) { return side == SimSide::kBuy ? "买入" : "卖出"; }

// A credit order shows its credit type, name and flag.
std::string SideName(const SimOrder& o) {
    return o.credit != 0 ? SimCreditTypeName(o.credit) : SideName(o.side);
}
int ListedFlag(const SimOrder& o) { return o.credit != 0 ? o.credit : static_cast<int>(o.side); }

// A buy/sell flag of a request: 0 buys, 1 sells; the market-price flags 67
// and 68 and the credit flags buy and sell alike.
SimSide SideFlag(const std::string& flag) {
    const int64_t v = TradeNumber(flag);
    return v == 1 || v == 68 || v == 70 || v == 16 ? SimSide::kSell : SimSide::kBuy;
}

// The last value of a field: the common fields in front carry F125 (the
// login's account type) before a function's own market kind.
std::string LastField(const std::string& text, const std::string& key) {
    const std::vector<std::string> all = TradeFields(text, key);
    return all.empty() ? std::string() : all.back();
}

int KindField(const std::string& text) {
    if (text.empty()) return -1;
    const int64_t v = TradeNumber(text);
    return v == kSimShanghai || v == kSimShenzhen || v == kSimHongKong ? static_cast<int>(v) : -1;
}

// The page of a list that F1287 (first row, from 1) and F1288 (rows; 0 or
// less: all) ask for, with the total (F1289) and the position text (F1286,
// the number of the last row given) as hidden columns of every row.
void PageRows(const std::string& text, TradeTable* table) {
    const int64_t total = static_cast<int64_t>(table->rows.size());
    int64_t first = TradeNumber(TradeField(text, "F1287"));
    if (first < 1) first = 1;
    int64_t count = TradeNumber(TradeField(text, "F1288"));
    if (count <= 0) count = total;
    std::vector<std::vector<std::string>> page;
    for (int64_t i = first - 1; i < total && i < first - 1 + count; ++i) {
        page.push_back(table->rows[static_cast<size_t>(i)]);
        page.back().push_back(IntText(total));
        page.back().push_back(IntText(i + 1));
    }
    table->rows = std::move(page);
    table->columns.push_back({1289, "总行数", true});
    table->columns.push_back({1286, "定位串", true});
}

}  // namespace

int64_t TradeOrderPrice(const std::string& text, const SimQuote& q, int64_t price) {
    // Market-price orders: the flags 67 and 68, or any flag with a market
    // price type (F166 above 0) on Shanghai or Shenzhen (Hong Kong's types
    // are limit orders at the price given). They are limited at the day's
    // limit on their side, or the latest price where there is none.
    const std::string flag = TradeField(text, "F130");
    const int64_t v = TradeNumber(flag);
    const bool typed = q.kind != kSimHongKong && TradeNumber(TradeField(text, "F166")) > 0;
    if (v != 67 && v != 68 && !typed) return price;
    const bool buy = v == 67 || (v != 68 && SideFlag(flag) == SimSide::kBuy);
    if (buy) return q.limit_up > 0 ? q.limit_up : q.last;
    return q.limit_down > 0 ? q.limit_down : q.last;
}

int TradePriceType(const std::string& text) {
    const int64_t type = TradeNumber(TradeField(text, "F166"));
    return type > 0 && type < 100 ? static_cast<int>(type) : 0;
}

namespace {

TradeResult ShareholdersAnswer(const TradeRequest& r) {
    TradeTable t;
    t.columns = {{123, "股东代码"},       {124, "股东姓名"},   {125, "市场类别"},
                 {121, "资金账号"},       {173, "席位代码"},   {116, "特殊标志", true},
                 {281, "信用标志", true}, {1217, "备注", true}};
    const bool hong_kong = TradeField(r.text, "F361") == "1";
    for (const SimShareholder& s : r.account.shareholders()) {
        if (s.kind == kSimHongKong && !hong_kong) continue;
        t.rows.push_back({s.code, "模拟客户", IntText(s.kind), r.account.fund_account(),
                          s.kind == kSimShanghai ? "12345" : "123456", "0", "0", ""});
    }
    return TradeTableResult(t);
}

TradeResult FundsAnswer(const TradeRequest& r) {
    const SimFunds f = r.account.Funds(r.market);
    TradeTable t;
    t.columns = {{132, "币种"},     {300, "资金余额"},      {301, "可用资金"}, {302, "可取资金"},
                 {161, "冻结资金"}, {280, "在途资金"},      {205, "证券市值"}, {204, "浮动盈亏"},
                 {310, "总资产"},   {121, "资金账号", true}};
    t.rows.push_back({"0", SimMoney(f.balance), SimMoney(f.available), SimMoney(f.withdrawable),
                      SimMoney(f.frozen), "0.00", SimMoney(f.market_value), SimMoney(f.profit),
                      SimMoney(f.total), r.account.fund_account()});
    return TradeTableResult(t);
}

TradeResult QuoteAnswer(const TradeRequest& r) {
    const std::string code = TradeField(r.text, "F140");
    const std::optional<SimQuote> q = r.market(code, KindField(TradeField(r.text, "F100")));
    if (!q) return TradeRefusal(sim_refusal::UnknownCode());
    TradeTable t;
    t.columns = {{140, "证券代码"}, {141, "证券名称"}, {125, "市场类别"},   {946, "昨收价"},
                 {949, "最新价"},   {187, "交易单位"}, {226, "买价格步长"}, {227, "卖价格步长"}};
    std::vector<std::string> row = {q->code,
                                    q->name,
                                    IntText(q->kind),
                                    PriceText(q->close, q->decimals),
                                    PriceText(q->last, q->decimals),
                                    IntText(kSimLot),
                                    q->kind == kSimHongKong
                                        ? PriceText(SimHongKongStep(q->last), 3)
                                        : PriceText(q->decimals >= 3 ? 1 : 10, q->decimals),
                                    ""};
    row.back() = row[6];
    // The five levels: buy volumes 900-904, buy prices 910-914, sell
    // volumes 920-924, sell prices 930-934.
    static const char* kTitles[4] = {"买量", "买价", "卖量", "卖价"};
    for (int group = 0; group < 4; ++group) {
        for (int k = 0; k < 5; ++k) {
            t.columns.push_back({900 + group * 10 + k, kTitles[group], true});
            switch (group) {
                case 0:
                    row.push_back(IntText(q->bid_volume[k]));
                    break;
                case 1:
                    row.push_back(PriceText(q->bid[k], q->decimals));
                    break;
                case 2:
                    row.push_back(IntText(q->ask_volume[k]));
                    break;
                default:
                    row.push_back(PriceText(q->ask[k], q->decimals));
                    break;
            }
        }
    }
    t.rows.push_back(row);
    return TradeTableResult(t);
}

// 1124 and 110: what an order of the code could be, by side and price.
// A Hong Kong preparation shows the reference rate its trades settle at
// (field 278); its available funds and maximum are in renminbi at it.

TradeResult PreparationAnswer(const TradeRequest& r, bool with_quote) {
    const std::string code = TradeField(r.text, "F140");
    const int kind = KindField(LastField(r.text, "F125"));
    const std::optional<SimQuote> q = r.market(code, kind);
    if (!q) return TradeRefusal(sim_refusal::UnknownCode());
    const SimSide side = SideFlag(TradeField(r.text, "F130"));
    const std::string price_text = TradeField(r.text, "F949");
    int64_t price = price_text.empty() ? 0 : SimParseMilli(price_text);
    const std::string flag_text = TradeField(r.text, "F130");
    const int flag = static_cast<int>(TradeNumber(flag_text));
    price = TradeOrderPrice(r.text, *q, price);
    // A margin client's preparation of a credit order: what the credit
    // account allows, with its cash.
    const bool credit = !flag_text.empty() && SimCreditType(flag);
    const SimResult<int64_t> most =
        credit
            ? r.account.CreditMaxQuantity(r.market, q->code, q->kind, flag, price > 0 ? price : 0)
            : r.account.MaxQuantity(r.market, q->code, q->kind, side, price > 0 ? price : 0);
    if (!most.ok()) return TradeRefusal(most.refusal);
    const int64_t available = credit ? std::max<int64_t>(0, r.account.CreditCashAvailable())
                                     : r.account.Funds(r.market).available;
    TradeTable t;
    t.columns = {{140, "证券代码"},
                 {141, "证券名称"},
                 {125, "市场类别"},
                 {123, "股东代码"},
                 {201, credit                  ? "可交易数量"
                       : side == SimSide::kBuy ? "可买数量"
                                               : "可卖数量"},
                 {301, "可用资金"}};
    std::vector<std::string> row = {q->code,
                                    q->name,
                                    IntText(q->kind),
                                    r.account.ShareholderOf(q->kind),
                                    IntText(*most.value),
                                    SimMoney(available)};
    if (with_quote) {
        t.columns.push_back({949, "最新价"});
        t.columns.push_back({946, "昨收价"});
        t.columns.push_back({187, "交易单位"});
        row.push_back(PriceText(q->last, q->decimals));
        row.push_back(PriceText(q->close, q->decimals));
        row.push_back(IntText(kSimLot));
    }
    if (q->kind == kSimHongKong) {
        t.columns.push_back({278, "参考汇率"});
        row.push_back(SimHongKongRateText());
    }
    t.rows.push_back(row);
    return TradeTableResult(t);
}

// Positions; only one market's (kind >= 0) or one code's when asked.
TradeResult PositionsAnswer(const TradeRequest& r, int kind = -1) {
    TradeTable t;
    t.columns = {{140, "证券代码"},       {141, "证券名称"},       {200, "股份余额"},
                 {201, "可用数量"},       {202, "成本价"},         {949, "最新价"},
                 {205, "最新市值"},       {204, "浮动盈亏"},       {123, "股东代码"},
                 {125, "市场类别", true}, {121, "资金账号", true}, {132, "币种", true}};
    const std::string code = TradeField(r.text, "F140");
    for (const SimPosition& p : r.account.Positions(r.market)) {
        const SimHolding& h = p.holding;
        if ((kind >= 0 && h.kind != kind) || (!code.empty() && h.code != code)) continue;
        const int decimals = h.kind == kSimHongKong ? 3 : 2;
        t.rows.push_back({h.code, h.name, IntText(h.quantity), IntText(p.available),
                          SimMoney(h.quantity > 0 ? h.cost / h.quantity : 0, 3),
                          PriceText(p.price, decimals), SimMoney(p.market_value),
                          SimMoney(p.profit), r.account.ShareholderOf(h.kind), IntText(h.kind),
                          r.account.fund_account(), "0"});
    }
    PageRows(r.text, &t);
    return TradeTableResult(t);
}

TradeResult OrderAnswer(const TradeRequest& r) {
    const std::string flag = TradeField(r.text, "F130");
    const SimSide side = SideFlag(flag);
    const std::string code = TradeField(r.text, "F140");
    const int kind = KindField(LastField(r.text, "F125"));
    const std::optional<SimQuote> q = r.market(code, kind);
    if (!q) return TradeRefusal(sim_refusal::UnknownCode());
    int64_t price = SimParseMilli(TradeField(r.text, "F145"));
    price = TradeOrderPrice(r.text, *q, price);
    // A quantity that is no whole number is none (refused as a bad one).
    const int64_t quantity = std::max<int64_t>(0, SimParseQuantity(TradeField(r.text, "F144")));
    const SimResult<SimOrder> placed =
        r.account.Place(r.market, TradeField(r.text, "F123"), q->code, q->kind, side,
                        price < 0 ? 0 : price, quantity, TradePriceType(r.text));
    if (!placed.ok()) return TradeRefusal(placed.refusal);
    TradeTable t;
    t.columns = {{146, "委托编号"}, {149, "合同序号"}};
    t.rows.push_back({placed.value->number, placed.value->number});
    return TradeTableResult(t);
}

TradeResult CancelAnswer(const TradeRequest& r) {
    // F146 may list several numbers, separated by commas: each gets a row
    // saying how it went, and the call is refused only when none could be
    // cancelled.
    const std::string numbers = TradeField(r.text, "F146");
    TradeTable t;
    t.columns = {{146, "委托编号"}, {149, "返回信息"}, {1233, "撤单结果", true}};
    SimRefusal refusal = sim_refusal::UnknownOrder();
    bool any = false;
    size_t at = 0;
    while (at <= numbers.size()) {
        const size_t comma = std::min(numbers.find(',', at), numbers.size());
        const std::string number = numbers.substr(at, comma - at);
        at = comma + 1;
        if (number.empty()) continue;
        const SimResult<SimOrder> done = r.account.Cancel(r.market, number);
        if (done.ok()) {
            any = true;
            t.rows.push_back({number, "撤单成功", "0"});
        } else {
            refusal = done.refusal;
            t.rows.push_back({number, done.refusal.text, IntText(done.refusal.code)});
        }
    }
    if (!any) return TradeRefusal(refusal);
    return TradeTableResult(t);
}

TradeResult OrdersAnswer(const TradeRequest& r, bool open_only) {
    TradeTable t;
    t.columns = {{142, "委托日期"},       {143, "委托时间"},       {146, "委托编号"},
                 {140, "证券代码"},       {141, "证券名称"},       {131, "买卖方向"},
                 {145, "委托价格"},       {144, "委托数量"},       {152, "成交数量"},
                 {153, "成交均价"},       {162, "撤单数量"},       {147, "委托状态"},
                 {123, "股东代码"},       {125, "市场类别", true}, {130, "买卖标志", true},
                 {168, "可撤标志", true}, {166, "报价方式", true}};
    const uint32_t from = static_cast<uint32_t>(TradeNumber(TradeField(r.text, "F126")));
    const uint32_t to = static_cast<uint32_t>(TradeNumber(TradeField(r.text, "F127")));
    for (const SimOrder& o : r.account.Orders(from, to)) {
        if (open_only && !o.open()) continue;
        const int decimals = o.kind == kSimHongKong ? 3 : 2;
        char time[8];
        std::snprintf(time, sizeof(time), "%06u", o.time);
        t.rows.push_back({IntText(o.date), time, o.number, o.code, o.name, SideName(o),
                          PriceText(o.price, decimals), IntText(o.quantity), IntText(o.filled),
                          PriceText(o.filled > 0 ? o.filled_amount / o.filled : 0, decimals),
                          IntText(o.cancelled), SimStateText(o.state),
                          r.account.ShareholderOf(o.kind), IntText(o.kind), IntText(ListedFlag(o)),
                          o.open() ? "1" : "0", IntText(o.price_type)});
    }
    PageRows(r.text, &t);
    return TradeTableResult(t);
}

TradeResult FillsAnswer(const TradeRequest& r) {
    TradeTable t;
    t.columns = {{142, "成交日期"}, {143, "成交时间"}, {155, "成交编号"}, {146, "委托编号"},
                 {140, "证券代码"}, {141, "证券名称"}, {131, "买卖方向"}, {153, "成交价格"},
                 {152, "成交数量"}, {154, "成交金额"}, {123, "股东代码"}, {130, "买卖标志", true}};
    const uint32_t from = static_cast<uint32_t>(TradeNumber(TradeField(r.text, "F126")));
    const uint32_t to = static_cast<uint32_t>(TradeNumber(TradeField(r.text, "F127")));
    for (const SimFill& f : r.account.Fills(from, to)) {
        const int decimals = f.kind == kSimHongKong ? 3 : 2;
        char time[8];
        std::snprintf(time, sizeof(time), "%06u", f.time);
        t.rows.push_back({IntText(f.date), time, f.number, f.order, f.code, f.name,
                          SideName(f.side), PriceText(f.price, decimals), IntText(f.quantity),
                          SimMoney(f.price * f.quantity), r.account.ShareholderOf(f.kind),
                          IntText(static_cast<int>(f.side))});
    }
    PageRows(r.text, &t);
    return TradeTableResult(t);
}

TradeResult BankAccountsAnswer(const TradeRequest& r) {
    TradeTable t;
    t.columns = {{121, "资金账号"},
                 {1101, "银行代码"},
                 {1102, "银行名称"},
                 {1103, "银行账号"},
                 {132, "币种"},
                 {1120, "转入密码标志", true},
                 {1121, "转出密码标志", true},
                 {1123, "余额密码标志", true},
                 {246, "主账户标志", true}};
    t.rows.push_back({r.account.fund_account(), kSimBankCode, kSimBankName, kSimBankAccount, "0",
                      "0", "1", "0", "1"});
    return TradeTableResult(t);
}

TradeResult BankTransferAnswer(const TradeRequest& r) {
    if (!r.account.CheckFundPassword(TradeField(r.text, "F135")))
        return TradeRefusal(sim_refusal::WrongPassword());
    const int64_t amount = SimParseMilli(TradeField(r.text, "F1107"));
    // Transfer type 1 moves money from the bank in, any other out.
    const bool in = TradeField(r.text, "F1108") == "1";
    const SimResult<int64_t> done =
        in ? r.account.TransferIn(amount) : r.account.TransferOut(amount, r.market);
    if (!done.ok()) return TradeRefusal(done.refusal);
    TradeTable t;
    t.columns = {{1106, "流水号"}, {149, "返回信息"}, {300, "资金余额"}};
    t.rows.push_back(
        {IntText(static_cast<int64_t>(SimNowTime())), "转账成功", SimMoney(*done.value)});
    return TradeTableResult(t);
}

TradeResult BankBalanceAnswer(const TradeRequest& r) {
    TradeTable t;
    t.columns = {{1101, "银行代码"},
                 {1103, "银行账号"},
                 {132, "币种"},
                 {300, "银行余额"},
                 {149, "返回信息"}};
    const std::string balance = SimMoney(r.account.bank_balance());
    t.rows.push_back({kSimBankCode, kSimBankAccount, "0", balance, "银行余额:" + balance});
    return TradeTableResult(t);
}

TradeResult StatusAnswer() {
    TradeTable t;
    t.columns = {{149, "返回信息"}};
    t.rows.push_back({"设置成功"});
    return TradeTableResult(t);
}

// The margin functions: the credit account's queries and the lists of its
// operation screens (the orders and fills of 510, 522 and 524 are the
// account's own lists).
const uint32_t kMarginFunctions[] = {502,  504,  600,  602,  604,  606,  608,  610,  614,  620,
                                     622,  624,  626,  628,  630,  632,  636,  638,  640,  642,
                                     644,  510,  514,  516,  522,  524,  570,  574,  1000, 1001,
                                     3202, 3204, 3210, 3218, 3220, 3232, 3234, 3238, 3240, 3242,
                                     3244, 3246, 3256, 3258, 3260, 3274, 3276, 3278, 3286};

// A request that names a counterpart account (client number F298, its
// trade password F158): the credit and the ordinary account are one
// customer's, so the counterpart must be the logged-in customer, and a
// password given must be the login's.
std::optional<SimRefusal> CounterpartRefusal(const TradeRequest& r) {
    const std::string client = TradeField(r.text, "F298");
    if (!client.empty() && client != r.account.customer() && client != r.account.fund_account())
        return SimRefusal{-176, "对方客户号不存在"};
    const std::vector<std::string> password = TradeFields(r.text, "F158");
    if (!password.empty() && (!r.password_ok || !r.password_ok(password.front())))
        return sim_refusal::WrongPassword();
    return std::nullopt;
}

bool MarginFunction(uint32_t f) {
    for (uint32_t m : kMarginFunctions)
        if (m == f) return true;
    return false;
}

}  // namespace

void TradePageRows(const std::string& text, TradeTable* table) { PageRows(text, table); }

std::string TradeTable::Text() const {
    std::string out = "0|" + std::to_string(rows.size()) + "|\r\n";
    for (const TradeColumn& c : columns) {
        out += "F" + std::to_string(c.field) + "|" + c.title + "|" + (c.hidden ? "1" : "0") + "|";
    }
    out += "\r\n";
    for (const auto& row : rows) {
        for (const std::string& cell : row) {
            // A cell cannot hold the separator or a line break.
            for (char ch : cell) out += ch == '|' || ch == '\r' || ch == '\n' ? ' ' : ch;
            out += "|";
        }
        out += "\r\n";
    }
    return out;
}

std::string TradeRefusalText(int code, const std::string& message) {
    // The message runs to the end of the text: the client takes everything
    // after the second bar as the message.
    return "E|" + std::to_string(code) + "|" + message;
}

TradeResult TradeTableResult(const TradeTable& table) {
    TradeResult r;
    r.raw = true;
    r.text = table.Text();
    return r;
}

TradeResult TradeRefusal(const SimRefusal& refusal) {
    TradeResult r;
    r.ok = false;
    r.raw = true;
    r.code = refusal.code;
    r.text = TradeRefusalText(refusal.code, refusal.text);
    return r;
}

std::vector<uint32_t> TradeAccountFunctions() {
    std::vector<uint32_t> out = {102,  104,  110,  200,  202,  500,  506,  508,  900,  904, 922,
                                 1114, 1116, 1122, 1124, 1156, 1158, 1450, 1452, 1458, 2122};
    out.insert(out.end(), std::begin(kMarginFunctions), std::end(kMarginFunctions));
    return out;
}

bool TradeAccountReply(const TradeRequest& r, TradeResult* result) {
    if (const std::optional<SimRefusal> refusal = CounterpartRefusal(r)) {
        *result = TradeRefusal(*refusal);
        return true;
    }
    if (CreditOperationReply(r, result)) return true;
    switch (r.function) {
        case 1122:
            *result = ShareholdersAnswer(r);
            return true;
        case 104:
            *result = FundsAnswer(r);
            return true;
        case 102:
            *result = QuoteAnswer(r);
            return true;
        case 1124:
            *result = PreparationAnswer(r, true);
            return true;
        case 110:
            *result = PreparationAnswer(r, false);
            return true;
        case 1114:
        case 1158:
            *result = PositionsAnswer(r);
            return true;
        case 1458:
            *result = PositionsAnswer(r, kSimHongKong);
            return true;
        case 500:
        case 1452:
            *result = PreparationAnswer(r, true);
            return true;
        case 202:
        case 1450:
            *result = OrderAnswer(r);
            return true;
        case 2122:
            *result = StatusAnswer();
            return true;
        case 200:
            *result = CancelAnswer(r);
            return true;
        case 1156:
        case 508:
            *result = OrdersAnswer(r, false);
            return true;
        case 506:
            *result = OrdersAnswer(r, true);
            return true;
        case 522:
            *result = OrdersAnswer(r, false);
            return true;
        case 1116:
        case 510:
        case 524:
            *result = FillsAnswer(r);
            return true;
        case 922:
            *result = BankAccountsAnswer(r);
            return true;
        case 900:
            *result = BankTransferAnswer(r);
            return true;
        case 904:
            *result = BankBalanceAnswer(r);
            return true;
        default:
            break;
    }
    if (MarginFunction(r.function)) {
        if (!MarginAccountReply(r, result)) *result = TradeRefusal(sim_refusal::CreditNotOffered());
        return true;
    }
    return false;
}

}  // namespace loopback
