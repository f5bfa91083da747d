// Test doubles below the session manager facade: a job that keeps the items
// set on it, a session that records its options and sends and queues the
// events a test gives it, the per-session client, an engine client with its
// connection facts, a configuration file, a data service and the
// application core that ties them together.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "roved.h"
#include "session_app_core.h"
#include "zavmobile.h"

namespace bridgetest {

using namespace zav::mobile;

// A job that keeps every item set on it as text ("a,b,c") and answers the
// items an answer carries. Deleted with its last reference; Live() counts
// the jobs alive.
class Job final : public zav::roved::IJob {
public:
    Job(std::string cls, UINT64 u64Data, DWORD dwJobType)
        : m_cls(std::move(cls)), m_u64Data(u64Data), m_dwJobType(dwJobType) {
        ++Live();
    }
    static std::atomic<int>& Live() {
        static std::atomic<int> n{0};
        return n;
    }

    void Release() override {
        if (--m_nRef == 0) delete this;
    }
    void _release() override { Release(); }
    void AddRef() { ++m_nRef; }
    BOOL Execute() override { return TRUE; }
    BOOL Cancel() override { return FALSE; }
    using IObject::_get;
    using IObject::_set;

    int _set(const char* lpszName, va_list& args) override {
        std::lock_guard<std::mutex> lock(m_lock);
        const std::string name = lpszName;
        if (name == "AddRef") {
            ++m_nRef;
        } else if (name == "JobType") {
            m_dwJobType = va_arg(args, DWORD);
        } else if (name == "ErrType") {
            m_dwErrType = va_arg(args, DWORD);
        } else if (name == "ErrCode") {
            m_dwErrCode = va_arg(args, DWORD);
        } else if (name == "ErrInfo") {
            const char* p = va_arg(args, const char*);
            m_errInfo = p != nullptr ? p : "";
        } else if (name == "Name") {
            // The named-service job takes its name as text alone.
            const char* p = va_arg(args, const char*);
            m_items[name] = p != nullptr ? p : "";
        } else if (name == "Option" || name == "Body") {
            const char* p = va_arg(args, const char*);
            const DWORD n = va_arg(args, DWORD);
            m_items[name] = std::string(p, n);
        } else if (name == "JobDataString") {
            m_items[name] = va_arg(args, const char*);
        } else if (name == "TFSParam") {
            std::string s = va_arg(args, const char*);
            s += std::string(",") + va_arg(args, const char*);
            if (m_cls == "CTAJob_TFSUpLoadEx") s += "," + std::to_string(va_arg(args, DWORD));
            m_items[name] = s;
        } else {
            m_items[name] = std::to_string(va_arg(args, DWORD));
        }
        return 0;
    }
    int _get(const char* lpszName, va_list& args) override {
        std::lock_guard<std::mutex> lock(m_lock);
        const std::string name = lpszName;
        if (name == "JobType") {
            *va_arg(args, DWORD*) = m_dwJobType;
        } else if (name == "ErrType") {
            *va_arg(args, DWORD*) = m_dwErrType;
        } else if (name == "ErrCode") {
            *va_arg(args, DWORD*) = m_dwErrCode;
        } else if (name == "ErrInfo") {
            *va_arg(args, const char**) = m_errInfo.c_str();
        } else if (name == "ObjClsName") {
            *va_arg(args, const char**) = m_cls.c_str();
        } else if (name == "JobData") {
            *va_arg(args, UINT64*) = m_u64Data;
        } else if (name == "PushType") {
            *va_arg(args, DWORD*) = m_dwPushType;
        } else if (name == "Name") {
            auto it = m_items.find(name);
            const char** pp = va_arg(args, const char**);
            if (it != m_items.end()) *pp = it->second.c_str();
        } else if (name == "Body" || name == "PushKwL") {
            auto it = m_items.find(name);
            const void** pp = va_arg(args, const void**);
            DWORD* pn = va_arg(args, DWORD*);
            if (it != m_items.end()) {
                *pp = it->second.data();
                *pn = name == "PushKwL" && m_nPushLength >= 0 ? (DWORD)m_nPushLength
                                                              : (DWORD)it->second.size();
            }
        }
        return 0;
    }

    std::string Item(const std::string& name) {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_items.find(name);
        return it == m_items.end() ? "<none>" : it->second;
    }
    void SetItem(const std::string& name, std::string value) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_items[name] = std::move(value);
    }
    int Refs() const { return m_nRef.load(); }

