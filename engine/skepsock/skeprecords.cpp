// Records of the client model: transactions and their message chains, job
// messages and signals, taken from the model's fixed-size heaps and returned
// there when their last reference goes; the pending-operation list of records
// posted to a completion port; the busy-peer set.
#include <cstring>

#include "safevcrt.h"
#include "safevcrt_time.h"
#include "skepclimodel.h"

void SkepDefaultPeerOptions(LPSKEPPEEROPT pOpt) {
    memset(pOpt, 0, sizeof(*pOpt));
    pOpt->bNoDelay = 1;
    pOpt->nSendBufSize = 16384;
    pOpt->nRecvBufSize = 65536;
    pOpt->dwMaxSendChunk = (DWORD)-1;
    pOpt->dwMaxRecvChunk = (DWORD)-1;
    pOpt->nCompressMinSize = 1024;
    pOpt->awProxyPort[0] = pOpt->awProxyPort[1] = 80;
    pOpt->bProxyResolves = 1;
    pOpt->dwConnectTimeout = 10000;
    pOpt->dwBalanceTimeout = 8000;
    pOpt->dwRequestTimeout = 10000;
}

// ---------------------------------------------------------------------------
// Messages

LPSKEPMSG CSkepCliModel::NewMessage(DWORD dwSizeClass) {
    if (!CLIBVERIFY(m_pMsgHeap != NULL)) return NULL;
    LPSKEPMSG pMsg = static_cast<LPSKEPMSG>(m_pMsgHeap->Alloc());
    if (pMsg == NULL) return NULL;
    memset(pMsg, 0, sizeof(*pMsg));
    pMsg->m_dwSizeClass = SKEP_NO_SIZECLASS;
    pMsg->m_dwCompletion = 100;
    if (dwSizeClass != SKEP_NO_SIZECLASS && !BindMessageBuffer(pMsg, dwSizeClass, 0)) {
        m_pMsgHeap->Free(pMsg);
        return NULL;
    }
    return pMsg;
}

BOOL CSkepCliModel::BindMessageBuffer(LPSKEPMSG pMsg, DWORD dwSizeClass, DWORD cbKeep) {
    if (pMsg == NULL) return FALSE;
    if (pMsg->m_dwSizeClass == dwSizeClass) return TRUE;
    LPBYTE lpNew = NULL;
    DWORD cbNew = 0;
    if (dwSizeClass != SKEP_NO_SIZECLASS) {
        IHeapList* pHeap = m_pRSManager->GetSpreadHeap(dwSizeClass);
        if (pHeap == NULL) return FALSE;
        cbNew = pHeap->GetElementSize();
        if (cbNew < cbKeep) return FALSE;
        lpNew = static_cast<LPBYTE>(pHeap->Alloc());
        if (lpNew == NULL) return FALSE;
    } else if (cbKeep > 0) {
        return FALSE;
    }
    if (cbKeep > pMsg->m_cbBufMax) cbKeep = pMsg->m_cbBufMax;
    if (cbKeep > 0 && pMsg->m_lpBuffer != NULL) memcpy(lpNew, pMsg->m_lpBuffer, cbKeep);
    if (pMsg->m_lpBuffer != NULL) {
        IHeapList* pOld = m_pRSManager->GetSpreadHeap(pMsg->m_dwSizeClass);
        if (CLIBVERIFY(pOld != NULL)) pOld->Free(pMsg->m_lpBuffer);
    }
    pMsg->m_lpBuffer = lpNew;
    pMsg->m_cbBufMax = cbNew;
    pMsg->m_dwSizeClass = dwSizeClass;
    return TRUE;
}

BOOL CSkepCliModel::ReserveMessageBuffer(LPSKEPMSG pMsg, DWORD cbNeeded, DWORD cbKeep) {
    DWORD dwClass = 0;
    if (!m_pRSManager->SelectSpread(cbNeeded > cbKeep ? cbNeeded : cbKeep, &dwClass)) return FALSE;
    return BindMessageBuffer(pMsg, dwClass, cbKeep);
}

