// Helpers of the market tests: exchange times (UTC+8, whatever the
// machine's zone) of a March 2026 trading day and the floats of an answer
// record.
#pragma once

#include <cstdint>
#include <cstring>

#include "raw_client.h"

namespace markettime {

// Wall milliseconds of an exchange time on 2026-03-<day> (the 10th a
// Tuesday).
inline int64_t ExchangeWall(int hour, int minute, int second = 0, int day = 10) {
    // 2026-03-01 00:00 UTC is 1772323200 seconds after the epoch.
    const int64_t utc = 1772323200LL + (day - 1) * 86400LL + hour * 3600LL + minute * 60LL + second;
    return (utc - 8 * 3600) * 1000;
}

// The little-endian float at an offset of an answer.
inline float F32(const rawclient::Bytes& b, size_t at) {
    float v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

}  // namespace markettime
