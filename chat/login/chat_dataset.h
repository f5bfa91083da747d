// The chat's named-service requests and their answers as datasets: the room
// a request's body is given, whether an answer came through at all, and a
// field of the answer's current row.
#pragma once

#include <cstdint>
#include <string>

#include "ix_common.h"
#include "value.h"

namespace chat {

inline constexpr uint64_t kBodyCapacity = 2048;
inline constexpr uint64_t kFieldLimit = 256;

// Whether the session bridge's answer reports that the request failed on
// its way (no connection, or an error code): "ERR_INFO" then says why and
// "KEY_DATA" holds no dataset.
inline bool TransportFailed(const platform::Value& answer) {
    return answer.Dict().Contains("CON_ERR") || answer["ERR_CODE"].IntegerValue() != 0;
}

// A field of the current row as UTF-8, at most limit bytes; empty when the
// row has none.
inline std::string ReadField(IXCommon& ix, uint64_t field, uint64_t limit = kFieldLimit) {
    return ix.GetItemValue2(field, false, IXTextEncoding::kUtf8, limit).value_or(std::string());
}

}  // namespace chat
