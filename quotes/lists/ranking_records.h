// The fixed-layout quote records of the quote lists: the ranking request
// (one page of a ranked market domain), the sector request (the sectors of
// one sector type), the combined quote request (the quotes of given
// securities), and their answers read into quote snapshots, display texts
// by column id and the security dictionary a tap hands on.
//
// Records are little-endian and packed. Answers are read defensively: an
// entry is read only when it lies wholly inside the answer, and never more
// entries than the request asked for, whatever the answer's count says.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "quote_snapshot.h"
#include "value/value.h"

namespace quotes {

inline constexpr uint16_t kCombinedQuoteJob = 4651;
inline constexpr uint16_t kRankingListJob = 4652;
inline constexpr uint16_t kSectorListJob = 4657;
inline constexpr size_t kRankingListRequestSize = 45;
inline constexpr size_t kSectorRequestSize = 20;
inline constexpr size_t kQuoteAnswerHead = 26;
inline constexpr size_t kQuoteEntryHead = 68;
inline constexpr size_t kSectorRecordSize = 80;
// The sectors a sector list asks for.
inline constexpr uint16_t kSectorsWanted = 300;
// The securities one combined quote request carries at most.
inline constexpr size_t kCombinedBatch = 80;
// The text of a column that has no value.
inline constexpr char kNoValue[] = "--";

// Domains 10001, 10004, 10005 and 10006 list sectors, not securities.
bool IsSectorDomain(int32_t domain);

struct RankingRequestFields {
    int32_t domain = 0;
    bool level2 = false;  // the Hong Kong level-2 quote flag
    std::string subcode;
    uint64_t sortColID = 0;
    uint64_t sortType = 0;
    uint32_t start = 0;
    uint64_t pageSize = 20;
    bool embedded = false;  // asks one row more than the page
    uint32_t mask = 0;
    int32_t ggqsflag = 0;
};

// The 45-byte ranking request.
platform::Data RankingRequest(const RankingRequestFields& fields);
// The 20-byte sector request of a sector domain.
platform::Data SectorRequest(int32_t domain);
// The combined quote request of the securities (at most kCombinedBatch are
// taken); market code 71 is written as 31 when `hongKong31` is set.
platform::Data CombinedQuoteRequest(uint32_t mask, const std::vector<platform::Dictionary>& secus,
                                    bool hongKong31);

// Stores the 4 raw bytes of the value of one mask bit (0 to 31) in the
// snapshot: floats, integers, one-level bid/ask lists as texts, decimals.
void StoreQuoteField(charts::EZavSinHqInfo& info, int bit, uint32_t raw);

// The size of one answer entry under a field mask.
size_t QuoteEntrySize(uint32_t mask);

// Texts of one answer entry by column id.
using ColumnTexts = std::map<int32_t, std::string>;

// One row of a quote list: name, code and market code, then one text per
// column of the column set after the first.
struct ListEntry {
    std::string name;
    std::string code;
    int16_t setcode = 0;
    std::vector<std::string> values;
    platform::Dictionary security;  // "ZQCODE", "ZQNAME", "ZQSETCODE", "TARGET"
};

// One entry of a combined quote or ranking answer: the snapshot and what
// was read of it.
struct QuoteEntry {
    charts::EZavSinHqInfo info;
    uint32_t mask = 0;
};

// Reads the entry at `at` when it lies wholly inside `data`; false (and the
// snapshot untouched) otherwise.
bool ReadQuoteEntry(const platform::Data& data, size_t at, uint32_t mask, QuoteEntry& entry);

// The texts that a ranking list makes of an entry for the list's target.
ColumnTexts RankingTexts(const QuoteEntry& entry, int16_t target);
// The texts that the combined quote page makes of an entry.
ColumnTexts CombinedTexts(const QuoteEntry& entry);

struct RankingAnswer {
    int32_t total = 0;
    int16_t count = 0;
    // False when the answer ends before its head or before the rows it
    // says it holds (up to the page): the list keeps what it shows.
    bool complete = true;
    std::vector<ListEntry> rows;
};

// Reads a ranking answer: at most `pageSize` rows, each cut to the column
// ids after the first.
RankingAnswer ReadRankingAnswer(const platform::Data& data, const std::vector<int32_t>& columnIds,
                                int16_t target, uint64_t pageSize);

// Reads a sector answer (whole sector and paired-stock records only, at
// most kSectorsWanted) in display order for the sort direction.
std::vector<ListEntry> ReadSectorAnswer(const platform::Data& data, uint64_t sortType);

struct CombinedAnswer {
    std::vector<QuoteEntry> entries;
    bool complete = true;  // false when the answer ends inside its head or an entry
};

// Reads a combined quote answer: whole entries only, at most `asked`.
CombinedAnswer ReadCombinedAnswer(const platform::Data& data, size_t asked);

// The decoded code and name of an entry's fixed fields; "" when a field
// does not decode.
std::string DecodeGbField(const platform::Data& data, size_t at, size_t field);

}  // namespace quotes
