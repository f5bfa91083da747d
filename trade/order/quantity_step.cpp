#include "quantity_step.h"

#include <algorithm>

namespace trade::order {

int32_t LeadingQuantity(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Digits past the 32-bit range only hold the value at its end.
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t(INT32_MAX) + 1);
    }
    if (negative) return int32_t(-std::min<int64_t>(value, int64_t(INT32_MAX) + 1));
    return int32_t(std::min<int64_t>(value, INT32_MAX));
}

std::optional<int32_t> StepMaximum(std::string_view maximum) {
    size_t i = 0;
    while (i < maximum.size() && (maximum[i] == ' ' || maximum[i] == '\t')) ++i;
    if (i == maximum.size() || maximum[i] < '0' || maximum[i] > '9') return std::nullopt;
    return LeadingQuantity(maximum);
}

std::string SteppedQuantity(std::string_view quantity, std::string_view unit, bool up,
                            std::optional<int32_t> maximum) {
    const int64_t now = LeadingQuantity(quantity);
    const int64_t step = LeadingQuantity(unit);
    if (up) {
        int64_t next = std::clamp<int64_t>(now + step, INT32_MIN, kMaxStepQuantity);
        if (maximum && next > *maximum) next = std::max<int64_t>(now, *maximum);
        return std::to_string(next);
    }
    const int64_t next = now - step;
    return std::to_string(next < 1 ? 0 : std::min<int64_t>(next, kMaxStepQuantity));
}

}  // namespace trade::order
