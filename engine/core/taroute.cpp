// Route information: pattern matching of call names, the client's route
// cache, and the engine's two steps around a call (hint out, hint back).
#include "taroute.h"

#include <cstring>
#include <string>

#include "rovedcore.h"
#include "safevcrt.h"
#include "safevcrt_time.h"
#include "talog.h"

namespace {

const UINT kCodePage = 936;
const int kRouteBuffer = 256;

struct RouteEntry {
    CClibString strRoute;
    INT64 tmStamp;  // seconds since 1970
};

INT64 NowSeconds() { return GetTickMillis() / 1000; }

}  // namespace

BOOL TARouteMatch(LPCSTR lpszPattern, LPCSTR lpszName) {
    if (lpszPattern == NULL) return TRUE;
    if (lpszName == NULL) lpszName = "";
    // Iterative wildcard match: the last "*" is remembered and extended one
    // character at a time when the rest fails.
    const char* p = lpszPattern;
    const char* s = lpszName;
    const char* pStar = NULL;
    const char* sStar = NULL;
    while (*s != 0) {
        if (*p == '*') {
            pStar = p++;
            sStar = s;
        } else if (*p == '?' || *p == *s) {
            ++p;
            ++s;
        } else if (pStar != NULL) {
            p = pStar + 1;
            s = ++sStar;
        } else {
            return FALSE;
        }
    }
    while (*p == '*') ++p;
    return *p == 0;
}

BOOL JsonSetString(HJSONVARIANT hDocument, LPCSTR lpszKey, LPCSTR lpszText) {
    if (hDocument == NULL) return FALSE;
    if (lpszKey != NULL && lpszKey[0] != 0) {
        HJSONVARIANT hValue = JsonVariantNewString(lpszText != NULL ? lpszText : "");
        if (hValue == NULL) return FALSE;
        const BOOL bSet = JsonVariantSetMember(hDocument, lpszKey, hValue);
        JsonVariantRelease(hValue);
        return bSet;
    }
    HJSONVARIANT hParsed = JsonVariantParse(lpszText != NULL ? lpszText : "", kCodePage, kCodePage);
    if (hParsed == NULL) return FALSE;
    const BOOL bSet = JsonVariantAssign(hDocument, hParsed);
    JsonVariantRelease(hParsed);
    return bSet;
}

LPSTR JsonGetString(LPSTR lpBuffer, int nCapacity, HJSONVARIANT hDocument, LPCSTR lpszKey) {
    if (lpBuffer == NULL || nCapacity < 1) return lpBuffer;
    HJSONVARIANT hValue = NULL;
    if (hDocument != NULL) {
        hValue = (lpszKey != NULL && lpszKey[0] != 0)
                     ? JsonVariantGetMember(hDocument, lpszKey, FALSE)
                     : JsonVariantGetItem(hDocument, 0, FALSE);
    }
    SafeSnprintf(lpBuffer, nCapacity, "%s",
                 hValue != NULL ? JsonVariantGetString(hValue, TRUE) : "");
    JsonVariantRelease(hValue);
    return lpBuffer;
}

// ---------------------------------------------------------------------------
// The client's cache

LPSTR CTAClient::GetRouteInfo(LPCSTR lpszGroup, LPSTR lpBuffer, int nCapacity, DWORD dwExpire) {
    if (lpszGroup == NULL) return NULL;
    CAutoLock lock(&m_csRoute);
    RouteEntry* pEntry = static_cast<RouteEntry*>(m_mapRoutes.GetValue(lpszGroup));
    if (pEntry == NULL) return NULL;
    const INT64 tmNow = NowSeconds();
    if (tmNow - pEntry->tmStamp > (INT64)dwExpire) {
        m_mapRoutes.RemoveKey(lpszGroup);
        delete pEntry;
        return NULL;
    }
    pEntry->tmStamp = tmNow;
    if (lpBuffer != NULL && nCapacity >= 1)
        SafeSnprintf(lpBuffer, nCapacity, "%s", (LPCSTR)pEntry->strRoute);
    return lpBuffer;
}

