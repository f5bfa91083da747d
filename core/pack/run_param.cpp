#include "run_param.h"

#include "value/value.h"

namespace core {

std::optional<std::string> GetRunParamValue(std::string_view key, std::string_view runParam) {
    if (runParam.empty()) return std::nullopt;
    size_t start = 0;
    for (;;) {
        const size_t end = runParam.find(';', start);
        const std::string_view entry = runParam.substr(start, end - start);
        const size_t colon = entry.find(':');
        if (colon != std::string_view::npos &&
            entry.find(':', colon + 1) == std::string_view::npos && entry.substr(0, colon) == key)
            return std::string(entry.substr(colon + 1));
        if (end == std::string_view::npos) return std::nullopt;
        start = end + 1;
    }
}

std::optional<int64_t> GetRunParamInteger(std::string_view key, std::string_view runParam) {
    const std::optional<std::string> value = GetRunParamValue(key, runParam);
    if (!value) return std::nullopt;
    return platform::TextIntegerValue(*value);
}

}  // namespace core
