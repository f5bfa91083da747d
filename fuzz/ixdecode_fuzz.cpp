// Decodes arbitrary column text with the options picked by the first byte,
// and checks that encoding a decoded value decodes back to the same bytes,
// with the interface's hex escapes on as well as off.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "feature/iximplv2.h"
#include "ixkey.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    IXKeyInit();
    BYTE options = data[0];
    BOOL secure = (options & 1) != 0;
    BOOL base64 = (options & 2) != 0;
    std::vector<char> text(data + 1, data + size);
    CIXCommon ix;
    if (options & 4) ix.ModifyOpenMode(IX_OPEN_HEXESC, 0);
    WORD capacity = (options & 8) ? (WORD)(options * 7) : 0xFFFF;
    std::vector<BYTE> value(capacity);
    WORD length = 0;
    if (!ix.IXDecode(text.data(), (DWORD)text.size(), secure, base64, TRUE, value.data(), capacity,
                     &length))
        return 0;
    // A value cut to a capacity does not round-trip by design.
    if (capacity != 0xFFFF) return 0;
    std::vector<char> encoded((size_t)length * 3 + 64);
    DWORD written = 0, needed = 0, fatal = 0;
    if (!ix.IXTryEncode(value.data(), length, secure, base64, TRUE, encoded.data(),
                        (DWORD)encoded.size(), &written, &needed, &fatal))
        abort();
    std::vector<BYTE> again((size_t)length + 1);
    WORD length2 = 0;
    if (!ix.IXDecode(encoded.data(), written, secure, base64, TRUE, again.data(),
                     (WORD)again.size(), &length2) ||
        length2 != length || memcmp(again.data(), value.data(), length) != 0)
        abort();
    return 0;
}
