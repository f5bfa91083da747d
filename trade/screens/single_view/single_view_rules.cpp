#include "single_view_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "value/saturated.h"
#include "value/value.h"

namespace trade::single_view {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits with at most one dot and at least one digit.
bool IsPlainDecimal(std::string_view text) {
    bool digit = false, dot = false;
    for (char c : text) {
        if (IsDigit(c)) {
            digit = true;
        } else if (c == '.' && !dot) {
            dot = true;
        } else {
            return false;
        }
    }
    return digit;
}

}  // namespace

int32_t ExchangeOfCode(std::string_view code) {
    return code.starts_with("00") || code.starts_with("131") || code.starts_with("30") ? 0 : 1;
}

std::optional<std::string> ShareholderMarketOfCode(std::string_view code) {
    if (code.empty()) return std::nullopt;
    switch (IsDigit(code[0]) ? code[0] - '0' : 0) {
        case 0:
        case 3:
            return "深A";
        case 6:
            return "沪A";
        case 9:
            return "沪B";
        default:
            return std::nullopt;
    }
}

std::string PriceAfterKey(std::string price, int tag) {
    if (tag == kDeleteKey) {
        if (price.size() <= 1) return "0";
        price.pop_back();
        return price;
    }
    if (tag == kZeroKey) return price == "0" ? price : price + "0";
    if (tag == kDotKey) return price.find('.') != std::string::npos ? price : price + ".";
    if (tag < 1 || tag > 9) return price;
    const std::string digit(1, char('0' + tag));
    return price == "0" ? digit : price + digit;
}

float SteppedPrice(float price, float step, bool up) {
    if (up) return price + step;
    const float down = price - step;
    return down <= 0 ? 0.0f : down;
}

std::string TwoDecimals(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", double(value));
    return text;
}

int32_t LeadingInt(std::string_view text) {
    const int64_t value = platform::TextIntegerValue(text);
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

float LeadingFloat(std::string_view text) { return float(platform::TextDoubleValue(text)); }

int32_t TruncatedUnits(float value) { return platform::SaturatedWhole<int32_t>(value); }

std::optional<float> OrderPrice(std::string_view text) {
    if (!IsPlainDecimal(text)) return std::nullopt;
    const float shown = LeadingFloat(TwoDecimals(LeadingFloat(text)));
    // The two-decimal value as a 32-bit float against the 64-bit 0.02: 0.02
    // itself falls just below it.
    if (!std::isfinite(shown) || double(shown) < 0.02) return std::nullopt;
    return shown;
}

std::optional<int32_t> OrderQuantity(std::string_view text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    for (char c : text)
        if (!IsDigit(c)) return std::nullopt;
    const long long value = std::strtoll(std::string(text).c_str(), nullptr, 10);
    if (value <= 99 || value > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return int32_t(value);
}

}  // namespace trade::single_view