    const std::string m_cls;
    UINT64 m_u64Data;
    DWORD m_dwJobType;
    DWORD m_dwErrType = 0;
    DWORD m_dwErrCode = 0;
    std::string m_errInfo;
    DWORD m_dwPushType = 0;
    int m_nPushLength = -1;  // a length other than the payload's, when set

private:
    ~Job() { --Live(); }
    std::atomic<int> m_nRef{1};
    std::mutex m_lock;
    std::map<std::string, std::string> m_items;
};

// The engine client of a session: its connection facts and branch id.
class EngineClient final : public zav::roved::IClient {
public:
    void Release() override {}
    void _release() override {}
    using IObject::_get;
    using IObject::_set;
    int _set(const char* lpszName, va_list& args) override {
        if (strcmp(lpszName, "BranchID") == 0) m_dwBranch = va_arg(args, DWORD);
        return 0;
    }
    int _get(const char* lpszName, va_list& args) override {
        if (strcmp(lpszName, "HostID") == 0) {
            *va_arg(args, DWORD*) = m_dwHost;
        } else if (strcmp(lpszName, "ClusterID") == 0) {
            *va_arg(args, DWORD*) = m_dwCluster;
            *va_arg(args, DWORD*) = m_dwHost;
        }
        return 0;
    }
    DWORD m_dwCluster = 100, m_dwHost = 2, m_dwBranch = 0;
};

// A session that records what the facade does to it and queues the events
// a test gives it.
class Session final : public ISession {
public:
    explicit Session(std::string name) : m_name(std::move(name)) {}
    ~Session() override {
        for (auto& rec : m_events) rec.pJob->Release();
        for (Job* p : m_sent) p->Release();
        if (m_pNotify != nullptr) m_pNotify->Release();
    }

