// CTcJob: construction, the run step, answer routing, completion, log-out
// and the accessors the steps work through.
#include "tcjob.h"

#include <stdio.h>
#include <string.h>

#include <new>

#include "safevcrt.h"
#include "safevcrt_time.h"
#include "tcclimodel.h"
#include "tcpeer.h"
#include "tctexts.h"

CTcJob::CTcJob(CTcClient* pClient, DWORD dwKind, DWORD dwJobFlags, const CTcParameterSet* pParams,
               UINT64 u64Data, DWORD dwCallFlags)
    : CSkepJob(pClient != NULL ? static_cast<CSkepCliModel*>(pClient->GetTcCliModel()) : NULL,
               dwKind, dwJobFlags, u64Data),
      m_nPending(1),
      m_tmStepStart(0),
      m_dwRuns(0),
      m_tmLastRun(0),
      m_pDictRef(NULL),
      m_bFuncType(255),
      m_wFuncID(0),
      m_dwCallFlags(dwCallFlags),
      m_dwSiteId(0),
      m_dwSerial(0),
      m_bStale(0),
      m_dwStep(0),
      m_bCallFuncType(255),
      m_wCallFuncID(0),
      m_bDictIndex(0),
      m_dwDictSize(0),
      m_lpDictBytes(NULL),
      m_cbDictBytes(0),
      m_dwDictReceived(0),
      m_lpAttach(NULL),
      m_cbAttach(0) {
    m_szTitle[0] = 0;
    memset(m_abDictDigest, 0, sizeof(m_abDictDigest));
    SetParameters(pParams);
    if (pClient != NULL) {
        CTcPeer* pPeer = pClient->GetTcPeer();
        AttachCaller(pClient, pPeer);
        if (pPeer != NULL) pPeer->Release();
    }
    if (!(dwCallFlags & TCCALL_NO_RUN)) Continue();
}

CTcJob::CTcJob(CTcClient* pClient, CTcPeer* pPeer, BYTE bFuncType, WORD wStructID,
               const BYTE* lpDataset, DWORD cbDataset)
    : CTcJob(pClient, TCJOB_NOTHING, 0, NULL, 0, TCCALL_NO_RUN) {
    m_nPending = -1;
    AttachCaller(pClient, pPeer);
    m_bFuncType = bFuncType;
    m_wFuncID = (WORD)(wStructID - 1);
    m_Result.Init(TCSTEP_PUSHED, bFuncType, m_wFuncID, NULL);
    if (cbDataset < 1 || cbDataset > 65535 || lpDataset == NULL) {
        SetResult(SKEPJOB_RESULT_LOCAL, TCJOBERR_ANSWER_LENGTH, "%s", TCTEXT_ANSWER_LENGTH);
        return;
    }
    // Without a dictionary of the function type the answer cannot be read,
    // and is not.
    CTcDict* pDict =
        pClient != NULL && bFuncType < TC_FUNC_TYPES ? pClient->GetDict(bFuncType) : NULL;
    if (pDict == NULL || pClient->GetDictLength(bFuncType) == 0) {
        if (pDict != NULL) pDict->Release();
        SetResult(SKEPJOB_RESULT_LOCAL, TCJOBERR_PUSH_NO_DICT, TCTEXT_NO_DATASET, (int)bFuncType,
                  (int)wStructID);
        return;
    }
    char* lpCopy = new (std::nothrow) char[cbDataset + 1];
    if (lpCopy == NULL) {
        pDict->Release();
        SetResult(SKEPJOB_RESULT_LOCAL, TCJOBERR_INTERNAL, "%s", TCTEXT_INTERNAL);
        return;
    }
    memcpy(lpCopy, lpDataset, cbDataset);
    lpCopy[cbDataset] = 0;
    CIXCommon ix(pDict->GetDict(), pDict->GetCache());
    if (!ix.CreateStructToNodeRead(wStructID, lpCopy, cbDataset)) {
        SetResult(SKEPJOB_RESULT_LOCAL, TCJOBERR_ANSWER_DATASET, TCTEXT_NO_DATASET, (int)bFuncType,
                  (int)wStructID);
    } else if (ix.GetReturnNo() < 0) {
        char szText[260] = "";
        ix.GetErrmsg(szText, sizeof(szText));
        SetResult(TCRESULT_DATASET_ERROR, (DWORD)ix.GetReturnNo(), "%s", szText);
    } else {
        DWORD dwRows = 0;
        m_Result.Merge(&ix, TRUE, &dwRows);
        if (m_Result.GetReturnNo() < 0) {
            char szText[260] = "";
            m_Result.GetErrmsg(szText, sizeof(szText));
            SetResult(TCRESULT_DATASET_ERROR, (DWORD)m_Result.GetReturnNo(), "%s", szText);
        }
    }
    delete[] lpCopy;
    pDict->Release();
}

