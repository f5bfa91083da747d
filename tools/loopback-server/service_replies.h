// The answers of the loopback server's named JSON services: a body sent in
// GB18030 as the client reads it, or a refusal with its text.
#pragma once

#include <string>

#include "loopback/inet.h"

namespace loopback {

// The UTF-8 text as the answer's one fragment, in GB18030.
ServiceResult GbkReply(const std::string& utf8);
// A refusal (error -1) with its text.
ServiceResult ServiceRefusal(const std::string& why);

}  // namespace loopback
