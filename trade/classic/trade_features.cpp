#include "trade_features.h"

#include <algorithm>

namespace trade {

namespace {

bool Holds(const std::optional<std::vector<std::string>>& list, std::string_view code) {
    return list && std::find(list->begin(), list->end(), code) != list->end();
}

}  // namespace

void Tradeccf::loadTradeccf() {
    lcgsdm = std::vector<std::string>{"88", "98"};
    exceptlcgsdm = std::vector<std::string>{"88"};
    gsdm_selgds = std::vector<Gsdm_Selgd>{{"98", 0}, {"99", 1}};
    bweaktip = false;
    m_bjjzndtex = true;
}

bool Tradeccf::Islcgsdm(std::string_view code) const { return Holds(lcgsdm, code); }

bool Tradeccf::IsExceptLcgsdm(std::string_view code) const { return Holds(exceptlcgsdm, code); }

bool Tradeccf::IsZyckgpdm(std::string_view code) const {
    static constexpr std::string_view kPrefixes[] = {"09", "104", "105", "106", "107"};
    for (std::string_view prefix : kPrefixes)
        if (code.starts_with(prefix)) return true;
    if (zyckgpdms)
        for (const std::string& prefix : *zyckgpdms)
            if (!prefix.empty() && code.starts_with(prefix)) return true;
    return false;
}

int32_t Tradeccf::GetGsType(std::string_view gsdm) const {
    if (gsdm_selgds)
        for (const Gsdm_Selgd& entry : *gsdm_selgds)
            if (entry.gsdm == gsdm) return entry.type;
    return -1;
}

}  // namespace trade
