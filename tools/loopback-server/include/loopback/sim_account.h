// A simulated brokerage account of the loopback server's trade service: a
// customer with one fund account (cash in renminbi) and a Shanghai, a
// Shenzhen and a Hong Kong shareholder account, holdings, limit orders and
// their fills. Pure logic: no sockets and no files; time comes from the
// clock seam and prices from the market given to each call, so a test
// drives it with a table of quotes and a manual clock.
//
// Money and prices are whole thousandths of a yuan ("milli"); the cash
// itself only ever moves by whole fen. Orders go in lots of 100 shares (a
// sell may also close out an odd remainder), at most 1,000,000 shares, at
// whole price steps (0.01, or 0.001 for securities quoted with three
// decimals, as the market quotes Hong Kong); a buy freezes what its
// remaining quantity times its price settles at in cash (Hong Kong
// dollars at the reference rate), a sell freezes its remaining shares.
// Amounts are computed with checks: a price or quantity whose product is
// past any amount the account holds is refused, never wrapped. An open order fills when the
// market's latest price reaches its limit (a buy at or below, a sell at or
// above), at that latest price, at most the opposite best level's volume
// per market tick, so a large order fills in parts. Shares bought today
// can be sold from the next trading day on (T+1); orders still open when a
// new day begins lapse and free what they froze.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "loopback/sim_service_records.h"

namespace loopback {

// Shareholder account kinds (the market codes of the trade replies).
constexpr int kSimShenzhen = 0;
constexpr int kSimShanghai = 1;
constexpr int kSimHongKong = 40;

constexpr int64_t kSimLot = 100;
// The most shares one order may have (the exchanges' limit for a limit
// order); a larger order is refused.
constexpr int64_t kSimMaxOrderQuantity = 1000000;
// The reference rate of the Hong Kong dollar, in ten-thousandths of a yuan
// (0.9200). Hong Kong trades settle in the account's renminbi at this
// rate, and every reply that shows a rate or a renminbi value uses it.
constexpr int64_t kSimHongKongRate = 9200;

// One security's quote as the account needs it.
struct SimQuote {
    int kind = kSimShanghai;  // kSimShenzhen, kSimShanghai or kSimHongKong
    std::string code;
    std::string name;  // UTF-8
    int decimals = 2;
    int64_t last = 0;        // latest price
    int64_t close = 0;       // previous close
    int64_t limit_up = 0;    // 0: no limit
    int64_t limit_down = 0;  // 0: no limit
    int64_t bid[5] = {};
    int64_t ask[5] = {};
    int64_t bid_volume[5] = {};
    int64_t ask_volume[5] = {};
    uint64_t tick = 0;  // changes whenever the quote moves; later ticks are larger
    bool open = true;   // the market trades now (or traded at `time`)
    uint32_t time = 0;  // HHMMSS of a past quote; 0 for the quote of now
};

// Finds a security by code; kind -1 when the caller does not know its
// market.
using SimMarket = std::function<std::optional<SimQuote>(const std::string& code, int kind)>;
// The quotes of a security's ticks after the given one and before the
// current one, oldest first (empty when there were none or they are not
// known).
using SimTicks =
    std::function<std::vector<SimQuote>(const std::string& code, int kind, uint64_t after)>;

enum class SimSide { kBuy = 0, kSell = 1 };

enum class SimOrderState {
    kReported,       // 已报: open, nothing filled
    kPartial,        // 部成: open, partly filled
    kFilled,         // 已成
    kCancelled,      // 已撤: cancelled (or lapsed) with nothing filled
    kPartCancelled,  // 部撤: cancelled (or lapsed) after a partial fill
};

const char* SimStateText(SimOrderState state);  // UTF-8, as brokers show it

struct SimOrder {
    std::string number;  // eight digits
    uint32_t date = 0;   // YYYYMMDD
    uint32_t time = 0;   // HHMMSS
    int kind = kSimShanghai;
    std::string code;
    std::string name;
    SimSide side = SimSide::kBuy;
    int64_t price = 0;  // limit
    int64_t quantity = 0;
    int64_t filled = 0;
    int64_t filled_amount = 0;  // sum of price x quantity of its fills, in the market's currency
    int64_t cancelled = 0;
    SimOrderState state = SimOrderState::kReported;
    uint64_t last_tick = 0;  // the market tick its last fill check saw
    bool checked = false;    // last_tick holds a tick
    int credit = 0;          // the credit trade type (sim_margin.h); 0 for an ordinary order
    int price_type = 0;      // the order's price type as sent (F166): 0 a limit order

