// Named element heaps (THeapList) and the heap manager that caps them.
#include <sys/stat.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "collection/allocfail.h"
#include "collection/coll.h"
#include "safevcrt.h"

namespace {

std::atomic<bool> g_bHeapDumpsEnabled{false};

}  // namespace

void SetHeapDumpsEnabled(BOOL bEnable) { g_bHeapDumpsEnabled.store(bEnable != FALSE); }

BOOL GetHeapDumpsEnabled() { return g_bHeapDumpsEnabled.load() ? TRUE : FALSE; }

// ---- THeapManager -------------------------------------------------------------

THeapManager::THeapManager(int nLimitMB) : m_nLimit(nLimitMB), m_nUsed(0) {
    InitializeCriticalSection(&m_lock);
}

THeapManager::~THeapManager() { DeleteCriticalSection(&m_lock); }

void* THeapManager::ChargeAlloc(size_t nBytes) {
    void* p = nullptr;
    EnterCriticalSection(&m_lock);
    // The cap is tested in whole MiB: with a limit of L the heaps may hold up
    // to (L + 1) MiB - 1 byte.
    if (m_nLimit < 0 || ((m_nUsed + nBytes) >> 20) <= static_cast<UINT64>(m_nLimit)) {
        p = ClibMalloc(nBytes == 0 ? 1 : nBytes);
        if (p != nullptr) m_nUsed += nBytes;
    }
    LeaveCriticalSection(&m_lock);
    return p;
}

void THeapManager::Uncharge(size_t nBytes) {
    EnterCriticalSection(&m_lock);
    m_nUsed -= nBytes;
    LeaveCriticalSection(&m_lock);
}

void THeapManager::SetLimit(int nLimitMB) {
    EnterCriticalSection(&m_lock);
    m_nLimit = nLimitMB;
    LeaveCriticalSection(&m_lock);
}

int THeapManager::GetLimit() {
    EnterCriticalSection(&m_lock);
    int n = m_nLimit;
    LeaveCriticalSection(&m_lock);
    return n;
}

UINT64 THeapManager::GetUsedBytes() {
    EnterCriticalSection(&m_lock);
    UINT64 n = m_nUsed;
    LeaveCriticalSection(&m_lock);
    return n;
}

// ---- THeapList ----------------------------------------------------------------

IHeapList* THeapList::Create(LPCSTR lpszName, DWORD dwFlags, UINT nInitChunks,
                             UINT nElementsPerChunk, UINT nElementSize, int nMaxCount, BOOL bPooled,
                             THeapManager* pManager) {
    return ClibNew<THeapList>(lpszName, dwFlags, nInitChunks, nElementsPerChunk, nElementSize,
                              nMaxCount, bPooled, pManager);
}

void THeapList::Release(IHeapList* pHeap) { delete pHeap; }

THeapList::THeapList(LPCSTR lpszName, DWORD dwFlags, UINT nInitChunks, UINT nElementsPerChunk,
                     UINT nElementSize, int nMaxCount, BOOL bPooled, THeapManager* pManager)
    : m_dwFlags(dwFlags),
      m_nElementsPerChunk(nElementsPerChunk),
      m_nElementSize(nElementSize),
      m_nMaxCount(nMaxCount),
      m_bPooled(bPooled != FALSE),
      m_pManager(pManager),
      m_nUsedCount(0),
      m_chunks(nElementsPerChunk),
      m_pooled(nElementsPerChunk, nElementSize) {
    InitializeCriticalSection(&m_lock);
    m_szName[0] = 0;
    if (lpszName != nullptr) {
        strncpy(m_szName, lpszName, sizeof(m_szName) - 1);
        m_szName[sizeof(m_szName) - 1] = 0;
    }
    if (m_bPooled) {
        for (UINT i = 0; i < nInitChunks; ++i) {
            CLIBVERIFY_AT("collection/coll.cpp", 269, AddChunk(), "pBlock!=NULL");
        }
        if (m_nMaxCount > 0) {
            long long nPer = m_nElementsPerChunk;
            long long nMax = nPer == 0 ? 0 : (m_nMaxCount + nPer - 1) / nPer * nPer;
            m_nMaxCount = nMax > INT_MAX ? INT_MAX : static_cast<int>(nMax);
        }
    }
    if (m_bPooled) {
        m_pooled.Init();
    } else {
        m_allocated.Init(nElementSize);
    }
}

THeapList::~THeapList() {
    size_t nChunkBytes = static_cast<size_t>(m_nElementsPerChunk) * m_nElementSize;
    while (!m_chunks.IsEmpty()) {
        void* pChunk = m_chunks.RemoveHead();
        Uncharge(nChunkBytes);
        free(pChunk);
    }
    DeleteCriticalSection(&m_lock);
    // Elements of a heap that is not pooled that are still handed out are
    // not freed here and stay charged to the manager.
}

void* THeapList::AllocCharged(size_t nBytes) {
    if (m_pManager == nullptr) return ClibMalloc(nBytes == 0 ? 1 : nBytes);
    return m_pManager->ChargeAlloc(nBytes);
}

