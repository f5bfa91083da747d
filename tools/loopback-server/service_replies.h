// The answers of the loopback server's named JSON services: a body sent in
// GB18030 as the client reads it, or a refusal with its text.
#pragma once

#include <optional>
#include <string>

#include "caller_account.h"
#include "loopback/inet.h"

namespace loopback {

// The UTF-8 text as the answer's one fragment, in GB18030.
ServiceResult GbkReply(const std::string& utf8);
// The JSON head that answers a failed check of an SMS code (SmsCodes::
// Check's results but 0), in GB18030: a wrong code, its attempts used up,
// the account held for held_ms, or no valid code.
ServiceResult CodeRefusal(int32_t checked, int64_t held_ms);
// A refusal (a server error, -1 unless given) with its text.
ServiceResult ServiceRefusal(const std::string& why, int32_t code = -1);
// The refusal of a request that a connection's login does not allow (see
// caller_account.h): -3 without a login, -1 for another account.
ServiceResult CallerRefusal(Caller caller);
// The name a store keeps the connection's own data under (its one-account
// id, which names a file) for a request that names `named` (empty: none);
// the refusal instead when the login does not allow the request.
std::optional<ServiceResult> OwnAccountKey(const ServiceCall& call, const std::string& named,
                                           std::string* key);

}  // namespace loopback
