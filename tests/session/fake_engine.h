// A fake communication engine for the session layer's tests.
//
// Fakes of IEngine, IClient, IJob and IJobQueue that record what the session
// layer asks of them: clients made, jobs made, the properties set on them and
// the jobs executed, in order. Jobs complete only when a test says so, on the
// fake's own completion thread (as the engine's completion thread would: the
// job goes to the default queue and the "JobNotify" call-back runs), or on
// the test's thread. Every job is kept until the engine goes, so a test can
// check at the end that each one's references came back to zero.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "roved.h"

namespace fake {

class Engine;

class Client final : public zav::roved::IClient {
public:
    Client(std::string strClass, DWORD dwCluster)
        : m_strClass(std::move(strClass)), m_dwCluster(dwCluster) {}

    void Release() override { --m_nRef; }
    void _release() override { Release(); }
    using IObject::_get;
    using IObject::_set;
    int _set(const char* lpszName, va_list& args) override {
        std::lock_guard<std::mutex> lock(m_lock);
        if (strcmp(lpszName, "Separator") == 0) {
            m_nSeparator = va_arg(args, int);
        } else if (strcmp(lpszName, "IdentityInfo") == 0) {
            m_strDevice = va_arg(args, const char*);
            m_strBuildName = va_arg(args, const char*);
            m_dwClientType = va_arg(args, DWORD);
            m_strClientVer = va_arg(args, const char*);
            for (int i = 0; i < 5; ++i) m_dwIdentityNumbers[i] = va_arg(args, DWORD);
            m_strOEMName = va_arg(args, const char*);
            m_strLoginID = va_arg(args, const char*);
            m_strLoginPass = va_arg(args, const char*);
        }
        return 0;
    }
    int _get(const char* lpszName, va_list& args) override {
        std::lock_guard<std::mutex> lock(m_lock);
        if (strcmp(lpszName, "EthernetIp") == 0 || strcmp(lpszName, "InternetIp") == 0) {
            char* p = va_arg(args, char*);
            DWORD* pdw = va_arg(args, DWORD*);
            const std::string& s = lpszName[0] == 'E' ? m_strEthernet : m_strInternet;
            if (p != nullptr && pdw != nullptr && *pdw > 0) {
                snprintf(p, *pdw, "%s", s.c_str());
                *pdw = (DWORD)strlen(p);
            }
        } else if (strcmp(lpszName, "HostID") == 0) {
            if (DWORD* p = va_arg(args, DWORD*)) *p = m_dwHostID;
        }
        return 0;
    }

    void SetHost(DWORD dwHostID) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_dwHostID = dwHostID;
    }

    std::string m_strClass;
    DWORD m_dwCluster;
    std::atomic<int> m_nRef{1};
    std::mutex m_lock;
    int m_nSeparator = -1;
    std::string m_strDevice, m_strBuildName, m_strClientVer, m_strOEMName, m_strLoginID,
        m_strLoginPass;
    DWORD m_dwClientType = 0;
    DWORD m_dwIdentityNumbers[5] = {};
    std::string m_strEthernet = "192.168.1.20";
    std::string m_strInternet = "10.0.0.20";
    DWORD m_dwHostID = 1;
};

class Job final : public zav::roved::IJob {
public:
    Job(Engine* pEngine, Client* pClient, std::string strClass, DWORD dwKind, UINT64 u64Data,
        zav::roved::IJobQueue* pQueue)
        : m_pEngine(pEngine),
          m_pClient(pClient),
          m_strClass(std::move(strClass)),
          m_dwJobType(dwKind),
          m_u64Data(u64Data),
          m_pQueue(pQueue) {}

