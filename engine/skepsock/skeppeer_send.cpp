// CSkepPeer: sending requests. One request is sent at a time, in chunks of
// at most the maximum send chunk; the others wait in the send queue. A sent
// request waits in the pending list until its answer comes.
#include "safevcrt.h"
#include "safevcrt_time.h"
#include "skepclimodel.h"

BOOL CSkepPeer::SendRequest(LPSKEPTRANSACTION pTransaction, CSkepCaller* pCaller) {
    if (!CLIBVERIFY(pTransaction != NULL) || !CLIBVERIFY(m_pModel != NULL)) return FALSE;
    LPSKEPMSG pReq = pTransaction->m_pReqMsg;
    if (pReq != NULL) {
        pReq->m_cbSentOrRecvd = 0;
        pReq->m_bDone = 0;
    }
    memset(&pTransaction->m_Transfer, 0, sizeof(pTransaction->m_Transfer));
    InterlockedIncrement(&m_nOutstanding);

    CAutoLock lock(&m_lock);
    m_pModel->AttachTransaction(pTransaction, this, pCaller);
    if (pReq == NULL || !EncodeRequest(pTransaction, pReq)) {
        FailTransaction(pTransaction, SKEP_STATUS_FAILED, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_ENCODE);
        Signal();
        return FALSE;
    }
    SendTransaction(pTransaction, pCaller, TRUE);
    return TRUE;
}

void CSkepPeer::SendTransaction(LPSKEPTRANSACTION pTransaction, CSkepCaller* pCaller,
                                BOOL bAttached) {
    SetStep(pTransaction, SKEP_STEP_SENDING);
    if (!bAttached) m_pModel->AttachTransaction(pTransaction, this, pCaller);

    // The request must lie within its buffer; a buffer of a larger size
    // class than needed is exchanged for the one that fits.
    LPSKEPMSG pReq = pTransaction->m_pReqMsg;
    BOOL bBuffer = pReq != NULL && pReq->m_cbUsed != (DWORD)-1 && pReq->m_lpBuffer != NULL &&
                   pReq->m_cbUsed <= pReq->m_cbBufMax;
    if (bBuffer && pReq->m_dwSizeClass != 0) {
        DWORD dwClass = 0;
        bBuffer = m_pModel->GetRSManager()->SelectSpread(pReq->m_cbUsed, &dwClass) &&
                  m_pModel->BindMessageBuffer(pReq, dwClass, pReq->m_cbUsed);
    }
    if (!bBuffer) {
        FailTransaction(pTransaction, SKEP_STATUS_FAILED, SKEP_ERRTYPE_LIBRARY,
                        SKEP_LIBERR_NO_BUFFER);
        Signal();
        return;
    }
    if (GetState() != SKEP_PEER_CONNECTED) {
        FailTransaction(pTransaction, SKEP_STATUS_FAILED, SKEP_ERRTYPE_LIBRARY,
                        SKEP_LIBERR_NOT_CONNECTED);
        Signal();
        return;
    }
    if (m_pSending != NULL || PendingLimitReached()) {
        m_SendQueue.AddTail(pTransaction);
        return;
    }
    BeginSending(pTransaction);
}

BOOL CSkepPeer::PendingLimitReached() {
    const LONG nMax = m_pModel->GetMaxPendingRequests();
    return nMax >= 1 && (LONG)m_PendingList.GetCount() >= nMax;
}

void CSkepPeer::BeginSending(LPSKEPTRANSACTION pTransaction) {
    m_pSending = pTransaction;
    LPSKEPMSG pReq = pTransaction->m_pReqMsg;
    pReq->m_tmTransfer = GetTimeMillis();
    pReq->m_cbSentOrRecvd = 0;
    PostSendChunk();
}

// Chunks one call sends itself before it leaves the rest to the port: the
// peer lock is held meanwhile, so answers and other callers wait no longer
// than this many chunks take.
#define SKEP_DIRECT_CHUNKS 64

BOOL CSkepPeer::PostSendChunk() {
    // A chunk the socket takes at once is done here, on this thread, and
    // its completion handled as the port's would be; that completion asks
    // for the next chunk (or starts the next request), which this loop then
    // sends, so a long request costs no recursion and no trip through the
    // port per chunk. A chunk that must wait for room, or one past the
    // loop's share, is posted.
    if (m_bInSendLoop) {
        m_bSendAgain = TRUE;
        return TRUE;
    }
    m_bInSendLoop = TRUE;
    BOOL bOk = TRUE;
    for (int nChunks = 0; bOk && m_pSending != NULL; ++nChunks) {
        m_bSendAgain = FALSE;
        bOk = SendOrPostChunk(nChunks < SKEP_DIRECT_CHUNKS);
        if (!m_bSendAgain) break;
    }
    m_bInSendLoop = FALSE;
    return bOk;
}

