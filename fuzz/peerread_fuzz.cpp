// The peer's packet reader fed arbitrary bytes: the received stream is cut
// into chunks and handed to the receive path (packet lengths of the family,
// reassembly across buffer size classes, answer identification against a few
// waiting requests, ordinary and composite), exactly as a receive completion
// would. Every record must go back to its heap at the end, whatever the
// bytes made the peer do.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "clibmisc/rsmanager.h"
#include "wire_peer.h"

namespace {

class FuzzModel : public CSkepCliModel {
public:
    explicit FuzzModel(ISysRSManager* pRS) : CSkepCliModel(pRS, 0) { CreateHeaps(); }
    ~FuzzModel() override { DestroyHeaps(); }
    void ResetRequestNumbers() { m_dwNextRequest = 0; }
    void Deliver(CSkepPeer* pPeer) {
        pPeer->Lock();
        DeliverPeerTransactions(pPeer);
        pPeer->Unlock();
    }
    UINT RecordsInUse() {
        IHeapList* apHeaps[] = {m_pTransactionHeap, m_pMsgHeap, m_pMessageHeap, m_pSignalHeap};
        UINT n = 0;
        for (IHeapList* p : apHeaps) n += p->GetUsedCount();
        return n;
    }
};

class FuzzPeer : public wirepeer::WirePeer {
public:
    FuzzPeer(CSkepCliModel* pModel, DWORD dwFamily) : WirePeer(pModel, dwFamily) {
        SetState(SKEP_PEER_CONNECTED);
    }
    void Wait(WORD wFlags) {
        LPSKEPTRANSACTION p = m_pModel->NewTransaction(0, SKEP_TRANSACTION_REQUEST, 0);
        if (p == NULL) return;
        p->m_wFlags = wFlags;
        CAutoLock lock(&m_lock);
        m_pModel->AttachTransaction(p, this, NULL);
        p->m_bWaiting = 1;
        m_PendingList.AddTail(p);
    }
    // One receive completion of the bytes; FALSE once the peer has closed.
    bool Receive(const uint8_t* data, size_t size) {
        CAutoLock lock(&m_lock);
        if (GetState() != SKEP_PEER_CONNECTED) return false;
        if (m_pRecving == NULL && ConsumeReceived() == 0) return false;
        LPSKEPMSG pMsg = m_pRecving->m_pAnsMsg;
        const size_t cbFree = pMsg->m_cbBufMax - pMsg->m_cbUsed;
        if (size > cbFree) size = cbFree;
        memcpy(pMsg->m_lpBuffer + pMsg->m_cbUsed, data, size);
        pMsg->m_cbUsed += (DWORD)size;
        return ConsumeReceived() != 0;
    }
    void End() {
        CAutoLock lock(&m_lock);
        SetState(SKEP_PEER_CLOSED);
        CloseInternal(SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_CLEANUP);
    }
};

struct World {
    CSysRSManager rs{NULL};
    FuzzModel* pModel = nullptr;
    World() {
        rs.SetMaxBlockSize(65536);
        rs.SetSpreadCounts(0, 0);
        rs.CreateSpreadHeaps();
        pModel = new FuzzModel(&rs);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    if (size < 2) return 0;
    static const DWORD kFamilies[3] = {TAFAMILY_INET, TAFAMILY_5X, TAFAMILY_5XH};
    const DWORD dwFamily = kFamilies[data[0] % 3];
    const size_t cbChunk = 1 + data[1] * 7;
    FuzzModel* pModel = world.pModel;
    pModel->ResetRequestNumbers();
    FuzzPeer* pPeer = new FuzzPeer(pModel, dwFamily);
    // Requests 1-4 wait; bits of the first byte make some composite.
    for (int i = 0; i < 4; ++i)
        pPeer->Wait((data[0] >> (2 + i)) & 1 ? SKEP_TRANSFLAG_COMPOSITE : 0);
    for (size_t offset = 2; offset < size;) {
        const size_t n = size - offset < cbChunk ? size - offset : cbChunk;
        const bool bOpen = pPeer->Receive(data + offset, n);
        pModel->Deliver(pPeer);
        if (!bOpen) break;
        offset += n;
    }
    pPeer->End();
    pModel->Deliver(pPeer);
    if (pPeer->GetRefCount() != 1) abort();
    pPeer->Release();
    if (pModel->RecordsInUse() != 0) abort();
    return 0;
}
