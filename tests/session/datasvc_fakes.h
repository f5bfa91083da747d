// Test doubles for the data services: jobs that keep the items the services
// read and write, a session that records what it sends and delivers (running
// its hooks on deliveries as a session does), a per-session client, and an
// application core with an in-memory system configuration.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "localcfg.h"
#include "localcfg_kinds.h"
#include "roved.h"
#include "zavmobile.h"

namespace dsfake {

using namespace zav::mobile;

class Job final : public zav::roved::IJob {
public:
    explicit Job(std::string strClass) : m_strClass(std::move(strClass)) {}
    void Release() override { --m_nRef; }
    void _release() override { Release(); }
    BOOL Execute() override { return TRUE; }
    BOOL Cancel() override { return FALSE; }
    using IObject::_get;
    using IObject::_set;
    int _set(const char* n, va_list& a) override {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!strcmp(n, "AddRef")) {
            ++m_nRef;
        } else if (!strcmp(n, "Body")) {
            const char* p = va_arg(a, const char*);
            const DWORD dw = va_arg(a, DWORD);
            if (p != nullptr && dw != 0) m_strBody.assign(p, dw);
        } else if (!strcmp(n, "Name")) {
            m_strName = va_arg(a, const char*);
        } else if (!strcmp(n, "JobDataString")) {
            m_strJobData = va_arg(a, const char*);
        } else if (!strcmp(n, "ErrInfo")) {
            m_strErrInfo = va_arg(a, const char*);
        } else if (!strcmp(n, "ErrType")) {
            m_dwErrType = va_arg(a, DWORD);
        } else if (!strcmp(n, "ReqNo")) {
            m_dwReqNo = va_arg(a, DWORD);
        } else if (!strcmp(n, "Target")) {
            m_dwTarget = va_arg(a, DWORD);
        } else if (!strcmp(n, "PushBody")) {
            const char* p = va_arg(a, const char*);
            const DWORD dw = va_arg(a, DWORD);
            m_strPushBody.assign(p != nullptr ? p : "", p != nullptr ? dw : 0);
        } else if (!strcmp(n, "PushType")) {
            m_dwPushType = va_arg(a, DWORD);
        }
        return 0;
    }
    int _get(const char* n, va_list& a) override {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!strcmp(n, "Body")) {
            *va_arg(a, const void**) = m_strBody.data();
            *va_arg(a, DWORD*) = (DWORD)m_strBody.size();
        } else if (!strcmp(n, "Name")) {
            *va_arg(a, const char**) = m_strName.c_str();
        } else if (!strcmp(n, "JobDataString")) {
            *va_arg(a, const char**) = m_strJobData.c_str();
        } else if (!strcmp(n, "ErrInfo")) {
            *va_arg(a, const char**) = m_strErrInfo.c_str();
        } else if (!strcmp(n, "ObjClsName")) {
            *va_arg(a, const char**) = m_strClass.c_str();
        } else if (!strcmp(n, "ErrType")) {
            *va_arg(a, DWORD*) = m_dwErrType;
        } else if (!strcmp(n, "ReqNo")) {
            *va_arg(a, DWORD*) = m_dwReqNo;
        } else if (!strcmp(n, "Target")) {
            *va_arg(a, DWORD*) = m_dwTarget;
        } else if (!strcmp(n, "PushBody")) {
            *va_arg(a, const void**) = m_strPushBody.data();
            *va_arg(a, DWORD*) = (DWORD)m_strPushBody.size();
        } else if (!strcmp(n, "PushType")) {
            *va_arg(a, DWORD*) = m_dwPushType;
        }
        return 0;
    }

    std::mutex m_lock;
    std::atomic<int> m_nRef{1};
    std::string m_strClass, m_strBody, m_strName, m_strJobData, m_strErrInfo, m_strPushBody;
    DWORD m_dwErrType = 0, m_dwReqNo = 0, m_dwTarget = 0, m_dwPushType = 0;
};

// What a session delivered to its queue: the job and a copy of its items.
struct Delivered {
    Job* pJob;
    std::string strName, strBody, strErrInfo;
    DWORD dwErrType;
};

