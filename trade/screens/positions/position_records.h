// The records of the position list: its pages' columns from the broker's
// display settings, the trade function each page asks, the rows of a
// position, contract or debt query's answer (each a record of its field
// numbers' texts to their values), and the sign a profit cell shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "value/value.h"

namespace trade {

struct PositionAnswer {
    // The answer was taken: "ERR_CODE" 0, the text read, return number 0.
    bool ok = false;
    // Why not: the answer's "ERR_INFO", else the dataset's error text.
    std::string error;
    // One record a line, up to the summary line's row count: every field
    // with an id above 0 and a value (GB18030, at most 256 bytes).
    std::vector<platform::Dictionary> rows;
};
PositionAnswer ReadPositionAnswer(const platform::Value& answer);

// One column: the field ids it shows (one or two lines) and its titles.
struct PositionColumn {
    std::vector<int64_t> fields;
    std::string title;
};
using PositionPage = std::vector<PositionColumn>;

// Column sets in the display settings' form: pages of columns, each column
// a one-entry dictionary of its field list ("141/140": one or two field
// numbers above 0 joined by "/", each a whole decimal number) and title.
// Entries that are not of that form are skipped; a page is kept, empty,
// whatever it holds.
std::vector<PositionPage> ParsePositionColumnSets(const platform::Value& sets);
// The columns of the ordinary position list when no set is given.
std::vector<PositionPage> DefaultPositionColumns();

// The trade function a page asks (its leading number); nothing for a text
// without a number above 0 or with one past the 32-bit function numbers,
// which would ask another function.
std::optional<uint32_t> PositionFunctionNumber(std::string_view function);

// The sign of a profit cell's amount (its leading number): 1, -1, or 0 for
// none.
int ProfitSign(std::string_view text);

}  // namespace trade
