// The extension container over arbitrary bytes: a buffer that attaches must
// keep every item inside its used size, and changes keep it attachable.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "polymer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<BYTE> buf(data, data + size);
    buf.resize(size + 64);
    CPolymer c;
    if (!c.Attach(buf.data(), (DWORD)buf.size(), (DWORD)size)) return 0;
    unsigned sum = 0;
    for (int tag = 0; tag < 256; ++tag) {
        const BYTE* p = c.GetItem((BYTE)tag);
        if (p == nullptr) continue;
        const DWORD n = c.GetItemSize((BYTE)tag);
        if (p < buf.data() || p + n > buf.data() + c.GetSize()) __builtin_trap();
        for (DWORD i = 0; i < n; ++i) sum += p[i];
    }
    (void)sum;
    // Replace the first item with a shorter one and add one: still valid.
    if (size > 0 && buf[0] > 0) c.SetItem(buf[1], "x", 1, nullptr);
    c.SetItem(0xEE, "new", 3, nullptr);
    CPolymer again;
    if (!again.Attach(buf.data(), (DWORD)buf.size(), c.GetSize())) __builtin_trap();
    return 0;
}
