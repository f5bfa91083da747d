// Hex texts of bytes and bytes of hex texts, for comparing against published
// vectors and references.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Two lowercase digits a byte, no separators.
inline std::string HexLower(const void* lpData, size_t nLength) {
    static const char kDigits[] = "0123456789abcdef";
    const uint8_t* p = static_cast<const uint8_t*>(lpData);
    std::string s;
    s.reserve(nLength * 2);
    for (size_t i = 0; i < nLength; ++i) {
        s += kDigits[p[i] >> 4];
        s += kDigits[p[i] & 15];
    }
    return s;
}

// The bytes of a hex text (either case); a trailing odd digit is ignored.
inline std::vector<uint8_t> BytesFromHex(const std::string& strHex) {
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return 0;
    };
    std::vector<uint8_t> out;
    out.reserve(strHex.size() / 2);
    for (size_t i = 0; i + 1 < strHex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(digit(strHex[i]) << 4 | digit(strHex[i + 1])));
    return out;
}

}  // namespace testsupport
