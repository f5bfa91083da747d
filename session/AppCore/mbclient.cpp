#include "mbclient.h"

#include <sys/stat.h>

#include <cstring>

#include "localcfg.h"
#include "safevcrt.h"
#include "xlog.h"

using zav::mobile::IDataService;
using zav::mobile::ILocalCfg;

namespace {

void CopyText(char* pField, size_t nSize, const char* lpszText) {
    SafeSnprintf(pField, (int)nSize, "%s", lpszText == nullptr ? "" : lpszText);
}

}  // namespace

BOOL MBClientIsFolderId(const char* lpszId) {
    if (lpszId == nullptr || lpszId[0] == '\0') return FALSE;
    size_t n = 0;
    for (const char* p = lpszId; *p != '\0'; ++p, ++n) {
        if (n >= MBCLIENT_MAX_FOLDER_ID) return FALSE;
        const char c = *p;
        const bool bAllowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                              (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
        if (!bAllowed) return FALSE;
    }
    return strstr(lpszId, "..") == nullptr;
}

CMBClient::CMBClient(zav::mobile::IAppCore* pAppCore, DWORD dwKind, const char* lpszSessionName)
    : CEventHookBase(lpszSessionName, pAppCore),
      m_pIAPPCore(pAppCore),
      m_pISession(nullptr),
      m_dwKind(dwKind),
      m_dwLoginInfoSet(0),
      m_dwQSID(0) {
    m_szBranch[0] = m_szZAVID[0] = m_szUID[0] = m_szUserPath[0] = '\0';
    CopyText(m_szSessionName, sizeof(m_szSessionName), lpszSessionName);
    InitCriticalSectionEx(1, &m_csTexts);
    XLOG_CHECK(m_pIAPPCore != NULL);
    zav::mobile::ISessionManager* pManager =
        m_pIAPPCore != nullptr ? m_pIAPPCore->GetSessionManager() : nullptr;
    if (pManager != nullptr) m_pISession = pManager->CreateSession(m_szSessionName);
    XLOG_CHECK(m_pISession != NULL);
    if (m_pISession != nullptr) m_pISession->AddEventHook(static_cast<CEventHookBase*>(this));
}

CMBClient::~CMBClient() {
    // The session may outlive this call (a delivery holds it): it must not
    // call this hook any more.
    if (m_pISession != nullptr) m_pISession->RemoveEventHook(static_cast<CEventHookBase*>(this));
    zav::mobile::ISessionManager* pManager =
        m_pIAPPCore != nullptr ? m_pIAPPCore->GetSessionManager() : nullptr;
    if (pManager != nullptr) pManager->DestroySession(m_szSessionName);
    m_pISession = nullptr;
    DeleteCriticalSection(&m_csTexts);
}

BOOL CMBClient::MatchesZavID(const char* lpszZavID) {
    CAutoLock lock(&m_csTexts);
    return lpszZavID != nullptr && strcmp(m_szZAVID, lpszZavID) == 0;
}

BOOL CMBClient::MatchesUID(const char* lpszUID) {
    CAutoLock lock(&m_csTexts);
    return lpszUID != nullptr && strcmp(m_szUID, lpszUID) == 0;
}

zav::mobile::ISession* CMBClient::GetSession() {
    XLOG_CHECK(m_pISession != NULL);
    return m_pISession;
}

zav::mobile::IDataModel* CMBClient::DataModel() {
    return m_pIAPPCore != nullptr ? m_pIAPPCore->GetDataModel() : nullptr;
}

const char* CMBClient::GetUserPath() {
    XLOG_CHECK(m_szZAVID[0] != '\0');
    const char* lpszId = m_szZAVID;
    if (!MBClientIsFolderId(lpszId)) {
        // The id comes from the server: one that could name another folder
        // (a separator, "..", other bytes, too long) names none.
        if (m_szZAVID[0] != '\0')
            XLOG(XLOG_ERR, 0, "用户ID不能作为目录名(长度%d),使用访客目录", (int)strlen(m_szZAVID));
        lpszId = MBCLIENT_GUEST_ID;
    }
    const char* lpszBase = m_pIAPPCore != nullptr ? m_pIAPPCore->GetUserPath() : "";
    SafeSnprintf(m_szUserPath, sizeof(m_szUserPath), "%suser_%s/", lpszBase, lpszId);
    return m_szUserPath;
}

ILocalCfg* CMBClient::OpenInUserFolder(const char* lpszName, DWORD dwKind, BOOL bReadOnly) {
    zav::mobile::IDataModel* pModel = DataModel();
    if (pModel == nullptr || lpszName == nullptr) return nullptr;
    char szPath[512];
    SafeSnprintf(szPath, sizeof(szPath), "%s%s", GetUserPath(), lpszName);
    return pModel->OpenLocalCfg(szPath, dwKind, bReadOnly);
}

ILocalCfg* CMBClient::GetUserSetCfg() { return OpenInUserFolder("userset.json", CfgType_Json, 0); }
ILocalCfg* CMBClient::GetCacheCfg() { return OpenInUserFolder("cache.json", CfgType_Json, 0); }
ILocalCfg* CMBClient::GetMemCacheCfg() {
    return OpenInUserFolder("memcache.json", CfgType_MemCache, 0);
}
ILocalCfg* CMBClient::OpenUserCfg(const char* lpszName, DWORD dwKind, BOOL bReadOnly) {
    return OpenInUserFolder(lpszName, dwKind, bReadOnly);
}

void CMBClient::CloseUserCfg(const char* lpszName) {
    // Looks the file up and leaves it open, as the core's files stay until
    // the data model goes.
    zav::mobile::IDataModel* pModel = DataModel();
    if (pModel == nullptr || lpszName == nullptr) return;
    char szPath[512];
    SafeSnprintf(szPath, sizeof(szPath), "%s%s", GetUserPath(), lpszName);
    (void)pModel->FindLocalCfg(szPath);
}

void CMBClient::AddEventHook(zav::mobile::IEventHook* pHook) {
    if (m_pISession != nullptr) m_pISession->AddEventHook(pHook);
}

void CMBClient::RemoveEventHook(zav::mobile::IEventHook* pHook) {
    if (m_pISession != nullptr) m_pISession->RemoveEventHook(pHook);
}

int CMBClient::AddCfgHook(const char* lpszPath, zav::mobile::IConfigHook* pHook) {
    zav::mobile::IDataModel* pModel = DataModel();
    ILocalCfg* pCfg = pModel != nullptr ? pModel->FindLocalCfg(lpszPath) : nullptr;
    if (pCfg == nullptr) return 1;
    pCfg->AddHook(pHook);
    return 0;
}

int CMBClient::RemoveCfgHook(const char* lpszPath, zav::mobile::IConfigHook* pHook) {
    zav::mobile::IDataModel* pModel = DataModel();
    ILocalCfg* pCfg = pModel != nullptr ? pModel->FindLocalCfg(lpszPath) : nullptr;
    if (pCfg == nullptr) return 1;
    pCfg->RemoveHook(pHook);
    return 0;
}

IDataService* CMBClient::GetDataService(const char* lpszName) {
    return m_pIAPPCore != nullptr ? m_pIAPPCore->GetDataService(this, lpszName) : nullptr;
}

void CMBClient::SetLoginInfo(const char* lpszZavID, const char* lpszUID, const char* lpszBranch,
                             DWORD dwQSID) {
    {
        CAutoLock lock(&m_csTexts);
        CopyText(m_szZAVID, sizeof(m_szZAVID), lpszZavID);
        CopyText(m_szUID, sizeof(m_szUID), lpszUID);
        CopyText(m_szBranch, sizeof(m_szBranch), lpszBranch);
    }
    const char* lpszFolder = GetUserPath();
    struct stat st;
    if (stat(lpszFolder, &st) != 0) CreateDirectoryTree(lpszFolder);
    m_dwQSID = dwQSID;
    m_dwLoginInfoSet.store(1, std::memory_order_release);
    if (m_pIAPPCore != nullptr) m_pIAPPCore->SetCurActiveClient(m_szZAVID);
}

const char* CMBClient::GetSessionName() {
    return m_pISession != nullptr ? m_pISession->GetName() : "";
}

DWORD CMBClient::OnSendBefore(zav::mobile::ISession* pSession,
                              zav::mobile::SessionEventRecord* pRecord) {
    (void)pRecord;
    if (pSession != m_pISession || pSession == nullptr) return 0;
    if (pSession->IsLoggedIn() && m_dwLoginInfoSet.load(std::memory_order_acquire) == 0) {
        // The login information (ZAVID, UID, branch, firm) has not been set
        // for this logged-in session.
        XLOG(XLOG_WARN, 0, "%s请设置必须信息", "ZAVID/UID");
        XLOG_CHECK(FALSE);
        return 1;
    }
    return 0;
}
