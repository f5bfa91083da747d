// Helpers of the market tests: local times of a March 2026 trading day and
// the floats of an answer record.
#pragma once

#include <cstdint>
#include <cstring>
#include <ctime>

#include "raw_client.h"

namespace markettime {

// Wall milliseconds of a local time on 2026-03-<day> (the 10th a Tuesday).
inline int64_t LocalWall(int hour, int minute, int second = 0, int day = 10) {
    tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&t)) * 1000;
}

// The little-endian float at an offset of an answer.
inline float F32(const rawclient::Bytes& b, size_t at) {
    float v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

}  // namespace markettime
