// The fixed-layout quote records of the stock page: the requests it writes
// for one security (quote, one-day and five-day minutes, bid/ask levels,
// ticks, K-line bars, information list) and the readers of their answers.
//
// Records are little-endian and packed; a request is zero-filled and its
// code field holds the code's bytes cut to 22. Every answer is read against
// its length: a count, offset or text that reaches past the end makes the
// whole answer unreadable (nullopt), so that a short answer changes nothing
// the page shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart_records.h"
#include "quote_snapshot.h"
#include "value/value.h"
#include "zst_five_day_header.h"

namespace quotes {

inline constexpr uint16_t kPageQuoteJob = 4651;
inline constexpr uint16_t kMinuteJob = 4653;
inline constexpr uint16_t kFiveDayJob = 4670;
inline constexpr uint16_t kLevelsJob = 4650;
inline constexpr uint16_t kTicksJob = 4655;
inline constexpr uint16_t kKLineJob = 4654;
inline constexpr uint16_t kInfoListJob = 4630;

// The 4-byte values of a quote answer start here (after the answer head and
// the entry's market, code and name).
inline constexpr size_t kPageQuoteValues = 94;
// The quote block attached to minute, five-day and K-line answers.
inline constexpr size_t kQuoteBlockSize = 120;
inline constexpr size_t kInfoItemSize = 372;

// The security a request names. `setcode` is the market code as the record
// carries it (see RecordMarket).
struct RecordSecurity {
    int16_t setcode = 0;
    std::string code;
};

// The market code a quote record carries: 71 goes out as 31 while the Hong
// Kong level-2 flag is on.
int16_t RecordMarket(int32_t setcode, bool hongKongLevel2);

platform::Data PageQuoteRequest(const RecordSecurity& s);  // 48 bytes, every field
// 40 bytes; date 0 asks for today.
platform::Data MinuteRequest(const RecordSecurity& s, uint32_t date = 0);
platform::Data FiveDayRequest(const RecordSecurity& s);                 // 40 bytes, five days
platform::Data LevelsRequest(const RecordSecurity& s, uint8_t levels);  // 42 bytes
platform::Data TicksRequest(const RecordSecurity& s, uint16_t count);   // 46 bytes

struct KLineRequestFields {
    int32_t periodIndex = 4;
    uint32_t start = 0;  // bars read so far
    uint16_t count = 0;  // bars per read
    uint16_t adjustment = 0;
    // The period index that reads 45 base bars per bar.
    int32_t longPeriod = 8;
};
platform::Data KLineRequest(const RecordSecurity& s, const KLineRequestFields& f);  // 48 bytes
// 74 bytes; the market code goes unchanged.
platform::Data InfoListRequest(const RecordSecurity& s, int32_t typeId);

// ---- Answers -------------------------------------------------------------

// A quote answer: the mask and the number of securities; with at least one
// security its values were stored into the snapshot (bits not set keep the
// snapshot's values).
struct PageQuoteAnswer {
    uint32_t mask = 0;
    int16_t count = 0;
};
// nullopt, and the snapshot untouched, when the answer ends inside its head
// or inside the values its mask announces.
std::optional<PageQuoteAnswer> ReadPageQuote(const platform::Data& data,
                                             charts::EZavSinHqInfo& into);

// Reads the attached quote block at `at` into the snapshot; the K-line
// block carries its volume as a float. False, and nothing read, when the
// block does not lie wholly inside the answer.
bool ReadQuoteBlock(const platform::Data& data, size_t at, bool floatVolume,
                    charts::EZavSinHqInfo& into);

struct MinuteAnswer {
    std::vector<charts::Minute_Unit> points;
    bool attached = false;  // `info` was read from the quote block
    charts::EZavSinHqInfo info;
};
// One-day minutes; the last field of a point is open interest when the
// answer's market code is above 1, else the lead value.
std::optional<MinuteAnswer> ReadMinuteAnswer(const platform::Data& data);

struct FiveDayAnswer {
    std::vector<charts::Minute_Unit> points;
    charts::mp_5zst_ans header;
    bool attached = false;
    charts::EZavSinHqInfo info;
};
// Five-day minutes: points whose minute is below 1 are skipped and the
// quote block is read after all the points the answer announces.
std::optional<FiveDayAnswer> ReadFiveDayAnswer(const platform::Data& data);

// One bid/ask level.
struct MmpInfo {
    float buyp = 0, sellp = 0;
    uint64_t buyv = 0, sellv = 0;
    int16_t buyseatnum = 0, sellseatnum = 0;
};
struct LevelsAnswer {
    std::vector<MmpInfo> levels;
    int8_t decimals = 0;
};
// At most `maxLevels` levels are taken.
std::optional<LevelsAnswer> ReadLevelsAnswer(const platform::Data& data, size_t maxLevels);

// One tick.
struct TickInfo {
    int64_t second = 0;
    float nowPrice = 0;
    uint32_t nowVol = 0;
    int64_t volinstock_dif = 0;
    int32_t inOutFlag = 0;
    int8_t hkttflag = 0;
    int8_t hkinoutflag = 0;
};
// Hong Kong ticks (market type 101) end in two one-byte flags, others in a
// 16-bit buy/sell flag.
std::optional<std::vector<TickInfo>> ReadTicksAnswer(const platform::Data& data, bool hongKong);

struct KLineAnswer {
    std::vector<charts::Analyse_Unit> bars;
    uint32_t offset = 0;
    bool attached = false;
    charts::EZavSinHqInfo info;
};
std::optional<KLineAnswer> ReadKLineAnswer(const platform::Data& data, int32_t setcode);

// One information item.
struct XxdlInfo {
    int32_t rec_id = 0;
    int32_t time_ymd = 0;
    int32_t time_hms = 0;
    std::string title;
    int8_t type_id = 0, show_id = 0, proc_id = 0;
    std::string info_src;
    int8_t info_format = 0;
    std::string info_url;
};
std::optional<std::vector<XxdlInfo>> ReadInfoListAnswer(const platform::Data& data);
// The text of an item's text answer: a length at 4 and that many GB18030
// bytes at 8, as UTF-8. Empty when the length is 0 or runs past the
// answer's end.
std::string ReadInfoTextAnswer(const platform::Data& data);

// The list domain of a configured grid for the page's security: sector
// codes ("880" and a number) give 20000 + the number, Shanghai codes 31000
// + the number after the third character, Shenzhen codes 30000 + it. The
// number is the leading integer there (0 for none); a code whose number
// takes the domain past the 32-bit range gives 0, as other markets do.
int32_t ConfiguredGridDomain(const std::string& code, long setcode);

}  // namespace quotes
