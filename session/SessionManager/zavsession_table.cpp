// The connection table of a session and its handlers: connect, login,
// reconnect within a limit, dormant after failures, idle lazy links closed
// on the session's timer, exit.
#include <cstring>

#include "clock/clock.h"
#include "rovedprops.h"
#include "safevcrt.h"
#include "taappprops.h"
#include "tainetprops.h"
#include "xlog.h"
#include "zavsession.h"

using zav::mobile::IEventHook;
using zav::roved::IJob;
using namespace zav::roved::names;

namespace {

enum Handler : UINT_PTR {
    H_NONE = 0,
    H_CLEARERROR,
    H_CONNECTIN,
    H_ONCONNECTRESULT,
    H_ONCONNECTED,
    H_CLOSELINK,
    H_EXECUTEJOB,
    H_DELIVERJOB,
    H_ONLOGINCHANGE,
    H_ONEXITSTART,
    H_ONEXITCOMPLETE,
};

// A transition without follow-up posts event 27, which has a row without
// handler in every state.
#define T(result, state) \
    { result, SE_NONE, state }
#define TF(result, state, event) \
    { result, event, state }
#define ROW0(state, event, kind, handler) \
    { event, state, handler, kind, {}, 0 }
#define ROW1(state, event, kind, handler, t0) \
    { event, state, handler, kind, {t0}, 1 }
#define ROW2(state, event, kind, handler, t0, t1) \
    { event, state, handler, kind, {t0, t1}, 2 }

const StateEntry kTable[] = {
    ROW0(SS_IDLE, SE_NONE, SSM_KIND_REPEAT, H_NONE),
    ROW0(SS_IDLE, SE_OPENED, SSM_KIND_ONCE, H_CLEARERROR),
    ROW1(SS_IDLE, SE_CONNECT, SSM_KIND_ONCE, H_CONNECTIN, T(0, SS_CONNECTING)),
    ROW1(SS_IDLE, SE_QUIT, SSM_KIND_REPEAT, H_ONLOGINCHANGE, TF(0, SS_QUITTING, SE_QUIT)),

    ROW0(SS_CONNECTED, SE_NONE, SSM_KIND_REPEAT, H_NONE),
    ROW1(SS_CONNECTED, SE_DISCONNECT, SSM_KIND_ONCE, H_CLOSELINK, T(0, SS_IDLE)),
    ROW1(SS_CONNECTED, SE_LOGINOK, SSM_KIND_ONCE, H_ONLOGINCHANGE, T(0, SS_LOGGEDIN)),
    ROW1(SS_CONNECTED, SE_LOGOUT, SSM_KIND_ONCE, H_CLOSELINK, T(0, SS_IDLE)),
    ROW1(SS_CONNECTED, SE_QUIT, SSM_KIND_ONCE, H_CLOSELINK, T(0, SS_QUITTING)),
    ROW1(SS_CONNECTED, SE_CLOSED, SSM_KIND_REPEAT, H_ONLOGINCHANGE, T(0, SS_IDLE)),
    ROW0(SS_CONNECTED, SE_CONNECTED, SSM_KIND_REPEAT, H_ONCONNECTED),
    ROW0(SS_CONNECTED, SE_SENDJOB, SSM_KIND_REPEAT, H_EXECUTEJOB),
    ROW0(SS_CONNECTED, SE_JOBDONE, SSM_KIND_REPEAT, H_DELIVERJOB),

    ROW0(SS_CONNECTING, SE_NONE, SSM_KIND_REPEAT, H_NONE),
    ROW2(SS_CONNECTING, SE_RETRY, SSM_KIND_REPEAT, H_CONNECTIN, T(0, SS_CONNECTING),
         T(1, SS_DORMANT)),
    ROW2(SS_CONNECTING, SE_CONNECTDONE, SSM_KIND_REPEAT, H_ONCONNECTRESULT,
         TF(0, SS_CONNECTED, SE_CONNECTED), TF(1, SS_CONNECTING, SE_RETRY)),
    ROW0(SS_CONNECTING, SE_SENDJOB, SSM_KIND_DEFER, H_EXECUTEJOB),
    ROW2(SS_CONNECTING, SE_QUIT, SSM_KIND_ONCE, H_CLOSELINK, T(0, SS_QUITTING),
         TF(1, SS_QUITTING, SE_QUIT)),

    ROW0(SS_LOGGEDIN, SE_NONE, SSM_KIND_REPEAT, H_NONE),
    ROW1(SS_LOGGEDIN, SE_QUIT, SSM_KIND_ONCE, H_CLOSELINK, T(0, SS_QUITTING)),
    ROW1(SS_LOGGEDIN, SE_EXIT, SSM_KIND_ONCE, H_CLEARERROR, TF(0, SS_QUITTING, SE_EXIT)),
    ROW1(SS_LOGGEDIN, SE_CLOSED, SSM_KIND_ONCE, H_CONNECTIN, T(0, SS_CONNECTING)),
    ROW0(SS_LOGGEDIN, SE_SENDJOB, SSM_KIND_DEFER, H_EXECUTEJOB),
    ROW0(SS_LOGGEDIN, SE_SENDCACHEDJOB, SSM_KIND_DEFER, H_EXECUTEJOB),
    ROW0(SS_LOGGEDIN, SE_JOBDONE, SSM_KIND_DEFER, H_DELIVERJOB),
    ROW0(SS_LOGGEDIN, SE_PUSH, SSM_KIND_DEFER, H_DELIVERJOB),
    ROW1(SS_LOGGEDIN, SE_KICKOUT, SSM_KIND_ONCE, H_CLOSELINK, T(0, SS_IDLE)),
    ROW1(SS_LOGGEDIN, SE_IDLECLOSE, SSM_KIND_ONCE, H_CLOSELINK, T(0, SS_DORMANT)),
    ROW1(SS_LOGGEDIN, SE_CHANGEHOST, SSM_KIND_ONCE, H_CLOSELINK, T(0, SS_LOGGEDIN)),

    ROW0(SS_DORMANT, SE_NONE, SSM_KIND_REPEAT, H_NONE),
    ROW1(SS_DORMANT, SE_QUIT, SSM_KIND_ONCE, H_ONLOGINCHANGE, TF(0, SS_QUITTING, SE_QUIT)),
    ROW1(SS_DORMANT, SE_EXIT, SSM_KIND_ONCE, H_ONLOGINCHANGE, TF(0, SS_QUITTING, SE_QUIT)),
    ROW1(SS_DORMANT, SE_ACTIVATE, SSM_KIND_ONCE, H_CONNECTIN, T(0, SS_CONNECTING)),
    ROW1(SS_DORMANT, SE_CONNECT, SSM_KIND_ONCE, H_CONNECTIN, T(0, SS_CONNECTING)),

    ROW0(SS_QUITTING, SE_NONE, SSM_KIND_REPEAT, H_NONE),
    ROW0(SS_QUITTING, SE_CLOSE, SSM_KIND_ONCE, H_CLOSELINK),
    ROW0(SS_QUITTING, SE_EXIT, SSM_KIND_ONCE, H_ONEXITSTART),
    ROW0(SS_QUITTING, SE_SENDJOB, SSM_KIND_REPEAT, H_EXECUTEJOB),
    ROW0(SS_QUITTING, SE_JOBDONE, SSM_KIND_DEFER, H_DELIVERJOB),
    ROW1(SS_QUITTING, SE_CLOSEDONE, SSM_KIND_ONCE, H_ONLOGINCHANGE, TF(0, SS_QUITTING, SE_QUIT)),
    ROW0(SS_QUITTING, SE_QUIT, SSM_KIND_ONCE, H_ONEXITCOMPLETE),
};

static_assert(sizeof(kTable) / sizeof(kTable[0]) == 41, "the connection table has 41 rows");

void TableCopyText(char* pField, size_t nSize, const char* lpszText) {
    SafeSnprintf(pField, (int)nSize, "%s", lpszText == nullptr ? "" : lpszText);
}

}  // namespace