CTcJob::~CTcJob() {
    ClearProbes(NULL);
    if (m_pDictRef != NULL) m_pDictRef->Release();
    delete[] m_lpDictBytes;
    delete[] m_lpAttach;
}

// ---- Set-up ---------------------------------------------------------------------

void CTcJob::SetParameters(const CTcParameterSet* pParams) {
    if (pParams != NULL) m_Params.CopyFrom(pParams);
}

BOOL CTcJob::SetSiteId(DWORD dwOption, DWORD dwValue) {
    if (dwOption != 0) return FALSE;
    m_dwSiteId = dwValue;
    return TRUE;
}

void CTcJob::SetAttachment(const BYTE* lpData, DWORD cbData) {
    delete[] m_lpAttach;
    m_lpAttach = NULL;
    m_cbAttach = 0;
    if (lpData == NULL || cbData == 0) return;
    m_lpAttach = new (std::nothrow) BYTE[cbData];
    if (m_lpAttach == NULL) return;
    memcpy(m_lpAttach, lpData, cbData);
    m_cbAttach = cbData;
}

const TCPROBE* CTcJob::GetProbeAt(int nIndex) const {
    int i = 0;
    for (CClibPtrList::CNode* p = m_Probes.GetHeadPosition(); p != NULL; p = p->pNext, ++i)
        if (i == nIndex) return static_cast<const TCPROBE*>(p->data);
    return NULL;
}

BOOL CTcJob::HasResult() const {
    return GetCompletionCount() != 0 || m_dwResultType != 0 || m_dwResultCode != 0;
}

void CTcJob::CompleteWithStored() {
    char szText[SKEPJOB_TEXT_MAX];
    snprintf(szText, sizeof(szText), "%s", m_szText);
    CompleteWithResult(m_dwResultType, m_dwResultCode, "%s", szText);
}

// ---- Accessors ----------------------------------------------------------------

CTcPeer* CTcJob::GetPeer() { return dynamic_cast<CTcPeer*>(m_pPeer); }
CTcClient* CTcJob::GetTcClient() { return dynamic_cast<CTcClient*>(m_pCaller); }
CTcCliModel* CTcJob::GetTcCliModel() {
    CTcClient* pClient = GetTcClient();
    if (pClient != NULL) return pClient->GetTcCliModel();
    return dynamic_cast<CTcCliModel*>(m_pModel);
}

