#include "ranking_records.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bytereader.h"
#include "quote_texts.h"
#include "text/text_encoding.h"
#include "zav_util.h"

namespace quotes {
namespace {

constexpr size_t kCodeField = 22;
constexpr size_t kNameField = 44;
constexpr size_t kSubcodeField = 10;
constexpr size_t kCombinedEntry = 24;

void PutLe16(platform::Data& d, size_t at, uint64_t v) {
    d[at] = uint8_t(v);
    d[at + 1] = uint8_t(v >> 8);
}

void PutLe32(platform::Data& d, size_t at, uint64_t v) {
    PutLe16(d, at, v);
    PutLe16(d, at + 2, v >> 16);
}

uint32_t U32At(const platform::Data& d, size_t at) { return CByteReader::LoadU32(d.data() + at); }

int16_t I16At(const platform::Data& d, size_t at) {
    return int16_t(CByteReader::LoadU16(d.data() + at));
}

float F32At(const platform::Data& d, size_t at) {
    const uint32_t bits = U32At(d, at);
    float v = 0;
    std::memcpy(&v, &bits, 4);
    return v;
}

// The unit words and formats pass through the traditional conversion.
std::string Conv(std::string_view text) {
    return core::ZavUtil::F(text).value_or(std::string(text));
}

std::string Fixed(double value, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, value);
    return buf;
}

std::string Percent(double value) { return Fixed(value, 2) + "%"; }

std::string Int(int64_t value) { return std::to_string(value); }

std::string VolumeText(float volume) {
    if (volume < 100000) return Fixed(volume, 0);
    return Fixed(volume / 10000, 1) + Conv("万");
}

std::string OneLevel(const std::shared_ptr<charts::LevelList>& list) {
    return list && !list->empty() ? list->front() : std::string();
}

double LevelNumber(const std::shared_ptr<charts::LevelList>& list) {
    return std::atof(OneLevel(list).c_str());
}

// Stores the 4 raw bytes of one mask bit in the snapshot.
void StoreBit(charts::EZavSinHqInfo& s, int bit, uint32_t raw) {
    float f = 0;
    std::memcpy(&f, &raw, 4);
    const auto i = int32_t(raw);
    char text[64];
    switch (bit) {
        case 0:
            s.closeP = f;
            break;
        case 1:
            s.openP = f;
            break;
        case 2:
            s.maxP = f;
            break;
        case 3:
            s.minP = f;
            break;
        case 4:
            s.nowP = f;
            break;
        case 5:
            s.volume = float(i);
            break;
        case 6:
            s.liangbi = f;
            break;
        case 7:
            s.amount = f;
            break;
        case 8:
            s.inside = raw;
            break;
        case 9:
            s.outside = raw;
            break;
        case 10:
            s.J_zgb = f;
            break;
        case 11:
            s.ActiveCapital = f;
            break;
        case 12:
            s.J_jly = f;
            break;
        case 13:
            s.J_jzc = f;
            break;
        case 14:
            s.jjjz = f;
            break;
        case 15:
            s.J_zsz = f;
            break;
        case 16:
            s.J_syl = f;
            break;
        case 17:
        case 18:
            std::snprintf(text, sizeof text, "%f", double(f));
            (bit == 17 ? s.buyP : s.sellP) = std::make_shared<charts::LevelList>(1, text);
            break;
        case 19:
            s.hqdate = i;
            break;
        case 20:
            s.hqtime = i;
            break;
        case 21:
            s.preVolInstock = i;
            break;
        case 22:
            s.volInstock = i;
            break;
        case 23:
            s.clearPrice = f;
            break;
        case 24:
        case 25:
            (bit == 24 ? s.buyV : s.sellV) = std::make_shared<charts::LevelList>(1, Int(i));
            break;
        case 26:
            s.nowVol = i;
            break;
        case 27:
            s.hsl = f;
            break;
        case 28:
            s.belonghy = i;
            break;
        case 29:
            s.hyzaf = f;
            break;
        case 30:
            s.zqflag = i;
            break;
        default:
            s.xsflag = i;
            s.dataPre = i;
            break;
    }
}

bool Has(uint32_t mask, int bit) { return (mask >> bit & 1) != 0; }

// The texts both lists make alike from the values an entry carries.
void CommonTexts(const QuoteEntry& e, ColumnTexts& t) {
    const charts::EZavSinHqInfo& s = e.info;
    const uint32_t m = e.mask;
    if (Has(m, 5)) t[9] = VolumeText(s.volume);
    if (Has(m, 6)) t[35] = Fixed(s.liangbi, 2);
    if (Has(m, 8)) t[19] = std::to_string(s.inside);
    if (Has(m, 9)) t[20] = std::to_string(s.outside);
    if (Has(m, 10)) t[52] = Fixed(s.J_zgb, 2);
    if (Has(m, 11)) t[37] = Fixed(s.ActiveCapital, 2);
    if (Has(m, 12)) t[83] = Fixed(s.J_jly, 2);
    if (Has(m, 13)) t[85] = Fixed(s.J_jzc, 2);
    if (Has(m, 15)) t[39] = Fixed(s.J_zsz / 100000000, 2);
    if (Has(m, 17)) t[25] = Fixed(LevelNumber(s.buyP), 2);
    if (Has(m, 18)) t[26] = Fixed(LevelNumber(s.sellP), 2);
    if (Has(m, 23)) t[89] = Fixed(s.clearPrice, 2);
    if (Has(m, 24)) t[23] = OneLevel(s.buyV);
    if (Has(m, 25)) t[24] = OneLevel(s.sellV);
    if (Has(m, 26)) t[11] = Int(s.nowVol);
    if (Has(m, 27)) t[36] = Percent(s.hsl);
    for (int id = 2; id <= 6; ++id) {
        const float price[] = {s.closeP, s.openP, s.maxP, s.minP, s.nowP};
        t[id] = PriceText(price[id - 2], s.xsflag);
    }
    // A missing or zero previous close gives no change, not a division.
    t[14] = ChangePercentText(s.nowP, s.closeP);
}

std::string StripBlanks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

std::string FieldBytes(const platform::Data& data, size_t at, size_t field) {
    const char* p = reinterpret_cast<const char*>(data.data() + at);
    return std::string(p, strnlen(p, field));
}

platform::Dictionary Security(const std::string& code, const std::string& name, int setcode,
                              int target) {
    platform::Dictionary d;
    d.Set("ZQCODE", code);
    d.Set("ZQNAME", name);
    d.Set("ZQSETCODE", setcode);
    d.Set("TARGET", target);
    return d;
}

struct SectorSide {
    charts::EZavSinHqInfo info;
    std::string zaf;  // the change percentage's text
};

SectorSide ReadSectorRecord(const platform::Data& data, size_t at) {
    SectorSide side;
    side.info.setcode = I16At(data, at);
    side.info.gpcode = StripBlanks(FieldBytes(data, at + 2, kCodeField));
    side.info.gpname = Conv(DecodeGbField(data, at + 24, kNameField));
    side.info.nowP = F32At(data, at + 68);
    side.info.closeP = F32At(data, at + 76);
    side.zaf = ChangePercentText(side.info.nowP, side.info.closeP);
    return side;
}

}  // namespace