void CTAClient::SetRouteInfo(LPCSTR lpszGroup, LPCSTR lpszText) {
    if (lpszGroup == NULL) return;
    CAutoLock lock(&m_csRoute);
    RouteEntry* pEntry = static_cast<RouteEntry*>(m_mapRoutes.GetValue(lpszGroup));
    if (pEntry == NULL) {
        pEntry = new (std::nothrow) RouteEntry();
        if (pEntry == NULL) return;
        m_mapRoutes.SetAt(lpszGroup, pEntry);
        if (m_mapRoutes.GetValue(lpszGroup) != pEntry) {
            delete pEntry;
            return;
        }
    }
    pEntry->strRoute.Assign(lpszText != NULL ? lpszText : "");
    pEntry->tmStamp = NowSeconds();
}

void CTAClient::ClearRouteInfo() {
    CAutoLock lock(&m_csRoute);
    POSITION pos = m_mapRoutes.GetCount() > 0 ? BEFORE_START_POSITION : NULL;
    while (pos != NULL) {
        CClibString strKey;
        void* p = NULL;
        m_mapRoutes.GetNext(pos, strKey, p);
        delete static_cast<RouteEntry*>(p);
    }
    m_mapRoutes.RemoveAll();
}

UINT CTAClient::GetRouteCount() {
    CAutoLock lock(&m_csRoute);
    return m_mapRoutes.GetCount();
}

// ---------------------------------------------------------------------------
// The engine's side

const TAROUTEOPTION* CTAEngine::FindRouteOption(LPCSTR lpszCall) {
    // The list is written only while the configuration is applied at
    // creation; afterwards it is only read.
    for (auto* p = m_config.m_routeOptions.GetHeadPosition(); p != nullptr; p = p->pNext) {
        const TAROUTEOPTION* pOption = static_cast<const TAROUTEOPTION*>(p->data);
        if (TARouteMatch(pOption->strCall, lpszCall))
            return pOption->strCluster.IsEmpty() ? NULL : pOption;
    }
    return NULL;
}

void CTAEngine::AddRouteInfoOption(CTAClient* pClient, HJSONVARIANT hDocument, LPCSTR lpszCall) {
    if (pClient == NULL || hDocument == NULL) return;
    const TAROUTEOPTION* pOption = FindRouteOption(lpszCall);
    if (pOption == NULL) return;
    char szRoute[kRouteBuffer];
    szRoute[0] = 0;
    if (pClient->GetRouteInfo(pOption->strCluster, szRoute, sizeof(szRoute),
                              pOption->dwExpireTime) != NULL &&
        szRoute[0] != 0)
        JsonSetString(hDocument, "RI", szRoute);
    else
        JsonSetString(hDocument, "RIR", "1");
}

void CTAEngine::SaveRouteInfo(CTAClient* pClient, LPCSTR lpszCall, LPCSTR lpszOption,
                              DWORD dwLength) {
    if (pClient == NULL) return;
    const TAROUTEOPTION* pOption = FindRouteOption(lpszCall);
    if (pOption == NULL) return;
    if (lpszOption == NULL) {
        pClient->SetRouteInfo(pOption->strCluster, "");
        return;
    }
    // The option text need not end with a zero.
    const std::string strText(lpszOption, strnlen(lpszOption, dwLength));
    HJSONVARIANT hRoot = JsonVariantParse(strText.c_str(), kCodePage, kCodePage);
    if (hRoot == NULL) return;
    HJSONVARIANT hRI = JsonVariantGetMember(hRoot, "RI", FALSE);
    if (hRI != NULL && JsonVariantGetType(hRI) != JT_NULL)
        pClient->SetRouteInfo(pOption->strCluster, JsonVariantGetString(hRI, TRUE));
    JsonVariantRelease(hRI);
    JsonVariantRelease(hRoot);
}
