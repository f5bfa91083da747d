// The trading server's numbered calls answered from the simulated account
// of the logged-in login, the same account the 5X-over-HTTP trade service
// keeps: funds (1500), positions (1502, one code's with field 140) and an
// order (1504: code 140, quantity 142, price 143; the dictionary has no
// side field, so a negative quantity sells). Texts go out in GBK, as the
// server's dictionaries declare.
#include <cstdlib>

#include "loopback/trade_sim.h"
#include "text_convert.h"

namespace loopback {

namespace {

std::string ValueOf(const TradingCallRequest& call, uint16_t field) {
    const auto it = call.values.find(field);
    return it == call.values.end() ? std::string() : it->second;
}

std::string Gbk(const std::string& utf8) { return ConvertText(utf8, "GB18030", "UTF-8"); }

void Refuse(const SimRefusal& refusal, TradingCallAnswer* answer) {
    answer->code = refusal.code;
    answer->text = Gbk(refusal.text);
}

void Funds(const SimAccount& account, const SimMarket& market, TradingCallAnswer* answer) {
    const SimFunds f = account.Funds(market);
    answer->rows.push_back(
        {{150, "CNY"}, {151, SimMoney(f.balance)}, {152, SimMoney(f.available)}});
}

void Positions(const TradingCallRequest& call, const SimAccount& account, const SimMarket& market,
               TradingCallAnswer* answer) {
    const std::string code = ValueOf(call, 140);
    for (const SimPosition& p : account.Positions(market)) {
        if (!code.empty() && p.holding.code != code) continue;
        answer->rows.push_back({{140, p.holding.code},
                                {141, Gbk(p.holding.name)},
                                {142, std::to_string(p.holding.quantity)},
                                {143, SimMoney(p.price, p.holding.kind == kSimHongKong ? 3 : 2)}});
    }
}

void Order(const TradingCallRequest& call, SimAccount& account, const SimMarket& market,
           TradingCallAnswer* answer) {
    const std::string quantity_text = ValueOf(call, 142);
    const int64_t quantity = std::strtoll(quantity_text.c_str(), nullptr, 10);
    const int64_t price = SimParseMilli(ValueOf(call, 143));
    const SimSide side = quantity < 0 ? SimSide::kSell : SimSide::kBuy;
    const SimResult<SimOrder> placed =
        account.Place(market, "", ValueOf(call, 140), -1, side, price < 0 ? 0 : price,
                      quantity < 0 ? -quantity : quantity);
    if (!placed.ok()) {
        Refuse(placed.refusal, answer);
        return;
    }
    answer->rows.push_back({{144, placed.value->number},
                            {140, placed.value->code},
                            {145, Gbk(SimStateText(placed.value->state))}});
}

}  // namespace

bool TradeSim::AnswerNumberedCall(const TradingCallRequest& call, TradingCallAnswer* answer) {
    if (call.func_type != 0 || call.account.empty()) return false;
    if (call.function != kTcFnFunds && call.function != kTcFnPositions &&
        call.function != kTcFnOrder)
        return false;
    WithAccount(call.account, [&](SimAccount& account, const SimMarket& market) {
        if (call.function == kTcFnFunds)
            Funds(account, market, answer);
        else if (call.function == kTcFnPositions)
            Positions(call, account, market, answer);
        else
            Order(call, account, market, answer);
    });
    return true;
}

}  // namespace loopback
