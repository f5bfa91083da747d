#include "zavssmanager.h"

#include <cstring>

#include "rovedcore.h"
#include "rovedprops.h"
#include "session_engine_classes.h"
#include "taappprops.h"
#include "xlog.h"
#include "zavsession.h"

using zav::mobile::ISession;
using zav::mobile::SessionEventRecord;
using zav::roved::IJob;
using namespace zav::roved::names;

namespace {

// Takes every session out of a map (for calls made after the lock is left).
void CollectSessions(CClibMapStrToPtr& map, CClibPtrList* pList) {
    POSITION pos = map.GetCount() > 0 ? BEFORE_START_POSITION : nullptr;
    while (pos != nullptr) {
        CClibString strName;
        void* p = nullptr;
        map.GetNext(pos, strName, p);
        if (p != nullptr) pList->AddTail(p);
    }
}

}  // namespace

CZAVSSManager::CZAVSSManager(zav::mobile::IAppCore* pAppCore)
    : m_pEngine(nullptr),
      m_pDefaultQueue(nullptr),
      m_pSyncQueue(nullptr),
      m_dwStartResult(0),
      m_mapByName(10),
      m_mapReceivers(10),
      m_events(10),
      m_pAppCore(pAppCore) {
    m_mapByName.InitHashTable(17, FALSE);
    m_mapReceivers.InitHashTable(17, FALSE);
    InitCriticalSectionEx(1, &m_cs);
}

CZAVSSManager::~CZAVSSManager() {
    // Whatever Shutdown did not free; the engine is not stopped here.
    CClibPtrList sessions(10);
    TakeAll(&sessions);
    while (!sessions.IsEmpty()) static_cast<CZAVSession*>(sessions.RemoveHead())->Release();
    DeleteCriticalSection(&m_cs);
}

void CZAVSSManager::TakeAll(CClibPtrList* pSessions) {
    TClibList<SessionEventRecord> events(10);
    {
        CAutoLock lock(&m_cs);
        CollectSessions(m_mapByName, pSessions);
        m_mapByName.RemoveAll();
        m_mapReceivers.RemoveAll();
        while (!m_events.IsEmpty()) events.AddTail(m_events.RemoveHead());
    }
    while (!events.IsEmpty()) {
        SessionEventRecord rec = events.RemoveHead();
        if (rec.pJob != nullptr) rec.pJob->Release();
    }
}

zav::roved::IEngine* CZAVSSManager::CreateEngine(const char* lpszXml, DWORD dwLength,
                                                 const char* lpszHome) {
    SessionRegisterEngineClasses();
    return CTAEngine::CreateInstance(lpszXml, dwLength, lpszHome, "");
}

void CZAVSSManager::JobNotifyEntry(void* lpContext) {
    static_cast<CZAVSSManager*>(lpContext)->OnJobNotify();
}

// No "davav" string tables are installed before the engine is made, nor
// uninstalled at shut-down: the engine's creation installs its own "roved"
// tables in their place at once, so they would never be read (the session
// layer takes no texts from them), and uninstalling at shut-down would only
// take the engine's tables away from a later engine of the process.
DWORD CZAVSSManager::StartEngine(const char* lpszXml) {
    const char* lpszHome = m_pAppCore != nullptr ? m_pAppCore->GetHomePath() : "";
    zav::roved::IEngine* pEngine =
        CreateEngine(lpszXml, lpszXml == nullptr ? 0 : (DWORD)strlen(lpszXml), lpszHome);
    if (pEngine == nullptr) {
        CAutoLock lock(&m_cs);
        m_dwStartResult = SSM_START_NO_ENGINE;
        return SSM_START_NO_ENGINE;
    }
    {
        CAutoLock lock(&m_cs);
        m_pEngine = pEngine;
    }
    char szError[128] = {0};
    if (pEngine->StartupEx(szError, sizeof(szError)) & 1) {
        SetProperty(pEngine, kJobNotify, &CZAVSSManager::JobNotifyEntry, (void*)this);
        // The default queue lives with the engine: no reference is taken.
        zav::roved::IJobQueue* pDefault = pEngine->QueryJobQueue(nullptr);
        zav::roved::IJobQueue* pSync = pEngine->CreateJobQueue("Sync", nullptr, nullptr, 0, 1);
        {
            CAutoLock lock(&m_cs);
            m_pDefaultQueue = pDefault;
            m_pSyncQueue = pSync;
        }
        if (pDefault != nullptr && pSync != nullptr) return SSM_START_OK;
    }
    StopEngine();
    CAutoLock lock(&m_cs);
    m_dwStartResult = SSM_START_FAILED;
    return SSM_START_FAILED;
}

