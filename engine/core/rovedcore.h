// The engine: CTAEngine and its handle zav::roved::Engine.
//
// CTAEngine is a client model (CSkepCliModel) and its own resource manager
// (CSysRSManager). It keeps the pools its clients and jobs live in, the
// configured clusters, the default job queue and the named queues, and the
// time chain its heartbeat pass delivers time jobs from. Callers reach it
// only through zav::roved::IEngine, which the handle forwards.
#pragma once

#include <cstdarg>

#include "clibmisc/rsmanager.h"
#include "collection/clibstr.h"
#include "collection/coll.h"
#include "roved.h"
#include "skepclimodel.h"
#include "tacluster.h"
#include "taclient.h"
#include "taclientgroup.h"
#include "taidentity.h"
#include "tajob.h"
#include "tajobqueue.h"
#include "taconfig.h"
#include "tamachine.h"
#include "tapool.h"
#include "taroute.h"
#include "tarpcuser.h"
#include "tasettings.h"

#define TAENGINE_VERSION 10100010u
#define TAENGINE_JOB_CLASSES 42

// One entry of the job class table: a class name and its class record, which
// the layer that owns the class gives with TARegisterJobClass.
typedef struct tagTAJOBCLASS {
    LPCSTR lpszName;
    const CRuntimeClass* pClass;
} TAJOBCLASS;

// The table of the 42 job class names accepted by CreateJob, in table order,
// ended by an empty entry.
const TAJOBCLASS* TAGetJobClassTable();
// The entry of a class name (exact comparison), NULL when not in the table.
const TAJOBCLASS* TAFindJobClass(LPCSTR lpszName);
// Gives the class record of a name of the table. Called by the layers that
// implement the jobs before the engine is made (the engine registers the
// pools of the classes it knows at construction). FALSE for a name outside
// the table or a class that does not derive from CTAJob.
BOOL TARegisterJobClass(LPCSTR lpszName, const CRuntimeClass* pClass);
// TARegisterJobClass for each of nJobs entries; FALSE when any of them was
// refused (the others are registered all the same).
BOOL TARegisterJobClasses(const TAJOBCLASS* pJobs, size_t nJobs);
// Gives the client and identity classes of a client type ("CT_INET",
// "CT_RPC", "CT_5X", "CT_5XH"); pIdentityClass may be NULL. FALSE for another
// type or a client class not derived from CTAClient.
BOOL TARegisterClientClass(LPCSTR lpszType, const CRuntimeClass* pClientClass,
                           const CRuntimeClass* pIdentityClass);
// The client class registered for a client type, NULL when none.
const CRuntimeClass* TAGetClientClass(LPCSTR lpszType);
// The identity class registered with a client class, NULL when none.
const CRuntimeClass* TAGetIdentityClassOf(const CRuntimeClass* pClientClass);
// Gives the class of the engine's peers, whose pool "skep-peers" each engine
// makes at construction. NULL removes it (and answers FALSE).
BOOL TARegisterPeerClass(const CRuntimeClass* pPeerClass);

class CTAEngine;
class CTAJob_Open;

// Gives the engine's own job classes (connect, heartbeat, pushing, close,
// closed and raw jobs) to the job class table; every engine does it when it
// is made.
void TARegisterEngineJobs();

// The trading client model lives with the protocol families: an engine whose
// settings enable it ("DAVAV"/"Enable") asks the registered factory for one
// at construction and gives it back when the engine goes.
typedef struct tagTATRADEMODELFACTORY {
    void* (*pfnCreate)(CTAEngine* pEngine, LPCSTR lpszHomePath, LPCSTR lpszWorkPath,
                       LPCSTR lpszUorg, LPCSTR lpszUID, DWORD dwClientKind);
    void (*pfnRelease)(void* pModel);
} TATRADEMODELFACTORY;
// NULL removes the factory.
void TARegisterTradeModelFactory(const TATRADEMODELFACTORY* pFactory);

namespace zav {
namespace roved {

// The handle CreateInstance returns: forwards every operation to its engine.
class Engine final : public IEngine {
public:
    explicit Engine(CTAEngine* pEngine) : m_pEngine(pEngine) {}

