// The set of a heap's live elements: listing lists and a growing lookup table.
#include "collection/heapliveset.h"

#include <cstdlib>

#include "collection/allocfail.h"
#include "safevcrt.h"

namespace {

constexpr UINT kFirstLookupBits = 8;    // 256 chains to start with
constexpr UINT kFirstBlockNodes = 16;   // nodes of the first node block
constexpr UINT kMaxBlockNodes = 4096;   // node blocks grow up to this
constexpr UINT kKeptLookupSize = 4096;  // a larger lookup goes when the set empties

}  // namespace

CHeapLiveSet::CHeapLiveSet()
    : m_pListHeads(nullptr),
      m_pLookup(nullptr),
      m_nLookupSize(0),
      m_nLookupBits(0),
      m_nKeyShift(4),
      m_nCount(0),
      m_pFreeNodes(nullptr),
      m_pBlocks(nullptr),
      m_nNextBlockNodes(kFirstBlockNodes) {}

CHeapLiveSet::~CHeapLiveSet() {
    free(m_pListHeads);
    free(m_pLookup);
    CClibBucket::FreeChain(m_pBlocks);
}

BOOL CHeapLiveSet::Init(UINT nElementSize) {
    m_nKeyShift = 4;
    while (m_nKeyShift < 16 && (2u << m_nKeyShift) <= nElementSize) ++m_nKeyShift;
    if (m_pListHeads != nullptr) return TRUE;
    m_pListHeads = static_cast<CNode**>(ClibCalloc(kListBuckets, sizeof(CNode*)));
    return CLIBVERIFY_AT("collection/coll_hashlist.hpp", 178, m_pListHeads != nullptr,
                         "m_pHashTable!=NULL");
}

// The address in units of about one element, its bits above the table's
// folded onto the lower ones. Elements next to each other in memory land in
// neighbouring chains, so a heap's elements taken and given back in address
// order (as a document's nodes are) walk the table and the nodes, which are
// made in the same order, front to back instead of at random.
UINT CHeapLiveSet::LookupSlotOf(const void* p) const {
    uintptr_t n = reinterpret_cast<uintptr_t>(p) >> m_nKeyShift;
    return static_cast<UINT>((n ^ (n >> m_nLookupBits)) & (m_nLookupSize - 1));
}

CHeapLiveSet::CNode* CHeapLiveSet::Find(void* p) const {
    if (m_pLookup == nullptr) return nullptr;
    for (CNode* pNode = m_pLookup[LookupSlotOf(p)]; pNode != nullptr; pNode = pNode->pHashNext) {
        if (pNode->key == p) return pNode;
    }
    return nullptr;
}

CHeapLiveSet::CNode* CHeapLiveSet::NewNode() {
    if (m_pFreeNodes == nullptr) {
        if (!ClibAddNodeBlock(m_pFreeNodes, m_pBlocks, m_nNextBlockNodes)) return nullptr;
        if (m_nNextBlockNodes < kMaxBlockNodes) m_nNextBlockNodes *= 2;
    }
    CNode* pNode = m_pFreeNodes;
    m_pFreeNodes = pNode->pNext;
    return pNode;
}

void CHeapLiveSet::GrowLookup() {
    UINT nBits = m_nLookupSize == 0 ? kFirstLookupBits : m_nLookupBits + 1;
    UINT nNewSize = 1u << nBits;
    CNode** pNew = static_cast<CNode**>(ClibCalloc(nNewSize, sizeof(CNode*)));
    if (pNew == nullptr) return;
    CNode** pOld = m_pLookup;
    UINT nOldSize = m_nLookupSize;
    m_pLookup = pNew;
    m_nLookupSize = nNewSize;
    m_nLookupBits = nBits;
    for (UINT i = 0; i < nOldSize; ++i) {
        for (CNode* pNode = pOld[i]; pNode != nullptr;) {
            CNode* pNext = pNode->pHashNext;
            CNode*& rHead = m_pLookup[LookupSlotOf(pNode->key)];
            pNode->pHashNext = rHead;
            rHead = pNode;
            pNode = pNext;
        }
    }
    free(pOld);
}

BOOL CHeapLiveSet::Add(void* p) {
    if (m_pListHeads == nullptr && !Init(1u << m_nKeyShift)) return FALSE;
    if (m_nCount >= m_nLookupSize) {
        GrowLookup();
        if (m_pLookup == nullptr) return FALSE;
    }
    if (Find(p) != nullptr) return TRUE;
    CNode* pNode = NewNode();
    if (pNode == nullptr) return FALSE;
    pNode->key = p;
    CNode*& rLookupHead = m_pLookup[LookupSlotOf(p)];
    pNode->pHashNext = rLookupHead;
    rLookupHead = pNode;
    CNode*& rListHead = m_pListHeads[ListBucketOf(p)];
    pNode->pPrev = nullptr;
    pNode->pNext = rListHead;
    if (rListHead != nullptr) rListHead->pPrev = pNode;
    rListHead = pNode;
    ++m_nCount;
    return TRUE;
}

BOOL CHeapLiveSet::Remove(void* p) {
    if (m_pLookup == nullptr) return FALSE;
    CNode* pNode = nullptr;
    for (CNode** ppLink = &m_pLookup[LookupSlotOf(p)]; *ppLink != nullptr;
         ppLink = &(*ppLink)->pHashNext) {
        if ((*ppLink)->key == p) {
            pNode = *ppLink;
            *ppLink = pNode->pHashNext;
            break;
        }
    }
    if (pNode == nullptr) return FALSE;
    if (pNode->pPrev != nullptr) {
        pNode->pPrev->pNext = pNode->pNext;
    } else {
        m_pListHeads[ListBucketOf(p)] = pNode->pNext;
    }
    if (pNode->pNext != nullptr) pNode->pNext->pPrev = pNode->pPrev;
    pNode->key = nullptr;
    pNode->pNext = m_pFreeNodes;
    m_pFreeNodes = pNode;
    if (--m_nCount == 0 && m_nLookupSize > kKeptLookupSize) ReleaseSpare();
    return TRUE;
}

void CHeapLiveSet::ReleaseSpare() {
    free(m_pLookup);
    m_pLookup = nullptr;
    m_nLookupSize = 0;
    m_nLookupBits = 0;
    CClibBucket::FreeChain(m_pBlocks);
    m_pBlocks = nullptr;
    m_pFreeNodes = nullptr;
    m_nNextBlockNodes = kFirstBlockNodes;
}

void* CHeapLiveSet::GetNext(POSITION& rPos) const {
    return HeapListingNext<CNode, kListBuckets>(m_pListHeads, rPos);
}
