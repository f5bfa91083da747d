// One step of the quantity steppers of the order forms.
//
// The forms read their quantity field and trading unit as leading integers
// (an empty or non-numeric text is 0) and write the result as a 32-bit
// decimal. A step never leaves that range: down stops at 0, up stops at the
// form's maximum quantity (what "可买"/"可卖" shows) when the form has one,
// at the largest quantity the forms write otherwise.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trade::order {

inline constexpr int32_t kMaxStepQuantity = INT32_MAX;

// The leading integer of a text (blanks, an optional sign, digits), held
// inside the 32-bit range; 0 when no number starts the text.
int32_t LeadingQuantity(std::string_view text);

// The form's maximum quantity from its text ("1200 股"): the leading
// number, none when the text starts with no digit.
std::optional<int32_t> StepMaximum(std::string_view maximum);

// The quantity text after one step of one trading unit: up adds it and
// stops at the maximum (a quantity already past it stays) or at
// kMaxStepQuantity; down subtracts it and gives 0 below 1.
std::string SteppedQuantity(std::string_view quantity, std::string_view unit, bool up,
                            std::optional<int32_t> maximum = std::nullopt);

}  // namespace trade::order
