// The engine's public face: the job class table, the handle, CreateInstance,
// the engine's own properties and the making of clients, jobs and queues.
#include <cstring>

#include "mlang/mlang.h"
#include "rovedcore.h"
#include "safevcrt.h"
#include "talog.h"

// ---------------------------------------------------------------------------
// Job class table and client types

static TAJOBCLASS g_aJobClasses[TAENGINE_JOB_CLASSES + 1] = {
    {"CTAJob_Open", NULL},
    {"CTAJob_HeartBeat", NULL},
    {"CTAJob_Pushing", NULL},
    {"CTAJob_Close", NULL},
    {"CTAJob_CloseEx", NULL},
    {"CTAJob_Closed", NULL},
    {"CTAJob_RAW", NULL},
    {"CTAJob_OpenEx", NULL},
    {"CTAJob_OpenRPCEx", NULL},
    {"CTAJob_InetTouch", NULL},
    {"CTAJob_InetSSLShake", NULL},
    {"CTAJob_InetKwL", NULL},
    {"CTAJob_InetTJS", NULL},
    {"CTAJob_IX", NULL},
    {"CTAJob_Redirect", NULL},
    {"CTAJob_Version", NULL},
    {"CTAJob_PushingX7ByRoute", NULL},
    {"CTAJob_PushingX7ByRoam", NULL},
    {"CTAJob_PushingX7ByChain", NULL},
    {"CTAJob_CheckACC", NULL},
    {"CTAJob_RPCInvoke", NULL},
    {"CTAJob_RPCTouch", NULL},
    {"CTAJob_RPCSessionKey", NULL},
    {"CTAJob_RPCLogin", NULL},
    {"CTAJob_TFSUpLoad", NULL},
    {"CTAJob_TFSUpLoadEx", NULL},
    {"CTAJob_TFSDownLoad", NULL},
    {"CTAJob_TFSDownLoadEx", NULL},
    {"CTAJob_TFSDelete", NULL},
    {"CTAJob_Time", NULL},
    {"CTAJob_Null", NULL},
    {"CTAJob_5xhKeepAlive", NULL},
    {"CTAJob_5xhSSLTouch", NULL},
    {"CTAJob_5xhSSLShake", NULL},
    {"CTAJob_5xHttp", NULL},
    {"CTAJob_5xhOpen", NULL},  // connect, touch and shake as one job
    {"CTAJob_DI50_GetServerInfo", NULL},
    {"CTAJob_DI50_PreLogin", NULL},
    {"CTAJob_DI50_Login", NULL},
    {"CTAJob_DI50_RawCall", NULL},
    {"CTAJob_DI50_SimpCall", NULL},
    {"CTAJob_DI50_FuncCall", NULL},
    {NULL, NULL},
};

typedef struct tagTACLIENTTYPE {
    LPCSTR lpszType;
    const CRuntimeClass* pClientClass;
    const CRuntimeClass* pIdentityClass;
} TACLIENTTYPE;

static TACLIENTTYPE g_aClientTypes[] = {
    {"CT_INET", NULL, NULL},
    {"CT_RPC", NULL, NULL},
    {"CT_5X", NULL, NULL},
    {"CT_5XH", NULL, NULL},
};

// The tables are filled once, before any engine is made; the records they
// point to are constant data.
static CRITICAL_SECTION* TableLock() {
    static CRITICAL_SECTION* s_pLock = [] {
        static CRITICAL_SECTION cs;
        InitCriticalSectionEx(1, &cs);
        return &cs;
    }();
    return s_pLock;
}

const TAJOBCLASS* TAGetJobClassTable() { return g_aJobClasses; }

namespace {

// The table's entries by name, found through a hash of the name: every job
// made looks its class up, and the names share a long common prefix that a
// walk of the table would compare over and over. Built once; the names never
// change. A name listed twice finds its first entry, as the walk would.
class CJobClassIndex {
public:
    CJobClassIndex() {
        for (const TAJOBCLASS* p = g_aJobClasses; p->lpszName != NULL; ++p) {
            UINT i = HashOf(p->lpszName);
            while (m_aSlots[i] != NULL && strcmp(m_aSlots[i]->lpszName, p->lpszName) != 0)
                i = (i + 1) & (kSlots - 1);
            if (m_aSlots[i] == NULL) m_aSlots[i] = p;
        }
    }

