// The process-wide socket-context map.
//
// Contexts live in blocks of 65535 slots taken from the heap as zeroed
// memory, so a slot costs nothing until it is used; a block goes back to the
// heap when its last context is freed (the first block stays). Every context gets a generation
// number from one process-wide counter when it is made, so a slot number
// and generation name one context for good, even after its slot is reused.
#include <errno.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "iocpinst.h"
#include "sockcntx.h"

#define SOCKCNTX_PER_BLOCK 65535
#define SOCKCNTX_BUCKETS 65535

struct CSockCntxsMapper::Block {
    DWORD dwUsed;  // contexts alive in the block
    DWORD dwHigh;  // slots ever handed out (those above were never touched)
    SOCKCNTX* pFree;
    SOCKCNTX aCntx[SOCKCNTX_PER_BLOCK];
};

namespace {

DWORD g_dwNextGeneration = 0;

// Adds a reference unless the count already reached 0 (the context is being
// freed and must not come back).
BOOL AddRefIfAlive(SOCKCNTX* pCntx) {
    LONG nRefs = __atomic_load_n(&pCntx->nRefs, __ATOMIC_ACQUIRE);
    while (nRefs > 0) {
        if (__atomic_compare_exchange_n(&pCntx->nRefs, &nRefs, nRefs + 1, false, __ATOMIC_ACQ_REL,
                                        __ATOMIC_ACQUIRE))
            return TRUE;
    }
    return FALSE;
}

void SockcntxsSetError(DWORD* pdwError, DWORD dwError) {
    if (pdwError != NULL) *pdwError = dwError;
}

}  // namespace

CSockCntxsMapper& CSockCntxsMapper::Instance() {
    static CSockCntxsMapper s_Mapper;
    return s_Mapper;
}

CSockCntxsMapper::CSockCntxsMapper()
    : m_ppBlocks(NULL), m_dwBlockSlots(0), m_ppBuckets(NULL), m_nLive(0) {
    pthread_mutex_init(&m_mutex, NULL);
    pthread_cond_init(&m_cond, NULL);
    m_ppBuckets = static_cast<SOCKCNTX**>(std::calloc(SOCKCNTX_BUCKETS, sizeof(SOCKCNTX*)));
}

CSockCntxsMapper::~CSockCntxsMapper() {
    for (DWORD i = 0; i < m_dwBlockSlots; i++) std::free(m_ppBlocks[i]);
    std::free(m_ppBlocks);
    std::free(m_ppBuckets);
    pthread_cond_destroy(&m_cond);
    pthread_mutex_destroy(&m_mutex);
}

SOCKCNTX* CSockCntxsMapper::AllocContext() {
    DWORD dwBlock = 0;
    while (dwBlock < m_dwBlockSlots && m_ppBlocks[dwBlock] != NULL &&
           m_ppBlocks[dwBlock]->pFree == NULL && m_ppBlocks[dwBlock]->dwHigh == SOCKCNTX_PER_BLOCK)
        dwBlock++;
    if (dwBlock == m_dwBlockSlots) {
        const DWORD dwSlots = m_dwBlockSlots == 0 ? 4 : m_dwBlockSlots * 2;
        Block** ppBlocks = static_cast<Block**>(std::realloc(m_ppBlocks, dwSlots * sizeof(Block*)));
        if (ppBlocks == NULL) return NULL;
        for (DWORD i = m_dwBlockSlots; i < dwSlots; i++) ppBlocks[i] = NULL;
        m_ppBlocks = ppBlocks;
        m_dwBlockSlots = dwSlots;
    }
    Block* pBlock = m_ppBlocks[dwBlock];
    if (pBlock == NULL) {
        pBlock = static_cast<Block*>(std::calloc(1, sizeof(Block)));
        if (pBlock == NULL) return NULL;
        m_ppBlocks[dwBlock] = pBlock;
    }
    SOCKCNTX* pCntx = pBlock->pFree;
    DWORD dwSlot;
    if (pCntx != NULL) {
        pBlock->pFree = pCntx->pFreeNext;
        dwSlot = pCntx->dwSlot;
    } else {
        dwSlot = dwBlock * SOCKCNTX_PER_BLOCK + pBlock->dwHigh;
        pCntx = &pBlock->aCntx[pBlock->dwHigh++];
    }
    std::memset(pCntx, 0, sizeof(*pCntx));
    pCntx->pMapper = this;
    pCntx->dwSlot = dwSlot;
    if (++g_dwNextGeneration == 0) ++g_dwNextGeneration;  // 0 marks a free slot
    pCntx->dwGeneration = g_dwNextGeneration;
    pCntx->nRefs = 1;
    pBlock->dwUsed++;
    m_nLive++;
    return pCntx;
}

