#include "datamodel.h"

#include <cstring>
#include <new>
#include <vector>

#include "dataservicebase.h"
#include "localcfg_kinds.h"
#include "xlog.h"

using zav::mobile::IDataService;
using zav::mobile::ILocalCfg;
using zav::mobile::IMBClient;
using zav::mobile::ISession;

namespace {

struct ServiceFactory {
    const char* lpszName;
    PFN_CREATEDATASERVICE pfnCreate;
};

// The factory table; the functions are given by the services' own code.
ServiceFactory g_factories[] = {
    {"SelfStockDS", nullptr},       {"HQDataService", nullptr}, {"CfgService", nullptr},
    {"UpgradeService", nullptr},    {"DataCache", nullptr},     {"ErrorSvc", nullptr},
    {"HQDataMaintainSvr", nullptr},
};
CRITICAL_SECTION* FactoryLock() {
    static CRITICAL_SECTION* s_pLock = [] {
        static CRITICAL_SECTION cs;
        InitCriticalSectionEx(1, &cs);
        return &cs;
    }();
    return s_pLock;
}

ServiceFactory* FindFactory(const char* lpszName) {
    if (lpszName == nullptr) return nullptr;
    for (ServiceFactory& f : g_factories) {
        if (strcmp(f.lpszName, lpszName) == 0) return &f;
    }
    return nullptr;
}

// A client key written as a number in log lines.
int KeyNumber(IMBClient* pClientKey) { return (int)(intptr_t)pClientKey; }

}  // namespace

BOOL DataModelRegisterService(const char* lpszName, PFN_CREATEDATASERVICE pfnCreate) {
    CAutoLock lock(FactoryLock());
    ServiceFactory* pFactory = FindFactory(lpszName);
    if (pFactory == nullptr) return FALSE;
    pFactory->pfnCreate = pfnCreate;
    return TRUE;
}

BOOL DataModelRegisterServiceIfAbsent(const char* lpszName, PFN_CREATEDATASERVICE pfnCreate) {
    CAutoLock lock(FactoryLock());
    ServiceFactory* pFactory = FindFactory(lpszName);
    if (pFactory == nullptr) return FALSE;
    if (pFactory->pfnCreate == nullptr) pFactory->pfnCreate = pfnCreate;
    return TRUE;
}

CDataModel::CDataModel(zav::mobile::IAppCore* pAppCore)
    : m_pIAppCore(pAppCore), m_mapServices(10, 4), m_mapFiles(10) {
    XLOG_CHECK(m_pIAppCore != NULL);
    m_mapServices.InitHashTable(17, FALSE);
    m_mapFiles.InitHashTable(17, FALSE);
    InitCriticalSectionEx(1, &m_cs);
}

// The services are deleted without the lock: a service removes its job hook
// as it goes, which waits for a hook call in progress, and such a call may
// need this lock (a configuration file, another service).
CDataModel::~CDataModel() {
    CClibPtrList services(10);
    EnterCriticalSection(&m_cs);
    POSITION pos = m_mapServices.GetCount() > 0 ? BEFORE_START_POSITION : nullptr;
    while (pos != nullptr) {
        void* pKey = nullptr;
        void* pValue = nullptr;
        m_mapServices.GetNext(pos, pKey, pValue);
        CClibMapStrToPtr* pNames = static_cast<CClibMapStrToPtr*>(pValue);
        if (pNames == nullptr) continue;
        POSITION posName = pNames->GetCount() > 0 ? BEFORE_START_POSITION : nullptr;
        while (posName != nullptr) {
            CClibString strName;
            void* pService = nullptr;
            pNames->GetNext(posName, strName, pService);
            // Out of memory for the list: deleted here, under the lock.
            if (services.AddTail(pService) == nullptr) delete static_cast<IDataService*>(pService);
        }
        pNames->RemoveAll();
        delete pNames;
    }
    m_mapServices.RemoveAll();
    LeaveCriticalSection(&m_cs);
    while (!services.IsEmpty()) delete static_cast<IDataService*>(services.RemoveHead());
    EnterCriticalSection(&m_cs);
    pos = m_mapFiles.GetCount() > 0 ? BEFORE_START_POSITION : nullptr;
    while (pos != nullptr) {
        CClibString strPath;
        void* pValue = nullptr;
        m_mapFiles.GetNext(pos, strPath, pValue);
        ILocalCfg* thepILocalCfg = static_cast<ILocalCfg*>(pValue);
        XLOG_CHECK(thepILocalCfg != NULL);
        if (thepILocalCfg == nullptr) continue;
        thepILocalCfg->RemoveAllHooks();
        delete thepILocalCfg;
    }
    m_mapFiles.RemoveAll();
    LeaveCriticalSection(&m_cs);
    DeleteCriticalSection(&m_cs);
}

