// The trading server's numbered calls answered from the simulated account
// of the logged-in login, the same account the 5X-over-HTTP trade service
// keeps: the shareholder accounts of the log-in sequence (1122: branch
// 1212, shareholder code 146, market kind 125, fund account 121; the Hong
// Kong one too), its bank account (908: bank name 147, account 148,
// currency 150), funds (1500), positions (1502, one code's with field
// 140), an order (1504: code 140, quantity 142, price 143; the dictionary
// has no side field, so a negative quantity sells), a quote of the market
// (type 1, 600: code 140, latest price 143) and the trading day (type 2,
// 700: today's date in 149). Texts go out in GBK, as the server's
// dictionaries declare.
#include "loopback/trade_sim.h"
#include "text_convert.h"
#include "trade_sim_replies.h"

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

void NumberedShareholders(const TradingCallRequest& call, const SimAccount& account,
                          TradingCallAnswer* answer) {
    for (const SimShareholder& s : account.shareholders())
        answer->rows.push_back({{1212, std::to_string(call.branch)},
                                {146, s.code},
                                {125, std::to_string(s.kind)},
                                {121, account.fund_account()}});
}

void NumberedBanks(TradingCallAnswer* answer) {
    answer->rows.push_back({{147, Gbk(kSimBankName)}, {148, kSimBankAccount}, {150, "CNY"}});
}

void NumberedQuote(const TradingCallRequest& call, const SimMarket& market,
                   TradingCallAnswer* answer) {
    const std::optional<SimQuote> q = market(ValueOf(call, 140), -1);
    if (!q) {
        Refuse(sim_refusal::UnknownCode(), answer);
        return;
    }
    answer->rows.push_back({{140, q->code}, {143, SimMoney(q->last, q->decimals >= 3 ? 3 : 2)}});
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
    // A whole number, a leading "-" selling; anything else is no quantity.
    std::string quantity_text = ValueOf(call, 142);
    const bool sell = !quantity_text.empty() && quantity_text[0] == '-';
    if (sell) quantity_text.erase(0, 1);
    const int64_t quantity = SimParseQuantity(quantity_text);
    const int64_t price = SimParseMilli(ValueOf(call, 143));
    const SimResult<SimOrder> placed =
        account.Place(market, "", ValueOf(call, 140), -1, sell ? SimSide::kSell : SimSide::kBuy,
                      price < 0 ? 0 : price, quantity < 0 ? 0 : quantity);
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
    if (call.account.empty()) return false;
    const bool account_call =
        call.func_type == 0 && (call.function == kTcFnFunds || call.function == kTcFnPositions ||
                                call.function == kTcFnOrder || call.function == kTcFnShareholders ||
                                call.function == kTcFnBanks);
    if (call.func_type == 1 && call.function == kTcFnQuote) {
        NumberedQuote(call, Market(), answer);
        return true;
    }
    if (call.func_type == 2 && call.function == kTcFnCalendar) {
        answer->rows.push_back({{149, std::to_string(SimToday())}});
        return true;
    }
    if (!account_call) return false;
    WithAccount(call.account, [&](SimAccount& account, const SimMarket& market) {
        switch (call.function) {
            case kTcFnFunds:
                Funds(account, market, answer);
                break;
            case kTcFnPositions:
                Positions(call, account, market, answer);
                break;
            case kTcFnShareholders:
                NumberedShareholders(call, account, answer);
                break;
            case kTcFnBanks:
                NumberedBanks(answer);
                break;
            default:
                Order(call, account, market, answer);
                break;
        }
    });
    return true;
}

}  // namespace loopback
