// One server session: an engine client with its connection state, options,
// job hooks and queue of events for the main thread.
//
// The session turns every completed job of its client into an event number,
// runs the event through its connection table (the state machine's table of
// zavsession_table.cpp) and delivers the events the bridge must see: receive
// hooks, time-out count, the event queue under the session lock, then the
// notifier, which wakes the main thread.
//
// Locks: the session lock guards the members and the queue; the state
// machine's lock may be taken while it is held, never the reverse. No lock is
// held while hooks, the notifier, the manager or the engine are called.
//
// Hooks: RemoveEventHook returns only once no other thread is inside a call
// of the hook, and no call of it starts afterwards, so its object may be
// destroyed next (hookcalls.h).
//
// Lifetime: the session is reference counted. The manager holds one
// reference while the session is in its tables and takes another around each
// hand-over of a completed job, so a session destroyed while the engine's
// completion thread delivers to it goes only once that delivery has ended.
#pragma once

#include <vector>

#include "collection/coll.h"
#include "gnu2win.h"
#include "hookcalls.h"
#include "mt.h"
#include "roved.h"
#include "sstatemachine.h"
#include "zavmobile.h"

// States of the connection table.
enum {
    SS_IDLE = 1,
    SS_CONNECTED = 2,
    SS_CONNECTING = 3,
    SS_LOGGEDIN = 5,
    SS_DORMANT = 6,
    SS_QUITTING = 7,
};

// Result codes the session answers besides the state machine's.
enum {
    SS_ERR_FAILED = 1,
    SS_ERR_NO_CLIENT = 8,
    SS_ERR_NOT_LOGGED_IN = 18,
};

// Job types: 2 may run before any login, 5 only after the first login.
enum {
    SS_JOBTYPE_PRELOGIN = 2,
    SS_JOBTYPE_NORMAL = 5,
    SS_JOBTYPE_NOTICE = 7,
};

// Connection option bit of a lazy session (closes an idle link).
#define SS_CONNOPTION_LAZY 64u

class CZAVSession : public CSStateMachine, public zav::mobile::ISession {
public:
    CZAVSession(zav::mobile::ISessionManager* pManager, const char* lpszName,
                zav::mobile::IAppCore* pAppCore);

    // Reference count: the creator holds the first reference.
    LONG AddRef();
    LONG Release();

    // ---- zav::mobile::ISession ---------------------------------------------
    int SetOption(const char* lpszName, ...) override;
    // Reads an option as text: (name, buffer, buffer size).
    int Execute(const char* lpszName, ...) override;
    int GetOption(const char* lpszName, char* lpszBuffer, DWORD dwSize);
    int Open(zav::mobile::IMsgNotify* pNotify, DWORD dwConnOption,
             const char* lpszClusterID) override;
    DWORD Quit(BOOL bDetach) override;
    DWORD Connect() override;
    DWORD Activate() override;
    DWORD LoginSucceeded() override;
    DWORD Logout() override;
    DWORD Exit() override;
    DWORD Close() override;
    DWORD SendJob(zav::roved::IJob* pJob) override;
    DWORD GetState() override;
    zav::roved::IJob* CreateJob(const char* lpszClass, UINT64 u64JobData, DWORD dwJobType) override;
    zav::roved::IJob* CreateSyncJob(const char* lpszClass, UINT64 u64JobData,
                                    DWORD dwJobType) override;
    zav::mobile::ISessionManager* GetSessionManager() override { return m_pManager; }
    zav::roved::IEngine* GetEngine() override { return m_pEngine; }
    zav::roved::IClient* GetClient() override {
        return __atomic_load_n(&m_pClient, __ATOMIC_ACQUIRE);
    }
    void AddEventHook(zav::mobile::IEventHook* pHook) override;
    void RemoveEventHook(zav::mobile::IEventHook* pHook) override;
    void ClearEventHooks() override;
    int PopEvent(zav::mobile::SessionEventRecord* pRecord) override;
    void DeliverEvent(const zav::mobile::SessionEventRecord* pRecord, int nFlag) override;
    const char* GetEthernetIp() override { return m_szEthernetIp; }
    const char* GetInternetIp() override { return m_szInternetIp; }
    const char* GetName() override { return m_szName; }
    BYTE IsLoggedIn() override;
    BYTE HasLoggedIn() override;
    BYTE IsConnected() override;
    BYTE HasConnected() override;
    BYTE IsQuitting() override;
    // How many hook removals wait for calls of their hook on other threads.
    int HookRemovalsWaiting() { return m_hookCalls.RemovalsWaiting(); }

    // ---- From the manager --------------------------------------------------
    // A completed job of this session's client (the manager keeps its own
    // reference and releases it afterwards).
    void OnJobEvent(zav::roved::IJob* pJob);
    // The event number of a completed job of the class.
    static DWORD EventOfJob(const char* lpszClass, zav::roved::IJob* pJob);

    // The state machine's post; then, once the exit has completed, the
    // session is quitting. The outermost post on a thread then starts the
    // open jobs its connect handlers made (see StartAfterPost).
    DWORD PostEvent(DWORD dwEvent, UINT_PTR param);
    DWORD SetError(DWORD dwCode);
    DWORD GetLastError();
    WORD GetReconnectCount();
    WORD GetTimeOutCount();

    // ---- State machine -----------------------------------------------------
    DWORD Dispatch(UINT_PTR handler, DWORD dwEvent, DWORD dwState, UINT_PTR param) override;

