// Invented options on two invented index funds of the loopback market.
//
// Each fund follows one of the model's indexes at a thousandth of its level
// (three decimals). Four expiry months are listed at any time (the coming
// one, the next, and the two quarter months after them), each expiring on
// its 25th at 15:00, with nine strikes around the fund's previous close, a
// call and a put on each. An option is priced from the fund's path: its
// intrinsic value plus a time value that falls to nothing at expiry, so
// option prices move with the underlying.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "loopback/bytes.h"
#include "loopback/market_model.h"

namespace loopback {

struct OptionFund {
    uint16_t market = 0;
    std::string code;
    std::string name;  // UTF-8
    uint16_t index_market = 0;
    std::string index_code;
};

struct ListedOption {
    uint16_t market = 0;
    std::string code;
    std::string name;   // UTF-8
    uint32_t fund = 0;  // place in OptionFunds()
    int32_t month = 0;  // YYYYMM
    float strike = 0;
    bool call = true;
};

const std::vector<OptionFund>& OptionFunds();

// The fund's quote and security record at a time; nullopt when the code is
// none of the funds or the model lacks its index.
std::optional<Security> FundSecurity(const MarketModel& model, uint16_t market,
                                     const std::string& code);
std::optional<Quote> FundQuoteAt(const MarketModel& model, const Security& fund,
                                 int64_t wall_millis);

// The months listed at a time, nearest first (YYYYMM).
std::vector<int32_t> OptionMonthsAt(int64_t wall_millis);
// The strikes of a fund's month (calls and puts in strike order); none for
// a month not listed.
std::vector<ListedOption> OptionChain(const MarketModel& model, uint32_t fund, int32_t month,
                                      int64_t wall_millis);
// The option a code names at a time.
std::optional<ListedOption> FindOption(const MarketModel& model, uint16_t market,
                                       const std::string& code, int64_t wall_millis);
// An option's quote at a time (4 decimals); the open interest comes apart.
Quote OptionQuoteAt(const MarketModel& model, const ListedOption& o, int64_t wall_millis);
uint32_t OptionOpenInterest(const ListedOption& o);

// 4661: the months of a fund. 4662: the contracts of a fund's month.
// 4651: the combined quote of securities, funds and options.
std::optional<Bytes> OptionMonthAnswer(const MarketModel& model, const Bytes& request,
                                       int64_t wall_millis);
std::optional<Bytes> OptionContractAnswer(const MarketModel& model, const Bytes& request,
                                          int64_t wall_millis);
std::optional<Bytes> QuoteWithOptionsAnswer(const MarketModel& model, const Bytes& request,
                                            int64_t wall_millis);

}  // namespace loopback
