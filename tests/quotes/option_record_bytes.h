// Little-endian writes into the option board's test records.
#pragma once

#include <cstring>
#include <string>

#include "text/text_encoding.h"
#include "value/value.h"

namespace option_bytes {

inline void Put16(platform::Data& d, size_t at, uint32_t v) {
    d[at] = uint8_t(v);
    d[at + 1] = uint8_t(v >> 8);
}
inline void Put32(platform::Data& d, size_t at, uint32_t v) {
    Put16(d, at, v);
    Put16(d, at + 2, v >> 16);
}
inline void PutF(platform::Data& d, size_t at, float f) {
    uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    Put32(d, at, v);
}
// A UTF-8 text written as GB18030 bytes.
inline void PutText(platform::Data& d, size_t at, const std::string& utf8) {
    const std::string gb = platform::Utf8ToGb18030(utf8).text;
    std::memcpy(d.data() + at, gb.data(), gb.size());
}

}  // namespace option_bytes
