// The request and answer path of engine jobs: a request goes out through the
// peer's encoder; each answer message is decoded by the peer and checked by
// the family before the job sees it.
#include <cstring>

#include "rovedcore.h"
#include "safevcrt.h"
#include "skepclimodel.h"
#include "tajob.h"
#include "tajobtexts.h"
#include "talog.h"
#include "tapeer.h"

BOOL CTAOriginJob::SendRequest(LPSKEPTRANSACTION pTransaction, CSkepPeer* pPeer) {
    // Without a peer there is nowhere to send: the check is reported and the
    // request refused rather than followed into a null peer.
    if (!CLIBVERIFY(pPeer != NULL) || pTransaction == NULL) return FALSE;
    TALog(TALOG_DETAIL, TATEXT_SENT " %s, 0x%p, 0x%p", GetClassName(), (void*)GetCaller(),
          (void*)ToIJob());
    CTABinaryJob* pBinary = dynamic_cast<CTABinaryJob*>(this);
    if (pTransaction->m_pReqMsg != NULL) {
        CTAPeer* pTAPeer = dynamic_cast<CTAPeer*>(pPeer);
        LPBYTE lpOption = NULL;
        DWORD cbOption = 0;
        if (pBinary != NULL && pTAPeer != NULL &&
            pTAPeer->GetRequestBody(pTransaction->m_pReqMsg, &lpOption, &cbOption, NULL, NULL))
            pBinary->LogOptionAndBody(lpOption, cbOption);
    } else {
        TALog(TALOG_DETAIL, "pTransaction or m_pReqMsg is NULL, pTransaction=0x%p",
              (void*)pTransaction);
    }
    pTransaction->m_wFlags |= (WORD)GetTransactionFlags();
    return pPeer->SendRequest(pTransaction, this);
}

BOOL CTAOriginJob::DecodeAnswer(LPSKEPTRANSACTION pTransaction, CSkepPeer* pPeer, LPSKEPMSG pMsg,
                                DWORD* pdwType, DWORD* pdwCode, LPSTR lpszText, int nSize) {
    if (pMsg == NULL) return TRUE;
    CTAPeer* pTAPeer = dynamic_cast<CTAPeer*>(pPeer);
    if (pTAPeer == NULL || !pTAPeer->DecodeAnswer(pTransaction, pMsg)) {
        if (pdwType != NULL) *pdwType = 7;
        if (pdwCode != NULL) *pdwCode = TAJOB_ERR_DECODE;
        if (lpszText != NULL && nSize > 0) SafeSnprintf(lpszText, nSize, "%s", TATEXT_DECODE);
        return FALSE;
    }
    const WORD wFunction = pTransaction != NULL ? pTransaction->m_wFunction : 0;
    return pTAPeer->CheckAnswerHeader(wFunction, pMsg, pdwType, pdwCode, lpszText,
                                      nSize > 0 ? (DWORD)nSize : 0);
}

void CTAOriginJob::OnPushedAnswer(LPSKEPTRANSACTION pTransaction, LPSKEPMSG pMsg) {
    if (pMsg != NULL) m_wLastCmdNo = pMsg->m_wFunction;
    CSkepPeer* pPeer = GetPeer();
    if (pPeer != NULL) pPeer->AddRef();
    DWORD dwType = 0, dwCode = 0;
    char szText[SKEPJOB_TEXT_MAX];
    szText[0] = 0;
    if (!CheckTransError(pTransaction, &dwType, &dwCode, szText, sizeof(szText)) ||
        (pMsg != NULL &&
         !DecodeAnswer(pTransaction, pPeer, pMsg, &dwType, &dwCode, szText, sizeof(szText))))
        CompleteWithResult(dwType, dwCode, "%s", szText);
    else
        CompleteWithMessage("%s", "");
    if (pPeer != NULL) pPeer->Release();
}

