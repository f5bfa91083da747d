// CTcPeer: pushes and the loss of the connection, and the check every answer
// handler starts with.
#include <stdio.h>
#include <string.h>

#include "bytereader.h"
#include "codepage.h"
#include "polymer.h"
#include "safevcrt.h"
#include "safevcrt_time.h"
#include "skepclimodel.h"
#include "tcclient.h"
#include "tcclimodel.h"
#include "tcpeer.h"

namespace {

// A text of at most cbMax bytes starting at lpText, never past lpEnd.
void CopyText(LPSTR lpOut, int nSize, const BYTE* lpText, const BYTE* lpEnd, size_t cbMax) {
    if (lpOut == NULL || nSize < 1) return;
    size_t cb = lpText < lpEnd ? (size_t)(lpEnd - lpText) : 0;
    if (cb > cbMax) cb = cbMax;
    cb = strnlen((const char*)lpText, cb);
    if (cb > (size_t)(nSize - 1)) cb = (size_t)(nSize - 1);
    memcpy(lpOut, lpText, cb);
    lpOut[cb] = 0;
}

}  // namespace

BOOL CTcPeer::ParsePushRecord(const BYTE* lpBody, DWORD cbBody, TCPUSHRECORD* r) {
    memset(r, 0, sizeof(*r));
    if (lpBody == NULL || cbBody < 35) return FALSE;
    CByteReader body(lpBody, cbBody);
    r->bKind = body.U8At(0);
    r->u64Value = body.U64At(5);
    r->dwValue13 = body.U32At(13);
    r->wValue17 = body.U16At(17);
    r->dwValue19 = body.U32At(19);
    r->dwValue23 = body.U32At(23);
    r->dwValue27 = body.U32At(27);
    r->wValue31 = body.U16At(31);
    r->wValue33 = body.U16At(33);
    CopyText(r->szText, sizeof(r->szText), lpBody + 35, lpBody + cbBody, 12);
    return TRUE;
}

BOOL CTcPeer::ParsePushedAnswer(const BYTE* lpBody, DWORD cbBody, TCPUSHEDANSWER* a) {
    memset(a, 0, sizeof(*a));
    if (lpBody == NULL || cbBody < 30) return FALSE;
    CByteReader body(lpBody, cbBody);
    const DWORD cbDataset = body.U32At(26);
    if (cbDataset > cbBody - 30) return FALSE;
    a->bFuncType = lpBody[0];
    a->wStructID = body.U16At(1);
    a->lpDataset = lpBody + 30;
    a->cbDataset = cbDataset;
    return TRUE;
}

BOOL CTcPeer::ParseServerMessage(const BYTE* lpBody, DWORD cbBody, LPSTR lpText, int nSize) {
    if (lpText != NULL && nSize > 0) lpText[0] = 0;
    if (lpBody == NULL || cbBody < 16) return FALSE;
    CByteReader body(lpBody, cbBody);
    const DWORD cbExtension = body.U32At(12);
    if (cbExtension == 0 || cbExtension > cbBody - 16) return FALSE;
    if (body.U32At(0) != 0) return FALSE;
    // The container is attached over a copy: attaching never writes, but
    // the answer's bytes stay the peer's.
    LPBYTE lpCopy = new (std::nothrow) BYTE[cbExtension];
    if (lpCopy == NULL) return FALSE;
    memcpy(lpCopy, lpBody + 16, cbExtension);
    CPolymer polymer;
    BOOL bOk = polymer.Attach(lpCopy, cbExtension, cbExtension);
    if (bOk) {
        const BYTE* lpItem = polymer.GetItem(0);
        if (lpItem != NULL)
            CopyText(lpText, nSize, lpItem, lpItem + polymer.GetItemSize(0), 0xFFFFFFFFu);
    }
    delete[] lpCopy;
    return bOk;
}

void CTcPeer::OnTransaction(CSkepPeer*, LPSKEPTRANSACTION pTransaction) {
    OnPeerEvent(pTransaction);
}

