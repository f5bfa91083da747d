// The 85-byte header of a five-day minute answer that the intraday chart
// keeps: the days' dates and closes, the number of days, the minute points
// per trading day and the number of points.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace charts {

struct mp_5zst_ans {
    static constexpr size_t kSize = 85;
    static constexpr int kDays = 5;

    int16_t setcode = 0;
    std::array<char, 22> code{};
    std::array<int32_t, kDays> ldate{};  // yyyymmdd
    std::array<float, kDays> fClose{};
    int16_t recentnum = 0;
    uint8_t has_attachinfo = 0;
    int16_t jyminlen = 0;
    int16_t num = 0;

    // The record from its little-endian bytes; bytes past the end of what
    // arrived read as 0.
    static mp_5zst_ans Read(std::span<const uint8_t> bytes);
    std::array<uint8_t, kSize> Write() const;

    // recentnum bounded to the five days the record holds.
    int Days() const;
};

}  // namespace charts
