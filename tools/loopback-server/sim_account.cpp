// The simulated account: opening, the day's roll, funds, positions, lists,
// bank transfers and the fund password. Orders and fills are in
// sim_orders.cpp, the text form in sim_store.cpp.
#include "loopback/sim_account.h"
#include "loopback/sim_margin.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "loopback/exchange_time.h"
#include "loopback/hex_text.h"
#include "loopback/protection.h"

namespace loopback {

namespace {

constexpr uint32_t kDigestSha256 = 7;
constexpr int64_t kOpeningCash = 1000000000;  // 1,000,000.00
constexpr int64_t kOpeningBank = 500000000;   // 500,000.00

uint32_t LoginHash(const std::string& text, uint32_t salt) {
    uint32_t h = 2166136261u ^ salt;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

std::string NumberedCode(const char* prefix, uint32_t value, int width) {
    char text[32];
    std::snprintf(text, sizeof(text), "%s%0*u", prefix, width, value);
    return text;
}

std::string FundDigest(const std::string& salt, const std::string& password) {
    const std::string text = salt + password;
    return DigestHex(reinterpret_cast<const uint8_t*>(text.data()), text.size(), kDigestSha256);
}

}  // namespace

namespace sim_refusal {
SimRefusal WrongPassword() { return {-51, "账号或密码错误"}; }
SimRefusal InsufficientFunds() { return {-150, "可用资金不足"}; }
SimRefusal InsufficientShares() { return {-151, "可用股份不足"}; }
SimRefusal UnknownCode() { return {-152, "证券代码不存在"}; }
SimRefusal OutsideLimits() { return {-153, "委托价格超出涨跌停价格范围"}; }
SimRefusal MarketClosed() { return {-154, "非交易时间,不能委托"}; }
SimRefusal BadQuantity() { return {-155, "委托数量错误,买入数量必须为100股的整数倍"}; }
SimRefusal BadPriceStep() { return {-156, "委托价格错误,不是最小价格变动单位的整数倍"}; }
SimRefusal UnknownOrder() { return {-157, "委托不存在"}; }
SimRefusal NotCancellable() { return {-158, "该委托已成交或已撤单,不能撤单"}; }
SimRefusal UnknownShareholder() { return {-159, "股东代码不存在"}; }
SimRefusal BadAmount() { return {-160, "转账金额错误或余额不足"}; }
SimRefusal QuantityTooLarge() { return {-161, "委托数量超过单笔最大委托数量(1000000股)"}; }
}  // namespace sim_refusal

const char* SimStateText(SimOrderState state) {
    switch (state) {
        case SimOrderState::kReported:
            return "已报";
        case SimOrderState::kPartial:
            return "部成";
        case SimOrderState::kFilled:
            return "已成";
        case SimOrderState::kCancelled:
            return "已撤";
        case SimOrderState::kPartCancelled:
            return "部撤";
    }
    return "";
}

// The trading day and the time of day are the exchanges' (on the market's
// clock), wherever the server runs.
uint32_t SimToday() { return ExchangeTimeAt(MarketWallMillis()).date; }

uint32_t SimNowTime() { return ExchangeTimeAt(MarketWallMillis()).hhmmss; }

bool SimMarketOpen(int kind, uint32_t hhmmss) {
    const uint32_t hhmm = hhmmss / 100;
    if (hhmm >= 930 && hhmm < 1130) return true;
    const uint32_t close = kind == kSimHongKong ? 1600 : 1500;
    return hhmm >= 1300 && hhmm < close;
}

int64_t SimHongKongStep(int64_t price) {
    // Bands of the Hong Kong exchange's spread table, in thousandths.
    static const int64_t kBands[][2] = {
        {250, 1},      {500, 5},      {10000, 10},    {20000, 20},     {100000, 50},
        {200000, 100}, {500000, 200}, {1000000, 500}, {2000000, 1000}, {5000000, 2000}};
    for (const auto& band : kBands)
        if (price < band[0] || (band[0] == 250 && price <= 250)) return band[1];
    return 5000;
}

std::string SimMoney(int64_t milli, int decimals) {
    const bool negative = milli < 0;
    uint64_t v = static_cast<uint64_t>(negative ? -milli : milli);
    char text[48];
    if (decimals >= 3) {
        std::snprintf(text, sizeof(text), "%s%llu.%03llu", negative ? "-" : "",
                      static_cast<unsigned long long>(v / 1000),
                      static_cast<unsigned long long>(v % 1000));
    } else {
        v = (v + 5) / 10;  // hundredths, half up
        std::snprintf(text, sizeof(text), "%s%llu.%02llu", negative ? "-" : "",
                      static_cast<unsigned long long>(v / 100),
                      static_cast<unsigned long long>(v % 100));
    }
    return text;
}

int64_t SimParseMilli(const std::string& text) {
    if (text.empty() || text.size() > 15) return -1;
    int64_t whole = 0, fraction = 0;
    int digits = 0;
    bool point = false, any = false;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            any = true;
            if (!point) {
                whole = whole * 10 + (c - '0');
            } else if (digits < 3) {
                fraction = fraction * 10 + (c - '0');
                ++digits;
            } else if (c != '0') {
                return -1;  // finer than a thousandth
            }
        } else {
            return -1;
        }
    }
    if (!any) return -1;
    while (digits < 3) {
        fraction *= 10;
        ++digits;
    }
    return whole * 1000 + fraction;
}

