// CSkepPeer: references, lists, bound caller and the close path.
#include <cstring>

#include "clibmisc/sysrsmanager.h"
#include "collection/heaplist.h"
#include "mlang/mlang.h"
#include "safevcrt.h"
#include "safevcrt_time.h"
#include "skepclimodel.h"

// Language-table strings of the peer's texts.
#define SKEP_STR_STEP_FIRST 20190  // + step, steps 0-60
#define SKEP_STR_STEP_UNKNOWN 20251
#define SKEP_STR_STATE_FIRST 20252  // + state, states 0-3
#define SKEP_STR_STATE_UNKNOWN 20256
#define SKEP_STR_LIBERR_FIRST 20258  // + code, codes 0-22
#define SKEP_STR_LIBERR_UNKNOWN 20281

CSkepPeer::CSkepPeer(CSkepCliModel* pModel)
    : m_pModel(NULL),
      m_nBusy(0),
      m_pBoundCaller(NULL),
      m_nRef(1),
      m_dwPort(0),
      m_dwConnection(0),
      m_hSocket(INVALID_SOCKET),
      m_dwState(SKEP_PEER_NEW),
      m_tmLastActivity(0),
      m_tmLastReceive(0),
      m_pConning(NULL),
      m_pSending(NULL),
      m_pRecving(NULL),
      m_pClosing(NULL),
      m_bInSendLoop(FALSE),
      m_bSendAgain(FALSE),
      m_SendQueue(10),
      m_PendingList(10),
      m_CompletedList(10),
      m_tmCreate(GetTickMillis() / 1000),
      m_nOutstanding(0) {
    InitCriticalSectionEx(1, &m_lock);
    m_szHostLabel[0] = 0;
    m_szHostAddress[0] = 0;
    memset(&m_LocalAddr, 0, sizeof(m_LocalAddr));
    memset(m_abLocalMac, 0, sizeof(m_abLocalMac));
    memset(&m_RelayAddr, 0, sizeof(m_RelayAddr));
    SkepDefaultPeerOptions(&m_PeerOpt);
    if (pModel != NULL) SetModel(pModel);
}

CSkepPeer::~CSkepPeer() {
    if (m_pBoundCaller != NULL) SKEP_DELREF(m_pBoundCaller);
    m_pBoundCaller = NULL;
    DeleteCriticalSection(&m_lock);
}

void CSkepPeer::AddRef() { InterlockedIncrement(&m_nRef); }

void CSkepPeer::Release() {
    const LONG nRef = InterlockedDecrement(&m_nRef);
    if (nRef > 0) return;
    if (!CLIBVERIFY(nRef == 0)) return;
    // DeleteThis still sees the model: a pooled peer goes back to the pool
    // its model keeps. The model reference is dropped only afterwards, as
    // the last one may delete the model and its pools with it.
    CSkepCliModel* pModel = m_pModel;
    DeleteThis();
    if (pModel != NULL) pModel->Release();
}

void CSkepPeer::SetModel(CSkepCliModel* pModel) {
    if (pModel == NULL) return;
    pModel->AddRef();
    CSkepCliModel* pOld = m_pModel;
    m_pModel = pModel;
    m_PeerOpt = pModel->GetDefaultPeerOptions();
    if (pOld != NULL) pOld->Release();
}

void CSkepPeer::SetConnectTimeout(DWORD dwMilliseconds) {
    CAutoLock lock(&m_lock);
    m_PeerOpt.dwConnectTimeout = dwMilliseconds;
}

CSkepClient* CSkepPeer::GetCaller() {
    CAutoLock lock(&m_lock);
    if (m_pBoundCaller != NULL) SKEP_ADDREF(m_pBoundCaller);
    return m_pBoundCaller;
}

// ---------------------------------------------------------------------------
// Texts

LPSTR CSkepPeer::GetStepText(DWORD dwStep, LPSTR lpBuffer, int nSize) {
    const int nId = dwStep <= 60 ? SKEP_STR_STEP_FIRST + (int)dwStep : SKEP_STR_STEP_UNKNOWN;
    SafeSnprintf(lpBuffer, nSize, "%s", GetMLangString(NULL, nId));
    return lpBuffer;
}

