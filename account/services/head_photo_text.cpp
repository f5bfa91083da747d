#include "head_photo_text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "safevcrt_text.h"

namespace account {

std::string Base64Text(const std::string& bytes) {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
        if (n > 1) group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (n > 2) group |= uint8_t(bytes[i + 2]);
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += n > 1 ? kAlphabet[(group >> 6) & 63] : '=';
        out += n > 2 ? kAlphabet[group & 63] : '=';
    }
    return out;
}

std::string PhotoBytes(const std::string& text) {
    std::string clean;
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=')
            clean += c;
    std::string bytes(clean.size() / 4 * 3 + 4, '\0');
    const int n =
        Base64Decode(clean.c_str(), reinterpret_cast<LPBYTE>(bytes.data()), int(bytes.size()));
    bytes.resize(n > 0 ? size_t(n) : 0);
    return bytes;
}

}  // namespace account
