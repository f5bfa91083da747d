// Virtual RPC users: the record, the engine's user and transaction maps and
// the relation module call-back.
#include "tarpcuser.h"

#include <cstring>

#include "rovedcore.h"
#include "safevcrt.h"
#include "safevcrt_text.h"
#include "taidentity.h"
#include "talog.h"

IMPLEMENT_RTCLASS(CTARpcUserInfo, CRTObject)

// ---------------------------------------------------------------------------
// The record

CTARpcUserInfo::CTARpcUserInfo()
    : m_nRef(1),
      m_pEngine(NULL),
      m_dwServerID(0),
      m_dwSessionID(0),
      m_dwAPSocketID(0),
      m_wClientType(0),
      m_dwClientVer(0),
      m_InternetIp(),
      m_EthernetIp(),
      m_abMAC(),
      m_bZoneID(0),
      m_wEntryPoint(0),
      m_dwUOrgID(0),
      m_dwRoleID(0),
      m_dwAccessCode(0),
      m_dwFlags(0),
      m_dwData1(0),
      m_dwData2(0),
      m_dwVUserID(0),
      m_dwCodePage(936) {
    m_szDevice[0] = m_szBuildName[0] = 0;
    m_szUOrg[0] = m_szUID[0] = m_szUName[0] = m_szVUserData[0] = 0;
    TALog(TALOG_DETAIL, "CTARpcUserInfo()");
}

CTARpcUserInfo::~CTARpcUserInfo() { TALog(TALOG_DETAIL, "~CTARpcUserInfo()"); }

LONG CTARpcUserInfo::AddRef() {
    const LONG nRef = InterlockedIncrement(&m_nRef);
    TALog(TALOG_DETAIL, "CTARpcUserInfo::AddRef() 0x%p,\trefcount=%u", (void*)this, (unsigned)nRef);
    return nRef;
}

LONG CTARpcUserInfo::DelRef(LPCSTR lpszNote) {
    const LONG nRef = InterlockedDecrement(&m_nRef);
    TALog(TALOG_DETAIL, "CTARpcUserInfo::DelRef() 0x%p, refcount=%u, %s", (void*)this,
          (unsigned)nRef, lpszNote != NULL ? lpszNote : "");
    if (nRef == 0) {
        if (m_pEngine != NULL)
            m_pEngine->ReleaseObject(this);
        else
            delete this;
    }
    return nRef;
}

int CTARpcUserInfo::_set(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    if (strcmp(lpszName, "VUserData") == 0) {
        LPCSTR lpszText = va_arg(args, LPCSTR);
        if (lpszText != NULL) TACopyField(m_szVUserData, sizeof(m_szVUserData), lpszText);
    } else if (strcmp(lpszName, "UserManage") == 0) {
        LPCSTR lpszEvent = va_arg(args, LPCSTR);
        if (m_pEngine != NULL && lpszEvent != NULL)
            m_pEngine->GetRpcUsers()->CallRelationModule(lpszEvent, this);
    } else if (strcmp(lpszName, "APSocketID") == 0) {
        m_dwAPSocketID = va_arg(args, DWORD);
    } else if (strcmp(lpszName, "CodePage") == 0) {
        m_dwCodePage = va_arg(args, DWORD);
    } else if (strcmp(lpszName, "ZoneID") == 0) {
        m_bZoneID = (BYTE)va_arg(args, DWORD);
    } else if (strcmp(lpszName, "EntryPoint") == 0) {
        m_wEntryPoint = (WORD)va_arg(args, DWORD);
    } else if (strcmp(lpszName, "UOrgID") == 0) {
        m_dwUOrgID = va_arg(args, DWORD);
    } else if (strcmp(lpszName, "RoleID") == 0) {
        m_dwRoleID = va_arg(args, DWORD);
    } else if (strcmp(lpszName, "AccessCode") == 0) {
        m_dwAccessCode = va_arg(args, DWORD);
    } else if (LPSTR lpField = strcmp(lpszName, "UOrg") == 0    ? m_szUOrg
                               : strcmp(lpszName, "UID") == 0   ? m_szUID
                               : strcmp(lpszName, "UName") == 0 ? m_szUName
                                                                : NULL) {
        // A null or empty text clears the field.
        TACopyField(lpField, 128, va_arg(args, LPCSTR));
    } else {
        TALog(TALOG_DETAIL, "CTARpcUserInfo::_set NOT FOUND %s", lpszName);
    }
    return 0;
}

