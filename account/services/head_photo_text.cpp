#include "head_photo_text.h"

#include "safevcrt_text.h"

namespace account {

std::string Base64Text(const std::string& bytes) {
    std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
    const int n = Base64Encode(bytes.data(), int(bytes.size()), text.data(), int(text.size()));
    text.resize(n > 0 ? size_t(n) : 0);
    return text;
}

// Base64Decode skips every character outside the alphabet (padding, line
// breaks, spaces), and reads a text whose padding is missing.
std::string PhotoBytes(const std::string& text) {
    std::string bytes(text.size() / 4 * 3 + 4, '\0');
    const int n =
        Base64Decode(text.c_str(), reinterpret_cast<LPBYTE>(bytes.data()), int(bytes.size()));
    bytes.resize(n > 0 ? size_t(n) : 0);
    return bytes;
}

}  // namespace account
