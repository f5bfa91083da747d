// CTcPeer: request transactions, packet encoding and decoding, answer
// matching.
#include "tcpeer.h"

#include <string.h>

#include "collection/heaplist.h"
#include "safevcrt.h"
#include "skepclimodel.h"
#include "tafamily.h"
#include "tapeercodec.h"
#include "tcclimodel.h"

CTcPeer::CTcPeer(CTcCliModel* pModel, BYTE bShortProfile)
    : CSkepPeer(pModel),
      m_dwHostVersion(0),
      m_dwHostSecond(0),
      m_lpTextBlock(NULL),
      m_cbTextBlock(0),
      m_bShortProfile(bShortProfile),
      m_bKind(TCPEER_KIND),
      m_tmHeartBeat(m_tmCreate),
      m_nHeartBeatInFlight(0) {
    TcResetProfile(&m_Profile);
    memset(&m_PublicAddr, 0, sizeof(m_PublicAddr));
    memset(m_aServers, 0, sizeof(m_aServers));
    memset(m_aszHostTexts, 0, sizeof(m_aszHostTexts));
    memset(m_abTextBlockDigest, 0, sizeof(m_abTextBlockDigest));
    SetPKI(0, 2, 0, 0, 0, 0, 0, NULL);
    SetSessionKey(NULL, 0);
    SetServerKeyData(NULL, 0);
    SetKeyPair(NULL, NULL);
}

CTcPeer::~CTcPeer() { FreeProfile(); }

CTcCliModel* CTcPeer::GetCliModel() const { return dynamic_cast<CTcCliModel*>(m_pModel); }

LPSKEPTRANSACTION CTcPeer::NewRequest(DWORD dwStep, WORD wFunction, DWORD dwHeap,
                                      BYTE bOptionLength, DWORD dwCipher, LPCSTR, int) {
    if (m_pModel == NULL) return NULL;
    LPSKEPTRANSACTION p =
        m_pModel->NewTransaction(m_dwConnection, SKEP_TRANSACTION_REQUEST, dwStep);
    if (p == NULL) return NULL;
    LPSKEPMSG pReq = p->m_pReqMsg;
    if (pReq == NULL || p->m_pAnsMsg == NULL || !m_pModel->BindMessageBuffer(pReq, dwHeap, 0) ||
        pReq->m_cbBufMax < TCPEER_REQUEST_HEADER + (DWORD)bOptionLength) {
        m_pModel->ReleaseTransaction(p);
        return NULL;
    }
    p->m_wFunction = wFunction;
    pReq->m_wFunction = wFunction;
    memset(pReq->m_lpBuffer, 0, pReq->m_cbBufMax);
    if (p->m_pAnsMsg->m_lpBuffer != NULL)
        memset(p->m_pAnsMsg->m_lpBuffer, 0, p->m_pAnsMsg->m_cbBufMax);
    pReq->m_cbUsed = 0;
    pReq->m_cbBody = 0;
    p->m_pAnsMsg->m_cbUsed = 0;
    if (!CTAFamily::InitRequestHeader(TAFAMILY_5X, pReq, m_bKind, dwCipher, p->m_dwRequest,
                                      bOptionLength, wFunction)) {
        m_pModel->ReleaseTransaction(p);
        return NULL;
    }
    return p;
}

void CTcPeer::ReleaseRequest(LPSKEPTRANSACTION pTransaction) {
    if (m_pModel != NULL && pTransaction != NULL) m_pModel->ReleaseTransaction(pTransaction);
}

BOOL CTcPeer::GetRequestBody(LPSKEPMSG pReqMsg, LPBYTE* ppOption, LPBYTE* ppBody, DWORD* pcbRoom) {
    DWORD cbHeader = 0, cbOption = 0;
    LPBYTE lpBody = NULL;
    if (!CTAFamily::GetRequestBody(TAFAMILY_5X, pReqMsg, &cbHeader, &cbOption, &lpBody))
        return FALSE;
    if (ppOption != NULL) *ppOption = pReqMsg->m_lpBuffer + cbHeader;
    if (ppBody != NULL) *ppBody = lpBody;
    if (pcbRoom != NULL) *pcbRoom = pReqMsg->m_cbBufMax - cbHeader - cbOption;
    return TRUE;
}

