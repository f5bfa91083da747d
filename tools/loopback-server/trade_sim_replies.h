// The trade service's reply tables: the classic text form and the answers
// of the account functions (trade_sim_replies.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "loopback/http5x.h"
#include "loopback/sim_account.h"

namespace loopback {

// The one bank account every simulated customer's fund account is tied to.
constexpr char kSimBankCode[] = "9001";
constexpr char kSimBankName[] = "模拟银行";
constexpr char kSimBankAccount[] = "6200000000001234";

struct TradeColumn {
    int field = 0;
    const char* title = "";  // UTF-8
    bool hidden = false;
};

// A success table: "0|<rows>|", the header and the rows, each line ended
// by "\r\n" (UTF-8 until the service converts the whole answer).
struct TradeTable {
    std::vector<TradeColumn> columns;
    std::vector<std::vector<std::string>> rows;
    std::string Text() const;
};

// "E|<code>|<message>".
std::string TradeRefusalText(int code, const std::string& message);
TradeResult TradeTableResult(const TradeTable& table);
TradeResult TradeRefusal(const SimRefusal& refusal);

// One call on a logged-in account: the request text (UTF-8) and what it
// works on.
struct TradeRequest {
    uint32_t function = 0;
    const std::string& text;
    SimAccount& account;
    const SimMarket& market;
    // Checks a trade password of the logged-in login (a counterpart
    // account's password the request carries); null: none passes.
    std::function<bool(const std::string& password)> password_ok = nullptr;
};

// Keeps the page of a list's rows that the request asks for (F1287 first
// row from 1, F1288 rows), with the hidden total (1289) and position (1286).
void TradePageRows(const std::string& text, TradeTable* table);

// The credit account's answers (sim_margin_replies.cpp); false when the
// function is not one of them.
bool MarginAccountReply(const TradeRequest& request, TradeResult* result);
// The credit account's lists behind its operation screens and its further
// queries (sim_margin_lists.cpp), on its standing now; false when the
// function is not one of them.
struct SimCreditSummary;
bool CreditListReply(const TradeRequest& request, const SimCreditSummary& standing,
                     TradeResult* result);
// The credit account's orders, operations and maximum quantities
// (sim_margin_operations.cpp); false when the request is not one of them.
bool CreditOperationReply(const TradeRequest& request, TradeResult* result);
// The name of a credit trade type as order lists show it ("" for another).
const char* SimCreditTypeName(int type);

// The price an order request trades at: the price given, or for a
// market-price order (flag 67 or 68, or a market price type, F166 above 0, on
// Shanghai or Shenzhen) the day's limit on its side (the latest price
// where there is none).
int64_t TradeOrderPrice(const std::string& text, const SimQuote& quote, int64_t price);
// The price type an order request names (F166), kept with the order so
// that its lists show how it was priced; 0 (a limit order) when it names
// none or no small whole number.
int TradePriceType(const std::string& text);
// The lists under the credit order screens (sim_credit_foot_lists.cpp):
// 1000, 1001, 3232, 3234, 3238 and 3246; false for another function.
bool CreditFootListReply(const TradeRequest& request, const SimCreditSummary& standing,
                         TradeResult* result);

// The functions TradeAccountReply answers.
std::vector<uint32_t> TradeAccountFunctions();
// The answer of an account function; false when the function is not one.
bool TradeAccountReply(const TradeRequest& request, TradeResult* result);

}  // namespace loopback
