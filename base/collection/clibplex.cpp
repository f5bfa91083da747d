// Block chains and the fixed-size block allocator, with the four string pools.
#include "collection/clibplex.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "collection/allocfail.h"
#include "safevcrt.h"

namespace {

// Allocates one block of a chain (a link, then nMax elements) and pushes it in
// front of the head. NULL when the size overflows or the system refuses.
template <class TBlock>
TBlock* CreateBlock(TBlock*& pHead, size_t nMax, size_t cbElement) {
    if (cbElement != 0 && nMax > (SIZE_MAX - sizeof(TBlock)) / cbElement) return nullptr;
    TBlock* p = static_cast<TBlock*>(ClibMalloc(sizeof(TBlock) + nMax * cbElement));
    if (p == nullptr) return nullptr;
    p->pNext = pHead;
    pHead = p;
    return p;
}

template <class TBlock>
void FreeBlockChain(TBlock* p) {
    while (p != nullptr) {
        TBlock* pNext = p->pNext;
        free(p);
        p = pNext;
    }
}

}  // namespace

CClibPlex* CClibPlex::Create(CClibPlex*& pHead, size_t nMax, size_t cbElement) {
    CClibPlex* pPlex = CreateBlock(pHead, nMax, cbElement);
    CLIBVERIFY_AT("collection/clibplex.cpp", 8, pPlex != nullptr, "pPlex!=NULL");
    return pPlex;
}

void CClibPlex::FreeChain(CClibPlex* pHead) { FreeBlockChain(pHead); }

CClibBucket* CClibBucket::Create(CClibBucket*& pHead, size_t nMax, size_t cbElement) {
    CClibBucket* pBucket = CreateBlock(pHead, nMax, cbElement);
    CLIBVERIFY_AT("collection/coll.cpp", 43, pBucket != nullptr, "pBucket!=NULL");
    return pBucket;
}

void CClibBucket::FreeChain(CClibBucket* pHead) { FreeBlockChain(pHead); }

// ---- Per-thread block stacks ---------------------------------------------------
//
// Each thread has kCacheSlots stacks; a pool is served by the slot its number
// picks (the four string pools, built first, get slots of their own). A slot
// holds blocks of one pool at a time and a counted reference to that pool's
// link, which tells whether the pool still exists: blocks of a destroyed pool
// are dropped, never touched. Stacks go back to their pools when the slot is
// taken by another pool and when the thread ends.

namespace {

constexpr UINT kCacheSlots = 8;
constexpr UINT kCacheCapacity = 64;  // blocks per stack
constexpr UINT kCacheBatch = 32;     // blocks moved at a time

std::atomic<UINT> g_nNextPoolNumber{0};

// The first pools made (the four string pools, built before anything else)
// keep a slot each; later pools share the remaining slots.
constexpr UINT kReservedSlots = 4;

UINT CacheSlotOfNextPool() {
    UINT n = g_nNextPoolNumber.fetch_add(1, std::memory_order_relaxed);
    if (n < kReservedSlots) return n;
    return kReservedSlots + (n - kReservedSlots) % (kCacheSlots - kReservedSlots);
}

}  // namespace

// What a thread's stack knows of its pool: the pool while it exists, under a
// lock that its destructor takes to clear it.
struct CClibPoolLink {
    LONG nRefs;
    CRITICAL_SECTION lock;
    TClibFixedAlloc* pPool;
};

namespace {

void ReleaseLink(CClibPoolLink* pLink) {
    if (InterlockedDecrement(&pLink->nRefs) == 0) {
        DeleteCriticalSection(&pLink->lock);
        free(pLink);
    }
}

struct CCacheSlot {
    CClibPoolLink* pLink;
    UINT nCount;
    void* apBlocks[kCacheCapacity];
};

// Trivially constructed and destroyed, so the fast paths need no start-up
// check; the flusher below empties it when the thread ends.
struct CThreadCacheState {
    bool bRegistered;
    bool bEnded;  // the thread is ending: pools are used through their locks only
    CCacheSlot aSlots[kCacheSlots];
};

thread_local CThreadCacheState t_cache;

}  // namespace

