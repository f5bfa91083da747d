// The one JSON reading the server's services need: a member of the first
// object of a flat request text.
#pragma once

#include <optional>
#include <string>

namespace loopback {

// The value of a member of the first object of a JSON text: a string's
// characters (escapes other than \" and \\ kept as they are) or a number's
// digits; nothing when the member is missing. Enough for the flat requests
// the client sends; the server has no JSON reader of its own.
std::optional<std::string> JsonMember(const std::string& json, const std::string& key);

}  // namespace loopback