    // The connection table every session binds to.
    static const StateEntry* Table(WORD* pwCount);

protected:
    ~CZAVSession() override;
    void OnDeferredDiscarded(DWORD dwEvent, UINT_PTR param) override;

private:
    // Keeps a handler's open or close job (and its reference) until the
    // outermost post on this thread returns, so that the job starts once
    // the session has made the move its handler belongs to: started inside
    // the handler, it could complete on the engine's thread before the
    // move, and its result would be taken in the state the session leaves.
    static void StartAfterPost(zav::roved::IJob* pJob);
    // Makes and starts the open job (balance and host as the session holds them).
    void StartOpen();
    // Sends (opened) or refuses the jobs that waited for the link.
    void ReleaseWaitingJobs(bool bOpened);

    // Handlers of the connection table (zavsession_table.cpp).
    DWORD ClearError();
    DWORD ConnectIn();
    DWORD OnConnectResult(zav::roved::IJob* pJob);
    DWORD OnConnected(DWORD dwEvent, zav::roved::IJob* pJob);
    DWORD CloseLink(DWORD dwEvent, zav::roved::IJob* pJob);
    DWORD ExecuteJob(DWORD dwEvent, zav::roved::IJob* pJob);
    DWORD DeliverJob(DWORD dwEvent, zav::roved::IJob* pJob);
    DWORD OnLoginChange(DWORD dwEvent);
    DWORD OnExitStart();
    DWORD OnExitComplete();
    void OnTimer(zav::roved::IJob* pJob);

    zav::roved::IClient* EnsureClient();
    void Deliver(DWORD dwEvent, zav::roved::IJob* pJob);
    // A "CTAJob_Null" job carrying the notice text, delivered with the event.
    void DeliverNotice(DWORD dwEvent, const char* lpszInfo);
    // Copies the hook array under the session lock.
    void CopyHooks(CClibPtrArray* pCopy);
    // Calls fn with each hook of the copy, in order, that is still
    // registered when its turn comes; the call is marked for removals.
    template <class Fn>
    void ForEachHook(CClibPtrArray& hooks, Fn fn);
    // Marks the call of the hook unless it has been removed since the copy.
    bool EnterHookCall(CHookCall* pCall, zav::mobile::IEventHook* pHook);
    // Calls OnSendBefore or OnRecvAfter of every hook; the first non-zero
    // answer.
    DWORD CallHooks(bool bSend, zav::mobile::SessionEventRecord* pRecord);
    void SetOptionV(const char* lpszName, va_list& args);
    void SetOptionText(const char* lpszName, const char* lpszValue);
    void ClearOptionMap();
    // Monotonic seconds: the idle and reconnect spans are measured on them,
    // so setting the wall clock neither closes a live link nor holds off a
    // reconnect.
    static DWORD Now();

    LONG m_nRef;
    zav::roved::IEngine* m_pEngine;
    zav::roved::IClient* m_pClient;
    zav::mobile::IMsgNotify* m_pNotify;
    DWORD m_dwLastError;
    char m_szEthernetIp[128];
    char m_szInternetIp[128];
    struct Identity {
        char szDevice[32];
        char szBuildName[32];
        DWORD dwClientType;
        char szClientVer[32];
        DWORD dwEntryPointID;
        DWORD dwPersistentFlag;
        DWORD dwEncryptLv;
        DWORD dwWeakAlgoRirm;
        DWORD dwIdealPKIType;
        char szOEMName[128];
        char szLoginID[32];
        char szLoginPass[32];
    } m_identity;
    char m_szName[48];
    zav::mobile::ISessionManager* m_pManager;
    BYTE m_bConnected;
    // A close job of this session is on its way; a connect asked for
    // meanwhile opens once it has completed, so that the close cannot take
    // the new link down with the old one.
    BYTE m_bClosing = 0;
    BYTE m_bOpenAfterClose = 0;
    // Jobs sent while the link is being opened (each holds a reference):
    // sent once it stands, answered as refused when it cannot be opened.
    std::vector<zav::roved::IJob*> m_waitingForLink;
    BYTE m_bHasConnected;
    BYTE m_bLoggedIn;
    BYTE m_bHasLoggedIn;
    DWORD m_dwConnOption;
    char m_szHostID[8];
    DWORD m_dwLazyTimeOut;
    CClibMapStrToPtr m_mapOptions;  // name -> malloc'ed text
    WORD m_wReconnectCount;
    WORD m_wMaxReConTimes;
    DWORD m_dwHostID;
    BYTE m_bHostFixed;
    DWORD m_dwLastActivity;
    char m_szClusterID[32];
    char m_szOpenJobName[32];
    char m_szClassName[32];
    BYTE m_bySeparator;
    BYTE m_bTimedReconnect;
    DWORD m_dwTimedReconnectInterval;
    DWORD m_dwLastFailure;
    DWORD m_dwTimerInterval;
    BYTE m_bUseBalance;
    BYTE m_bQuitting;
    BYTE m_bExitComplete;
    WORD m_wPushQueueTag;
    BYTE m_bTimerStarted;
    BYTE m_bJobCache;
    WORD m_wTimeOutCount;
    WORD m_wMaxTimeOutTimes;
    int m_nJobTimeOut;
    CClibPtrArray m_hooks;  // IEventHook*, not owned
    CHookCallRegistry m_hookCalls;
    TClibList<zav::mobile::SessionEventRecord> m_events;
    CRITICAL_SECTION m_cs;
    zav::mobile::IAppCore* m_pAppCore;
    UINT64 m_u64ServerTime;
};

template <class Fn>
void CZAVSession::ForEachHook(CClibPtrArray& hooks, Fn fn) {
    if (hooks.GetSize() == 0) return;
    CHookCall call(&m_hookCalls);
    for (int i = 0; i < hooks.GetSize(); ++i) {
        auto* pHook = static_cast<zav::mobile::IEventHook*>(hooks[i]);
        if (!EnterHookCall(&call, pHook)) continue;
        fn(pHook);
        call.Leave();
    }
}