BOOL CTABinaryJob::TerminateBody(LPSKEPMSG pMsg, LPBYTE* plpBody, DWORD cbBody) {
    // The body is followed by a zero byte, so a text body can be read as a
    // string. A packet that fills the largest buffer leaves no byte after
    // its body: the body is then read from a copy that has one.
    LPBYTE lpBody = *plpBody;
    if ((UINT64)(lpBody - pMsg->m_lpBuffer) + cbBody < pMsg->m_cbBufMax) {
        lpBody[cbBody] = 0;
        return TRUE;
    }
    if (cbBody >= 0x7FFFFFFFu || !m_AnswerBody.SetSize((int)cbBody + 1)) return FALSE;
    LPBYTE lpCopy = m_AnswerBody.GetData();
    memcpy(lpCopy, lpBody, cbBody);
    lpCopy[cbBody] = 0;
    *plpBody = lpCopy;
    return TRUE;
}

void CTABinaryJob::OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    DWORD dwType = 0, dwCode = 0;
    char szText[SKEPJOB_TEXT_MAX];
    szText[0] = 0;
    if (!CheckTransError(pTransaction, &dwType, &dwCode, szText, sizeof(szText))) {
        CompleteWithResult(dwType, dwCode, "%s", szText);
        return;
    }
    if (pPeer == NULL) return;
    LPSKEPMSG pNew = pPeer->TakeMessages(pTransaction, FALSE);
    if (pNew != NULL) {
        LPSKEPMSG* ppTail = &m_pAnswerChain;
        while (*ppTail != NULL) ppTail = &(*ppTail)->m_pNext;
        *ppTail = pNew;
    }
    for (LPSKEPMSG pMsg = m_pAnswerChain; pMsg != NULL; pMsg = pMsg->m_pNext) {
        if (pMsg->m_bHandled) continue;
        if (!DecodeAnswer(pTransaction, pPeer, pMsg, &dwType, &dwCode, szText, sizeof(szText))) {
            CompleteWithResult(dwType, dwCode, "%s", szText);
            return;
        }
        if (pMsg == m_pAnswerChain && m_pFirstAnswer == NULL) {
            CTAPeer* pTAPeer = dynamic_cast<CTAPeer*>(pPeer);
            LPBYTE lpOption = NULL, lpBody = NULL;
            DWORD cbOption = 0, cbBody = 0;
            const BOOL bSplit =
                pTAPeer != NULL &&
                pTAPeer->SplitAnswer(pMsg, &lpOption, &cbOption, &lpBody, &cbBody) &&
                lpBody != NULL && lpBody >= pMsg->m_lpBuffer &&
                (UINT64)(lpBody - pMsg->m_lpBuffer) + cbBody <= pMsg->m_cbBufMax;
            if (!bSplit || !TerminateBody(pMsg, &lpBody, cbBody)) {
                CompleteWithResult(7, TAJOB_ERR_DECODE, "%s", TATEXT_DECODE);
                return;
            }
            m_pFirstAnswer = pMsg;
            m_pOption = lpOption;
            m_dwOptionLen = cbOption;
            m_pBody = lpBody;
            m_dwBodyLen = cbBody;
        }
        if (pMsg->m_dwCompletion >= 100) {
            m_bAnswerDone = 1;
            m_wLastCmdNo = pMsg->m_wFunction;
            return;
        }
        pMsg->m_bHandled = 1;
    }
}

CTAPeer* CTABinaryJob::EnginePeer(CSkepPeer* pPeer) { return dynamic_cast<CTAPeer*>(pPeer); }

CTABinaryJob::AnswerPart CTABinaryJob::SplitAnswerPart(CTAPeer* pPeer, LPSKEPMSG pMsg) {
    const AnswerPart none = {pMsg, FALSE, NULL, 0, NULL, 0};
    AnswerPart part = none;
    part.bSplit =
        pPeer->SplitAnswer(pMsg, &part.lpOption, &part.cbOption, &part.lpBody, &part.cbBody);
    // What a failed split may have written is not an answer's part.
    return part.bSplit ? part : none;
}

BOOL CTABinaryJob::DecodeChainAnswer(LPSKEPTRANSACTION pTransaction, CSkepPeer* pPeer,
                                     LPSKEPMSG pMsg) {
    if (GetCompletionCount() != 0) return FALSE;
    DWORD dwType = 0, dwCode = 0;
    char szText[SKEPJOB_TEXT_MAX];
    szText[0] = 0;
    if (DecodeAnswer(pTransaction, pPeer, pMsg, &dwType, &dwCode, szText, sizeof(szText)))
        return TRUE;
    CompleteWithResult(dwType, dwCode, "%s", szText);
    return FALSE;
}
