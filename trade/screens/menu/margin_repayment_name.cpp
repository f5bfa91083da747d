#include "margin_repayment_name.h"

#include <utility>
#include <vector>

namespace trade {

std::optional<MarginRepayment> MarginRepaymentOf(const std::string& code, const std::string& name) {
    static const std::pair<const char*, const char*> kCodes[] = {
        {"XYXQHQ", "TM_XQHQ"}, {"XYMQHK", "TM_MQHK"}, {"XYMQHQ", "TM_MQHQ"}, {"XYXJHK", "TM_XJHK"}};
    const char* factoryCode = nullptr;
    for (const auto& [menu, screen] : kCodes)
        if (code == menu) factoryCode = screen;
    if (factoryCode == nullptr) return std::nullopt;
    // Up to a sixth part: past five the name is refused whatever follows.
    std::vector<std::string> parts;
    size_t start = 0;
    while (parts.size() <= 5) {
        const size_t comma = name.find(',', start);
        parts.push_back(name.substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    MarginRepayment repayment{factoryCode, {}, parts.size() == 5};
    if (!repayment.valid) return repayment;
    static const char* const kKeys[] = {"code", "name", "hybh", "kyzj", "interest"};
    for (size_t i = 0; i < 5; ++i)
        if (!parts[i].empty()) repayment.extra.Set(kKeys[i], parts[i]);
    return repayment;
}

}  // namespace trade
