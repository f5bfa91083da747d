// Test doubles around the session layer: an application core that answers
// the host policy and the home folder, a counting notifier, a recording job
// hook, and the engine session manager over the fake engine.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "fake_engine.h"
#include "zavmobile.h"
#include "zavsession.h"
#include "zavssmanager.h"

namespace fake {

using namespace zav::mobile;

class AppCore final : public IAppCore {
public:
    int Init(IAppInfo*) override { return 0; }
    void Uninit() override {}
    const char* GetHomePath() override { return m_strHome.c_str(); }
    const char* GetUserPath() override { return ""; }
    const char* GetHQCfgPath() override { return ""; }
    const char* GetSystemFilePath() override { return ""; }
    const char* GetTempPath() override { return ""; }
    const char* GetDataPath() override { return ""; }
    const char* GetLogPath() override { return ""; }
    IAppInfo* GetAppInfo() override { return nullptr; }
    ILocalCfg* GetSystemCfg() override { return nullptr; }
    ILocalCfg* GetRovedCfg() override { return nullptr; }
    ILocalCfg* GetMemCacheCfg() override { return nullptr; }
    ILocalCfg* OpenLocalCfg(const char*, DWORD, const char*, BOOL) override { return nullptr; }
    void CloseLocalCfg(const char*, const char*) override {}
    const char* GetAppTitle() override { return ""; }
    const char* GetAppName() override { return ""; }
    const char* GetDeviceName() override { return ""; }
    INT64 GetUserPathValue() override { return 0; }
    int AddEventHook(IEventHook*) override { return 0; }
    int RemoveEventHook(IEventHook*) override { return 0; }
    int AddClientEventHook(IEventHook*, IMBClient*) override { return 0; }
    int RemoveClientEventHook(IEventHook*, IMBClient*) override { return 0; }
    int AddCfgHook(IConfigHook*) override { return 0; }
    int RemoveCfgHook(IConfigHook*) override { return 0; }
    IDataService* GetDataService(IMBClient*, const char*) override { return nullptr; }
    IDataService* GetSessionDataService(ISession*, const char*) override { return nullptr; }
    IMBClient* CreateMBClient(DWORD, const char*) override { return nullptr; }
    void DeleteMBClient(const char*) override {}
    IMBClient* FindClientByUID(const char*) override { return nullptr; }
    IMBClient* FindClientByZavID(const char*) override { return nullptr; }
    IMBClient* FindClientBySession(ISession*) override { return nullptr; }
    IMBClient* FindClientBySessionName(const char*) override { return nullptr; }
    int GetClients(IMBClient**, int) override { return 0; }
    void SetCurActiveClient(const char*) override {}
    const char* GetCurZavID() override { return ""; }
    IMBClient* GetCurActionClient() override { return nullptr; }
    DWORD AddTimer(int, IMBTimer*) override { return 0; }
    void DeleteTimer(DWORD) override {}
    ISessionManager* GetSessionManager() override { return nullptr; }
    IDataModel* GetDataModel() override { return nullptr; }
    void SetNetworkStatus(DWORD) override {}
    DWORD GetNetworkStatus() override { return 0; }
    int UpdateEngineCfg(int) override { return 0; }
    void OnTimer() override {}
    int CallDataService(IMBClient*, const char*, const char*, DWORD, char*, DWORD,
                        UINT64) override {
        return 0;
    }
    void SetSessionPolicy(const char* lpszCluster, const char* lpszHost, BOOL bBalance) override {
        m_strPolicyCluster = lpszCluster;
        m_strPolicyHost = lpszHost;
        m_bPolicyBalance = bBalance;
    }
    bool GetSessionPolicy(const char* lpszCluster, char* lpszHost, DWORD dwSize,
                          BOOL* pbBalance) override {
        if (m_strPolicyCluster.empty() || m_strPolicyCluster != lpszCluster) return false;
        snprintf(lpszHost, dwSize, "%s", m_strPolicyHost.c_str());
        *pbBalance = m_bPolicyBalance;
        return true;
    }
    void ClearCache() override {}
    CSysRSManager* GetSysRSManager() override { return nullptr; }

    std::string m_strHome = "/tmp";
    std::string m_strPolicyCluster, m_strPolicyHost;
    BOOL m_bPolicyBalance = FALSE;
};

// Counts its notifications; runs an optional call on each. The test owns it
// on the stack: the count of references shows that a session gave back what
// it took.
class Notifier final : public IMsgNotify {
public:
    void Notify() override {
        ++m_nNotified;
        if (m_onNotify) m_onNotify();
    }
    LONG AddRef() override { return ++m_nRef; }
    LONG Release() override { return --m_nRef; }

    std::atomic<int> m_nNotified{0};
    std::atomic<LONG> m_nRef{0};
    std::function<void()> m_onNotify;
};

// A job hook that records its calls and answers what it is told.
class Hook final : public IEventHook {
public:
    explicit Hook(std::string strName = "hook") : m_strName(std::move(strName)) {}
    const char* GetHookName() override { return m_strName.c_str(); }
    void OnLogin(ISession*) override { Record("login"); }
    void OnLogout(ISession*) override { Record("logout"); }
    void OnQuit(ISession*) override { Record("quit"); }
    DWORD OnSendBefore(ISession*, SessionEventRecord* pRecord) override {
        Record("send:" + std::to_string(pRecord->dwEvent));
        return m_dwSendAnswer;
    }
    DWORD OnRecvAfter(ISession*, SessionEventRecord* pRecord) override {
        Record("recv:" + std::to_string(pRecord->dwEvent));
        return m_dwRecvAnswer;
    }
    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_calls;
    }
    void Record(const std::string& s) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.push_back(s);
    }

    std::string m_strName;
    DWORD m_dwSendAnswer = 0;
    DWORD m_dwRecvAnswer = 0;
    std::mutex m_lock;
    std::vector<std::string> m_calls;
};

// The manager over a fake engine.
class Manager final : public CZAVSSManager {
public:
    Manager(IAppCore* pAppCore, Engine* pEngine) : CZAVSSManager(pAppCore), m_pEngine(pEngine) {}

protected:
    zav::roved::IEngine* CreateEngine(const char* lpszXml, DWORD, const char* lpszHome) override {
        m_strXml = lpszXml == nullptr ? "" : lpszXml;
        m_strHome = lpszHome == nullptr ? "" : lpszHome;
        return m_bNoEngine ? nullptr : m_pEngine;
    }

public:
    Engine* m_pEngine;
    bool m_bNoEngine = false;
    std::string m_strXml, m_strHome;
};

inline CZAVSession* AsSession(ISession* p) { return static_cast<CZAVSession*>(p); }

}  // namespace fake
