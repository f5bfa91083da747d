// The trade search's answer records: on the sell side the search offers
// the securities the account holds, read from the answer of the holdings
// query.
#pragma once

#include <vector>

#include "value/value.h"

namespace trade {

// The entries of a holdings answer ("ZQCODE", "ZQNAME" when given,
// "KMSL" the sellable quantity as a whole number, "DICTFLAG", "ZQSETCODE"
// -1, "TARGET" 0): the rows with a sellable quantity above 0, in answer
// order. None when "ERR_CODE" is not 0, the text does not read or its
// return number is not 0. The summary line's row count is used when the
// server gives one; without it the rows are read until one has no code.
std::vector<platform::Dictionary> HoldingRows(const platform::Dictionary& answer, int dictFlag);

}  // namespace trade