    void Release() override {
        const int n = --m_nRef;
        if (n < 0) m_bOverReleased = true;
    }
    void _release() override { Release(); }
    void AddRef() { ++m_nRef; }
    BOOL Execute() override;
    BOOL Cancel() override { return FALSE; }
    using IObject::_get;
    using IObject::_set;
    int _set(const char* lpszName, va_list& args) override {
        std::lock_guard<std::mutex> lock(m_lock);
        if (strcmp(lpszName, "AddRef") == 0) {
            ++m_nRef;
        } else if (strcmp(lpszName, "JobType") == 0) {
            m_dwJobType = va_arg(args, DWORD);
        } else if (strcmp(lpszName, "ErrType") == 0) {
            m_dwErrType = va_arg(args, DWORD);
        } else if (strcmp(lpszName, "ErrCode") == 0) {
            m_dwErrCode = va_arg(args, DWORD);
        } else if (strcmp(lpszName, "ErrInfo") == 0) {
            const char* p = va_arg(args, const char*);
            m_strErrInfo = p == nullptr ? "" : p;
        } else {
            // Every other property is one number.
            m_props[lpszName] = va_arg(args, int);
        }
        return 0;
    }
    int _get(const char* lpszName, va_list& args) override {
        std::lock_guard<std::mutex> lock(m_lock);
        if (strcmp(lpszName, "JobType") == 0) {
            *va_arg(args, DWORD*) = m_dwJobType;
        } else if (strcmp(lpszName, "ErrType") == 0) {
            *va_arg(args, DWORD*) = m_dwErrType;
        } else if (strcmp(lpszName, "ErrCode") == 0) {
            *va_arg(args, DWORD*) = m_dwErrCode;
        } else if (strcmp(lpszName, "ErrInfo") == 0) {
            *va_arg(args, const char**) = m_strErrInfo.c_str();
        } else if (strcmp(lpszName, "ObjClsName") == 0) {
            *va_arg(args, const char**) = m_strClass.c_str();
        } else if (strcmp(lpszName, "Client") == 0) {
            *va_arg(args, void**) = static_cast<zav::roved::IClient*>(m_pClient);
        } else if (strcmp(lpszName, "JobData") == 0) {
            *va_arg(args, UINT64*) = m_u64Data;
        } else if (strcmp(lpszName, "ServerNow") == 0) {
            // The engine's open and touch jobs give 32-bit seconds.
            *va_arg(args, DWORD*) = (DWORD)m_u64ServerNow;
        } else if (strcmp(lpszName, "PushType") == 0) {
            *va_arg(args, DWORD*) = m_dwPushType;
        }
        return 0;
    }

    // A property the session set, or -1.
    int Prop(const char* lpszName) {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_props.find(lpszName);
        return it == m_props.end() ? -1 : it->second;
    }
    bool HasProp(const char* lpszName) {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_props.count(lpszName) != 0;
    }
    DWORD JobType() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_dwJobType;
    }
    std::string ErrInfo() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_strErrInfo;
    }
    void SetResult(DWORD dwErrType, DWORD dwErrCode, const char* lpszInfo) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_dwErrType = dwErrType;
        m_dwErrCode = dwErrCode;
        m_strErrInfo = lpszInfo == nullptr ? "" : lpszInfo;
    }

    Engine* m_pEngine;
    Client* m_pClient;
    const std::string m_strClass;
    std::atomic<int> m_nRef{1};
    std::atomic<bool> m_bOverReleased{false};
    std::atomic<int> m_nExecuted{0};
    std::mutex m_lock;
    DWORD m_dwJobType;
    UINT64 m_u64Data;
    zav::roved::IJobQueue* m_pQueue;
    DWORD m_dwErrType = 0;
    DWORD m_dwErrCode = 0;
    std::string m_strErrInfo;
    UINT64 m_u64ServerNow = 0;
    DWORD m_dwPushType = 0;
    std::map<std::string, int> m_props;
};

class Queue final : public zav::roved::IJobQueue {
public:
    void Release() override { --m_nRef; }
    void _release() override { Release(); }
    using IObject::_get;
    using IObject::_set;
    int _set(const char*, va_list&) override { return 0; }
    int _get(const char*, va_list&) override { return 0; }
    zav::roved::IJob* GetCompletedJob(DWORD, DWORD* pdwError) override {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_jobs.empty()) {
            if (pdwError != nullptr) *pdwError = 17010;
            return nullptr;
        }
        Job* p = m_jobs.front();
        m_jobs.pop_front();
        return p;
    }
    zav::roved::IJob* GetSyncJob() override { return nullptr; }
    void Push(Job* pJob) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_jobs.push_back(pJob);
    }
    // Gives back the references of jobs nobody took.
    void Drop() {
        std::lock_guard<std::mutex> lock(m_lock);
        for (Job* p : m_jobs) p->Release();
        m_jobs.clear();
    }

    std::atomic<int> m_nRef{1};
    std::mutex m_lock;
    std::deque<Job*> m_jobs;
};