    void Release() override { _release(); }
    void _release() override;
    int _set(const char* lpszName, va_list& args) override;
    int _get(const char* lpszName, va_list& args) override;
    using IObject::_get;
    using IObject::_set;
    BOOL StartupEx(char* lpszError, DWORD dwCapacity) override;
    void ShutdownEx(DWORD dwWaitSeconds) override;
    void ClearupEx() override;
    IClient* QueryClient(const char* lpszUniqueName) override;
    IClient* CreateClient(const char* lpszType, DWORD dwClusterID) override;
    IJob* CreateJob(IClient* pClient, const char* lpszClass, DWORD dwKind, DWORD dwFlags,
                    UINT64 u64Data, IJobQueue* pQueue) override;
    IJobQueue* QueryJobQueue(const char* lpszName) override;
    IJobQueue* CreateJobQueue(const char* lpszName, PFN_JOBNOTIFY pfnNotify, void* lpContext,
                              BYTE bMerge, BYTE bSync) override;
    void* CreateRpcUser(const char* lpszVUserData, const char* lpszDevice,
                        const char* lpszBuildName, const char* lpszEthernetIp,
                        const char* lpszInternetIp, const char* lpszMAC, WORD wClientType,
                        const char* lpszClientVer, DWORD dwServerID, DWORD dwSessionID) override;
    void RemoveRpcUser(DWORD dwUserID) override;
    void ClearRpcUser() override;

    CTAEngine* GetEngine() const { return m_pEngine; }

protected:
    ~Engine() {}

private:
    CTAEngine* m_pEngine;
};

}  // namespace roved
}  // namespace zav

class CTAEngine : public CSkepCliModel, public CSysRSManager, private ITAConfigHooks {
public:
    // Makes the engine and its handle; NULL when it cannot be made. The
    // engine is not started: the caller calls StartupEx next.
    static zav::roved::Engine* CreateInstance(LPCSTR lpszConfig, DWORD dwLength,
                                              LPCSTR lpszWorkFolder, LPCSTR lpszLogFolder);

    CTAEngine(LPCSTR lpszConfig, DWORD dwLength, LPCSTR lpszName, LPCSTR lpszWorkFolder,
              LPCSTR lpszLogFolder);
    ~CTAEngine() override;

    // ---- Interface operations ---------------------------------------------
    int _set(const char* lpszName, va_list& args);
    int _get(const char* lpszName, va_list& args);
    BOOL StartupEx(char* lpszError, DWORD dwCapacity);
    void ShutdownEx(DWORD dwWaitSeconds);
    void ClearupEx();
    // Jobs still waiting in the default queue when the engine is cleaned up
    // or let go: nobody can take them any more, and each holds what keeps
    // the engine alive, so the queue drops them. The number dropped.
    UINT ReleaseQueuedJobs();
    zav::roved::IClient* QueryClient(LPCSTR lpszUniqueName);
    zav::roved::IClient* CreateClient(LPCSTR lpszType, DWORD dwClusterID);
    zav::roved::IJob* CreateJob(zav::roved::IClient* pClient, LPCSTR lpszClass, DWORD dwKind,
                                DWORD dwFlags, UINT64 u64Data, zav::roved::IJobQueue* pQueue);
    zav::roved::IJobQueue* QueryJobQueue(LPCSTR lpszName);
    zav::roved::IJobQueue* CreateJobQueue(LPCSTR lpszName, zav::roved::PFN_JOBNOTIFY pfnNotify,
                                          void* lpContext, BYTE bMerge, BYTE bSync);
    void ClearRpcUser() { m_rpcUsers.ClearRpcUser(); }
    CTARpcUsers* GetRpcUsers() { return &m_rpcUsers; }
    // The relation module, when one is loaded, is told of the event.
    void CallRelationModule(LPCSTR lpszEvent, void* lpData) {
        m_rpcUsers.CallRelationModule(lpszEvent, lpData);
    }

