// The session layer's interfaces.
//
// The objects of the session layer (application core, data model, per-session
// clients, the engine session manager, sessions, job hooks, notifiers, data
// services, configuration files, timers, app information) reach one another
// only through these abstract interfaces, so that each can be created by one
// part and used by many in both directions. The order of the operations is
// fixed; the implementing classes give their behaviour.
//
// Texts are zero-terminated GBK texts; text results are owned by the object
// that returns them.
#pragma once

#include "wintypes.h"

// Event numbers of a session: the inputs of its connection table and the
// dwEvent of the records it queues. The bridge sees SE_JOBDONE (an answered
// job), SE_KICKOUT, SE_CONNECTED, SE_RECONNECTED, SE_CLOSED and SE_PUSH; the
// others stay inside the session's state machine.
enum {
    SE_OPENED = 1,
    SE_CONNECT = 2,
    SE_DISCONNECT = 3,
    SE_LOGINOK = 4,
    SE_LOGOUT = 5,
    SE_SENDJOB = 6,
    SE_QUIT = 7,
    SE_EXIT = 8,
    SE_CLOSE = 9,
    SE_IDLECLOSE = 10,
    SE_ACTIVATE = 11,
    SE_SENDCACHEDJOB = 12,
    SE_RETRY = 13,
    SE_CONNECTDONE = 14,
    SE_CLOSEDONE = 15,
    SE_JOBDONE = 16,
    SE_KICKOUT = 17,
    SE_CONNECTED = 18,
    SE_RECONNECTED = 19,
    SE_CLOSED = 20,
    SE_TIMER = 21,
    SE_PUSH = 23,
    SE_CHANGEHOST = 25,
    SE_NONE = 27,
};

class CSysRSManager;

