// The bounded byte copy the quote answer parsers read fixed-layout answers
// with: a range is copied only when it lies wholly inside the data, so a
// short or lying answer can never make a reader run past its end.
#pragma once

#include <cstdint>
#include <cstring>

#include "value/value.h"

// Copies the bytes [location, location + length) of data into pBuffer when
// the range lies inside the data; otherwise copies nothing and leaves the
// buffer as it was. The range is checked without forming location + length,
// so a location or length near 2^64 cannot wrap around into a "valid" range.
// Answers whether the bytes were copied.
inline bool ZavUtilGetBytesSafe(const platform::Data& data, void* pBuffer, uint64_t location,
                                uint64_t length) {
    const uint64_t size = data.size();
    if (location > size || length > size - location) return false;
    if (length != 0) memcpy(pBuffer, data.data() + location, length);
    return true;
}
