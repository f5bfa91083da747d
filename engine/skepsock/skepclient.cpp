// CSkepClient: caller references and the binding of a client to a peer.
#include "safevcrt.h"
#include "skepclimodel.h"

void CSkepCaller::OnTransaction(CSkepPeer*, LPSKEPTRANSACTION) {}

void CSkepCaller::OnMessage(BOOL, UINT_PTR, UINT_PTR, UINT_PTR) {}

CSkepClient::CSkepClient(CSkepCliModel* pModel) : m_pModel(pModel), m_nRef(1), m_pPeer(NULL) {}

CSkepClient::~CSkepClient() { CLIBVERIFY_AT(__FILE__, __LINE__, m_pPeer == NULL, "m_pPeer==NULL"); }

LONG CSkepClient::AddRefCaller(LPCSTR, int) { return InterlockedIncrement(&m_nRef); }

LONG CSkepClient::DelRefCaller(LPCSTR, int) {
    const LONG nRef = InterlockedDecrement(&m_nRef);
    if (nRef == 0) DeleteThis();
    return nRef;
}

CRITICAL_SECTION* CSkepClient::ChooseLock(CRITICAL_SECTION* pLock) {
    if (pLock != NULL) return pLock;
    return m_pModel != NULL ? m_pModel->GetLock() : NULL;
}

CSkepPeer* CSkepClient::GetPeer(CRITICAL_SECTION* pLock) {
    pLock = ChooseLock(pLock);
    if (pLock != NULL) EnterCriticalSection(pLock);
    CSkepPeer* pPeer = m_pPeer;
    if (pPeer != NULL) pPeer->AddRef();
    if (pLock != NULL) LeaveCriticalSection(pLock);
    return pPeer;
}

void CSkepClient::AttachPeer(CSkepPeer* pPeer, CRITICAL_SECTION* pLock) {
    pLock = ChooseLock(pLock);
    SKEP_ADDREF(this);
    if (pPeer != NULL) pPeer->AddRef();

    // The client's peer field changes under the given lock; the reference
    // the field held on the old peer passes to this call.
    if (pLock != NULL) EnterCriticalSection(pLock);
    CSkepPeer* pOld = m_pPeer;
    if (pPeer != NULL) pPeer->AddRef();
    m_pPeer = pPeer;
    if (pLock != NULL) LeaveCriticalSection(pLock);

    LONG nChange = 0;
    if (pOld != NULL) {
        CSkepClient* pDropped = NULL;
        pOld->Lock();
        if (pOld->m_pBoundCaller == this) {
            pDropped = pOld->m_pBoundCaller;
            pOld->m_pBoundCaller = NULL;
        }
        pOld->Unlock();
        if (pDropped != NULL) SKEP_DELREF(pDropped);
        --nChange;
    }
    if (pPeer != NULL) {
        CSkepClient* pDropped = NULL;
        pPeer->Lock();
        if (pPeer->m_pBoundCaller != this) {
            SKEP_ADDREF(this);
            pDropped = pPeer->m_pBoundCaller;
            pPeer->m_pBoundCaller = this;
        }
        pPeer->SetIoSlot(GetIoSlot());
        pPeer->Unlock();
        if (pDropped != NULL) SKEP_DELREF(pDropped);
        ++nChange;
    }
    if (nChange != 0 && m_pModel != NULL) m_pModel->UpdateBinderCount(this, nChange, pLock);

    if (pOld != NULL) pOld->Release();
    if (pPeer != NULL) pPeer->Release();
    SKEP_DELREF(this);
}

// ---------------------------------------------------------------------------
// The model's count of peers bound to each client

void CSkepCliModel::UpdateBinderCount(CSkepClient* pClient, LONG nChange, CRITICAL_SECTION* pLock) {
    if (pLock == NULL) pLock = &m_lock;
    BOOL bEntered = FALSE, bLeft = FALSE;
    EnterCriticalSection(pLock);
    DWORD dwCount = 0;
    const BOOL bListed = m_mapClient2BinderRefs.Lookup(pClient, dwCount);
    const LONG nNowBinderRef = (bListed ? (LONG)dwCount : 0) + nChange;
    CLIBVERIFY(nNowBinderRef >= 0);
    if (nNowBinderRef < 1) {
        if (bListed) {
            m_mapClient2BinderRefs.RemoveKey(pClient);
            bLeft = TRUE;
        }
    } else {
        m_mapClient2BinderRefs.SetAt(pClient, (DWORD)nNowBinderRef);
        bEntered = !bListed;
    }
    // The map holds one caller reference per client it lists.
    if (bEntered) SKEP_ADDREF(pClient);
    LeaveCriticalSection(pLock);
    if (bLeft) SKEP_DELREF(pClient);
}

LONG CSkepCliModel::GetBinderCount(CSkepClient* pClient) {
    CAutoLock lock(&m_lock);
    DWORD dwCount = 0;
    return m_mapClient2BinderRefs.Lookup(pClient, dwCount) ? (LONG)dwCount : 0;
}
