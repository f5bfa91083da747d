// The control jobs: heartbeat, pushed packets, close, close at once, the
// close notice and raw requests.
#include "tajobctrl.h"

#include <iterator>
#include <new>

#include "rovedprops.h"
#include "safevcrt.h"
#include "skepclimodel.h"
#include "tajobopen.h"
#include "tajobtexts.h"
#include "talog.h"
#include "tapeer.h"

IMPLEMENT_RTCLASS(CTAJob_HeartBeat, CTAOriginJob)
IMPLEMENT_RTCLASS(CTAJob_Pushing, CTABinaryJob)
IMPLEMENT_RTCLASS(CTAJob_Close, CTAOriginJob)
IMPLEMENT_RTCLASS(CTAJob_CloseEx, CTAOriginJob)
IMPLEMENT_RTCLASS(CTAJob_Closed, CTAOriginJob)
IMPLEMENT_RTCLASS(CTAJob_RAW, CTABinaryJob)

void TARegisterEngineJobs() {
    using namespace zav::roved::names;
    const TAJOBCLASS kJobs[] = {
        {kJobOpen, RTCLASS(CTAJob_Open)},       {kJobHeartBeat, RTCLASS(CTAJob_HeartBeat)},
        {kJobPushing, RTCLASS(CTAJob_Pushing)}, {kJobClose, RTCLASS(CTAJob_Close)},
        {kJobCloseEx, RTCLASS(CTAJob_CloseEx)}, {kJobClosed, RTCLASS(CTAJob_Closed)},
        {kJobRAW, RTCLASS(CTAJob_RAW)},
    };
    TARegisterJobClasses(kJobs, std::size(kJobs));
}

// The answer check shared by the jobs: FALSE with the result set when the
// transaction failed, the answer cannot be decoded or the family refuses it.
static BOOL CheckAnswer(CTAOriginJob* pJob, CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction,
                        LPSKEPMSG pMsg, DWORD* pdwType, DWORD* pdwCode, LPSTR lpszText, int nSize) {
    if (!pJob->CheckTransError(pTransaction, pdwType, pdwCode, lpszText, nSize)) return FALSE;
    return pJob->DecodeAnswer(pTransaction, pPeer, pMsg, pdwType, pdwCode, lpszText, nSize);
}

// ---------------------------------------------------------------------------
// CTAJob_HeartBeat

CTAJob_HeartBeat::CTAJob_HeartBeat() : m_pMarkedPeer(NULL), m_nMarkHeld(0) {
    TALog(TALOG_DETAIL, "CTAJob_HeartBeat()");
}

CTAJob_HeartBeat::~CTAJob_HeartBeat() {
    // However the job ended (answer, time-out, cancel, a request that could
    // not be built), the peer may send its next heartbeat.
    ClearMark();
    if (m_pMarkedPeer != NULL) m_pMarkedPeer->Release();
    TALog(TALOG_DETAIL, "~CTAJob_HeartBeat()");
}

void CTAJob_HeartBeat::SetMarkedPeer(CTAPeer* pPeer) {
    if (pPeer != NULL) pPeer->AddRef();
    ClearMark();
    if (m_pMarkedPeer != NULL) m_pMarkedPeer->Release();
    m_pMarkedPeer = pPeer;
    __atomic_store_n(&m_nMarkHeld, pPeer != NULL ? 1 : 0, __ATOMIC_SEQ_CST);
}

void CTAJob_HeartBeat::ClearMark() {
    if (m_pMarkedPeer != NULL && InterlockedExchange(&m_nMarkHeld, 0) == 1)
        m_pMarkedPeer->EndHeartBeat();
}

void TASetHeartBeatPeer(CTAOriginJob* pJob, CTAPeer* pPeer) {
    CTAJob_HeartBeat* pHeartBeat = dynamic_cast<CTAJob_HeartBeat*>(pJob);
    if (pHeartBeat != NULL) pHeartBeat->SetMarkedPeer(pPeer);
}

void CTAJob_HeartBeat::OnExecute() {
    CTAClient* pClient = GetClient();
    LPSKEPTRANSACTION pRequest =
        pClient != NULL && m_pPeer != NULL ? pClient->NewHeartBeatRequest(m_pPeer, 0) : NULL;
    if (pRequest == NULL) {
        ClearMark();
        FailWithCode(TAJOB_ERR_NO_MEMORY, TATEXT_NO_MEMORY);
        return;
    }
    if (!SendRequest(pRequest, m_pPeer)) ClearMark();
}

void CTAJob_HeartBeat::OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    ClearMark();
    DWORD dwType = 0, dwCode = 0;
    char szText[SKEPJOB_TEXT_MAX];
    szText[0] = 0;
    LPSKEPMSG pMsg = pTransaction != NULL ? pTransaction->m_pAnsMsg : NULL;
    if (!CheckAnswer(this, pPeer, pTransaction, pMsg, &dwType, &dwCode, szText, sizeof(szText))) {
        CompleteWithResult(dwType, dwCode, "%s", szText);
        return;
    }
    CTAClient* pClient = GetClient();
    if (pClient != NULL) pClient->OnHeartBeatAnswer(pPeer, pMsg);
    CompleteWithMessage("%s", "");
}