int64_t SimParseQuantity(const std::string& text) {
    if (text.empty() || text.size() > 18) return -1;
    int64_t v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::string SimHongKongRateText() {
    char text[16];
    std::snprintf(text, sizeof(text), "%lld.%04lld",
                  static_cast<long long>(kSimHongKongRate / 10000),
                  static_cast<long long>(kSimHongKongRate % 10000));
    return text;
}

std::optional<int64_t> SimSettled(int kind, int64_t price, int64_t quantity) {
    // No account holds more than this (a thousand billion yuan); a product
    // past it is a crafted order, not an amount to book.
    constexpr __int128 kMost = static_cast<__int128>(1000000000000000LL);
    if (price < 0 || quantity < 0) return std::nullopt;
    const __int128 amount = static_cast<__int128>(price) * quantity;
    if (amount > kMost) return std::nullopt;
    // Fen, half up: Hong Kong dollars through the rate's ten-thousandths.
    const __int128 fen =
        kind == kSimHongKong ? (amount * kSimHongKongRate + 50000) / 100000 : (amount + 5) / 10;
    return static_cast<int64_t>(fen * 10);
}

SimAccount SimAccount::Open(const std::string& login, const std::vector<SimHolding>& holdings) {
    SimAccount a;
    a.login_ = login;
    a.fund_account_ = NumberedCode("10", LoginHash(login, 1) % 100000000u, 8);
    a.shareholders_ = {{kSimShanghai, NumberedCode("A", LoginHash(login, 2) % 1000000000u, 9)},
                       {kSimShenzhen, NumberedCode("0", LoginHash(login, 3) % 1000000000u, 9)},
                       {kSimHongKong, NumberedCode("H", LoginHash(login, 4) % 1000000000u, 9)}};
    a.date_ = SimToday();
    a.cash_ = kOpeningCash;
    a.bank_ = kOpeningBank;
    for (SimHolding h : holdings) {
        h.bought_today = 0;
        a.holdings_.push_back(h);
    }
    a.credit_ = SimOpenCredit(a.holdings_, a.date_);
    return a;
}

std::string SimAccount::ShareholderOf(int kind) const {
    for (const SimShareholder& s : shareholders_)
        if (s.kind == kind) return s.code;
    return {};
}

void SimAccount::RollTo(uint32_t today) {
    if (today <= date_) return;
    // Orders live for their day: what is still open lapses.
    for (SimOrder& o : orders_) {
        if (!o.open()) continue;
        o.cancelled = o.quantity - o.filled;
        o.state = o.filled > 0 ? SimOrderState::kPartCancelled : SimOrderState::kCancelled;
    }
    for (SimHolding& h : holdings_) h.bought_today = 0;
    for (SimHolding& h : credit_.collateral) h.bought_today = 0;
    sold_today_ = 0;
    date_ = today;
}

void SimAccount::Update(const SimMarket& market, const SimTicks& ticks) {
    RollTo(SimToday());
    for (SimOrder& o : orders_) {
        if (!o.open()) continue;
        if (ticks && o.checked)
            for (const SimQuote& past : ticks(o.code, o.kind, o.last_tick)) {
                if (!o.open()) break;
                CheckOrder(o, past);
            }
        if (!o.open()) continue;
        const std::optional<SimQuote> q = market(o.code, o.kind);
        if (q) CheckOrder(o, *q);
    }
}

int64_t SimAccount::FrozenCash() const {
    // What each open buy would settle at; every one was checked against the
    // cash when it was placed, so the sum stays within it.
    int64_t frozen = 0;
    for (const SimOrder& o : orders_)
        if (o.open() && o.credit == 0 && o.side == SimSide::kBuy)
            frozen += SimSettled(o.kind, o.price, o.remaining()).value_or(0);
    return frozen;
}

int64_t SimAccount::FrozenShares(const std::string& code, int kind) const {
    int64_t frozen = 0;
    for (const SimOrder& o : orders_)
        if (o.open() && o.credit == 0 && o.side == SimSide::kSell && o.code == code &&
            o.kind == kind)
            frozen += o.remaining();
    return frozen;
}

SimHolding* SimAccount::FindHolding(const std::string& code, int kind) {
    for (SimHolding& h : holdings_)
        if (h.code == code && h.kind == kind) return &h;
    return nullptr;
}

const SimHolding* SimAccount::FindHolding(const std::string& code, int kind) const {
    for (const SimHolding& h : holdings_)
        if (h.code == code && h.kind == kind) return &h;
    return nullptr;
}

int64_t SimAccount::Sellable(const std::string& code, int kind) const {
    const SimHolding* h = FindHolding(code, kind);
    if (h == nullptr) return 0;
    return std::max<int64_t>(0, h->quantity - h->bought_today - FrozenShares(code, kind));
}

SimFunds SimAccount::Funds(const SimMarket& market) const {
    SimFunds f;
    f.balance = cash_;
    f.frozen = FrozenCash();
    f.available = cash_ - f.frozen;
    f.withdrawable = std::max<int64_t>(0, f.available - sold_today_);
    for (const SimPosition& p : Positions(market)) {
        f.market_value += p.market_value;
        f.profit += p.profit;
    }
    f.total = f.balance + f.market_value;
    return f;
}

std::vector<SimPosition> SimAccount::Positions(const SimMarket& market) const {
    std::vector<SimPosition> out;
    for (const SimHolding& h : holdings_) {
        SimPosition p;
        p.holding = h;
        p.available = Sellable(h.code, h.kind);
        const std::optional<SimQuote> q = market(h.code, h.kind);
        p.price = q && q->last > 0 ? q->last : (h.quantity > 0 ? h.cost / h.quantity : 0);
        // Values in the account's renminbi, as the funds sum them.
        p.market_value = SimSettled(h.kind, p.price, h.quantity).value_or(0);
        p.profit = p.market_value - SimSettled(h.kind, h.cost, 1).value_or(0);
        out.push_back(p);
    }
    return out;
}

namespace {

// The entries of the dates from..to; 0 for both: the account's day.
template <typename T>
std::vector<T> OfDates(const std::vector<T>& all, uint32_t from, uint32_t to, uint32_t day) {
    if (from == 0 && to == 0) from = to = day;
    if (to == 0) to = 99999999;
    std::vector<T> out;
    for (const T& e : all)
        if (e.date >= from && e.date <= to) out.push_back(e);
    return out;
}

}  // namespace

std::vector<SimOrder> SimAccount::Orders(uint32_t from, uint32_t to) const {
    return OfDates(orders_, from, to, date_);
}

std::vector<SimFill> SimAccount::Fills(uint32_t from, uint32_t to) const {
    return OfDates(fills_, from, to, date_);
}

SimResult<int64_t> SimAccount::TransferIn(int64_t amount) {
    SimResult<int64_t> r;
    // Money moves in whole fen: a thousandth of a yuan could never be taken
    // out again.
    if (amount <= 0 || amount % 10 != 0 || amount > bank_) {
        r.refusal = sim_refusal::BadAmount();
        return r;
    }
    bank_ -= amount;
    cash_ += amount;
    r.value = cash_;
    return r;
}

SimResult<int64_t> SimAccount::TransferOut(int64_t amount, const SimMarket& market) {
    SimResult<int64_t> r;
    if (amount <= 0 || amount % 10 != 0 || amount > Funds(market).withdrawable) {
        r.refusal = sim_refusal::BadAmount();
        return r;
    }
    cash_ -= amount;
    bank_ += amount;
    r.value = cash_;
    return r;
}

bool SimAccount::CheckFundPassword(const std::string& password) const {
    return fund_digest_.empty() || FundDigest(fund_salt_, password) == fund_digest_;
}

void SimAccount::SetFundPassword(const std::string& password) {
    fund_salt_ = RandomHexText(16);
    fund_digest_ = FundDigest(fund_salt_, password);
}

std::string SimAccount::NextNumber(uint32_t* counter) {
    char text[16];
    std::snprintf(text, sizeof(text), "%08u", (*counter)++ % 100000000u);
    return text;
}

}  // namespace loopback
