// The option board's quote records: the expiry-month (4661), contract
// (4662) and multiple-quote (4651) requests of one underlying, the readers
// of their answers, and the nine column texts of one side of a strike row.
//
// Records are little-endian and packed; text fields are zero-filled to
// their width. Every field of an answer is read only when it lies wholly
// inside the data.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "quote_snapshot.h"
#include "value/value.h"

namespace quotes {

inline constexpr uint16_t kOptionMonthJob = 4661;
inline constexpr uint16_t kOptionContractJob = 4662;
inline constexpr uint16_t kOptionQuoteJob = 4651;
// Previous close, high, low, last, volume, amount, open interest, decimals.
inline constexpr uint32_t kOptionQuoteMask = 0x804000BD;
// The months answer's fixed area holds this many months.
inline constexpr int kOptionMonthsMost = 50;

// One strike of the board: the strike text, the call on the left and the
// put on the right (market texts and codes from the contracts answer, the
// snapshots and names from the quotes answer).
struct OptionRow {
    std::string xqj;
    std::string market_left, code_left;
    std::string market_right, code_right;
    std::shared_ptr<charts::EZavSinHqInfo> hq_left, hq_right;
    std::string name_left, name_right;

    // The same strike and contracts (the quote fields are not compared).
    bool SameContracts(const OptionRow& other) const;
};

platform::Data OptionMonthRequest(int32_t setcode, std::string_view code);  // 26 bytes
platform::Data OptionContractRequest(int32_t setcode, std::string_view code,
                                     int32_t month);  // 32 bytes
// One entry per non-empty call and put code in row order; the record is
// 24 + 48 bytes a row long whatever the count.
platform::Data OptionQuoteRequest(const std::vector<OptionRow>& rows);

// The months answer: the count as sent (0 or below: none) and the first
// months, at most 50 of them; an answer too short for the month area reads
// that area as zeros.
struct OptionMonths {
    int16_t count = 0;
    std::vector<int32_t> months;
};
OptionMonths ReadOptionMonths(const platform::Data& data);

// The contracts answer: the count as sent and one row for each announced
// 52-byte record that lies wholly inside the data.
struct OptionContracts {
    int16_t count = 0;
    std::vector<OptionRow> rows;
};
OptionContracts ReadOptionContracts(const platform::Data& data);

// One entry of the quotes answer.
struct OptionQuote {
    int16_t market = 0;
    std::string code;
    std::string name;
    std::shared_ptr<charts::EZavSinHqInfo> hq;
};
// The entries that lie wholly inside the data; none when the data is
// shorter than the answer's head. An entry takes 68 bytes and 4 per set
// bit of the answer's mask.
std::vector<OptionQuote> ReadOptionQuotes(const platform::Data& data);

// The nine column texts of one side of a row, in that side's title order
// (calls: 杠杆比例 ... 现价; puts the reverse), for a snapshot at a strike
// and an underlying price (0 while none is known).
std::array<std::string, 9> OptionColumnTexts(const charts::EZavSinHqInfo& hq, float strike,
                                             float underlying, bool call);

// The row strip's colour flag: rising 5, falling 6, else 4 on rows of even
// index; 8, 9 and 7 on odd ones.
int32_t OptionRowFlag(const charts::EZavSinHqInfo& hq, size_t row);

}  // namespace quotes
