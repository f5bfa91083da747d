// Bounded reads of fixed-layout answers and bounded array access.
//
// The byte reads copy bytes as they stand (no byte-order conversion): the
// answer records are little-endian and laid over host-order structures by
// the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "value.h"

namespace shell {

struct ByteRange {
    uint64_t location = 0;
    uint64_t length = 0;
};

// The platform's not-found location.
inline constexpr uint64_t kNotFound = uint64_t(std::numeric_limits<int64_t>::max());

// Copies the range when it lies inside the data (its end may equal the
// data's end); otherwise leaves the destination untouched.
void getBytes_safe(const platform::Data& data, void* pDestination, ByteRange range);
// Zero-fills length bytes of the destination, then copies the range when
// it lies inside the data and its location is not kNotFound.
void getZavBytes(const platform::Data& data, void* pDestination, ByteRange range);
// With check set as getZavBytes. Without, the caller guarantees the range
// lies inside the data; a range that does not is still refused here
// (destination untouched) instead of reading past the data.
void getZavBytes2(const platform::Data& data, bool check, void* pDestination, ByteRange range);

// The element at the index, or null past the end.
template <class T>
const T* ZavobjectAtIndex(const std::vector<T>& array, uint64_t index) {
    return index < array.size() ? &array[size_t(index)] : nullptr;
}

}  // namespace shell