void CSkepCliModel::FreeMessage(LPSKEPMSG pMsg) {
    if (pMsg->m_lpBuffer != NULL) {
        IHeapList* pHeap = m_pRSManager->GetSpreadHeap(pMsg->m_dwSizeClass);
        if (CLIBVERIFY(pHeap != NULL)) pHeap->Free(pMsg->m_lpBuffer);
    }
    if (CLIBVERIFY(m_pMsgHeap != NULL)) m_pMsgHeap->Free(pMsg);
}

void CSkepCliModel::FreeMessageChain(LPSKEPMSG pChain) {
    while (pChain != NULL) {
        LPSKEPMSG pNext = pChain->m_pNext;
        FreeMessage(pChain);
        pChain = pNext;
    }
}

LPSKEPMSG CSkepCliModel::TakeMessages(LPSKEPTRANSACTION pTransaction, BOOL bRequestChain) {
    if (pTransaction == NULL) return NULL;
    CSkepPeer* pPeer = pTransaction->m_pPeer;
    if (pPeer != NULL) pPeer->Lock();
    LPSKEPMSG* ppChain = bRequestChain ? &pTransaction->m_pReqMsg : &pTransaction->m_pAnsMsg;
    LPSKEPMSG pTaken = NULL;
    LPSKEPMSG* ppTail = &pTaken;
    while (*ppChain != NULL && (*ppChain)->m_bDone) {
        LPSKEPMSG pMsg = *ppChain;
        *ppChain = pMsg->m_pNext;
        pMsg->m_pNext = NULL;
        *ppTail = pMsg;
        ppTail = &pMsg->m_pNext;
    }
    if (pPeer != NULL) pPeer->Unlock();
    return pTaken;
}

// ---------------------------------------------------------------------------
// Transactions

LPSKEPTRANSACTION CSkepCliModel::NewTransaction(DWORD dwConnection, DWORD dwKind, DWORD dwParam) {
    LPSKEPTRANSACTION pTransaction =
        m_pTransactionHeap == NULL ? NULL
                                   : static_cast<LPSKEPTRANSACTION>(m_pTransactionHeap->Alloc());
    if (!CLIBVERIFY(pTransaction != NULL)) return NULL;
    memset(pTransaction, 0, sizeof(*pTransaction));
    pTransaction->m_eTransaction = dwKind;
    pTransaction->m_dwParam = dwParam;
    pTransaction->m_tmCreate = GetTimeMillis();
    pTransaction->m_nRef = 1;
    pTransaction->m_dwConnection = dwConnection;
    if (dwKind != SKEP_TRANSACTION_NULL && dwKind != SKEP_TRANSACTION_RECVING)
        pTransaction->m_dwRequest = NextRequestNumber();

    BOOL bOk = TRUE;
    switch (dwKind) {
        case SKEP_TRANSACTION_CONNECTING:
            pTransaction->m_pReqMsg = NewMessage(0);
            pTransaction->m_pAnsMsg = NewMessage(0);
            bOk = pTransaction->m_pReqMsg != NULL && pTransaction->m_pAnsMsg != NULL;
            break;
        case SKEP_TRANSACTION_RECVING:
            pTransaction->m_pAnsMsg = NewMessage(0);
            bOk = pTransaction->m_pAnsMsg != NULL;
            break;
        case SKEP_TRANSACTION_REQUEST:
            pTransaction->m_pReqMsg = NewMessage(SKEP_NO_SIZECLASS);
            pTransaction->m_pAnsMsg = NewMessage(SKEP_NO_SIZECLASS);
            bOk = pTransaction->m_pReqMsg != NULL && pTransaction->m_pAnsMsg != NULL;
            break;
        case SKEP_TRANSACTION_ANSWER:
            pTransaction->m_pAnsMsg = NewMessage(SKEP_NO_SIZECLASS);
            bOk = pTransaction->m_pAnsMsg != NULL;
            break;
        default:
            break;
    }
    if (!bOk) {
        ReleaseTransaction(pTransaction);
        return NULL;
    }
    return pTransaction;
}