LPCSTR CSkepPeer::GetStateText(DWORD dwState) {
    return GetMLangString(
        NULL, dwState <= 3 ? SKEP_STR_STATE_FIRST + (int)dwState : SKEP_STR_STATE_UNKNOWN);
}

LPSTR CSkepPeer::GetErrorText(DWORD dwErrorType, DWORD dwErrorCode, LPSTR lpBuffer, int nSize) {
    if (dwErrorType == SKEP_ERRTYPE_SYSTEM) {
        SafeSnprintf(lpBuffer, nSize, "<SYS:%d>", (int)dwErrorCode);
    } else if (dwErrorType == SKEP_ERRTYPE_LIBRARY) {
        const int nId =
            dwErrorCode <= 22 ? SKEP_STR_LIBERR_FIRST + (int)dwErrorCode : SKEP_STR_LIBERR_UNKNOWN;
        SafeSnprintf(lpBuffer, nSize, "%s", GetMLangString(NULL, nId));
    } else {
        SafeSnprintf(lpBuffer, nSize, "%s", "");
    }
    return lpBuffer;
}

// ---------------------------------------------------------------------------
// What the protocol subclass supplies

BOOL CSkepPeer::EncodeRequest(LPSKEPTRANSACTION, LPSKEPMSG) { return FALSE; }

BOOL CSkepPeer::DecodeAnswer(LPSKEPTRANSACTION, LPSKEPMSG) { return FALSE; }

LONG CSkepPeer::PacketLength(DWORD, const BYTE*, DWORD) { return -1; }

BOOL CSkepPeer::AnswerIds(LPSKEPTRANSACTION, LPSKEPTRANSACTION* ppTransaction, WORD* pwFunction,
                          DWORD* pdwFragment, DWORD* pdwCompletion) {
    if (ppTransaction != NULL) *ppTransaction = NULL;
    if (pwFunction != NULL) *pwFunction = 0;
    if (pdwFragment != NULL) *pdwFragment = 0;
    if (pdwCompletion != NULL) *pdwCompletion = 100;
    return FALSE;
}

void CSkepPeer::SetStep(LPSKEPTRANSACTION pTransaction, DWORD dwStep) {
    if (pTransaction != NULL) pTransaction->m_dwStep = dwStep;
}

void CSkepPeer::OnHeartBeatTimer() {
    CSkepClient* pCaller = GetCaller();
    if (pCaller == NULL) return;
    pCaller->OnHeartBeat();
    SKEP_DELREF(pCaller);
}

void CSkepPeer::OnTimeoutCheck(INT64 tmNow) {
    CAutoLock lock(&m_lock);
    const DWORD dwTimeout = m_PeerOpt.dwRequestTimeout;
    if (dwTimeout == 0 || m_pModel == NULL) return;
    auto expired = [&](LPSKEPTRANSACTION p) {
        return p->m_dwStatus != SKEP_STATUS_NO_ANSWER && p->m_dwStatus != SKEP_STATUS_TIMED_OUT &&
               tmNow - p->m_tmAttach > (INT64)dwTimeout;
    };
    // A queued request leaves the send queue; a pending one keeps its place
    // (a late answer then finds it ended) and gains a reference for the
    // completed list.
    for (CClibPtrList::CNode* pNode = m_SendQueue.GetHeadPosition(); pNode != NULL;) {
        CClibPtrList::CNode* pNext = pNode->pNext;
        LPSKEPTRANSACTION p = static_cast<LPSKEPTRANSACTION>(pNode->data);
        if (expired(p)) {
            m_SendQueue.RemoveAt(pNode);
            FailTransaction(p, SKEP_STATUS_TIMED_OUT, SKEP_ERRTYPE_LIBRARY,
                            SKEP_LIBERR_REQUEST_TIMEOUT);
            Signal();
        }
        pNode = pNext;
    }
    for (CClibPtrList::CNode* pNode = m_PendingList.GetHeadPosition(); pNode != NULL;
         pNode = pNode->pNext) {
        LPSKEPTRANSACTION p = static_cast<LPSKEPTRANSACTION>(pNode->data);
        if (expired(p)) {
            m_pModel->AddRefTransaction(p);
            FailTransaction(p, SKEP_STATUS_TIMED_OUT, SKEP_ERRTYPE_LIBRARY,
                            SKEP_LIBERR_REQUEST_TIMEOUT);
            Signal();
        }
    }
}

