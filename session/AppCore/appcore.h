// The application core: the root object of the session layer.
//
// Init starts the layer: the system configuration (syscfg.json, or
// syscfg/qscfg.ini without it), the log DataModule.log, the engine
// configuration (syscfg/roved.xml, or syscfg/roved.dax when "CfgEncrypt" is
// 1) with the engine's own log switched by the log level, the engine session
// manager and its engine, the application-wide data services, the host
// choices saved in datacache.json and the resource manager. Afterwards the
// core is the registry every part of the layer reaches: folders and settings,
// configuration files (through the data model), the per-session clients and
// the current one, job and configuration hooks, the named data services, the
// timers run by the bridge's one-second tick, the network status, the host
// policy per cluster and the cache clean-up.
//
// The core lock (recursive) is held for Init and Uninit (except while Uninit
// stops the engine, whose completion thread may need it), the client list and
// its look-ups, the current client, the timers and their tick (timer objects
// run with it held and may call back into the core), and the host policies.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "collection/coll.h"
#include "gnu2win.h"
#include "mt.h"
#include "zavmobile.h"

class CDataModel;
class CZAVSSManager;

class CAppCore : public zav::mobile::IAppCore {
public:
    CAppCore();
    // Frees what is left without running Uninit's steps on the sessions.
    ~CAppCore() override;

    CAppCore(const CAppCore&) = delete;
    CAppCore& operator=(const CAppCore&) = delete;

    int Init(zav::mobile::IAppInfo* pAppInfo) override;
    void Uninit() override;
    const char* GetHomePath() override;
    const char* GetUserPath() override;
    const char* GetHQCfgPath() override;
    const char* GetSystemFilePath() override;
    const char* GetTempPath() override;
    const char* GetDataPath() override;
    const char* GetLogPath() override;
    zav::mobile::IAppInfo* GetAppInfo() override { return m_pAppInfo; }
    zav::mobile::ILocalCfg* GetSystemCfg() override;
    zav::mobile::ILocalCfg* GetRovedCfg() override;
    zav::mobile::ILocalCfg* GetMemCacheCfg() override;
    zav::mobile::ILocalCfg* OpenLocalCfg(const char* lpszName, DWORD dwKind, const char* lpszFolder,
                                         BOOL bReadOnly) override;
    void CloseLocalCfg(const char* lpszName, const char* lpszFolder) override;
    const char* GetAppTitle() override;
    const char* GetAppName() override;
    const char* GetDeviceName() override;
    INT64 GetUserPathValue() override;
    int AddEventHook(zav::mobile::IEventHook* pHook) override;
    int RemoveEventHook(zav::mobile::IEventHook* pHook) override;
    int AddClientEventHook(zav::mobile::IEventHook* pHook,
                           zav::mobile::IMBClient* pClient) override;
    int RemoveClientEventHook(zav::mobile::IEventHook* pHook,
                              zav::mobile::IMBClient* pClient) override;
    int AddCfgHook(zav::mobile::IConfigHook* pHook) override;
    int RemoveCfgHook(zav::mobile::IConfigHook* pHook) override;
    zav::mobile::IDataService* GetDataService(zav::mobile::IMBClient* pClient,
                                              const char* lpszName) override;
    zav::mobile::IDataService* GetSessionDataService(zav::mobile::ISession* pSession,
                                                     const char* lpszName) override;
    zav::mobile::IMBClient* CreateMBClient(DWORD dwKind, const char* lpszSessionName) override;
    void DeleteMBClient(const char* lpszSessionName) override;
    zav::mobile::IMBClient* FindClientByUID(const char* lpszUID) override;
    zav::mobile::IMBClient* FindClientByZavID(const char* lpszZavID) override;
    zav::mobile::IMBClient* FindClientBySession(zav::mobile::ISession* pSession) override;
    zav::mobile::IMBClient* FindClientBySessionName(const char* lpszName) override;
    int GetClients(zav::mobile::IMBClient** ppClients, int nCapacity) override;
    void SetCurActiveClient(const char* lpszZavID) override;
    const char* GetCurZavID() override { return m_szCurZavID; }
    zav::mobile::IMBClient* GetCurActionClient() override;
    DWORD AddTimer(int nIntervalSeconds, zav::mobile::IMBTimer* pTimer) override;
    void DeleteTimer(DWORD dwTimerID) override;
    zav::mobile::ISessionManager* GetSessionManager() override;
    zav::mobile::IDataModel* GetDataModel() override;
    void SetNetworkStatus(DWORD dwStatus) override;
    DWORD GetNetworkStatus() override { return m_dwNetworkStatus; }
    int UpdateEngineCfg(int nKind) override;
    void OnTimer() override;
    int CallDataService(zav::mobile::IMBClient* pClient, const char* lpszService, const char* pBody,
                        DWORD dwBodyLength, char* pAnswer, DWORD dwAnswerSize,
                        UINT64 u64JobData) override;
    void SetSessionPolicy(const char* lpszClusterID, const char* lpszHostID,
                          BOOL bUseBalance) override;
    bool GetSessionPolicy(const char* lpszClusterID, char* lpszHost, DWORD dwSize,
                          BOOL* pbUseBalance) override;
    void ClearCache() override;
    CSysRSManager* GetSysRSManager() override { return m_pRSManager; }