const StateEntry* CZAVSession::Table(WORD* pwCount) {
    if (pwCount != nullptr) *pwCount = (WORD)(sizeof(kTable) / sizeof(kTable[0]));
    return kTable;
}

DWORD CZAVSession::Dispatch(UINT_PTR handler, DWORD dwEvent, DWORD dwState, UINT_PTR param) {
    (void)dwState;
    IJob* pJob = reinterpret_cast<IJob*>(param);
    switch (handler) {
        case H_CLEARERROR:
            return ClearError();
        case H_CONNECTIN:
            if (dwEvent == SE_CLOSED) {
                // The engine reports the link down: no close is left to wait for.
                CAutoLock lock(&m_cs);
                m_bClosing = 0;
            }
            return ConnectIn();
        case H_ONCONNECTRESULT:
            return OnConnectResult(pJob);
        case H_ONCONNECTED:
            return OnConnected(dwEvent, pJob);
        case H_CLOSELINK:
            return CloseLink(dwEvent, pJob);
        case H_EXECUTEJOB:
            return ExecuteJob(dwEvent, pJob);
        case H_DELIVERJOB:
            return DeliverJob(dwEvent, pJob);
        case H_ONLOGINCHANGE:
            return OnLoginChange(dwEvent);
        case H_ONEXITSTART:
            return OnExitStart();
        case H_ONEXITCOMPLETE:
            return OnExitComplete();
        default:
            return 1;
    }
}