bool IsSectorDomain(int32_t domain) {
    return domain == 10001 || domain == 10004 || domain == 10005 || domain == 10006;
}

platform::Data RankingRequest(const RankingRequestFields& f) {
    platform::Data d(kRankingListRequestSize, 0);
    PutLe16(d, 0, kRankingListJob);
    uint16_t domain = uint16_t(f.domain);
    if (domain == 71 && f.level2) domain = 31;
    PutLe16(d, 2, domain);
    // As strncpy with a limit of 10: no terminator for 10 bytes or more.
    std::memcpy(d.data() + 4, f.subcode.data(), std::min(f.subcode.size(), kSubcodeField));
    PutLe16(d, 15, f.sortType == 0 ? 0 : f.sortColID);
    PutLe32(d, 17, f.start);
    PutLe16(d, 21, f.pageSize + (f.embedded ? 1 : 0));
    PutLe16(d, 23, f.sortType);
    PutLe32(d, 25, f.mask);
    d[44] = f.ggqsflag == 1 ? 1 : 0;
    return d;
}

platform::Data SectorRequest(int32_t domain) {
    platform::Data d(kSectorRequestSize, 0);
    PutLe16(d, 0, kSectorListJob);
    PutLe16(d, 2, kSectorsWanted);
    d[4] = domain == 10004 ? 3 : domain == 10005 ? 4 : domain == 10006 ? 5 : 0;
    return d;
}