    bool open() const {
        return state == SimOrderState::kReported || state == SimOrderState::kPartial;
    }
    int64_t remaining() const { return quantity - filled - cancelled; }
};

struct SimFill {
    std::string number;  // eight digits
    std::string order;
    uint32_t date = 0;
    uint32_t time = 0;
    int kind = kSimShanghai;
    std::string code;
    std::string name;
    SimSide side = SimSide::kBuy;
    int64_t price = 0;
    int64_t quantity = 0;
};

struct SimHolding {
    int kind = kSimShanghai;
    std::string code;
    std::string name;
    int64_t quantity = 0;
    int64_t bought_today = 0;  // not sellable before the next day
    int64_t cost = 0;          // what the quantity held cost in total, in the market's currency
};

// A refusal as the user meets it: the code and text of the reply.
struct SimRefusal {
    int code = 0;
    std::string text;  // UTF-8
};

// The refusals (codes are the server's own).
namespace sim_refusal {
SimRefusal WrongPassword();
SimRefusal InsufficientFunds();
SimRefusal InsufficientShares();
SimRefusal UnknownCode();
SimRefusal OutsideLimits();
SimRefusal MarketClosed();
SimRefusal BadQuantity();
SimRefusal BadPriceStep();
SimRefusal UnknownOrder();
SimRefusal NotCancellable();
SimRefusal UnknownShareholder();
SimRefusal BadAmount();
SimRefusal QuantityTooLarge();
}  // namespace sim_refusal

// The outcome of a call that may be refused.
template <typename T>
struct SimResult {
    std::optional<T> value;
    SimRefusal refusal;
    bool ok() const { return value.has_value(); }
};

struct SimShareholder {
    int kind = kSimShanghai;
    std::string code;
};

struct SimFunds {
    int64_t balance = 0;       // cash
    int64_t frozen = 0;        // frozen for open buys
    int64_t available = 0;     // balance - frozen
    int64_t withdrawable = 0;  // available less today's sell proceeds
    int64_t market_value = 0;  // holdings at the latest prices
    int64_t profit = 0;        // market value - cost
    int64_t total = 0;         // balance + market value
};

struct SimPosition {
    SimHolding holding;
    int64_t available = 0;     // sellable now
    int64_t price = 0;         // latest price (cost price when unquoted), in the market's currency
    int64_t market_value = 0;  // in the account's renminbi
    int64_t profit = 0;        // in the account's renminbi
};

// The credit (margin) account beside the ordinary one: collateral cash and
// securities, a financing and a securities-lending limit, and the contracts
// that make its debts. Its operations are in sim_margin.h.
struct SimCreditContract {
    std::string number;  // eight digits
    uint32_t date = 0;   // YYYYMMDD it was opened
    int kind = kSimShanghai;
    std::string code;
    std::string name;
    bool financing = true;  // money lent (margin buy); otherwise shares lent (short sale)
    int64_t quantity = 0;   // shares bought or lent
    int64_t amount = 0;     // money lent, or the shares' value when lent (milli)
};

// One movement of the credit account, kept for its flow, transfer and
// closed-contract lists (the newest few hundred).
struct SimCreditEvent {
    uint32_t date = 0;  // YYYYMMDD
    uint32_t time = 0;  // HHMMSS
    int type = 0;       // a credit trade type or an event type (sim_margin.h)
    int kind = kSimShanghai;
    std::string code;
    std::string name;
    int64_t quantity = 0;   // shares moved, bought, sold or returned
    int64_t amount = 0;     // change of the credit cash (milli; negative: paid out)
    int64_t cash = 0;       // the credit cash after it
    std::string reference;  // the order or contract number
};

struct SimCredit {
    bool opened = false;
    int64_t cash = 0;             // collateral cash (milli)
    int64_t financing_limit = 0;  // the most money lent at once
    int64_t lending_limit = 0;    // the most value of shares lent at once
    int32_t financing_rate = 0;   // yearly interest, in hundredths of a percent
    int32_t lending_rate = 0;
    std::vector<SimHolding> collateral;
    std::vector<SimCreditContract> contracts;
    std::vector<SimCreditEvent> events;  // oldest first
};

class SimAccount {
public:
    SimAccount() = default;
    // A new account: its customer and account numbers derive from the
    // login name; cash 1,000,000.00, bank balance 500,000.00, the given
    // holdings (bought before today, so sellable).
    static SimAccount Open(const std::string& login, const std::vector<SimHolding>& holdings);

