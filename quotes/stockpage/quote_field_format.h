// The quote header's field catalogue: for a configured field's column
// index and a security's quote snapshot, the text the header shows (prices
// in the snapshot's decimals, counts and amounts with the units 万 and 亿)
// and its colour (rising, falling or unchanged under the red/green
// reversal, or the element's fixed colour); and the table that sorts
// market codes into market types.
//
// Pure functions of their inputs; nothing is kept between calls.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "colour.h"
#include "quote_snapshot.h"

namespace core {
class ColourInfo;
}

namespace quotes {

using IndustryDict = std::map<std::string, std::string, std::less<>>;

// The market type of a market code (0 for codes outside the table).
int GetBigSCType(int16_t setcode);

// The text of the field with the column index for the snapshot; empty for
// a snapshot without quote date and time, and for indices not in the
// catalogue. The industry dictionary names the industry of index 1003.
std::string QuoteFieldText(int index, const charts::EZavSinHqInfo& info,
                           const IndustryDict* industries);

// Where a value stands: the header's right block (its upper caption/value
// pairs) or anywhere else (the price, the change line, the bottom grid).
enum class FieldPlace { kRightBlock, kOther };

// The colour of the field's value; nothing when the skin table has none.
std::optional<core::Colour> QuoteFieldColour(int index, const charts::EZavSinHqInfo& info,
                                             const core::ColourInfo& colours, FieldPlace place);

// The rising (v > 0), unchanged (v == 0) or falling (v < 0 or not a number)
// colour of an up/down element ("GGHQ1_PriceColor", "GGHQ1_UpDownColor",
// "GGHQ22_UpDownColor").
std::optional<core::Colour> MovementColour(const core::ColourInfo& colours, const char* element,
                                           double v);

// The change against the previous close the header shows: last − close when
// both are present; before the first trade the best bid − close; else 0.
double QuoteChange(const charts::EZavSinHqInfo& info);

}  // namespace quotes
