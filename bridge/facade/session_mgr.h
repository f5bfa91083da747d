// The session manager facade: the one object behind the session bridge.
//
// It keeps one entry per open session type (its notifier, per-session client
// and session), the cookie stores of the trade sessions and the app
// information, and offers one operation per bridge operation: open and quit
// a session type, send named-service, redirect, raw, file and 5X-over-HTTP
// jobs on it, pop its events, record logins, read connection facts, and
// forward configuration and data-service calls to the application core.
//
// Every operation runs on the main thread, so the tables need no lock; the
// sessions and the engine session manager lock themselves. Only the
// notifiers run on the engine's completion thread.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "app_info.h"
#include "object/object.h"
#include "session_app_core.h"
#include "zavmobile.h"

class CMsgNotify;
class CWtCache;

// What became of the last job operation.
enum class SendOutcome {
    kSent,     // created and handed to its session
    kNoJob,    // no session of the type, or no job created: nothing sent
    kRefused,  // the session refused the job (RefusalCode says why)
};

class SessionMgr {
public:
    // The application core is the caller's; it must outlive the facade.
    explicit SessionMgr(zav::mobile::SessionAppCore* pCore);
    ~SessionMgr();
    SessionMgr(const SessionMgr&) = delete;
    SessionMgr& operator=(const SessionMgr&) = delete;

    // ---- Sessions --------------------------------------------------------
    bool Init(const char* lpszVersion);
    bool IsInitialised() const { return m_pSessionManager != nullptr; }
    bool ConnectSession(std::shared_ptr<platform::Object> pBridge, platform::Operation1 notify,
                        int nType, const char* lpszClusterID);
    bool DisConnectSession(int nType);
    bool ActivationSession(int nType);
    bool QuitSession(int nType);
    bool PopSessionEvent(zav::mobile::SessionEventRecord* pRecord, int nType);
    BYTE HasLoggedIn(int nType);
    bool LoginSuccess(const char* lpszSessionName, const char* lpszZavID, const char* lpszUID,
                      const char* lpszBranch, DWORD dwQSID);
    bool LoginSuccessBySession(zav::mobile::ISession* pSession, const char* lpszZavID,
                               const char* lpszUID, const char* lpszBranch, DWORD dwQSID);
    void SetBranchID(const char* lpszSessionName, DWORD dwBranchID);
    int GetCurentConnectID(int nType);
    int GetGroupID(int nType);
    void GetCurentConnectAddr(int nType, int* pnClusterID, int* pnHostID);
    std::string GetInternetIP(int nType);
    void ResetCookieCache(int nType);
    // The type's cookie store, or null. Shared with the datasets bound to
    // it: a reset or a quit replaces the session's store, not theirs.
    std::shared_ptr<CWtCache> GetCookieCache(int nType);
    // The session of the type, or null.
    zav::mobile::ISession* GetSession(int nType);

    // ---- Jobs ------------------------------------------------------------
    // Each answers true when the job was handed to its session. A job the
    // session refused answers false; LastOutcome() tells it from a type
    // without session.
    bool CallKwL(const char* lpszName, const char* lpszBody, UINT64 u64JobData, int nType,
                 DWORD dwJobType);
    bool CallKwLEx(const char* lpszName, const char* lpszBody, const char* lpszJobDataString,
                   UINT64 u64JobData, int nType, DWORD dwJobType);
    bool DownLoadFile(const char* lpszLocal, const char* lpszRemote, UINT64 u64JobData, int nType);
    bool UpLoadFile(const char* lpszLocal, const char* lpszRemote, BYTE bOverwrite,
                    UINT64 u64JobData, int nType);
    bool CallRaw(DWORD dwCmdNo, const char* lpszOption, const void* pBody, DWORD dwLength,
                 UINT64 u64JobData, int nType);
    bool CallRedirect(DWORD dwReqNo, DWORD dwTarget, DWORD dwUseBridge, const void* pBody,
                      DWORD dwLength, UINT64 u64JobData, int nType);
    bool CallRedirectEx(DWORD dwReqNo, DWORD dwTarget, DWORD dwUseBridge, const void* pBody,
                        DWORD dwLength, const char* lpszJobDataString, UINT64 u64JobData,
                        int nType);
    bool Call5xH(DWORD dwFuncID, const char* lpszBody, UINT64 u64JobData, int nType,
                 DWORD dwJobType);
    SendOutcome LastOutcome() const { return m_lastOutcome; }
    DWORD RefusalCode() const { return m_dwRefusal; }

    // ---- Forwards to the application core and its data services ----------
    void SetSessionPolicy(const char* lpszClusterID, bool bUseBalance, const char* lpszDefHost);
    void SetNetworkStatus(DWORD dwStatus);
    std::string GetSystemCfg(const char* lpszSection, const char* lpszKey);
    std::string GetRovedXML();
    void SetRovedXML(const char* lpszText);
    bool SelfStockDS(int nType, bool bLocalChanged, bool bForce, const char* lpszUserID);
    bool StockDSMerge(int nType, const char* lpszUserID);
    bool Update(int nType);
    void GetSecuZDT(const char* lpszName, const char* lpszCode, short nMarket, float fPrice,
                    float* pfUp, float* pfDown);
    void HQDataMaintainSubscribeStock(const char* lpszCode, short nMarket);
    void HQDataMaintainUnSubscribeStock(const char* lpszCode, short nMarket);
    void OnTimer();
    const char* ErrorText(int nError);

    CAppInfo& AppInfo() { return m_appInfo; }
    zav::mobile::SessionAppCore* Core() { return m_pCore; }
    void SetOldUpdateFlag(int nFlag) { m_nOldUpdateFlag = nFlag; }
    int OldUpdateFlag() const { return m_nOldUpdateFlag; }

private:
    struct SessionEntry {
        CMsgNotify* pNotify;  // one reference
        zav::mobile::IMBClient* pClient;
        zav::mobile::ISession* pSession;
    };

    SessionEntry* Find(int nType);
    // The type's session's engine client, or null.
    zav::roved::IClient* EngineClient(int nType);
    // Creates the job on the type's session; null (outcome kNoJob) without.
    zav::roved::IJob* NewJob(int nType, const char* lpszClass, UINT64 u64JobData, DWORD dwJobType,
                             zav::mobile::ISession** ppSession);
    // Connects the session when needed, sends the job and releases it.
    bool Send(zav::mobile::ISession* pSession, zav::roved::IJob* pJob);
    zav::mobile::IDataService* ClientService(int nType, const char* lpszName);
    bool RunSelfStock(int nType, bool bLocalChanged, bool bForce, bool bMerge,
                      const char* lpszUserID);

    int m_nOldUpdateFlag = 0;
    zav::mobile::ISessionManager* m_pSessionManager = nullptr;
    std::map<int, SessionEntry> m_sessions;
    std::string m_strVersion;
    CAppInfo m_appInfo;
    zav::mobile::SessionAppCore* m_pCore;
    std::map<int, std::shared_ptr<CWtCache>> m_cookies;
    SendOutcome m_lastOutcome = SendOutcome::kNoJob;
    DWORD m_dwRefusal = 0;
};
