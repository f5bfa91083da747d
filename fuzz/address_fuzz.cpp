// Address and MAC texts of any bytes, and the format-and-parse round trip of
// any 16-byte address.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "safevcrt_net.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::vector<char> text(data, data + size);
    text.push_back('\0');

    ParseIPv4(text.data());
    IPV6ADDR parsed = ParseIPAddress(text.data());
    IsPublicAddress(parsed);
    ParseMacAddress(text.data());
    for (int n : {1, 2, 8, 46}) {
        std::vector<char> out(static_cast<size_t>(n));
        FormatIPAddress(parsed, out.data(), n);
        if (memchr(out.data(), 0, size_t(n)) == NULL) abort();
    }

    if (size >= 16) {
        IPV6ADDR addr;
        memcpy(addr.bytes, data, 16);
        char buf[64];
        FormatIPAddress(addr, buf, sizeof(buf));
        IPV6ADDR back = ParseIPAddress(buf);
        // ::1 prints as 127.0.0.1 and so reads back in that form.
        static const BYTE kLoopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        IPV6ADDR want = addr;
        if (memcmp(addr.bytes, kLoopback, 16) == 0) {
            memset(want.bytes, 0, 16);
            want.bytes[12] = 127;
            want.bytes[15] = 1;
        }
        if (CompareIPv6Addr(want, back) != 0) abort();
    }
    if (size >= 6) {
        UINT64 mac = 0;
        memcpy(&mac, data, 6);
        char buf[13];
        if (ParseMacAddress(FormatMacAddress(mac, buf, sizeof(buf))) != mac) abort();
    }
    return 0;
}