class Session final : public ISession {
public:
    int Open(IMsgNotify*, DWORD, const char*) override { return 1; }
    DWORD Quit(BOOL) override { return 0; }
    DWORD Connect() override { return 0; }
    DWORD Activate() override { return 0; }
    DWORD LoginSucceeded() override { return 0; }
    DWORD Logout() override { return 0; }
    DWORD Exit() override { return 0; }
    DWORD Close() override { return 0; }
    // Runs the send hooks; a job nobody takes over is recorded as sent,
    // unless m_dwRefuse is set: then it is refused with that result, as the
    // session's login gate refuses a job after the hooks have seen it. A job
    // that is taken returns m_dwTakenResult: a session woken by the send
    // keeps the job and returns its wake-up result (7).
    DWORD SendJob(zav::roved::IJob* pJob) override {
        SessionEventRecord rec{6, this, pJob};
        for (IEventHook* p : Hooks())
            if (p->OnSendBefore(this, &rec) == 1) return 0;
        if (m_dwRefuse != 0) return m_dwRefuse;
        pJob->_set("AddRef");
        std::lock_guard<std::mutex> lock(m_lock);
        m_sent.push_back(static_cast<Job*>(pJob));
        return m_dwTakenResult;
    }
    DWORD GetState() override { return 5; }
    // Reads an option as text: "ServerNow" gives m_strServerNow.
    int Execute(const char* lpszKey, ...) override {
        va_list args;
        va_start(args, lpszKey);
        char* lpszBuffer = va_arg(args, char*);
        const DWORD dwSize = va_arg(args, DWORD);
        va_end(args);
        if (lpszBuffer != nullptr && dwSize != 0 && strcmp(lpszKey, "ServerNow") == 0)
            snprintf(lpszBuffer, dwSize, "%s", m_strServerNow.c_str());
        return 0;
    }
    zav::roved::IJob* CreateJob(const char* lpszClass, UINT64, DWORD) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_jobs.push_back(std::make_unique<Job>(lpszClass));
        return m_jobs.back().get();
    }
    zav::roved::IJob* CreateSyncJob(const char* c, UINT64 d, DWORD t) override {
        return CreateJob(c, d, t);
    }
    ISessionManager* GetSessionManager() override { return nullptr; }
    zav::roved::IEngine* GetEngine() override { return nullptr; }
    zav::roved::IClient* GetClient() override { return nullptr; }
    void AddEventHook(IEventHook* p) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_hooks.push_back(p);
    }
    void RemoveEventHook(IEventHook* p) override {
        std::lock_guard<std::mutex> lock(m_lock);
        std::erase(m_hooks, p);
    }
    void ClearEventHooks() override {}
    int PopEvent(SessionEventRecord*) override { return 0; }
    // Runs the receive hooks; a record nobody takes over is queued.
    void DeliverEvent(const SessionEventRecord* pRecord, int) override {
        SessionEventRecord rec = *pRecord;
        for (IEventHook* p : Hooks())
            if (p->OnRecvAfter(this, &rec) == 1) return;
        Job* pJob = static_cast<Job*>(rec.pJob);
        pJob->_set("AddRef");
        std::lock_guard<std::mutex> lock(m_lock);
        std::lock_guard<std::mutex> jobLock(pJob->m_lock);
        m_delivered.push_back(
            {pJob, pJob->m_strName, pJob->m_strBody, pJob->m_strErrInfo, pJob->m_dwErrType});
    }
    const char* GetEthernetIp() override { return ""; }
    const char* GetInternetIp() override { return ""; }
    const char* GetName() override { return "HQSession"; }
    BYTE IsLoggedIn() override { return 1; }
    BYTE HasLoggedIn() override { return 1; }
    BYTE IsConnected() override { return m_bConnected ? 1 : 0; }
    BYTE HasConnected() override { return 1; }
    BYTE IsQuitting() override { return 0; }

    // The server's answer to a sent job, delivered as the engine would.
    void Answer(Job* pJob, const std::string& strBody, DWORD dwErrType = 0,
                const char* lpszErr = "") {
        pJob->_set("Body", strBody.data(), (DWORD)strBody.size());
        pJob->_set("ErrType", dwErrType);
        pJob->_set("ErrInfo", lpszErr);
        SessionEventRecord rec{16, this, pJob};
        DeliverEvent(&rec, 0);
    }
    // The last job CreateJob made of a class (the next job of a pool may
    // reuse it).
    Job* LastCreated(const std::string& strClass) {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto it = m_jobs.rbegin(); it != m_jobs.rend(); ++it)
            if ((*it)->m_strClass == strClass) return it->get();
        return nullptr;
    }
    std::vector<Job*> Sent() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_sent;
    }
    std::vector<Delivered> TakeDelivered() {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<Delivered> v;
        v.swap(m_delivered);
        return v;
    }
    std::vector<IEventHook*> Hooks() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_hooks;
    }

    std::atomic<bool> m_bConnected{true};
    std::atomic<DWORD> m_dwRefuse{0};
    std::atomic<DWORD> m_dwTakenResult{0};
    std::string m_strServerNow;

