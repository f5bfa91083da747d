// Hexadecimal, number and version texts of any bytes.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hextext.h"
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

    // The strict decoder: raw bytes decode only when every one is a digit and
    // the count is even, never beyond the room given; the encoder's text of
    // either case decodes back to the bytes.
    bool digits = size % 2 == 0;
    for (size_t i = 0; i < size && digits; ++i) digits = HexDigitValue(data[i]) >= 0;
    std::vector<BYTE> strict(size / 2 + 1, 0xA5);
    if (HexDecode(reinterpret_cast<const char*>(data), size, strict.data(), size / 2) != digits)
        abort();
    if (strict[size / 2] != 0xA5) abort();
    for (bool upper : {false, true}) {
        const std::string text = HexString(data, size, upper);
        if (!HexDecode(text.data(), text.size(), back.data(), size)) abort();
        if (size > 0 && memcmp(back.data(), data, size) != 0) abort();
    }

    TextToUInt(text.data());
    TextToInt64(text.data());
    TextToLong(text.data());
    TextToBool(text.data());
    WORD build = 0;
    ParseVersionWord(text.data(), &build);
    ParseVersion32(text.data());
    return 0;
}