class Engine final : public zav::roved::IEngine {
public:
    Engine() : m_thread([this] { Run(); }) {}
    ~Engine() {
        StopThread();
        m_default.Drop();
    }

    // ---- IEngine -----------------------------------------------------------
    void Release() override { ++m_nReleased; }
    void _release() override { Release(); }
    using IObject::_get;
    using IObject::_set;
    int _set(const char* lpszName, va_list& args) override {
        if (strcmp(lpszName, "JobNotify") == 0) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_pfnNotify = va_arg(args, zav::roved::PFN_JOBNOTIFY);
            m_lpContext = va_arg(args, void*);
        } else if (strcmp(lpszName, "ConfigXml") == 0) {
            const char* lpszText = va_arg(args, const char*);
            const DWORD dwLength = va_arg(args, DWORD);
            std::lock_guard<std::mutex> lock(m_lock);
            m_strConfigXml.assign(lpszText, dwLength);
        }
        return 0;
    }
    int _get(const char*, va_list&) override { return 0; }
    BOOL StartupEx(char*, DWORD) override {
        ++m_nStarted;
        return m_bStartOk ? TRUE : FALSE;
    }
    void ShutdownEx(DWORD) override {
        ++m_nShutdown;
        // Like the engine, ends what still runs; here the running references
        // and the jobs nobody took from the queue are given back.
        Drain();
        std::vector<Job*> running;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            running.swap(m_running);
        }
        for (Job* p : running) p->Release();
        m_default.Drop();
    }
    void ClearupEx() override { ++m_nClearup; }
    zav::roved::IClient* QueryClient(const char*) override { return nullptr; }
    zav::roved::IClient* CreateClient(const char* lpszType, DWORD dwCluster) override {
        if (!m_bClients) return nullptr;
        std::lock_guard<std::mutex> lock(m_lock);
        m_clients.push_back(std::make_unique<Client>(lpszType, dwCluster));
        return m_clients.back().get();
    }
    zav::roved::IJob* CreateJob(zav::roved::IClient* pClient, const char* lpszClass, DWORD dwKind,
                                DWORD, UINT64 u64Data, zav::roved::IJobQueue* pQueue) override {
        if (pClient == nullptr || lpszClass == nullptr) return nullptr;
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_refused.count(lpszClass)) return nullptr;
        m_jobs.push_back(std::make_unique<Job>(this, static_cast<Client*>(pClient), lpszClass,
                                               dwKind, u64Data, pQueue));
        return m_jobs.back().get();
    }
    zav::roved::IJobQueue* QueryJobQueue(const char* lpszName) override {
        return lpszName == nullptr && m_bDefaultQueue ? &m_default : nullptr;
    }
    zav::roved::IJobQueue* CreateJobQueue(const char* lpszName, zav::roved::PFN_JOBNOTIFY, void*,
                                          BYTE, BYTE) override {
        if (!m_bSyncQueue || lpszName == nullptr || strcmp(lpszName, "Sync") != 0) return nullptr;
        ++m_sync.m_nRef;
        return &m_sync;
    }
    void* CreateRpcUser(const char*, const char*, const char*, const char*, const char*,
                        const char*, WORD, const char*, DWORD, DWORD) override {
        return nullptr;
    }
    void RemoveRpcUser(DWORD) override {}
    void ClearRpcUser() override {}

    // ---- For the tests ---------------------------------------------------
    void OnExecute(Job* pJob) {
        std::function<void(Job*)> onExecute;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            pJob->AddRef();  // held while the job runs
            m_running.push_back(pJob);
            m_executed.push_back(pJob);
            onExecute = m_onExecute;
        }
        if (onExecute) onExecute(pJob);
    }
    // Called on the executing thread once a job runs (for a job that
    // completes before its caller goes on).
    void SetOnExecute(std::function<void(Job*)> onExecute) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_onExecute = std::move(onExecute);
    }

    // Completes a running job on the completion thread: it goes to the
    // default queue (with the reference it ran with) and the "JobNotify"
    // call-back runs.
    void Complete(Job* pJob, DWORD dwErrType = 0, DWORD dwErrCode = 0, const char* lpszInfo = "") {
        pJob->SetResult(dwErrType, dwErrCode, lpszInfo);
        Post([this, pJob] {
            if (!TakeRunning(pJob)) return;
            m_default.Push(pJob);
            zav::roved::PFN_JOBNOTIFY pfn;
            void* lpContext;
            {
                std::lock_guard<std::mutex> lock(m_lock);
                pfn = m_pfnNotify;
                lpContext = m_lpContext;
            }
            if (pfn != nullptr) pfn(lpContext);
        });
    }
    // A job the engine makes itself (a lost link, a push) for a client,
    // completed on the completion thread.
    Job* Report(zav::roved::IClient* pClient, const char* lpszClass, DWORD dwPushType = 0) {
        Job* pJob = static_cast<Job*>(CreateJob(pClient, lpszClass, 0, 0, 0, nullptr));
        pJob->m_dwPushType = dwPushType;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_running.push_back(pJob);  // its creation reference is the running one
        }
        Complete(pJob);
        return pJob;
    }
    // Takes a job out of the running list (its reference goes to the caller).
    bool TakeRunning(Job* pJob) {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto it = m_running.begin(); it != m_running.end(); ++it) {
            if (*it == pJob) {
                m_running.erase(it);
                return true;
            }
        }
        return false;
    }
    void Post(std::function<void()> task) {
        std::lock_guard<std::mutex> lock(m_taskLock);
        m_tasks.push_back(std::move(task));
        m_taskCv.notify_all();
    }
    // Waits until the completion thread has run every task posted so far.
    void Drain() {
        std::unique_lock<std::mutex> lock(m_taskLock);
        m_taskCv.wait_for(lock, std::chrono::seconds(30),
                          [this] { return m_tasks.empty() && !m_bBusy; });
    }

    // The jobs executed so far, in order.
    std::vector<Job*> Executed() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_executed;
    }
    std::vector<std::string> ExecutedClasses(size_t nFrom = 0) {
        std::vector<std::string> out;
        const std::vector<Job*> executed = Executed();
        for (size_t i = nFrom; i < executed.size(); ++i) out.push_back(executed[i]->m_strClass);
        return out;
    }
    // The last executed job of a class, or NULL.
    Job* LastExecuted(const char* lpszClass) {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto it = m_executed.rbegin(); it != m_executed.rend(); ++it) {
            if ((*it)->m_strClass == lpszClass) return *it;
        }
        return nullptr;
    }
    std::vector<Job*> AllJobs() {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<Job*> out;
        for (auto& p : m_jobs) out.push_back(p.get());
        return out;
    }
    Client* LastClient() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_clients.empty() ? nullptr : m_clients.back().get();
    }
    void Refuse(const char* lpszClass) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_refused[lpszClass] = 1;
    }

    Queue m_default;
    Queue m_sync;
    bool m_bStartOk = true;
    bool m_bClients = true;
    bool m_bDefaultQueue = true;
    bool m_bSyncQueue = true;
    std::atomic<int> m_nReleased{0}, m_nStarted{0}, m_nShutdown{0}, m_nClearup{0};
    std::string m_strConfigXml;  // the last "ConfigXml" given

