// The margin repayment screens' data, which a menu code carries in its name
// (from the layout's menu or from a trade page's call to open a screen):
// the security's code and name, the contract number, the funds and the
// interest, joined by commas.
#pragma once

#include <optional>
#include <string>

#include "value/value.h"

namespace trade {

// A margin repayment code ("XYXQHQ", "XYMQHK", "XYMQHQ", "XYXJHK"): the
// factory's code and the five comma-separated parts of the name as extra
// parameters (empty parts left out); valid only with exactly five parts.
// Nothing for other codes.
struct MarginRepayment {
    std::string factoryCode;
    platform::Dictionary extra;
    bool valid = false;
};
std::optional<MarginRepayment> MarginRepaymentOf(const std::string& code, const std::string& name);

}  // namespace trade
