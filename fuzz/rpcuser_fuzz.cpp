// The virtual user's record read from arbitrary bytes: texts stay inside
// their fields and end with a NUL, and a record that reads back is written
// again to the same fields.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sequence.h"
#include "tarpcuser.h"

namespace {

void CheckField(const char* p, size_t size) {
    if (memchr(p, 0, size) == nullptr) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The bytes in a buffer of their own size, so a read past them is caught.
    std::vector<uint8_t> bytes(data, data + size);
    CTARpcUserInfo* a = new CTARpcUserInfo();
    CSequence seq(bytes.data(), (DWORD)bytes.size(), (DWORD)bytes.size());
    DWORD held = 0;
    const BOOL read = a->UnserializeUser(seq, &held);
    if (held != size || seq.GetPosition() > size) __builtin_trap();
    CheckField(a->m_szDevice, sizeof(a->m_szDevice));
    CheckField(a->m_szBuildName, sizeof(a->m_szBuildName));
    CheckField(a->m_szUOrg, sizeof(a->m_szUOrg));
    CheckField(a->m_szUID, sizeof(a->m_szUID));
    CheckField(a->m_szUName, sizeof(a->m_szUName));
    if (read) {
        std::vector<uint8_t> out(1024);
        DWORD written = 0;
        if (!a->SerializeUserW(out.data(), (DWORD)out.size(), &written)) __builtin_trap();
        CTARpcUserInfo* b = new CTARpcUserInfo();
        CSequence again(out.data(), written, written);
        if (!b->UnserializeUser(again, &held) || strcmp(a->m_szUName, b->m_szUName) != 0 ||
            a->m_dwSessionID != b->m_dwSessionID ||
            memcmp(a->m_InternetIp.bytes, b->m_InternetIp.bytes, 16) != 0)
            __builtin_trap();
        b->DelRef("fuzz");
    }
    a->DelRef("fuzz");
    return 0;
}