    int SetOption(const char* lpszName, ...) override {
        va_list args;
        va_start(args, lpszName);
        const std::string name = lpszName;
        std::string value;
        if (name == "OpenJobName" || name == "ClassName") {
            value = va_arg(args, const char*);
        } else if (name == "ClientInfo") {
            // Device, BuildName, ClientType, ClientVer, IdealPKIType,
            // OEMName, LoginID, LoginPass, EncryptLv.
            value = va_arg(args, const char*);
            value += std::string(",") + va_arg(args, const char*);
            value += "," + std::to_string(va_arg(args, DWORD));
            value += std::string(",") + va_arg(args, const char*);
            value += "," + std::to_string(va_arg(args, DWORD));
            value += std::string(",") + va_arg(args, const char*);
            value += std::string(",") + va_arg(args, const char*);
            value += std::string(",") + va_arg(args, const char*);
            value += "," + std::to_string(va_arg(args, DWORD));
        } else if (name == "JobTimeOut") {
            value = std::to_string(va_arg(args, int));
        } else {
            value = std::to_string(va_arg(args, DWORD));
        }
        va_end(args);
        std::lock_guard<std::mutex> lock(m_lock);
        m_options.push_back(name + "=" + value);
        return 0;
    }
    int Open(IMsgNotify* pNotify, DWORD dwConnOption, const char* lpszClusterID) override {
        pNotify->AddRef();
        std::lock_guard<std::mutex> lock(m_lock);
        m_pNotify = pNotify;
        m_dwConnOption = dwConnOption;
        m_cluster = lpszClusterID;
        return 1;
    }
    DWORD Quit(BOOL) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bQuit = true;
        return 0;
    }
    DWORD Connect() override {
        ++m_nConnects;
        return 0;
    }
    DWORD Activate() override {
        ++m_nActivates;
        return 0;
    }
    DWORD LoginSucceeded() override {
        ++m_nLogins;
        m_bLoggedIn = true;
        return 0;
    }
    DWORD Logout() override {
        ++m_nLogouts;
        return 0;
    }
    DWORD Exit() override { return 0; }
    DWORD Close() override { return 0; }
    DWORD SendJob(zav::roved::IJob* pJob) override {
        Job* p = static_cast<Job*>(pJob);
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_dwRefuse != 0) return m_dwRefuse;
        p->AddRef();
        m_sent.push_back(p);
        return 0;
    }
    DWORD GetState() override { return 0; }
    zav::roved::IJob* CreateJob(const char* lpszClass, UINT64 u64JobData,
                                DWORD dwJobType) override {
        if (m_bNoJobs) return nullptr;
        return new Job(lpszClass, u64JobData, dwJobType);
    }
    zav::roved::IJob* CreateSyncJob(const char*, UINT64, DWORD) override { return nullptr; }
    ISessionManager* GetSessionManager() override { return nullptr; }
    zav::roved::IEngine* GetEngine() override { return nullptr; }
    zav::roved::IClient* GetClient() override { return m_bNoClient ? nullptr : &m_client; }
    void AddEventHook(IEventHook*) override {}
    void RemoveEventHook(IEventHook*) override {}
    void ClearEventHooks() override {}
    int PopEvent(SessionEventRecord* pRecord) override {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_bQuit || m_events.empty()) return 0;
        *pRecord = m_events.front();
        m_events.pop_front();
        return 1;
    }
    void DeliverEvent(const SessionEventRecord*, int) override {}
    const char* GetEthernetIp() override { return ""; }
    const char* GetInternetIp() override { return m_internetIp.c_str(); }
    const char* GetName() override { return m_name.c_str(); }
    BYTE IsLoggedIn() override { return m_bLoggedIn; }
    BYTE HasLoggedIn() override { return m_bLoggedIn; }
    BYTE IsConnected() override { return m_bConnected; }
    BYTE HasConnected() override { return m_bConnected; }
    BYTE IsQuitting() override { return m_bQuit; }

    // Queues an event with a new job (the queue holds its reference) and
    // notifies as the session would; answers the job.
    Job* Queue(DWORD dwEvent, const char* lpszClass, UINT64 u64JobData, DWORD dwJobType,
               bool bNotify = true) {
        Job* p = new Job(lpszClass, u64JobData, dwJobType);
        IMsgNotify* pNotify;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_events.push_back({dwEvent, this, p});
            pNotify = m_pNotify;
            if (pNotify != nullptr) pNotify->AddRef();
        }
        if (pNotify != nullptr) {
            if (bNotify) pNotify->Notify();
            pNotify->Release();
        }
        return p;
    }
    std::vector<std::string> Options() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_options;
    }
    Job* LastSent() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_sent.empty() ? nullptr : m_sent.back();
    }
    void ReleaseSent() {
        std::lock_guard<std::mutex> lock(m_lock);
        for (Job* p : m_sent) p->Release();
        m_sent.clear();
    }

    std::string m_name;
    std::mutex m_lock;
    std::vector<std::string> m_options;
    IMsgNotify* m_pNotify = nullptr;
    DWORD m_dwConnOption = 0;
    std::string m_cluster;
    bool m_bQuit = false;
    std::atomic<int> m_nConnects{0}, m_nActivates{0}, m_nLogins{0}, m_nLogouts{0};
    bool m_bLoggedIn = false;
    bool m_bConnected = true;
    bool m_bNoJobs = false;
    bool m_bNoClient = false;
    DWORD m_dwRefuse = 0;
    std::vector<Job*> m_sent;
    std::deque<SessionEventRecord> m_events;
    EngineClient m_client;
    std::string m_internetIp = "10.1.2.3";
};

// A data service that records its options and runs.
class DataService final : public IDataService {
public:
    int SetOption(const char* lpszKey, ...) override {
        va_list args;
        va_start(args, lpszKey);
        std::string s = lpszKey;
        if (s == "GroupName") {
            s += std::string("=") + va_arg(args, const char*);
            s += "," + std::to_string(va_arg(args, DWORD));
        } else if (s == "UserID") {
            s += std::string("=") + va_arg(args, const char*);
        } else if (s == "Param") {
            s += "=" + std::to_string(va_arg(args, DWORD));
            s += std::string(",") + va_arg(args, const char*);
            s += std::string(",") + va_arg(args, const char*);
        } else if (s == "SubscribeStock" || s == "UnSubscribeStock") {
            s += std::string("=") + va_arg(args, const char*);
            s += "," + std::to_string(va_arg(args, int));
        } else {
            s += "=" + std::to_string(va_arg(args, DWORD));
        }
        va_end(args);
        m_calls.push_back(s);
        return 0;
    }
    int Execute(const char* lpszKey, ...) override {
        va_list args;
        va_start(args, lpszKey);
        if (strcmp(lpszKey, "GetBatchID") == 0) {
            *va_arg(args, DWORD*) = ++m_dwBatch;
        } else if (strcmp(lpszKey, "CalcDZT") == 0) {
            std::string s = "CalcDZT=";
            s += va_arg(args, const char*);
            s += std::string(",") + va_arg(args, const char*);
            s += std::string(",") + va_arg(args, const char*);
            s += "," + std::to_string(va_arg(args, int));
            *va_arg(args, float*) = 11.0f;
            *va_arg(args, float*) = 9.0f;
            m_calls.push_back(s);
        }
        va_end(args);
        return 0;
    }
    DWORD NextSerial() override { return 0; }
    int Run(UINT64, const char* lpszTag, DWORD) override {
        m_calls.push_back(std::string("Run:") + lpszTag);
        return 0;
    }
    std::vector<std::string> m_calls;
    DWORD m_dwBatch = 0;
};