    // ---- Clients ------------------------------------------------------------
    // A new client of the class with its number and a new identity of the
    // class's identity class; NULL when either cannot be made.
    CTAClient* NewClientObject(const CRuntimeClass* pClientClass);
    // A new client of the same class sharing the given client's identity.
    CTAClient* CloneClientObject(CTAClient* pClient);
    // Configured channels: their map and lock.
    CTAClientGroup* FindChannel(LPCSTR lpszUniqueName);
    void StartChannels();
    void CheckChannels(INT64 nNowSeconds);

    // ---- Route information of calls ------------------------------------------
    // Adds "RI" (the cached route of the call's group) or "RIR" "1" to the
    // request's option document.
    void AddRouteInfoOption(CTAClient* pClient, HJSONVARIANT hDocument, LPCSTR lpszCall);
    // Keeps the "RI" of an answer's option text for the call's group.
    void SaveRouteInfo(CTAClient* pClient, LPCSTR lpszCall, LPCSTR lpszOption, DWORD dwLength);

    // ---- Configuration ---------------------------------------------------
    void LoadConfigXml(LPCSTR lpszText, DWORD dwLength);
    void SetConfigXml(LPCSTR lpszText, DWORD dwLength);

    // ---- Completion delivery --------------------------------------------
    // The job goes to the default queue without any filter, then the
    // engine's "JobNotify" call-back is called.
    void PostCompletionJobNoFilter(CSkepJob* pJob);
    static DWORD JobQueueFilter(CTAEngine* pEngine, CSkepJob* pJob);
    DWORD FilterJob(CSkepJob* pJob);
    // A named queue with a reference added, NULL when not in the map.
    zav::roved::CTASkepJobQueue* LookupJobQueue(LPCSTR lpszName);
    // Drops one reference of a queue under the map lock; at zero the queue
    // leaves the map (when the map holds that very queue). The new count.
    LONG DropJobQueueRef(zav::roved::CTASkepJobQueue* pQueue);
    zav::roved::CTASkepJobQueue* GetDefaultQueue() { return &m_DefaultQueue; }

    // ---- Timers -------------------------------------------------------------
    // The heartbeat pass: the model's slow-timer work, then the time chain.
    void OnSlowTimer() override;
    void OnHeartBeatTimer();
    // The job time-out check: each engine job times out after its own
    // "JobTimeOut" or the model's job time-out, whichever is shorter.
    void OnQueueTimer(DWORD dwQueue) override { CheckJobTimeOut(dwQueue); }
    void CheckJobTimeOut(DWORD dwQueue);
    BOOL AddTimeJob(CTAOriginJob* pJob);
    UINT GetTimeJobCount();
    // Connect jobs racing hosts: the watch list keeps one reference per
    // node; the heartbeat pass forces the decision of a job that has raced
    // longer than "TimeLimit" / 1000 + 1 seconds.
    void AddConnectWatch(CTAJob_Open* pJob);
    void RemoveConnectWatch(CTAJob_Open* pJob);
    UINT GetConnectWatchCount();
    // TRUE without a "CheckPoint" call-back, else its result.
    int CallCheckPoint(CTAOriginJob* pJob);

    // ---- Pools -----------------------------------------------------------
    // Destroys a pooled object in place and gives its unit back; objects not
    // from a pool are deleted.
    void ReleaseObject(CRTObject* pObject);
    CTAPools* GetPools() { return &m_pools; }

    zav::roved::Engine* GetHandle() const { return m_pHandle; }
    CTAClusterList* GetClusters() { return &m_clusters; }
    DWORD GetStatus() const { return __atomic_load_n(&m_dwStatus, __ATOMIC_ACQUIRE); }
    LPCSTR GetWorkFolder() const { return m_strWorkFolder; }
    LPCSTR GetLogFolder() const { return m_strLogFolder; }
    const TAPROXYINFO& GetProxy() const { return m_Proxy; }
    const TAZAVPROXYINFO& GetRelayProxy() const { return m_RelayProxy; }
    const TAENGINESETTINGS& GetSettings() const { return m_settings; }
    // The trading client model the registered factory made, or NULL.
    void* GetTradeModel() const { return m_pTradeModel; }
    CTAEngineConfig* GetConfig() { return &m_config; }
    CTAMachineInfo* GetMachineInfo() { return &m_machine; }

private:
    // ---- Configuration hooks: root certificates and the local key store --
    BOOL AppendRootCertFromDir(LPCSTR lpszFolder) override {
        return CSkepKeyStore::AppendRootCertFromDir(lpszFolder);
    }
    BOOL AppendRootCertFromFile(LPCSTR lpszPath) override {
        return CSkepKeyStore::AppendRootCertFromFile(lpszPath);
    }
    // The "Path" of the local key settings names the settings-store key the
    // local key pairs are kept under.
    void SetLocalKeyPath(LPCSTR lpszPath) override { SetKeyStoreName(lpszPath); }

