// A combined quote answer (job 4651) as the self-selected list reads it:
// the mask, the entry count and one entry per row with the close, latest
// price, volume, turnover and decimals where the mask has their bits.
// Shared by the list's tests and its benchmark.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "text/text_encoding.h"
#include "value/value.h"

namespace quotes_test {

struct SelfSelectedScreenRow {
    int16_t setcode;
    std::string code;
    float close, now;
    float turnover = 0;
};

// The four-column mask of the quote groups by default.
inline platform::Data Answer(const std::vector<SelfSelectedScreenRow>& rows,
                             uint32_t mask = 0x88018031) {
    platform::Data d(26, 0);
    std::memcpy(d.data(), &mask, 4);
    const auto n = int16_t(rows.size());
    std::memcpy(d.data() + 24, &n, 2);
    for (const SelfSelectedScreenRow& r : rows) {
        platform::Data e(68, 0);
        std::memcpy(e.data(), &r.setcode, 2);
        std::memcpy(e.data() + 2, r.code.data(), r.code.size());
        const std::string name = platform::Utf8ToGb18030("新" + r.code).text;
        std::memcpy(e.data() + 24, name.data(), name.size());
        for (int bit = 0; bit < 32; ++bit) {
            if (!((mask >> bit) & 1)) continue;
            float f = 0;
            uint32_t raw = 0;
            if (bit == 0) f = r.close;
            if (bit == 4) f = r.now;
            if (bit == 27) f = r.turnover;
            std::memcpy(&raw, &f, 4);
            if (bit == 5) raw = 1000;
            if (bit == 31) raw = 2;
            platform::Data v(4);
            std::memcpy(v.data(), &raw, 4);
            e.insert(e.end(), v.begin(), v.end());
        }
        d.insert(d.end(), e.begin(), e.end());
    }
    return d;
}

}  // namespace quotes_test
