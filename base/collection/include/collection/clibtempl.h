// The templates the containers are built on: node pools fed by block chains,
// the chained hash table shared by the maps and the pointer hash set, the
// doubly linked list and the growable array.
//
// Iteration over the hash containers: the start position is
// BEFORE_START_POSITION when the container is not empty, else NULL; each
// GetNext returns an entry and moves the position; the loop runs while the
// position is not NULL. The order is bucket by bucket in ascending index and,
// within a bucket, the entry inserted last first.
#pragma once

#include <cstdlib>
#include <cstring>
#include <new>

#include "collection/clibplex.h"
#include "safevcrt.h"

struct CLIB_POSITION_TAG {};
typedef CLIB_POSITION_TAG* POSITION;
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(~static_cast<uintptr_t>(0)))

// Free-node lists are threaded through each node's first pointer. A new
// block of nBlockSize nodes is threaded onto the list with the block's first
// node at the head and each node pointing to the next one up; FALSE (reported
// by the chain) when no block can be had.
//
// ClibNewNode takes a node from the list, first adding a block when it is
// empty; NULL when no block can be had.
template <class TNode>
inline BOOL ClibAddNodeBlock(TNode*& pFreeList, CClibBucket*& pBlocks, UINT nBlockSize) {
    CClibBucket* pNewBlock = CClibBucket::Create(pBlocks, nBlockSize, sizeof(TNode));
    if (pNewBlock == nullptr) return FALSE;
    TNode* pFirst = static_cast<TNode*>(pNewBlock->data());
    for (UINT i = nBlockSize; i-- > 0;) {
        pFirst[i].pNext = pFreeList;
        pFreeList = &pFirst[i];
    }
    return TRUE;
}

template <class TNode>
inline TNode* ClibNewNode(TNode*& pFreeList, CClibBucket*& pBlocks, UINT nBlockSize) {
    if (pFreeList == nullptr && !ClibAddNodeBlock(pFreeList, pBlocks, nBlockSize)) return nullptr;
    TNode* pNode = pFreeList;
    pFreeList = pNode->pNext;
    return pNode;
}

// ---------------------------------------------------------------------------
// Chained hash table. TTraits gives the node type (first field pNext), the key
// argument type, the hash of a key and of a stored node, key equality, how a
// node's key is set and cleared, and the wording of a failed table allocation.

template <class TTraits>
class TClibHashTable {
public:
    typedef typename TTraits::CNode CNode;
    typedef typename TTraits::KeyArg KeyArg;

    TClibHashTable(UINT nBlockSize, UINT nHashShift)
        : m_pHashTable(nullptr),
          m_nHashTableSize(17),
          m_nHashShift(nHashShift),
          m_nCount(0),
          m_pFreeList(nullptr),
          m_pBlocks(nullptr),
          m_nBlockSize(nBlockSize < 1 ? 1 : nBlockSize),
          m_bAutoFree(true) {}
    ~TClibHashTable() { RemoveAll(); }

    TClibHashTable(const TClibHashTable&) = delete;
    TClibHashTable& operator=(const TClibHashTable&) = delete;

    UINT GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // The bucket of a key for the current table size (whether or not the
    // table exists yet).
    UINT BucketOf(KeyArg key) const {
        return TTraits::Hash(key, m_nHashShift & 31u) % m_nHashTableSize;
    }

    CNode* FindNode(KeyArg key) const {
        if (m_pHashTable == nullptr) return nullptr;
        return FindNodeAt(key, BucketOf(key));
    }

    // The node of a key in its bucket (the table exists).
    CNode* FindNodeAt(KeyArg key, UINT nBucket) const {
        for (CNode* p = m_pHashTable[nBucket]; p != nullptr; p = p->pNext) {
            if (TTraits::Equal(p, key)) return p;
        }
        return nullptr;
    }

