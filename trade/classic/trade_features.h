// Two small in-memory records: the fund summary of a position query by
// currency, and the broker's trade feature settings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trade {

// Totals of a position query by currency number (0 renminbi, 1 US dollar,
// 2 Hong Kong dollar). A currency number outside 0-2 has no slot.
struct st_zjgfinfo {
    using Amounts = std::array<double, 3>;
    std::array<char, 3> bvalueflag{};  // 1 where the currency holds values
    Amounts ye{};                      // balance
    Amounts keyong{};                  // available funds
    Amounts kqzj{};                    // withdrawable funds
    Amounts ztzj{};                    // funds in transit
    Amounts djzj{};                    // frozen funds
    Amounts zsz{};                     // total market value
    Amounts fdyk{};                    // floating profit and loss
    Amounts zzc{};                     // total assets
    Amounts xyzj{}, ajjz{}, zmjy{}, jhjz{}, gtzzc{};
    Amounts jjzzc{}, jjfdyk{}, jjzsz{};  // funds: total assets, profit and loss, value
    Amounts lczzc{}, lcfdyk{}, lczsz{};  // wealth-management products: the same
    Amounts mzlimit{};

    // Whether a currency number has a slot.
    static bool ValidCurrency(int32_t bz) { return bz >= 0 && bz <= 2; }
};

// A fund summary boxed to travel between the data object and the reply
// parser; the getter answers a copy.
class ZjgfInfoClass {
public:
    st_zjgfinfo stzjgf() const { return m_stzjgf; }
    void setStzjgf(const st_zjgfinfo& value) { m_stzjgf = value; }

private:
    st_zjgfinfo m_stzjgf{};
};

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