DWORD CZAVSession::ClearError() { return SetError(0); }

DWORD CZAVSession::ConnectIn() {
    bool bAfterClose;
    {
        CAutoLock lock(&m_cs);
        m_bConnected = 0;
        if (m_wReconnectCount >= m_wMaxReConTimes) {
            m_wReconnectCount = 0;
            return 1;
        }
        ++m_wReconnectCount;
        bAfterClose = m_bClosing != 0;
        if (bAfterClose) m_bOpenAfterClose = 1;
    }
    if (!bAfterClose) StartOpen();
    return SetError(0);
}

void CZAVSession::StartOpen() {
    BYTE bUseBalance;
    DWORD dwHostID;
    char szOpenJob[32];
    {
        CAutoLock lock(&m_cs);
        bUseBalance = m_bUseBalance;
        dwHostID = m_dwHostID;
        TableCopyText(szOpenJob, sizeof(szOpenJob), m_szOpenJobName);
    }
    XLOG(XLOG_INFO, 0, "[Connect]ConnectIn OpenJobName=%s", szOpenJob);
    XLOG(XLOG_INFO, 0, "[Connect]开始连接服务器(均衡参数=%d,hostID=%d)", (int)bUseBalance,
         (int)dwHostID);
    if (IJob* pJob = CreateJob(szOpenJob, 0, SS_JOBTYPE_PRELOGIN)) {
        SetProperty(pJob, kUseBalance, (DWORD)bUseBalance);
        if (dwHostID != 0) {
            SetProperty(pJob, kOpenHostID, dwHostID);
            SetProperty(pJob, kUseBalance, 0u);
        }
        StartAfterPost(pJob);
    }
}

