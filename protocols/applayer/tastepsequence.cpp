// CTAStepSequence.
#include "tastepsequence.h"

#include <cstring>

#include "rovedcore.h"
#include "talog.h"

CTAStepSequence::CTAStepSequence(CTAClient* pClient,
                                 const char* const apszSteps[TASTEP_FAMILY_STEPS],
                                 LPCSTR lpszStepLog, LPCSTR lpszReadyLog)
    : m_pClient(pClient),
      m_apszSteps(apszSteps),
      m_lpszStepLog(lpszStepLog),
      m_lpszReadyLog(lpszReadyLog),
      m_bStopRequested(1),
      m_dwState(TASTEP_CLOSED),
      m_bEnabled(0) {
    InitializeCriticalSection(&m_csStep);
}

CTAStepSequence::~CTAStepSequence() { DeleteCriticalSection(&m_csStep); }

DWORD CTAStepSequence::GetState() {
    CAutoLock lock(&m_csStep);
    return m_dwState;
}

void CTAStepSequence::SetState(DWORD dwState) {
    CAutoLock lock(&m_csStep);
    m_dwState = dwState;
}

BOOL CTAStepSequence::Start() {
    CAutoLock lock(&m_csStep);
    m_dwState = TASTEP_OPEN;
    m_bStopRequested = 0;
    m_bEnabled = 1;
    return StepConnect();
}

BOOL CTAStepSequence::Stop() {
    CTAEngine* pEngine = m_pClient->GetEngine();
    if (pEngine == NULL) return FALSE;
    m_bStopRequested = 1;
    zav::roved::IJob* pJob = pEngine->CreateJob(m_pClient, "CTAJob_Close", 0, 0, 0, NULL);
    if (pJob == NULL) return FALSE;
    pJob->Execute();
    pJob->Release();
    return TRUE;
}

BOOL CTAStepSequence::IsReady() {
    CAutoLock lock(&m_csStep);
    if (m_bStopRequested) return FALSE;
    if (m_dwState == TASTEP_READY) return TRUE;
    TALog(TALOG_DETAIL, "%s::IsReady() Not", m_lpszReadyLog);
    if (m_dwState == TASTEP_CLOSED) {
        m_dwState = TASTEP_OPEN;
        StepConnect();
    }
    return FALSE;
}

BOOL CTAStepSequence::RunStepJob(LPCSTR lpszClass) {
    CTAEngine* pEngine = m_pClient->GetEngine();
    if (pEngine == NULL) return FALSE;
    zav::roved::IJob* pJob = pEngine->CreateJob(m_pClient, lpszClass, 0, 0, 0, NULL);
    if (pJob == NULL) return FALSE;
    if (strcmp(lpszClass, "CTAJob_Open") == 0) pJob->_set("UseBalance", 1);
    TALog(TALOG_DETAIL, "Execute %s::StepConnect %s", m_lpszStepLog, lpszClass);
    pJob->Execute();
    pJob->Release();
    return TRUE;
}

BOOL CTAStepSequence::RunFamilyStep(DWORD dwState) { return RunStepJob(m_apszSteps[dwState - 1]); }

BOOL CTAStepSequence::StepConnect() {
    CAutoLock lock(&m_csStep);
    if (m_pClient->GetEngine() == NULL) return FALSE;
    if (m_dwState == TASTEP_OPEN) return RunStepJob("CTAJob_Open");
    if (m_dwState >= 1 && m_dwState <= TASTEP_FAMILY_STEPS) return RunFamilyStep(m_dwState);
    if (m_dwState == TASTEP_CLOSING) return RunStepJob("CTAJob_Close");
    return TRUE;
}

BOOL CTAStepSequence::OnJobDone(CTAOriginJob* pJob) {
    if (pJob == NULL) return FALSE;
    CAutoLock lock(&m_csStep);
    if (!m_bEnabled) return FALSE;
    LPCSTR lpszClass = pJob->GetClassName();
    if (strcmp(lpszClass, "CTAJob_Closed") == 0) {
        CTAEngine* pEngine = m_pClient->GetEngine();
        if (pEngine == NULL) return FALSE;
        pEngine->CallCheckPoint(pJob);
        if (m_bStopRequested) return FALSE;
        m_dwState = TASTEP_CLOSED;
        return TRUE;
    }
    if (strcmp(lpszClass, "CTAJob_Close") == 0) {
        if (m_dwState != TASTEP_CLOSING) return FALSE;
        m_dwState = TASTEP_CLOSED;
        return TRUE;
    }
    DWORD dwStep = TASTEP_READY;
    if (strcmp(lpszClass, "CTAJob_Open") == 0) dwStep = TASTEP_OPEN;
    for (DWORD i = 0; i < TASTEP_FAMILY_STEPS; ++i)
        if (strcmp(lpszClass, m_apszSteps[i]) == 0) dwStep = i + 1;
    if (dwStep == TASTEP_READY || m_dwState != dwStep) return FALSE;
    m_dwState = pJob->GetResultType() != 0 ? TASTEP_CLOSING : dwStep + 1;
    StepConnect();
    return TRUE;
}