void CTcJob::ClosePeer(CSkepPeer* pPeer, DWORD dwReason, DWORD dwCode) {
    if (pPeer != NULL) pPeer->Close(dwReason, dwCode, FALSE);
}
const BYTE* CTcJob::GetServerKeyDigest(CSkepPeer* pPeer) {
    static const BYTE kZero[16] = {0};
    return pPeer != NULL ? pPeer->GetServerKeyDigest() : kZero;
}
BOOL CTcJob::BlowfishDecrypt(CSkepPeer* pPeer, LPBYTE lpData, DWORD cbData) {
    return pPeer != NULL && pPeer->BlowfishDecrypt(lpData, cbData);
}
BOOL CTcJob::SetSessionKey(CSkepPeer* pPeer, LPBYTE lpData, DWORD cbData) {
    return pPeer != NULL && pPeer->SetSessionKey(lpData, cbData);
}
void CTcJob::GetPeerLocalAddress(CSkepPeer* pPeer, IPV6ADDR* pAddr) {
    memset(pAddr, 0, sizeof(*pAddr));
    if (pPeer != NULL) *pAddr = pPeer->GetLocalAddress();
}
void CTcJob::GetPeerMac(CSkepPeer* pPeer, BYTE abMac[6]) {
    memset(abMac, 0, 6);
    if (pPeer != NULL) memcpy(abMac, pPeer->GetLocalMac(), 6);
}
void CTcJob::GetPeerRelayAddress(CSkepPeer* pPeer, IPV6ADDR* pAddr) {
    memset(pAddr, 0, sizeof(*pAddr));
    CTcPeer* p = dynamic_cast<CTcPeer*>(pPeer);
    if (p != NULL) *pAddr = p->GetRelayAddress();
}
DWORD CTcJob::GetPublicKeyType(CSkepPeer* pPeer) { return pPeer != NULL ? pPeer->GetPKIType() : 0; }
BYTE CTcJob::GetKeySizeCode(CSkepPeer* pPeer) {
    return pPeer != NULL ? pPeer->GetKeySizeCode() : 0;
}
void CTcJob::SetKeyPair(CSkepPeer* pPeer, const BYTE* lpPublicKey, const BYTE* lpPrivateKey) {
    if (pPeer != NULL) pPeer->SetKeyPair(lpPublicKey, lpPrivateKey);
}
BOOL CTcJob::ExchangePubKey(CSkepPeer* pPeer, LPBYTE lpBuffer, WORD* pcbLength, LPBYTE lpSignature,
                            DWORD* pcbSignature) {
    return pPeer != NULL && pPeer->BuildKeyExchange(lpBuffer, pcbLength, lpSignature, pcbSignature);
}

BOOL CTcJob::SendRequest(LPSKEPTRANSACTION pTransaction, CTcPeer* pPeer) {
    if (!CLIBVERIFY(pPeer != NULL)) {
        return FALSE;
    }
    if (m_dwCallFlags & TCCALL_COMPRESS) pTransaction->m_wFlags |= 4;
    if (m_dwCallFlags & TCCALL_NO_CIPHER) pTransaction->m_wFlags |= 8;
    return pPeer->SendRequest(pTransaction, this);
}

void CTcJob::SetTitle(LPCSTR lpszTitle) {
    snprintf(m_szTitle, sizeof(m_szTitle), "%s", lpszTitle != NULL ? lpszTitle : "");
    CTcCliModel* pModel = GetTcCliModel();
    if (pModel != NULL) pModel->ReportJob(TCEVENT_JOB_PROGRESS, GetTcClient(), this, 0, m_szTitle);
}

BOOL CTcJob::CheckAnswer(CSkepPeer*, LPSKEPTRANSACTION pTransaction) {
    DWORD dwType = 0, dwCode = 0;
    char szText[1024];
    if (TcCheckAnswer(GetPeer(), pTransaction, &dwType, &dwCode, szText, sizeof(szText)))
        return TRUE;
    CompleteWithResult(dwType, dwCode, "%s", szText);
    return FALSE;
}

BOOL CTcJob::CheckConnecting() {
    CTcClient* pClient = GetTcClient();
    const DWORD dwState = pClient != NULL ? pClient->GetState() : (DWORD)TcStateIdle;
    if (dwState == TcStateConnecting || dwState == TcStateReconnecting) return TRUE;
    FailWithCode(TCJOBERR_STATE, "%s", TCTEXT_BUSY_OR_BROKEN);
    return FALSE;
}

BOOL CTcJob::CheckStepPeer(CTcPeer* pPeer) {
    if (pPeer != NULL) return TRUE;
    FailWithCode(TCJOBERR_COMM, "%s", TCTEXT_COMM);
    return FALSE;
}

CTcPeer* CTcJob::BeginStep(LPCSTR lpszTitle) {
    SetTitle(lpszTitle);
    if (!CheckConnecting()) return NULL;
    CTcPeer* pPeer = GetPeer();
    return CheckStepPeer(pPeer) ? pPeer : NULL;
}

LPBYTE CTcJob::RequestRoom(CTcPeer* pPeer, LPSKEPTRANSACTION t, DWORD cbNeeded) {
    if (t == NULL || t->m_pReqMsg->m_cbBufMax < cbNeeded) {
        if (t != NULL) pPeer->ReleaseRequest(t);
        FailWithCode(TCJOBERR_COMM, "%s", TCTEXT_COMM);
        return NULL;
    }
    return t->m_pReqMsg->m_lpBuffer;
}

