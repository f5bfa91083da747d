// Little-endian writers for building answer payloads in tests: 16-bit and
// 32-bit words and IEEE floats at a byte offset of a byte vector that is
// already long enough.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace test_le {

inline void Put16(std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t v) {
    d[at] = std::uint8_t(v);
    d[at + 1] = std::uint8_t(v >> 8);
}

inline void Put32(std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t v) {
    Put16(d, at, v);
    Put16(d, at + 2, v >> 16);
}

inline void PutF(std::vector<std::uint8_t>& d, std::size_t at, float f) {
    std::uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    Put32(d, at, v);
}

}  // namespace test_le
