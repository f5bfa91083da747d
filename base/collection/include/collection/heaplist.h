// Named heaps of fixed-size elements, optionally capped by a heap manager.
//
// A pooled heap carves its elements from chunks that go back to the system
// only when the heap is destroyed; freed elements wait on a free list and the
// one freed longest ago is handed out first. A heap that is not pooled makes
// one system allocation per element. A THeapManager caps and counts the bytes
// of all heaps that use it.
#pragma once

#include "collection/coll.h"
#include "collection/heapchunkset.h"
#include "collection/heapliveset.h"

class IHeapManager {
public:
    virtual ~IHeapManager() {}
};

class THeapManager : public IHeapManager {
public:
    // nLimitMB: the cap in MiB; negative means no cap. The heaps may hold up
    // to (limit + 1) MiB - 1 byte, since the test works in whole MiB.
    explicit THeapManager(int nLimitMB = -1);
    ~THeapManager() override;

    THeapManager(const THeapManager&) = delete;
    THeapManager& operator=(const THeapManager&) = delete;

    // Allocates nBytes and charges them, unless the charge would pass the
    // cap. NULL when refused or when the system has no memory.
    void* ChargeAlloc(size_t nBytes);
    // Takes a charge back (the caller frees the memory).
    void Uncharge(size_t nBytes);

    void SetLimit(int nLimitMB);
    int GetLimit();
    UINT64 GetUsedBytes();

    // The heaps lock the manager (heap lock first, then this one) and read
    // and update these fields themselves.
    CRITICAL_SECTION m_lock;
    int m_nLimit;    // MiB; negative: no cap
    UINT64 m_nUsed;  // bytes of chunks and elements charged
};

// The operations of a heap, in their slot order.
class IHeapList {
public:
    virtual LPCSTR GetName() = 0;
    virtual DWORD GetFlags() = 0;
    // An element, or NULL when memory, the manager's cap or the heap's
    // maximum says no.
    virtual void* Alloc() = 0;
    // Takes an element back; NULL is ignored.
    virtual void Free(void* p) = 0;
    // Writes the bytes of every chunk, oldest first, to a new file of mode
    // 0600. Heap dumps are off unless SetHeapDumpsEnabled switched them on.
    // Result: 0 when the file was written, -1 otherwise.
    virtual int SaveToFile(LPCSTR lpszPath) = 0;
    virtual UINT GetChunkCount() = 0;
    virtual UINT GetElementSize() = 0;
    // Chunks x elements per chunk.
    virtual UINT GetCapacity() = 0;
    virtual UINT GetUsedCount() = 0;
    virtual UINT GetFreeCount() = 0;
    // The maximum number of elements (rounded up to whole chunks when
    // pooled); 0 or negative: unlimited.
    virtual int GetMaxCount() = 0;
    // BEFORE_START_POSITION when elements are handed out, else NULL.
    virtual POSITION GetStartPosition() = 0;
    // The allocated element at the position; moves the position on.
    virtual void* GetNext(POSITION& rPos) = 0;
    virtual ~IHeapList() {}
};

class THeapList : public IHeapList {
public:
    // A new heap, or NULL when no memory. A name is cut to 63 characters
    // (NULL gives ""). When pooled, nInitChunks chunks are made at once.
    static IHeapList* Create(LPCSTR lpszName, DWORD dwFlags, UINT nInitChunks,
                             UINT nElementsPerChunk, UINT nElementSize, int nMaxCount, BOOL bPooled,
                             THeapManager* pManager);
    // Deletes the heap (NULL is ignored).
    static void Release(IHeapList* pHeap);

    THeapList(LPCSTR lpszName, DWORD dwFlags, UINT nInitChunks, UINT nElementsPerChunk,
              UINT nElementSize, int nMaxCount, BOOL bPooled, THeapManager* pManager);
    ~THeapList() override;

    THeapList(const THeapList&) = delete;
    THeapList& operator=(const THeapList&) = delete;

    LPCSTR GetName() override;
    DWORD GetFlags() override;
    void* Alloc() override;
    void Free(void* p) override;
    int SaveToFile(LPCSTR lpszPath) override;
    UINT GetChunkCount() override;
    UINT GetElementSize() override;
    UINT GetCapacity() override;
    UINT GetUsedCount() override;
    UINT GetFreeCount() override;
    int GetMaxCount() override;
    POSITION GetStartPosition() override;
    void* GetNext(POSITION& rPos) override;

protected:
    // Allocates one chunk (charged to the manager), appends it to the chunk
    // list and its elements, in address order, to the free list. FALSE, with
    // the heap as it was, when memory runs out.
    BOOL AddChunk();
    void* AllocCharged(size_t nBytes);
    void Uncharge(size_t nBytes);

    CRITICAL_SECTION m_lock;
    char m_szName[64];
    DWORD m_dwFlags;
    UINT m_nElementsPerChunk;
    UINT m_nElementSize;
    int m_nMaxCount;
    bool m_bPooled;
    THeapManager* m_pManager;
    UINT m_nUsedCount;
    CClibPtrList m_chunks;     // every chunk, oldest first
    CHeapChunkSet m_pooled;    // pooled: the free queue and the elements handed out
    CHeapLiveSet m_allocated;  // not pooled: the elements handed out and not yet freed
};

// Heap dumps write raw element memory (live and freed data) to disk, so they
// are a debugging aid that is off until switched on here.
void SetHeapDumpsEnabled(BOOL bEnable);
BOOL GetHeapDumpsEnabled();