void CTcPeer::OnPeerEvent(LPSKEPTRANSACTION pTransaction) {
    if (pTransaction == NULL) return;
    const DWORD dwKind = pTransaction->m_eTransaction;
    if (dwKind != TCPEER_EVENT_PUSH && dwKind != TCPEER_EVENT_CLOSED) return;
    CSkepClient* pCaller = GetCaller();
    if (pCaller == NULL) return;
    CTcClient* pClient = dynamic_cast<CTcClient*>(pCaller);
    if (pClient != NULL) {
        if (dwKind == TCPEER_EVENT_PUSH)
            HandlePush(pClient, pTransaction);
        else
            HandleClosed(pClient, pTransaction);
    }
    SKEP_DELREF(pCaller);
}

void CTcPeer::HandlePush(CTcClient* pClient, LPSKEPTRANSACTION pTransaction) {
    LPSKEPMSG pMsg = pTransaction->m_pAnsMsg;
    if (!DecodeAnswer(pTransaction, pMsg)) return;
    const BYTE* lpBody = NULL;
    DWORD cbBody = 0;
    if (!GetAnswerBody(pMsg, &lpBody, &cbBody)) return;
    CTcCliModel* pModel = GetCliModel();
    if (pModel == NULL) return;
    switch (pMsg->m_wFunction) {
        case TCFUNC_PUSH_RECORD: {
            TCPUSHRECORD record;
            if (ParsePushRecord(lpBody, cbBody, &record)) pModel->OnPushRecord(pClient, record);
            break;
        }
        case TCFUNC_PUSHED_ANSWER: {
            TCPUSHEDANSWER answer;
            if (ParsePushedAnswer(lpBody, cbBody, &answer)) pModel->OnPushedAnswer(pClient, answer);
            break;
        }
        case TCFUNC_SERVER_MESSAGE: {
            char szText[1024];
            if (ParseServerMessage(lpBody, cbBody, szText, sizeof(szText)))
                pModel->OnServerMessage(pClient, szText);
            break;
        }
        default:
            break;
    }
}

void CTcPeer::HandleClosed(CTcClient* pClient, LPSKEPTRANSACTION pTransaction) {
    CTcPeer* pCurrent = pClient->GetTcPeer();
    const BOOL bCurrent = pCurrent == this;
    if (pCurrent != NULL) pCurrent->Release();
    if (!bCurrent) return;
    const DWORD dwReason = pTransaction->m_dwErrorType;
    const DWORD dwCode = pTransaction->m_dwErrorCode;
    const BOOL bOwn = (dwReason == 2 || dwReason == 3) && dwCode == TC_OWN_CLOSE_CODE;
    DWORD dwOld;
    {
        CAutoLock lock(pClient->GetClientLock());
        pClient->AttachPeer(NULL, NULL);
        dwOld = pClient->GetState();
        if (dwOld != TcStateLoggedOut) {
            DWORD dwNew;
            if (dwOld == TcStateConnecting || dwOld == TcStateReconnecting ||
                dwOld == TcStateLoggingOut)
                dwNew = TcStateLostWhileConnecting;
            else
                dwNew = bOwn ? TcStateClosed : TcStateBroken;
            pClient->SetState(dwNew);
        }
    }
    CTcCliModel* pModel = GetCliModel();
    if (pModel == NULL) return;
    pModel->OnPeerClosed(pClient, dwOld, bOwn, dwReason, dwCode);
    if (!bOwn) pModel->RequestReconnect(pClient, 0, GetTimeMillis() / 1000);
}

