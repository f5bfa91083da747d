// CTAPeer: request transactions, packet encoding and decoding.
#include "tapeer.h"

#include <string.h>

#include "clibmisc/sysrsmanager.h"
#include "collection/heaplist.h"
#include "rovedcore.h"
#include "safevcrt.h"
#include "skepclimodel.h"
#include "taclient.h"
#include "taidentity.h"
#include "talog.h"

IMPLEMENT_RTCLASS(CTAPeer, CRTObject)

CTAPeer::CTAPeer()
    : CSkepPeer(NULL),
      m_dwFamilyParam(0),
      m_bKind(0),
      m_bIdentityLevel(0),
      m_tmLastHeartBeat(m_tmCreate),
      m_nHeartBeatInFlight(0),
      m_bPooled(0) {
    memset(&m_InternetAddr, 0, sizeof(m_InternetAddr));
    TALog(TALOG_DETAIL, "CTAPeer()");
}

CTAPeer::~CTAPeer() { TALog(TALOG_DETAIL, "~CTAPeer()"); }

CTAEngine* CTAPeer::GetEngine() const { return dynamic_cast<CTAEngine*>(m_pModel); }

void CTAPeer::DeleteThis() {
    CTAEngine* pEngine = GetEngine();
    if (pEngine != NULL && m_bPooled)
        pEngine->GetPools()->ReleaseObject(this);
    else if (pEngine != NULL)
        pEngine->ReleaseObject(this);
    else
        delete this;
}

// ---------------------------------------------------------------------------
// Requests

LPSKEPTRANSACTION CTAPeer::NewRequestTransaction(DWORD dwParam, WORD wFunction, DWORD dwSizeClass,
                                                 BYTE bOptionLength, DWORD dwLevel) {
    if (m_pModel == NULL) return NULL;
    LPSKEPTRANSACTION pTransaction =
        m_pModel->NewTransaction(m_dwConnection, SKEP_TRANSACTION_REQUEST, dwParam);
    if (pTransaction == NULL) return NULL;
    CLIBVERIFY(pTransaction->m_pReqMsg != NULL);
    CLIBVERIFY(pTransaction->m_pAnsMsg != NULL);
    LPSKEPMSG pReq = pTransaction->m_pReqMsg;
    if (pReq == NULL || pTransaction->m_pAnsMsg == NULL ||
        !m_pModel->BindMessageBuffer(pReq, dwSizeClass, 0)) {
        m_pModel->ReleaseTransaction(pTransaction);
        return NULL;
    }

    // The session cipher from level 2 on. A client whose identity asks for
    // level 2 keeps it even before the key exchange: the encoder then
    // refuses the packet instead of sending it under a weaker cipher.
    DWORD dwCipher = TA_CIPHER_NONE;
    if (dwLevel >= 2 && (IsSessionCipherActive() || GetRequiredLevel() >= 2))
        dwCipher = TA_CIPHER_SESSION;
    else if (dwLevel != 0)
        dwCipher = IsBlowfishActive() ? TA_CIPHER_BLOWFISH : TA_CIPHER_NONE;

    pTransaction->m_wFunction = wFunction;
    memset(pReq->m_lpBuffer, 0, pReq->m_cbBufMax);
    pReq->m_wFunction = wFunction;
    pReq->m_cbUsed = 0;
    pReq->m_cbBody = 0;
    pTransaction->m_pAnsMsg->m_cbUsed = 0;
    if (!InitRequestHeader(m_dwFamily, pReq, m_bKind, dwCipher, pTransaction->m_dwRequest,
                           bOptionLength, wFunction)) {
        m_pModel->ReleaseTransaction(pTransaction);
        return NULL;
    }
    return pTransaction;
}

void CTAPeer::ReleaseTransaction(LPSKEPTRANSACTION pTransaction) {
    if (m_pModel != NULL && pTransaction != NULL) m_pModel->ReleaseTransaction(pTransaction);
}

BOOL CTAPeer::GetRequestBody(LPSKEPMSG pReqMsg, LPBYTE* ppOption, DWORD* pcbOption, LPBYTE* ppBody,
                             DWORD* pcbRoom) {
    if (pReqMsg == NULL || pReqMsg->m_lpBuffer == NULL) return FALSE;
    DWORD cbHeader = 0, cbOption = 0;
    LPBYTE lpBody = NULL;
    if (!CTAFamily::GetRequestBody(m_dwFamily, pReqMsg, &cbHeader, &cbOption, &lpBody))
        return FALSE;
    const DWORD cbUsed = cbHeader + cbOption;
    if (cbUsed > pReqMsg->m_cbBufMax) return FALSE;
    if (ppOption != NULL) *ppOption = cbOption != 0 ? pReqMsg->m_lpBuffer + cbHeader : NULL;
    if (pcbOption != NULL) *pcbOption = cbOption;
    if (ppBody != NULL) *ppBody = lpBody;
    if (pcbRoom != NULL) *pcbRoom = pReqMsg->m_cbBufMax - cbUsed;
    return TRUE;
}

BOOL CTAPeer::SplitAnswer(LPSKEPMSG pMsg, LPBYTE* ppOption, DWORD* pcbOption, LPBYTE* ppBody,
                          DWORD* pcbBody) {
    return CTAFamily::SplitAnswer(m_dwFamily, pMsg, pcbOption, pcbBody, ppOption, ppBody);
}