    BOOL IsInitialised() const { return m_bInitialised; }
    BOOL IsUninitialised() const { return m_bUninitialised; }
    // The log level Init read from the system configuration.
    int GetLogLevel() const { return m_nLogLevel; }

protected:
    // Makes the engine session manager (tests may give one whose engine
    // they watch).
    virtual CZAVSSManager* CreateSessionManager();

private:
    struct TimerRecord {
        INT64 tmLastRun;  // seconds since 1970
        DWORD dwInterval;
        zav::mobile::IMBTimer* pTimer;  // not owned
    };

    // Steps 1 to 4 of Init: the system configuration, the log, the data
    // model. The log level.
    int OpenSystemCfg();
    // A folder below home from a "Public" key, kept once built.
    const char* KeptPath(int nKey, char* pBuffer);
    // A "Public" text read while the buffer is empty.
    const char* KeptName(int nKey, char* pBuffer);
    // 1 when the policy may be recorded (and saved once initialised).
    BOOL ValidateSessionPolicy(const char* lpszClusterID, const char* lpszHostID, BOOL bUseBalance);
    void LoadSessionPolicies();
    // Destroys a client taken out of the list: its data services first.
    static void ReleaseClient(zav::mobile::IMBClient* pClient, CDataModel* pDataModel);

    zav::mobile::IAppInfo* m_pAppInfo;
    CDataModel* m_pIDataModel;
    CZAVSSManager* m_pISessionMag;
    zav::mobile::ILocalCfg* m_pSystemCfg;
    zav::mobile::ILocalCfg* m_pROVEDCfg;
    CClibPtrArray m_clients;  // IMBClient*, owned, in creation order
    CRITICAL_SECTION m_cs;
    char m_szCurZavID[32];
    zav::mobile::IMBClient* m_pCurActiveClient;
    DWORD m_dwNetworkStatus;
    BYTE m_bCfgEncrypt;
    std::map<std::string, std::string> m_policies;  // cluster id -> "host,balance"
    BYTE m_bInitialised;
    BYTE m_bUninitialised;
    CSysRSManager* m_pRSManager;
    DWORD m_dwNextTimerID;
    std::map<DWORD, TimerRecord> m_timers;
    int m_nLogLevel;

    // Settings read once and kept (filled under their own lock, which
    // nothing else is taken under).
    std::mutex m_keptLock;
    char m_szUserPath[256];
    char m_szHQCfgPath[256];
    char m_szSystemFilePath[256];
    char m_szAppTitle[128];
    char m_szAppName[128];
    char m_szDeviceName[128];
    char m_szUserPathValue[8];
};