BOOL CTcJob::CheckCurrentPeer() {
    CTcClient* pClient = GetTcClient();
    CTcPeer* pCurrent = pClient != NULL ? pClient->GetTcPeer() : NULL;
    const BOOL bSame = pCurrent != NULL && pCurrent == GetPeer();
    if (pCurrent != NULL) pCurrent->Release();
    if (bSame) return TRUE;
    FailWithCode(TCJOBERR_COMM, "%s", TCTEXT_COMM);
    return FALSE;
}

BOOL CTcJob::MergeResults(CTcJob* pOther) {
    if (pOther == NULL || HasResult() || pOther->HasResult()) return FALSE;
    DWORD dwRows = 0;
    m_Result.MergeFrom(&pOther->m_Result, &dwRows);
    return TRUE;
}

// ---- Run step ------------------------------------------------------------------

void CTcJob::AddPending() {
    CTcClient* pClient = GetTcClient();
    if (pClient == NULL) {
        if (m_nPending >= 0) ++m_nPending;
        return;
    }
    CAutoLock lock(pClient->GetClientLock());
    if (m_nPending >= 0) ++m_nPending;
}

void CTcJob::Continue() {
    CTcClient* pClient = GetTcClient();
    if (pClient == NULL) {
        FailWithCode(TCJOBERR_STATE, "%s", TCTEXT_CONN_LOST);
        return;
    }
    SKEP_ADDREF(pClient);
    EnterCriticalSection(pClient->GetClientLock());
    if (m_nPending < 1 || --m_nPending != 0) {
        LeaveCriticalSection(pClient->GetClientLock());
        SKEP_DELREF(pClient);
        return;
    }
    m_tmStepStart = (UINT64)GetTickMillis();
    if (HasResult()) {
        CompleteWithStored();
    } else if (m_dwStep == 0) {
        RunFirst(pClient);
    } else {
        RunLater(pClient);
    }
    LeaveCriticalSection(pClient->GetClientLock());
    SKEP_DELREF(pClient);
}

namespace {

// The client's connection serial raised by one, skipping 0.
DWORD RaiseSerial(CTcClient* pClient) {
    DWORD dw = pClient->m_dwConnectSerial + 1;
    if (dw == 0) dw = 1;
    pClient->m_dwConnectSerial = dw;
    return dw;
}

}  // namespace

void CTcJob::RunFirst(CTcClient* pClient) {
    ++m_dwRuns;
    m_tmLastRun = m_tmStepStart;
    SKEP_ADDREF(this);
    const DWORD dwKind = GetKind();
    const DWORD dwState = pClient->GetState();
    BOOL bFailed = FALSE;
    switch (dwKind) {
        case TCJOB_RAW_CALL:
        case TCJOB_CALL_3013:
        case TCJOB_CALL_4000: {
            if (!(m_dwCallFlags & TCCALL_NO_PEER)) {
                LeaveCriticalSection(pClient->GetClientLock());
                CTcCliModel* pModel = GetTcCliModel();
                if (pModel != NULL) pModel->RequestReconnect(pClient, 2, GetTimeMillis() / 1000);
                EnterCriticalSection(pClient->GetClientLock());
                if (GetPeer() == NULL) {
                    CTcPeer* pPeer = pClient->GetTcPeer();
                    if (pPeer != NULL) {
                        AttachCaller(pClient, pPeer);
                        pPeer->Release();
                    }
                }
                if (GetPeer() == NULL) {
                    FailWithCode(TCJOBERR_STATE, "%s", TCTEXT_CONN_LOST);
                    bFailed = TRUE;
                }
            }
            m_dwSerial = pClient->m_dwConnectSerial;
            break;
        }
        case TCJOB_CONNECT:
            if (dwState != TcStateIdle) {
                FailWithCode(TCJOBERR_STATE, "%s", TCTEXT_MUST_IDLE);
                bFailed = TRUE;
                break;
            }
            pClient->SetState(TcStateConnecting);
            m_dwSerial = RaiseSerial(pClient);
            break;
        case TCJOB_LOGIN:
        case TCJOB_RECONNECT: {
            LPCSTR lpszRefusal = NULL;
            if (dwState == TcStateOnline)
                lpszRefusal = TCTEXT_NOT_LOGGED_OUT;
            else if (dwState == TcStateConnecting && m_dwRuns == 1)
                lpszRefusal = TCTEXT_LOGGING_IN;
            else if (dwState == TcStateReconnecting && m_dwRuns == 1)
                lpszRefusal = TCTEXT_RECONNECTING;
            else if (dwState == TcStateLoggingOut)
                lpszRefusal = TCTEXT_LOGGING_OUT;
            else if (dwState == TcStateLostWhileConnecting)
                lpszRefusal = TCTEXT_LOST4;
            if (lpszRefusal != NULL) {
                FailWithCode(TCJOBERR_STATE, "%s", lpszRefusal);
                bFailed = TRUE;
                break;
            }
            pClient->SetState(dwKind == TCJOB_LOGIN ? TcStateConnecting : TcStateReconnecting);
            m_dwSerial = RaiseSerial(pClient);
            break;
        }
        default:
            m_dwSerial = pClient->m_dwConnectSerial;
            break;
    }
    CTcCliModel* pModel = GetTcCliModel();
    if (pModel != NULL)
        pModel->ReportJob(m_dwRuns == 1 ? TCEVENT_JOB_STARTED : TCEVENT_JOB_RERUN, pClient, this,
                          m_dwRuns, NULL);
    if (!bFailed && !HasResult() && m_nPending == 0) StartKind();
    SKEP_DELREF(this);
}