struct CClibThreadCache {
    // Gives a slot's blocks back to their pool (when it still exists) and
    // drops the slot's link.
    static void Evict(CCacheSlot& slot) {
        CClibPoolLink* pLink = slot.pLink;
        if (pLink == nullptr) return;
        EnterCriticalSection(&pLink->lock);
        if (pLink->pPool != nullptr && slot.nCount != 0) {
            TClibFixedAlloc* pPool = pLink->pPool;
            EnterCriticalSection(&pPool->m_lock);
            pPool->GiveShared(slot.apBlocks, slot.nCount);
            LeaveCriticalSection(&pPool->m_lock);
        }
        LeaveCriticalSection(&pLink->lock);
        slot.pLink = nullptr;
        slot.nCount = 0;
        ReleaseLink(pLink);
    }

    static void FlushAll() {
        t_cache.bEnded = true;
        for (CCacheSlot& slot : t_cache.aSlots) Evict(slot);
    }

    // Points the slot at the pool, giving back what it held for another.
    // FALSE when the thread is ending.
    static BOOL Claim(CCacheSlot& slot, TClibFixedAlloc* pPool);
};

namespace {

// Registered for each thread that puts blocks in its stacks; its destructor
// runs when the thread ends (for the main thread: before static objects are
// destroyed, so the pools are still there).
struct CThreadCacheFlusher {
    ~CThreadCacheFlusher() { CClibThreadCache::FlushAll(); }
};

thread_local CThreadCacheFlusher t_flusher;

}  // namespace

BOOL CClibThreadCache::Claim(CCacheSlot& slot, TClibFixedAlloc* pPool) {
    if (t_cache.bEnded) return FALSE;
    if (!t_cache.bRegistered) {
        t_cache.bRegistered = true;
        (void)&t_flusher;  // first use registers its destructor
    }
    Evict(slot);
    InterlockedIncrement(&pPool->m_pLink->nRefs);
    slot.pLink = pPool->m_pLink;
    return TRUE;
}

// ---- TClibFixedAlloc --------------------------------------------------------------

TClibFixedAlloc::TClibFixedAlloc(UINT cbBlock, UINT nBlocksPerChunk)
    : m_nAllocSize(cbBlock < sizeof(CNode) ? sizeof(CNode) : (cbBlock + 7u) & ~7u),
      m_nBlockSize(nBlocksPerChunk < 1 ? 1 : nBlocksPerChunk),
      m_pBlocks(nullptr),
      m_pNodeFree(nullptr),
      m_nCacheSlot(CacheSlotOfNextPool()),
      m_pLink(static_cast<CClibPoolLink*>(malloc(sizeof(CClibPoolLink)))) {
    InitializeCriticalSection(&m_lock);
    if (m_pLink != nullptr) {
        m_pLink->nRefs = 1;
        InitializeCriticalSection(&m_pLink->lock);
        m_pLink->pPool = this;
    }
}

TClibFixedAlloc::~TClibFixedAlloc() {
    if (m_pLink != nullptr) {
        // Stacks of other threads may still hold blocks of this pool: from
        // now on they drop them instead of giving them back.
        EnterCriticalSection(&m_pLink->lock);
        m_pLink->pPool = nullptr;
        LeaveCriticalSection(&m_pLink->lock);
        CCacheSlot& slot = t_cache.aSlots[m_nCacheSlot];
        if (slot.pLink == m_pLink) CClibThreadCache::Evict(slot);
        ReleaseLink(m_pLink);
    }
    EnterCriticalSection(&m_lock);
    CClibPlex::FreeChain(m_pBlocks);
    m_pBlocks = nullptr;
    m_pNodeFree = nullptr;
    LeaveCriticalSection(&m_lock);
    DeleteCriticalSection(&m_lock);
}

void* TClibFixedAlloc::Alloc() {
    CCacheSlot& slot = t_cache.aSlots[m_nCacheSlot];
    if (slot.pLink == m_pLink && slot.nCount != 0) return slot.apBlocks[--slot.nCount];
    return AllocSlow();
}

