// Hexadecimal, number and version texts of any bytes.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "safevcrt_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    size_t len = strlen(text.data());

    for (int n : {0, 1, 2, int(len / 2), int(len / 2) + 1}) {
        std::vector<BYTE> out(size_t(n) + 1);
        int got = HexToBytes(text.data(), out.data(), n);
        if (got < 0 || got > n) abort();
        // The raw bytes, NULs included, within their own length only.
        std::vector<char> raw(data, data + size);
        got = HexToBytesN(raw.data(), int(raw.size()), out.data(), n);
        if (got < 0 || got > n) abort();
    }

    // Bytes to hexadecimal and back.
    std::vector<char> hex(2 * size + 1);
    if (BytesToHex(data, int(size), hex.data(), int(hex.size())) != hex.data()) abort();
    std::vector<BYTE> back(size + 1);
    if (HexToBytes(hex.data(), back.data(), int(size)) != int(size)) abort();
    if (size > 0 && memcmp(back.data(), data, size) != 0) abort();
    if (size > 0 && BytesToHex(data, int(size), hex.data(), int(2 * size))[0] != '\0') abort();

    TextToUInt(text.data());
    TextToInt64(text.data());
    TextToLong(text.data());
    TextToBool(text.data());
    WORD build = 0;
    ParseVersionWord(text.data(), &build);
    ParseVersion32(text.data());
    return 0;
}