void CTcJob::StartKind() {
    switch (GetKind()) {
        case TCJOB_CONNECT:
        case TCJOB_LOGIN:
        case TCJOB_RECONNECT:
            RunConnect();
            break;
        case TCJOB_LOGOUT:
            RunLogout();
            break;
        case TCJOB_SYSTEM_NOTICES:
            RequestSystemNotices();
            break;
        case TCJOB_BRANCH_NOTICES:
            RequestBranchNotices();
            break;
        case TCJOB_HEARTBEAT:
            SendHeartbeat();
            break;
        case TCJOB_RAW_CALL:
            RawCall(TCSTEP_RAW_CALL, m_wFuncID, &m_Params);
            break;
        case TCJOB_CALL_3013:
            CallIX3013(TCSTEP_CALL_3013, m_bFuncType, m_wFuncID, &m_Params);
            break;
        case TCJOB_CALL_4000:
            m_Result.Init(TCSTEP_CALL_4000, m_bFuncType, m_wFuncID, &m_Params);
            CallIX(TCSTEP_CALL_4000, m_bFuncType, m_wFuncID, &m_Params);
            break;
        default:
            break;
    }
}

void CTcJob::RunLater(CTcClient* pClient) {
    const DWORD dwKind = GetKind();
    if (dwKind == TCJOB_CONNECT) {
        CompleteWithMessage("%s", "");
        return;
    }
    if (dwKind != TCJOB_LOGIN && dwKind != TCJOB_RECONNECT) return;
    const DWORD dwState = pClient->GetState();
    if (dwState != TcStateOnline && dwState != TcStateConnecting &&
        dwState != TcStateReconnecting) {
        FailWithCode(TCJOBERR_STATE, "%s", TCTEXT_CONN_LOST);
        return;
    }
    RunLoginSequence(pClient);
}

