// Answers of the message services' alert requests as the bridge delivers
// them, for the tests of the price reminders and the alert settings.
#pragma once

#include <string>
#include <vector>

#include "value/value.h"

namespace alertanswers {

// A named-service answer: error code, error text and the answer text.
inline platform::Dictionary Text(const std::string& text, int err = 0,
                                 const std::string& info = "") {
    return {{"ERR_CODE", err}, {"ERR_INFO", info}, {"KEY_DATA", text}};
}

// An alert list answer: rows of code, id and the four thresholds.
inline std::string Alerts(const std::vector<std::vector<std::string>>& rows) {
    std::string t = "IX,SPEC=546,STRUCT=5103\r\n0||" + std::to_string(rows.size()) +
                    "|||\r\n1001,code|1010,id|1003,up|1004,down|1005,gain|1006,loss|\r\n";
    for (const auto& r : rows) {
        for (const auto& v : r) t += v + "|";
        t += "\r\n";
    }
    return t;
}

}  // namespace alertanswers
