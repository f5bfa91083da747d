// The rules of the stock page's one-view order form that need no screen:
// which exchange and shareholder market a code belongs to, how the price
// keypad edits the price text, how a price step moves the price, and how the
// texts of the form are read as numbers and checked before an order goes out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trade::single_view {

// The keypad's tags: 1 to 9 the digits, 10 the dot, 11 the zero, 12 delete.
inline constexpr int kDotKey = 10;
inline constexpr int kZeroKey = 11;
inline constexpr int kDeleteKey = 12;

// 0 (Shenzhen) for a code beginning with "00", "131" or "30"; 1 otherwise.
int32_t ExchangeOfCode(std::string_view code);

// The market name whose shareholder code an order for this code uses, by its
// first character: "0" and "3" 深A, "6" 沪A, "9" 沪B (a non-digit counts as
// 0). Nothing for an empty code and for the other digits.
std::optional<std::string> ShareholderMarketOfCode(std::string_view code);

// The price text after one key of the price keypad.
std::string PriceAfterKey(std::string price, int tag);

// A price moved by one step, in the 32-bit arithmetic the price steps use:
// up adds the step; down subtracts it and gives 0 for a result of 0 or less.
float SteppedPrice(float price, float step, bool up);

// "%.2f" of a 32-bit value.
std::string TwoDecimals(float value);

// The leading number of a text, the way the form reads its labels and the
// servers' fields (as the values read texts); 0 when no number starts the
// text. Integers outside the 32-bit range are held at its ends.
int32_t LeadingInt(std::string_view text);
float LeadingFloat(std::string_view text);

// Whole units of a 32-bit float, truncated toward zero and held inside the
// 32-bit integer range (0 for a value that is not a number).
int32_t TruncatedUnits(float value);

// The price an order may go out at: the text is a plain decimal (digits with
// at most one dot, no sign, no other characters) whose two-decimal value is
// at least 0.03. Nothing otherwise: empty or other text, a negative price,
// 0.00, and the prices below 0.02 and 0.02 itself are refused.
std::optional<float> OrderPrice(std::string_view text);

// The quantity an order may go out with: a text of digits alone whose value
// is above 99 and fits 32 bits. Nothing otherwise.
std::optional<int32_t> OrderQuantity(std::string_view text);

}  // namespace trade::single_view