void CTcJob::RunLoginSequence(CTcClient* pClient) {
    CTcCliModel* pModel = GetTcCliModel();
    const TCMODELSETTINGS* pSettings = pModel != NULL ? &pModel->GetSettings() : NULL;
    for (DWORD dwStep = m_dwStep + 1; dwStep <= TCSTEP_LOGGED_IN; ++dwStep) {
        m_dwStep = dwStep;
        switch (dwStep) {
            case TCSTEP_KEY:
                NegotiateKey(pClient->m_aszKeyTexts[0], pClient->m_aszKeyTexts[1],
                             pSettings != NULL && pSettings->bIXRequestCipher == 1);
                return;
            case TCSTEP_LOGIN_HOOK:
            case TCSTEP_LOGIN_HOOK2:
                // The hook points only report: no hook is installed here.
                if (pModel != NULL)
                    pModel->ReportJob(TCEVENT_LOGIN_STEP, pClient, this,
                                      dwStep == TCSTEP_LOGIN_HOOK ? 5 : 6, NULL);
                if (HasResult()) {
                    CompleteWithStored();
                    return;
                }
                if (m_nPending != 0) return;
                break;
            case TCSTEP_IDENTITY:
                CheckIdentity();
                return;
            case TCSTEP_DICT_INFO:
                RequestDictInfo();
                return;
            case TCSTEP_DICT:
                if (!pClient->m_bDictDownload) break;
                RequestDict();
                return;
            case TCSTEP_SESSION_INFO:
                if (m_wFuncID != 100) break;
                SetTitle(TCTEXT_T_SESSION_INFO);
                CallIX(TCSTEP_SESSION_INFO, 0, 112, NULL);
                return;
            case TCSTEP_SHAREHOLDERS:
            case TCSTEP_BANKS:
                if (m_wFuncID != 100 || pSettings == NULL || !pSettings->bAccountsAtLogin) break;
                SetTitle(dwStep == TCSTEP_SHAREHOLDERS ? TCTEXT_T_SHAREHOLDERS : TCTEXT_T_BANKS);
                CallIX(dwStep, 0, dwStep == TCSTEP_SHAREHOLDERS ? 1122 : 908, NULL);
                return;
            case TCSTEP_LOGGED_IN:
                pClient->m_bLoggedIn = 1;
                break;
            default:
                break;
        }
    }
    CompleteWithMessage("%s", "");
}

// ---- Answer routing --------------------------------------------------------------

void CTcJob::OnTransaction(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    OnCallerEvent(pPeer, pTransaction);
}

void CTcJob::OnCallerEvent(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    CTcClient* pClient = GetTcClient();
    if (pClient == NULL || pTransaction == NULL) return;
    SKEP_ADDREF(pClient);
    CAutoLock lock(pClient->GetClientLock());
    if (m_dwSerial != pClient->m_dwConnectSerial) {
        FailWithCode(TCJOBERR_STATE, "%s", TCTEXT_DIRTY);
        SKEP_DELREF(pClient);
        return;
    }
    SKEP_ADDREF(this);
    switch (GetKind()) {
        case TCJOB_CONNECT:
        case TCJOB_LOGIN:
        case TCJOB_RECONNECT:
            OnConnectEvent(pPeer, pTransaction);
            break;
        case TCJOB_LOGOUT:
            pClient->SetState(TcStateLoggedOut);
            ClosePeer(pPeer, 2, TC_OWN_CLOSE_CODE);
            CompleteWithMessage("%s", "");
            break;
        case TCJOB_HEARTBEAT:
            OnHeartbeatAnswer(pPeer, pTransaction);
            break;
        case TCJOB_RAW_CALL:
            OnRawAnswer(pPeer, pTransaction);
            break;
        case TCJOB_CALL_3013:
            OnIX3013Answer(pPeer, pTransaction);
            break;
        case TCJOB_CALL_4000:
            OnIXAnswer(pPeer, pTransaction);
            break;
        default:
            // No answer is expected for notices and empty jobs: the notices
            // are answered outside the job.
            CLIBVERIFY_AT(__FILE__, __LINE__, FALSE, "unexpected answer");
            FailWithCode(TCJOBERR_INTERNAL, "%s", TCTEXT_INTERNAL);
            break;
    }
    SKEP_DELREF(this);
    SKEP_DELREF(pClient);
}

void CTcJob::OnConnectEvent(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    const DWORD dwStep = pTransaction->m_dwParam;
    if (dwStep == TCSTEP_PROBE_CONNECT || dwStep == TCSTEP_SITE_LOAD ||
        dwStep == TCSTEP_BRANCH_LOAD) {
        OnProbeEvent(pPeer, pTransaction);
        return;
    }
    if (pTransaction->m_eTransaction != SKEP_TRANSACTION_REQUEST) return;
    if (!CheckAnswer(pPeer, pTransaction)) return;
    m_dwStep = dwStep;
    AddPending();
    int nResult = 2;
    BOOL bRepeat = FALSE;
    switch (dwStep) {
        case TCSTEP_SERVER_INFO:
            nResult = OnServerInfoAnswer(pTransaction);
            break;
        case TCSTEP_KEY:
            nResult = OnKeyAnswer(TRUE, pTransaction);
            break;
        case TCSTEP_IDENTITY:
            nResult = OnIdentityAnswer(pTransaction);
            break;
        case TCSTEP_DICT_INFO:
            nResult = OnDictInfoAnswer(pTransaction);
            break;
        case TCSTEP_DICT:
            nResult = OnDictAnswer(pTransaction, &bRepeat);
            if (bRepeat) --m_dwStep;
            break;
        case TCSTEP_SESSION_INFO:
            nResult = OnSessionInfoAnswer(pTransaction);
            break;
        case TCSTEP_SHAREHOLDERS:
        case TCSTEP_BANKS:
            nResult = OnAccountListAnswer(pTransaction);
            break;
        default:
            break;
    }
    if (nResult == 2) Continue();
}