// ---------------------------------------------------------------------------
// CTAJob_Pushing

CTAJob_Pushing::CTAJob_Pushing() { TALog(TALOG_DETAIL, "CTAJob_Pushing()"); }

CTAJob_Pushing::~CTAJob_Pushing() {
    FreeAnswerChain();
    TALog(TALOG_DETAIL, "~CTAJob_Pushing()");
}

void CTAJob_Pushing::OnPushedAnswer(LPSKEPTRANSACTION pTransaction, LPSKEPMSG pMsg) {
    if (pTransaction == NULL || pMsg == NULL) {
        CTAOriginJob::OnPushedAnswer(pTransaction, pMsg);
        return;
    }
    CSkepPeer* pPeer = GetPeer();
    CTABinaryJob::OnAnswer(pPeer, pTransaction);
    if (m_bAnswerDone) CompleteWithMessage("%s", "");
    // A pushed packet is all there is: a part without its end completes
    // with what it has.
    Complete();
}

// ---------------------------------------------------------------------------
// CTAJob_Close

CTAJob_Close::CTAJob_Close() { TALog(TALOG_DETAIL, "CTAJob_Close()"); }

CTAJob_Close::~CTAJob_Close() { TALog(TALOG_DETAIL, "~CTAJob_Close()"); }

void CTAJob_Close::OnExecute() {
    CTAClient* pClient = GetClient();
    const BOOL bLogout = pClient != NULL && pClient->SendsCloseRequest();
    if (m_pPeer == NULL) {
        if (bLogout) {
            LPSKEPTRANSACTION pRequest = pClient->NewCloseRequest(NULL, 0);
            if (pRequest != NULL) GetModel()->ReleaseTransaction(pRequest);
        }
        CompleteWithMessage("%s", "");
        return;
    }
    if (!bLogout) {
        ClosePeer();
        CompleteWithMessage("%s", "");
        return;
    }
    LPSKEPTRANSACTION pRequest = pClient->NewCloseRequest(m_pPeer, 0);
    if (pRequest == NULL) {
        ClosePeer();
        FailWithCode(TAJOB_ERR_NO_MEMORY, TATEXT_NO_MEMORY);
        return;
    }
    SendRequest(pRequest, m_pPeer);
}

void CTAJob_Close::ClosePeer() {
    if (m_pPeer != NULL) m_pPeer->Close(2, 6, FALSE);
}

void CTAJob_Close::OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    DWORD dwType = 0, dwCode = 0;
    char szText[SKEPJOB_TEXT_MAX];
    szText[0] = 0;
    LPSKEPMSG pMsg = pTransaction != NULL ? pTransaction->m_pAnsMsg : NULL;
    if (CheckAnswer(this, pPeer, pTransaction, pMsg, &dwType, &dwCode, szText, sizeof(szText))) {
        CTAClient* pClient = GetClient();
        if (pClient != NULL) pClient->OnCloseAnswer(pPeer, pMsg);
        CompleteWithMessage("%s", "");
    } else {
        CompleteWithResult(dwType, dwCode, "%s", szText);
    }
    if (pPeer != NULL) pPeer->Close(2, 6, FALSE);
}

// ---------------------------------------------------------------------------
// CTAJob_CloseEx

CTAJob_CloseEx::CTAJob_CloseEx() { TALog(TALOG_DETAIL, "CTAJob_CloseEx()"); }

CTAJob_CloseEx::~CTAJob_CloseEx() { TALog(TALOG_DETAIL, "~CTAJob_CloseEx()"); }

void CTAJob_CloseEx::OnExecute() {
    if (m_pPeer != NULL) m_pPeer->Close(2, 6, FALSE);
    CompleteWithMessage("%s", "");
}

// ---------------------------------------------------------------------------
// CTAJob_Closed

CTAJob_Closed::CTAJob_Closed() { TALog(TALOG_DETAIL, "CTAJob_Closed()"); }

CTAJob_Closed::~CTAJob_Closed() { TALog(TALOG_DETAIL, "~CTAJob_Closed()"); }

void CTAJob_Closed::OnPushedAnswer(LPSKEPTRANSACTION pTransaction, LPSKEPMSG pMsg) {
    if (pTransaction != NULL)
        CTAOriginJob::OnPushedAnswer(pTransaction, pMsg);
    else
        CompleteWithMessage("%s", "");
    CTAClient* pClient = GetClient();
    if (pClient == NULL) return;
    pClient->ClearRouteInfo();
    pClient->ChangeConnState(TACLIENT_CONNECTED, TACLIENT_IDLE);
    pClient->SetKeyExchanged(0);
    pClient->OnConnectionClosed();
}

// ---------------------------------------------------------------------------
// CTAJob_RAW

