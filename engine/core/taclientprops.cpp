// Properties of CTAClient: what the session layer sets and reads on a
// client and its identity, and the machine information of its connection.
#include <arpa/inet.h>
#include <sys/socket.h>

#include <cstring>

#include "localaddr.h"
#include "rovedcore.h"
#include "safevcrt.h"
#include "safevcrt_text.h"
#include "taidentity.h"
#include "talog.h"

namespace {

// A (char* buffer, u32* length) result: at most *pdwLength characters are
// copied, with the terminating zero when it fits; *pdwLength receives the
// number of characters copied. Nothing is written without both pointers.
void CopyOut(LPSTR lpBuffer, DWORD* pdwLength, LPCSTR lpszText) {
    if (lpBuffer == NULL || pdwLength == NULL) return;
    if (lpszText == NULL) lpszText = "";
    const DWORD dwCapacity = *pdwLength;
    DWORD n = (DWORD)strnlen(lpszText, dwCapacity);
    memcpy(lpBuffer, lpszText, n);
    if (n < dwCapacity) lpBuffer[n] = 0;
    *pdwLength = n;
}

// The local or remote address of a connected socket.
BOOL SocketAddress(SOCKET hSocket, BOOL bLocal, IPV6ADDR* pAddr, WORD* pwPort) {
    if (hSocket == INVALID_SOCKET) return FALSE;
    struct sockaddr_storage ss;
    socklen_t nLength = sizeof(ss);
    memset(&ss, 0, sizeof(ss));
    const int nResult =
        bLocal ? getsockname((int)hSocket, reinterpret_cast<struct sockaddr*>(&ss), &nLength)
               : getpeername((int)hSocket, reinterpret_cast<struct sockaddr*>(&ss), &nLength);
    if (nResult != 0) return FALSE;
    *pAddr = SockAddrToIPv6Addr(reinterpret_cast<struct sockaddr*>(&ss));
    if (pwPort != NULL) {
        *pwPort = ss.ss_family == AF_INET6
                      ? ntohs(reinterpret_cast<struct sockaddr_in6*>(&ss)->sin6_port)
                      : ntohs(reinterpret_cast<struct sockaddr_in*>(&ss)->sin_port);
    }
    return TRUE;
}

BOOL IsZeroAddr(const IPV6ADDR& addr) {
    static const IPV6ADDR kZero = {};
    return memcmp(&addr, &kZero, sizeof(addr)) == 0;
}

LPCSTR TextOrEmpty(LPCSTR lpsz) { return lpsz != NULL ? lpsz : ""; }

}  // namespace

