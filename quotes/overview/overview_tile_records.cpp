#include "overview_tile_records.h"

#include <algorithm>
#include <cstdio>

#include "bytereader.h"
#include "overview_bytes.h"
#include "quote_texts.h"
#include "ranking_records.h"
#include "text/text_encoding.h"

namespace quotes {
namespace {

namespace ob = overview_bytes;

constexpr size_t kCountRecordHead = 68;

constexpr size_t kSectorZoneRecord = 80;
constexpr size_t kSectorZoneCodeField = 22;
constexpr size_t kSectorZoneNameField = 44;

uint32_t Le32(const platform::Data& d, size_t at) { return CByteReader::LoadU32(d.data() + at); }

struct SectorZoneSide {
    int32_t setcode = 0;
    std::string code, name, change;
    int flag = 0;
};

// One 80-byte record from `at`: the market code, then the code when the
// data goes past the record's first 24 bytes, then name and prices when it
// goes past its first 68. Fields past the end stay empty or 0.
SectorZoneSide ReadSectorZoneSide(const platform::Data& d, size_t at) {
    SectorZoneSide s;
    s.setcode = ob::U16(d, at);
    if (d.size() > at + 24) {
        // Blanks are not part of a code; the zero padding ends it.
        std::string code = ob::Field(d, at + 2, kSectorZoneCodeField);
        code.erase(std::remove(code.begin(), code.end(), ' '), code.end());
        s.code = std::move(code);
    }
    float now = 0, close = 0;
    if (d.size() > at + 68) {
        const platform::TextConversion name =
            platform::Gb18030ToUtf8(ob::Field(d, at + 24, kSectorZoneNameField));
        if (name.complete) s.name = name.text;
        now = ob::F32(d, at + 68);
        close = ob::F32(d, at + 76);
    }
    const float change = close > 0.0001f && now > 0.0001f ? (now - close) * 100 / close : 0;
    s.flag = change > 0.0001f ? 1 : change < 0 ? 2 : 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f%%", change);
    s.change = buf;
    return s;
}

}  // namespace

std::optional<int32_t> ReadNewShareCount(const platform::Data& data) {
    // The head is read only when the answer holds it, and each record only
    // when it lies wholly inside the answer: a short answer counts nothing.
    if (data.size() < kQuoteAnswerHead) return std::nullopt;
    const uint32_t mask = Le32(data, 0);
    if ((mask & kNewShareCountBit) == 0) return std::nullopt;
    const int16_t count = int16_t(CByteReader::LoadU16(data.data() + 24));
    const size_t record = kCountRecordHead + 4;
    std::optional<int32_t> value;
    size_t at = kQuoteAnswerHead;
    for (int i = 0; i < count; ++i, at += record) {
        if (at > data.size() || data.size() - at < record) break;
        value = int32_t(Le32(data, at + kCountRecordHead));
    }
    return value;
}

std::array<std::optional<SectorTileData>, kSectorCells> ReadSectorZone(const platform::Data& d) {
    std::array<std::optional<SectorTileData>, kSectorCells> out;
    if (d.size() < 2 || ob::I16(d, 0) <= 0) return out;
    for (size_t k = 0; k < kSectorCells; ++k) {
        const size_t at = 2 + 2 * kSectorZoneRecord * k;
        if (at >= d.size()) break;
        const SectorZoneSide sector = ReadSectorZoneSide(d, at),
                             stock = ReadSectorZoneSide(d, at + kSectorZoneRecord);
        if (sector.name.empty()) continue;
        SectorTileData t;
        t.code = sector.code;
        t.name = sector.name;
        t.change = sector.change;
        t.direction = sector.flag;
        t.setcode = sector.setcode;
        t.stockCode = stock.code;
        t.stockName = stock.name;
        t.stockChange = stock.change;
        t.stockSetcode = stock.setcode;
        t.stockDirection = stock.flag;
        out[k] = std::move(t);
    }
    return out;
}

std::vector<platform::Dictionary> ReadIndexQuotes(const platform::Data& data, size_t asked) {
    std::vector<platform::Dictionary> quotes;
    for (const QuoteEntry& e : ReadCombinedAnswer(data, asked).entries) {
        const charts::EZavSinHqInfo& s = e.info;
        // The decimals are the answer's: held to 0 to 6 as a precision.
        const int decimals = PriceDecimals(s.xsflag);
        quotes.push_back(platform::Dictionary{{"ZQDM", s.gpcode.value_or("")},
                                              {"ZQSETCODE", std::to_string(s.setcode)},
                                              {"ZQMC", s.gpname.value_or("")},
                                              {"XSFLAG", std::to_string(decimals)},
                                              {"NOW", PriceText(s.nowP, decimals)},
                                              {"CLOSE", PriceText(s.closeP, decimals)}});
    }
    return quotes;
}

}  // namespace quotes