void CSockCntxsMapper::FreeContext(SOCKCNTX* pCntx) {
    const DWORD dwBlock = pCntx->dwSlot / SOCKCNTX_PER_BLOCK;
    Block* pBlock = m_ppBlocks[dwBlock];
    pCntx->dwGeneration = 0;
    pCntx->hSocket = INVALID_SOCKET;
    m_nLive--;
    // An emptied block goes back to the heap, except the first: a process
    // that opens and closes one socket at a time would otherwise take and
    // return a whole block every time.
    if (--pBlock->dwUsed == 0 && dwBlock != 0) {
        std::free(pBlock);
        m_ppBlocks[dwBlock] = NULL;
        return;
    }
    pCntx->pFreeNext = pBlock->pFree;
    pBlock->pFree = pCntx;
}

SOCKCNTX* CSockCntxsMapper::LookupLocked(SOCKET hSocket, SOCKCNTX*** pppLink) {
    if (m_ppBuckets == NULL || hSocket < 0) return NULL;
    SOCKCNTX** ppLink = &m_ppBuckets[(DWORD)hSocket % SOCKCNTX_BUCKETS];
    while (*ppLink != NULL && (*ppLink)->hSocket != hSocket) ppLink = &(*ppLink)->pHashNext;
    if (pppLink != NULL) *pppLink = ppLink;
    return *ppLink;
}

BOOL CSockCntxsMapper::AddSocket(SOCKET hSocket, DWORD* pdwError) {
    SockcntxsSetError(pdwError, 0);
    pthread_mutex_lock(&m_mutex);
    SOCKCNTX** ppLink = NULL;
    SOCKCNTX* pCntx = NULL;
    if (hSocket >= 0 && LookupLocked(hSocket, &ppLink) == NULL && ppLink != NULL)
        pCntx = AllocContext();
    if (pCntx != NULL) {
        pCntx->hSocket = hSocket;
        // A new socket's first call is simply tried: it is cheaper to meet
        // "would block" once than to wait for a report before every start.
        pCntx->dwReady = SOCKREADY_READABLE | SOCKREADY_WRITABLE;
        *ppLink = pCntx;
    }
    pthread_mutex_unlock(&m_mutex);
    if (pCntx == NULL) SockcntxsSetError(pdwError, SOCKERR_INVALID_HANDLE);
    return pCntx != NULL;
}

BOOL CSockCntxsMapper::BindSocket(SOCKET hSocket, CIocpInst* pPort, UINT64 u64Key,
                                  DWORD* pdwError) {
    SockcntxsSetError(pdwError, 0);
    if (pPort == NULL || !pPort->CanBind()) {
        SockcntxsSetError(pdwError, SOCKERR_INVALID_HANDLE);
        return FALSE;
    }
    pthread_mutex_lock(&m_mutex);
    SOCKCNTX* pCntx = LookupLocked(hSocket, NULL);
    const BOOL bOK = pCntx != NULL && !pCntx->bBound;
    if (bOK) {
        pCntx->pPort = pPort;
        pCntx->u64Key = u64Key;
        pCntx->bBound = 1;
    }
    pthread_mutex_unlock(&m_mutex);
    if (!bOK) {
        SockcntxsSetError(pdwError, SOCKERR_INVALID_HANDLE);
        return FALSE;
    }
    return pPort->Register(pCntx);
}

void CSockCntxsMapper::RemoveSocket(SOCKET hSocket) {
    if (hSocket < 0) return;
    pthread_mutex_lock(&m_mutex);
    SOCKCNTX** ppLink = NULL;
    SOCKCNTX* pCntx = LookupLocked(hSocket, &ppLink);
    CIocpInst* pPort = NULL;
    if (pCntx != NULL) {
        *ppLink = pCntx->pHashNext;
        pCntx->pHashNext = NULL;
        pCntx->bRemoved = 1;
        if (pCntx->bBound) {
            pPort = pCntx->pPort;
            pPort->m_nMapUsers++;
        }
    }
    pthread_mutex_unlock(&m_mutex);
    if (pCntx == NULL) {
        close(hSocket);
        return;
    }
    if (pPort != NULL) pPort->Unregister(pCntx);
    // Wakes every call blocked on the socket at once; the number itself
    // stays ours until the last reference is dropped.
    shutdown(hSocket, SHUT_RDWR);
    if (pPort != NULL) {
        pPort->AbortOperations(pCntx);
        ReleasePort(pPort);
    }
    ReleaseContext(pCntx);
}