BOOL CTcPeer::GetAnswerBody(LPSKEPMSG pMsg, const BYTE** ppBody, DWORD* pcbBody) {
    if (pMsg == NULL || pMsg->m_lpBuffer == NULL || !pMsg->m_bDecoded) return FALSE;
    if (pMsg->m_cbUsed < TCPEER_ANSWER_HEADER || pMsg->m_cbUsed > pMsg->m_cbBufMax) return FALSE;
    *ppBody = pMsg->m_lpBuffer + TCPEER_ANSWER_HEADER;
    *pcbBody = pMsg->m_cbUsed - TCPEER_ANSWER_HEADER;
    return TRUE;
}

LPBYTE CTcPeer::BorrowScratch(DWORD* pcbScratch) {
    return BorrowSpreadBuffer(TCPEER_HEAP_SCRATCH, pcbScratch);
}

void CTcPeer::ReturnScratch(LPBYTE lpScratch) {
    ReturnSpreadBuffer(TCPEER_HEAP_SCRATCH, lpScratch);
}

BOOL CTcPeer::EncodeRequest(LPSKEPTRANSACTION pTransaction, LPSKEPMSG pReqMsg) {
    // Every trading request carries at least one body byte.
    return TAEncodeRequest(this, TAFAMILY_5X, TCPEER_HEAP_SCRATCH, TRUE, pTransaction, pReqMsg);
}

BOOL CTcPeer::DecodeAnswer(LPSKEPTRANSACTION, LPSKEPMSG pMsg) {
    if (pMsg == NULL || pMsg->m_lpBuffer == NULL || m_pModel == NULL) return FALSE;
    if (pMsg->m_bDecoded) return TRUE;
    TAPACKETINFO info;
    if (!CTAFamily::ParseAnswerHeader(TAFAMILY_5X, pMsg, &info.dwCompress, &info.dwCipher,
                                      &info.cbHeader, &info.cbOption, &info.cbPacked, &info.cbRaw))
        return FALSE;
    if (info.dwCipher > TA_CIPHER_DES3) return FALSE;
    const DWORD cbNeeded =
        info.cbHeader + (info.cbPacked > info.cbRaw ? info.cbPacked : info.cbRaw);
    // One byte more: readers may end the body with a zero byte.
    if (cbNeeded + 1 > pMsg->m_cbBufMax &&
        !m_pModel->ReserveMessageBuffer(pMsg, cbNeeded + 1, pMsg->m_cbUsed))
        return FALSE;
    CAutoLock lock(&m_lock);
    DWORD cbScratch = 0;
    LPBYTE lpScratch = info.dwCompress != TA_COMPRESS_NONE && info.cbPacked != 0
                           ? BorrowScratch(&cbScratch)
                           : NULL;
    DWORD cbBody = 0;
    // The codec checks the header's lengths against the bytes that arrived.
    const BOOL bOk = TADecodeBody(this, pMsg->m_lpBuffer, pMsg->m_cbBufMax, pMsg->m_cbUsed, info,
                                  lpScratch, cbScratch, &cbBody);
    ReturnScratch(lpScratch);
    if (!bOk) return FALSE;
    if (!CTAFamily::SetAnswerPackedLength(TAFAMILY_5X, pMsg, cbBody)) return FALSE;
    pMsg->m_cbUsed = info.cbHeader + cbBody;
    pMsg->m_lpBuffer[pMsg->m_cbUsed] = 0;
    pMsg->m_bDecoded = 1;
    return TRUE;
}

LONG CTcPeer::PacketLength(DWORD cbCapacity, const BYTE* lpBuffer, DWORD cbHeld) {
    const DWORD cb = CTAFamily::PacketLength(TAFAMILY_5X, cbCapacity, lpBuffer, cbHeld);
    return cb == 0xFFFFFFFFu ? -1 : (LONG)cb;
}

BOOL CTcPeer::AnswerIds(LPSKEPTRANSACTION pRecving, LPSKEPTRANSACTION* ppTransaction,
                        WORD* pwFunction, DWORD* pdwFragment, DWORD* pdwCompletion) {
    *ppTransaction = NULL;
    DWORD dwRequest = 0, dwMsgType = 0, dwCompletion = 100;
    WORD wFunction = 0;
    if (pRecving == NULL || !CTAFamily::GetAnswerIds(TAFAMILY_5X, pRecving->m_pAnsMsg, &dwRequest,
                                                     &wFunction, &dwMsgType, &dwCompletion))
        return FALSE;
    // Pushes carry request number 0 and wait for nothing.
    if (dwRequest != 0) *ppTransaction = FindTransaction(dwRequest, TRUE);
    if (pwFunction != NULL) *pwFunction = wFunction;
    if (pdwFragment != NULL) *pdwFragment = 0;
    if (pdwCompletion != NULL) *pdwCompletion = 100;
    return TRUE;
}