    const std::string& login() const { return login_; }
    std::string customer() const { return login_; }
    const std::string& fund_account() const { return fund_account_; }
    const std::vector<SimShareholder>& shareholders() const { return shareholders_; }
    // The shareholder code of a market kind; empty when none.
    std::string ShareholderOf(int kind) const;

    // Brings the account to the clock's time: a new day lapses yesterday's
    // open orders and makes today's purchases sellable; then every open
    // order is checked against the market's ticks since it was last
    // checked (when `ticks` knows them), so a price that crossed a limit
    // between two calls fills it, and against the market now.
    void Update(const SimMarket& market, const SimTicks& ticks = nullptr);

    // `price` is the limit the order keeps; a market-price order gives the
    // limit it is bounded by and its price type.
    SimResult<SimOrder> Place(const SimMarket& market, const std::string& shareholder,
                              const std::string& code, int kind, SimSide side, int64_t price,
                              int64_t quantity, int price_type = 0);
    SimResult<SimOrder> Cancel(const SimMarket& market, const std::string& number);

    SimFunds Funds(const SimMarket& market) const;
    std::vector<SimPosition> Positions(const SimMarket& market) const;
    // The largest quantity an order at the price could have now (buys: what
    // the available cash pays in whole lots; sells: the sellable shares).
    SimResult<int64_t> MaxQuantity(const SimMarket& market, const std::string& code, int kind,
                                   SimSide side, int64_t price) const;
    int64_t Sellable(const std::string& code, int kind) const;

    // Orders and fills of the dates from..to (YYYYMMDD; 0 for both: today).
    std::vector<SimOrder> Orders(uint32_t from, uint32_t to) const;
    std::vector<SimFill> Fills(uint32_t from, uint32_t to) const;
    const std::vector<SimHolding>& holdings() const { return holdings_; }

    // Bank transfers: to the securities account (in) or out of it.
    SimResult<int64_t> TransferIn(int64_t amount);
    SimResult<int64_t> TransferOut(int64_t amount, const SimMarket& market);
    int64_t bank_balance() const { return bank_; }

    // The fund password (set by a change; none at first, when any text
    // passes); stored salted and hashed.
    bool CheckFundPassword(const std::string& password) const;
    void SetFundPassword(const std::string& password);

    // Text form for the data folder, and back; nothing when the text is
    // not one.
    std::string Serialize() const;
    static std::optional<SimAccount> Parse(const std::string& text);

    uint32_t date() const { return date_; }

    // The credit account beside this one (sim_margin.h); not yet opened in
    // an account file written before it existed.
    SimCredit& credit() { return credit_; }
    const SimCredit& credit() const { return credit_; }

    // The records of its services beside trading (sim_services.h): cash
    // journal, new-share subscriptions, risk assessment.
    SimServices& services() { return services_; }
    const SimServices& services() const { return services_; }

