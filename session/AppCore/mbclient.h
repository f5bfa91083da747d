// The per-session client: one for every session the facade opens.
//
// It gets (or creates) its session from the engine session manager, carries
// the user's login information (ZAVID, UID, branch, firm id), owns the user
// folder and the user's configuration files, resolves the client's data
// services, and sits on its own session as a job hook that stops the sends
// of a logged-in session while the login information is missing.
//
// The user folder is named from the ZAVID the server sends: only an id of
// 1 to 64 characters from [A-Za-z0-9_.-], without "..", names a folder; any
// other id is refused with a log line and the guest folder (user_guest/) is
// used instead, so no id can lead a path out of the user path.
#pragma once

#include <atomic>

#include "eventhookbase.h"
#include "gnu2win.h"
#include "mt.h"
#include "zavmobile.h"

// Client kinds given by the facade.
#define MBCLIENT_KIND_SESSION 16
#define MBCLIENT_KIND_TPSER2 64

// The longest id that names a user folder.
#define MBCLIENT_MAX_FOLDER_ID 64
// The folder id used when the ZAVID names no folder.
#define MBCLIENT_GUEST_ID "guest"

// TRUE when the id may name a user folder (see above).
BOOL MBClientIsFolderId(const char* lpszId);

class CMBClient : public zav::mobile::IMBClient, public zav::mobile::CEventHookBase {
public:
    CMBClient(zav::mobile::IAppCore* pAppCore, DWORD dwKind, const char* lpszSessionName);
    // Takes its hook off the session and has the manager destroy the session.
    ~CMBClient() override;

    CMBClient(const CMBClient&) = delete;
    CMBClient& operator=(const CMBClient&) = delete;

    zav::mobile::ISession* GetSession() override;
    DWORD GetClientType() override { return m_dwKind; }
    const char* GetUserPath() override;
    const char* GetUserDataPath() override { return GetUserPath(); }
    zav::mobile::ILocalCfg* GetUserSetCfg() override;
    zav::mobile::ILocalCfg* GetCacheCfg() override;
    zav::mobile::ILocalCfg* GetMemCacheCfg() override;
    zav::mobile::ILocalCfg* OpenUserCfg(const char* lpszName, DWORD dwKind,
                                        BOOL bReadOnly) override;
    void CloseUserCfg(const char* lpszName) override;
    void AddEventHook(zav::mobile::IEventHook* pHook) override;
    void RemoveEventHook(zav::mobile::IEventHook* pHook) override;
    int AddCfgHook(const char* lpszPath, zav::mobile::IConfigHook* pHook) override;
    int RemoveCfgHook(const char* lpszPath, zav::mobile::IConfigHook* pHook) override;
    zav::mobile::IDataService* GetDataService(const char* lpszName) override;
    void SetLoginInfo(const char* lpszZavID, const char* lpszUID, const char* lpszBranch,
                      DWORD dwQSID) override;
    DWORD GetFirmQSID() override { return m_dwQSID; }
    const char* GetBranch() override { return m_szBranch; }
    const char* GetUID() override { return m_szUID; }
    const char* GetZavID() override { return m_szZAVID; }
    const char* GetSessionName() override;

    // Whether the ZAVID or UID is the text, compared under the client's lock
    // (the core's look-ups run on any thread while SetLoginInfo writes).
    BOOL MatchesZavID(const char* lpszZavID);
    BOOL MatchesUID(const char* lpszUID);

    // The job hook: stops the sends of its logged-in session while the login
    // information is missing.
    DWORD OnSendBefore(zav::mobile::ISession* pSession,
                       zav::mobile::SessionEventRecord* pRecord) override;

private:
    // A file of the user folder through the data model.
    zav::mobile::ILocalCfg* OpenInUserFolder(const char* lpszName, DWORD dwKind, BOOL bReadOnly);
    zav::mobile::IDataModel* DataModel();

    zav::mobile::IAppCore* m_pIAPPCore;
    zav::mobile::ISession* m_pISession;
    DWORD m_dwKind;
    // Read by the hook on any sending thread.
    std::atomic<DWORD> m_dwLoginInfoSet;
    DWORD m_dwQSID;
    char m_szBranch[16];
    char m_szZAVID[32];
    char m_szUID[28];
    char m_szUserPath[256];
    char m_szSessionName[48];
    // Guards the login texts while SetLoginInfo writes them.
    CRITICAL_SECTION m_csTexts;
};
