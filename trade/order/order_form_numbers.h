// The numbers the order forms read from the texts they hold: the servers'
// prices, price ticks, limit prices and change, trading unit and maximum
// quantity, and the price and quantity typed. Each is read here, in one
// way, so that no text a server sends can make a form divide a number that
// has no quotient or compute with an infinity.
#pragma once

#include <cstdint>
#include <string_view>

namespace trade::order {

// The leading decimal number of a text (blanks, a sign, digits, a point, an
// exponent); 0 when no number starts it, and for a number too large for a
// double (never an infinity or NaN).
double LeadingPrice(std::string_view text);

// The quantity a share key of the keypad ("全部", "1/2", "1/3"...) fills
// in: the maximum divided by the divisor, in whole trading units, each
// division truncating. The maximum and the unit are read as leading
// quantities (LeadingQuantity); a unit of 0 or a divisor below 1 gives 0.
// Computed wide, so that no quotient leaves the 32-bit range (the smallest
// maximum over a unit of -1 has none in it).
int32_t ShareOfMaximum(std::string_view maximum, std::string_view unit, int32_t divisor);

}  // namespace trade::order
