// Base64 decoding of any bytes into buffers of every size, and the encode and
// decode round trip of the same bytes.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "safevcrt_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::vector<char> text(data, data + size);
    text.push_back('\0');

    // Output buffers are allocated to their exact size so that a write past
    // the size is caught.
    for (int n : {0, 1, 2, 3, 5, int(size), int(size) + 1}) {
        std::vector<BYTE> out(size_t(n) + (n == 0 ? 1 : 0));
        int got = Base64Decode(text.data(), out.data(), n);
        if (got < -1 || (n > 0 && got >= n) || (n == 0 && got != 0)) abort();
        if (got > 0 && out[size_t(got)] != 0) abort();
        std::vector<char> outText(out.size());
        int gotText = Base64DecodeText(text.data(), outText.data(), n);
        if (n > 0 && gotText != got) abort();
    }

    int coded = int((size + 2) / 3 * 4);
    std::vector<char> encoded(size_t(coded) + 1);
    int len = Base64Encode(data, int(size), encoded.data(), coded + 1);
    if (size > 0 && len != coded) abort();
    if (size > 0 && Base64Encode(data, int(size), encoded.data(), coded) != -1) abort();
    Base64Encode(data, int(size), encoded.data(), coded + 1);
    std::vector<BYTE> back(size + 1);
    if (Base64Decode(encoded.data(), back.data(), int(size) + 1) != int(size)) abort();
    if (size > 0 && memcmp(back.data(), data, size) != 0) abort();
    return 0;
}
