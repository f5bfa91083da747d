// The loopback server's trade service over 5X-over-HTTP: the classic trade
// functions answered from a simulated account per login (sim_account.h),
// kept in the data folder under "trade/" so that a restarted server keeps
// every account.
//
// Requests are the classic key=value texts ("F120=<account>&F134=<trade
// password>&...", GBK) behind the call parameters; every call but the
// login names its account in F120 and its trade password in F134, checked
// against accounts.txt each time. Answers (GBK):
//   success  "0|<rows>|\r\n" then a header line of groups
//            "F<field>|<title>|<0 shown, 1 hidden>|" and one line per row of
//            cells each ended by "|", every line ended by "\r\n";
//   refusal  "E|<code>|<message>".
// Functions: 100 login, 1122 shareholder accounts, 104 funds, 1124 (and 500,
// and 1452 for Hong Kong) security and order preparation (available funds,
// maximum quantity), 102 quote, 110 maximum quantity, 1114 positions (1158
// of one code, 1458 the Hong Kong ones), 202 order (1450 Hong Kong), 200
// cancel, 1156 today's (or a date range's) orders (508 the same), 506
// cancellable orders, 1116 fills, 140 risk rating, 922 bank accounts, 900
// bank transfer, 904 bank balance, 106 and 108 password changes, 2122
// status; the margin functions answer that the account is not a margin
// account; the services beside trading (trade_sim_services.h): 1140 risk
// assessment, 1120 fund flow, 1132 new issues, 1134 subscription and 1136
// subscriptions with their ballot results. The newer trade path leaves the numbers of cancel,
// orders, fills and funds open; it uses these same ones (200, 1156, 1116,
// 104).
//
// Controls, per function (0: every function), change what the service
// does with a call: delay its answer, drop it unanswered, end the
// connection unanswered, or refuse it with a given code and text.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "loopback/accounts.h"
#include "loopback/http5x.h"
#include "loopback/market_model.h"
#include "loopback/sim_account.h"
#include "loopback/trading.h"

namespace loopback {

struct TradeSimConfig {
    std::string data_folder;
    // Orders are taken around the clock (the market's prices stand still
    // outside its hours) instead of only during trading hours.
    bool always_open = false;
};

struct TradeControl {
    int delay_ms = 0;
    bool drop = false;
    bool close = false;
    int error_code = 0;      // not 0: refuse with it
    std::string error_text;  // UTF-8
};

class TradeSim {
public:
    // The market gives the prices; the accounts are those of accounts.txt
    // of the data folder (loaded here).
    TradeSim(TradeSimConfig config, const MarketModel& market);
    ~TradeSim();
    TradeSim(const TradeSim&) = delete;
    TradeSim& operator=(const TradeSim&) = delete;

    // Loads the accounts file; false with the reason in *error.
    bool Load(std::string* error = nullptr);
    // The bound on guessing the accounts' passwords, shared with the other
    // servers of a program (before it starts). Every call checks its trade
    // password under it: while the account is held the call is refused
    // (code kLoginHeldCode and a text that says how long).
    void SetLoginThrottle(std::shared_ptr<LoginThrottle> throttle);
    // Adds the trade functions to the server (before it starts).
    void Register(Http5xServer& http);

    // Sets (or with an empty control, clears) the control of a function.
    void SetControl(uint32_t function, const TradeControl& control);
    void ClearControls();
    void SetAlwaysOpen(bool always_open);
    // The risk rating function 140 answers (field 1223).
    void SetRiskRating(const std::string& rating);

    // One call as the server takes it: the deciphered text (call
    // parameters and classic fields, GBK) of a function; for tests and
    // the wire alike.
    TradeResult Call(uint32_t function, const std::string& text);

    // The market as the accounts see it (quotes at the clock's time).
    SimMarket Market() const;

    // Runs `work` on a login's account brought to the clock's time, under
    // the service's lock, then keeps the account's file up to date. The
    // login is the caller's to have checked.
    void WithAccount(const std::string& login,
                     const std::function<void(SimAccount&, const SimMarket&)>& work);
    // The trading server's numbered calls on the logged-in login's account
    // (trade_sim_numbered.cpp): funds, positions and an order; false for
    // the others, which the server's table answers.
    bool AnswerNumberedCall(const TradingCallRequest& call, TradingCallAnswer* answer);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The value of a classic field "F<number>" (or any key) in a key=value
// text: the first one, or all in order.
std::string TradeField(const std::string& text, const std::string& key);
std::vector<std::string> TradeFields(const std::string& text, const std::string& key);

}  // namespace loopback