BOOL CSkepPeer::SendOrPostChunk(BOOL bDirect) {
    LPSKEPTRANSACTION p = m_pSending;
    LPSKEPMSG pReq = p->m_pReqMsg;
    DWORD cbChunk = pReq->m_cbUsed - pReq->m_cbSentOrRecvd;
    if (cbChunk > m_PeerOpt.dwMaxSendChunk) cbChunk = m_PeerOpt.dwMaxSendChunk;
    p->m_Transfer.lpNext = pReq->m_lpBuffer + pReq->m_cbSentOrRecvd;
    p->m_Transfer.dwRemaining = cbChunk;
    SetStep(p, SKEP_STEP_SENDING);
    DWORD dwError = 0;
    if (bDirect && cbChunk > 0 && GetState() == SKEP_PEER_CONNECTED &&
        m_hSocket != INVALID_SOCKET) {
        // A chunk with more of the request behind it is marked so: the
        // system then sends the request in large segments instead of one
        // (with its whole delivery path) per chunk. The last chunk, and any
        // chunk posted to the port, pushes out what was held back.
        const BOOL bMore = pReq->m_cbSentOrRecvd + cbChunk < pReq->m_cbUsed;
        const int nSent =
            SockSendNow(m_hSocket, p->m_Transfer.lpNext, (int)cbChunk, bMore, &dwError);
        if (nSent > 0) {
            p->m_Transfer.dwPosted = cbChunk;
            m_pModel->AddBytesSent((DWORD)nSent);
            OnSendDone(p, TRUE, (DWORD)nSent, 0);
            return GetState() == SKEP_PEER_CONNECTED;
        }
        if (nSent < 0 && dwError != SOCKERR_WOULD_BLOCK) {
            Abort(SKEP_PEER_CLOSED, SKEP_ERRTYPE_SYSTEM, dwError);
            return FALSE;
        }
    }
    m_pModel->QueueOperation(this, p);
    if (!SockSendEx(m_hSocket, &p->m_Transfer, &p->m_Ovl, &dwError)) {
        m_pModel->UnqueueOperation(p);
        Abort(SKEP_PEER_CLOSED, SKEP_ERRTYPE_SYSTEM, dwError);
        return FALSE;
    }
    return TRUE;
}

void CSkepPeer::OnSendDone(LPSKEPTRANSACTION pTransaction, BOOL bSuccess, DWORD dwBytes,
                           DWORD dwError) {
    if (!CLIBVERIFY_AT(__FILE__, __LINE__, m_pSending != NULL && pTransaction == m_pSending,
                       "m_pSending!=NULL"))
        return;
    if (!bSuccess) {
        Abort(SKEP_PEER_CLOSED, SKEP_ERRTYPE_SYSTEM, dwError);
        return;
    }
    LPSKEPMSG pReq = pTransaction->m_pReqMsg;
    const DWORD cbLeft = pReq->m_cbUsed - pReq->m_cbSentOrRecvd;
    pReq->m_cbSentOrRecvd += dwBytes < cbLeft ? dwBytes : cbLeft;
    if (dwBytes > 0) SetLastActivity(GetTickMillis());
    if (pReq->m_cbSentOrRecvd < pReq->m_cbUsed) {
        PostSendChunk();
        return;
    }

    pReq->m_bDone = 1;
    pReq->m_tmDone = GetTimeMillis();
    m_pSending = NULL;
    const WORD wFlags = pTransaction->m_wFlags;
    if (pTransaction->m_bAnsweredWhileSending) {
        // Its answer came first and has been delivered: the sending
        // reference is all that is left.
        m_pModel->ReleaseTransaction(pTransaction);
    } else if (wFlags & SKEP_TRANSFLAG_COMPOSITE) {
        // Delivered once now that the request is out, and again with each
        // answer while it waits in the pending list.
        if (!(wFlags & SKEP_TRANSFLAG_NOANSWER) && !pTransaction->m_bWaiting) {
            m_pModel->AddRefTransaction(pTransaction);
            pTransaction->m_bWaiting = 1;
            m_PendingList.AddTail(pTransaction);
            InterlockedIncrement(&pTransaction->m_nInqueueRef);
        }
        AddCompleted(pTransaction);
        Signal();
    } else if (wFlags & SKEP_TRANSFLAG_NOANSWER) {
        m_pModel->DetachTransaction(pTransaction);
    } else {
        pTransaction->m_bWaiting = 1;
        m_PendingList.AddTail(pTransaction);
    }
    SendNextQueued();
}

void CSkepPeer::SendNextQueued() {
    if (m_pSending != NULL || PendingLimitReached() || m_SendQueue.IsEmpty()) return;
    if (GetState() != SKEP_PEER_CONNECTED) return;
    BeginSending(static_cast<LPSKEPTRANSACTION>(m_SendQueue.RemoveHead()));
}