void CZAVSSManager::StopEngine() {
    zav::roved::IEngine* pEngine;
    zav::roved::IJobQueue* pDefault;
    {
        CAutoLock lock(&m_cs);
        pEngine = m_pEngine;
        pDefault = m_pDefaultQueue;
    }
    if (pEngine != nullptr) {
        // Stopping delivers the jobs still waiting (time jobs, notices of
        // links that end now); each holds the engine until it is taken from
        // the queue, so whatever the call-back has not taken is taken here.
        pEngine->ShutdownEx(5);
        DWORD dwError = 0;
        while (pDefault != nullptr) {
            IJob* pJob = pDefault->GetCompletedJob(0, &dwError);
            if (pJob == nullptr) break;
            pJob->Release();
        }
    }
    zav::roved::IJobQueue* pSync;
    {
        CAutoLock lock(&m_cs);
        pSync = m_pSyncQueue;
        m_pSyncQueue = nullptr;
        m_pDefaultQueue = nullptr;
    }
    // Only the reference this manager took is given back.
    if (pSync != nullptr) pSync->Release();
    if (pEngine == nullptr) return;
    pEngine->ClearupEx();
    {
        CAutoLock lock(&m_cs);
        m_pEngine = nullptr;
    }
    pEngine->Release();
}

void CZAVSSManager::Shutdown() {
    CClibPtrList sessions(10);
    TakeAll(&sessions);
    // The sessions are called without the manager lock.
    for (auto* p = sessions.GetHeadPosition(); p != nullptr; p = p->pNext) {
        CZAVSession* pSession = static_cast<CZAVSession*>(p->data);
        if (pSession->GetState() != SS_QUITTING) pSession->Quit(FALSE);
    }
    while (!sessions.IsEmpty()) {
        CZAVSession* pSession = static_cast<CZAVSession*>(sessions.RemoveHead());
        pSession->ClearEventHooks();
        pSession->Release();
    }
    StopEngine();
}

ISession* CZAVSSManager::CreateSession(const char* lpszName) {
    if (lpszName == nullptr) return nullptr;
    CZAVSession* pSession;
    CClibPtrArray hooks;
    {
        CAutoLock lock(&m_cs);
        pSession = static_cast<CZAVSession*>(m_mapByName.GetValue(lpszName));
        if (pSession == nullptr) {
            pSession = new (std::nothrow) CZAVSession(this, lpszName, m_pAppCore);
            if (pSession == nullptr) return nullptr;
            m_mapByName.SetAt(lpszName, pSession);
            m_mapReceivers.SetAt(static_cast<ISession*>(pSession), pSession);
        }
        pSession->AddRef();  // for the calls below, made without the lock
        hooks.Copy(m_hooks);
    }
    for (int i = 0; i < hooks.GetSize(); ++i)
        pSession->AddEventHook(static_cast<zav::mobile::IEventHook*>(hooks[i]));
    // The manager's own reference keeps the session alive after this one.
    ISession* pResult = pSession;
    pSession->Release();
    return pResult;
}

void CZAVSSManager::DestroySession(const char* lpszName) {
    if (lpszName == nullptr) return;
    CZAVSession* pSession;
    CClibPtrArray hooks;
    {
        CAutoLock lock(&m_cs);
        pSession = static_cast<CZAVSession*>(m_mapByName.GetValue(lpszName));
        if (pSession == nullptr) return;
        m_mapByName.RemoveKey(lpszName);
        m_mapReceivers.RemoveKey(static_cast<ISession*>(pSession));
        hooks.Copy(m_hooks);
    }
    if (pSession->GetState() != SS_QUITTING) pSession->Quit(TRUE);
    // A delivery running on the engine's thread keeps the session alive, out
    // of the tables that RemoveEventHook goes through: the manager's hooks
    // leave it here, each removal waiting for a call of it in progress, so
    // that no call of a hook starts or runs once its owner has removed it.
    for (int i = 0; i < hooks.GetSize(); ++i)
        pSession->RemoveEventHook(static_cast<zav::mobile::IEventHook*>(hooks[i]));
    // Goes now, or when a delivery running on the engine's thread ends.
    pSession->Release();
}

void CZAVSSManager::DetachSession(ISession* pSession) {
    if (pSession == nullptr) return;
    CAutoLock lock(&m_cs);
    m_mapReceivers.RemoveKey(pSession);
}

ISession* CZAVSSManager::FindSession(const char* lpszName) {
    if (lpszName == nullptr) return nullptr;
    CAutoLock lock(&m_cs);
    CZAVSession* pSession = static_cast<CZAVSession*>(m_mapByName.GetValue(lpszName));
    return pSession;
}

CZAVSession* CZAVSSManager::FindByClientLocked(zav::roved::IClient* pClient) {
    if (pClient == nullptr) return nullptr;
    POSITION pos = m_mapReceivers.GetCount() > 0 ? BEFORE_START_POSITION : nullptr;
    while (pos != nullptr) {
        void* pKey = nullptr;
        void* pValue = nullptr;
        m_mapReceivers.GetNext(pos, pKey, pValue);
        CZAVSession* pSession = static_cast<CZAVSession*>(pValue);
        // GetClient reads one word and takes no lock.
        if (pSession != nullptr && pSession->GetClient() == pClient) return pSession;
    }
    return nullptr;
}