// ---- Completion --------------------------------------------------------------------

void CTcJob::ApplyCompletion() {
    CTcClient* pClient = GetTcClient();
    if (pClient == NULL) {
        m_nPending = -1;
        return;
    }
    CTcCliModel* pModel = pClient->GetTcCliModel();
    CAutoLock lock(pClient->GetClientLock());
    m_nPending = -1;
    m_bStale = (m_dwResultType == SKEPJOB_RESULT_LOCAL && m_dwResultCode == TCJOBERR_STATE) ||
               m_dwSerial != pClient->m_dwConnectSerial;
    const DWORD dwKind = GetKind();
    const BOOL bFailed = m_dwResultType != SKEPJOB_RESULT_OK;
    if ((dwKind == TCJOB_LOGIN || dwKind == TCJOB_RECONNECT) && !m_bStale) {
        if (bFailed) {
            pClient->SetState(dwKind == TCJOB_LOGIN ? TcStateConnectFailed
                                                    : TcStateReconnectFailed);
            CTcPeer* pPeer = pClient->GetTcPeer();
            if (pPeer != NULL) {
                pClient->AttachPeer(NULL, NULL);
                ClosePeer(pPeer, 2, TC_OWN_CLOSE_CODE);
                pPeer->Release();
            }
            if (dwKind == TCJOB_RECONNECT && pModel != NULL) {
                const DWORD dwMax = pModel->GetSettings().dwMaxReconnect;
                const DWORD dwCount = pClient->m_nReconnectFailures;
                pModel->ReportJob(TCEVENT_CONNECT_FAILED, pClient, (void*)(UINT_PTR)dwCount,
                                  dwMax != 0 && dwCount >= dwMax, NULL);
            }
        } else {
            const DWORD dwBefore = pClient->m_nReconnectFailures;
            pClient->SetState(TcStateOnline);
            if (dwKind == TCJOB_RECONNECT && pModel != NULL)
                pModel->ReportJob(TCEVENT_RECONNECT_OK, pClient, (void*)(UINT_PTR)dwBefore, 0,
                                  NULL);
        }
    }
    if (dwKind == TCJOB_CALL_4000 && m_bFuncType == 0 && m_wFuncID == 106 && !bFailed) {
        if (!(pClient->m_dwOptionWord & 8)) {
            char szPassword[TC_SECRET_SIZE];
            m_Params.GetString(136, szPassword, sizeof(szPassword), (LPSTR) "");
            pClient->SetTradePassword(szPassword);
            explicit_bzero(szPassword, sizeof(szPassword));
        }
        pClient->TakeField1248(m_Result.GetDataset());
    }
    // A connect-only job refused because the client was busy leaves the
    // state to the job that made it busy.
    if (dwKind == TCJOB_CONNECT && !m_bStale) pClient->SetState(TcStateIdle);
}

void CTcJob::OnComplete() {
    ApplyCompletion();
    CSkepJob::OnComplete();
}

// ---- Log-out ---------------------------------------------------------------------

void CTcJob::RunLogout() {
    CTcClient* pClient = GetTcClient();
    const DWORD dwOld = pClient->GetState();
    pClient->SetState(TcStateLoggingOut);
    CTcCliModel* pModel = GetTcCliModel();
    CTcPeer* pPeer = GetPeer();
    if (dwOld == TcStateOnline && pPeer != NULL && pModel != NULL &&
        pModel->GetSettings().bSendLogout116) {
        CallIX(TCSTEP_LOGOUT, 0, 116, &m_Params);
        return;
    }
    pClient->SetState(TcStateLoggedOut);
    if (pPeer != NULL) ClosePeer(pPeer, 2, TC_OWN_CLOSE_CODE);
    CompleteWithMessage("%s", "");
}
