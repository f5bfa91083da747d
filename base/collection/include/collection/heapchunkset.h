// The elements of a pooled heap: its chunks' element records, the queue of
// elements ready to be handed out and the listing of those handed out.
//
// Each element of a chunk has one record for its whole life, made with the
// chunk. The record links the element into the free queue (oldest freed
// first) and, while it is handed out, into one of the 1024 listing lists:
// an element belongs to list (address >> 4) mod 1024, lists are listed in
// ascending order and, within a list, the element handed out last comes
// first. Finding an element's record (to take it back) goes through a small
// table of chunk address windows, so handing out and taking back cost a few
// pointer moves however many elements are live, and need no memory.
//
// Misuse keeps the heap's rules: an element given back twice, or a pointer
// the heap never handed out, is queued again (as a spare record) and handed
// out in its turn; handing out an element already handed out lists it once.
// Not locked: the heap guards it.
#pragma once

#include "collection/clibplex.h"
#include "collection/heapliveset.h"

class CHeapChunkSet {
public:
    enum { kListBuckets = 1024 };

    CHeapChunkSet(UINT nElementsPerChunk, UINT nElementSize);
    ~CHeapChunkSet();

    CHeapChunkSet(const CHeapChunkSet&) = delete;
    CHeapChunkSet& operator=(const CHeapChunkSet&) = delete;

    // Makes the listing lists now (otherwise on the first chunk). FALSE, and
    // reported as "m_pHashTable!=NULL", when no memory.
    BOOL Init();

    // Records a new chunk of the heap's memory and queues its elements in
    // address order. FALSE when no memory could be had for the records (the
    // set is unchanged then; the chunk stays the caller's).
    BOOL AddChunk(BYTE* pChunk);

    // Queued entries (an element given back twice is queued twice).
    UINT GetFreeCount() const { return m_nQueued; }
    // Elements handed out and not taken back.
    UINT GetLiveCount() const { return m_nLive; }

    // Hands out the element at the head of the queue and lists it; NULL
    // when the queue is empty. Needs no memory.
    void* TakeFree();
    // Takes the element back off the listing (nothing there when it was not
    // listed) and queues it at the tail.
    void GiveBack(void* p);

    // Listing: each call returns an element and moves the position on, to
    // NULL after the last one; BEFORE_START_POSITION starts it.
    void* GetNext(POSITION& rPos) const;

private:
    struct CSlot {
        CSlot* pNext;       // next in the listing list (handed out earlier); spare chain
        CSlot* pPrev;       // previous in the listing list; NULL at its head
        CSlot* pQueueNext;  // next in the free queue; foreign chain while listed
        BYTE* key;          // the element
        UINT nState;        // kListed | kQueued | kSpare
    };
    struct CChunk;
    struct CWindow {
        uintptr_t nWindow;
        CChunk* pChunk;
        CWindow* pNext;
    };
    struct CChunk {
        CChunk* pNextChunk;
        BYTE* pBase;
        CWindow windows[2];
        CSlot slots[1];
    };
    enum : UINT { kListed = 1, kQueued = 2, kSpare = 4 };

    static UINT ListBucketOf(const void* p) {
        return static_cast<UINT>(reinterpret_cast<uintptr_t>(p) >> 4) % kListBuckets;
    }
    UINT WindowSlotOf(uintptr_t nWindow) const;
    // The record of an element of one of the chunks; NULL for any other pointer.
    CSlot* SlotOf(const void* p) const;
    void LinkWindow(CWindow* pWindow);
    // Doubles the window table; on failure the old one stays (longer chains).
    void GrowWindows();
    void List(CSlot* pSlot);
    void Unlist(CSlot* pSlot);
    void Enqueue(CSlot* pSlot);

    UINT m_nElementsPerChunk;
    UINT m_nElementSize;
    size_t m_nChunkBytes;
    UINT m_nWindowShift;  // log2 of a window, which is at least a chunk
    CSlot** m_pListHeads;
    CWindow** m_pWindows;
    UINT m_nWindowBits;  // log2 of the table size; 0 before the first chunk
    UINT m_nWindowCount;
    CChunk* m_pChunks;
    CSlot* m_pQueueHead;
    CSlot* m_pQueueTail;
    UINT m_nQueued;
    UINT m_nLive;
    CSlot* m_pForeignListed;  // spare records listing pointers of no chunk
    CSlot* m_pSpareFree;      // unused spare records
    CClibBucket* m_pSpareBlocks;
};
