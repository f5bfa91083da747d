// The engine settings read from a configuration text of any content, under
// the usual section name or one the fuzzer picks. Whatever the text holds,
// every text setting must end inside its field, flags must be 0 or 1, and a
// text that does not parse must leave every default.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tasettings.h"

namespace {

template <size_t N>
void CheckText(const char (&field)[N]) {
    if (memchr(field, '\0', N) == nullptr) abort();
}

void CheckFlag(BYTE b) {
    if (b > 1) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    FuzzedDataProvider input(data, size);
    const std::string strSection =
        input.ConsumeBool() ? std::string("TAEngine") : input.ConsumeRandomLengthString(24);
    const std::string strText = input.ConsumeRemainingBytesAsString();

    // Guard bytes after the record catch a write past its last field.
    struct {
        TAENGINESETTINGS settings;
        BYTE guard[16];
    } out;
    memset(&out, 0xA5, sizeof(out));
    const BOOL bParsed = TALoadSettingsFromText(strText.data(), static_cast<int>(strText.size()),
                                                strSection.c_str(), &out.settings);
    for (BYTE b : out.guard)
        if (b != 0xA5) abort();
    const TAENGINESETTINGS& s = out.settings;
    if (!bParsed) {
        TAENGINESETTINGS defaults;
        TADefaultSettings(&defaults);
        if (memcmp(&defaults, &s, sizeof(s)) != 0) abort();
        return 0;
    }
    CheckText(s.proxy.szServer);
    CheckText(s.proxy.szUsername);
    CheckText(s.proxy.szPassword);
    CheckText(s.proxy.szDomain);
    CheckText(s.proxy.szExclude);
    CheckText(s.zavProxy.szServer);
    CheckText(s.szDavavHomePath);
    CheckText(s.szDavavWorkPath);
    CheckText(s.szDavavUorg);
    CheckText(s.szDavavUID);
    for (BYTE b : {s.bLinger, s.bReuseAddr, s.bNodelay, s.proxy.bAuthorization, s.proxy.bDNS,
                   s.bInetDebug, s.bOnIdle, s.bJustNoQueue, s.bUseMT, s.bJustNet, s.bByEPID,
                   s.bSSLBalance, s.bDavavEnable})
        CheckFlag(b);
    if (!s.bDavavEnable && (s.szDavavHomePath[0] != '\0' || s.szDavavUID[0] != '\0')) abort();
    TAPeerUnitsPerBlock(&s);
    return 0;
}