SOCKCNTX* CSockCntxsMapper::FindContext(SOCKET hSocket) {
    pthread_mutex_lock(&m_mutex);
    SOCKCNTX* pCntx = LookupLocked(hSocket, NULL);
    if (pCntx != NULL && !AddRefIfAlive(pCntx)) pCntx = NULL;
    pthread_mutex_unlock(&m_mutex);
    return pCntx;
}

SOCKCNTX* CSockCntxsMapper::FindSlot(DWORD dwSlot, DWORD dwGeneration) {
    SOCKCNTX* pFound = NULL;
    pthread_mutex_lock(&m_mutex);
    const DWORD dwBlock = dwSlot / SOCKCNTX_PER_BLOCK;
    if (dwBlock < m_dwBlockSlots && m_ppBlocks[dwBlock] != NULL) {
        Block* pBlock = m_ppBlocks[dwBlock];
        const DWORD dwIndex = dwSlot % SOCKCNTX_PER_BLOCK;
        if (dwIndex < pBlock->dwHigh) {
            SOCKCNTX* pCntx = &pBlock->aCntx[dwIndex];
            if (dwGeneration != 0 && pCntx->dwGeneration == dwGeneration && AddRefIfAlive(pCntx))
                pFound = pCntx;
        }
    }
    pthread_mutex_unlock(&m_mutex);
    return pFound;
}

void CSockCntxsMapper::AddRefContext(SOCKCNTX* pCntx) {
    __atomic_add_fetch(&pCntx->nRefs, 1, __ATOMIC_ACQ_REL);
}

void CSockCntxsMapper::ReleaseContext(SOCKCNTX* pCntx) {
    if (pCntx == NULL) return;
    if (__atomic_sub_fetch(&pCntx->nRefs, 1, __ATOMIC_ACQ_REL) != 0) return;
    pthread_mutex_lock(&m_mutex);
    const SOCKET hSocket = pCntx->bRemoved ? pCntx->hSocket : INVALID_SOCKET;
    FreeContext(pCntx);
    pthread_mutex_unlock(&m_mutex);
    // Closed outside the lock: a close may linger.
    if (hSocket >= 0) close(hSocket);
}

CIocpInst* CSockCntxsMapper::AcquirePort(SOCKCNTX* pCntx) {
    CIocpInst* pPort = NULL;
    pthread_mutex_lock(&m_mutex);
    if (pCntx != NULL && pCntx->bBound && pCntx->pPort != NULL) {
        pPort = pCntx->pPort;
        pPort->m_nMapUsers++;
    }
    pthread_mutex_unlock(&m_mutex);
    return pPort;
}

void CSockCntxsMapper::ReleasePort(CIocpInst* pPort) {
    if (pPort == NULL) return;
    pthread_mutex_lock(&m_mutex);
    if (--pPort->m_nMapUsers == 0) pthread_cond_broadcast(&m_cond);
    pthread_mutex_unlock(&m_mutex);
}

void CSockCntxsMapper::DetachPort(CIocpInst* pPort) {
    std::vector<SOCKCNTX*> aBound;
    pthread_mutex_lock(&m_mutex);
    while (pPort->m_nMapUsers > 0) pthread_cond_wait(&m_cond, &m_mutex);
    for (DWORD b = 0; b < m_dwBlockSlots; b++) {
        Block* pBlock = m_ppBlocks[b];
        if (pBlock == NULL) continue;
        for (DWORD i = 0; i < pBlock->dwHigh; i++) {
            SOCKCNTX* pCntx = &pBlock->aCntx[i];
            if (pCntx->dwGeneration != 0 && pCntx->bBound && pCntx->pPort == pPort &&
                AddRefIfAlive(pCntx)) {
                pCntx->bBound = 0;
                pCntx->pPort = NULL;
                aBound.push_back(pCntx);
            }
        }
    }
    pthread_mutex_unlock(&m_mutex);
    for (SOCKCNTX* pCntx : aBound) {
        pPort->AbortOperations(pCntx);
        ReleaseContext(pCntx);
    }
}

LONG CSockCntxsMapper::GetContextCount() {
    pthread_mutex_lock(&m_mutex);
    const LONG n = m_nLive;
    pthread_mutex_unlock(&m_mutex);
    return n;
}
