// The set of elements a heap has handed out and not taken back.
//
// Its listing order is part of the heap's contract: an element belongs to
// bucket (address >> 4) mod 1024, buckets are listed in ascending order and,
// within a bucket, the element added last comes first. That order is kept by
// 1024 doubly linked bucket lists. Finding an element again (to remove it)
// goes through a second, chained table that doubles as the set grows, so
// adding and removing cost the same with ten elements live or ten million;
// a fixed 1024-bucket table alone would make both walk chains as long as
// count / 1024.
//
// Nodes come from blocks that are kept, and both tables stay allocated once
// made, so a heap whose last element goes and comes back again allocates
// nothing. Only a set that grew large (a big document freed) gives its
// nodes and lookup back when it empties. Not locked: the heap guards it.
#pragma once

#include "collection/clibplex.h"
#include "collection/clibtempl.h"

// One step of a listing over kBuckets lists of nodes (fields pNext and key),
// bucket (key >> 4) mod kBuckets: the element at the position, the position
// moved on to the next node of its list, else the head of the next non-empty
// list, else NULL. BEFORE_START_POSITION starts at the first non-empty list.
template <class TNode, UINT kBuckets>
void* HeapListingNext(TNode* const* pHeads, POSITION& rPos) {
    TNode* pNode = reinterpret_cast<TNode*>(rPos);
    if (rPos == BEFORE_START_POSITION) {
        pNode = nullptr;
        if (pHeads != nullptr) {
            for (UINT i = 0; i < kBuckets && pNode == nullptr; ++i) pNode = pHeads[i];
        }
    }
    if (pNode == nullptr) {
        rPos = nullptr;
        return nullptr;
    }
    TNode* pNext = pNode->pNext;
    UINT nBucket = static_cast<UINT>(reinterpret_cast<uintptr_t>(pNode->key) >> 4) % kBuckets;
    for (UINT i = nBucket + 1; i < kBuckets && pNext == nullptr; ++i) pNext = pHeads[i];
    rPos = reinterpret_cast<POSITION>(pNext);
    return pNode->key;
}

class CHeapLiveSet {
public:
    enum { kListBuckets = 1024 };

    CHeapLiveSet();
    ~CHeapLiveSet();

    CHeapLiveSet(const CHeapLiveSet&) = delete;
    CHeapLiveSet& operator=(const CHeapLiveSet&) = delete;

    // Tells the set the size of the heap's elements (its lookup works in
    // units of about one element) and makes the bucket lists now (otherwise
    // on the first Add). FALSE, and reported as "m_pHashTable!=NULL", when no
    // memory.
    BOOL Init(UINT nElementSize);

    // Adds the element; nothing when it is already present. FALSE when no
    // memory could be had for it (the set is unchanged then).
    BOOL Add(void* p);
    // TRUE when the element was present and is now removed.
    BOOL Remove(void* p);
    BOOL Contains(void* p) const { return Find(p) != nullptr; }
    UINT GetCount() const { return m_nCount; }

    // Listing: the start position is BEFORE_START_POSITION when the set is
    // not empty, else NULL; each call returns an element and moves the
    // position on, to NULL after the last one.
    void* GetNext(POSITION& rPos) const;

private:
    struct CNode {
        CNode* pNext;      // next in the bucket list (added earlier)
        CNode* pPrev;      // previous in the bucket list; NULL at its head
        CNode* pHashNext;  // next in the lookup chain
        void* key;
    };

    static UINT ListBucketOf(const void* p) {
        return static_cast<UINT>(reinterpret_cast<uintptr_t>(p) >> 4) % kListBuckets;
    }
    UINT LookupSlotOf(const void* p) const;
    CNode* Find(void* p) const;
    CNode* NewNode();
    // Doubles the lookup table; on failure the old one stays (longer chains).
    void GrowLookup();
    // Empty set: frees the lookup table and every node block.
    void ReleaseSpare();

    CNode** m_pListHeads;  // kListBuckets heads
    CNode** m_pLookup;     // m_nLookupSize chain heads
    UINT m_nLookupSize;    // a power of two, 0 before the first Add
    UINT m_nLookupBits;    // log2(m_nLookupSize)
    UINT m_nKeyShift;      // log2 of the element size, rounded down (4 to 16)
    UINT m_nCount;
    CNode* m_pFreeNodes;
    CClibBucket* m_pBlocks;
    UINT m_nNextBlockNodes;
};