    // Inserts a node for a key known to be absent, at the head of its bucket
    // (BucketOf the key). NULL (reported) when the table or a node block
    // cannot be had.
    CNode* InsertNode(KeyArg key, UINT nBucket) {
        if (m_pHashTable == nullptr && !AllocTable(m_nHashTableSize)) return nullptr;
        CNode* pNode = ClibNewNode(m_pFreeList, m_pBlocks, m_nBlockSize);
        if (pNode == nullptr) return nullptr;
        ++m_nCount;
        TTraits::InitNode(pNode, key);
        CNode*& rHead = m_pHashTable[nBucket];
        pNode->pNext = rHead;
        rHead = pNode;
        return pNode;
    }

    BOOL RemoveNode(KeyArg key) {
        if (m_pHashTable == nullptr) return FALSE;
        for (CNode** ppPrev = &m_pHashTable[BucketOf(key)]; *ppPrev != nullptr;
             ppPrev = &(*ppPrev)->pNext) {
            CNode* pNode = *ppPrev;
            if (!TTraits::Equal(pNode, key)) continue;
            *ppPrev = pNode->pNext;
            TTraits::ClearNode(pNode);
            pNode->pNext = m_pFreeList;
            m_pFreeList = pNode;
            if (--m_nCount == 0 && m_bAutoFree) RemoveAll();
            return TRUE;
        }
        return FALSE;
    }

    // Clears every node, frees the table and every node block. The table size
    // and shift stay.
    void RemoveAll() {
        if (m_pHashTable != nullptr) {
            for (UINT i = 0; i < m_nHashTableSize; ++i) {
                for (CNode* p = m_pHashTable[i]; p != nullptr; p = p->pNext) {
                    TTraits::ClearNode(p);
                }
            }
            free(m_pHashTable);
            m_pHashTable = nullptr;
        }
        m_nCount = 0;
        m_pFreeList = nullptr;
        CClibBucket::FreeChain(m_pBlocks);
        m_pBlocks = nullptr;
    }

    // Replaces the bucket table by one of nHashSize buckets, allocated now or
    // on the first insertion. Entries present are moved into the new table,
    // keeping the order of each old chain. A size of 0 is refused.
    void InitHashTable(UINT nHashSize, BOOL bAllocNow) {
        if (nHashSize == 0) return;
        CNode** pOldTable = m_pHashTable;
        UINT nOldSize = m_nHashTableSize;
        m_pHashTable = nullptr;
        m_nHashTableSize = nHashSize;
        if (m_nCount == 0) {
            free(pOldTable);
            if (bAllocNow) AllocTable(nHashSize);
            return;
        }
        if (!AllocTable(nHashSize)) {
            m_pHashTable = pOldTable;  // keep the entries where they are
            m_nHashTableSize = nOldSize;
            return;
        }
        for (UINT i = nOldSize; i-- > 0;) {
            // Walk each old chain from its tail so pushing on the new heads
            // keeps the relative order of its nodes.
            CNode* pReversed = nullptr;
            for (CNode* p = pOldTable[i]; p != nullptr;) {
                CNode* pNext = p->pNext;
                p->pNext = pReversed;
                pReversed = p;
                p = pNext;
            }
            while (pReversed != nullptr) {
                CNode* pNext = pReversed->pNext;
                CNode*& rHead = m_pHashTable[TTraits::NodeHash(pReversed, m_nHashShift & 31u) %
                                             m_nHashTableSize];
                pReversed->pNext = rHead;
                rHead = pReversed;
                pReversed = pNext;
            }
        }
        free(pOldTable);
    }

    // The node at the position; moves the position to the next entry, or to
    // NULL after the last one.
    CNode* NextNode(POSITION& rPos) const {
        CNode* pNode = reinterpret_cast<CNode*>(rPos);
        if (rPos == BEFORE_START_POSITION) {
            pNode = nullptr;
            if (m_pHashTable != nullptr) {
                for (UINT i = 0; i < m_nHashTableSize && pNode == nullptr; ++i) {
                    pNode = m_pHashTable[i];
                }
            }
            if (pNode == nullptr) {
                rPos = nullptr;
                return nullptr;
            }
        }
        CNode* pNext = pNode->pNext;
        if (pNext == nullptr) {
            UINT nBucket = TTraits::NodeHash(pNode, m_nHashShift & 31u) % m_nHashTableSize;
            for (UINT i = nBucket + 1; i < m_nHashTableSize && pNext == nullptr; ++i) {
                pNext = m_pHashTable[i];
            }
        }
        rPos = reinterpret_cast<POSITION>(pNext);
        return pNode;
    }