class Client final : public IMBClient {
public:
    explicit Client(Session* pSession) : m_pSession(pSession) {}
    ISession* GetSession() override { return m_pSession; }
    DWORD GetClientType() override { return 0; }
    const char* GetUserPath() override { return ""; }
    const char* GetUserDataPath() override { return ""; }
    ILocalCfg* GetUserSetCfg() override { return nullptr; }
    ILocalCfg* GetCacheCfg() override { return nullptr; }
    ILocalCfg* GetMemCacheCfg() override { return nullptr; }
    ILocalCfg* OpenUserCfg(const char*, DWORD, BOOL) override { return nullptr; }
    void CloseUserCfg(const char*) override {}
    void AddEventHook(IEventHook*) override {}
    void RemoveEventHook(IEventHook*) override {}
    int AddCfgHook(const char*, IConfigHook*) override { return 0; }
    int RemoveCfgHook(const char*, IConfigHook*) override { return 0; }
    IDataService* GetDataService(const char* lpszName) override {
        return m_services.count(lpszName) != 0 ? m_services[lpszName].get() : nullptr;
    }
    void SetLoginInfo(const char* lpszZavID, const char* lpszUID, const char* lpszBranch,
                      DWORD dwQSID) override {
        m_login = std::string(lpszZavID) + "," + lpszUID + "," + lpszBranch + "," +
                  std::to_string(dwQSID);
    }
    DWORD GetFirmQSID() override { return 0; }
    const char* GetBranch() override { return ""; }
    const char* GetUID() override { return ""; }
    const char* GetZavID() override { return ""; }
    const char* GetSessionName() override { return m_pSession->GetName(); }

    Session* m_pSession;
    std::string m_login;
    std::map<std::string, std::unique_ptr<DataService>> m_services;
};

// A configuration file answering integers and strings from a table, and a
// text.
class Cfg final : public ILocalCfg {
public:
    DWORD GetCfgType() override { return 0; }
    const char* GetCfgPath() override { return ""; }
    const char* GetCfgName() override { return ""; }
    int AddNode(const char*, const char*, DWORD) override { return 0; }
    int AddRow(const char*, const char*, DWORD) override { return 0; }
    void DeleteData(const char*, const char*, int, DWORD) override {}
    int GetCount(const char*, const char*, DWORD) override { return 0; }
    void SetString(const char*, const char*, const char*, int, DWORD) override {}
    const char* GetString(const char* lpszPath, const char* lpszKey, char* lpszBuffer, int nSize,
                          int, DWORD) override {
        auto it = m_values.find(std::string(lpszPath) + "/" + lpszKey);
        snprintf(lpszBuffer, nSize, "%s", it == m_values.end() ? "" : it->second.c_str());
        return lpszBuffer;
    }
    void SetInt(const char*, const char*, int, int, DWORD) override {}
    int GetInt(const char* lpszPath, const char* lpszKey, int, DWORD) override {
        auto it = m_values.find(std::string(lpszPath) + "/" + lpszKey);
        return it == m_values.end() ? 0 : atoi(it->second.c_str());
    }
    void SetFloat(const char*, const char*, float, int, DWORD) override {}
    float GetFloat(const char*, const char*, int, DWORD) override { return 0; }
    int GetCfgText(char* lpszBuffer, int nSize) override {
        snprintf(lpszBuffer, nSize, "%s", m_text.c_str());
        return 0;
    }
    const char* GetCfgString() override { return m_text.c_str(); }
    int SetCfgText(const char* lpszText) override {
        m_text = lpszText;
        return 0;
    }
    int ReloadCfg(BOOL) override { return 0; }
    int FlushCfg(BOOL) override {
        ++m_nFlushes;
        return 0;
    }
    int GetCfgData(char*, int) override { return 0; }
    void ClearCfg() override {}
    void AddHook(IConfigHook*) override {}
    void RemoveHook(IConfigHook*) override {}
    void RemoveAllHooks() override {}
    void NotifyChanging(const char*, const char*, const char*) override {}
    void NotifyChanged(const char*, const char*, const char*, const char*) override {}
    void NotifyChangedInt(const char*, const char*, const char*, int) override {}
    void NotifyChangedFloat(const char*, const char*, const char*, float) override {}
    void NotifyReplaced(const char*) override {}