private:
    std::mutex m_lock;
    std::vector<std::unique_ptr<Job>> m_jobs;
    std::vector<Job*> m_sent;
    std::vector<Delivered> m_delivered;
    std::vector<IEventHook*> m_hooks;
};

class Client final : public IMBClient {
public:
    explicit Client(ISession* pSession, std::string strUserPath = "")
        : m_pSession(pSession), m_strUserPath(std::move(strUserPath)) {}
    ISession* GetSession() override { return m_pSession; }
    DWORD GetClientType() override { return 0; }
    const char* GetUserPath() override { return m_strUserPath.c_str(); }
    const char* GetUserDataPath() override { return m_strUserPath.c_str(); }
    ILocalCfg* GetUserSetCfg() override { return nullptr; }
    ILocalCfg* GetCacheCfg() override { return nullptr; }
    ILocalCfg* GetMemCacheCfg() override { return nullptr; }
    ILocalCfg* OpenUserCfg(const char*, DWORD, BOOL) override { return nullptr; }
    void CloseUserCfg(const char*) override {}
    void AddEventHook(IEventHook* p) override { m_pSession->AddEventHook(p); }
    void RemoveEventHook(IEventHook*) override {}
    int AddCfgHook(const char*, IConfigHook*) override { return 0; }
    int RemoveCfgHook(const char*, IConfigHook*) override { return 0; }
    IDataService* GetDataService(const char*) override { return nullptr; }
    void SetLoginInfo(const char*, const char*, const char*, DWORD) override {}
    DWORD GetFirmQSID() override { return 0; }
    const char* GetBranch() override { return "0101"; }
    const char* GetUID() override { return "UID1"; }
    const char* GetZavID() override { return m_strZavID.c_str(); }
    const char* GetSessionName() override { return "HQSession"; }

    ISession* m_pSession;
    std::string m_strUserPath, m_strZavID = "ZAV0001";
};