    // The credit account's orders and operations (sim_margin_orders.cpp).
    // A credit order (margin buy, short sale, buy to return, sell to
    // repay) waits in the order list and fills like an ordinary one, its
    // fills working on the credit account; the others act at once.
    SimResult<SimOrder> PlaceCredit(const SimMarket& market, const std::string& shareholder,
                                    const std::string& code, int kind, int type, int64_t price,
                                    int64_t quantity, int price_type = 0);
    // The largest quantity of a credit order type (or of a return of
    // held shares) at the price now.
    SimResult<int64_t> CreditMaxQuantity(const SimMarket& market, const std::string& code, int kind,
                                         int type, int64_t price) const;
    // Lent shares given back from the collateral held; the quantity returned.
    SimResult<int64_t> ReturnShares(const SimMarket& market, const std::string& code, int kind,
                                    int64_t quantity);
    // Financing debt repaid from the credit cash; the amount repaid.
    SimResult<int64_t> RepayCash(int64_t amount);
    // Shares moved between the ordinary holdings and the collateral: in
    // takes sellable ordinary shares; out takes free collateral while the
    // maintenance ratio stays at least 300%.
    SimResult<int64_t> TransferCollateral(const SimMarket& market, const std::string& code,
                                          int kind, int64_t quantity, bool into_credit);
    // Collateral shares that a transfer out or a sell to repay could take now.
    int64_t FreeCollateral(const std::string& code, int kind) const;
    // Credit cash not held back by open buys to return: what a cash
    // repayment may use.
    int64_t CreditCashAvailable() const;

private:
    friend struct SimMatcher;
    void RollTo(uint32_t today);
    int64_t FrozenCash() const;
    int64_t FrozenShares(const std::string& code, int kind) const;
    SimHolding* FindHolding(const std::string& code, int kind);
    const SimHolding* FindHolding(const std::string& code, int kind) const;
    void CheckOrder(SimOrder& order, const SimQuote& quote);
    // Why an order at the price could not be placed on the quote now.
    std::optional<SimRefusal> CheckOrderTerms(const SimQuote& quote, const std::string& shareholder,
                                              int64_t price) const;
    SimOrder& AddOrder(const SimQuote& quote, SimSide side, int64_t price, int64_t quantity,
                       int credit, int price_type);
    // What the open credit orders of a type hold back: their remaining
    // quantity times price, or their remaining shares of one code.
    int64_t CreditFrozenAmount(int type) const;
    int64_t CreditFrozenShares(int type, const std::string& code, int kind) const;
    // A fill of a credit order on the credit account.
    void CreditFill(const SimOrder& order, int64_t quantity, int64_t price);
    std::string NextNumber(uint32_t* counter);

    std::string login_;
    std::string fund_account_;
    std::vector<SimShareholder> shareholders_;
    uint32_t date_ = 0;  // the trading day the state belongs to
    int64_t cash_ = 0;
    int64_t bank_ = 0;
    int64_t sold_today_ = 0;  // sell proceeds of today
    uint32_t next_order_ = 1;
    uint32_t next_fill_ = 1;
    std::string fund_salt_, fund_digest_;
    std::vector<SimHolding> holdings_;
    std::vector<SimOrder> orders_;
    std::vector<SimFill> fills_;
    SimCredit credit_;
    SimServices services_;
};

// Local calendar of the clock seam: YYYYMMDD and HHMMSS.
uint32_t SimToday();
uint32_t SimNowTime();
// Whether a market kind trades at a local HHMMSS time.
bool SimMarketOpen(int kind, uint32_t hhmmss);
// The Hong Kong exchange's price step (milli) at a price, which the quote
// function shows for Hong Kong securities.
int64_t SimHongKongStep(int64_t price);
// The account file's fields (sim_store.cpp): a whole number (false when
// the text is not one, *out then unchanged) of any integer type, and a
// text with its tabs and line breaks made spaces.
bool SimStoredNumber(const std::string& text, int64_t* out);
template <typename T>
bool SimStoredNumber(const std::string& text, T* out) {
    int64_t v = 0;
    if (!SimStoredNumber(text, &v)) return false;
    *out = static_cast<T>(v);
    return true;
}
std::string SimTabFree(const std::string& text);
// Prices and amounts as texts with the decimals given, and back (-1 when
// the text is not a non-negative decimal number).
std::string SimMoney(int64_t milli, int decimals = 2);
int64_t SimParseMilli(const std::string& text);
// A quantity as requests write it: digits alone, at most 18 of them; -1
// otherwise (a sign, a point, letters, an empty text).
int64_t SimParseQuantity(const std::string& text);
// The rate as the replies show it ("0.9200").
std::string SimHongKongRateText();
// What price x quantity of a market's security settles at in the
// account's cash (milli): whole fen, half a fen up; Hong Kong dollars at the
// reference rate. Nothing when the amount is past any the account could
// hold (a crafted price or quantity) or either is negative.
std::optional<int64_t> SimSettled(int kind, int64_t price, int64_t quantity);

}  // namespace loopback
