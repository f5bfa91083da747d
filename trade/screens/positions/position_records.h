// The answer records of the position list: the rows of a position,
// contract or debt query's answer, each a record of its field numbers'
// texts to their values.
#pragma once

#include <string>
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

}  // namespace trade
