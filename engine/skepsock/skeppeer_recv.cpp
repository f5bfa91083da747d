// CSkepPeer: the receive path. The received byte stream is cut into packets
// by the subclass's PacketLength; each whole packet is copied once into an
// answer message of the transaction it belongs to (or of a new answer
// transaction when no request waits for it) and delivered. The receive
// buffer grows to the size class of the largest packet and shrinks back
// after packets are taken.
#include <cstring>

#include "safevcrt.h"
#include "safevcrt_time.h"
#include "skepclimodel.h"

void CSkepPeer::OnRecvDone(BOOL bFromIo, BOOL bSuccess, DWORD dwBytes, DWORD dwError) {
    if (bFromIo) {
        if (!bSuccess) {
            Abort(SKEP_PEER_CLOSED, SKEP_ERRTYPE_SYSTEM, dwError);
            return;
        }
        if (dwBytes == 0) {
            Abort(SKEP_PEER_CLOSED, SKEP_ERRTYPE_SYSTEM, SOCKERR_CLOSED);
            return;
        }
        if (!CLIBVERIFY_AT(__FILE__, __LINE__, m_pRecving != NULL, "m_pRecving!=NULL")) return;
        LPSKEPMSG pMsg = m_pRecving->m_pAnsMsg;
        const DWORD cbFree = pMsg->m_cbBufMax - pMsg->m_cbUsed;
        pMsg->m_cbUsed += dwBytes < cbFree ? dwBytes : cbFree;
        const INT64 tmNow = GetTickMillis();
        SetLastActivity(tmNow);
        SetLastReceive(tmNow);
    }
    if (m_hSocket == INVALID_SOCKET) return;
    const DWORD cbNeed = ConsumeReceived();
    if (cbNeed != 0) PostReceive(cbNeed);
}

DWORD CSkepPeer::ConsumeReceived() {
    BOOL bTaken = FALSE;
    if (m_pRecving != NULL && !TakePackets(&bTaken)) return 0;
    if (m_pRecving == NULL) {
        m_pRecving = m_pModel->NewTransaction(m_dwConnection, SKEP_TRANSACTION_RECVING, 0);
        if (m_pRecving == NULL) {
            Abort(SKEP_PEER_CLOSED, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_NO_BUFFER);
            return 0;
        }
    }
    LPSKEPMSG pMsg = m_pRecving->m_pAnsMsg;
    if (bTaken && pMsg->m_dwSizeClass != 0 &&
        !m_pModel->ReserveMessageBuffer(pMsg, pMsg->m_cbUsed, pMsg->m_cbUsed)) {
        Abort(SKEP_PEER_CLOSED, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_NO_BUFFER);
        return 0;
    }
    const DWORD cbNeed = NeedFromBuffer();
    if (cbNeed == 0) Abort(SKEP_PEER_CLOSED, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PACKET);
    return cbNeed;
}

DWORD CSkepPeer::NeedFromBuffer() {
    LPSKEPMSG pMsg = m_pRecving->m_pAnsMsg;
    const DWORD cbHeld = pMsg->m_cbUsed;
    DWORD cbNeed = (DWORD)PacketLength(pMsg->m_cbBufMax, pMsg->m_lpBuffer, cbHeld);
    if (cbNeed == 0 || cbNeed == (DWORD)-1) return 0;
    if (cbNeed >= pMsg->m_cbBufMax &&
        !m_pModel->ReserveMessageBuffer(pMsg, cbNeed > cbHeld ? cbNeed : cbHeld, cbHeld))
        return 0;
    return cbNeed > pMsg->m_cbBufMax ? 0 : cbNeed;
}

BOOL CSkepPeer::TakePackets(BOOL* pbTaken) {
    for (;;) {
        const DWORD cbNeed = NeedFromBuffer();
        if (cbNeed == 0) {
            Abort(SKEP_PEER_CLOSED, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PACKET);
            return FALSE;
        }
        if (m_pRecving->m_pAnsMsg->m_cbUsed < cbNeed) break;

        LPSKEPTRANSACTION pTransaction = NULL;
        WORD wFunction = 0;
        DWORD dwFragment = 0, dwCompletion = 100;
        // The receive message's used length tells the subclass how much of
        // the packet it may read: the packet, not what follows it.
        LPSKEPMSG pMsg = m_pRecving->m_pAnsMsg;
        const DWORD cbHeld = pMsg->m_cbUsed;
        pMsg->m_cbUsed = cbNeed;
        const BOOL bKnown =
            AnswerIds(m_pRecving, &pTransaction, &wFunction, &dwFragment, &dwCompletion);
        pMsg->m_cbUsed = cbHeld;
        if (!bKnown) {
            if (pTransaction != NULL) m_pModel->ReleaseTransaction(pTransaction);
            Abort(SKEP_PEER_CLOSED, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PACKET);
            return FALSE;
        }

        if (pTransaction != NULL && (pTransaction->m_dwStatus == SKEP_STATUS_NO_ANSWER ||
                                     pTransaction->m_dwStatus == SKEP_STATUS_TIMED_OUT)) {
            // Its request has ended without answer. A last answer took it off
            // the pending list: identified again, the packet finds the next
            // request the subclass gives, or none and arrives as an answer
            // without request. A fragment leaves its request there (as does
            // the request being sent), so the packet becomes such an answer
            // at once: it is consumed, never looked at again.
            const BOOL bTakenOff =
                dwCompletion >= 100 && pTransaction != m_pSending && !pTransaction->m_bWaiting;
            m_pModel->ReleaseTransaction(pTransaction);
            pTransaction = NULL;
            if (bTakenOff) continue;
        }
        if (pTransaction == NULL) {
            pTransaction = m_pModel->NewTransaction(m_dwConnection, SKEP_TRANSACTION_ANSWER, 0);
            if (pTransaction == NULL) {
                Abort(SKEP_PEER_CLOSED, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_NO_BUFFER);
                return FALSE;
            }
            m_pModel->AttachTransaction(pTransaction, this, NULL);
        } else if (dwCompletion < 100) {
            if (!(pTransaction->m_wFlags & SKEP_TRANSFLAG_COMPOSITE)) {
                m_pModel->ReleaseTransaction(pTransaction);
                Abort(SKEP_PEER_CLOSED, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_NOT_COMPOSITE);
                return FALSE;
            }
            InterlockedIncrement(&pTransaction->m_nInqueueRef);
        }
        if (!StorePacket(pTransaction, cbNeed, wFunction, dwFragment, dwCompletion)) return FALSE;
        *pbTaken = TRUE;
    }
    if (*pbTaken) Signal();
    return TRUE;
}