// ---- Configuration files ---------------------------------------------------

ILocalCfg* CDataModel::OpenLocalCfg(const char* lpszPath, DWORD dwKind, BOOL bReadOnly) {
    if (lpszPath == nullptr) return nullptr;
    CAutoLock lock(&m_cs);
    if (void* p = m_mapFiles.GetValue(lpszPath)) return static_cast<ILocalCfg*>(p);
    // Reads a JSON or XML file at once; the dax extension makes it enciphered.
    CLocalCfgBase* pCfg = CreateLocalCfg(dwKind, lpszPath, bReadOnly);
    if (pCfg == nullptr) return nullptr;
    m_mapFiles.SetAt(lpszPath, static_cast<ILocalCfg*>(pCfg));
    XLOG(XLOG_INFO, 0, "创建(%s)配置", lpszPath);
    return pCfg;
}

ILocalCfg* CDataModel::FindLocalCfg(const char* lpszPath) {
    if (lpszPath == nullptr) return nullptr;
    CAutoLock lock(&m_cs);
    return static_cast<ILocalCfg*>(m_mapFiles.GetValue(lpszPath));
}

void CDataModel::CloseLocalCfg(const char* lpszPath) {
    if (lpszPath == nullptr) return;
    CAutoLock lock(&m_cs);
    ILocalCfg* pCfg = static_cast<ILocalCfg*>(m_mapFiles.GetValue(lpszPath));
    if (pCfg == nullptr) return;
    pCfg->ClearCfg();
    XLOG(XLOG_INFO, 0, "释放(%s)配置", lpszPath);
}

template <typename Fn>
void CDataModel::ForEachFile(Fn fn) {
    CAutoLock lock(&m_cs);
    POSITION pos = m_mapFiles.GetCount() > 0 ? BEFORE_START_POSITION : nullptr;
    while (pos != nullptr) {
        CClibString strPath;
        void* pValue = nullptr;
        m_mapFiles.GetNext(pos, strPath, pValue);
        if (pValue != nullptr) fn(static_cast<ILocalCfg*>(pValue));
    }
}

int CDataModel::AddCfgHook(zav::mobile::IConfigHook* pHook) {
    ForEachFile([pHook](ILocalCfg* pCfg) { pCfg->AddHook(pHook); });
    return 0;
}

int CDataModel::RemoveCfgHook(zav::mobile::IConfigHook* pHook) {
    ForEachFile([pHook](ILocalCfg* pCfg) { pCfg->RemoveHook(pHook); });
    return 0;
}

// ---- Data services ---------------------------------------------------------

IDataService* CDataModel::CreateService(IMBClient* pClientKey, const char* lpszName) {
    PFN_CREATEDATASERVICE pfnCreate = nullptr;
    {
        CAutoLock lock(FactoryLock());
        if (ServiceFactory* pFactory = FindFactory(lpszName)) pfnCreate = pFactory->pfnCreate;
    }
    IDataService* pService = pfnCreate != nullptr ? pfnCreate(pClientKey, m_pIAppCore) : nullptr;
    if (pService == nullptr)
        XLOG(XLOG_WARN, 0, "连接(%d)创建数据服务%s失败", KeyNumber(pClientKey), lpszName);
    return pService;
}

