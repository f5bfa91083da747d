// Classification of markets and securities: the market type of a market code
// and the breed code of a security.
#include <cstdlib>
#include <string>

#include "market_tables.h"

namespace core {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The leading integer as the C library's atoi reads it, without its
// undefined overflow: saturated.
long LeadingLong(std::string_view text) {
    std::string copy(text);
    return std::strtol(copy.c_str(), nullptr, 10);
}

}  // namespace

int16_t MarketTables::getMarketTypeFromSetCode(int16_t nSetcode) {
    switch (nSetcode) {
        case 0:
        case 1:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 33:
        case 34:
        case 38:
        case 44:
        case 56:
        case 57:
        case 58:
            return 100;
        case 22:
        case 27:
        case 31:
        case 32:
        case 43:
        case 48:
        case 49:
        case 71:
            return 101;
        case 28:
        case 29:
        case 30:
        case 47:
            return 102;
        default:
            return 103;
    }
}

std::string MarketTables::GetBreedTypeStr(int16_t m, std::string_view c) {
    if (m < -2 || m > 74) return "NONE";
    if (m == 0) {
        if (c.size() >= 2 && c[0] == '1' && c[1] >= '5' && c[1] <= '8') return "JYSJJ";
        if (StartsWith(c, "39")) return "JYSZS";
        if (StartsWith(c, "131")) return "ZQHG";
        return "ABGG";
    }
    if (m == 1) {
        if (c.size() >= 1 && c[0] == '5' && (c.size() < 2 || c[1] != '8')) return "JYSJJ";
        if (StartsWith(c, "880")) return "BKZS";
        if (StartsWith(c, "20")) return "ZQHG";
        long n = LeadingLong(c);
        return n >= 1000 && n < 990000 ? "ABGG" : "JYSZS";
    }
    if (m == 28 || m == 29 || m == 30 || m == 47 || m == 60)
        return c.find("L9") != std::string_view::npos ? "QHZS" : "MAINQH";
    switch (m) {
        case -2:
        case 22:
        case 31:
        case 43:
        case 48:
        case 49:
        case 71:
            return "HKGG";
        case -1:
            return "ABGG";
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
            return "QQGG";
        case 10:
        case 11:
            return "FEGG";
        case 12:
        case 27:
            return "FOREZS";
        case 13:
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
        case 19:
        case 20:
        case 39:
        case 50:
            return "OTHERQH";
        case 32:
            return "HKQZ";
        case 33:
            return "FUND";
        case 34:
            return "BFUND";
        case 37:
            return "SIMPLE";
        case 38:
            return "HGZB";
        case 40:
        case 41:
            return "SIMPLEMG";
        case 42:
            return "QHZS";
        case 44:
            return "SBGG";
        case 46:
            return "SIMPLEQH";
        case 56:
            return "SMFUND";
        case 57:
            return "QSFUND";
        case 58:
            return "QSBFUND";
        case 74:
            return "MGGG";
        default:
            return "NONE";
    }
}

}  // namespace core
