// Block chains and the fixed-size block allocator, with the four string pools.
#include "collection/clibplex.h"

#include <cstdlib>

#include "safevcrt.h"

namespace {

// Allocates one block of a chain (a link, then nMax elements) and pushes it in
// front of the head. NULL when the size overflows or the system refuses.
template <class TBlock>
TBlock* CreateBlock(TBlock*& pHead, size_t nMax, size_t cbElement) {
    if (cbElement != 0 && nMax > (SIZE_MAX - sizeof(TBlock)) / cbElement) return nullptr;
    TBlock* p = static_cast<TBlock*>(malloc(sizeof(TBlock) + nMax * cbElement));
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

TClibFixedAlloc::TClibFixedAlloc(UINT cbBlock, UINT nBlocksPerChunk)
    : m_nAllocSize(cbBlock < sizeof(CNode) ? sizeof(CNode) : (cbBlock + 7u) & ~7u),
      m_nBlockSize(nBlocksPerChunk < 1 ? 1 : nBlocksPerChunk),
      m_pBlocks(nullptr),
      m_pNodeFree(nullptr) {
    InitializeCriticalSection(&m_lock);
}

TClibFixedAlloc::~TClibFixedAlloc() {
    EnterCriticalSection(&m_lock);
    CClibPlex::FreeChain(m_pBlocks);
    m_pBlocks = nullptr;
    m_pNodeFree = nullptr;
    LeaveCriticalSection(&m_lock);
    DeleteCriticalSection(&m_lock);
}

void* TClibFixedAlloc::Alloc() {
    EnterCriticalSection(&m_lock);
    if (m_pNodeFree == nullptr) {
        CClibPlex* pNewBlock = CClibPlex::Create(m_pBlocks, m_nBlockSize, m_nAllocSize);
        if (pNewBlock == nullptr) {
            LeaveCriticalSection(&m_lock);
            return nullptr;
        }
        // Thread the chunk's blocks so that its first block becomes the head
        // and each points to the next one up: a fresh chunk is handed out in
        // ascending address order.
        BYTE* pFirst = static_cast<BYTE*>(pNewBlock->data());
        CNode* pNext = m_pNodeFree;
        for (UINT i = m_nBlockSize; i-- > 0;) {
            CNode* pNode = reinterpret_cast<CNode*>(pFirst + static_cast<size_t>(i) * m_nAllocSize);
            pNode->pNext = pNext;
            pNext = pNode;
        }
        m_pNodeFree = pNext;
    }
    CNode* pNode = m_pNodeFree;
    m_pNodeFree = pNode->pNext;
    LeaveCriticalSection(&m_lock);
    return pNode;
}

void TClibFixedAlloc::Free(void* p) {
    if (p == nullptr) return;
    EnterCriticalSection(&m_lock);
    CNode* pNode = static_cast<CNode*>(p);
    pNode->pNext = m_pNodeFree;
    m_pNodeFree = pNode;
    LeaveCriticalSection(&m_lock);
}

// The string pools are built at the highest start-up priority, before every
// static object of ordinary priority (which may hold strings), and so are
// destroyed after all of them.
TClibFixedAlloc StrPool64 __attribute__((init_priority(101))) (80, 64);
TClibFixedAlloc StrPool128 __attribute__((init_priority(101))) (144, 64);
TClibFixedAlloc StrPool256 __attribute__((init_priority(101))) (272, 64);
TClibFixedAlloc StrPool512 __attribute__((init_priority(101))) (528, 64);