// Copies the lesser of the caller's length and the text's length, without
// NUL, and gives that length back.
static void PutText(LPCSTR lpszText, va_list& args) {
    LPSTR lpBuffer = va_arg(args, LPSTR);
    DWORD* pdwLength = va_arg(args, DWORD*);
    if (pdwLength == NULL) return;
    const DWORD cbText = (DWORD)strlen(lpszText);
    const DWORD cbCopy = *pdwLength < cbText ? *pdwLength : cbText;
    if (lpBuffer != NULL && cbCopy > 0) memcpy(lpBuffer, lpszText, cbCopy);
    *pdwLength = lpBuffer != NULL ? cbCopy : 0;
}

int CTARpcUserInfo::_get(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    TALog(TALOG_DETAIL, "CTARpcUserInfo::_get, %s", lpszName);
    const struct {
        const char* lpszName;
        const DWORD* pdwValue;
    } kNumbers[] = {{"VUserID", &m_dwVUserID},     {"ServerID", &m_dwServerID},
                    {"SessionID", &m_dwSessionID}, {"APSocketID", &m_dwAPSocketID},
                    {"ClientVer", &m_dwClientVer}, {"Flags", &m_dwFlags},
                    {"Data1", &m_dwData1},         {"Data2", &m_dwData2},
                    {"CodePage", &m_dwCodePage}};
    for (const auto& n : kNumbers) {
        if (strcmp(lpszName, n.lpszName) == 0) {
            if (DWORD* p = va_arg(args, DWORD*)) *p = *n.pdwValue;
            return 0;
        }
    }
    if (strcmp(lpszName, "VUserData") == 0 || strcmp(lpszName, "Device") == 0 ||
        strcmp(lpszName, "BuildName") == 0) {
        LPCSTR* p = va_arg(args, LPCSTR*);
        if (p != NULL)
            *p = lpszName[0] == 'V'   ? m_szVUserData
                 : lpszName[0] == 'D' ? m_szDevice
                                      : m_szBuildName;
    } else if (strcmp(lpszName, "ClientType") == 0) {
        if (WORD* p = va_arg(args, WORD*)) *p = m_wClientType;
    } else if (strcmp(lpszName, "EthernetIp") == 0 || strcmp(lpszName, "InternetIp") == 0) {
        char szText[64];
        FormatIPAddress(lpszName[0] == 'E' ? m_EthernetIp : m_InternetIp, szText, sizeof(szText));
        PutText(szText, args);
    } else if (strcmp(lpszName, "MAC") == 0) {
        UINT64 nMac = 0;  // the bytes in memory order
        memcpy(&nMac, m_abMAC, sizeof(m_abMAC));
        char szText[16];
        FormatMacAddress(nMac, szText, sizeof(szText));
        PutText(szText, args);
    } else if (strcmp(lpszName, "ObjClsName") == 0) {
        if (LPCSTR* p = va_arg(args, LPCSTR*)) *p = "CTARpcUserInfo";
    } else if (strcmp(lpszName, "Engine") == 0) {
        void** p = va_arg(args, void**);
        if (m_pEngine != NULL) {
            if (p != NULL) *p = static_cast<zav::roved::IEngine*>(m_pEngine->GetHandle());
            TALog(TALOG_DETAIL, "CTARpcUserInfo::_get, Engine = 0x%p",
                  (void*)m_pEngine->GetHandle());
        } else {
            TALog(TALOG_DETAIL, "CTARpcUserInfo::_get %s, Engine = NULL", lpszName);
        }
    } else {
        TALog(TALOG_DETAIL, "CTARpcUserInfo::_get NOT FOUND %s", lpszName);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The engine's maps

CTARpcUsers::CTARpcUsers(CTAEngine* pEngine)
    : m_pEngine(pEngine), m_dwNextUserID(0), m_mapUsers(10, 0), m_mapTrans(10, 0) {
    InitCriticalSectionEx(1, &m_csUsers);
    InitCriticalSectionEx(1, &m_csTrans);
}

CTARpcUsers::~CTARpcUsers() {
    ClearRpcUser();
    DeleteCriticalSection(&m_csTrans);
    DeleteCriticalSection(&m_csUsers);
}

static void ParseMac(LPCSTR lpszText, BYTE abMac[6]) {
    memset(abMac, 0, 6);
    if (lpszText == NULL) return;
    int nDigits = 0;
    for (const char* p = lpszText; *p != 0 && nDigits < 12; ++p) {
        int v;
        if (*p >= '0' && *p <= '9')
            v = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            v = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            v = *p - 'A' + 10;
        else
            continue;  // separators
        abMac[nDigits / 2] = (BYTE)((abMac[nDigits / 2] << 4) | v);
        ++nDigits;
    }
}

CTARpcUserInfo* CTARpcUsers::CreateRpcUser(LPCSTR lpszVUserData, LPCSTR lpszDevice,
                                           LPCSTR lpszBuildName, LPCSTR lpszEthernetIp,
                                           LPCSTR lpszInternetIp, LPCSTR lpszMAC, WORD wClientType,
                                           LPCSTR lpszClientVer, DWORD dwServerID,
                                           DWORD dwSessionID) {
    CRTObject* pObject = m_pEngine->GetPools()->NewPoolObject(
        m_pEngine->GetPools()->m_mapVUserPools, RTCLASS(CTARpcUserInfo));
    CTARpcUserInfo* pUser = static_cast<CTARpcUserInfo*>(pObject);
    if (pUser == NULL) return NULL;
    pUser->m_pEngine = m_pEngine;
    if (lpszVUserData != NULL) TACopyField(pUser->m_szVUserData, 128, lpszVUserData);
    TACopyField(pUser->m_szDevice, sizeof(pUser->m_szDevice), lpszDevice);
    TACopyField(pUser->m_szBuildName, sizeof(pUser->m_szBuildName), lpszBuildName);
    if (lpszEthernetIp != NULL) pUser->m_EthernetIp = ParseIPAddress(lpszEthernetIp);
    if (lpszInternetIp != NULL) pUser->m_InternetIp = ParseIPAddress(lpszInternetIp);
    ParseMac(lpszMAC, pUser->m_abMAC);
    pUser->m_dwClientVer = ParseVersion32(lpszClientVer != NULL ? lpszClientVer : "");
    pUser->m_wClientType = wClientType;
    pUser->m_dwServerID = dwServerID;
    pUser->m_dwSessionID = dwSessionID;
    DWORD dwVUID = 0;
    {
        CAutoLock lock(&m_csUsers);
        dwVUID = m_dwNextUserID == 0 ? 1 : m_dwNextUserID;
        while (dwVUID == 0 || m_mapUsers.GetValue(dwVUID) != NULL) ++dwVUID;
        // The map's reference; the one the record came with is the creator's.
        m_mapUsers.SetAt(dwVUID, pUser);
        if (m_mapUsers.GetValue(dwVUID) != pUser) {
            pUser->DelRef("CTAEngine::CreateRpcUser");
            return NULL;
        }
        pUser->AddRef();
        pUser->m_dwVUserID = dwVUID;
        pUser->m_dwAPSocketID = dwVUID;
        m_dwNextUserID = dwVUID + 1;
    }
    TALog(TALOG_DETAIL, "CreateRpcUser(), %u, %s, %s, %s", (unsigned)dwVUID, pUser->m_szVUserData,
          pUser->m_szDevice, pUser->m_szBuildName);
    TALog(TALOG_DETAIL, "CreateRpcUser(), %s, %s, %s, %u, %u",
          lpszEthernetIp != NULL ? lpszEthernetIp : "",
          lpszInternetIp != NULL ? lpszInternetIp : "", lpszMAC != NULL ? lpszMAC : "",
          (unsigned)dwServerID, (unsigned)dwSessionID);
    return pUser;
}

CTARpcUserInfo* CTARpcUsers::QueryRpcUser(DWORD dwVUID) {
    CAutoLock lock(&m_csUsers);
    CTARpcUserInfo* pUser = static_cast<CTARpcUserInfo*>(m_mapUsers.GetValue(dwVUID));
    if (pUser != NULL) pUser->AddRef();
    return pUser;
}

void CTARpcUsers::RemoveRpcUser(DWORD dwVUID) {
    CAutoLock lock(&m_csUsers);
    CTARpcUserInfo* pUser = static_cast<CTARpcUserInfo*>(m_mapUsers.GetValue(dwVUID));
    if (pUser == NULL) {
        TALog(TALOG_DETAIL, "RemoveRpcUser() , not found! VUID=%u", (unsigned)dwVUID);
        return;
    }
    TALog(TALOG_DETAIL, "RemoveRpcUser() , VUID=%u, VUData=%s", (unsigned)dwVUID,
          pUser->m_szVUserData);
    CallRelationModule("RemoveUser", pUser);
    m_mapUsers.RemoveKey(dwVUID);
    // Only the map's reference goes: the creator still holds its own.
    pUser->DelRef("CTAEngine::RemoveRpcUser");
}

void CTARpcUsers::NewTransID(CTAOriginJob* pJob, DWORD dwTransID, DWORD dwVUID) {
    CTARpcUserInfo* pUser = QueryRpcUser(dwVUID);
    if (pUser == NULL) return;
    BOOL bEntered = FALSE;
    {
        CAutoLock lock(&m_csTrans);
        if (m_mapTrans.GetValue(dwTransID) == NULL) {
            m_mapTrans.SetAt(dwTransID, pUser);
            bEntered = m_mapTrans.GetValue(dwTransID) == pUser;
            if (bEntered) pUser->AddRef();
        }
    }
    if (bEntered && pJob != NULL) pJob->SetRpcTransID(dwTransID);
    pUser->DelRef("CTAEngine::NewTransID");
}

CTARpcUserInfo* CTARpcUsers::QueryRpcUserByTransID(DWORD dwTransID) {
    CAutoLock lock(&m_csTrans);
    CTARpcUserInfo* pUser = static_cast<CTARpcUserInfo*>(m_mapTrans.GetValue(dwTransID));
    if (pUser != NULL) pUser->AddRef();
    return pUser;
}

void CTARpcUsers::RemoveTransID(DWORD dwTransID) {
    CTARpcUserInfo* pUser = NULL;
    {
        CAutoLock lock(&m_csTrans);
        pUser = static_cast<CTARpcUserInfo*>(m_mapTrans.GetValue(dwTransID));
        if (pUser != NULL) m_mapTrans.RemoveKey(dwTransID);
    }
    if (pUser != NULL) pUser->DelRef("CTAEngine::RemoveTransID");
}

static void DropAll(CClibMapU32ToPtr& map, LPCSTR lpszNote) {
    POSITION pos = map.GetCount() > 0 ? BEFORE_START_POSITION : NULL;
    CClibPtrList users(10);
    while (pos != NULL) {
        DWORD dwKey = 0;
        void* p = NULL;
        map.GetNext(pos, dwKey, p);
        if (p != NULL) users.AddTail(p);
    }
    map.RemoveAll();
    while (!users.IsEmpty()) static_cast<CTARpcUserInfo*>(users.RemoveHead())->DelRef(lpszNote);
}

void CTARpcUsers::ClearRpcUser() {
    TALog(TALOG_DETAIL, "CTAEngine::ClearRpcUser()");
    DropAll(m_mapUsers, "ClearRpcUser::RPCUserMap");
    DropAll(m_mapTrans, "ClearRpcUser::TransIDMap");
}

UINT CTARpcUsers::GetUserCount() {
    CAutoLock lock(&m_csUsers);
    return m_mapUsers.GetCount();
}

UINT CTARpcUsers::GetTransCount() {
    CAutoLock lock(&m_csTrans);
    return m_mapTrans.GetCount();
}

void CTARpcUsers::CallRelationModule(LPCSTR lpszEvent, void* lpData) {
    PFN_CLIENTNOTIFY pfn = m_pEngine->GetConfig()->m_pfnClientNotify;
    if (pfn == NULL) return;
    TALog(TALOG_DETAIL, "RelationModule(0x%p) CallBack, %s:0x%p", (void*)pfn, lpszEvent, lpData);
    try {
        pfn(m_pEngine, 0, lpszEvent, lpData);
    } catch (...) {
        // Whatever the module throws stays out of the engine.
    }
}
