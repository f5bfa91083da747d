// The market class table: for every class of securities the broker trades,
// its market, the leading characters of its codes, the kind of shareholder
// account that trades it, its currency, unit and price decimals. It is read
// at start-up from home/jycfg/scinfo2.ini under the caches folder and
// consulted whenever a security code must be classified.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record_coding.h"

namespace trade {

// One market class (one row of the table), its fields in file order
// after the first four, which lead here for the readers of codes.
struct ScStrucInfo {
    std::string zqdm;     // code pattern: leading characters of the codes (field 1)
    int32_t setcode = 0;  // market code (field 0)
    int32_t nzhlb = 0;    // shareholder account kind that trades it (field 3)
    int32_t nxsflag = 0;  // price decimals (field 5)
    std::string lbname;   // class name (field 4)
    int32_t ntype = 0;    // class type number (field 2)
    int32_t nbz = 0;      // currency: 0 renminbi, 1 US dollar, 2 HK dollar (field 6)
    int32_t ngzbz = 0;    // security-type flag of orders (field 7)
    std::string jldw{};   // unit text after quantities (field 8)
    int32_t nxsdw = 0, nzsdw = 0, nkcdw = 0, nsbdw = 0, nsbxx = 0, nsbsx = 0;  // fields 9-14
    float fyj = 0, fqbj = 0;                                                   // fields 15, 16

    ScStrucInfo deepcopy() const { return *this; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const;
    static ScStrucInfo initWithCoder(const platform::KeyedUnarchiver& coder);
};

struct ScInfo {
    std::vector<ScStrucInfo> m_scinfos;
    // Set when a load found a usable file header; lookups treat the table as
    // absent while it is clear. Never archived.
    bool m_bHasSCStruc = false;
    std::optional<double> savedate;

    // Loads home/jycfg/scinfo2.ini of the caches folder (the broker's
    // abbreviation does not change the path).
    void loadScInfos(std::string_view qsjc);
    // Loads from GB18030 text (what loadScInfos reads from the file).
    void LoadFromText(std::string_view gb18030);
    void releasescinfos() {
        m_scinfos.clear();
        m_bHasSCStruc = false;
    }
    void encodeWithCoder(platform::KeyedArchiver& coder) const;
    static ScInfo initWithCoder(const platform::KeyedUnarchiver& coder);
};

// Reads a market class file's text into rows: the classes that could be
// read, or nothing when the header is unusable (no "SC_NUM=", no "SC_0001="
// or a count below 1).
std::optional<std::vector<ScStrucInfo>> ParseMarketClassText(std::string_view text);

// The index of the row whose pattern is the longest that begins the code
// (the first such row among equal lengths), restricted to one market code
// unless setcode is -1; -1 when none matches.
int32_t FindMarketClass(const std::vector<ScStrucInfo>& rows, std::string_view code,
                        int32_t setcode);

}  // namespace trade
