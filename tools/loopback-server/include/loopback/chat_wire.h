// What the chat's services share: reading a chat request (GBK) and writing
// an answer dataset (GB18030, as the client reads named-service answers).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "loopback/inet.h"
#include "loopback/ix_text_codec.h"

namespace loopback {

ServiceResult ChatAnswer(const std::string& function, int32_t return_no, const std::string& message,
                         const std::vector<uint16_t>& fields,
                         const std::vector<std::vector<std::string>>& rows);
// The request's first row; nothing when it does not parse.
std::optional<ixtext::Request> ChatRequest(const ServiceCall& call);
// A field of the first row, or empty.
std::string ChatField(const ixtext::Request& request, uint16_t id);

}  // namespace loopback
