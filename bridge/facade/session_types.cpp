#include "session_types.h"

#include <cstdio>

#include "rovedprops.h"
#include "ta5xhprops.h"
#include "tainetprops.h"

using namespace zav::roved::names;

namespace {

// Trade sessions over 5X-over-HTTP open with the touch and the shake, so
// that their trade calls never travel under the built-in key.
const char* const k5xhOpenJob = kJob5xhOpen;

struct FixedType {
    const char* lpszName;
    unsigned dwKind;
    const char* lpszOpenJob;
    const char* lpszOEM;
    unsigned dwEncryptLv;
    const char* lpszClass;
    bool bCookies;
};

const FixedType kFixedTypes[] = {
    {"HQSession", 16, kJobOpenEx, "HQ", 0, nullptr, false},
    {"HQ2Session", 16, kJobOpenEx, "ZAV", 2, nullptr, false},
    {"KwSession", 16, kJobOpenEx, "ZAV", 2, nullptr, false},
    {"JY5xHSession", 16, k5xhOpenJob, "ZAV", 2, "CT_5XH", false},
    {"XY5xHSession", 16, k5xhOpenJob, "ZAV", 2, "CT_5XH", false},
    {"TPJYSession", 16, kJobOpenEx, "ZAV", 2, nullptr, true},
    {"TPSerSession", 16, kJobOpenEx, "ZAV", 2, nullptr, false},
    {"TPSer2Session", 64, kJobOpenEx, "ZAV", 2, nullptr, false},
    {"CTPSession", 16, kJobOpen, "ZAV", 2, "CT_CTP", false},
};

}  // namespace

bool LookupSessionType(int nType, SessionTypeInfo* pInfo) {
    char szName[64];
    if (nType >= 0 && nType <= 8) {
        const FixedType& t = kFixedTypes[nType];
        *pInfo = {t.lpszName,    t.dwKind,    t.lpszOpenJob, t.lpszOEM,
                  t.dwEncryptLv, t.lpszClass, t.dwKind,      t.bCookies};
        return true;
    }
    if (nType >= 1000 && nType <= 1999) {
        snprintf(szName, sizeof(szName), "TPMultiJYSession%d", nType - 1000);
        *pInfo = {szName, 16, kJobOpenEx, "ZAV", 2, nullptr, 16, true};
        return true;
    }
    if (nType >= 2000) {
        snprintf(szName, sizeof(szName), "TCMultiJYSession%d", nType - 2000);
        *pInfo = {szName, 16, k5xhOpenJob, "ZAV", 2, "CT_5XH", 16, false};
        return true;
    }
    return false;
}
