// The elements of a pooled heap: element records per chunk, the free queue,
// the listing lists and the table of chunk address windows.
#include "collection/heapchunkset.h"

#include <cstddef>
#include <cstdlib>

#include "collection/allocfail.h"
#include "safevcrt.h"

namespace {

constexpr UINT kFirstWindowBits = 6;  // 64 chains to start with
constexpr UINT kSpareBlockSlots = 16;

}  // namespace

CHeapChunkSet::CHeapChunkSet(UINT nElementsPerChunk, UINT nElementSize)
    : m_nElementsPerChunk(nElementsPerChunk),
      m_nElementSize(nElementSize),
      m_nChunkBytes(static_cast<size_t>(nElementsPerChunk) * nElementSize),
      m_nWindowShift(4),
      m_pListHeads(nullptr),
      m_pWindows(nullptr),
      m_nWindowBits(0),
      m_nWindowCount(0),
      m_pChunks(nullptr),
      m_pQueueHead(nullptr),
      m_pQueueTail(nullptr),
      m_nQueued(0),
      m_nLive(0),
      m_pForeignListed(nullptr),
      m_pSpareFree(nullptr),
      m_pSpareBlocks(nullptr) {
    while (m_nWindowShift < 62 && (static_cast<size_t>(1) << m_nWindowShift) < m_nChunkBytes) {
        ++m_nWindowShift;
    }
}

CHeapChunkSet::~CHeapChunkSet() {
    while (m_pChunks != nullptr) {
        CChunk* pNext = m_pChunks->pNextChunk;
        free(m_pChunks);
        m_pChunks = pNext;
    }
    free(m_pWindows);
    free(m_pListHeads);
    CClibBucket::FreeChain(m_pSpareBlocks);
}

BOOL CHeapChunkSet::Init() {
    if (m_pListHeads != nullptr) return TRUE;
    m_pListHeads = static_cast<CSlot**>(ClibCalloc(kListBuckets, sizeof(CSlot*)));
    return CLIBVERIFY_AT("collection/coll_hashlist.hpp", 178, m_pListHeads != nullptr,
                         "m_pHashTable!=NULL");
}

UINT CHeapChunkSet::WindowSlotOf(uintptr_t nWindow) const {
    return static_cast<UINT>((static_cast<UINT64>(nWindow) * 0x9E3779B97F4A7C15ull) >>
                             (64 - m_nWindowBits));
}

void CHeapChunkSet::LinkWindow(CWindow* pWindow) {
    CWindow*& rHead = m_pWindows[WindowSlotOf(pWindow->nWindow)];
    pWindow->pNext = rHead;
    rHead = pWindow;
}

void CHeapChunkSet::GrowWindows() {
    UINT nBits = m_nWindowBits + 1;
    CWindow** pNew =
        static_cast<CWindow**>(ClibCalloc(static_cast<size_t>(1) << nBits, sizeof(CWindow*)));
    if (pNew == nullptr) return;
    CWindow** pOld = m_pWindows;
    UINT nOldSize = 1u << m_nWindowBits;
    m_pWindows = pNew;
    m_nWindowBits = nBits;
    for (UINT i = 0; i < nOldSize; ++i) {
        for (CWindow* pWindow = pOld[i]; pWindow != nullptr;) {
            CWindow* pNext = pWindow->pNext;
            LinkWindow(pWindow);
            pWindow = pNext;
        }
    }
    free(pOld);
}

BOOL CHeapChunkSet::AddChunk(BYTE* pChunk) {
    if (m_pListHeads == nullptr && !Init()) return FALSE;
    if (m_nElementsPerChunk == 0) return TRUE;  // nothing to record or hand out
    if (m_pWindows == nullptr) {
        m_pWindows = static_cast<CWindow**>(
            ClibCalloc(static_cast<size_t>(1) << kFirstWindowBits, sizeof(CWindow*)));
        if (m_pWindows == nullptr) return FALSE;
        m_nWindowBits = kFirstWindowBits;
    }
    size_t nBytes =
        offsetof(CChunk, slots) + static_cast<size_t>(m_nElementsPerChunk) * sizeof(CSlot);
    CChunk* pRecord = static_cast<CChunk*>(ClibMalloc(nBytes));
    if (pRecord == nullptr) return FALSE;
    pRecord->pBase = pChunk;
    pRecord->pNextChunk = m_pChunks;
    m_pChunks = pRecord;
    // A chunk spans one window or two neighbouring ones.
    uintptr_t nFirst = reinterpret_cast<uintptr_t>(pChunk) >> m_nWindowShift;
    size_t nSpan = m_nChunkBytes == 0 ? 1 : m_nChunkBytes;
    uintptr_t nLast = (reinterpret_cast<uintptr_t>(pChunk) + nSpan - 1) >> m_nWindowShift;
    for (int i = 0; i < 2; ++i) {
        pRecord->windows[i].nWindow = i == 0 ? nFirst : nLast;
        pRecord->windows[i].pChunk = pRecord;
        if (i == 0 || nLast != nFirst) {
            LinkWindow(&pRecord->windows[i]);
            ++m_nWindowCount;
        }
    }
    if (m_nWindowCount > (1u << m_nWindowBits) && m_nWindowBits < 30) GrowWindows();
    for (UINT i = 0; i < m_nElementsPerChunk; ++i) {
        CSlot* pSlot = &pRecord->slots[i];
        pSlot->pNext = nullptr;
        pSlot->pPrev = nullptr;
        pSlot->key = pChunk + static_cast<size_t>(i) * m_nElementSize;
        pSlot->nState = 0;
        Enqueue(pSlot);
    }
    return TRUE;
}