// ---------------------------------------------------------------------------
// Lists and the close path

void CSkepPeer::AddCompleted(LPSKEPTRANSACTION pTransaction) {
    if (CLIBVERIFY(pTransaction != NULL)) m_CompletedList.AddTail(pTransaction);
}

LPSKEPTRANSACTION CSkepPeer::TakeCompleted() {
    return static_cast<LPSKEPTRANSACTION>(m_CompletedList.RemoveHead());
}

void CSkepPeer::Signal() {
    if (m_pModel != NULL) m_pModel->SignalPeer(this);
}

void CSkepPeer::Abort(DWORD dwState, DWORD dwErrorType, DWORD dwErrorCode) {
    SetState(dwState);
    CloseInternal(dwErrorType, dwErrorCode);
    Signal();
}

void CSkepPeer::FailTransaction(LPSKEPTRANSACTION pTransaction, DWORD dwStatus, DWORD dwErrorType,
                                DWORD dwErrorCode) {
    pTransaction->m_dwStatus = dwStatus;
    pTransaction->m_dwErrorType = dwErrorType;
    pTransaction->m_dwErrorCode = dwErrorCode;
    AddCompleted(pTransaction);
}

LPSKEPTRANSACTION CSkepPeer::FindTransaction(DWORD dwRequest, BOOL bTake) {
    CAutoLock lock(&m_lock);
    if (m_pSending != NULL && m_pSending->m_dwRequest == dwRequest) {
        if (bTake) m_pSending->m_bAnsweredWhileSending = 1;
        m_pModel->AddRefTransaction(m_pSending);
        return m_pSending;
    }
    for (CClibPtrList::CNode* pNode = m_PendingList.GetHeadPosition(); pNode != NULL;
         pNode = pNode->pNext) {
        LPSKEPTRANSACTION p = static_cast<LPSKEPTRANSACTION>(pNode->data);
        if (p->m_dwRequest != dwRequest) continue;
        if (bTake) {
            // The pending list's reference passes to the caller.
            m_PendingList.RemoveAt(pNode);
            p->m_bWaiting = 0;
        } else {
            m_pModel->AddRefTransaction(p);
        }
        return p;
    }
    return NULL;
}

LPSKEPTRANSACTION CSkepPeer::FindOldestTransaction(BOOL bTake) {
    CAutoLock lock(&m_lock);
    if (!m_PendingList.IsEmpty()) {
        LPSKEPTRANSACTION p = static_cast<LPSKEPTRANSACTION>(m_PendingList.GetHeadPosition()->data);
        return FindTransaction(p->m_dwRequest, bTake);
    }
    return m_pSending != NULL ? FindTransaction(m_pSending->m_dwRequest, bTake) : NULL;
}

LPSKEPMSG CSkepPeer::TakeMessages(LPSKEPTRANSACTION pTransaction, BOOL bRequestChain) {
    return m_pModel == NULL ? NULL : m_pModel->TakeMessages(pTransaction, bRequestChain);
}

void CSkepPeer::Close(DWORD dwErrorType, DWORD dwErrorCode, BOOL bDiscard) {
    CAutoLock lock(&m_lock);
    if (m_pConning != NULL) {
        SetState(SKEP_PEER_CONNECT_FAILED);
        CloseInternal(dwErrorType, dwErrorCode);
        Signal();
    } else if (m_hSocket != INVALID_SOCKET) {
        SetState(SKEP_PEER_CLOSED);
        CloseInternal(dwErrorType, dwErrorCode);
        Signal();
    }
    if (bDiscard) {
        for (CClibPtrList::CNode* pNode = m_CompletedList.GetHeadPosition(); pNode != NULL;
             pNode = pNode->pNext)
            static_cast<LPSKEPTRANSACTION>(pNode->data)->m_bNoDelivery = 1;
    }
}