platform::Data CombinedQuoteRequest(uint32_t mask, const std::vector<platform::Dictionary>& secus,
                                    bool hongKong31) {
    const size_t n = std::min(secus.size(), kCombinedBatch);
    platform::Data d(24 + kCombinedEntry * n, 0);
    PutLe16(d, 0, kCombinedQuoteJob);
    PutLe32(d, 2, mask);
    PutLe16(d, 22, n);
    for (size_t i = 0; i < n; ++i) {
        const size_t at = 24 + kCombinedEntry * i;
        uint16_t setcode = uint16_t(secus[i]["ZQSETCODE"].IntValue());
        if (hongKong31 && setcode == 71) setcode = 31;
        PutLe16(d, at, setcode);
        const std::string code = secus[i]["ZQCODE"].StringValue();
        std::memcpy(d.data() + at + 2, code.data(), std::min(code.size(), kCodeField));
    }
    return d;
}

size_t QuoteEntrySize(uint32_t mask) { return kQuoteEntryHead + 4 * size_t(std::popcount(mask)); }

std::string DecodeGbField(const platform::Data& data, size_t at, size_t field) {
    const platform::TextConversion text = platform::Gb18030ToUtf8(FieldBytes(data, at, field));
    return text.complete ? text.text : std::string();
}

void StoreQuoteField(charts::EZavSinHqInfo& info, int bit, uint32_t raw) {
    if (bit >= 0 && bit < 32) StoreBit(info, bit, raw);
}

bool ReadQuoteEntry(const platform::Data& data, size_t at, uint32_t mask, QuoteEntry& entry) {
    if (at > data.size() || data.size() - at < QuoteEntrySize(mask)) return false;
    charts::EZavSinHqInfo& s = entry.info;
    entry.mask = mask;
    s.setcode = I16At(data, at);
    s.gpcode = DecodeGbField(data, at + 2, kCodeField);
    s.gpname = Conv(DecodeGbField(data, at + 24, kNameField));
    size_t value = at + kQuoteEntryHead;
    for (int bit = 0; bit < 32; ++bit) {
        if (!Has(mask, bit)) continue;
        StoreBit(s, bit, U32At(data, value));
        value += 4;
    }
    return true;
}

ColumnTexts RankingTexts(const QuoteEntry& e, int16_t target) {
    ColumnTexts t;
    CommonTexts(e, t);
    const charts::EZavSinHqInfo& s = e.info;
    const uint32_t m = e.mask;
    if (Has(m, 7)) {
        if (s.amount > 100000000)
            t[10] = Fixed(s.amount / 100000000, 2) + Conv("亿");
        else if (s.amount > 0.001)
            t[10] = Fixed(s.amount / 10000, 1) + Conv("万");
        else
            t[10] = "-";
    }
    if (Has(m, 16) && target == 0) t[17] = Fixed(s.J_syl, 2);
    if (Has(m, 22) && target == 1) {
        t[17] = Int(s.volInstock);
        t[107] = Int(int64_t(s.volInstock) - s.preVolInstock);
    }
    if (Has(m, 14) && target == 1 && (s.setcode == 33 || s.setcode == 56 || s.setcode == 57))
        t[169] = Fixed(s.jjjz, 4);
    if (Has(m, 14) && target == 1 && (s.setcode == 34 || s.setcode == 58))
        t[170] = Fixed(s.jjjz, 4);
    const std::string now = PriceText(s.nowP, s.xsflag);
    if (target == 1) {
        if (s.setcode == 33 || s.setcode == 56 || s.setcode == 57) t[168] = now;
        if (s.setcode == 34 || s.setcode == 58) t[171] = now;
        if (s.setcode == 38) {
            t.erase(2);
            t[172] = now;
            t[173] = PriceText(s.closeP, s.xsflag);
        }
    }
    t[12] = ChangeText(s.nowP, s.closeP, s.xsflag);
    t[46] = Percent(s.clearPrice);
    return t;
}

