#include "record_coding.h"

namespace trade {

void EncodeDate(platform::KeyedArchiver& coder, const std::optional<double>& date,
                std::string_view key) {
    if (date) coder.encodeDouble(*date, key);
}

std::optional<double> DecodeDate(const platform::KeyedUnarchiver& coder, std::string_view key) {
    const platform::Value& value = coder.decodeObjectForKey(key);
    if (!value.IsNumber()) return std::nullopt;
    return value.DoubleValue();
}

}  // namespace trade
