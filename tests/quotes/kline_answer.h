// K-line answers as the quote server sends them: `n` bars from a first
// date, one day apart (or as the caller numbers them), each bar's prices
// all at one value, and no quote block.
#pragma once

#include <cstdint>
#include <vector>

#include "le_data.h"

namespace test_kline {

// Bar i carries the date firstDate + i * dateStep and the price
// firstPrice + i (open, high, low and close alike).
inline std::vector<std::uint8_t> KLineData(int n, std::uint32_t firstDate = 20260301,
                                           std::uint32_t dateStep = 1, float firstPrice = 10.0f) {
    std::vector<std::uint8_t> d(33 + 36 * std::size_t(n), 0);
    test_le::Put16(d, 27, std::uint32_t(n));
    for (int i = 0; i < n; ++i) {
        const std::size_t at = 33 + 36 * std::size_t(i);
        test_le::Put32(d, at, firstDate + std::uint32_t(i) * dateStep);
        for (std::size_t f = 8; f <= 20; f += 4) test_le::PutF(d, at + f, firstPrice + float(i));
    }
    return d;
}

}  // namespace test_kline
