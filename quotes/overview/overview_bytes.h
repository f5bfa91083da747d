// Bounded little-endian reads and writes of the overview's quote records: a
// field that does not lie wholly inside the data reads as 0 (or as the
// empty text), so no read ever passes the end of an answer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "bytereader.h"
#include "value/value.h"

namespace quotes::overview_bytes {

inline bool Inside(const platform::Data& d, size_t at, size_t size) {
    return at <= d.size() && size <= d.size() - at;
}
inline uint32_t U32(const platform::Data& d, size_t at) {
    return CByteReader(d.data(), d.size()).U32At(at);
}
inline uint16_t U16(const platform::Data& d, size_t at) {
    return CByteReader(d.data(), d.size()).U16At(at);
}
inline int16_t I16(const platform::Data& d, size_t at) { return int16_t(U16(d, at)); }
inline float F32(const platform::Data& d, size_t at) {
    const uint32_t bits = U32(d, at);
    float f = 0;
    std::memcpy(&f, &bits, 4);
    return f;
}
// The bytes of a fixed text field up to its first zero byte; "" when the
// field is not wholly inside the data.
inline std::string Field(const platform::Data& d, size_t at, size_t size) {
    if (!Inside(d, at, size)) return {};
    const char* p = reinterpret_cast<const char*>(d.data() + at);
    return std::string(p, strnlen(p, size));
}

inline void Put16(platform::Data& d, size_t at, uint32_t v) {
    d[at] = uint8_t(v);
    d[at + 1] = uint8_t(v >> 8);
}
inline void Put32(platform::Data& d, size_t at, uint32_t v) {
    Put16(d, at, v);
    Put16(d, at + 2, v >> 16);
}
// Copies at most `size` bytes of the text; the rest of the field stays zero.
inline void PutText(platform::Data& d, size_t at, size_t size, std::string_view text) {
    std::memcpy(d.data() + at, text.data(), std::min(text.size(), size));
}

}  // namespace quotes::overview_bytes