// An application core with a memory-only system configuration and one
// client for one session (this file's or a real one); every hook it is given
// goes on that session.
class AppCore final : public IAppCore {
public:
    AppCore(ISession* pSession, IMBClient* pClient, std::string strTemp)
        : m_pSession(pSession), m_pClient(pClient), m_strTemp(std::move(strTemp)) {}
    int Init(IAppInfo*) override { return 0; }
    void Uninit() override {}
    const char* GetHomePath() override {
        return (m_strHome.empty() ? m_strTemp : m_strHome).c_str();
    }
    const char* GetUserPath() override { return m_strTemp.c_str(); }
    const char* GetHQCfgPath() override { return ""; }
    const char* GetSystemFilePath() override { return ""; }
    const char* GetTempPath() override { return m_strTemp.c_str(); }
    const char* GetDataPath() override { return ""; }
    const char* GetLogPath() override { return ""; }
    IAppInfo* GetAppInfo() override { return nullptr; }
    ILocalCfg* GetSystemCfg() override { return &m_sysCfg; }
    ILocalCfg* GetRovedCfg() override { return m_pRovedCfg; }
    ILocalCfg* GetMemCacheCfg() override { return nullptr; }
    ILocalCfg* OpenLocalCfg(const char* lpszName, DWORD, const char*, BOOL) override {
        return m_open ? m_open(lpszName) : nullptr;
    }
    void CloseLocalCfg(const char*, const char*) override {}
    const char* GetAppTitle() override { return ""; }
    const char* GetAppName() override { return ""; }
    const char* GetDeviceName() override { return m_strDevice.c_str(); }
    INT64 GetUserPathValue() override { return 0; }
    int AddEventHook(IEventHook* p) override {
        m_pSession->AddEventHook(p);
        return 0;
    }
    int RemoveEventHook(IEventHook* p) override {
        m_pSession->RemoveEventHook(p);
        return 0;
    }
    int AddClientEventHook(IEventHook*, IMBClient*) override { return 0; }
    int RemoveClientEventHook(IEventHook*, IMBClient*) override { return 0; }
    int AddCfgHook(IConfigHook*) override { return 0; }
    int RemoveCfgHook(IConfigHook*) override { return 0; }
    IDataService* GetDataService(IMBClient*, const char*) override { return nullptr; }
    IDataService* GetSessionDataService(ISession*, const char*) override { return nullptr; }
    IMBClient* CreateMBClient(DWORD, const char*) override { return nullptr; }
    void DeleteMBClient(const char*) override {}
    IMBClient* FindClientByUID(const char*) override { return nullptr; }
    IMBClient* FindClientByZavID(const char*) override { return m_pClient; }
    IMBClient* FindClientBySession(ISession* p) override {
        if (p != m_pSession) {
            auto it = m_otherClients.find(p);
            return it != m_otherClients.end() ? it->second : nullptr;
        }
        return m_bHasClient ? m_pClient : nullptr;
    }
    IMBClient* FindClientBySessionName(const char*) override { return m_pClient; }
    int GetClients(IMBClient**, int) override { return 0; }
    void SetCurActiveClient(const char*) override {}
    const char* GetCurZavID() override { return ""; }
    IMBClient* GetCurActionClient() override { return m_pClient; }
    DWORD AddTimer(int nInterval, IMBTimer* pTimer) override {
        std::lock_guard<std::mutex> lock(m_timerLock);
        m_timers.push_back({++m_dwLastTimer, nInterval, pTimer});
        return m_dwLastTimer;
    }
    void DeleteTimer(DWORD dwID) override {
        std::lock_guard<std::mutex> lock(m_timerLock);
        std::erase_if(m_timers, [dwID](const Timer& t) { return t.dwID == dwID; });
    }
    ISessionManager* GetSessionManager() override { return m_pManager; }
    IDataModel* GetDataModel() override { return nullptr; }
    void SetNetworkStatus(DWORD dw) override { m_dwNetwork = dw; }
    DWORD GetNetworkStatus() override { return m_dwNetwork; }
    int UpdateEngineCfg(int) override { return 0; }
    void OnTimer() override {}
    int CallDataService(IMBClient*, const char*, const char*, DWORD, char*, DWORD,
                        UINT64) override {
        return 0;
    }
    void SetSessionPolicy(const char*, const char*, BOOL) override {}
    bool GetSessionPolicy(const char*, char*, DWORD, BOOL*) override { return false; }
    void ClearCache() override {}
    CSysRSManager* GetSysRSManager() override { return m_pRS; }

    void SetPublic(const char* lpszKey, const char* lpszValue) {
        m_sysCfg.SetString("Public", lpszKey, lpszValue, LOCALCFG_NOROW, 0);
    }

    struct Timer {
        DWORD dwID;
        int nInterval;
        IMBTimer* pTimer;
    };
    // The registered timers, in the order they were added.
    std::vector<Timer> Timers() {
        std::lock_guard<std::mutex> lock(m_timerLock);
        return m_timers;
    }
    // Runs once every registered timer of that interval.
    void RunTimers(int nInterval) {
        for (const Timer& t : Timers())
            if (t.nInterval == nInterval) t.pTimer->OnTimer(t.dwID);
    }

    ISession* m_pSession;
    IMBClient* m_pClient;
    std::string m_strTemp;
    std::string m_strHome;  // empty: the temporary folder
    std::string m_strDevice;
    CSysRSManager* m_pRS = nullptr;
    ILocalCfg* m_pRovedCfg = nullptr;
    ISessionManager* m_pManager = nullptr;
    CCfgJson m_sysCfg{CfgType_MemCache, "", FALSE, FALSE};
    std::atomic<DWORD> m_dwNetwork{1};
    bool m_bHasClient = true;
    std::function<ILocalCfg*(const char*)> m_open;
    // Clients of further sessions, for FindClientBySession.
    std::map<ISession*, IMBClient*> m_otherClients;

private:
    std::mutex m_timerLock;
    std::vector<Timer> m_timers;
    DWORD m_dwLastTimer = 0;
};

}  // namespace dsfake
