// Whole numbers of floating values the client did not compute itself (a
// server's prices and volumes, the number at the head of a text): a plain
// conversion of a value beyond the integer type's range, of an infinity or
// of NaN is undefined, so these are truncated toward zero and held to the
// type's range, NaN giving 0.
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

namespace platform {

template <class Int>
Int SaturatedWhole(double value) {
    static_assert(std::is_integral_v<Int>);
    using Limits = std::numeric_limits<Int>;
    // Both ends are exact as doubles: the lowest is 0 or minus a power of
    // two, one past the highest a power of two.
    constexpr double kLowest = double(Limits::min());
    constexpr double kPastHighest = double(Limits::max() / 2 + 1) * 2.0;
    if (std::isnan(value)) return 0;
    if (value >= kPastHighest) return Limits::max();
    if (value <= kLowest) return Limits::min();
    return Int(value);
}

}  // namespace platform