private:
    void Run() {
        std::unique_lock<std::mutex> lock(m_taskLock);
        for (;;) {
            m_taskCv.wait(lock, [this] { return m_bStop || !m_tasks.empty(); });
            if (m_tasks.empty()) return;
            std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            m_bBusy = true;
            lock.unlock();
            task();
            lock.lock();
            m_bBusy = false;
            m_taskCv.notify_all();
        }
    }
    void StopThread() {
        {
            std::lock_guard<std::mutex> lock(m_taskLock);
            m_bStop = true;
            m_taskCv.notify_all();
        }
        if (m_thread.joinable()) m_thread.join();
    }

    std::mutex m_lock;
    std::vector<std::unique_ptr<Client>> m_clients;
    std::vector<std::unique_ptr<Job>> m_jobs;
    std::vector<Job*> m_running;
    std::vector<Job*> m_executed;
    std::map<std::string, int> m_refused;
    zav::roved::PFN_JOBNOTIFY m_pfnNotify = nullptr;
    void* m_lpContext = nullptr;

    std::mutex m_taskLock;
    std::condition_variable m_taskCv;
    std::function<void(Job*)> m_onExecute;
    std::deque<std::function<void()>> m_tasks;
    bool m_bBusy = false;
    bool m_bStop = false;
    std::thread m_thread;
};

inline BOOL Job::Execute() {
    ++m_nExecuted;
    m_pEngine->OnExecute(this);
    return TRUE;
}

}  // namespace fake