DWORD CZAVSession::OnConnectResult(IJob* pJob) {
    DWORD dwErrType = 0;
    const char* lpszErrInfo = "";
    if (pJob != nullptr) {
        GetProperty(pJob, kErrType, &dwErrType);
        GetProperty(pJob, kErrInfo, &lpszErrInfo);
    }
    zav::roved::IClient* pClient = GetClient();
    if (pJob != nullptr && dwErrType == 0) {
        XLOG(XLOG_INFO, 0, "[Connect]连接服务器成功 Client=%p;", (void*)pClient);
        char szEthernet[128] = "", szInternet[128] = "";
        DWORD dwEthernet = sizeof(szEthernet), dwInternet = sizeof(szInternet);
        if (pClient != nullptr) {
            GetProperty(pClient, kEthernetIp, szEthernet, &dwEthernet);
            GetProperty(pClient, kInternetIp, szInternet, &dwInternet);
        }
        // The open job gives the server's clock as 32-bit seconds.
        const UINT64 u64Now = ReadProperty(pJob, kServerNow);
        DWORD dwHostID = 0;
        if (pClient != nullptr) GetProperty(pClient, kHostID, &dwHostID);
        char szCluster[32];
        {
            CAutoLock lock(&m_cs);
            TableCopyText(m_szEthernetIp, sizeof(m_szEthernetIp), szEthernet);
            TableCopyText(m_szInternetIp, sizeof(m_szInternetIp), szInternet);
            m_u64ServerTime = u64Now;
            m_wReconnectCount = 0;
            m_bConnected = 1;
            m_bHasConnected = 1;
            m_dwLastActivity = Now();
            m_bUseBalance = 0;  // a later reconnect goes back to this host
            m_dwHostID = dwHostID;
            SafeSnprintf(m_szHostID, sizeof(m_szHostID), "%u", dwHostID);
            TableCopyText(szCluster, sizeof(szCluster), m_szClusterID);
        }
        XLOG(XLOG_INFO, 0, "[Connect]连接服务器(Cluster=%s,HostID=%d)成功;", szCluster,
             (int)dwHostID);
        return SetError(0);
    }
    bool bRetry;
    WORD wCount;
    DWORD dwHostID;
    {
        CAutoLock lock(&m_cs);
        XLOG(XLOG_INFO, 0, "[Connect]连接服务器失败 (Client=%p;重连次数=%d,HostID=%d)",
             (void*)pClient, (int)m_wReconnectCount, (int)m_dwHostID);
        m_dwLastFailure = Now();
        m_bUseBalance = 1;
        if (!m_bHostFixed) m_dwHostID = 0;
        bRetry = m_wReconnectCount < m_wMaxReConTimes && m_bLoggedIn;
        // A session that has not logged in is not retried.
        if (!bRetry && !m_bLoggedIn) m_wReconnectCount = m_wMaxReConTimes;
        wCount = m_wReconnectCount;
        dwHostID = m_dwHostID;
    }
    (void)dwHostID;
    if (bRetry) return 1;
    // The jobs kept for the next login go out now (and fail without a link).
    RunDeferredAs(SS_LOGGEDIN);
    DWORD dwJobType = 0;
    if (pJob != nullptr) GetProperty(pJob, kJobType, &dwJobType);
    XLOG(XLOG_INFO, 0, "[Connect]连接服务器失败 E_DisCon Client=%p;重连次数=%d,dwJobType=%d",
         (void*)pClient, (int)wCount, (int)dwJobType);
    Deliver(SE_CLOSED, pJob);
    ReleaseWaitingJobs(false);
    return 1;
}

DWORD CZAVSession::OnConnected(DWORD dwEvent, IJob* pJob) {
    {
        CAutoLock lock(&m_cs);
        if (m_bHasLoggedIn) dwEvent = SE_RECONNECTED;
    }
    Deliver(dwEvent, pJob);
    ReleaseWaitingJobs(true);
    return SetError(0);
}

DWORD CZAVSession::CloseLink(DWORD dwEvent, IJob* pJob) {
    if (dwEvent == SE_KICKOUT) Deliver(SE_KICKOUT, pJob);
    bool bConnected;
    {
        CAutoLock lock(&m_cs);
        bConnected = m_bConnected != 0;
        m_bConnected = 0;
    }
    if (bConnected) {
        if (IJob* pClose = CreateJob(kJobCloseEx, 0, GetState())) {
            {
                CAutoLock lock(&m_cs);
                m_bClosing = 1;
            }
            // Started once the session has left its state: the close's
            // completion and the engine's notice of the closed link must
            // find the session where the close takes it.
            StartAfterPost(pClose);
            return SetError(0);
        }
    }
    return SetError(SS_ERR_FAILED);
}

