// Two small in-memory records: the fund summary of a position query by
// currency, and the broker's trade feature settings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fund_summary.h"

namespace trade {

// Totals of a position query by currency number (0 renminbi, 1 US dollar,
// 2 Hong Kong dollar), as the client state keeps them.
using st_zjgfinfo = FundSummaryRecord;

// Whether a currency number has a slot in a fund summary: one outside 0-2 is
// skipped, never used as an index.
inline bool ValidCurrency(int32_t bz) { return bz >= 0 && bz <= 2; }

struct Gsdm_Selgd {
    std::string gsdm;  // company code
    int32_t type = -1;
};

// The broker's trade feature settings.
struct Tradeccf {
    bool bweaktip = false;
    std::optional<std::vector<std::string>> lcgsdm;
    std::optional<std::vector<std::string>> exceptlcgsdm;
    std::optional<std::vector<std::string>> zyckgpdms;
    int32_t nszgzdw = 0;
    int32_t nshgzdw = 1;
    std::optional<std::vector<Gsdm_Selgd>> gsdm_selgds;
    bool m_bjjzndtex = true;
    bool m_byhmcnoshowbz = false;
    bool m_blandcxgpcp = false;
    bool m_bjyfxjs = false;
    int32_t m_nyyqkjecf = 5000000;
    bool m_btzcsdxglflag = false;
    bool m_bkhsjhmyzflag = false;
    bool m_bttlflag = false;
    int32_t nversion = 0;
    bool m_byzzzzdkzc = false;

    // Fills the fixed lists: wealth-management companies 88 and 98 (88 an
    // exception), company 98 of type 0 and 99 of type 1.
    void loadTradeccf();
    bool Islcgsdm(std::string_view code) const;
    bool IsExceptLcgsdm(std::string_view code) const;
    // Codes of pledged-bond kinds: the fixed prefixes 09, 104-107, then the
    // prefixes of zyckgpdms.
    bool IsZyckgpdm(std::string_view code) const;
    int32_t GetGsType(std::string_view gsdm) const;
};

}  // namespace trade
