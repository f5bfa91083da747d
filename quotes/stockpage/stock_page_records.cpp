#include "stock_page_records.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

#include "bytereader.h"
#include "ranking_records.h"
#include "text/text_encoding.h"

namespace quotes {
namespace {

constexpr size_t kCodeField = 22;
constexpr size_t kMinuteHead = 35;
constexpr size_t kMinutePoint = 18;
constexpr size_t kFiveDayHead = 71;
constexpr size_t kFiveDayPoint = 14;
constexpr size_t kLevelSize = 20;
constexpr size_t kTicksHead = 39;
constexpr size_t kTickSize = 18;
constexpr size_t kKLineHead = 33;
constexpr size_t kBarSize = 36;
constexpr size_t kInfoHead = 10;

void Put16(platform::Data& d, size_t at, uint32_t v) {
    d[at] = uint8_t(v);
    d[at + 1] = uint8_t(v >> 8);
}
void Put32(platform::Data& d, size_t at, uint32_t v) {
    Put16(d, at, v);
    Put16(d, at + 2, v >> 16);
}
void PutCode(platform::Data& d, size_t at, std::string_view code) {
    std::memcpy(d.data() + at, code.data(), std::min(code.size(), kCodeField));
}

uint32_t U32(const platform::Data& d, size_t at) { return CByteReader::LoadU32(d.data() + at); }
int32_t I32(const platform::Data& d, size_t at) { return int32_t(U32(d, at)); }
uint16_t U16(const platform::Data& d, size_t at) { return CByteReader::LoadU16(d.data() + at); }
int16_t I16(const platform::Data& d, size_t at) { return int16_t(U16(d, at)); }
float F32(const platform::Data& d, size_t at) {
    const uint32_t bits = U32(d, at);
    float f = 0;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Whether `count` records of `size` bytes from `at` lie inside the answer.
bool Holds(const platform::Data& d, size_t at, size_t count, size_t size) {
    return at <= d.size() && count <= (d.size() - at) / size;
}

// A record of the job with the market code at 2 and the code at 4.
platform::Data MarketRecord(size_t size, uint16_t job, const RecordSecurity& s) {
    platform::Data d(size, 0);
    Put16(d, 0, job);
    Put16(d, 2, uint16_t(s.setcode));
    PutCode(d, 4, s.code);
    return d;
}

size_t NonNegative(int count) { return count > 0 ? size_t(count) : 0; }

// A level's volume is a signed 32-bit field; a negative one is no volume
// (widened as it stands it would read as some 18 billion billion shares).
uint64_t LevelVolume(int32_t volume) { return volume > 0 ? uint64_t(volume) : 0; }

}  // namespace

int16_t RecordMarket(int32_t setcode, bool hongKongLevel2) {
    if (hongKongLevel2 && setcode == 71) return 31;
    return int16_t(setcode);
}

platform::Data PageQuoteRequest(const RecordSecurity& s) {
    platform::Data d(48, 0);
    Put16(d, 0, kPageQuoteJob);
    Put32(d, 2, 0xFFFFFFFFu);
    Put16(d, 22, 1);
    Put16(d, 24, uint16_t(s.setcode));
    PutCode(d, 26, s.code);
    return d;
}

platform::Data MinuteRequest(const RecordSecurity& s, uint32_t date) {
    platform::Data d = MarketRecord(40, kMinuteJob, s);
    Put32(d, 26, date);
    d[30] = 1;
    return d;
}

platform::Data FiveDayRequest(const RecordSecurity& s) {
    platform::Data d = MarketRecord(40, kFiveDayJob, s);
    Put16(d, 30, 5);
    d[32] = 1;
    return d;
}

platform::Data LevelsRequest(const RecordSecurity& s, uint8_t levels) {
    platform::Data d = MarketRecord(42, kLevelsJob, s);
    d[31] = levels;
    return d;
}

platform::Data TicksRequest(const RecordSecurity& s, uint16_t count) {
    platform::Data d = MarketRecord(46, kTicksJob, s);
    Put16(d, 34, count);
    return d;
}

platform::Data KLineRequest(const RecordSecurity& s, const KLineRequestFields& f) {
    platform::Data d = MarketRecord(48, kKLineJob, s);
    Put16(d, 26, uint16_t(f.periodIndex));
    Put16(d, 28, f.periodIndex == f.longPeriod ? 45 : 1);
    Put32(d, 30, f.start);
    Put16(d, 34, f.count);
    Put16(d, 36, f.adjustment);
    Put16(d, 38, 257);
    return d;
}

platform::Data InfoListRequest(const RecordSecurity& s, int32_t typeId) {
    platform::Data d(74, 0);
    Put16(d, 0, kInfoListJob);
    d[2] = 3;
    Put16(d, 7, 6);
    Put16(d, 9, uint16_t(s.setcode));
    PutCode(d, 11, s.code);
    d[44] = uint8_t(typeId);
    return d;
}

std::optional<PageQuoteAnswer> ReadPageQuote(const platform::Data& data,
                                             charts::EZavSinHqInfo& into) {
    if (data.size() < 26) return std::nullopt;
    PageQuoteAnswer a;
    a.mask = U32(data, 0);
    a.count = I16(data, 24);
    if (a.count < 1) return a;
    const auto fields = size_t(std::popcount(a.mask));
    if (!Holds(data, kPageQuoteValues, fields, 4)) return std::nullopt;
    size_t at = kPageQuoteValues;
    for (int bit = 0; bit < 32; ++bit) {
        if ((a.mask >> bit & 1) == 0) continue;
        StoreQuoteField(into, bit, U32(data, at));
        at += 4;
    }
    return a;
}

bool ReadQuoteBlock(const platform::Data& data, size_t at, bool floatVolume,
                    charts::EZavSinHqInfo& s) {
    if (!Holds(data, at, 1, kQuoteBlockSize)) return false;
    s.xsflag = int8_t(data[at + 44]);
    s.dataPre = s.xsflag;
    s.zsflag = int8_t(data[at + 45]);
    s.hqdate = I32(data, at + 56);
    s.hqtime = I32(data, at + 60);
    s.closeP = F32(data, at + 64);
    s.openP = F32(data, at + 68);
    s.maxP = F32(data, at + 72);
    s.minP = F32(data, at + 76);
    s.nowP = F32(data, at + 80);
    s.lead = F32(data, at + 84);
    s.volume = floatVolume ? F32(data, at + 88) : float(I32(data, at + 88));
    s.amount = F32(data, at + 92);
    s.preVolInstock = I32(data, at + 96);
    s.volInstock = I32(data, at + 100);
    s.clearPrice = F32(data, at + 104);
    s.hsl = F32(data, at + 108);
    s.faverage = F32(data, at + 112);
    s.belonghy = I32(data, at + 116);
    return true;
}

std::optional<MinuteAnswer> ReadMinuteAnswer(const platform::Data& data) {
    if (data.size() < kMinuteHead) return std::nullopt;
    const size_t n = NonNegative(I16(data, 33));
    if (!Holds(data, kMinuteHead, n, kMinutePoint)) return std::nullopt;
    MinuteAnswer a;
    a.points = charts::ReadMinutePoints(
        std::span<const uint8_t>(data.data() + kMinuteHead, n * kMinutePoint), U16(data, 0));
    if (data[28] != 0) {
        if (!ReadQuoteBlock(data, kMinuteHead + n * kMinutePoint, false, a.info))
            return std::nullopt;
        a.attached = true;
    }
    return a;
}

std::optional<FiveDayAnswer> ReadFiveDayAnswer(const platform::Data& data) {
    if (data.size() < kFiveDayHead) return std::nullopt;
    // The answer's head has the layout of the chart's five-day record.
    const charts::mp_5zst_ans head =
        charts::mp_5zst_ans::Read(std::span<const uint8_t>(data.data(), kFiveDayHead));
    const size_t n = NonNegative(head.num);
    if (!Holds(data, kFiveDayHead, n, kFiveDayPoint)) return std::nullopt;
    FiveDayAnswer a;
    for (size_t i = 0; i < n; ++i) {
        const size_t at = kFiveDayHead + i * kFiveDayPoint;
        charts::Minute_Unit p;
        p.minute = I16(data, at);
        // A point without its minute belongs to no place on the axis.
        if (p.minute < 1) continue;
        p.now = F32(data, at + 2);
        p.average = F32(data, at + 6);
        p.nowvol = I32(data, at + 10);
        a.points.push_back(p);
    }
    if (head.has_attachinfo != 0) {
        if (!ReadQuoteBlock(data, kFiveDayHead + n * kFiveDayPoint, false, a.info))
            return std::nullopt;
        a.attached = true;
    }
    charts::mp_5zst_ans& h = a.header;
    h.setcode = head.setcode;
    h.code = head.code;
    // The days with a previous close, in the answer's order (newest first).
    int kept = 0;
    for (int day = 0; day < charts::mp_5zst_ans::kDays; ++day) {
        if (!(head.fClose[size_t(day)] >= 0.00001f)) continue;
        h.ldate[size_t(kept)] = head.ldate[size_t(day)];
        h.fClose[size_t(kept)] = head.fClose[size_t(day)];
        ++kept;
    }
    // The points fill whole days of minutes and a last, partial day: as many
    // days as the points reach into. A server lists only days that have
    // minutes, so a day the points do not reach is left out with its date.
    const int perDay = head.jyminlen < 1 ? 240 : head.jyminlen;
    const int taken = int(a.points.size());
    const int whole = taken / perDay;
    const int days = whole + (whole * perDay < taken ? 1 : 0);
    for (int day = days; day < kept; ++day) {
        h.ldate[size_t(day)] = 0;
        h.fClose[size_t(day)] = 0;
    }
    h.recentnum = int16_t(std::min(kept, days));
    h.jyminlen = head.jyminlen;
    h.num = int16_t(taken);
    return a;
}

std::optional<LevelsAnswer> ReadLevelsAnswer(const platform::Data& data, size_t maxLevels) {
    if (data.size() < 77) return std::nullopt;
    size_t start = data[0] != 0 ? 216 : 96;
    if (data[1] != 0) start += 80;
    for (size_t flag = 2; flag <= 4; ++flag)
        if (data[flag] != 0) start += 240;
    const size_t n = std::min(NonNegative(int8_t(data[5])), maxLevels);
    if (!Holds(data, start, n, kLevelSize)) return std::nullopt;
    LevelsAnswer a;
    a.decimals = int8_t(data[76]);
    for (size_t i = 0; i < n; ++i) {
        const size_t at = start + i * kLevelSize;
        MmpInfo m;
        m.buyp = F32(data, at);
        m.buyv = LevelVolume(I32(data, at + 4));
        m.buyseatnum = I16(data, at + 8);
        m.sellp = F32(data, at + 10);
        m.sellv = LevelVolume(I32(data, at + 14));
        m.sellseatnum = I16(data, at + 18);
        a.levels.push_back(m);
    }
    return a;
}

std::optional<std::vector<TickInfo>> ReadTicksAnswer(const platform::Data& data, bool hongKong) {
    if (data.size() < 31) return std::nullopt;
    const size_t n = NonNegative(I16(data, 29));
    if (!Holds(data, kTicksHead, n, kTickSize)) return std::nullopt;
    std::vector<TickInfo> ticks;
    for (size_t i = 0; i < n; ++i) {
        const size_t at = kTicksHead + i * kTickSize;
        TickInfo t;
        t.second = I32(data, at);
        t.nowPrice = F32(data, at + 4);
        t.nowVol = U32(data, at + 8);
        t.volinstock_dif = I32(data, at + 12);
        if (hongKong) {
            t.hkttflag = int8_t(data[at + 16]);
            t.hkinoutflag = int8_t(data[at + 17]);
        } else {
            t.inOutFlag = I16(data, at + 16);
        }
        ticks.push_back(t);
    }
    return ticks;
}

std::optional<KLineAnswer> ReadKLineAnswer(const platform::Data& data, int32_t setcode) {
    if (data.size() < kKLineHead) return std::nullopt;
    const size_t n = NonNegative(I16(data, 27));
    if (!Holds(data, kKLineHead, n, kBarSize)) return std::nullopt;
    KLineAnswer a;
    a.offset = U32(data, 29);
    a.bars = charts::ReadKLineBars(std::span<const uint8_t>(data.data() + kKLineHead, n * kBarSize),
                                   setcode);
    if (data[26] != 0) {
        if (!ReadQuoteBlock(data, kKLineHead + n * kBarSize, true, a.info)) return std::nullopt;
        a.attached = true;
    }
    return a;
}

std::optional<std::vector<XxdlInfo>> ReadInfoListAnswer(const platform::Data& data) {
    if (data.size() < kInfoHead) return std::nullopt;
    const size_t n = NonNegative(I16(data, 8));
    if (!Holds(data, kInfoHead, n, kInfoItemSize)) return std::nullopt;
    std::vector<XxdlInfo> items;
    for (size_t i = 0; i < n; ++i) {
        const size_t at = kInfoHead + i * kInfoItemSize;
        XxdlInfo x;
        x.rec_id = I32(data, at);
        x.time_ymd = I32(data, at + 4);
        x.time_hms = I32(data, at + 8);
        x.title = DecodeGbField(data, at + 12, 121);
        x.type_id = int8_t(data[at + 134]);
        x.show_id = int8_t(data[at + 137]);
        x.proc_id = int8_t(data[at + 138]);
        x.info_src = DecodeGbField(data, at + 139, 31);
        x.info_format = int8_t(data[at + 170]);
        x.info_url = DecodeGbField(data, at + 171, 201);
        items.push_back(std::move(x));
    }
    return items;
}

int32_t ConfiguredGridDomain(const std::string& code, long setcode) {
    // The number after the third character; whole codes only, so that a
    // share whose code merely contains "880" is no sector.
    const int64_t number = code.size() > 3 ? platform::TextIntegerValue(code.substr(3)) : 0;
    int64_t domain = 0;
    if (code.size() >= 3 && code.compare(0, 3, "880") == 0)
        domain = 20000 + std::clamp<int64_t>(number, INT32_MIN, INT32_MAX);
    else if (setcode == 1)
        domain = 31000 + std::clamp<int64_t>(number, INT32_MIN, INT32_MAX);
    else if (setcode == 0)
        domain = 30000 + std::clamp<int64_t>(number, INT32_MIN, INT32_MAX);
    return domain >= INT32_MIN && domain <= INT32_MAX ? int32_t(domain) : 0;
}

std::string ReadInfoTextAnswer(const platform::Data& data) {
    constexpr size_t kInfoTextAt = 8;
    if (data.size() < kInfoTextAt) return {};
    const uint32_t n = U32(data, 4);
    if (n == 0 || n > data.size() - kInfoTextAt) return {};
    const std::string_view gb(reinterpret_cast<const char*>(data.data()) + kInfoTextAt, n);
    // The server ends its text with a zero the length may count.
    const std::string_view text = gb.substr(0, std::min(gb.size(), gb.find('\0')));
    return platform::Gb18030ToUtf8(text).text;
}

}  // namespace quotes