void CSkepCliModel::ReleaseTransaction(LPSKEPTRANSACTION pRecord) {
    if (pRecord == NULL) return;
    const LONG nRef = InterlockedDecrement(&pRecord->m_nRef);
    if (nRef > 0) return;
    if (!CLIBVERIFY(nRef == 0)) return;
    IHeapList* pHeap;
    switch (pRecord->m_eTransaction) {
        case SKEP_TRANSACTION_JOBMSG:
            pHeap = m_pMessageHeap;
            break;
        case SKEP_TRANSACTION_SIGNAL:
            pHeap = m_pSignalHeap;
            break;
        default:
            FreeMessageChain(pRecord->m_pReqMsg);
            FreeMessageChain(pRecord->m_pAnsMsg);
            pHeap = m_pTransactionHeap;
            break;
    }
    if (CLIBVERIFY(pHeap != NULL)) pHeap->Free(pRecord);
}

void CSkepCliModel::AttachTransaction(LPSKEPTRANSACTION pTransaction, CSkepPeer* pPeer,
                                      CSkepCaller* pCaller) {
    if (!CLIBVERIFY(pTransaction != NULL)) return;
    // A composite transaction queued again keeps its first caller and peer.
    if (InterlockedIncrement(&pTransaction->m_nInqueueRef) != 1) return;
    if (pCaller != NULL) pCaller->AddRef();
    if (pPeer != NULL) pPeer->AddRef();
    pTransaction->m_pCaller = pCaller;
    pTransaction->m_pPeer = pPeer;
    pTransaction->m_tmAttach = GetTickMillis();
    if (pPeer != NULL) {
        CAutoLock lock(&m_lock);
        if (++pPeer->m_nBusy == 1) m_PeerSet.Add(pPeer);
    }
}

void CSkepCliModel::DetachTransaction(LPSKEPTRANSACTION pTransaction) {
    if (!CLIBVERIFY(pTransaction != NULL)) return;
    const LONG nInqueue = InterlockedDecrement(&pTransaction->m_nInqueueRef);
    if (nInqueue > 0) {
        ReleaseTransaction(pTransaction);
        return;
    }
    CLIBVERIFY(nInqueue == 0);
    CSkepCaller* pCaller = pTransaction->m_pCaller;
    CSkepPeer* pPeer = pTransaction->m_pPeer;
    pTransaction->m_pCaller = NULL;
    pTransaction->m_pPeer = NULL;
    ReleaseTransaction(pTransaction);
    if (pPeer != NULL) {
        {
            CAutoLock lock(&m_lock);
            if (--pPeer->m_nBusy == 0) m_PeerSet.Remove(pPeer);
            CLIBVERIFY(pPeer->m_nBusy >= 0);
        }
        pPeer->Release();
    }
    if (pCaller != NULL) pCaller->Release();
}

// ---------------------------------------------------------------------------
// Records posted to a completion port

void CSkepCliModel::QueueOperation(CSkepPeer* pPeer, LPSKEPTRANSACTION pRecord) {
    if (!CLIBVERIFY(pRecord != NULL)) return;
    pRecord->m_bCanceled = 0;
    InterlockedIncrement(&pRecord->m_nRef);
    if (pPeer != NULL) pPeer->AddRef();
    CAutoLock lock(&m_lock);
    pRecord->m_posPendingOvl = m_PendingOps.AddTail(pRecord);
    pRecord->m_pOvlPeer = pPeer;
}

void CSkepCliModel::UnqueueOperation(LPSKEPTRANSACTION pRecord) {
    if (!CLIBVERIFY(pRecord != NULL)) return;
    CSkepPeer* pPeer;
    {
        CAutoLock lock(&m_lock);
        m_PendingOps.RemoveAt(static_cast<CClibPtrList::CNode*>(pRecord->m_posPendingOvl));
        pRecord->m_posPendingOvl = NULL;
        pPeer = pRecord->m_pOvlPeer;
        pRecord->m_pOvlPeer = NULL;
    }
    ReleaseTransaction(pRecord);
    if (pPeer != NULL) pPeer->Release();
}

void CSkepCliModel::FinishOperation(LPSKEPTRANSACTION pRecord, CSkepPeer* pPeer, void* posPending) {
    if (!CLIBVERIFY(pRecord != NULL)) return;
    if (CLIBVERIFY_AT(__FILE__, __LINE__, posPending != NULL, "posPendingOvl!=NULL")) {
        CAutoLock lock(&m_lock);
        m_PendingOps.RemoveAt(static_cast<CClibPtrList::CNode*>(posPending));
    }
    ReleaseTransaction(pRecord);
    if (pPeer != NULL) pPeer->Release();
}

