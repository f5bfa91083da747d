// The data side of the self-selected list: one row per listed security
// with the quote values the list shows, the request groups its quotes are
// asked in (quote server, market server, Hong Kong level 2), the field
// masks of those requests, the reading of their answers into rows and
// index-strip cells, the orderings of the sortable columns, and the
// new-share record that tells whether any new issue has a date today.
//
// A row keeps the group it was asked in beside the list's entry: the
// stored list is never changed because a request was made.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ranking_records.h"
#include "value/value.h"

namespace quotes {

inline constexpr uint16_t kNewShareJob = 4658;
inline constexpr size_t kNewShareRequestSize = 16;
inline constexpr size_t kNewShareRecordSize = 56;

// The quote fields asked for each group: market and quote groups carry the
// indicators, the Hong Kong group only prices; four-column mode adds the
// volume.
uint32_t SelfSelectedMask(int group, bool fourColumns);

// One row of the list.
struct SelfSelectedRow {
    platform::Dictionary entry;  // the list's entry, as stored
    int target = 0;              // the request group its quotes come from
    bool quoted = false;         // a quote answer has filled the values
    std::string name;            // the answer's name once quoted
    double now = 0;              // last price (the previous close when none)
    // change ratio (fraction), total market value, price-earnings ratio,
    // turnover rate; a fresh row carries three values
    std::vector<double> indicators = std::vector<double>(3, 0.0);
    double volume = 0;
    double change = 0;  // last minus previous close
    int decimals = 0;   // price decimals; 0 until quoted

    // The code, market code and name of the entry.
    std::string code() const { return entry["ZQCODE"].StringValue(); }
    int64_t setcode() const { return entry["ZQSETCODE"].IntValue(); }
    std::string shownName() const { return quoted ? name : entry["ZQNAME"].StringValue(); }
    // The value a sort key reads; none where the row has no such value
    // (the change before any quote).
    std::optional<double> SortValue(int key, int indicator) const;
};

// A fresh row of an entry: its target is the entry's "TARGET" when it has
// one, else the group `DefaultGroup` places it in.
SelfSelectedRow FreshRow(const platform::Dictionary& entry, int defaultTarget);

// The group an entry without "TARGET" is asked in: market codes -1, 0 and 1
// the quote server (0), Hong Kong securities (market type 101) the level-2
// group (3) while level-2 quotes are on, every other the market server (1).
int DefaultGroup(int64_t setcode, int marketType, bool hongKongLevel2);

// One security of the index strip: market code, code, target.
struct StripSecurity {
    int setcode = 0;
    std::string code;
    int target = 0;
};
// The complete triples of the strip setting "set,code,target,..." (at most
// three; an incomplete last triple is left out).
std::vector<StripSecurity> ParseStripSetting(const std::string& setting);

// The securities of one group: the strip's first, then the rows' in
// display order. Each carries "ZQCODE", "ZQSETCODE" and "TARGET".
std::vector<platform::Dictionary> GroupSecurities(const std::vector<StripSecurity>& strip,
                                                  const std::vector<SelfSelectedRow>& rows,
                                                  int group);

// The values one answer entry gives a row or a strip cell.
struct SelfSelectedQuote {
    std::string code;
    int setcode = 0;
    std::string name;
    double close = 0, now = 0, volume = 0;
    std::array<double, 4> indicators{};
    int decimals = 2;
    double change = 0;  // 0 unless both prices are above 0
    double ratio = 0;
    int direction = 0;  // 1 rising, -1 falling, 0 unchanged
};
SelfSelectedQuote ReadSelfSelectedQuote(const QuoteEntry& entry, bool fourColumns);
// Writes a quote into a row.
void ApplyQuote(SelfSelectedRow& row, const SelfSelectedQuote& quote);

// Orders rows by sort key (1 last price, 2 the shown indicator, 4 change;
// any other key keeps the order) and type (1 descending, 2 ascending).
// Rows without the value keep their order after the others; equal values
// keep their order.
void SortRows(std::vector<SelfSelectedRow>& rows, int key, int indicator, uint64_t sortType);
// The rows back in the list's order: the first row of each listed entry;
// rows whose entry is no longer listed are dropped.
std::vector<SelfSelectedRow> ListOrder(std::vector<SelfSelectedRow> rows,
                                       const platform::Array& list);

// The 16-byte new-share request.
platform::Data NewShareRequest();
// Whether a new-share answer holds an issue whose subscription, listing or
// result date is `today` (yyyymmdd); none when the answer holds no count.
// At most its count of records are read, and of each only the dates that
// lie whole within the answer: a record cut after a date still matches on
// it.
std::optional<bool> NewShareToday(const platform::Data& data, int32_t today);
// The new-share count a multiple-quote answer carries in its open-interest
// field (mask bit 22, the 4 bytes after an entry's name in 72-byte
// entries): the last whole entry's value modulo 1,000,000, its sign kept.
// None without that bit or without a whole entry.
std::optional<int32_t> NewShareCountInQuotes(const platform::Data& data);

}  // namespace quotes