namespace zav {
namespace roved {
class IEngine;
class IClient;
class IJob;
class IJobQueue;
}  // namespace roved

namespace mobile {

class ISession;
class IEventHook;
class IConfigHook;
class ILocalCfg;
class IAppInfo;
class IMBClient;
class IDataService;
class IMBTimer;
class IMsgNotify;
class ISessionManager;
class IDataModel;

// What a session queues for the bridge. A queued record owns one reference
// of its job; whoever pops the record releases it.
struct SessionEventRecord {
    DWORD dwEvent;
    ISession* pSession;
    zav::roved::IJob* pJob;
};

// Root of the session layer's objects: options and commands keyed by a text.
// Objects without keys answer both with 0.
class IObject {
public:
    virtual ~IObject() {}
    virtual int SetOption(const char* lpszKey, ...) {
        (void)lpszKey;
        return 0;
    }
    virtual int Execute(const char* lpszKey, ...) {
        (void)lpszKey;
        return 0;
    }
};

class IAppCore : public IObject {
public:
    virtual int Init(IAppInfo* pAppInfo) = 0;
    virtual void Uninit() = 0;
    virtual const char* GetHomePath() = 0;
    virtual const char* GetUserPath() = 0;
    virtual const char* GetHQCfgPath() = 0;
    virtual const char* GetSystemFilePath() = 0;
    virtual const char* GetTempPath() = 0;
    virtual const char* GetDataPath() = 0;
    virtual const char* GetLogPath() = 0;
    virtual IAppInfo* GetAppInfo() = 0;
    virtual ILocalCfg* GetSystemCfg() = 0;
    virtual ILocalCfg* GetRovedCfg() = 0;
    virtual ILocalCfg* GetMemCacheCfg() = 0;
    virtual ILocalCfg* OpenLocalCfg(const char* lpszName, DWORD dwKind, const char* lpszFolder,
                                    BOOL bReadOnly) = 0;
    virtual void CloseLocalCfg(const char* lpszName, const char* lpszFolder) = 0;
    virtual const char* GetAppTitle() = 0;
    virtual const char* GetAppName() = 0;
    virtual const char* GetDeviceName() = 0;
    virtual INT64 GetUserPathValue() = 0;
    virtual int AddEventHook(IEventHook* pHook) = 0;
    virtual int RemoveEventHook(IEventHook* pHook) = 0;
    virtual int AddClientEventHook(IEventHook* pHook, IMBClient* pClient) = 0;
    virtual int RemoveClientEventHook(IEventHook* pHook, IMBClient* pClient) = 0;
    virtual int AddCfgHook(IConfigHook* pHook) = 0;
    virtual int RemoveCfgHook(IConfigHook* pHook) = 0;
    virtual IDataService* GetDataService(IMBClient* pClient, const char* lpszName) = 0;
    virtual IDataService* GetSessionDataService(ISession* pSession, const char* lpszName) = 0;
    virtual IMBClient* CreateMBClient(DWORD dwKind, const char* lpszSessionName) = 0;
    virtual void DeleteMBClient(const char* lpszSessionName) = 0;
    virtual IMBClient* FindClientByUID(const char* lpszUID) = 0;
    virtual IMBClient* FindClientByZavID(const char* lpszZavID) = 0;
    virtual IMBClient* FindClientBySession(ISession* pSession) = 0;
    virtual IMBClient* FindClientBySessionName(const char* lpszName) = 0;
    virtual int GetClients(IMBClient** ppClients, int nCapacity) = 0;
    virtual void SetCurActiveClient(const char* lpszZavID) = 0;
    virtual const char* GetCurZavID() = 0;
    virtual IMBClient* GetCurActionClient() = 0;
    virtual DWORD AddTimer(int nIntervalSeconds, IMBTimer* pTimer) = 0;
    virtual void DeleteTimer(DWORD dwTimerID) = 0;
    virtual ISessionManager* GetSessionManager() = 0;
    virtual IDataModel* GetDataModel() = 0;
    virtual void SetNetworkStatus(DWORD dwStatus) = 0;
    virtual DWORD GetNetworkStatus() = 0;
    virtual int UpdateEngineCfg(int nKind) = 0;
    virtual void OnTimer() = 0;
    virtual int CallDataService(IMBClient* pClient, const char* lpszService, const char* pBody,
                                DWORD dwBodyLength, char* pAnswer, DWORD dwAnswerSize,
                                UINT64 u64JobData) = 0;
    virtual void SetSessionPolicy(const char* lpszClusterID, const char* lpszHostID,
                                  BOOL bUseBalance) = 0;
    // Whether a policy is stored for the cluster; its host id text goes to the
    // buffer and its balance flag to *pbUseBalance.
    virtual bool GetSessionPolicy(const char* lpszClusterID, char* lpszHost, DWORD dwSize,
                                  BOOL* pbUseBalance) = 0;
    virtual void ClearCache() = 0;
    virtual CSysRSManager* GetSysRSManager() = 0;
};

class IAppInfo {
public:
    virtual const char* GetHomePath() = 0;
    virtual const char* GetSysCfgPath() = 0;
    virtual const char* GetLogPath() = 0;
    virtual const char* GetDataPath() = 0;
    virtual const char* GetTempPath() = 0;
    virtual const char* GetUserPath() = 0;
    virtual const char* GetCachePath() = 0;
    virtual const char* GetEngineCfgText() = 0;
    virtual void* Reserved8() { return nullptr; }
    virtual void* Reserved9() { return nullptr; }
    virtual const char* GetPlatform() = 0;
    virtual void* Reserved11() { return nullptr; }
    virtual ~IAppInfo() {}
};

class IDataModel : public IObject {
public:
    virtual ILocalCfg* OpenLocalCfg(const char* lpszPath, DWORD dwKind, BOOL bReadOnly) = 0;
    virtual ILocalCfg* FindLocalCfg(const char* lpszPath) = 0;
    virtual void CloseLocalCfg(const char* lpszPath) = 0;
    // The client key is the per-session client, or NULL for the services of
    // the whole application.
    virtual IDataService* GetDataService(IMBClient* pClientKey, const char* lpszName) = 0;
    virtual IDataService* GetSessionDataService(ISession* pSession, const char* lpszName) = 0;
    virtual int AddCfgHook(IConfigHook* pHook) = 0;
    virtual int RemoveCfgHook(IConfigHook* pHook) = 0;
};

class IMBClient : public IObject {
public:
    virtual ISession* GetSession() = 0;
    virtual DWORD GetClientType() = 0;
    virtual const char* GetUserPath() = 0;
    virtual const char* GetUserDataPath() = 0;
    virtual ILocalCfg* GetUserSetCfg() = 0;
    virtual ILocalCfg* GetCacheCfg() = 0;
    virtual ILocalCfg* GetMemCacheCfg() = 0;
    virtual ILocalCfg* OpenUserCfg(const char* lpszName, DWORD dwKind, BOOL bReadOnly) = 0;
    virtual void CloseUserCfg(const char* lpszName) = 0;
    virtual void AddEventHook(IEventHook* pHook) = 0;
    virtual void RemoveEventHook(IEventHook* pHook) = 0;
    virtual int AddCfgHook(const char* lpszPath, IConfigHook* pHook) = 0;
    virtual int RemoveCfgHook(const char* lpszPath, IConfigHook* pHook) = 0;
    virtual IDataService* GetDataService(const char* lpszName) = 0;
    virtual void SetLoginInfo(const char* lpszZavID, const char* lpszUID, const char* lpszBranch,
                              DWORD dwQSID) = 0;
    virtual DWORD GetFirmQSID() = 0;
    virtual const char* GetBranch() = 0;
    virtual const char* GetUID() = 0;
    virtual const char* GetZavID() = 0;
    virtual const char* GetSessionName() = 0;
};

class ISessionManager : public IObject {
public:
    virtual DWORD StartEngine(const char* lpszXml) = 0;
    virtual void Shutdown() = 0;
    virtual ISession* CreateSession(const char* lpszName) = 0;
    virtual void DestroySession(const char* lpszName) = 0;
    virtual void DetachSession(ISession* pSession) = 0;
    virtual ISession* FindSession(const char* lpszName) = 0;
    virtual ISession* FindSessionByClient(zav::roved::IClient* pClient) = 0;
    virtual int PopEvent(SessionEventRecord* pRecord) = 0;
    virtual void PushEvent(const SessionEventRecord* pRecord) = 0;
    virtual zav::roved::IEngine* GetEngine() = 0;
    virtual zav::roved::IJobQueue* GetDefaultJobQueue() = 0;
    virtual zav::roved::IJobQueue* GetSyncQueue() = 0;
    virtual void AddEventHook(IEventHook* pHook) = 0;
    virtual void RemoveEventHook(IEventHook* pHook) = 0;
};

// A session: its SetOption slot takes an option name and its values, its
// Execute slot reads an option as text (name, buffer, buffer size).
// Whether a session's SendJob result means the job was not taken. Only the
// login gate (18), a state without a send row (13) and a missing job (1)
// leave a job unsent. Any other non-zero result is that of the wake-up post
// of a session between links (7 when the session woke, its transition having
// no follow-up), made after the job was answered, kept or taken by a hook:
// its answer is on its way, so a caller must keep waiting for it.
inline bool SessionSendRefused(DWORD dwResult) {
    return dwResult == 18 || dwResult == 13 || dwResult == 1;
}

class ISession : public IObject {
public:
    virtual int Open(IMsgNotify* pNotify, DWORD dwConnOption, const char* lpszClusterID) = 0;
    virtual DWORD Quit(BOOL bDetach) = 0;
    virtual DWORD Connect() = 0;
    virtual DWORD Activate() = 0;
    virtual DWORD LoginSucceeded() = 0;
    virtual DWORD Logout() = 0;
    virtual DWORD Exit() = 0;
    virtual DWORD Close() = 0;
    // 0 when sent; see SessionSendRefused for the results that leave the job
    // unsent.
    virtual DWORD SendJob(zav::roved::IJob* pJob) = 0;
    virtual DWORD GetState() = 0;
    virtual zav::roved::IJob* CreateJob(const char* lpszClass, UINT64 u64JobData,
                                        DWORD dwJobType) = 0;
    virtual zav::roved::IJob* CreateSyncJob(const char* lpszClass, UINT64 u64JobData,
                                            DWORD dwJobType) = 0;
    virtual ISessionManager* GetSessionManager() = 0;
    virtual zav::roved::IEngine* GetEngine() = 0;
    virtual zav::roved::IClient* GetClient() = 0;
    virtual void AddEventHook(IEventHook* pHook) = 0;
    virtual void RemoveEventHook(IEventHook* pHook) = 0;
    virtual void ClearEventHooks() = 0;
    virtual int PopEvent(SessionEventRecord* pRecord) = 0;
    virtual void DeliverEvent(const SessionEventRecord* pRecord, int nFlag) = 0;
    virtual const char* GetEthernetIp() = 0;
    virtual const char* GetInternetIp() = 0;
    virtual const char* GetName() = 0;
    virtual BYTE IsLoggedIn() = 0;
    virtual BYTE HasLoggedIn() = 0;
    virtual BYTE IsConnected() = 0;
    virtual BYTE HasConnected() = 0;
    virtual BYTE IsQuitting() = 0;
};

// A job hook. OnSendBefore and OnRecvAfter answer 1 to take the job over.
class IEventHook {
public:
    virtual const char* GetHookName() = 0;
    virtual void OnLogin(ISession* pSession) = 0;
    virtual void OnLogout(ISession* pSession) = 0;
    virtual void OnQuit(ISession* pSession) = 0;
    virtual DWORD OnSendBefore(ISession* pSession, SessionEventRecord* pRecord) = 0;
    virtual DWORD OnRecvAfter(ISession* pSession, SessionEventRecord* pRecord) = 0;
    virtual ~IEventHook() {}
};

// The notifier a session wakes the main thread with. It is reference
// counted: a session holds one reference from its Open on and takes another
// around each Notify, so the notifier outlives every call into it.
class IMsgNotify {
public:
    virtual void Notify() = 0;
    virtual ~IMsgNotify() {}
    virtual LONG AddRef() = 0;
    virtual LONG Release() = 0;
};

class IDataService : public IObject {
public:
    virtual DWORD NextSerial() = 0;
    virtual int Run(UINT64 u64JobData, const char* lpszTag, DWORD dwFlag) = 0;
};

class ILocalCfg : public IObject {
public:
    virtual DWORD GetCfgType() = 0;
    virtual const char* GetCfgPath() = 0;
    virtual const char* GetCfgName() = 0;
    virtual int AddNode(const char* lpszPath, const char* lpszKey, DWORD dwFlag) = 0;
    virtual int AddRow(const char* lpszPath, const char* lpszKey, DWORD dwFlag) = 0;
    virtual void DeleteData(const char* lpszPath, const char* lpszKey, int nRow, DWORD dwFlag) = 0;
    virtual int GetCount(const char* lpszPath, const char* lpszKey, DWORD dwFlag) = 0;
    virtual void SetString(const char* lpszPath, const char* lpszKey, const char* lpszValue,
                           int nRow, DWORD dwFlag) = 0;
    virtual const char* GetString(const char* lpszPath, const char* lpszKey, char* lpszBuffer,
                                  int nSize, int nRow, DWORD dwFlag) = 0;
    virtual void SetInt(const char* lpszPath, const char* lpszKey, int nValue, int nRow,
                        DWORD dwFlag) = 0;
    virtual int GetInt(const char* lpszPath, const char* lpszKey, int nRow, DWORD dwFlag) = 0;
    virtual void SetFloat(const char* lpszPath, const char* lpszKey, float fValue, int nRow,
                          DWORD dwFlag) = 0;
    virtual float GetFloat(const char* lpszPath, const char* lpszKey, int nRow, DWORD dwFlag) = 0;
    virtual int GetCfgText(char* lpszBuffer, int nSize) = 0;
    virtual const char* GetCfgString() = 0;
    virtual int SetCfgText(const char* lpszText) = 0;
    virtual int ReloadCfg(BOOL bLock) = 0;
    virtual int FlushCfg(BOOL bLock) = 0;
    virtual int GetCfgData(char* lpszBuffer, int nSize) = 0;
    virtual void ClearCfg() = 0;
    virtual void AddHook(IConfigHook* pHook) = 0;
    virtual void RemoveHook(IConfigHook* pHook) = 0;
    virtual void RemoveAllHooks() = 0;
    virtual void NotifyChanging(const char* lpszFile, const char* lpszPath,
                                const char* lpszKey) = 0;
    virtual void NotifyChanged(const char* lpszFile, const char* lpszPath, const char* lpszKey,
                               const char* lpszText) = 0;
    virtual void NotifyChangedInt(const char* lpszFile, const char* lpszPath, const char* lpszKey,
                                  int nValue) = 0;
    virtual void NotifyChangedFloat(const char* lpszFile, const char* lpszPath, const char* lpszKey,
                                    float fValue) = 0;
    virtual void NotifyReplaced(const char* lpszFile) = 0;
};

class IConfigHook {
public:
    // Called by no file; keeps the first slot.
    virtual void Reserved() {}
    virtual void OnCfgChanging(const char* lpszFile, const char* lpszPath, const char* lpszKey) = 0;
    virtual void OnCfgChanged(const char* lpszFile, const char* lpszPath, const char* lpszKey,
                              const char* lpszValue) = 0;
    virtual void OnCfgReplaced(const char* lpszFile) = 0;
};

class IMBTimer {
public:
    virtual void OnTimer(DWORD dwTimerID) = 0;
};

}  // namespace mobile
}  // namespace zav

// The class-qualified name some callers use for the configuration hooks.
using zav::mobile::IConfigHook;