ColumnTexts CombinedTexts(const QuoteEntry& e) {
    ColumnTexts t;
    CommonTexts(e, t);
    if (Has(e.mask, 7)) t[10] = Fixed(e.info.amount / 10000, 2);
    if (Has(e.mask, 16)) t[17] = Fixed(e.info.J_syl, 2);
    return t;
}

RankingAnswer ReadRankingAnswer(const platform::Data& data, const std::vector<int32_t>& columnIds,
                                int16_t target, uint64_t pageSize) {
    RankingAnswer answer;
    if (data.size() < kQuoteAnswerHead) {
        answer.complete = false;
        return answer;
    }
    const uint32_t mask = U32At(data, 0);
    answer.total = int32_t(U32At(data, 20));
    answer.count = I16At(data, 24);
    const uint64_t wanted =
        std::min<uint64_t>(answer.count < 1 ? 0 : uint64_t(answer.count), pageSize);
    size_t at = kQuoteAnswerHead;
    for (uint64_t i = 0; i < wanted; ++i, at += QuoteEntrySize(mask)) {
        QuoteEntry e;
        if (!ReadQuoteEntry(data, at, mask, e)) {
            answer.complete = false;
            break;
        }
        const ColumnTexts texts = RankingTexts(e, target);
        ListEntry row;
        row.code = e.info.gpcode.value_or("");
        row.name = e.info.gpname.value_or("");
        row.setcode = int16_t(e.info.setcode);
        for (size_t c = 1; c < columnIds.size(); ++c) {
            const auto found = texts.find(columnIds[c]);
            row.values.push_back(found != texts.end() ? found->second : std::string(kNoValue));
        }
        row.security = Security(row.code, row.name, e.info.setcode, target);
        answer.rows.push_back(std::move(row));
    }
    return answer;
}

std::vector<ListEntry> ReadSectorAnswer(const platform::Data& data, uint64_t sortType) {
    std::vector<ListEntry> rows;
    if (data.size() < 2) return rows;
    const int16_t count = I16At(data, 0);
    std::vector<float> keys;
    size_t at = 2;
    for (int i = 0; i < std::min<int>(count, kSectorsWanted); ++i, at += 2 * kSectorRecordSize) {
        if (data.size() - at < 2 * kSectorRecordSize) break;
        const SectorSide sector = ReadSectorRecord(data, at);
        const SectorSide stock = ReadSectorRecord(data, at + kSectorRecordSize);
        ListEntry row;
        row.code = *sector.info.gpcode;
        row.name = *sector.info.gpname;
        row.setcode = int16_t(sector.info.setcode);
        row.values = {sector.zaf, *stock.info.gpname, *stock.info.gpcode, Int(stock.info.setcode)};
        row.security = Security(row.code, row.name, sector.info.setcode, 0);
        rows.push_back(std::move(row));
        // Sorted by the number the text starts with ("--" counts 0).
        keys.push_back(float(std::atof(sector.zaf.c_str())));
    }
    if (rows.size() >= 2 && (sortType == 1 || sortType == 2)) {
        std::vector<size_t> order(rows.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return sortType == 2 ? keys[a] < keys[b] : keys[a] > keys[b];
        });
        std::vector<ListEntry> sorted;
        for (size_t i : order) sorted.push_back(std::move(rows[i]));
        rows = std::move(sorted);
    }
    return rows;
}

CombinedAnswer ReadCombinedAnswer(const platform::Data& data, size_t asked) {
    CombinedAnswer answer;
    if (data.size() < kQuoteAnswerHead) {
        answer.complete = false;
        return answer;
    }
    const uint32_t mask = U32At(data, 0);
    const int16_t count = I16At(data, 24);
    const size_t wanted = std::min<size_t>(count < 1 ? 0 : size_t(count), asked);
    size_t at = kQuoteAnswerHead;
    for (size_t i = 0; i < wanted; ++i, at += QuoteEntrySize(mask)) {
        QuoteEntry e;
        if (!ReadQuoteEntry(data, at, mask, e)) {
            answer.complete = false;
            break;
        }
        answer.entries.push_back(std::move(e));
    }
    return answer;
}

}  // namespace quotes
