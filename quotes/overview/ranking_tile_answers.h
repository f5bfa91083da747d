// What the overview's ranking tiles make of a ranking answer: one row
// update per answer record, from the top row down. Each record is read into
// a fresh quote snapshot under the tile's column mask; the row shows the
// code, the name, a price text in the security's decimals and a second text
// (change percentage, five-minute speed, amount, volume ratio, turnover
// rate or a fund's net value change) with its colour flag.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "value/value.h"

namespace core {
struct ShowCont;
}

namespace quotes {

// Which answer operation a list is read with.
enum class GgAnswerKind {
    kChange,     // change, five-minute speed, amount or volume ratio by option
    kTurnover,   // turnover rate
    kShown,      // change of the price as shown
    kFundValue,  // a fund's net value and the change sent in the price slot
};

// Options of kChange (the parameter text the request carried).
inline constexpr int kOptionChange = 0;
inline constexpr int kOptionSpeed = 2;
inline constexpr int kOptionAmount = 4;
inline constexpr int kOptionVolumeRatio = 5;
inline constexpr int kOptionTurnover = 6;

// The rows never ask for more than this many records.
inline constexpr int kMostGgRows = 80;

struct GgRowUpdate {
    std::string code, name, second, price;
    int colorflag = 0;  // of the second text: 1 rising, 2 falling, 0 level
    int direction = 0;  // of the price against the previous close
    int32_t setcode = 0;
    // The row operation: the change lists of kChange and kTurnover use the
    // second form (both draw alike).
    bool second_form = false;
};

// The column mask of the shown columns; the decimals bit is always set.
uint32_t GgColumnMask(const std::vector<core::ShowCont>& columns);

// The byte size of one answer record under the mask.
size_t GgRecordSize(uint32_t mask);

// Reads a ranking answer's records for at most `rows` rows. A record count
// of 0 or below, or an answer shorter than its head, gives no update. A
// record whose code or name field is not wholly inside the data reads them
// as empty texts (which clears its row); values past the end read as 0.
std::vector<GgRowUpdate> ReadGgAnswer(const platform::Data& data, uint32_t mask, GgAnswerKind kind,
                                      int option, int rows);

}  // namespace quotes