void TClibFixedAlloc::Free(void* p) {
    if (p == nullptr) return;
    CCacheSlot& slot = t_cache.aSlots[m_nCacheSlot];
    // A slot without a link holds no blocks; a pool without a link (its
    // allocation failed) works through its lock only.
    if (slot.pLink == m_pLink && m_pLink != nullptr && slot.nCount < kCacheCapacity) {
        slot.apBlocks[slot.nCount++] = p;
        return;
    }
    FreeSlow(p);
}

void* TClibFixedAlloc::AllocSlow() {
    CCacheSlot& slot = t_cache.aSlots[m_nCacheSlot];
    if (m_pLink == nullptr || (slot.pLink != m_pLink && !CClibThreadCache::Claim(slot, this))) {
        void* p = nullptr;
        EnterCriticalSection(&m_lock);
        TakeShared(&p, 1);
        LeaveCriticalSection(&m_lock);
        return p;
    }
    // Refill the empty stack with a batch, the first block to hand out on
    // top.
    void* apTaken[kCacheBatch];
    EnterCriticalSection(&m_lock);
    UINT n = TakeShared(apTaken, kCacheBatch);
    LeaveCriticalSection(&m_lock);
    if (n == 0) return nullptr;
    for (UINT i = 1; i < n; ++i) slot.apBlocks[i - 1] = apTaken[n - i];
    slot.nCount = n - 1;
    return apTaken[0];
}

void TClibFixedAlloc::FreeSlow(void* p) {
    CCacheSlot& slot = t_cache.aSlots[m_nCacheSlot];
    if (m_pLink == nullptr || (slot.pLink != m_pLink && !CClibThreadCache::Claim(slot, this))) {
        EnterCriticalSection(&m_lock);
        GiveShared(&p, 1);
        LeaveCriticalSection(&m_lock);
        return;
    }
    if (slot.nCount == kCacheCapacity) {
        // Full: the blocks freed longest ago go back to the shared list.
        EnterCriticalSection(&m_lock);
        GiveShared(slot.apBlocks, kCacheBatch);
        LeaveCriticalSection(&m_lock);
        memmove(slot.apBlocks, slot.apBlocks + kCacheBatch,
                sizeof(void*) * (kCacheCapacity - kCacheBatch));
        slot.nCount = kCacheCapacity - kCacheBatch;
    }
    slot.apBlocks[slot.nCount++] = p;
}

UINT TClibFixedAlloc::TakeShared(void** apOut, UINT nMax) {
    UINT n = 0;
    while (n < nMax) {
        if (m_pNodeFree == nullptr) {
            if (n != 0) break;
            CClibPlex* pNewBlock = CClibPlex::Create(m_pBlocks, m_nBlockSize, m_nAllocSize);
            if (pNewBlock == nullptr) break;
            // Thread the chunk's blocks so that its first block becomes the
            // head and each points to the next one up: a fresh chunk is
            // handed out in ascending address order.
            BYTE* pFirst = static_cast<BYTE*>(pNewBlock->data());
            CNode* pNext = nullptr;
            for (UINT i = m_nBlockSize; i-- > 0;) {
                CNode* pNode =
                    reinterpret_cast<CNode*>(pFirst + static_cast<size_t>(i) * m_nAllocSize);
                pNode->pNext = pNext;
                pNext = pNode;
            }
            m_pNodeFree = pNext;
        }
        CNode* pNode = m_pNodeFree;
        m_pNodeFree = pNode->pNext;
        apOut[n++] = pNode;
    }
    return n;
}

void TClibFixedAlloc::GiveShared(void* const* apBlocks, UINT nCount) {
    for (UINT i = 0; i < nCount; ++i) {
        CNode* pNode = static_cast<CNode*>(apBlocks[i]);
        pNode->pNext = m_pNodeFree;
        m_pNodeFree = pNode;
    }
}

// The string pools are built at the highest start-up priority, before every
// static object of ordinary priority (which may hold strings), and so are
// destroyed after all of them.
TClibFixedAlloc StrPool64 __attribute__((init_priority(101))) (80, 64);
TClibFixedAlloc StrPool128 __attribute__((init_priority(101))) (144, 64);
TClibFixedAlloc StrPool256 __attribute__((init_priority(101))) (272, 64);
TClibFixedAlloc StrPool512 __attribute__((init_priority(101))) (528, 64);