BOOL CSkepPeer::StorePacket(LPSKEPTRANSACTION pTransaction, DWORD cbPacket, WORD wFunction,
                            DWORD dwFragment, DWORD dwCompletion) {
    LPSKEPMSG pAns = pTransaction->m_pAnsMsg;
    if (pAns == NULL || pAns->m_bDone) {
        LPSKEPMSG pNew = m_pModel->NewMessage(SKEP_NO_SIZECLASS);
        if (pNew != NULL) {
            LPSKEPMSG* ppTail = &pTransaction->m_pAnsMsg;
            while (*ppTail != NULL) ppTail = &(*ppTail)->m_pNext;
            *ppTail = pNew;
        }
        pAns = pNew;
    }
    if (pAns == NULL || !m_pModel->ReserveMessageBuffer(pAns, cbPacket, 0) ||
        pAns->m_cbBufMax < cbPacket) {
        // The transaction is no longer on any list of the peer: it ends here.
        if (pTransaction->m_eTransaction == SKEP_TRANSACTION_ANSWER)
            m_pModel->DetachTransaction(pTransaction);
        else
            FailTransaction(pTransaction, SKEP_STATUS_FAILED, SKEP_ERRTYPE_LIBRARY,
                            SKEP_LIBERR_NO_BUFFER);
        Abort(SKEP_PEER_CLOSED, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_NO_BUFFER);
        return FALSE;
    }
    LPSKEPMSG pRecv = m_pRecving->m_pAnsMsg;
    const INT64 tmNow = GetTimeMillis();
    memcpy(pAns->m_lpBuffer, pRecv->m_lpBuffer, cbPacket);
    pAns->m_cbUsed = cbPacket;
    pAns->m_wFunction = wFunction;
    pAns->m_dwFragment = dwFragment;
    pAns->m_dwCompletion = dwCompletion;
    pAns->m_tmTransfer = tmNow;
    pAns->m_cbSentOrRecvd = cbPacket;
    pAns->m_bDone = 1;
    pAns->m_tmDone = tmNow;
    pRecv->m_cbUsed -= cbPacket;
    if (pRecv->m_cbUsed > 0)
        memmove(pRecv->m_lpBuffer, pRecv->m_lpBuffer + cbPacket, pRecv->m_cbUsed);
    AddCompleted(pTransaction);
    return TRUE;
}

void CSkepPeer::PostReceive(DWORD cbNeed) {
    LPSKEPTRANSACTION p = m_pRecving;
    LPSKEPMSG pMsg = p->m_pAnsMsg;
    // At least the rest of this packet; more when the buffer has room, so
    // that packets following close behind arrive with the same receive.
    DWORD cbWant = pMsg->m_cbBufMax - pMsg->m_cbUsed;
    if (cbNeed > pMsg->m_cbUsed && cbWant < cbNeed - pMsg->m_cbUsed)
        cbWant = cbNeed - pMsg->m_cbUsed;
    if (cbWant > m_PeerOpt.dwMaxRecvChunk) cbWant = m_PeerOpt.dwMaxRecvChunk;
    p->m_Transfer.lpNext = pMsg->m_lpBuffer + pMsg->m_cbUsed;
    p->m_Transfer.dwRemaining = cbWant;
    SetStep(p, SKEP_STEP_RECVING);
    m_pModel->QueueOperation(this, p);
    DWORD dwError = 0;
    if (!SockRecvEx(m_hSocket, &p->m_Transfer, &p->m_Ovl, &dwError)) {
        m_pModel->UnqueueOperation(p);
        Abort(SKEP_PEER_CLOSED, SKEP_ERRTYPE_SYSTEM, dwError);
        return;
    }
    if (m_pSending == NULL && m_pModel->GetMaxPendingRequests() >= 1) SendNextQueued();
}