BOOL TcCheckAnswer(CTcPeer* pPeer, LPSKEPTRANSACTION pTransaction, DWORD* pdwType, DWORD* pdwCode,
                   LPSTR lpszText, int nSize) {
    char szText[1024] = "";
    *pdwType = 0;
    *pdwCode = 0;
    BOOL bReadable = FALSE;
    LPSKEPMSG pMsg = pTransaction != NULL ? pTransaction->m_pAnsMsg : NULL;
    if (pTransaction == NULL || pPeer == NULL) {
        *pdwType = 7;
        *pdwCode = TCERR_DECODE_FAILED;
        snprintf(szText, sizeof(szText), "%s",
                 "\xCA\xFD\xBE\xDD\xBD\xE2\xB0\xFC\xCA\xA7\xB0\xDC\xA1\xA3");
    } else if (pTransaction->m_dwErrorType != 0 || pTransaction->m_dwErrorCode != 0) {
        *pdwType = pTransaction->m_dwErrorType;
        *pdwCode = pTransaction->m_dwErrorCode;
        // "通讯错误或者客户机错误(%d:%d)。"
        snprintf(szText, sizeof(szText),
                 "\xCD\xA8\xD1\xB6\xB4\xED\xCE\xF3\xBB\xF2\xD5\xDF\xBF\xCD\xBB\xA7\xBB\xFA"
                 "\xB4\xED\xCE\xF3(%d:%d)\xA1\xA3",
                 (int)pTransaction->m_dwErrorType, (int)pTransaction->m_dwErrorCode);
    } else if (!pPeer->DecodeAnswer(pTransaction, pMsg)) {
        *pdwType = 7;
        *pdwCode = TCERR_DECODE_FAILED;
        // "数据解包失败。"
        snprintf(szText, sizeof(szText), "%s",
                 "\xCA\xFD\xBE\xDD\xBD\xE2\xB0\xFC\xCA\xA7\xB0\xDC\xA1\xA3");
    } else if (pMsg->m_wFunction == pTransaction->m_wFunction) {
        bReadable = TRUE;
    } else if (pMsg->m_wFunction == TCFUNC_ERROR) {
        const BYTE* lpBody = NULL;
        DWORD cbBody = 0;
        CTcPeer::GetAnswerBody(pMsg, &lpBody, &cbBody);
        // Code at packet offset 32, text from offset 38: both inside the body
        // that arrived, or the answer cannot be unpacked.
        if (cbBody < 22) {
            *pdwType = 7;
            *pdwCode = TCERR_UNPACK;
            snprintf(szText, sizeof(szText), "%s",
                     "\xCA\xFD\xBE\xDD\xBD\xE2\xB0\xFC\xB4\xED\xCE\xF3\xA1\xA3");  // 数据解包错误。
        } else {
            *pdwType = 4;
            *pdwCode = CByteReader(lpBody, cbBody).U32At(16);
            size_t cb = strnlen((const char*)lpBody + 22, cbBody - 22);
            if (cb > sizeof(szText) - 1) cb = sizeof(szText) - 1;
            memcpy(szText, lpBody + 22, cb);
            szText[cb] = 0;
            CTcCliModel* pModel = pPeer->GetCliModel();
            const UINT nTarget = pModel != NULL ? pModel->GetLocalCodePage() : 936;
            UINT nSource = pModel != NULL ? pModel->GetDefaultServerCodePage() : 936;
            CSkepClient* pCaller = pPeer->GetCaller();
            CTcClient* pClient = dynamic_cast<CTcClient*>(pCaller);
            if (pClient != NULL) nSource = pClient->GetServerCodePage(0);
            if (pCaller != NULL) SKEP_DELREF(pCaller);
            ConvertChineseScript(szText, sizeof(szText), nSource, nTarget, 0);
        }
    } else {
        *pdwType = 7;
        *pdwCode = TCERR_UNKNOWN_ERROR_ANSWER;
        // "请求发生错误，但是错误通知协议因客户端版本过低而不能识别。"
        snprintf(szText, sizeof(szText), "%s",
                 "\xC7\xEB\xC7\xF3\xB7\xA2\xC9\xFA\xB4\xED\xCE\xF3\xA3\xAC\xB5\xAB\xCA\xC7\xB4\xED"
                 "\xCE\xF3\xCD\xA8\xD6\xAA\xD0\xAD\xD2\xE9\xD2\xF2\xBF\xCD\xBB\xA7\xB6\xCB\xB0\xE6"
                 "\xB1\xBE\xB9\xFD\xB5\xCD\xB6\xF8\xB2\xBB\xC4\xDC\xCA\xB6\xB1\xF0\xA1\xA3");
    }
    if (lpszText != NULL && nSize > 0) snprintf(lpszText, (size_t)nSize, "%s", szText);
    return bReadable;
}
