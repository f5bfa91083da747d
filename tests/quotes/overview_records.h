// Builders of the overview's quote answers for the tests: ranking records
// under a column mask, sector pairs and quote entries of one value, each a
// little-endian record as the quote server sends it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "text/text_encoding.h"
#include "value/value.h"

namespace overview_records {

inline void Put16(platform::Data& d, size_t at, uint32_t v) {
    d[at] = uint8_t(v);
    d[at + 1] = uint8_t(v >> 8);
}
inline void Put32(platform::Data& d, size_t at, uint32_t v) {
    Put16(d, at, v);
    Put16(d, at + 2, v >> 16);
}
inline void PutF(platform::Data& d, size_t at, float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    Put32(d, at, bits);
}
inline void PutText(platform::Data& d, size_t at, size_t field, const std::string& utf8) {
    const std::string gb = platform::Utf8ToGb18030(utf8).text;
    std::memcpy(d.data() + at, gb.data(), std::min(gb.size(), field));
}

// One ranking record: market, code, name, then the values by mask bit
// (floats, or the raw integer for the integer bits the caller names).
struct GgRecord {
    int16_t setcode = 1;
    std::string code = "600001", name = "样本股份";
    std::map<int, float> floats;  // bit number -> value
    std::map<int, int32_t> ints;  // bit number -> value
};

// The answer's count is the number of records unless given.
inline constexpr int kRecordCount = 1 << 20;
inline platform::Data GgAnswer(uint32_t mask, const std::vector<GgRecord>& records,
                               int count = kRecordCount) {
    const size_t size = 68 + 4 * size_t(std::popcount(mask));
    platform::Data d(26 + size * records.size(), 0);
    Put16(d, 24, uint32_t(count == kRecordCount ? int(records.size()) : count));
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t at = 26 + size * i;
        const GgRecord& r = records[i];
        Put16(d, at, uint32_t(r.setcode));
        PutText(d, at + 2, 22, r.code);
        PutText(d, at + 24, 44, r.name);
        size_t value = at + 68;
        for (int bit = 0; bit < 32; ++bit) {
            if ((mask >> bit & 1) == 0) continue;
            if (auto f = r.floats.find(bit); f != r.floats.end()) PutF(d, value, f->second);
            if (auto n = r.ints.find(bit); n != r.ints.end()) Put32(d, value, uint32_t(n->second));
            value += 4;
        }
    }
    return d;
}

// One 80-byte sector record.
inline void SectorRecord(platform::Data& d, size_t at, uint16_t setcode, const std::string& code,
                         const std::string& name, float now, float close) {
    Put16(d, at, setcode);
    std::memcpy(d.data() + at + 2, code.data(), std::min<size_t>(code.size(), 22));
    PutText(d, at + 24, 44, name);
    PutF(d, at + 68, now);
    PutF(d, at + 72, close > 0 ? (now - close) / close * 100 : 0);
    PutF(d, at + 76, close);
}

}  // namespace overview_records
