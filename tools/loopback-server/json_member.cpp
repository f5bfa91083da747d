#include "json_member.h"

#include <cctype>

namespace loopback {

std::optional<std::string> JsonMember(const std::string& json, const std::string& key) {
    const std::string quoted = "\"" + key + "\"";
    size_t at = json.find(quoted);
    if (at == std::string::npos) return std::nullopt;
    at = json.find_first_not_of(" \t\r\n", at + quoted.size());
    if (at == std::string::npos || json[at] != ':') return std::nullopt;
    at = json.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string::npos) return std::nullopt;
    std::string value;
    if (json[at] == '"') {
        for (size_t i = at + 1; i < json.size(); ++i) {
            if (json[i] == '\\' && i + 1 < json.size()) {
                value += json[++i];
            } else if (json[i] == '"') {
                return value;
            } else {
                value += json[i];
            }
        }
        return std::nullopt;
    }
    while (at < json.size() &&
           (std::isdigit(static_cast<unsigned char>(json[at])) || json[at] == '-'))
        value += json[at++];
    if (value.empty()) return std::nullopt;
    return value;
}

}  // namespace loopback