void THeapList::Uncharge(size_t nBytes) {
    if (m_pManager != nullptr) m_pManager->Uncharge(nBytes);
}

BOOL THeapList::AddChunk() {
    size_t nChunkBytes = static_cast<size_t>(m_nElementsPerChunk) * m_nElementSize;
    BYTE* pChunk = static_cast<BYTE*>(AllocCharged(nChunkBytes));
    if (pChunk == nullptr) return FALSE;
    // The chunk's elements get their records now, so that taking elements
    // back (Free) never needs memory.
    if (m_chunks.AddTail(pChunk) == nullptr) {
        Uncharge(nChunkBytes);
        free(pChunk);
        return FALSE;
    }
    if (!m_pooled.AddChunk(pChunk)) {
        m_chunks.RemoveAt(m_chunks.m_pNodeTail);
        Uncharge(nChunkBytes);
        free(pChunk);
        return FALSE;
    }
    return TRUE;
}

LPCSTR THeapList::GetName() { return m_szName; }

DWORD THeapList::GetFlags() { return m_dwFlags; }

void* THeapList::Alloc() {
    void* p = nullptr;
    EnterCriticalSection(&m_lock);
    bool bFull = m_nMaxCount > 0 && m_nUsedCount >= static_cast<UINT>(m_nMaxCount);
    if (m_bPooled) {
        // A chunk of no elements leaves the free list empty: nothing to hand
        // out then.
        if (m_pooled.GetFreeCount() == 0 && !bFull && m_nElementsPerChunk != 0) AddChunk();
        p = m_pooled.TakeFree();
    } else if (!bFull) {
        p = AllocCharged(m_nElementSize);
        if (p != nullptr && !m_allocated.Add(p)) {
            Uncharge(m_nElementSize);
            free(p);
            p = nullptr;
        }
    }
    if (p != nullptr) ++m_nUsedCount;
    LeaveCriticalSection(&m_lock);
    return p;
}

void THeapList::Free(void* p) {
    if (p == nullptr) return;
    EnterCriticalSection(&m_lock);
    InterlockedDecrement(reinterpret_cast<LONG volatile*>(&m_nUsedCount));
    if (m_bPooled) {
        // Off the listing and to the tail of the queue: freed elements are
        // handed out again only after every element already waiting.
        m_pooled.GiveBack(p);
    } else {
        m_allocated.Remove(p);
        Uncharge(m_nElementSize);
        free(p);
    }
    LeaveCriticalSection(&m_lock);
}

int THeapList::SaveToFile(LPCSTR lpszPath) {
    if (!GetHeapDumpsEnabled() || lpszPath == nullptr) return -1;
    FILE* pFile = OpenLibraryFile(lpszPath, "wb");
    if (pFile == nullptr) return -1;
    // A file that already existed keeps its mode on opening: narrow it too.
    fchmod(fileno(pFile), 0600);
    bool bOk = true;
    size_t nChunkBytes = static_cast<size_t>(m_nElementsPerChunk) * m_nElementSize;
    EnterCriticalSection(&m_lock);
    for (CClibPtrList::CNode* p = m_chunks.m_pNodeHead; p != nullptr && bOk; p = p->pNext) {
        if (nChunkBytes != 0 && fwrite(p->data, 1, nChunkBytes, pFile) != nChunkBytes) {
            bOk = false;
        }
    }
    LeaveCriticalSection(&m_lock);
    if (fclose(pFile) != 0) bOk = false;
    return bOk ? 0 : -1;
}

UINT THeapList::GetChunkCount() {
    EnterCriticalSection(&m_lock);
    UINT n = m_chunks.GetCount();
    LeaveCriticalSection(&m_lock);
    return n;
}

UINT THeapList::GetElementSize() { return m_nElementSize; }

UINT THeapList::GetCapacity() {
    EnterCriticalSection(&m_lock);
    UINT n = m_chunks.GetCount() * m_nElementsPerChunk;
    LeaveCriticalSection(&m_lock);
    return n;
}

UINT THeapList::GetUsedCount() {
    EnterCriticalSection(&m_lock);
    UINT n = m_nUsedCount;
    LeaveCriticalSection(&m_lock);
    return n;
}

UINT THeapList::GetFreeCount() {
    EnterCriticalSection(&m_lock);
    UINT n = m_pooled.GetFreeCount();
    LeaveCriticalSection(&m_lock);
    return n;
}

int THeapList::GetMaxCount() { return m_nMaxCount; }

POSITION THeapList::GetStartPosition() {
    EnterCriticalSection(&m_lock);
    UINT nLive = m_bPooled ? m_pooled.GetLiveCount() : m_allocated.GetCount();
    POSITION pos = nLive != 0 ? BEFORE_START_POSITION : nullptr;
    LeaveCriticalSection(&m_lock);
    return pos;
}

void* THeapList::GetNext(POSITION& rPos) {
    void* p = nullptr;
    EnterCriticalSection(&m_lock);
    p = m_bPooled ? m_pooled.GetNext(rPos) : m_allocated.GetNext(rPos);
    LeaveCriticalSection(&m_lock);
    return p;
}