BOOL CSkepCliModel::PostSignal(DWORD dwPort, CSkepPeer* pPeer, DWORD dwStep) {
    // Under the model lock, so that a Cleanup running meanwhile cannot take
    // the heap or the port away between the look-up and the post. A model
    // that is not running has neither: nothing is posted.
    CAutoLock lock(&m_lock);
    CIocpInst* pPort = dwPort < (DWORD)m_ahIOCPs.GetSize()
                           ? static_cast<CIocpInst*>(m_ahIOCPs[(int)dwPort])
                           : NULL;
    if (m_pSignalHeap == NULL || pPort == NULL) return FALSE;
    LPSKEPSIGNAL pSignal = static_cast<LPSKEPSIGNAL>(m_pSignalHeap->Alloc());
    if (!CLIBVERIFY(pSignal != NULL)) return FALSE;
    memset(pSignal, 0, sizeof(*pSignal));
    pSignal->m_eTransaction = SKEP_TRANSACTION_SIGNAL;
    pSignal->m_dwStep = dwStep;
    pSignal->m_nRef = 1;
    pSignal->m_tmCreate = GetTimeMillis();
    QueueOperation(pPeer, pSignal);
    DWORD dwError = 0;
    const BOOL bPosted = PostQueuedCompletionStatus(pPort, 0, 0, &pSignal->m_Ovl, &dwError);
    // The signal's own reference is dropped before the lock is left: once it
    // is left, a Cleanup may release the posted reference and destroy the
    // heaps, and a release after that would free into a destroyed heap.
    CSkepPeer* pQueuedPeer = NULL;
    if (!bPosted) {
        // A failed post is taken back; the delivery waits for the next signal.
        m_PendingOps.RemoveAt(static_cast<CClibPtrList::CNode*>(pSignal->m_posPendingOvl));
        pSignal->m_posPendingOvl = NULL;
        pQueuedPeer = pSignal->m_pOvlPeer;
        pSignal->m_pOvlPeer = NULL;
        ReleaseTransaction(pSignal);
    }
    ReleaseTransaction(pSignal);
    lock.Unlock();
    if (pQueuedPeer != NULL) pQueuedPeer->Release();
    return bPosted;
}

void CSkepCliModel::SignalPeer(CSkepPeer* pPeer) {
    if (!CLIBVERIFY_AT(__FILE__, __LINE__, pPeer != NULL, "pPeer!=NULL")) return;
    DWORD dwPort;
    {
        CAutoLock lock(&m_lock);
        dwPort = PortOfSlot(pPeer->GetIoSlot());
    }
    PostSignal(dwPort, pPeer, SKEP_STEP_SIGNAL_PEER);
}

void CSkepCliModel::CollectPeers(CClibPtrList* pList, BOOL bConnectedOnly) {
    ReleasePeers(pList);
    CAutoLock lock(&m_lock);
    POSITION pos = m_PeerSet.IsEmpty() ? NULL : BEFORE_START_POSITION;
    while (pos != NULL) {
        void* p = NULL;
        m_PeerSet.GetNext(pos, p);
        CSkepPeer* pPeer = static_cast<CSkepPeer*>(p);
        if (pPeer == NULL) continue;
        if (bConnectedOnly && pPeer->GetState() != SKEP_PEER_CONNECTED) continue;
        pPeer->AddRef();
        pList->AddTail(pPeer);
    }
}

void CSkepCliModel::ReleasePeers(CClibPtrList* pList) {
    while (!pList->IsEmpty()) static_cast<CSkepPeer*>(pList->RemoveHead())->Release();
}

DWORD CSkepCliModel::NextConnectionNumber() {
    LONG n;
    while ((n = InterlockedIncrement(&m_dwNextConnection)) == 0) {
    }
    return (DWORD)n;
}

DWORD CSkepCliModel::NextRequestNumber() {
    LONG n;
    while ((n = InterlockedIncrement(&m_dwNextRequest)) == 0) {
    }
    return (DWORD)n;
}

UINT CSkepCliModel::GetPendingOperationCount() {
    CAutoLock lock(&m_lock);
    return m_PendingOps.GetCount();
}

UINT CSkepCliModel::GetBusyPeerCount() {
    CAutoLock lock(&m_lock);
    return m_PeerSet.GetCount();
}