CHeapChunkSet::CSlot* CHeapChunkSet::SlotOf(const void* p) const {
    if (m_pWindows == nullptr) return nullptr;
    uintptr_t n = reinterpret_cast<uintptr_t>(p);
    uintptr_t nWindow = n >> m_nWindowShift;
    for (CWindow* pWindow = m_pWindows[WindowSlotOf(nWindow)]; pWindow != nullptr;
         pWindow = pWindow->pNext) {
        if (pWindow->nWindow != nWindow) continue;
        CChunk* pChunk = pWindow->pChunk;
        uintptr_t nBase = reinterpret_cast<uintptr_t>(pChunk->pBase);
        if (n < nBase || n - nBase >= (m_nChunkBytes == 0 ? 1 : m_nChunkBytes)) continue;
        size_t nOffset = n - nBase;
        if (m_nElementSize == 0) return &pChunk->slots[0];
        if (nOffset % m_nElementSize != 0) return nullptr;  // inside an element
        return &pChunk->slots[nOffset / m_nElementSize];
    }
    return nullptr;
}

void CHeapChunkSet::List(CSlot* pSlot) {
    CSlot*& rHead = m_pListHeads[ListBucketOf(pSlot->key)];
    pSlot->pPrev = nullptr;
    pSlot->pNext = rHead;
    if (rHead != nullptr) rHead->pPrev = pSlot;
    rHead = pSlot;
    pSlot->nState |= kListed;
    ++m_nLive;
}

void CHeapChunkSet::Unlist(CSlot* pSlot) {
    if (pSlot->pPrev != nullptr) {
        pSlot->pPrev->pNext = pSlot->pNext;
    } else {
        m_pListHeads[ListBucketOf(pSlot->key)] = pSlot->pNext;
    }
    if (pSlot->pNext != nullptr) pSlot->pNext->pPrev = pSlot->pPrev;
    pSlot->nState &= ~kListed;
    --m_nLive;
}

void CHeapChunkSet::Enqueue(CSlot* pSlot) {
    pSlot->pQueueNext = nullptr;
    if (m_pQueueTail != nullptr) {
        m_pQueueTail->pQueueNext = pSlot;
    } else {
        m_pQueueHead = pSlot;
    }
    m_pQueueTail = pSlot;
    pSlot->nState |= kQueued;
    ++m_nQueued;
}

void* CHeapChunkSet::TakeFree() {
    CSlot* pSlot = m_pQueueHead;
    if (pSlot == nullptr) return nullptr;
    m_pQueueHead = pSlot->pQueueNext;
    if (m_pQueueHead == nullptr) m_pQueueTail = nullptr;
    pSlot->nState &= ~kQueued;
    --m_nQueued;
    BYTE* p = pSlot->key;
    if ((pSlot->nState & kSpare) != 0) {
        // A pointer queued a second time, or one of no chunk.
        CSlot* pOwn = SlotOf(p);
        if (pOwn == nullptr) {
            for (pOwn = m_pForeignListed; pOwn != nullptr && pOwn->key != p;
                 pOwn = pOwn->pQueueNext) {
            }
            if (pOwn == nullptr) {
                List(pSlot);
                pSlot->pQueueNext = m_pForeignListed;
                m_pForeignListed = pSlot;
                return p;
            }
        }
        pSlot->pNext = m_pSpareFree;
        m_pSpareFree = pSlot;
        pSlot = pOwn;
    }
    if ((pSlot->nState & kListed) == 0) List(pSlot);
    return p;
}

void CHeapChunkSet::GiveBack(void* p) {
    CSlot* pSlot = SlotOf(p);
    if (pSlot != nullptr) {
        if ((pSlot->nState & kListed) != 0) Unlist(pSlot);
        if ((pSlot->nState & kQueued) == 0) {
            Enqueue(pSlot);
            return;
        }
    } else {
        for (CSlot** ppLink = &m_pForeignListed; *ppLink != nullptr;
             ppLink = &(*ppLink)->pQueueNext) {
            if ((*ppLink)->key == static_cast<BYTE*>(p)) {
                pSlot = *ppLink;
                *ppLink = pSlot->pQueueNext;
                Unlist(pSlot);
                Enqueue(pSlot);
                return;
            }
        }
    }
    // Queued again while already waiting, or never the heap's: a spare record.
    CSlot* pSpare = ClibNewNode(m_pSpareFree, m_pSpareBlocks, kSpareBlockSlots);
    if (pSpare == nullptr) return;
    pSpare->pNext = nullptr;
    pSpare->pPrev = nullptr;
    pSpare->key = static_cast<BYTE*>(p);
    pSpare->nState = kSpare;
    Enqueue(pSpare);
}

void* CHeapChunkSet::GetNext(POSITION& rPos) const {
    return HeapListingNext<CSlot, kListBuckets>(m_pListHeads, rPos);
}
