// A float's bits, for comparing computed lines bit for bit (NaN payloads
// and the sign of zero included).
#pragma once

#include <cstdint>
#include <cstring>

namespace chartstest {

inline uint32_t FloatBits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

}  // namespace chartstest
