// Answers and pushes of the chat service as its server writes them, with
// the loopback server's own IX codec.
#pragma once

#include <string>
#include <vector>

#include "loopback/ix_text_codec.h"
#include "value.h"

namespace chattest {

// An answer dictionary around a dataset text.
inline platform::Dictionary Answer(const std::string& keyData) {
    return platform::Dictionary{{"ERR_CODE", platform::Value(0)},
                                {"ERR_INFO", platform::Value("")},
                                {"KEY_DATA", platform::Value(keyData)}};
}

// A dataset of any number of rows: columns by field number.
inline std::string Dataset(const std::string& function, int32_t returnNo,
                           const std::vector<uint16_t>& fields,
                           const std::vector<std::vector<std::string>>& rows,
                           const std::string& message = "") {
    std::vector<loopback::ixtext::AnswerColumn> columns;
    for (uint16_t f : fields) columns.push_back({f, "F" + std::to_string(f), false});
    return loopback::ixtext::WriteAnswer(0x622, function, returnNo, message, columns, rows);
}

}  // namespace chattest
