// Block chains and the fixed-size block allocator.
//
// The library never asks the system allocator for small objects one at a
// time. A block chain is a singly linked chain of raw blocks from which
// fixed-size elements are carved; TClibFixedAlloc hands out blocks of one size
// from such a chain and keeps freed blocks on an intrusive free list. Memory
// goes back to the system only when the allocator is destroyed.
#pragma once

#include "gnu2win.h"

// One block of a chain: the link to the next block, then the elements. The
// link is 8 bytes so the elements after it stay 8-byte aligned.
struct CClibPlex {
    CClibPlex* pNext;

    void* data() { return this + 1; }

    // Allocates a block of nMax * cbElement + 8 bytes and links it in front of
    // the chain. Result: the new block, or NULL (reported) when the system
    // refuses the memory.
    static CClibPlex* Create(CClibPlex*& pHead, size_t nMax, size_t cbElement);
    // Frees every block of the chain; a NULL head does nothing.
    static void FreeChain(CClibPlex* pHead);
};
static_assert(sizeof(CClibPlex) == 8, "the block link is one 8-byte pointer");

// The twin chain that feeds the node pools of the maps, lists and hash lists.
// It is a separate type so that its failures are reported with the node pools'
// wording.
struct CClibBucket {
    CClibBucket* pNext;

    void* data() { return this + 1; }

    static CClibBucket* Create(CClibBucket*& pHead, size_t nMax, size_t cbElement);
    static void FreeChain(CClibBucket* pHead);
};
static_assert(sizeof(CClibBucket) == 8, "the block link is one 8-byte pointer");

struct CClibPoolLink;
struct CClibThreadCache;

// Thread-safe allocator of blocks of one size. A fresh chunk hands out its
// blocks in ascending address order; the block freed last is reused first.
//
// The shared free list is guarded by the pool's lock. In front of it each
// thread keeps a small stack of this pool's free blocks, so that taking and
// giving back a block usually costs no lock and no atomic operation: blocks
// move between the thread's stack and the shared list in batches. Within one
// thread the order rules above hold as they are; a block freed on one thread
// is reused first by that thread.
class TClibFixedAlloc {
public:
    // cbBlock is raised to 8 (the free-list link lives in the free block) and
    // rounded up to a multiple of 8; nBlocksPerChunk is at least 1.
    TClibFixedAlloc(UINT cbBlock, UINT nBlocksPerChunk);
    virtual ~TClibFixedAlloc();

    TClibFixedAlloc(const TClibFixedAlloc&) = delete;
    TClibFixedAlloc& operator=(const TClibFixedAlloc&) = delete;

    // A block of GetBlockSize() bytes, or NULL (reported) when no chunk can
    // be had.
    void* Alloc();
    // Takes a block back; NULL is ignored.
    void Free(void* p);

    UINT GetBlockSize() const { return m_nAllocSize; }
    UINT GetBlocksPerChunk() const { return m_nBlockSize; }

protected:
    friend struct CClibThreadCache;

    struct CNode {
        CNode* pNext;
    };

    void* AllocSlow();
    void FreeSlow(void* p);
    // Under the lock: pops up to nMax blocks of the shared list (a new chunk
    // when it is empty) into apOut in hand-out order. Result: the count.
    UINT TakeShared(void** apOut, UINT nMax);
    // Under the lock: pushes the blocks on the shared list.
    void GiveShared(void* const* apBlocks, UINT nCount);

    UINT m_nAllocSize;  // bytes per block
    UINT m_nBlockSize;  // blocks per chunk
    CClibPlex* m_pBlocks;
    CNode* m_pNodeFree;
    CRITICAL_SECTION m_lock;
    UINT m_nCacheSlot;       // the per-thread stack slot that serves this pool
    CClibPoolLink* m_pLink;  // shared with the thread stacks holding its blocks
};

// The four pools that hold every text buffer of CClibString up to 512
// characters: header (12 bytes) + capacity + terminator, rounded up to 8.
// They are built before any other static object of the program and destroyed
// after all of them, so strings held in static objects can be released at
// exit.
extern TClibFixedAlloc StrPool64;   // 80-byte blocks, 64 per chunk
extern TClibFixedAlloc StrPool128;  // 144-byte blocks
extern TClibFixedAlloc StrPool256;  // 272-byte blocks
extern TClibFixedAlloc StrPool512;  // 528-byte blocks