DWORD CZAVSession::ExecuteJob(DWORD dwEvent, IJob* pJob) {
    {
        CAutoLock lock(&m_cs);
        m_dwLastActivity = Now();
    }
    if (pJob != nullptr) {
        pJob->Execute();
        // A cached send gives back the reference taken when it was cached.
        if (dwEvent == SE_SENDCACHEDJOB) pJob->Release();
    }
    return SetError(0);
}

DWORD CZAVSession::DeliverJob(DWORD dwEvent, IJob* pJob) {
    Deliver(dwEvent, pJob);
    return SetError(0);
}

DWORD CZAVSession::OnLoginChange(DWORD dwEvent) {
    CClibPtrArray hooks;
    bool bStartTimer = false;
    {
        CAutoLock lock(&m_cs);
        if (dwEvent == SE_LOGOUT || dwEvent == SE_QUIT || dwEvent == SE_CLOSED) m_bLoggedIn = 0;
        hooks.Copy(m_hooks);
        bStartTimer = dwEvent == SE_LOGINOK && !m_bTimerStarted;
    }
    if (bStartTimer) {
        if (IJob* pTimer = CreateJob(kJobTime, 0, GetState())) {
            DWORD dwInterval;
            {
                CAutoLock lock(&m_cs);
                dwInterval = m_dwTimerInterval;
                m_bTimerStarted = 1;
            }
            SetProperty(pTimer, kTime, dwInterval);
            pTimer->Execute();
            pTimer->Release();
        }
    }
    ForEachHook(hooks, [&](IEventHook* pHook) {
        if (dwEvent == SE_LOGINOK) pHook->OnLogin(this);
        if (dwEvent == SE_LOGOUT) pHook->OnLogout(this);
    });
    return SetError(0);
}

DWORD CZAVSession::OnExitStart() {
    DeliverNotice(SE_EXIT, "exit start");
    return SetError(0);
}

DWORD CZAVSession::OnExitComplete() {
    CClibPtrArray hooks;
    {
        CAutoLock lock(&m_cs);
        m_bHasConnected = 0;
        m_bExitComplete = 1;
        if (!m_bHasLoggedIn) return SetError(0);
        hooks.Copy(m_hooks);
    }
    ForEachHook(hooks, [&](IEventHook* pHook) { pHook->OnQuit(this); });
    DeliverNotice(SE_CLOSE, "exit complete");
    return SetError(0);
}

void CZAVSession::OnTimer(IJob* pJob) {
    DWORD dwEvent = 0;
    bool bHasLoggedIn;
    DWORD dwInterval;
    {
        CAutoLock lock(&m_cs);
        const DWORD dwNow = Now();
        if (m_dwConnOption & SS_CONNOPTION_LAZY) {
            m_bTimedReconnect = 0;  // a lazy session waits for its next job
            if (dwNow - m_dwLastActivity > m_dwLazyTimeOut && m_bConnected) dwEvent = SE_IDLECLOSE;
        }
        if (m_bTimedReconnect && dwNow - m_dwLastFailure > m_dwTimedReconnectInterval &&
            !m_bConnected)
            dwEvent = SE_CONNECT;
        bHasLoggedIn = m_bHasLoggedIn != 0;
        dwInterval = m_dwTimerInterval;
    }
    if (dwEvent != 0) PostEvent(dwEvent, reinterpret_cast<UINT_PTR>(pJob));
    if (bHasLoggedIn && pJob != nullptr) {
        SetProperty(pJob, kTime, dwInterval);
        pJob->Execute();
    }
}
