#include "loopback/market_options.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "loopback/exchange_time.h"
#include "market_records.h"
#include "text_convert.h"

namespace loopback {
namespace {

constexpr size_t kOptCodeField = 22;
constexpr int kOptStrikes = 9;
constexpr int kOptMonths = 4;
constexpr int kOptExpiryDay = 25;
constexpr int kOptExpiryHour = 15;
constexpr double kOptVolatility = 0.25;
constexpr uint16_t kOptQuoteMost = 80;
constexpr uint32_t kOptOpenInterestBit = 22;

std::string OptGbk(const std::string& utf8) { return ConvertText(utf8, "GBK", "UTF-8"); }

int32_t OptNextMonth(int32_t yyyymm) {
    return yyyymm % 100 == 12 ? (yyyymm / 100 + 1) * 100 + 1 : yyyymm + 1;
}

// Expiry: 15:00 exchange time on the 25th of the month.
int64_t OptExpiryMillis(int32_t month) {
    return ExchangeWallMillis(static_cast<uint32_t>(month) * 100 + kOptExpiryDay,
                              kOptExpiryHour * 3600);
}

float OptRound(double v, int decimals) {
    const double f = std::pow(10.0, decimals);
    return static_cast<float>(std::round(v * f) / f);
}

// Intrinsic value plus a time value that peaks at the money and shrinks
// with the square root of the time left.
double OptValue(double spot, double strike, double years, bool call) {
    const double intrinsic = std::max(0.0, call ? spot - strike : strike - spot);
    if (years <= 0 || spot <= 0 || strike <= 0) return intrinsic;
    const double spread = kOptVolatility * std::sqrt(years);
    const double m = std::log(spot / strike) / spread;
    return intrinsic + 0.4 * spot * spread * std::exp(-0.5 * m * m);
}

double OptYearsLeft(int32_t month, int64_t wall_millis) {
    return std::max(
        0.0, static_cast<double>(OptExpiryMillis(month) - wall_millis) / (365.0 * 86400000.0));
}

float OptStrikeStep(float base) { return base < 3 ? 0.05f : 0.1f; }

// Code: 9, the fund, the month (MM), 1 call or 2 put, the strike (2
// digits), 0.
std::string OptCode(uint32_t fund, int32_t month, bool call, int strike) {
    char text[48];
    std::snprintf(text, sizeof text, "9%u%02d%d%02d0", fund % 10, month % 100, call ? 1 : 2,
                  strike);
    return text;
}

uint32_t OptHash(const std::string& code) {
    uint32_t h = 2166136261u;
    for (char c : code) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

}  // namespace

const std::vector<OptionFund>& OptionFunds() {
    static const std::vector<OptionFund> funds = {
        {kMarketShanghai, "510901", "样本指数ETF", kMarketShanghai, "999999"},
        {kMarketShenzhen, "159901", "样本成指ETF", kMarketShenzhen, "399001"},
    };
    return funds;
}

std::optional<Security> FundSecurity(const MarketModel& model, uint16_t market,
                                     const std::string& code) {
    const auto& funds = OptionFunds();
    for (size_t i = 0; i < funds.size(); ++i) {
        const OptionFund& f = funds[i];
        if (f.market != market || f.code != code) continue;
        const Security* index = model.Find(f.index_market, f.index_code);
        if (index == nullptr) return std::nullopt;
        Security s = *index;
        s.market = f.market;
        s.code = f.code;
        s.name = f.name;
        s.name_gbk = OptGbk(f.name);
        s.index = false;
        s.decimals = 3;
        s.base_price = OptRound(index->base_price / 1000.0, 3);
        return s;
    }
    return std::nullopt;
}

std::optional<Quote> FundQuoteAt(const MarketModel& model, const Security& fund,
                                 int64_t wall_millis) {
    for (const OptionFund& f : OptionFunds()) {
        if (f.market != fund.market || f.code != fund.code) continue;
        const Security* index = model.Find(f.index_market, f.index_code);
        if (index == nullptr) return std::nullopt;
        Quote q = model.QuoteAt(*index, wall_millis);
        for (float* p : {&q.close, &q.open, &q.high, &q.low, &q.now, &q.average})
            *p = OptRound(*p / 1000.0, 3);
        q.limit_up = q.limit_down = 0;
        for (Level& l : q.levels) {
            l.buy_price = OptRound(l.buy_price / 1000.0, 3);
            l.sell_price = OptRound(l.sell_price / 1000.0, 3);
        }
        return q;
    }
    return std::nullopt;
}

std::vector<int32_t> OptionMonthsAt(int64_t wall_millis) {
    int32_t month = static_cast<int32_t>(ExchangeTimeAt(wall_millis).date / 100);
    // Once this month's options have expired the coming month is the next.
    if (OptExpiryMillis(month) <= wall_millis) month = OptNextMonth(month);
    std::vector<int32_t> months = {month, OptNextMonth(month)};
    int32_t m = OptNextMonth(months.back());
    while (static_cast<int>(months.size()) < kOptMonths) {
        if (m % 100 % 3 == 0) months.push_back(m);
        m = OptNextMonth(m);
    }
    return months;
}

std::vector<ListedOption> OptionChain(const MarketModel& model, uint32_t fund, int32_t month,
                                      int64_t wall_millis) {
    std::vector<ListedOption> out;
    const auto months = OptionMonthsAt(wall_millis);
    if (fund >= OptionFunds().size() ||
        std::find(months.begin(), months.end(), month) == months.end())
        return out;
    const OptionFund& f = OptionFunds()[fund];
    const auto s = FundSecurity(model, f.market, f.code);
    if (!s) return out;
    // The strikes stand around the fund's previous close: the same all day.
    const auto q = FundQuoteAt(model, *s, wall_millis);
    if (!q) return out;
    const float step = OptStrikeStep(q->close);
    const float centre = OptRound(std::round(q->close / step) * step, 3);
    for (int i = 0; i < kOptStrikes; ++i) {
        const float strike = OptRound(centre + static_cast<float>(i - kOptStrikes / 2) * step, 3);
        for (bool call : {true, false}) {
            ListedOption o;
            o.market = f.market;
            o.code = OptCode(fund, month, call, i);
            char name[96];
            std::snprintf(name, sizeof name, "%s%s%d月%d", f.name.c_str(), call ? "购" : "沽",
                          month % 100, static_cast<int>(std::lround(strike * 1000)));
            o.name = name;
            o.fund = fund;
            o.month = month;
            o.strike = strike;
            o.call = call;
            out.push_back(std::move(o));
        }
    }
    return out;
}

std::optional<ListedOption> FindOption(const MarketModel& model, uint16_t market,
                                       const std::string& code, int64_t wall_millis) {
    if (code.size() != 8 || code[0] != '9') return std::nullopt;
    const uint32_t fund = static_cast<uint32_t>(code[1] - '0');
    if (fund >= OptionFunds().size()) return std::nullopt;
    for (int32_t month : OptionMonthsAt(wall_millis)) {
        if (month % 100 != std::atoi(code.substr(2, 2).c_str())) continue;
        for (ListedOption& o : OptionChain(model, fund, month, wall_millis))
            if (o.code == code && o.market == market) return o;
    }
    return std::nullopt;
}

Quote OptionQuoteAt(const MarketModel& model, const ListedOption& o, int64_t wall_millis) {
    Quote q;
    const OptionFund& f = OptionFunds()[o.fund];
    const auto fund = FundSecurity(model, f.market, f.code);
    if (!fund) return q;
    const auto u = FundQuoteAt(model, *fund, wall_millis);
    if (!u) return q;
    const double years = OptYearsLeft(o.month, wall_millis);
    const double yesterday = years + 1.0 / 365.0;
    auto price = [&](double spot, double t) {
        return std::max(0.0001f, OptRound(OptValue(spot, o.strike, t, o.call), 4));
    };
    q.date = u->date;
    q.time = u->time;
    q.item = u->item;
    q.close = price(u->close, yesterday);
    q.open = price(u->open, years);
    q.now = price(u->now, years);
    q.high = std::max({q.open, q.now, price(u->high, years), price(u->low, years)});
    q.low = std::min({q.open, q.now, price(u->high, years), price(u->low, years)});
    // Contracts traded so far today grow with the day's trading seconds.
    const uint32_t h = OptHash(o.code);
    q.volume = u->item * (2 + h % 7);
    q.amount = static_cast<float>(q.volume) * q.now * 10000.0f;
    q.average = q.now;
    return q;
}

uint32_t OptionOpenInterest(const ListedOption& o) { return 10000 + OptHash(o.code) % 90000; }

// Request: job at 0, market (u16) at 2, the fund's code at 4 (22 bytes).
// Answer: the count (i16), then 50 months (i32).
std::optional<Bytes> OptionMonthAnswer(const MarketModel& model, const Bytes& request,
                                       int64_t wall_millis) {
    if (request.size() < 26) return std::nullopt;
    const auto fund =
        FundSecurity(model, ByteReader(request).U16At(2), FieldText(request, 4, kOptCodeField));
    Record r(2 + 4 * 50);
    if (!fund) return r.bytes();
    const auto months = OptionMonthsAt(wall_millis);
    r.U16(0, static_cast<uint32_t>(months.size()));
    for (size_t i = 0; i < months.size(); ++i) r.U32(2 + 4 * i, static_cast<uint32_t>(months[i]));
    return r.bytes();
}

// Request: as 4661, then the month (i32) at 26 and 100 at 30. Answer: the
// count (i16), then 52 bytes a strike: strike (f32), the call's market
// (i16) and code (22 bytes), the put's market and code.
std::optional<Bytes> OptionContractAnswer(const MarketModel& model, const Bytes& request,
                                          int64_t wall_millis) {
    if (request.size() < 32) return std::nullopt;
    const uint16_t market = ByteReader(request).U16At(2);
    const std::string code = FieldText(request, 4, kOptCodeField);
    const int32_t month = static_cast<int32_t>(ByteReader(request).U32At(26));
    std::vector<ListedOption> chain;
    for (uint32_t i = 0; i < OptionFunds().size(); ++i)
        if (OptionFunds()[i].market == market && OptionFunds()[i].code == code)
            chain = OptionChain(model, i, month, wall_millis);
    const size_t rows = chain.size() / 2;
    Record r(2 + 52 * rows);
    r.U16(0, static_cast<uint32_t>(rows));
    for (size_t i = 0; i < rows; ++i) {
        const ListedOption& call = chain[2 * i];
        const ListedOption& put = chain[2 * i + 1];
        const size_t at = 2 + 52 * i;
        r.F32(at, call.strike);
        r.U16(at + 4, call.market);
        r.Text(at + 6, kOptCodeField, call.code);
        r.U16(at + 28, put.market);
        r.Text(at + 30, kOptCodeField, put.code);
    }
    return r.bytes();
}

// The combined quote (4651) with the funds and options beside the model's
// securities: an option's row carries its open interest.
std::optional<Bytes> QuoteWithOptionsAnswer(const MarketModel& model, const Bytes& request,
                                            int64_t wall_millis) {
    if (request.size() < 24) return std::nullopt;
    const uint32_t mask = ByteReader(request).U32At(2);
    const uint16_t n = ByteReader(request).U16At(22);
    if (n < 1 || n > kOptQuoteMost || request.size() < 24 + 24 * static_cast<size_t>(n))
        return std::nullopt;
    Bytes rows;
    uint16_t found = 0;
    for (size_t i = 0; i < n; ++i) {
        const size_t at = 24 + 24 * i;
        const uint16_t market = ByteReader(request).U16At(at);
        const std::string code = FieldText(request, at + 2, kOptCodeField);
        Bytes row;
        if (const Security* s = model.Find(market, code)) {
            row = CombinedQuoteRow(model, *s, mask, wall_millis);
        } else if (const auto fund = FundSecurity(model, market, code)) {
            row = QuoteRow(*fund, *FundQuoteAt(model, *fund, wall_millis), mask);
        } else if (const auto o = FindOption(model, market, code, wall_millis)) {
            Security s;
            s.market = o->market;
            s.code = o->code;
            s.name_gbk = OptGbk(o->name);
            s.decimals = 4;
            row = QuoteRow(s, OptionQuoteAt(model, *o, wall_millis), mask);
            if (mask >> kOptOpenInterestBit & 1) {
                Record oi(4);
                oi.U32(0, OptionOpenInterest(*o));
                const size_t slot = 68 + 4 * static_cast<size_t>(std::popcount(
                                                 mask & ((1u << kOptOpenInterestBit) - 1)));
                std::copy(oi.bytes().begin(), oi.bytes().end(),
                          row.begin() + static_cast<long>(slot));
            }
        } else {
            continue;
        }
        rows.insert(rows.end(), row.begin(), row.end());
        ++found;
    }
    Record head(26);
    head.U32(0, mask);
    head.U16(24, found);
    Bytes out = head.bytes();
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

}  // namespace loopback