CTAJob_RAW::CTAJob_RAW() : m_wCmdNo(0), m_bFragList(0), m_dwLastFragment(0) {
    // Raw requests may be answered in several parts and never go enciphered.
    m_bComposite = 1;
    m_bNoEncrypt = 1;
    TALog(TALOG_DETAIL, "CTAJob_RAW()");
}

CTAJob_RAW::~CTAJob_RAW() {
    FreeAnswerChain();
    TALog(TALOG_DETAIL, "~CTAJob_RAW()");
}

int CTAJob_RAW::_set(const char* lpszName, va_list& args) {
    if (lpszName != NULL && strcmp(lpszName, "CmdNo") == 0) {
        m_wCmdNo = (WORD)va_arg(args, unsigned);
        return 0;
    }
    if (lpszName != NULL && strcmp(lpszName, "FragList") == 0) {
        m_bFragList = va_arg(args, int) != 0;
        return 0;
    }
    return CTABinaryJob::_set(lpszName, args);
}

int CTAJob_RAW::_get(const char* lpszName, va_list& args) {
    if (lpszName != NULL && strcmp(lpszName, "CmdNo") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = m_wCmdNo;
        return 0;
    }
    if (lpszName != NULL && strcmp(lpszName, "FragDataLen") == 0) {
        const int nIndex = va_arg(args, int);
        DWORD* p = va_arg(args, DWORD*);
        const int nCount = m_FragSizes.GetSize() / (int)sizeof(DWORD);
        if (m_bFragList && p != NULL && nIndex >= 0 && nIndex < nCount)
            memcpy(p, m_FragSizes.GetData() + nIndex * sizeof(DWORD), sizeof(DWORD));
        return 0;
    }
    if (lpszName != NULL && strcmp(lpszName, "FragCount") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = (DWORD)(m_FragSizes.GetSize() / sizeof(DWORD));
        return 0;
    }
    return CTABinaryJob::_get(lpszName, args);
}

void CTAJob_RAW::OnExecute() {
    TALog(TALOG_DETAIL, "ProtolNO = %u", (unsigned)m_wCmdNo);
    CTAPeer* pPeer = dynamic_cast<CTAPeer*>(m_pPeer);
    // The option's length travels in one byte: a longer option is refused
    // rather than cut.
    LPSKEPTRANSACTION pRequest =
        pPeer != NULL && m_dwOptionLen <= 255
            ? pPeer->NewRequestTransaction(0, m_wCmdNo, 3, (BYTE)m_dwOptionLen, 0)
            : NULL;
    if (pRequest == NULL) {
        FailWithCode(TAJOB_ERR_NO_MEMORY, TATEXT_NO_MEMORY);
        return;
    }
    LPBYTE lpOption = NULL, lpBody = NULL;
    DWORD cbOption = 0, cbRoom = 0;
    if (!pPeer->GetRequestBody(pRequest->m_pReqMsg, &lpOption, &cbOption, &lpBody, &cbRoom) ||
        cbOption != m_dwOptionLen || m_dwBodyLen > cbRoom) {
        // Option and body do not fit the request buffer.
        pPeer->ReleaseTransaction(pRequest);
        FailWithCode(TAJOB_ERR_NO_MEMORY, TATEXT_NO_MEMORY);
        return;
    }
    if (m_dwOptionLen > 0) memcpy(lpOption, m_pOption, m_dwOptionLen);
    TALog(TALOG_DETAIL, "write option len = %u", (unsigned)m_dwOptionLen);
    if (m_dwBodyLen > 0) memcpy(lpBody, m_pBody, m_dwBodyLen);
    pRequest->m_pReqMsg->m_cbBody = m_dwBodyLen;
    SendRequest(pRequest, pPeer);
}

void CTAJob_RAW::OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    CTABinaryJob::OnAnswer(pPeer, pTransaction);
    if (GetResultType() != 0 || GetCompletionCount() != 0) return;
    ForEachAnswer(pPeer, m_pAnswerChain, NULL, [this](const AnswerPart& part) {
        if (!part.bSplit) return PART_QUIET;
        m_dwLastFragment = part.pMsg->m_dwCompletion;
        TALog(TALOG_DETAIL, "\tCTAJob_RAW<0x%p>:\tRecv Fragment=%d, Data Size=%u", (void*)this,
              (int)m_dwLastFragment, (unsigned)part.cbBody);
        if (m_bFragList) m_FragSizes.AppendBytes(&part.cbBody, sizeof(part.cbBody));
        if (part.cbBody > 0 && part.lpBody != NULL)
            m_Collected.AppendBytes(part.lpBody, (int)part.cbBody);
        return PART_NOTIFY;
    });
    m_pBody = m_Collected.GetData();
    m_dwBodyLen = (DWORD)m_Collected.GetSize();
    m_pOption = NULL;
    m_dwOptionLen = 0;
    // The parts were copied: their messages go back to the model now.
    FreeAnswerChain();
    m_pFirstAnswer = NULL;
}