ISession* CZAVSSManager::FindSessionByClient(zav::roved::IClient* pClient) {
    CAutoLock lock(&m_cs);
    return FindByClientLocked(pClient);
}

void CZAVSSManager::PushEvent(const SessionEventRecord* pRecord) {
    if (pRecord == nullptr || pRecord->pJob == nullptr) return;
    CAutoLock lock(&m_cs);
    SetProperty(pRecord->pJob, kAddRef);
    if (m_events.AddTail(*pRecord) == nullptr) pRecord->pJob->Release();
}

int CZAVSSManager::PopEvent(SessionEventRecord* pRecord) {
    if (pRecord == nullptr) return 0;
    CAutoLock lock(&m_cs);
    if (m_events.IsEmpty()) return 0;
    *pRecord = m_events.RemoveHead();
    void* p = nullptr;
    return m_mapReceivers.Lookup(pRecord->pSession, p) ? 1 : 0;
}

zav::roved::IEngine* CZAVSSManager::GetEngine() {
    CAutoLock lock(&m_cs);
    return m_pEngine;
}

zav::roved::IJobQueue* CZAVSSManager::GetDefaultJobQueue() {
    CAutoLock lock(&m_cs);
    return m_pDefaultQueue;
}

zav::roved::IJobQueue* CZAVSSManager::GetSyncQueue() {
    CAutoLock lock(&m_cs);
    return m_pSyncQueue;
}

DWORD CZAVSSManager::GetStartResult() {
    CAutoLock lock(&m_cs);
    return m_dwStartResult;
}

void CZAVSSManager::AddEventHook(zav::mobile::IEventHook* pHook) {
    if (pHook == nullptr) return;
    CClibPtrList sessions(10);
    {
        CAutoLock lock(&m_cs);
        for (int i = 0; i < m_hooks.GetSize(); ++i) {
            if (m_hooks[i] == pHook) return;
        }
        m_hooks.SetAtGrow(m_hooks.GetSize(), pHook);
        CollectSessions(m_mapByName, &sessions);
        for (auto* p = sessions.GetHeadPosition(); p != nullptr; p = p->pNext)
            static_cast<CZAVSession*>(p->data)->AddRef();
    }
    while (!sessions.IsEmpty()) {
        CZAVSession* pSession = static_cast<CZAVSession*>(sessions.RemoveHead());
        pSession->AddEventHook(pHook);
        pSession->Release();
    }
}

void CZAVSSManager::RemoveEventHook(zav::mobile::IEventHook* pHook) {
    CClibPtrList sessions(10);
    {
        CAutoLock lock(&m_cs);
        CollectSessions(m_mapByName, &sessions);
        for (auto* p = sessions.GetHeadPosition(); p != nullptr; p = p->pNext)
            static_cast<CZAVSession*>(p->data)->AddRef();
        for (int i = 0; i < m_hooks.GetSize(); ++i) {
            if (m_hooks[i] != pHook) continue;
            for (int j = i + 1; j < m_hooks.GetSize(); ++j) m_hooks[j - 1] = m_hooks[j];
            m_hooks.SetSize(m_hooks.GetSize() - 1);
            break;
        }
    }
    while (!sessions.IsEmpty()) {
        CZAVSession* pSession = static_cast<CZAVSession*>(sessions.RemoveHead());
        pSession->RemoveEventHook(pHook);
        pSession->Release();
    }
}

void CZAVSSManager::OnJobNotify() {
    zav::roved::IJobQueue* pQueue = GetDefaultJobQueue();
    if (pQueue == nullptr) return;
    DWORD dwError = 0;
    IJob* pJob = pQueue->GetCompletedJob(1, &dwError);
    if (pJob == nullptr) return;
    zav::roved::IClient* pClient = ClientOfJob(pJob);
    const char* lpszClass = "";
    GetProperty(pJob, kObjClsName, &lpszClass);
    CZAVSession* pSession;
    {
        CAutoLock lock(&m_cs);
        pSession = FindByClientLocked(pClient);
        // Held across the hand-over: a session destroyed meanwhile goes
        // when this delivery ends.
        if (pSession != nullptr) pSession->AddRef();
    }
    if (lpszClass == nullptr || strcmp(lpszClass, kJobTime) != 0) {
        XLOG(XLOG_INFO, 0, "MSG ZAVSession=%p;Client=%p;ObjClsName=%s",
             (void*)static_cast<ISession*>(pSession), (void*)pClient,
             lpszClass == nullptr ? "" : lpszClass);
    }
    if (pSession != nullptr) {
        pSession->OnJobEvent(pJob);
        pSession->Release();
    }
    pJob->Release();
}