BOOL CTAPeer::CheckAnswerHeader(WORD wFunction, LPSKEPMSG pMsg, DWORD* pdwType, DWORD* pdwCode,
                                LPSTR lpszText, DWORD cbText) {
    return CheckAnswer(m_dwFamily, wFunction, pMsg, pdwType, pdwCode, lpszText, cbText);
}

BYTE CTAPeer::GetRequiredLevel() {
    BYTE bLevel = m_bIdentityLevel;
    CSkepClient* pCaller = GetCaller();
    if (pCaller == NULL) return bLevel;
    CTAClient* pClient = dynamic_cast<CTAClient*>(pCaller);
    CTAIdentity* pIdentity = pClient != NULL ? pClient->GetIdentity() : NULL;
    if (pIdentity != NULL && pClient->NegotiatesSessionKey() && pIdentity->GetEncryptLv() > bLevel)
        bLevel = pIdentity->GetEncryptLv();
    SKEP_DELREF(pCaller);
    return bLevel;
}

// ---------------------------------------------------------------------------
// Scratch buffers

LPBYTE CTAPeer::BorrowScratch(DWORD* pcbScratch) {
    return BorrowSpreadBuffer(TAPEER_SCRATCH_CLASS, pcbScratch);
}

void CTAPeer::ReturnScratch(LPBYTE lpScratch) {
    ReturnSpreadBuffer(TAPEER_SCRATCH_CLASS, lpScratch);
}

// ---------------------------------------------------------------------------
// Encoding and decoding

BOOL CTAPeer::EncodeRequest(LPSKEPTRANSACTION pTransaction, LPSKEPMSG pReqMsg) {
    return TAEncodeRequest(this, m_dwFamily, TAPEER_SCRATCH_CLASS, FALSE, pTransaction, pReqMsg);
}

BOOL CTAPeer::DecodeAnswer(LPSKEPTRANSACTION, LPSKEPMSG pMsg) {
    if (pMsg == NULL || pMsg->m_lpBuffer == NULL || m_pModel == NULL) return FALSE;
    if (pMsg->m_bDecoded) return TRUE;
    TAPACKETINFO info;
    if (!ParseAnswerHeader(m_dwFamily, pMsg, &info.dwCompress, &info.dwCipher, &info.cbHeader,
                           &info.cbOption, &info.cbPacked, &info.cbRaw))
        return FALSE;
    if (m_dwFamily == TAFAMILY_5XH) {
        // An HTTP answer is not enciphered as a whole; a compressed content
        // is inflated from after its block header, not from the header
        // text.
        if (info.dwCompress != TA_COMPRESS_NONE && !InflateHttpContent(pMsg)) return FALSE;
        // One byte more: the job writes a NUL after the content.
        if (pMsg->m_cbUsed + 1 > pMsg->m_cbBufMax &&
            !m_pModel->ReserveMessageBuffer(pMsg, pMsg->m_cbUsed + 1, pMsg->m_cbUsed))
            return FALSE;
        pMsg->m_bDecoded = 1;
        return SetAnswerPackedLength(m_dwFamily, pMsg, info.cbPacked);
    }
    const UINT64 cbNeeded = (UINT64)info.cbHeader + info.cbOption + info.cbRaw;
    if (cbNeeded > 0xFFFFFFFFu) return FALSE;
    // One byte more where a buffer holds it: the job writes a zero byte after
    // the body. A packet that fills the largest buffer decodes without it
    // (the job then copies the body).
    if (cbNeeded + 1 > pMsg->m_cbBufMax &&
        !m_pModel->ReserveMessageBuffer(pMsg, (DWORD)cbNeeded + 1, pMsg->m_cbUsed) &&
        cbNeeded > pMsg->m_cbBufMax &&
        !m_pModel->ReserveMessageBuffer(pMsg, (DWORD)cbNeeded, pMsg->m_cbUsed))
        return FALSE;

    CAutoLock lock(&m_lock);
    if (cbNeeded > pMsg->m_cbBufMax) return FALSE;
    DWORD cbScratch = 0;
    LPBYTE lpScratch = info.dwCompress != TA_COMPRESS_NONE && info.cbPacked != 0
                           ? BorrowScratch(&cbScratch)
                           : NULL;
    DWORD cbBody = 0;
    const BOOL bOk = TADecodeBody(this, pMsg->m_lpBuffer, pMsg->m_cbBufMax, pMsg->m_cbUsed, info,
                                  lpScratch, cbScratch, &cbBody);
    ReturnScratch(lpScratch);
    if (!bOk) return FALSE;
    if (!SetAnswerPackedLength(m_dwFamily, pMsg, cbBody)) return FALSE;
    // The message now holds the plain packet.
    pMsg->m_cbUsed = info.cbHeader + info.cbOption + cbBody;
    pMsg->m_bDecoded = 1;
    return TRUE;
}

LONG CTAPeer::PacketLength(DWORD cbCapacity, const BYTE* lpBuffer, DWORD cbHeld) {
    return (LONG)CTAFamily::PacketLength(m_dwFamily, cbCapacity, lpBuffer, cbHeld);
}

BOOL CTAPeer::AnswerIds(LPSKEPTRANSACTION pRecving, LPSKEPTRANSACTION* ppTransaction,
                        WORD* pwFunction, DWORD* pdwFragment, DWORD* pdwCompletion) {
    return TAFindAnswerTransaction(this, m_dwFamily, pRecving, ppTransaction, pwFunction,
                                   pdwFragment, pdwCompletion);
}
