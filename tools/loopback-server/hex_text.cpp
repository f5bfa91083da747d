#include "loopback/hex_text.h"

#include <random>

namespace loopback {

namespace {

const char* Digits(bool upper) { return upper ? "0123456789ABCDEF" : "0123456789abcdef"; }

}  // namespace

std::string HexText(const uint8_t* data, size_t size, bool upper) {
    const char* digits = Digits(upper);
    std::string out(size * 2, '0');
    for (size_t i = 0; i < size; ++i) {
        out[2 * i] = digits[data[i] >> 4];
        out[2 * i + 1] = digits[data[i] & 15];
    }
    return out;
}

std::string RandomHexText(size_t count, bool upper) {
    const char* digits = Digits(upper);
    std::random_device rd;
    std::string out(count, '0');
    for (char& c : out) c = digits[rd() % 16];
    return out;
}

}  // namespace loopback
