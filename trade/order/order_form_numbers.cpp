#include "order_form_numbers.h"

#include <cmath>

#include "quantity_step.h"
#include "value/value.h"

namespace trade::order {

double LeadingPrice(std::string_view text) {
    const double value = platform::TextDoubleValue(text);
    return std::isfinite(value) ? value : 0;
}

int32_t ShareOfMaximum(std::string_view maximum, std::string_view unit, int32_t divisor) {
    const int64_t most = LeadingQuantity(maximum);
    const int64_t lot = LeadingQuantity(unit);
    if (lot == 0 || divisor < 1) return 0;
    // Its size is at most the maximum's, and its sign the maximum's: it fits
    // where the maximum did.
    return int32_t(most / lot / divisor * lot);
}

}  // namespace trade::order
