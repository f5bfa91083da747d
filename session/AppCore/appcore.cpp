#include "appcore.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "cfg_keys.h"
#include "clibmisc/rsmanager.h"
#include "datamodel.h"
#include "dataservices.h"
#include "litejson/json.h"
#include "localcfg.h"
#include "mbclient.h"
#include "profile.h"
#include "rovedprops.h"
#include "safevcrt.h"
#include "xlog.h"
#include "zavssmanager.h"

using zav::mobile::IDataService;
using zav::mobile::IEventHook;
using zav::mobile::ILocalCfg;
using zav::mobile::IMBClient;
using zav::mobile::ISession;
using namespace zav::roved::names;

namespace {

// A failed start-up check: the log line and the base library's verify hook.
#define APPCORE_VERIFY(expr)                                    \
    do {                                                        \
        if (!(expr)) {                                          \
            XLOG(XLOG_ERR, -1, "%s %s", #expr, "Must be True"); \
            ClibVerifyFailed(__FILE__, __LINE__, #expr);        \
        }                                                       \
    } while (0)

const char* Text(const char* lpsz) { return lpsz == nullptr ? "" : lpsz; }

IMBClient* ClientAt(CClibPtrArray& clients, int i) { return static_cast<IMBClient*>(clients[i]); }
// Every client of the list is one this core made.
CMBClient* ClientOf(CClibPtrArray& clients, int i) {
    return static_cast<CMBClient*>(ClientAt(clients, i));
}

// "Public"/"LogLevel" of a JSON system configuration: 0 when the file does
// not load (reported through *ppszProblem) or the member is missing or null.
int JsonLogLevel(const std::string& strPath, const char** ppszProblem) {
    struct stat st;
    if (stat(strPath.c_str(), &st) != 0 || st.st_size > LOCALCFG_MAX_FILE_SIZE) {
        *ppszProblem = "too large or unreadable";
        return 0;
    }
    CJson doc;
    if (!doc.LoadFromFile(strPath.c_str(), 936, 936)) {
        *ppszProblem = "cut short or not valid JSON";
        return 0;
    }
    int nLevel = 0;
    HJSONVARIANT hPublic = JsonVariantGetMember(doc.GetRoot(), "Public", FALSE);
    HJSONVARIANT hLevel =
        hPublic != nullptr ? JsonVariantGetMember(hPublic, "LogLevel", FALSE) : nullptr;
    if (hLevel != nullptr && JsonVariantGetType(hLevel) != JT_NULL)
        nLevel = JsonVariantGetInt(hLevel);
    JsonVariantRelease(hLevel);
    JsonVariantRelease(hPublic);
    return nLevel;
}

}  // namespace

CAppCore::CAppCore()
    : m_pAppInfo(nullptr),
      m_pIDataModel(nullptr),
      m_pISessionMag(nullptr),
      m_pSystemCfg(nullptr),
      m_pROVEDCfg(nullptr),
      m_clients(2),
      m_pCurActiveClient(nullptr),
      m_dwNetworkStatus(2),
      m_bCfgEncrypt(0),
      m_bInitialised(0),
      m_bUninitialised(0),
      m_pRSManager(nullptr),
      m_dwNextTimerID(1),
      m_nLogLevel(0) {
    InitCriticalSectionEx(1, &m_cs);
    m_szCurZavID[0] = '\0';
    m_szUserPath[0] = m_szHQCfgPath[0] = m_szSystemFilePath[0] = '\0';
    m_szAppTitle[0] = m_szAppName[0] = m_szDeviceName[0] = m_szUserPathValue[0] = '\0';
}

CAppCore::~CAppCore() {
    // What a missing Uninit left behind is freed all the same, in its order
    // and without holding the lock where it does not.
    Uninit();
    DeleteCriticalSection(&m_cs);
}

CZAVSSManager* CAppCore::CreateSessionManager() { return new (std::nothrow) CZAVSSManager(this); }

// ---- Start and stop ----------------------------------------------------------

int CAppCore::OpenSystemCfg() {
    const std::string strHome = GetHomePath();
    std::string strPath = strHome + LOCALCFG_SYSCFG_JSON;
    const char* lpszProblem = nullptr;
    int nLevel;
    DWORD dwKind;
    struct stat st;
    if (stat(strPath.c_str(), &st) == 0) {
        nLevel = JsonLogLevel(strPath, &lpszProblem);
        dwKind = CfgType_Json;
    } else {
        strPath = strHome + LOCALCFG_SYSCFG_INI;
        nLevel = (int)GetPrivateProfileInt("Public", "LogLevel", 0, strPath.c_str());
        dwKind = CfgType_INI;
    }
    XLogShared().Open(nLevel, GetLogPath(), "DataModule.log", 0);
    if (lpszProblem != nullptr)
        XLOG(XLOG_ERR, 0, "系统配置(%s)%s,使用默认值", strPath.c_str(), lpszProblem);
    if (m_pIDataModel == nullptr) m_pIDataModel = new (std::nothrow) CDataModel(this);
    m_pSystemCfg = m_pIDataModel != nullptr
                       ? m_pIDataModel->OpenLocalCfg(strPath.c_str(), dwKind, FALSE)
                       : nullptr;
    return nLevel;
}

int CAppCore::Init(zav::mobile::IAppInfo* pAppInfo) {
    CAutoLock lock(&m_cs);
    m_pAppInfo = pAppInfo;
    m_nLogLevel = OpenSystemCfg();
    APPCORE_VERIFY(m_pSystemCfg != NULL);

    // The dax files (the enciphered engine configuration) are read under the
    // key the system configuration names, or the packs' own key without one.
    char szDaxKey[73];
    SysCfgGetText(m_pSystemCfg, SysCfg_DaxKey, szDaxKey, sizeof(szDaxKey));
    LocalCfgSetDaxKey(szDaxKey[0] != '\0' ? szDaxKey : nullptr);
    explicit_bzero(szDaxKey, sizeof(szDaxKey));

    m_bCfgEncrypt = m_pSystemCfg != nullptr &&
                    m_pSystemCfg->GetInt("Public", "CfgEncrypt", LOCALCFG_NOROW, 0) == 1;
    m_pROVEDCfg = GetRovedCfg();
    APPCORE_VERIFY(m_pROVEDCfg != NULL);
    if (m_pROVEDCfg != nullptr) {
        // In memory only: the engine writes roved.log from level 2 (NOTICE).
        std::string strLog = std::string(GetLogPath()) + "roved.log";
        m_pROVEDCfg->SetString(ROVED_PATH_LOG, "Path", strLog.c_str(), LOCALCFG_NOROW, 0);
        m_pROVEDCfg->SetString(ROVED_PATH_LOG, "On", "1", LOCALCFG_NOROW, 0);
        if (m_nLogLevel == 0 || m_nLogLevel == 1)
            m_pROVEDCfg->SetString(ROVED_PATH_LOG, "On", "0", LOCALCFG_NOROW, 0);
    }

    if (m_pISessionMag == nullptr) m_pISessionMag = CreateSessionManager();
    const char* lpszOverride = pAppInfo != nullptr ? pAppInfo->GetEngineCfgText() : nullptr;
    std::string strXml = lpszOverride != nullptr && lpszOverride[0] != '\0' ? lpszOverride
                         : m_pROVEDCfg != nullptr ? Text(m_pROVEDCfg->GetCfgString())
                                                  : "";
    const DWORD dwStart = m_pISessionMag != nullptr ? m_pISessionMag->StartEngine(strXml.c_str())
                                                    : (DWORD)SSM_START_NO_ENGINE;
    if (dwStart != 0) {
        XLOG(XLOG_ERR, (int)dwStart, "回话管理器初始化失败");
        Uninit();
        return (int)dwStart;
    }

    DataServicesRegisterAll();
    IDataService* pIDataService = GetDataService(nullptr, "DataCache");
    APPCORE_VERIFY(pIDataService != NULL);
    if (m_pSystemCfg != nullptr &&
        m_pSystemCfg->GetInt("Public", "UseHQDataMaintain", LOCALCFG_NOROW, 0) == 1) {
        pIDataService = GetDataService(nullptr, "HQDataMaintainSvr");
        APPCORE_VERIFY(pIDataService != NULL);
    }
    LoadSessionPolicies();
    if (m_pRSManager == nullptr) m_pRSManager = new (std::nothrow) CSysRSManager(GetHomePath());
    m_bInitialised = 1;
    return 0;
}

// Its services go first (they stop their work and take their hooks off the
// client's session), then the client and its session. Called without the
// core lock: removing a hook waits for a call of it in progress on the
// engine's thread, and such a call may need the core lock.
void CAppCore::ReleaseClient(IMBClient* pClient, CDataModel* pDataModel) {
    if (pDataModel != nullptr) pDataModel->ForgetClient(pClient);
    delete pClient;
}

void CAppCore::Uninit() {
    CZAVSSManager* pManager;
    CDataModel* pDataModel;
    std::vector<IMBClient*> clients;
    {
        CAutoLock lock(&m_cs);
        for (int i = 0; i < m_clients.GetSize(); ++i) clients.push_back(ClientAt(m_clients, i));
        m_clients.SetSize(0);
        m_pCurActiveClient = nullptr;
        pDataModel = m_pIDataModel;
    }
    for (IMBClient* pClient : clients) ReleaseClient(pClient, pDataModel);
    {
        CAutoLock lock(&m_cs);
        m_pIDataModel = nullptr;
        m_pSystemCfg = nullptr;
        m_pROVEDCfg = nullptr;
        pManager = m_pISessionMag;
    }
    // Its data services and configuration files go with it. A service
    // removes its job hook as it goes, waiting for a call of it in progress
    // on the engine's thread, and such a call may need the core lock.
    delete pDataModel;
    // Stopping the engine waits for its completion thread, whose hooks may
    // need the core lock: the lock is not held meanwhile.
    if (pManager != nullptr) pManager->Shutdown();
    {
        CAutoLock lock(&m_cs);
        m_pISessionMag = nullptr;
        m_bUninitialised = 1;
        delete m_pRSManager;
        m_pRSManager = nullptr;
        m_bInitialised = 0;
    }
    delete pManager;
}

// ---- Folders and settings ----------------------------------------------------

const char* CAppCore::GetHomePath() {
    return m_pAppInfo != nullptr ? Text(m_pAppInfo->GetHomePath()) : "";
}
const char* CAppCore::GetTempPath() {
    return m_pAppInfo != nullptr ? Text(m_pAppInfo->GetTempPath()) : "";
}
const char* CAppCore::GetDataPath() {
    return m_pAppInfo != nullptr ? Text(m_pAppInfo->GetDataPath()) : "";
}
const char* CAppCore::GetLogPath() {
    return m_pAppInfo != nullptr ? Text(m_pAppInfo->GetLogPath()) : "";
}

const char* CAppCore::KeptPath(int nKey, char* pBuffer) {
    std::lock_guard<std::mutex> lock(m_keptLock);
    if (pBuffer[0] == '\0') {
        char szValue[48];
        SysCfgGetText(m_pSystemCfg, (SysCfgKeyId)nKey, szValue, sizeof(szValue));
        SafeSnprintf(pBuffer, 256, "%s%s/", GetHomePath(), szValue);
    }
    return pBuffer;
}

const char* CAppCore::KeptName(int nKey, char* pBuffer) {
    std::lock_guard<std::mutex> lock(m_keptLock);
    if (pBuffer[0] == '\0') SysCfgGetText(m_pSystemCfg, (SysCfgKeyId)nKey, pBuffer, 128);
    return pBuffer;
}

const char* CAppCore::GetUserPath() { return KeptPath(SysCfg_UserPath, m_szUserPath); }
const char* CAppCore::GetHQCfgPath() { return KeptPath(SysCfg_hqcfg, m_szHQCfgPath); }
const char* CAppCore::GetSystemFilePath() {
    return KeptPath(SysCfg_SystemFilePath, m_szSystemFilePath);
}
const char* CAppCore::GetAppTitle() { return KeptName(SysCfg_AppTitle, m_szAppTitle); }
const char* CAppCore::GetAppName() { return KeptName(SysCfg_AppName, m_szAppName); }
const char* CAppCore::GetDeviceName() { return KeptName(SysCfg_DeviceName, m_szDeviceName); }

INT64 CAppCore::GetUserPathValue() {
    std::lock_guard<std::mutex> lock(m_keptLock);
    if (m_szUserPathValue[0] == '\0')
        SysCfgGetText(m_pSystemCfg, SysCfg_UserPath, m_szUserPathValue, sizeof(m_szUserPathValue));
    return (INT64)atol(m_szUserPathValue);
}

// ---- Configuration files -----------------------------------------------------

ILocalCfg* CAppCore::GetSystemCfg() {
    XLOG_CHECK(m_pSystemCfg != NULL);
    return m_pSystemCfg;
}

ILocalCfg* CAppCore::GetRovedCfg() {
    XLOG_CHECK(m_pIDataModel != NULL);
    return OpenLocalCfg(SysCfgRovedFileName(m_bCfgEncrypt ? 1 : 0), CfgType_XML, nullptr, FALSE);
}

ILocalCfg* CAppCore::GetMemCacheCfg() {
    XLOG_CHECK(m_pIDataModel != NULL);
    return OpenLocalCfg(LOCALCFG_MEMCACHE, CfgType_MemCache, nullptr, FALSE);
}

ILocalCfg* CAppCore::OpenLocalCfg(const char* lpszName, DWORD dwKind, const char* lpszFolder,
                                  BOOL bReadOnly) {
    if (m_pIDataModel == nullptr || lpszName == nullptr) return nullptr;
    std::string strPath =
        std::string(lpszFolder != nullptr ? lpszFolder : GetHomePath()) + lpszName;
    return m_pIDataModel->OpenLocalCfg(strPath.c_str(), dwKind, bReadOnly);
}

void CAppCore::CloseLocalCfg(const char* lpszName, const char* lpszFolder) {
    if (m_pIDataModel == nullptr || lpszName == nullptr) return;
    std::string strPath =
        std::string(lpszFolder != nullptr ? lpszFolder : GetHomePath()) + lpszName;
    m_pIDataModel->CloseLocalCfg(strPath.c_str());
}

// ---- Hooks -------------------------------------------------------------------

// Data services add their hooks from their constructors, which run under the
// data model's lock, while Init holds the core lock and asks the data model
// for services: the session manager (which has its own lock) is therefore
// called without the core lock, so the two locks are never taken in both
// orders.
int CAppCore::AddEventHook(IEventHook* pIEventHook) {
    CZAVSSManager* pManager;
    {
        CAutoLock lock(&m_cs);
        pManager = m_pISessionMag;
    }
    XLOG_CHECK(pManager != NULL && pIEventHook != NULL);
    if (pManager != nullptr && pIEventHook != nullptr) pManager->AddEventHook(pIEventHook);
    return 0;
}

int CAppCore::RemoveEventHook(IEventHook* pIEventHook) {
    CZAVSSManager* pManager;
    {
        CAutoLock lock(&m_cs);
        pManager = m_pISessionMag;
    }
    XLOG_CHECK(pManager != NULL && pIEventHook != NULL);
    if (pManager != nullptr && pIEventHook != nullptr) pManager->RemoveEventHook(pIEventHook);
    return 0;
}

int CAppCore::AddClientEventHook(IEventHook* pIEventHook, IMBClient* pIMBClient) {
    XLOG_CHECK(m_pISessionMag != NULL && pIEventHook != NULL && pIMBClient != NULL);
    if (pIEventHook != nullptr && pIMBClient != nullptr) pIMBClient->AddEventHook(pIEventHook);
    return 0;
}

// The removal waits for a call of the hook in progress on another thread,
// which may need the core lock: the client is called without it.
int CAppCore::RemoveClientEventHook(IEventHook* pIEventHook, IMBClient* pIMBClient) {
    {
        CAutoLock lock(&m_cs);
        XLOG_CHECK(m_pISessionMag != NULL && pIEventHook != NULL && pIMBClient != NULL);
    }
    if (pIEventHook != nullptr && pIMBClient != nullptr) pIMBClient->RemoveEventHook(pIEventHook);
    return 0;
}

int CAppCore::AddCfgHook(zav::mobile::IConfigHook* pICfgHook) {
    XLOG_CHECK(m_pIDataModel != NULL && pICfgHook != NULL);
    if (m_pIDataModel == nullptr || pICfgHook == nullptr) return 0;
    return m_pIDataModel->AddCfgHook(pICfgHook);
}

int CAppCore::RemoveCfgHook(zav::mobile::IConfigHook* pICfgHook) {
    XLOG_CHECK(m_pIDataModel != NULL && pICfgHook != NULL);
    if (m_pIDataModel == nullptr || pICfgHook == nullptr) return 0;
    return m_pIDataModel->RemoveCfgHook(pICfgHook);
}

// ---- Data services -------------------------------------------------------------

IDataService* CAppCore::GetDataService(IMBClient* pClient, const char* lpszName) {
    XLOG_CHECK(m_pIDataModel != NULL);
    return m_pIDataModel != nullptr ? m_pIDataModel->GetDataService(pClient, lpszName) : nullptr;
}

IDataService* CAppCore::GetSessionDataService(ISession* pSession, const char* lpszName) {
    return GetDataService(FindClientBySession(pSession), lpszName);
}

int CAppCore::CallDataService(IMBClient* pClient, const char* lpszService, const char* pBody,
                              DWORD dwBodyLength, char* pAnswer, DWORD dwAnswerSize,
                              UINT64 u64JobData) {
    if (lpszService == nullptr) return 0;
    // A service that could not be made answers 1 (failure).
    if (strcmp(lpszService, "CfgService") == 0) {
        IDataService* s = GetDataService(pClient, "CfgService");
        if (s == nullptr) return 1;
        return s->Execute("CfgData", pBody, dwBodyLength, pAnswer, dwAnswerSize);
    }
    if (strcmp(lpszService, "HQDataService") == 0) {
        IDataService* s = GetDataService(pClient, "HQDataService");
        if (s == nullptr) return 1;
        int r = s->SetOption("RedirectData", 0, pBody);
        if (r == 0) r = s->Run(u64JobData, "", 0);
        return r;
    }
    if (strcmp(lpszService, "SelfStockDS") == 0) {
        const std::string strBody(pBody != nullptr ? pBody : "",
                                  pBody != nullptr ? dwBodyLength : 0);
        HJSONVARIANT hRoot = JsonVariantParse(strBody.c_str(), 936, 936);
        if (hRoot == nullptr || JsonVariantGetType(hRoot) == JT_NULL) {
            JsonVariantRelease(hRoot);
            return 1;
        }
        HJSONVARIANT hGroup = JsonVariantGetMember(hRoot, "GroupName", FALSE);
        HJSONVARIANT hChange = JsonVariantGetMember(hRoot, "LocalChange", FALSE);
        const std::string strGroup = JsonVariantGetString(hGroup, TRUE);
        const BOOL bChange = JsonVariantGetBool(hChange);
        JsonVariantRelease(hChange);
        JsonVariantRelease(hGroup);
        JsonVariantRelease(hRoot);
        IDataService* s = GetDataService(pClient, "SelfStockDS");
        if (s == nullptr) return 1;
        int r = s->SetOption("GroupName", strGroup.c_str(), bChange);
        if (r == 0) r = s->Run(0, "", 0);
        return r;
    }
    return 0;
}

void CAppCore::ClearCache() {
    CDataModel* pModel = m_pIDataModel;
    if (pModel != nullptr) {
        if (IDataService* pCache = pModel->FindDataService(nullptr, "DataCache"))
            pCache->SetOption("ClearCache");
    }
    DeleteFiles(GetTempPath(), "*.zip");
    DeleteFiles(GetTempPath(), "*.ZIP");
}

// ---- Clients -------------------------------------------------------------------

IMBClient* CAppCore::CreateMBClient(DWORD dwKind, const char* lpszSessionName) {
    CAutoLock lock(&m_cs);
    CMBClient* pClient = new (std::nothrow) CMBClient(this, dwKind, lpszSessionName);
    if (pClient == nullptr) return nullptr;
    m_clients.SetAtGrow(m_clients.GetSize(), static_cast<IMBClient*>(pClient));
    return pClient;
}

void CAppCore::DeleteMBClient(const char* lpszSessionName) {
    if (lpszSessionName == nullptr) return;
    IMBClient* pGone = nullptr;
    CDataModel* pDataModel;
    {
        CAutoLock lock(&m_cs);
        pDataModel = m_pIDataModel;
        for (int i = 0; i < m_clients.GetSize() && pGone == nullptr; ++i) {
            IMBClient* pClient = ClientAt(m_clients, i);
            if (strcmp(pClient->GetSessionName(), lpszSessionName) != 0) continue;
            m_clients.RemoveAt(i);
            // The current client must not outlive its object.
            if (m_pCurActiveClient == pClient) m_pCurActiveClient = nullptr;
            pGone = pClient;
        }
    }
    if (pGone != nullptr) ReleaseClient(pGone, pDataModel);
}

IMBClient* CAppCore::FindClientByUID(const char* lpszUID) {
    if (lpszUID == nullptr) return nullptr;
    CAutoLock lock(&m_cs);
    for (int i = 0; i < m_clients.GetSize(); ++i) {
        if (ClientOf(m_clients, i)->MatchesUID(lpszUID)) return ClientAt(m_clients, i);
    }
    return nullptr;
}

IMBClient* CAppCore::FindClientByZavID(const char* lpszZavID) {
    if (lpszZavID == nullptr) return nullptr;
    CAutoLock lock(&m_cs);
    for (int i = 0; i < m_clients.GetSize(); ++i) {
        if (ClientOf(m_clients, i)->MatchesZavID(lpszZavID)) return ClientAt(m_clients, i);
    }
    return nullptr;
}

IMBClient* CAppCore::FindClientBySession(ISession* pSession) {
    if (pSession == nullptr) return nullptr;
    CAutoLock lock(&m_cs);
    for (int i = 0; i < m_clients.GetSize(); ++i) {
        if (ClientAt(m_clients, i)->GetSession() == pSession) return ClientAt(m_clients, i);
    }
    return nullptr;
}

IMBClient* CAppCore::FindClientBySessionName(const char* lpszName) {
    if (lpszName == nullptr) return nullptr;
    CAutoLock lock(&m_cs);
    for (int i = 0; i < m_clients.GetSize(); ++i) {
        ISession* pSession = ClientAt(m_clients, i)->GetSession();
        if (pSession != nullptr && strcmp(pSession->GetName(), lpszName) == 0)
            return ClientAt(m_clients, i);
    }
    return nullptr;
}

int CAppCore::GetClients(IMBClient** ppClients, int nCapacity) {
    CAutoLock lock(&m_cs);
    const int nCount = m_clients.GetSize();
    for (int i = 0; ppClients != nullptr && i < nCount && i < nCapacity; ++i)
        ppClients[i] = ClientAt(m_clients, i);
    return nCount;
}

void CAppCore::SetCurActiveClient(const char* pszZAVID) {
    CAutoLock lock(&m_cs);
    pszZAVID = Text(pszZAVID);
    XLOG_CHECK(pszZAVID[0] != '\0');
    SafeSnprintf(m_szCurZavID, sizeof(m_szCurZavID), "%s", pszZAVID);
    m_pCurActiveClient = FindClientByZavID(m_szCurZavID);
    XLOG_CHECK(m_pCurActiveClient != NULL);
}

IMBClient* CAppCore::GetCurActionClient() {
    CAutoLock lock(&m_cs);
    XLOG_CHECK(m_pCurActiveClient != NULL);
    return m_pCurActiveClient;
}

zav::mobile::ISessionManager* CAppCore::GetSessionManager() {
    XLOG_CHECK(m_pISessionMag != NULL);
    return m_pISessionMag;
}

zav::mobile::IDataModel* CAppCore::GetDataModel() {
    XLOG_CHECK(m_pIDataModel != NULL);
    return m_pIDataModel;
}

// ---- Network and engine configuration ------------------------------------------

void CAppCore::SetNetworkStatus(DWORD dwStatus) {
    {
        CAutoLock lock(&m_cs);
        for (int i = 0; i < m_clients.GetSize(); ++i) {
            if (ISession* pSession = ClientAt(m_clients, i)->GetSession())
                pSession->SetOption("ChangeNet");
        }
    }
    m_dwNetworkStatus = dwStatus;
}

int CAppCore::UpdateEngineCfg(int nKind) {
    if (nKind != 1) return 0;
    const char* lpszOverride = m_pAppInfo != nullptr ? Text(m_pAppInfo->GetEngineCfgText()) : "";
    const size_t nOverride = strlen(lpszOverride);
    const size_t nSize = nOverride > 131073 ? nOverride + 1 : 131073;
    char* pText = new (std::nothrow) char[nSize];
    if (pText == nullptr) return 0;
    pText[0] = '\0';
    if (nOverride != 0) {
        memcpy(pText, lpszOverride, nOverride + 1);
    } else if (m_pROVEDCfg != nullptr) {
        m_pROVEDCfg->GetCfgText(pText, (int)nSize);
    }
    zav::roved::IEngine* pEngine =
        m_pISessionMag != nullptr ? m_pISessionMag->GetEngine() : nullptr;
    if (pEngine != nullptr)
        SetProperty(pEngine, kConfigXml, (const char*)pText, (DWORD)strlen(pText));
    delete[] pText;
    return 0;
}
