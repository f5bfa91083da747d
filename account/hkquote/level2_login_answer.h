// The answer to the Hong Kong quote login ("ACL.checkuser") as the login
// reads it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "value/value.h"

namespace account {

// What a login answer says.
struct HKLoginAnswer {
    // Not set: the transport failed ("ERR_CODE" not 0).
    bool delivered = false;
    int64_t returnNo = 0;
    std::string errInfo;
    std::string rightEx;
    std::optional<std::string> token;
    bool realTime() const { return rightEx.find('H') != std::string::npos; }
};
HKLoginAnswer ReadHKLoginAnswer(const platform::Value& answer);

}  // namespace account
