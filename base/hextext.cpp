#include "hextext.h"

namespace {

const char kLower[] = "0123456789abcdef";
const char kUpper[] = "0123456789ABCDEF";

}  // namespace

char* HexEncode(const void* data, size_t n, char* out, bool bUpper) {
    const char* digits = bUpper ? kUpper : kLower;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        *out++ = digits[p[i] >> 4];
        *out++ = digits[p[i] & 15];
    }
    return out;
}

std::string HexString(const void* data, size_t n, bool bUpper) {
    std::string text(2 * n, '\0');
    HexEncode(data, n, text.data(), bUpper);
    return text;
}

int HexDigitValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

int HexDigitLoose(int c) {
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return c - '0';
}

bool HexDecode(const char* hex, size_t length, void* out, size_t size) {
    if (length % 2 != 0 || length / 2 > size || (length != 0 && hex == nullptr)) return false;
    for (size_t i = 0; i < length; ++i) {
        if (HexDigitValue(static_cast<unsigned char>(hex[i])) < 0) return false;
    }
    unsigned char* q = static_cast<unsigned char*>(out);
    for (size_t i = 0; i < length; i += 2) {
        *q++ = static_cast<unsigned char>(HexDigitValue(static_cast<unsigned char>(hex[i])) << 4 |
                                          HexDigitValue(static_cast<unsigned char>(hex[i + 1])));
    }
    return true;
}