BOOL CTAClient::SetIdentityProperty(const char* lpszName, va_list& args) {
    static const char* const kNames[] = {
        "IdentityInfo", "LoginID",      "LoginPass",    "Device",         "BuildName",
        "ClientType",   "ClientVer",    "EntryPointID", "PersistentFlag", "EncryptLv",
        "WeakAlgoRirm", "IdealPKIType", "OEMName"};
    int nIndex = -1;
    for (int i = 0; i < (int)(sizeof(kNames) / sizeof(kNames[0])); ++i) {
        if (strcmp(lpszName, kNames[i]) == 0) {
            nIndex = i;
            break;
        }
    }
    if (nIndex < 0) return FALSE;
    CTAIdentity* pId = m_pIdentity;
    if (nIndex == 0) {
        LPCSTR lpszDevice = va_arg(args, LPCSTR);
        LPCSTR lpszBuild = va_arg(args, LPCSTR);
        const WORD wType = (WORD)va_arg(args, unsigned);
        LPCSTR lpszVer = va_arg(args, LPCSTR);
        const WORD wEntry = (WORD)va_arg(args, unsigned);
        const BYTE bPersistent = (BYTE)va_arg(args, unsigned);
        const BYTE bLevel = (BYTE)va_arg(args, unsigned);
        const int nWeak = va_arg(args, int);
        const BYTE bPki = (BYTE)va_arg(args, unsigned);
        LPCSTR lpszOem = va_arg(args, LPCSTR);
        LPCSTR lpszLogin = va_arg(args, LPCSTR);
        LPCSTR lpszPass = va_arg(args, LPCSTR);
        if (pId == NULL) return TRUE;
        pId->SetDevice(lpszDevice);
        pId->SetBuildName(lpszBuild);
        pId->SetClientType(wType);
        pId->SetClientVer(ParseVersion32(TextOrEmpty(lpszVer)));
        pId->SetEntryPointID(wEntry);
        pId->SetPersistentFlag(bPersistent);
        pId->SetEncryptLv(bLevel);
        pId->SetWeakAlgoRirm(nWeak != 0 ? 1 : 0);
        pId->SetIdealPKIType(bPki);
        pId->SetOEMName(lpszOem);
        pId->SetLoginID(lpszLogin);
        pId->SetLoginPass(lpszPass);
        return TRUE;
    }
    // Every other name takes one value.
    switch (nIndex) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 12: {
            LPCSTR lpszText = va_arg(args, LPCSTR);
            if (pId == NULL) break;
            if (nIndex == 1) pId->SetLoginID(lpszText);
            if (nIndex == 2) pId->SetLoginPass(lpszText);
            if (nIndex == 3) pId->SetDevice(lpszText);
            if (nIndex == 4) pId->SetBuildName(lpszText);
            if (nIndex == 12) pId->SetOEMName(lpszText);
            break;
        }
        case 6: {
            const DWORD dwVer = va_arg(args, DWORD);
            if (pId != NULL) pId->SetClientVer(dwVer);
            break;
        }
        case 10: {
            const int nWeak = va_arg(args, int);
            if (pId != NULL) pId->SetWeakAlgoRirm(nWeak != 0 ? 1 : 0);
            break;
        }
        default: {
            const unsigned uValue = va_arg(args, unsigned);
            if (pId == NULL) break;
            if (nIndex == 5) pId->SetClientType((WORD)uValue);
            if (nIndex == 7) pId->SetEntryPointID((WORD)uValue);
            if (nIndex == 8) pId->SetPersistentFlag((BYTE)uValue);
            if (nIndex == 9) pId->SetEncryptLv((BYTE)uValue);
            if (nIndex == 11) pId->SetIdealPKIType((BYTE)uValue);
            break;
        }
    }
    return TRUE;
}

int CTAClient::_set(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    if (strcmp(lpszName, "JobFilter") == 0) {
        const TAJOBCLASS* pEntry = TAFindJobClass(va_arg(args, LPCSTR));
        if (m_pEngine != NULL && pEntry != NULL && pEntry->pClass != NULL) {
            CAutoLock lock(&m_csClient);
            void* p = NULL;
            if (m_mapJobFilter.Lookup((void*)pEntry->pClass, p))
                m_mapJobFilter.RemoveKey((void*)pEntry->pClass);
            else
                m_mapJobFilter.SetAt((void*)pEntry->pClass, (void*)pEntry->pClass);
        }
    } else if (strcmp(lpszName, "JobFilterProc") == 0) {
        zav::roved::PFN_JOBFILTERPROC pfn = va_arg(args, zav::roved::PFN_JOBFILTERPROC);
        void* lpContext = va_arg(args, void*);
        CAutoLock lock(&m_csClient);
        if (m_pfnFilter == NULL) {
            m_lpFilterContext = lpContext;
            m_pfnFilter = pfn;
        }
    } else if (strcmp(lpszName, "ClientData") == 0) {
        m_pClientData = va_arg(args, void*);
    } else if (strcmp(lpszName, "UID") == 0) {
        TACopyField(m_szUID, sizeof(m_szUID), va_arg(args, LPCSTR));
    } else if (strcmp(lpszName, "ClusterID") == 0) {
        const DWORD dwID = va_arg(args, DWORD);
        if (m_pEngine != NULL) {
            CTAClusterList* pClusters = m_pEngine->GetClusters();
            CAutoLock lock(&pClusters->m_lock);
            if (CTACluster* pCluster = pClusters->FindCluster(dwID)) SetCluster(pCluster);
        }
    } else if (SetIdentityProperty(lpszName, args)) {
        // an identity field
    } else if (strcmp(lpszName, "JobTimeOut") == 0) {
        m_dwJobTimeOut = va_arg(args, DWORD);
    } else if (strcmp(lpszName, "MachineInfo") == 0) {
        TACopyField(m_szMachineInfo, sizeof(m_szMachineInfo), va_arg(args, LPCSTR));
    } else if (strcmp(lpszName, "InternetIp") == 0) {
        LPCSTR lpszAddr = va_arg(args, LPCSTR);
        CSkepPeer* pPeer = GetPeer(NULL);
        if (pPeer != NULL) {
            if (lpszAddr != NULL) m_InternetAddr = ParseIPAddress(lpszAddr);
            pPeer->Release();
        }
    } else {
        TALog(TALOG_DETAIL, "CTAClient::_set NOT FOUND %s", lpszName);
    }
    return 0;
}