    CNode** m_pHashTable;
    UINT m_nHashTableSize;
    UINT m_nHashShift;  // only the low 5 bits count
    UINT m_nCount;
    CNode* m_pFreeList;
    CClibBucket* m_pBlocks;
    UINT m_nBlockSize;
    bool m_bAutoFree;

protected:
    BOOL AllocTable(UINT nHashSize) {
        m_pHashTable = static_cast<CNode**>(calloc(nHashSize, sizeof(CNode*)));
        if (m_pHashTable == nullptr) {
            ClibVerifyFailed(TTraits::TableSource(), TTraits::TableLine(), "m_pHashTable!=NULL");
            return FALSE;
        }
        return TRUE;
    }
};

// ---------------------------------------------------------------------------
// Doubly linked list of values (32-bit numbers or pointers). A node pointer is
// the list's position; users may walk the pNext links from m_pNodeHead.

template <class TValue>
class TClibList {
public:
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TValue data;
    };

    explicit TClibList(UINT nBlockSize)
        : m_pNodeHead(nullptr),
          m_pNodeTail(nullptr),
          m_nCount(0),
          m_pNodeFree(nullptr),
          m_pBlocks(nullptr),
          m_nBlockSize(nBlockSize < 1 ? 1 : nBlockSize),
          m_bAutoFree(true) {}
    ~TClibList() { RemoveAll(); }

    TClibList(const TClibList&) = delete;
    TClibList& operator=(const TClibList&) = delete;

    UINT GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    CNode* GetHeadPosition() const { return m_pNodeHead; }
    CNode* GetTailPosition() const { return m_pNodeTail; }

    // Appends a node holding the value; NULL (reported) when no node block
    // can be had.
    CNode* AddTail(TValue value) { return InsertAfter(m_pNodeTail, value); }
    CNode* AddTailRef(const TValue& value) { return InsertAfter(m_pNodeTail, value); }

    // Appends every value of the other list, head to tail (the list itself
    // may be given: its values are appended once).
    void AddTailList(const TClibList& other) {
        CNode* p = other.m_pNodeHead;
        for (UINT n = other.m_nCount; n > 0 && p != nullptr; --n, p = p->pNext) {
            if (AddTail(p->data) == nullptr) return;
        }
    }

    // Inserts after the node; a NULL node appends at the tail.
    CNode* InsertAfter(CNode* pAfter, TValue value) {
        if (pAfter == nullptr) pAfter = m_pNodeTail;
        CNode* pNode = ClibNewNode(m_pNodeFree, m_pBlocks, m_nBlockSize);
        if (pNode == nullptr) return nullptr;
        ++m_nCount;
        pNode->data = value;
        pNode->pPrev = pAfter;
        if (pAfter == nullptr) {  // the list was empty
            pNode->pNext = nullptr;
            m_pNodeHead = m_pNodeTail = pNode;
        } else {
            pNode->pNext = pAfter->pNext;
            if (pAfter->pNext != nullptr) {
                pAfter->pNext->pPrev = pNode;
            } else {
                m_pNodeTail = pNode;
            }
            pAfter->pNext = pNode;
        }
        return pNode;
    }

    // Adds a block of nodes to the list's spare nodes, so that the next
    // m_nBlockSize insertions take no memory. FALSE (reported) when no block
    // can be had.
    BOOL ReserveBlock() { return ClibAddNodeBlock(m_pNodeFree, m_pBlocks, m_nBlockSize); }

    // Unlinks the head and returns its value; an empty list gives 0.
    TValue RemoveHead() {
        if (m_pNodeHead == nullptr) return TValue();
        TValue value = m_pNodeHead->data;
        RemoveAt(m_pNodeHead);
        return value;
    }

    void RemoveAt(CNode* pNode) {
        if (pNode == nullptr) return;
        if (pNode->pPrev != nullptr) {
            pNode->pPrev->pNext = pNode->pNext;
        } else {
            m_pNodeHead = pNode->pNext;
        }
        if (pNode->pNext != nullptr) {
            pNode->pNext->pPrev = pNode->pPrev;
        } else {
            m_pNodeTail = pNode->pPrev;
        }
        pNode->data = TValue();
        pNode->pPrev = nullptr;
        pNode->pNext = m_pNodeFree;
        m_pNodeFree = pNode;
        if (--m_nCount == 0 && m_bAutoFree) RemoveAll();
    }

    // The node at a zero-based index; NULL when the index is negative or not
    // below the count.
    CNode* FindIndex(int nIndex) const {
        if (nIndex < 0 || static_cast<UINT>(nIndex) >= m_nCount) return nullptr;
        CNode* p = m_pNodeHead;
        while (nIndex-- > 0 && p != nullptr) p = p->pNext;
        return p;
    }

    // The first node holding the value, from the head or from the node after
    // pAfter; NULL when absent.
    CNode* Find(TValue value, CNode* pAfter = nullptr) const {
        for (CNode* p = pAfter == nullptr ? m_pNodeHead : pAfter->pNext; p != nullptr;
             p = p->pNext) {
            if (p->data == value) return p;
        }
        return nullptr;
    }

    // Empties the list and frees every node block.
    void RemoveAll() {
        for (CNode* p = m_pNodeHead; p != nullptr; p = p->pNext) p->data = TValue();
        m_pNodeHead = m_pNodeTail = nullptr;
        m_nCount = 0;
        m_pNodeFree = nullptr;
        CClibBucket::FreeChain(m_pBlocks);
        m_pBlocks = nullptr;
    }

    CNode* m_pNodeHead;
    CNode* m_pNodeTail;
    UINT m_nCount;
    CNode* m_pNodeFree;
    CClibBucket* m_pBlocks;
    UINT m_nBlockSize;
    bool m_bAutoFree;
};