    const TAJOBCLASS* Find(LPCSTR lpszName) const {
        for (UINT i = HashOf(lpszName); m_aSlots[i] != NULL; i = (i + 1) & (kSlots - 1))
            if (strcmp(m_aSlots[i]->lpszName, lpszName) == 0) return m_aSlots[i];
        return NULL;
    }

private:
    enum { kSlots = 256 };  // a power of two, well above the table's size
    static_assert(kSlots > 2 * TAENGINE_JOB_CLASSES, "the index keeps free slots");

    static UINT HashOf(LPCSTR lpszName) {
        UINT h = 2166136261u;
        for (const BYTE* p = (const BYTE*)lpszName; *p != 0; ++p) h = (h ^ *p) * 16777619u;
        return h & (kSlots - 1);
    }

    const TAJOBCLASS* m_aSlots[kSlots] = {};
};

}  // namespace

const TAJOBCLASS* TAFindJobClass(LPCSTR lpszName) {
    if (lpszName == NULL) return NULL;
    static const CJobClassIndex s_index;
    return s_index.Find(lpszName);
}

BOOL TARegisterJobClass(LPCSTR lpszName, const CRuntimeClass* pClass) {
    if (lpszName == NULL || pClass == NULL || !pClass->IsDerivedFrom(RTCLASS(CTAJob))) return FALSE;
    CAutoLock lock(TableLock());
    for (TAJOBCLASS* p = g_aJobClasses; p->lpszName != NULL; ++p) {
        if (strcmp(p->lpszName, lpszName) == 0) {
            p->pClass = pClass;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL TARegisterJobClasses(const TAJOBCLASS* pJobs, size_t nJobs) {
    BOOL bAll = pJobs != NULL || nJobs == 0;
    for (size_t i = 0; pJobs != NULL && i < nJobs; ++i)
        if (!TARegisterJobClass(pJobs[i].lpszName, pJobs[i].pClass)) bAll = FALSE;
    return bAll;
}

static const CRuntimeClass* g_pPeerClass = NULL;
static TATRADEMODELFACTORY g_TradeModelFactory = {NULL, NULL};

static const TACLIENTTYPE* FindClientType(LPCSTR lpszType) {
    if (lpszType == NULL) return NULL;
    for (const TACLIENTTYPE& t : g_aClientTypes)
        if (strcmp(t.lpszType, lpszType) == 0) return &t;
    return NULL;
}

BOOL TARegisterClientClass(LPCSTR lpszType, const CRuntimeClass* pClientClass,
                           const CRuntimeClass* pIdentityClass) {
    if (pClientClass == NULL || !pClientClass->IsDerivedFrom(RTCLASS(CTAClient))) return FALSE;
    CAutoLock lock(TableLock());
    TACLIENTTYPE* pType = const_cast<TACLIENTTYPE*>(FindClientType(lpszType));
    if (pType == NULL) return FALSE;
    pType->pClientClass = pClientClass;
    pType->pIdentityClass = pIdentityClass;
    return TRUE;
}

const CRuntimeClass* TAGetClientClass(LPCSTR lpszType) {
    CAutoLock lock(TableLock());
    const TACLIENTTYPE* pType = FindClientType(lpszType);
    return pType != NULL ? pType->pClientClass : NULL;
}

const CRuntimeClass* TAGetIdentityClassOf(const CRuntimeClass* pClientClass) {
    CAutoLock lock(TableLock());
    for (const TACLIENTTYPE& t : g_aClientTypes)
        if (t.pClientClass == pClientClass) return t.pIdentityClass;
    return NULL;
}

BOOL TARegisterPeerClass(const CRuntimeClass* pPeerClass) {
    CAutoLock lock(TableLock());
    g_pPeerClass = pPeerClass;
    return pPeerClass != NULL;
}

void TARegisterTradeModelFactory(const TATRADEMODELFACTORY* pFactory) {
    CAutoLock lock(TableLock());
    if (pFactory != NULL)
        g_TradeModelFactory = *pFactory;
    else
        g_TradeModelFactory = TATRADEMODELFACTORY{NULL, NULL};
}

// ---------------------------------------------------------------------------
// The handle

namespace zav {
namespace roved {

void Engine::_release() {
    CTAEngine* pEngine = m_pEngine;
    m_pEngine = NULL;
    delete this;
    if (pEngine == NULL) return;
    // An engine let go without ClearupEx: completed jobs nobody took would
    // keep it alive.
    pEngine->ReleaseQueuedJobs();
    pEngine->Release();
}

int Engine::_set(const char* lpszName, va_list& args) { return m_pEngine->_set(lpszName, args); }
int Engine::_get(const char* lpszName, va_list& args) { return m_pEngine->_get(lpszName, args); }
BOOL Engine::StartupEx(char* lpszError, DWORD dwCapacity) {
    return m_pEngine->StartupEx(lpszError, dwCapacity);
}
void Engine::ShutdownEx(DWORD dwWaitSeconds) {
    // The relation module, when one is loaded, learns of the stop first.
    m_pEngine->CallRelationModule("ShutDown", static_cast<IEngine*>(this));
    m_pEngine->ShutdownEx(dwWaitSeconds);
}
void Engine::ClearupEx() { m_pEngine->ClearupEx(); }
IClient* Engine::QueryClient(const char* lpszUniqueName) {
    return m_pEngine->QueryClient(lpszUniqueName);
}
IClient* Engine::CreateClient(const char* lpszType, DWORD dwClusterID) {
    return m_pEngine->CreateClient(lpszType, dwClusterID);
}
IJob* Engine::CreateJob(IClient* pClient, const char* lpszClass, DWORD dwKind, DWORD dwFlags,
                        UINT64 u64Data, IJobQueue* pQueue) {
    return m_pEngine->CreateJob(pClient, lpszClass, dwKind, dwFlags, u64Data, pQueue);
}
IJobQueue* Engine::QueryJobQueue(const char* lpszName) {
    return m_pEngine->QueryJobQueue(lpszName);
}
IJobQueue* Engine::CreateJobQueue(const char* lpszName, PFN_JOBNOTIFY pfnNotify, void* lpContext,
                                  BYTE bMerge, BYTE bSync) {
    return m_pEngine->CreateJobQueue(lpszName, pfnNotify, lpContext, bMerge, bSync);
}
void* Engine::CreateRpcUser(const char* lpszVUserData, const char* lpszDevice,
                            const char* lpszBuildName, const char* lpszEthernetIp,
                            const char* lpszInternetIp, const char* lpszMAC, WORD wClientType,
                            const char* lpszClientVer, DWORD dwServerID, DWORD dwSessionID) {
    return m_pEngine->GetRpcUsers()->CreateRpcUser(
        lpszVUserData, lpszDevice, lpszBuildName, lpszEthernetIp, lpszInternetIp, lpszMAC,
        wClientType, lpszClientVer, dwServerID, dwSessionID);
}
void Engine::RemoveRpcUser(DWORD dwUserID) { m_pEngine->GetRpcUsers()->RemoveRpcUser(dwUserID); }
void Engine::ClearRpcUser() { m_pEngine->ClearRpcUser(); }

}  // namespace roved
}  // namespace zav

// ---------------------------------------------------------------------------
// Creation

zav::roved::Engine* CTAEngine::CreateInstance(LPCSTR lpszConfig, DWORD dwLength,
                                              LPCSTR lpszWorkFolder, LPCSTR lpszLogFolder) {
    {
        // The engine's texts come from the "roved" language tables.
        CAutoLock lock(TableLock());
        CMLangMngr* pMngr = CMLangMngr::GetInstalled();
        if (pMngr == NULL || strcmp(pMngr->GetModuleName(), "roved") != 0) {
            static CMLangMngr* s_pMngr = new (std::nothrow) CMLangMngr();
            if (s_pMngr != NULL) CMLangMngr::SetModule(s_pMngr, 0, "roved", 10240);
        }
    }
    SetWorkFolder(lpszWorkFolder);
    CTAEngine* pEngine = new (std::nothrow)
        CTAEngine(lpszConfig, dwLength, "TAEngine", lpszWorkFolder, lpszLogFolder);
    if (pEngine == NULL) return NULL;
    zav::roved::Engine* pHandle = new (std::nothrow) zav::roved::Engine(pEngine);
    if (pHandle == NULL) {
        pEngine->Release();
        return NULL;
    }
    TALog(TALOG_DETAIL, "CTAEngine::CreateInstance OK");
    if (lpszConfig != NULL && dwLength != 0) pEngine->LoadConfigXml(lpszConfig, dwLength);
    pEngine->m_pHandle = pHandle;
    TALog(TALOG_DETAIL, "XML Content.0x%p", (void*)pHandle);
    // The configuration may name proxy passwords: they never reach the log.
    if (lpszConfig != NULL && dwLength != 0) TALogRedacted(TALOG_DETAIL, lpszConfig, dwLength);
    return pHandle;
}

// The settings of the configuration text, every default for none.
static TAENGINESETTINGS LoadSettings(LPCSTR lpszConfig, DWORD dwLength) {
    TAENGINESETTINGS settings;
    TADefaultSettings(&settings);
    if (lpszConfig != NULL && dwLength != 0 && dwLength <= 0x7FFFFFFFu)
        TALoadSettingsFromText(lpszConfig, (int)dwLength, TACONFIG_ROOT, &settings);
    return settings;
}

CTAEngine::CTAEngine(LPCSTR lpszConfig, DWORD dwLength, LPCSTR lpszName, LPCSTR lpszWorkFolder,
                     LPCSTR lpszLogFolder)
    : CSkepCliModel(this, 0),
      CSysRSManager(lpszWorkFolder),
      m_pHandle(NULL),
      m_strName(lpszName),
      m_strWorkFolder(lpszWorkFolder),
      m_strLogFolder(lpszLogFolder),
      m_settings(LoadSettings(lpszConfig, dwLength)),
      m_pools(this, m_settings.nMinUnit),
      m_dwStatus(0),
      m_DefaultQueue(NULL, TA_DEFAULT_QUEUE_NAME, NULL, NULL, 0, 0),
      m_mapQueues(10, 0),
      m_TimeChain(10),
      m_ConnectWatch(10),
      m_pfnJobNotify(NULL),
      m_lpJobNotifyContext(NULL),
      m_pfnCheckPoint(NULL),
      m_lpCheckPointContext(NULL),
      m_nClientCounter(0),
      m_mapChannels(10, 0),
      m_channelOrder(10),
      m_pTradeModel(NULL),
      m_pfnReleaseTradeModel(NULL),
      m_rpcUsers(this) {
    InitCriticalSectionEx(1, &m_csQueues);
    InitCriticalSectionEx(1, &m_csTimeChain);
    InitCriticalSectionEx(1, &m_csConnectWatch);
    InitCriticalSectionEx(1, &m_csChannels);
    m_DefaultQueue.SetPartOfEngine();
    TALog(TALOG_DETAIL, "CTAEngine()");
    // Each I/O thread has its own completion port, so every completion of
    // one peer runs on one thread, in order.
    SetPerThreadPorts(TRUE);
    SetHeartBeatThread(TRUE);
    m_machine.BuildMachineInfo();
    m_Proxy = m_settings.proxy;
    m_RelayProxy = m_settings.zavProxy;
    SetThreadCount(m_settings.nThreadNum);
    SetJobTimeout((DWORD)m_settings.nJobTimeout);
    SetMaxPendingRequests(m_settings.nMaxQueueDepth);
    FillPeerOptions();
    SetKeyStoreKey(m_settings.szKeyStoreKey);
    SetAllowUnsignedServers(m_settings.bAllowUnsignedServer);
    AppendRootCertFromResource("IDR_TAG_");
    // The heartbeat pass (peer heartbeats, time chain) runs every second.
    SetSlowTimerPeriod(1);
    const CRuntimeClass* pPeerClass = NULL;
    TATRADEMODELFACTORY factory = {NULL, NULL};
    {
        CAutoLock lock(TableLock());
        pPeerClass = g_pPeerClass;
        factory = g_TradeModelFactory;
    }
    if (pPeerClass != NULL) m_pools.CreatePeerPool(pPeerClass, m_settings.nMaxPeer);
    if (m_settings.bDavavEnable && factory.pfnCreate != NULL) {
        m_pTradeModel =
            factory.pfnCreate(this, m_settings.szDavavHomePath, m_settings.szDavavWorkPath,
                              m_settings.szDavavUorg, m_settings.szDavavUID, 14);
        if (m_pTradeModel != NULL) m_pfnReleaseTradeModel = factory.pfnRelease;
    }
    TARegisterEngineJobs();
    RegisterClasses();
}

void CTAEngine::FillPeerOptions() {
    SKEPPEEROPT& opt = GetDefaultPeerOptions();
    opt.bLinger = m_settings.bLinger;
    opt.bReuseAddr = m_settings.bReuseAddr;
    opt.bNoDelay = m_settings.bNodelay;
    opt.dwMaxSendChunk = m_settings.nReqSegmentSize;
    opt.dwMaxRecvChunk = m_settings.nAckSegmentSize;
    opt.nCompressMode = (LONG)m_settings.dwCompressMode;
    opt.nCompressMinSize = (LONG)m_settings.dwCompressMinSize;
    const TAPROXYINFO& proxy = m_settings.proxy;
    opt.anProxyType[0] = (LONG)proxy.dwType;
    SafeSnprintf(opt.aszProxyHost[0], sizeof(opt.aszProxyHost[0]), "%s", proxy.szServer);
    opt.awProxyPort[0] = proxy.wPort;
    opt.abProxyAuth[0] = proxy.bAuthorization;
    SafeSnprintf(opt.aszProxyUser[0], sizeof(opt.aszProxyUser[0]), "%s", proxy.szUsername);
    SafeSnprintf(opt.aszProxyPassword[0], sizeof(opt.aszProxyPassword[0]), "%s", proxy.szPassword);
    SafeSnprintf(opt.szProxyDomain, sizeof(opt.szProxyDomain), "%s", proxy.szDomain);
    opt.bProxyResolves = proxy.bDNS;
    SafeSnprintf(opt.szProxyExclusions, sizeof(opt.szProxyExclusions), "%s", proxy.szExclude);
    // The relay proxy has no user, password or authorization.
    const TAZAVPROXYINFO& relay = m_settings.zavProxy;
    opt.anProxyType[1] = (LONG)relay.dwType;
    SafeSnprintf(opt.aszProxyHost[1], sizeof(opt.aszProxyHost[1]), "%s", relay.szServer);
    opt.awProxyPort[1] = relay.wPort;
    opt.abProxyAuth[1] = 0;
    opt.aszProxyUser[1][0] = 0;
    opt.aszProxyPassword[1][0] = 0;
    opt.dwConnectTimeout = m_settings.dwCreateTimeout;
    opt.dwBalanceTimeout = m_settings.dwBalanceTimeout;
    opt.dwRequestTimeout = m_settings.dwTransactionTimeout;
}

CTAEngine::~CTAEngine() {
    // The model's threads must be gone before the queues and pools they
    // deliver into.
    Cleanup();
    SetDefaultJobQueue(NULL);
    DeliverTimeJobs(0, TRUE);
    CheckConnectWatch(0, 0, TRUE);
    m_DefaultQueue.ClearAll();
    // The channels' clients go back to their pools while the pools live.
    while (!m_channelOrder.IsEmpty())
        delete static_cast<CTAClientGroup*>(m_channelOrder.RemoveHead());
    m_mapChannels.RemoveAll();
    m_rpcUsers.ClearRpcUser();
    if (m_pTradeModel != NULL && m_pfnReleaseTradeModel != NULL)
        m_pfnReleaseTradeModel(m_pTradeModel);
    m_pTradeModel = NULL;
    DeleteCriticalSection(&m_csChannels);
    DeleteCriticalSection(&m_csConnectWatch);
    DeleteCriticalSection(&m_csTimeChain);
    DeleteCriticalSection(&m_csQueues);
}

TACONFIGTARGET CTAEngine::ConfigTarget() {
    TACONFIGTARGET target;
    target.pClusters = &m_clusters;
    target.pProxy = &m_Proxy;
    target.pZavProxy = &m_RelayProxy;
    target.pMachine = &m_machine;
    target.pConfig = &m_config;
    target.pHooks = this;
    target.lpszWorkFolder = m_strWorkFolder;
    target.lpszLogFolder = m_strLogFolder;
    return target;
}

void CTAEngine::LoadConfigXml(LPCSTR lpszText, DWORD dwLength) {
    TALoadConfigXml(ConfigTarget(), lpszText, dwLength);
}

void CTAEngine::SetConfigXml(LPCSTR lpszText, DWORD dwLength) {
    TASetConfigXml(ConfigTarget(), lpszText, dwLength);
}

void CTAEngine::RegisterClasses() {
    for (const TAJOBCLASS* p = g_aJobClasses; p->lpszName != NULL; ++p) {
        if (p->pClass == NULL) continue;  // the layer of this job is not linked in
        if (!m_pools.RegisterPoolsClass(m_pools.m_mapJobPools, p->pClass))
            ClibVerifyFailed(__FILE__, __LINE__, "RegisterJob(job_rtclass->cls)");
    }
    // Server pushes of family 11, message type 2, by command.
    static const struct {
        WORD wCmd;
        LPCSTR lpszClass;
        LPCSTR lpszCheck;
    } kPushing[] = {
        {200, "CTAJob_PushingX7ByRoute",
         "RegisterPushingJobClass(CTAJob_PushingX7ByRoute::VERSION,(MSGTYPE)CTAJob_"
         "PushingX7ByRoute::"
         "TYPE,CTAJob_PushingX7ByRoute::CMD,RTCLASS(CTAJob_PushingX7ByRoute))"},
        {201, "CTAJob_PushingX7ByRoam",
         "RegisterPushingJobClass(CTAJob_PushingX7ByRoam::VERSION,(MSGTYPE)CTAJob_PushingX7ByRoam::"
         "TYPE,CTAJob_PushingX7ByRoam::CMD,RTCLASS(CTAJob_PushingX7ByRoam))"},
        {202, "CTAJob_PushingX7ByChain",
         "RegisterPushingJobClass(CTAJob_PushingX7ByChain::VERSION,(MSGTYPE)CTAJob_"
         "PushingX7ByChain::"
         "TYPE,CTAJob_PushingX7ByChain::CMD,RTCLASS(CTAJob_PushingX7ByChain))"},
    };
    for (const auto& push : kPushing) {
        const TAJOBCLASS* pEntry = TAFindJobClass(push.lpszClass);
        if (pEntry == NULL || pEntry->pClass == NULL) continue;  // its layer is not linked in
        if (!m_pools.RegisterPushingJobClass(11, 2, push.wCmd, pEntry->pClass))
            ClibVerifyFailed(__FILE__, __LINE__, push.lpszCheck);
    }
    for (const TACLIENTTYPE& t : g_aClientTypes) {
        if (t.pIdentityClass != NULL &&
            !m_pools.RegisterPoolsClass(m_pools.m_mapIdentityPools, t.pIdentityClass))
            ClibVerifyFailed(__FILE__, __LINE__, "RegisterIdentity(RTCLASS(CTAIdentity))");
        if (t.pClientClass != NULL &&
            !m_pools.RegisterPoolsClass(m_pools.m_mapClientPools, t.pClientClass))
            ClibVerifyFailed(__FILE__, __LINE__, "RegisterClient(RTCLASS(CTAClient))");
    }
    if (!m_pools.RegisterPoolsClass(m_pools.m_mapVUserPools, RTCLASS(CTARpcUserInfo)))
        ClibVerifyFailed(__FILE__, __LINE__,
                         "RegisterPoolsClass(m_mapVUserPools, RTCLASS(CTARpcUserInfo))");
}

void CTAEngine::ReleaseObject(CRTObject* pObject) {
    if (pObject == NULL) return;
    const CRuntimeClass* pClass = pObject->GetRuntimeClass();
    if (m_pools.m_mapJobPools.Lookup(pClass) != NULL ||
        m_pools.m_mapClientPools.Lookup(pClass) != NULL ||
        m_pools.m_mapIdentityPools.Lookup(pClass) != NULL ||
        m_pools.m_mapVUserPools.Lookup(pClass) != NULL)
        m_pools.ReleaseObject(pObject);
    else
        pObject->DeleteSelf();
}

// ---------------------------------------------------------------------------
// Properties

static void CopyText(char* pDest, size_t nSize, size_t nMax, LPCSTR lpszText) {
    if (nMax >= nSize) nMax = nSize - 1;
    size_t n = lpszText != NULL ? strnlen(lpszText, nMax) : 0;
    memcpy(pDest, lpszText != NULL ? lpszText : "", n);
    pDest[n] = 0;
}

void CTAEngine::SetProxy(va_list& args, BOOL bDomain) {
    m_Proxy.dwType = va_arg(args, DWORD);
    CopyText(m_Proxy.szServer, sizeof(m_Proxy.szServer), 31, va_arg(args, LPCSTR));
    m_Proxy.wPort = (WORD)va_arg(args, unsigned);
    m_Proxy.bAuthorization = va_arg(args, int) != 0;
    CopyText(m_Proxy.szUsername, sizeof(m_Proxy.szUsername), 31, va_arg(args, LPCSTR));
    CopyText(m_Proxy.szPassword, sizeof(m_Proxy.szPassword), 31, va_arg(args, LPCSTR));
    if (bDomain) CopyText(m_Proxy.szDomain, sizeof(m_Proxy.szDomain), 127, va_arg(args, LPCSTR));
    m_Proxy.bDNS = va_arg(args, int) != 0;
    CopyText(m_Proxy.szExclude, sizeof(m_Proxy.szExclude), 259, va_arg(args, LPCSTR));
}

int CTAEngine::_set(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    if (strcmp(lpszName, "JobNotify") == 0) {
        zav::roved::PFN_JOBNOTIFY pfn = va_arg(args, zav::roved::PFN_JOBNOTIFY);
        void* lpContext = va_arg(args, void*);
        if (m_pfnJobNotify == NULL) {
            m_lpJobNotifyContext = lpContext;
            m_pfnJobNotify = pfn;
        }
    } else if (strcmp(lpszName, "CheckPoint") == 0) {
        zav::roved::PFN_CHECKPOINT pfn = va_arg(args, zav::roved::PFN_CHECKPOINT);
        void* lpContext = va_arg(args, void*);
        if (m_pfnCheckPoint == NULL) {
            m_lpCheckPointContext = lpContext;
            m_pfnCheckPoint = pfn;
        }
    } else if (strcmp(lpszName, "ProXY") == 0) {
        SetProxy(args, FALSE);
    } else if (strcmp(lpszName, "ProXYEx") == 0) {
        SetProxy(args, TRUE);
    } else if (strcmp(lpszName, "ZAVProXY") == 0) {
        m_RelayProxy.dwType = va_arg(args, DWORD);
        CopyText(m_RelayProxy.szServer, sizeof(m_RelayProxy.szServer), 31, va_arg(args, LPCSTR));
        m_RelayProxy.wPort = (WORD)va_arg(args, unsigned);
    } else if (strcmp(lpszName, "ConfigXml") == 0) {
        LPCSTR lpszText = va_arg(args, LPCSTR);
        const DWORD dwLength = va_arg(args, DWORD);
        SetConfigXml(lpszText, dwLength);
    } else {
        TALog(TALOG_DETAIL, "CTAEngine::_set NOT FOUND %s", lpszName);
    }
    return 0;
}

int CTAEngine::_get(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    TALog(TALOG_DETAIL, "CTAEngine::_get, %s", lpszName);
    if (strcmp(lpszName, "Version") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = TAENGINE_VERSION;
    } else if (strcmp(lpszName, "ReqBufSize") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = GetMaxBlockSize();
    } else if (strcmp(lpszName, "Status") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = GetStatus();
    } else if (strcmp(lpszName, "ObjClsName") == 0) {
        if (LPCSTR* p = va_arg(args, LPCSTR*)) *p = "CTAEngine";
    } else if (strcmp(lpszName, "UserCount") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = m_rpcUsers.GetUserCount();
    } else if (strcmp(lpszName, "RSManager") == 0) {
        if (void** p = va_arg(args, void**)) *p = static_cast<CSysRSManager*>(this);
    } else if (strcmp(lpszName, "BytesSend") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = GetBytesSent();
    } else if (strcmp(lpszName, "BytesRecv") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = GetBytesRecvd();
    } else if (strcmp(lpszName, "CertByName") == 0) {
        LPCSTR lpszCert = va_arg(args, LPCSTR);
        const void** ppRecord = va_arg(args, const void**);
        DWORD* pdwField = va_arg(args, DWORD*);
        const BYTE** ppKey = va_arg(args, const BYTE**);
        const SKEPROOTCERT* pCert = lpszCert != NULL ? FindRootCert(lpszCert) : NULL;
        if (pCert != NULL) {
            if (ppRecord != NULL) *ppRecord = pCert;
            if (pdwField != NULL) *pdwField = pCert->dwReserved;
            if (ppKey != NULL) *ppKey = pCert->abKey;
        }
    } else {
        TALog(TALOG_DETAIL, "CTAEngine::_get NOT FOUND %s", lpszName);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Clients, jobs and queues

zav::roved::IJob* CTAEngine::CreateJob(zav::roved::IClient* pIClient, LPCSTR lpszClass,
                                       DWORD dwKind, DWORD dwFlags, UINT64 u64Data,
                                       zav::roved::IJobQueue* pIQueue) {
    if (pIClient == NULL) return NULL;
    const TAJOBCLASS* pEntry = TAFindJobClass(lpszClass);
    if (pEntry == NULL) {
        TALog(TALOG_DETAIL, "CTAEngine::CreateJob Job Is Not Exist %s",
              lpszClass != NULL ? lpszClass : "");
        return NULL;
    }
    CRTObject* pObject = pEntry->pClass != NULL
                             ? m_pools.NewPoolObject(m_pools.m_mapJobPools, pEntry->pClass)
                             : NULL;
    CTAJob* pJob = static_cast<CTAJob*>(pObject);
    if (pJob == NULL ||
        !pJob->DelayConstruct(this, CTAClient::FromIClient(pIClient), dwKind, dwFlags, u64Data)) {
        if (pJob != NULL) ReleaseObject(pJob);
        TALog(TALOG_DETAIL, "CTAEngine::CreateJob Job Failed %s", lpszClass);
        return NULL;
    }
    if (pIQueue != NULL) pJob->SetJobQueue(zav::roved::CTASkepJobQueue::FromIJobQueue(pIQueue));
    return pJob->ToIJob();
}

zav::roved::IJobQueue* CTAEngine::QueryJobQueue(LPCSTR lpszName) {
    if (lpszName == NULL) return &m_DefaultQueue;
    return LookupJobQueue(lpszName);
}

zav::roved::IJobQueue* CTAEngine::CreateJobQueue(LPCSTR lpszName,
                                                 zav::roved::PFN_JOBNOTIFY pfnNotify,
                                                 void* lpContext, BYTE bMerge, BYTE bSync) {
    if (lpszName == NULL) return NULL;
    CAutoLock lock(&m_csQueues);
    if (void* p = m_mapQueues.GetValue(lpszName)) {
        zav::roved::CTASkepJobQueue* pQueue = static_cast<zav::roved::CTASkepJobQueue*>(p);
        pQueue->AddRef();
        return pQueue;
    }
    zav::roved::CTASkepJobQueue* pQueue = new (std::nothrow)
        zav::roved::CTASkepJobQueue(this, lpszName, pfnNotify, lpContext, bMerge, bSync);
    if (pQueue == NULL) return NULL;
    m_mapQueues.SetAt(lpszName, pQueue);
    return pQueue;
}