int CTAClient::_get(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    TALog(TALOG_DETAIL, "CTAClient::_get, %s", lpszName);
    CTAIdentity* pId = m_pIdentity;
    if (strcmp(lpszName, "ClientData") == 0) {
        if (void** p = va_arg(args, void**)) *p = m_pClientData;
    } else if (strcmp(lpszName, "CurrentConnectInfo") == 0 ||
               strcmp(lpszName, "CurrentConnectInfoEx") == 0) {
        const BOOL bEx = lpszName[18] != 0;
        LPSTR lpBuffer = va_arg(args, LPSTR);
        DWORD* pdwLength = va_arg(args, DWORD*);
        DWORD* pdwPort = va_arg(args, DWORD*);
        DWORD* pdwHost = bEx ? va_arg(args, DWORD*) : NULL;
        LPSTR lpLabel = bEx ? va_arg(args, LPSTR) : NULL;
        DWORD* pdwLabel = bEx ? va_arg(args, DWORD*) : NULL;
        CSkepPeer* pPeer = GetPeer(NULL);
        if (pPeer == NULL) return 0;
        IPV6ADDR addr = {};
        WORD wPort = 0;
        if (SocketAddress(pPeer->GetSocket(), FALSE, &addr, &wPort)) {
            char szAddr[128];
            FormatIPAddress(addr, szAddr, sizeof(szAddr));
            CopyOut(lpBuffer, pdwLength, szAddr);
            if (pdwPort != NULL) *pdwPort = wPort;
            if (pdwHost != NULL) *pdwHost = m_dwHostID;
            CopyOut(lpLabel, pdwLabel, szAddr);
        }
        pPeer->Release();
    } else if (strcmp(lpszName, "UID") == 0) {
        LPSTR lpBuffer = va_arg(args, LPSTR);
        CopyOut(lpBuffer, va_arg(args, DWORD*), m_szUID);
    } else if (strcmp(lpszName, "ClusterID") == 0) {
        DWORD* pdwCluster = va_arg(args, DWORD*);
        DWORD* pdwHost = va_arg(args, DWORD*);
        if (m_pEngine != NULL) {
            CTAClusterList* pClusters = m_pEngine->GetClusters();
            CAutoLock lock(&pClusters->m_lock);
            if (pClusters->FindCluster(m_dwClusterID) != NULL) {
                if (pdwCluster != NULL) *pdwCluster = m_dwClusterID;
                if (pdwHost != NULL) *pdwHost = m_dwHostID;
            }
        }
    } else if (strcmp(lpszName, "HostID") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = m_dwHostID;
    } else if (strcmp(lpszName, "EthernetIp") == 0 || strcmp(lpszName, "MAC") == 0) {
        LPSTR lpBuffer = va_arg(args, LPSTR);
        DWORD* pdwLength = va_arg(args, DWORD*);
        CSkepPeer* pPeer = GetPeer(NULL);
        if (pPeer == NULL) return 0;
        IPV6ADDR addr = {};
        if (SocketAddress(pPeer->GetSocket(), TRUE, &addr, NULL)) {
            char szText[128] = {0};
            if (lpszName[0] == 'E') {
                FormatIPAddress(addr, szText, sizeof(szText));
            } else {
                BYTE abMac[6] = {0};
                GetLocalMac(addr, abMac);
                UINT64 nMac = 0;
                for (BYTE b : abMac) nMac = (nMac << 8) | b;
                FormatMacAddress(nMac, szText, sizeof(szText));
            }
            CopyOut(lpBuffer, pdwLength, szText);
        }
        pPeer->Release();
    } else if (strcmp(lpszName, "InternetIp") == 0) {
        // The relay proxy's report of the connection's address; no relay
        // reports one to this client, so nothing is written.
        (void)va_arg(args, LPSTR);
        (void)va_arg(args, DWORD*);
    } else if (strcmp(lpszName, "LoginID") == 0) {
        LPSTR lpBuffer = va_arg(args, LPSTR);
        DWORD* pdwLength = va_arg(args, DWORD*);
        if (pId != NULL) CopyOut(lpBuffer, pdwLength, pId->GetLoginID());
    } else if (strcmp(lpszName, "LoginPass") == 0) {
        LPSTR lpBuffer = va_arg(args, LPSTR);
        DWORD* pdwLength = va_arg(args, DWORD*);
        if (pId != NULL) pId->GetLoginPass(lpBuffer, pdwLength);
    } else if (strcmp(lpszName, "UniqueName") == 0) {
        LPSTR lpBuffer = va_arg(args, LPSTR);
        DWORD* pdwLength = va_arg(args, DWORD*);
        if (pId != NULL) CopyOut(lpBuffer, pdwLength, pId->GetExtraText());
    } else if (strcmp(lpszName, "Device") == 0) {
        LPCSTR* p = va_arg(args, LPCSTR*);
        if (p != NULL && pId != NULL) *p = pId->GetDevice();
    } else if (strcmp(lpszName, "BuildName") == 0) {
        LPCSTR* p = va_arg(args, LPCSTR*);
        if (p != NULL && pId != NULL) *p = pId->GetBuildName();
    } else if (strcmp(lpszName, "OEMName") == 0) {
        LPCSTR* p = va_arg(args, LPCSTR*);
        if (p != NULL && pId != NULL) *p = pId->GetOEMName();
    } else if (strcmp(lpszName, "Engine") == 0) {
        void** p = va_arg(args, void**);
        if (m_pEngine != NULL) {
            if (p != NULL) *p = static_cast<zav::roved::IEngine*>(m_pEngine->GetHandle());
            TALog(TALOG_DETAIL, "CTAClient::_get, Engine = 0x%p", (void*)m_pEngine->GetHandle());
        } else {
            TALog(TALOG_DETAIL, "CTAClient::_get %s, Engine = NULL", lpszName);
        }
    } else if (strcmp(lpszName, "ObjClsName") == 0) {
        if (LPCSTR* p = va_arg(args, LPCSTR*)) *p = GetRuntimeClass()->m_lpszClassName;
    } else if (strcmp(lpszName, "MachineInfo") == 0) {
        LPSTR lpBuffer = va_arg(args, LPSTR);
        const DWORD dwCapacity = va_arg(args, DWORD);
        GetMachineInfo(lpBuffer, dwCapacity > 0x7FFFFFFFu ? 0x7FFFFFFF : (int)dwCapacity);
    } else {
        TALog(TALOG_DETAIL, "CTAClient::_get NOT FOUND %s", lpszName);
    }
    return 0;
}

void CTAClient::GetMachineInfo(LPSTR lpBuffer, int nCapacity) {
    if (lpBuffer == NULL || nCapacity < 1) return;
    if (m_szMachineInfo[0] != 0) {
        SafeSnprintf(lpBuffer, nCapacity, "%s", m_szMachineInfo);
        return;
    }
    char szLocal[32] = {0};
    char szInternet[32] = {0};
    CSkepPeer* pPeer = GetPeer(NULL);
    if (pPeer != NULL) {
        IPV6ADDR addr = {};
        if (SocketAddress(pPeer->GetSocket(), TRUE, &addr, NULL))
            FormatIPAddress(addr, szLocal, sizeof(szLocal));
        if (!IsZeroAddr(m_InternetAddr))
            FormatIPAddress(m_InternetAddr, szInternet, sizeof(szInternet));
        pPeer->Release();
    }
    if (m_pEngine != NULL)
        m_pEngine->GetMachineInfo()->FormatMachineInfo(lpBuffer, nCapacity, szLocal, szInternet);
    else
        lpBuffer[0] = 0;
}