    std::map<std::string, std::string> m_values;  // "path/key" -> value
    std::string m_text;
    int m_nFlushes = 0;
};

// The application core over the fakes: a client and session per session
// name created on demand.
class Core final : public SessionAppCore {
public:
    int Init(IAppInfo*) override { return m_nInitResult; }
    ISessionManager* GetSessionManager() override {
        return m_bNoManager ? nullptr : reinterpret_cast<ISessionManager*>(this);
    }
    IMBClient* CreateMBClient(DWORD dwKind, const char* lpszName) override {
        m_created.push_back(std::string(lpszName) + ":" + std::to_string(dwKind));
        if (m_bRefuseClients) return nullptr;
        auto pSession = std::make_unique<Session>(lpszName);
        auto pClient = std::make_unique<Client>(pSession.get());
        IMBClient* p = pClient.get();
        m_sessions[lpszName] = std::move(pSession);
        m_clients[lpszName] = std::move(pClient);
        return p;
    }
    void DeleteMBClient(const char* lpszName) override {
        m_deleted.push_back(lpszName);
        m_clients.erase(lpszName);
        m_sessions.erase(lpszName);
    }
    IMBClient* FindClientBySessionName(const char* lpszName) override {
        auto it = m_clients.find(lpszName);
        return it == m_clients.end() ? nullptr : it->second.get();
    }
    IMBClient* FindClientBySession(ISession* pSession) override {
        for (auto& kv : m_clients)
            if (kv.second->GetSession() == pSession) return kv.second.get();
        return nullptr;
    }
    ILocalCfg* GetSystemCfg() override { return &m_system; }
    ILocalCfg* GetRovedCfg() override { return &m_roved; }
    IDataService* GetDataService(IMBClient* pClient, const char* lpszName) override {
        if (pClient != nullptr) return pClient->GetDataService(lpszName);
        auto it = m_services.find(lpszName);
        return it == m_services.end() ? nullptr : it->second.get();
    }
    void SetSessionPolicy(const char* lpszCluster, const char* lpszHost, BOOL bBalance) override {
        m_policy = std::string(lpszCluster) + "," + lpszHost + "," + std::to_string(bBalance);
    }
    void SetNetworkStatus(DWORD dwStatus) override { m_dwNetwork = dwStatus; }
    void OnTimer() override { ++m_nTicks; }
    const char* ErrorText(int nError) override {
        // "正在登陆,请稍后" and "失败" in GBK.
        if (nError == 18) return "\xD5\xFD\xD4\xDA\xB5\xC7\xC2\xBD,\xC7\xEB\xC9\xD4\xBA\xF3";
        if (nError == 1) return "\xCA\xA7\xB0\xDC";
        return "";
    }

    Session* SessionNamed(const std::string& name) {
        auto it = m_sessions.find(name);
        return it == m_sessions.end() ? nullptr : it->second.get();
    }
    Client* ClientNamed(const std::string& name) {
        auto it = m_clients.find(name);
        return it == m_clients.end() ? nullptr : it->second.get();
    }

    int m_nInitResult = 0;
    bool m_bNoManager = false;
    bool m_bRefuseClients = false;
    std::vector<std::string> m_created, m_deleted;
    std::map<std::string, std::unique_ptr<Session>> m_sessions;
    std::map<std::string, std::unique_ptr<Client>> m_clients;
    std::map<std::string, std::unique_ptr<DataService>> m_services;
    Cfg m_system, m_roved;
    std::string m_policy;
    DWORD m_dwNetwork = 0;
    std::atomic<int> m_nTicks{0};
};

}  // namespace bridgetest
