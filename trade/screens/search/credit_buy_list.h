// The broker's credit-buy lists: files of the local web application that
// restrict the buy side of a credit account to the securities they name.
// A file is a JSON array: element 2 lists the columns (each an array whose
// first element is the field number), the rows follow from element 3 on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "value/value.h"

namespace trade {

// The list file of a list kind (1 collateral, 2 short-sell targets) for a
// broker, relative to the caches folder; "" for other kinds.
std::string CreditBuyListFile(unsigned listKind, uint64_t brokerId);

// The entries ("ZQCODE", "ZQSETCODE", "ZQNAME") of a list file's text, in
// file order. Text that is not such an array, or lacks the code or the name
// column, gives no entries; rows without a code or a name are skipped.
std::vector<platform::Dictionary> ReadCreditBuyList(std::string_view json);

// The market of a code when the file has no market column: 0 for codes
// starting with 0, 1 or 3, 1 for 5 or 6, else -1.
int MarketFromCode(std::string_view code);

// Positions in `entries` of those whose code contains `text`.
std::vector<size_t> MatchingEntries(const std::vector<platform::Dictionary>& entries,
                                    std::string_view text);

}  // namespace trade