void CSkepPeer::CloseInternal(DWORD dwErrorType, DWORD dwErrorCode) {
    if (m_hSocket != INVALID_SOCKET) {
        SockClose(m_hSocket);
        m_hSocket = INVALID_SOCKET;
    }
    // Completed but not yet delivered: the connection ended meanwhile.
    for (CClibPtrList::CNode* pNode = m_CompletedList.GetHeadPosition(); pNode != NULL;
         pNode = pNode->pNext) {
        LPSKEPTRANSACTION p = static_cast<LPSKEPTRANSACTION>(pNode->data);
        if (p->m_dwStatus != SKEP_STATUS_NONE) continue;
        p->m_dwStatus = SKEP_STATUS_CLOSED_UNDELIVERED;
        p->m_dwErrorType = dwErrorType;
        p->m_dwErrorCode = dwErrorCode;
    }
    // Requests sent and waiting for an answer. The first of them may still
    // have been on its way out when nothing else is being sent.
    BOOL bFirst = TRUE;
    while (!m_PendingList.IsEmpty()) {
        LPSKEPTRANSACTION p = static_cast<LPSKEPTRANSACTION>(m_PendingList.RemoveHead());
        if (p->m_dwStatus == SKEP_STATUS_NO_ANSWER || p->m_dwStatus == SKEP_STATUS_TIMED_OUT) {
            m_pModel->ReleaseTransaction(p);
            continue;
        }
        const DWORD dwStatus =
            bFirst && m_pSending == NULL ? SKEP_STATUS_FAILED : SKEP_STATUS_CLOSED_SENT;
        bFirst = FALSE;
        FailTransaction(p, dwStatus, dwErrorType, dwErrorCode);
    }
    if (m_pSending != NULL) {
        m_pSending->m_bCanceled = 1;
        // A request whose answer came while it was still being sent has been
        // delivered already: only the sending reference is left to drop.
        if (m_pSending->m_bAnsweredWhileSending)
            m_pModel->ReleaseTransaction(m_pSending);
        else
            FailTransaction(m_pSending, SKEP_STATUS_FAILED, dwErrorType, dwErrorCode);
        m_pSending = NULL;
    }
    while (!m_SendQueue.IsEmpty()) {
        FailTransaction(static_cast<LPSKEPTRANSACTION>(m_SendQueue.RemoveHead()),
                        SKEP_STATUS_FAILED, dwErrorType, dwErrorCode);
    }
    if (m_pRecving != NULL) {
        m_pRecving->m_bCanceled = 1;
        m_pModel->ReleaseTransaction(m_pRecving);
        m_pRecving = NULL;
    }
    if (m_pConning != NULL) {
        m_pConning->m_bCanceled = 1;
        FailTransaction(m_pConning, SKEP_STATUS_FAILED, dwErrorType, dwErrorCode);
        m_pConning = NULL;
    }
    if (m_pClosing != NULL) {
        m_pClosing->m_bCanceled = 1;
        FailTransaction(m_pClosing, SKEP_STATUS_FAILED, dwErrorType, dwErrorCode);
        m_pClosing = NULL;
    }
}

LPBYTE CSkepPeer::BorrowSpreadBuffer(int nClass, DWORD* pcbBuffer) {
    *pcbBuffer = 0;
    if (m_pModel == NULL || m_pModel->GetRSManager() == NULL) return NULL;
    IHeapList* pHeap = m_pModel->GetRSManager()->GetSpreadHeap(nClass);
    if (pHeap == NULL) return NULL;
    LPBYTE p = static_cast<LPBYTE>(pHeap->Alloc());
    if (p != NULL) *pcbBuffer = pHeap->GetElementSize();
    return p;
}

void CSkepPeer::ReturnSpreadBuffer(int nClass, LPBYTE lpBuffer) {
    if (lpBuffer == NULL) return;
    IHeapList* pHeap = m_pModel->GetRSManager()->GetSpreadHeap(nClass);
    if (CLIBVERIFY(pHeap != NULL)) pHeap->Free(lpBuffer);
}
