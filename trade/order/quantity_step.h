// One step of the quantity steppers of the order forms.
//
// The forms read their quantity field and trading unit as leading integers
// (an empty or non-numeric text is 0) and write the result as a 32-bit
// decimal. A step never leaves that range: down stops at 0, up stops at the
// largest quantity the forms write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace trade::order {

inline constexpr int32_t kMaxStepQuantity = INT32_MAX;

// The leading integer of a text (blanks, an optional sign, digits), held
// inside the 32-bit range; 0 when no number starts the text.
int32_t LeadingQuantity(std::string_view text);

// The quantity text after one step of one trading unit: up adds it and
// stops at kMaxStepQuantity; down subtracts it and gives 0 below 1.
std::string SteppedQuantity(std::string_view quantity, std::string_view unit, bool up);

}  // namespace trade::order