// ---------------------------------------------------------------------------
// Growable array of bytes or pointers. It grows by a step (the owner's, or
// one eighth of the size between 4 and 1024 elements) and wipes the memory it
// gives up when it shrinks or is destroyed. Allocation failures are reported
// and leave the array as it was.

template <class TElem>
class TClibArray {
public:
    explicit TClibArray(int nGrowBy = 0)
        : m_pData(nullptr), m_nSize(0), m_nMaxSize(0), m_nGrowBy(nGrowBy) {}
    ~TClibArray() { SetSize(0); }

    TClibArray(const TClibArray&) = delete;
    TClibArray& operator=(const TClibArray&) = delete;

    int GetSize() const { return m_nSize; }
    TElem* GetData() const { return m_pData; }
    TElem& operator[](int nIndex) const { return m_pData[nIndex]; }

    // Sets the size, zeroing elements that come into or leave use. A negative
    // size is refused. nGrowBy other than -1 replaces the stored step first.
    // FALSE when memory was needed and could not be had.
    BOOL SetSize(int nNewSize, int nGrowBy = -1);

    // Becomes an exact copy of the other array.
    void Copy(const TClibArray& src) {
        if (&src == this) return;
        if (SetSize(src.m_nSize) && m_nSize != 0) {
            memcpy(m_pData, src.m_pData, sizeof(TElem) * m_nSize);
        }
    }

    // Stores the element, first growing the size to nIndex + 1 when the index
    // is not below the size. A negative index is refused.
    void SetAtGrow(int nIndex, TElem value) {
        if (nIndex < 0) return;
        if (nIndex >= m_nSize && !SetSize(nIndex + 1)) return;
        m_pData[nIndex] = value;
    }

    TElem* m_pData;
    int m_nSize;
    int m_nMaxSize;
    int m_nGrowBy;  // 0: automatic
};

extern template class TClibArray<BYTE>;
extern template class TClibArray<void*>;
