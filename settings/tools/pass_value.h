// A receiver of one text or of nothing: what the group-ID picker and the
// code scanners hand their result to. The text is data: a receiver checks
// it before it uses it and never opens or runs it as it stands.
#pragma once

#include <optional>
#include <string>

namespace settings {

class PassValueReceiver {
public:
    virtual ~PassValueReceiver() = default;
    virtual void passValue(const std::optional<std::string>& value) = 0;
};

}  // namespace settings
