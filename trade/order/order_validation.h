// The checks an order's entries pass before the confirmation is shown.
//
// Prices and quantities are read as plain decimals, never as floats: a
// price must be a number above zero on the security's price tick, a
// quantity a whole number above zero and, for a buy where the market trades
// in lots, a whole number of lots. Texts such as "0.00", "-1", "1e3" or
// "abc" are refused with the form's own refusal texts: an empty or zero
// price as empty or zero, a price that reads as no number as one to type
// again correctly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trade::order {

// A decimal text as an integer count of thousandths ("12.345" → 12345).
// Nothing for an empty text, a sign, more than three decimals, or any
// character other than digits and one point.
std::optional<int64_t> ParseMillis(std::string_view text);
// A text of digits alone as a whole number; nothing otherwise.
std::optional<int64_t> ParseWhole(std::string_view text);

// What the order button checks.
struct EntryToCheck {
    bool hasSecurity = false;  // a code of 4 characters or more is shown
    bool buy = true;
    // A market price type: the price field shows the market-order text and
    // the price is not the user's.
    bool marketPrice = false;
    std::string priceText;
    std::string quantityText;
    // The security's price tick ("0.01", "0.001"); none or "0" skips it.
    std::string tick;
    // The trading unit ("100"); buys must be whole lots when it is above 1.
    std::string lot;
};

// A refusal dialog: title, message, the one button.
struct Refusal {
    std::string title;
    std::string message;
    std::string button;
};

// Nothing when the entries may go to the confirmation; otherwise the
// dialog the form shows (its texts before the display conversion).
std::optional<Refusal> CheckOrderEntry(const EntryToCheck& entry);

}  // namespace trade::order
