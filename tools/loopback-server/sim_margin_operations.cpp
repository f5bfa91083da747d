// The credit account's answers to the order and maximum-quantity functions:
// an order (202) whose buy/sell flag (F130) is a credit type is a margin
// buy, short sale, buy to return or sell to repay, or a return of held
// shares (73) or a cash repayment (75, the amount in F145); an order
// marked for the credit account (F213 'X') with another flag moves
// collateral (F166: 0 into the credit account, 1 out of it). The maximum
// quantity (110) answers for the credit types, and for a collateral
// transfer when it carries F514=-1.
#include <algorithm>
#include <cstdlib>

#include "loopback/sim_margin.h"
#include "loopback/trade_sim.h"
#include "trade_sim_replies.h"

namespace loopback {

namespace {

int64_t Whole(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

bool CreditMarked(const std::string& text) {
    const std::string mark = TradeField(text, "F213");
    return mark == "'X'" || mark == "X";
}

// The market kind of a request: the last F125 (the common fields carry the
// login's account type before the function's own market kind).
int RequestKind(const std::string& text) {
    const std::vector<std::string> all = TradeFields(text, "F125");
    if (all.empty() || all.back().empty()) return -1;
    const int64_t v = Whole(all.back());
    return v == kSimShanghai || v == kSimShenzhen || v == kSimHongKong ? static_cast<int>(v) : -1;
}

const char* MaxTitle(int type) {
    switch (type) {
        case kSimMarginBuy:
            return "可融资买入数量";
        case kSimShortSale:
            return "可融券卖出数量";
        case kSimBuyToReturn:
            return "可买券还券数量";
        case kSimReturnShares:
            return "可现券还券数量";
        default:
            return "可卖券还款数量";
    }
}

TradeResult Message(const std::string& text, int field, const std::string& value) {
    TradeTable t;
    t.columns = {{149, "返回信息"}, {field, field == 144 ? "数量" : "金额"}};
    t.rows.push_back({text, value});
    return TradeTableResult(t);
}

TradeResult CreditOrder(const TradeRequest& r, int type) {
    const std::string code = TradeField(r.text, "F140");
    const int kind = RequestKind(r.text);
    // A quantity that is no whole number is none (refused as a bad one).
    const int64_t quantity = std::max<int64_t>(0, SimParseQuantity(TradeField(r.text, "F144")));
    if (type == kSimReturnShares) {
        const SimResult<int64_t> done = r.account.ReturnShares(r.market, code, kind, quantity);
        if (!done.ok()) return TradeRefusal(done.refusal);
        return Message("还券成功", 144, std::to_string(*done.value));
    }
    const int64_t price = SimParseMilli(TradeField(r.text, "F145"));
    if (type == kSimRepayCash) {
        const SimResult<int64_t> done = r.account.RepayCash(price < 0 ? 0 : price);
        if (!done.ok()) return TradeRefusal(done.refusal);
        return Message("还款成功", 1168, SimMoney(*done.value));
    }
    const std::optional<SimQuote> q = r.market(code, kind);
    const int64_t limit = q ? TradeOrderPrice(r.text, *q, price) : price;
    const SimResult<SimOrder> placed =
        r.account.PlaceCredit(r.market, TradeField(r.text, "F123"), code, kind, type,
                              limit < 0 ? 0 : limit, quantity, TradePriceType(r.text));
    if (!placed.ok()) return TradeRefusal(placed.refusal);
    TradeTable t;
    t.columns = {{146, "委托编号"}, {149, "合同序号"}};
    t.rows.push_back({placed.value->number, placed.value->number});
    return TradeTableResult(t);
}

TradeResult CollateralTransfer(const TradeRequest& r) {
    const bool in = Whole(TradeField(r.text, "F166")) == 0;
    const SimResult<int64_t> done = r.account.TransferCollateral(
        r.market, TradeField(r.text, "F140"), RequestKind(r.text),
        std::max<int64_t>(0, SimParseQuantity(TradeField(r.text, "F144"))), in);
    if (!done.ok()) return TradeRefusal(done.refusal);
    return Message(in ? "划入信用账户成功" : "划出信用账户成功", 144, std::to_string(*done.value));
}

TradeResult CreditMaximum(const TradeRequest& r, int type, bool transfer) {
    const std::string code = TradeField(r.text, "F140");
    const std::optional<SimQuote> q = r.market(code, RequestKind(r.text));
    if (!q) return TradeRefusal(sim_refusal::UnknownCode());
    int64_t most = 0;
    const char* title = "最大可划";
    if (transfer) {
        most = Whole(TradeField(r.text, "F166")) == 0 ? r.account.Sellable(q->code, q->kind)
                                                      : r.account.FreeCollateral(q->code, q->kind);
    } else {
        const std::string price_text = TradeField(r.text, "F949");
        const int64_t price = price_text.empty() ? 0 : SimParseMilli(price_text);
        const SimResult<int64_t> max =
            r.account.CreditMaxQuantity(r.market, q->code, q->kind, type, price > 0 ? price : 0);
        if (!max.ok()) return TradeRefusal(max.refusal);
        most = *max.value;
        title = MaxTitle(type);
    }
    TradeTable t;
    t.columns = {{140, "证券代码"}, {141, "证券名称"}, {125, "市场类别"},
                 {123, "股东代码"}, {201, title},      {301, "可用资金"}};
    t.rows.push_back({q->code, q->name, std::to_string(q->kind), r.account.ShareholderOf(q->kind),
                      std::to_string(most), SimMoney(r.account.credit().cash)});
    return TradeTableResult(t);
}

}  // namespace

bool CreditOperationReply(const TradeRequest& r, TradeResult* result) {
    if (r.function != 202 && r.function != 110) return false;
    const std::string flag = TradeField(r.text, "F130");
    const int type = flag.empty() ? -1 : static_cast<int>(Whole(flag));
    const bool credit = SimCreditType(type);
    if (r.function == 202) {
        if (credit) {
            *result = CreditOrder(r, type);
            return true;
        }
        if (!CreditMarked(r.text)) return false;
        *result = CollateralTransfer(r);
        return true;
    }
    const bool transfer = CreditMarked(r.text) && TradeField(r.text, "F514") == "-1";
    if (!credit && !transfer) return false;
    *result = CreditMaximum(r, type, transfer && !credit);
    return true;
}

const char* SimCreditTypeName(int type) {
    return SimCreditType(type) ? SimCreditEventName(type) : "";
}

}  // namespace loopback
