// Display texts of quote figures for the quote grids: prices in the
// security's number of decimals, the change and the change percentage
// against the previous close. Missing figures show as "--".
#pragma once

#include <string>

namespace quotes {

// The text of a missing figure.
inline constexpr const char* kMissingText = "--";

// The decimals a price is shown with: the answer's decimals field held to 0
// to 6 (a field outside that range is not a count of decimals a price can
// carry; the nearest end of the range is taken).
int PriceDecimals(int decimals);

// A price with the decimals (held to 0 to 6) as the number format's
// precision; the format itself never comes from data.
std::string PriceText(double value, int decimals);

// The change latest - previous close in the price's decimals, or "--"
// when either price is missing (not above 0.00001): a change against no
// previous close is no change of zero.
std::string ChangeText(double latest, double previousClose, int decimals);

// The change in percent of the previous close with two decimals and "%",
// or "--" when either price is missing (not above 0.00001), so that no
// division by a zero close happens.
std::string ChangePercentText(double latest, double previousClose);

}  // namespace quotes
