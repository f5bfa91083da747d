// Peer heartbeat and zombie removal: once per slow-timer period the engine
// peer decides whether its connection needs a heartbeat job and whether it
// has been silent so long that it is closed for its client to reconnect.
#include "rovedcore.h"
#include "safevcrt_time.h"
#include "skepjob.h"
#include "tajobctrl.h"
#include "talog.h"
#include "tapeer.h"

void TAHeartBeatRules(const TAENGINESETTINGS& s, DWORD dwSlowPeriod, INT64 tmNowMs,
                      INT64 tmLastActivityMs, INT64 tmLastReceiveMs, INT64 tmLastHeartBeatSec,
                      LONG nOutstanding, BOOL* pbDue, BOOL* pbZombie) {
    const INT64 nSpan = s.nHeartBeatTimeSpan;
    const INT64 nIdleMs = tmNowMs - tmLastActivityMs;
    BOOL bDue = s.bOnIdle ? nIdleMs >= nSpan * 1000 : tmNowMs / 1000 - tmLastHeartBeatSec >= nSpan;
    if (bDue && s.bJustNoQueue && nOutstanding >= 1) bDue = FALSE;
    *pbDue = bDue;
    // Every heartbeat sent is activity: measured from there, a server that
    // keeps the socket open and never answers would never be a zombie.
    const INT64 nSilentMs = tmNowMs - tmLastReceiveMs;
    *pbZombie = !s.bInetDebug && nSilentMs >= 2000 + 2000 * ((INT64)dwSlowPeriod + nSpan);
}

BOOL CTAPeer::BeginHeartBeat() {
    if (InterlockedIncrement(&m_nHeartBeatInFlight) != 1) {
        InterlockedDecrement(&m_nHeartBeatInFlight);
        return FALSE;
    }
    return TRUE;
}

void CTAPeer::EndHeartBeat() { InterlockedDecrement(&m_nHeartBeatInFlight); }

// Sends one heartbeat job for the client; FALSE when no job could be made
// (the mark is cleared again so the next tick tries anew).
static BOOL SendHeartBeatJob(CTAEngine* pEngine, CTAClient* pClient, CTAPeer* pPeer);

void CTAPeer::OnHeartBeatTimer() {
    CSkepPeer::OnHeartBeatTimer();
    CTAEngine* pEngine = GetEngine();
    if (pEngine == NULL) return;
    const TAENGINESETTINGS& s = pEngine->GetSettings();
    const INT64 tmNow = GetTickMillis();
    const INT64 tmLastReceive = GetLastReceive();
    BOOL bDue = FALSE, bZombie = FALSE;
    TAHeartBeatRules(s, pEngine->GetSlowTimerPeriod(), tmNow, GetLastActivity(), tmLastReceive,
                     GetLastHeartBeat(), GetOutstanding(), &bDue, &bZombie);
    if (bDue) {
        CSkepClient* pCaller = GetCaller();
        CTAClient* pClient = dynamic_cast<CTAClient*>(pCaller);
        BOOL bEndTick = FALSE;
        if (pClient != NULL) {
            CSkepPeer* pCurrent = pClient->GetPeer(NULL);
            if (pCurrent == this && BeginHeartBeat()) {
                __atomic_store_n(&m_tmLastHeartBeat, tmNow / 1000, __ATOMIC_RELAXED);
                TALog(TALOG_DETAIL, "CTAPeer::OnHeartBeatTimer(),0x%p,0x%p,%d", (void*)this,
                      (void*)pClient, (int)s.nHeartBeatTimeSpan);
                if (!SendHeartBeatJob(pEngine, pClient, this)) {
                    EndHeartBeat();
                    bEndTick = TRUE;
                }
            }
            if (pCurrent != NULL) pCurrent->Release();
        }
        if (pCaller != NULL) SKEP_DELREF(pCaller);
        if (bEndTick) return;
    }
    if (bZombie) {
        CSkepClient* pCaller = GetCaller();
        Close(2, 21, FALSE);
        TALog(TALOG_ERROR, "\xc9\xb1\xbd\xa9\xca\xac: 0x%p,%u,%u",  // 杀僵尸
              (void*)pCaller, (unsigned)(tmNow - tmLastReceive),
              (unsigned)(5000 + 1000 * s.nHeartBeatTimeSpan));
        if (pCaller != NULL) SKEP_DELREF(pCaller);
    }
}

static BOOL SendHeartBeatJob(CTAEngine* pEngine, CTAClient* pClient, CTAPeer* pPeer) {
    const TAJOBCLASS* pEntry = TAFindJobClass("CTAJob_HeartBeat");
    if (pEntry == NULL || pEntry->pClass == NULL) return FALSE;
    CTAPools* pPools = pEngine->GetPools();
    CRTObject* pObject = pPools->NewPoolObject(pPools->m_mapJobPools, pEntry->pClass);
    CTAOriginJob* pJob = pObject != NULL ? static_cast<CTAJob*>(pObject)->ToOriginJob() : NULL;
    if (pJob == NULL) {
        if (pObject != NULL) pEngine->ReleaseObject(pObject);
        return FALSE;
    }
    if (!pJob->DelayConstruct(pEngine, pClient, 0, SKEPJOB_OWNED, 0)) {
        pEngine->ReleaseObject(pObject);
        return FALSE;
    }
    // The job clears the peer's mark when it ends, whatever its result.
    TASetHeartBeatPeer(pJob, pPeer);
    pJob->Execute();
    pJob->Release();
    return TRUE;
}
