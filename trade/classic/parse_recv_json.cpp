// The renderings of a reply table that the trade web pages keep, and the
// cleaning of a GBK buffer cut inside a character.
#include "json/value_json.h"
#include "parse_recv.h"

namespace trade {

platform::Dictionary ParseRecv::transData2JsonString(const std::vector<std::string>& values,
                                                     const std::vector<std::string>& keys) {
    platform::Dictionary result;
    if (keys.empty() || keys.size() != values.size()) return result;
    for (size_t i = 0; i < keys.size(); ++i) result.Set(keys[i], values[i]);
    return result;
}

std::string ParseRecv::getJsonStringFromData(const ParseRecv& parser) {
    platform::Dictionary flags, titles;
    for (const RecvField& column : parser.sFieldColstr) {
        const std::string key = "F" + std::to_string(column.m_dwFieldId);
        flags.Set(key, column.m_bvisible ? "0" : "1");
        titles.Set(key, column.m_sFieldName);
    }
    platform::Array rows{platform::Value(std::move(flags)), platform::Value(std::move(titles))};
    for (int row = 0; row < parser.nrownum; ++row) {
        platform::Dictionary cells;
        for (const RecvField& column : parser.sFieldColstr) {
            cells.Set("F" + std::to_string(column.m_dwFieldId),
                      parser.getFieldData(row, column.m_dwFieldId));
        }
        rows.emplace_back(std::move(cells));
    }
    return platform::WriteJson(platform::Value(std::move(rows))).value_or("[]");
}

std::string ParseRecv::isWriteToJs(int funcID) {
    switch (funcID) {
        case 2116:
            return "zav_jjdm";
        case 2134:
            return "zav_jjdt";
        case 2166:
            return "zav_kjydm";
        case 3206:
            return "zav_ypchycx";
        case 3216:
            return "zav_bdzqcx";
        default:
            return "";
    }
}

bool ParseRecv::cleanHalfCharacter(uint8_t* pBuffer, size_t length) {
    size_t i = 0;
    while (i < length) {
        const uint8_t lead = pBuffer[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0x81 && lead <= 0xFE && i + 1 < length) {
            const uint8_t trail = pBuffer[i + 1];
            if ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFE)) {
                i += 2;
                continue;
            }
        }
        pBuffer[i++] = 0;
    }
    return true;
}

}  // namespace trade