IDataService* CDataModel::GetDataService(IMBClient* pClientKey, const char* lpszName) {
    if (lpszName == nullptr) return nullptr;
    CAutoLock lock(&m_cs);
    void* pValue = nullptr;
    CClibMapStrToPtr* thepDSName2DS = nullptr;
    if (m_mapServices.Lookup(pClientKey, pValue)) {
        thepDSName2DS = static_cast<CClibMapStrToPtr*>(pValue);
        XLOG_CHECK(thepDSName2DS != NULL);
        if (thepDSName2DS == nullptr) return nullptr;
        void* pService = nullptr;
        if (thepDSName2DS->Lookup(lpszName, pService)) {
            if (pService == nullptr) XLOG(XLOG_NOTICE, 0, "创建数据服务(%s)失败", lpszName);
            return static_cast<IDataService*>(pService);
        }
    } else {
        XLOG(XLOG_INFO, 0, "添加(%d)数据模型管理", KeyNumber(pClientKey));
        thepDSName2DS = new (std::nothrow) CClibMapStrToPtr(10);
        if (thepDSName2DS == nullptr) return nullptr;
        thepDSName2DS->InitHashTable(17, FALSE);
        m_mapServices.SetAt(pClientKey, thepDSName2DS);
    }
    IDataService* pService = CreateService(pClientKey, lpszName);
    if (pService == nullptr) return nullptr;
    thepDSName2DS->SetAt(lpszName, pService);
    XLOG(XLOG_INFO, 0, "创建(%d)数据服务(%s)", KeyNumber(pClientKey), lpszName);
    return pService;
}

namespace {

// Every service of a name table, into the list.
void CollectServices(CClibMapStrToPtr* pNames, std::vector<IDataService*>* pServices) {
    POSITION pos = pNames->GetCount() > 0 ? BEFORE_START_POSITION : nullptr;
    while (pos != nullptr) {
        CClibString strName;
        void* pService = nullptr;
        pNames->GetNext(pos, strName, pService);
        if (pService != nullptr) pServices->push_back(static_cast<IDataService*>(pService));
    }
}

}  // namespace

// The services are called and deleted without the lock, as in the
// destructor: deleting one waits for a call of its hook in progress.
void CDataModel::ForgetClient(IMBClient* pClient) {
    if (pClient == nullptr) return;
    std::vector<IDataService*> all, own;
    {
        CAutoLock lock(&m_cs);
        POSITION pos = m_mapServices.GetCount() > 0 ? BEFORE_START_POSITION : nullptr;
        while (pos != nullptr) {
            void* pKey = nullptr;
            void* pValue = nullptr;
            m_mapServices.GetNext(pos, pKey, pValue);
            if (pValue != nullptr) CollectServices(static_cast<CClibMapStrToPtr*>(pValue), &all);
        }
        void* pValue = nullptr;
        if (m_mapServices.Lookup(pClient, pValue)) {
            CClibMapStrToPtr* pNames = static_cast<CClibMapStrToPtr*>(pValue);
            m_mapServices.RemoveKey(pClient);
            if (pNames != nullptr) {
                CollectServices(pNames, &own);
                pNames->RemoveAll();
                delete pNames;
            }
            XLOG(XLOG_INFO, 0, "删除(%d)数据模型管理", KeyNumber(pClient));
        }
    }
    ISession* pSession = pClient->GetSession();
    for (IDataService* pService : all) {
        if (auto* pBase = dynamic_cast<zav::mobile::CDataServiceBase*>(pService))
            pBase->OnClientGone(pClient, pSession);
    }
    for (IDataService* pService : own) delete pService;
}

IDataService* CDataModel::FindDataService(IMBClient* pClientKey, const char* lpszName) {
    if (lpszName == nullptr) return nullptr;
    CAutoLock lock(&m_cs);
    void* pValue = nullptr;
    if (!m_mapServices.Lookup(pClientKey, pValue) || pValue == nullptr) return nullptr;
    return static_cast<IDataService*>(static_cast<CClibMapStrToPtr*>(pValue)->GetValue(lpszName));
}

IDataService* CDataModel::GetSessionDataService(zav::mobile::ISession* pSession,
                                                const char* lpszName) {
    IMBClient* pClient =
        m_pIAppCore != nullptr ? m_pIAppCore->FindClientBySession(pSession) : nullptr;
    return GetDataService(pClient, lpszName);
}