    void RegisterClasses();
    // Calls f on the default queue and on every named queue.
    template <class F>
    void ForEachQueue(F f) {
        f(&m_DefaultQueue);
        CAutoLock lock(&m_csQueues);
        POSITION pos = m_mapQueues.GetCount() > 0 ? BEFORE_START_POSITION : NULL;
        while (pos != NULL) {
            CClibString strName;
            void* p = NULL;
            m_mapQueues.GetNext(pos, strName, p);
            if (p != NULL) f(static_cast<zav::roved::CTASkepJobQueue*>(p));
        }
    }
    // The records a configuration text is applied to.
    TACONFIGTARGET ConfigTarget();
    void SetProxy(va_list& args, BOOL bDomain);
    // The settings the model's default peer option block takes.
    void FillPeerOptions();
    // Fails every job still running with 10000 and wakes every synchronous
    // caller (the engine stops).
    void EndRunningJobs();
    // After the I/O threads have stopped: ends the jobs started since and
    // delivers every completion still queued, on the calling thread.
    void EndLeftJobs();
    // The route option whose call pattern matches, NULL when none has a
    // group.
    const TAROUTEOPTION* FindRouteOption(LPCSTR lpszCall);
    // ITAConfigHooks: configured channels.
    BOOL HasChannel(LPCSTR lpszUniqueName) override;
    void AddChannel(DWORD dwKind, LPCSTR lpszUniqueName, CXML* pDoc, HXMLNODE hHost) override;
    // Delivers every job of the time chain due at nNowSeconds (all of them
    // with bAll); returns how many.
    UINT DeliverTimeJobs(INT64 nNowSeconds, BOOL bAll);
    // Sends event 1102 to every watched connect job started more than
    // nLimitSeconds before nNowSeconds (all of them with bAll dropped
    // without event) and takes it off the list.
    void CheckConnectWatch(INT64 nNowSeconds, INT64 nLimitSeconds, BOOL bDropAll);

    zav::roved::Engine* m_pHandle;
    CClibString m_strName;
    CClibString m_strWorkFolder;
    CClibString m_strLogFolder;
    TAENGINESETTINGS m_settings;
    CTAPools m_pools;
    CTAClusterList m_clusters;
    DWORD m_dwStatus;

    zav::roved::CTASkepJobQueue m_DefaultQueue;
    CRITICAL_SECTION m_csQueues;
    CClibMapStrToPtr m_mapQueues;  // name -> CTASkepJobQueue*

    CRITICAL_SECTION m_csTimeChain;
    CClibPtrList m_TimeChain;  // CTAOriginJob*, each with one reference

    CRITICAL_SECTION m_csConnectWatch;
    CClibPtrList m_ConnectWatch;  // CTAJob_Open*, one reference per node

    zav::roved::PFN_JOBNOTIFY m_pfnJobNotify;
    void* m_lpJobNotifyContext;
    zav::roved::PFN_CHECKPOINT m_pfnCheckPoint;
    void* m_lpCheckPointContext;

    TAPROXYINFO m_Proxy;
    TAZAVPROXYINFO m_RelayProxy;
    CTAEngineConfig m_config;
    CTAMachineInfo m_machine;

    LONG m_nClientCounter;
    CRITICAL_SECTION m_csChannels;
    CClibMapStrToPtr m_mapChannels;  // unique name -> CTAClientGroup*
    CClibPtrList m_channelOrder;     // CTAClientGroup*, in the order configured
    void* m_pTradeModel;
    void (*m_pfnReleaseTradeModel)(void*);
    // Declared last: its users go back to the pools before the pools go.
    CTARpcUsers m_rpcUsers;
};
