// The JSON node pool: three record pools under one lock, with a small stack
// of free records of each kind per thread in front of them.
#include "litejson/json_pool.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "safevcrt.h"

namespace {

const char kSource[] = "litejson/json";
const DWORD kPoolValid = 0x5596F9B2;
const UINT kRecordsPerBlock = 1024;
// A free array record keeps its element storage up to this many elements,
// and a free list record its node block while it has only one, so that the
// many small containers of a document cost no system allocation each when
// records are reused.
const int kKeptArrayCapacity = 64;

// Records each thread keeps of each kind, and how many move between its
// stack and the shared free list at a time.
constexpr UINT kPoolCacheCapacity = 256;
constexpr UINT kPoolCacheBatch = 128;

// A node record: the node, the embedded buffers of its name and value and
// its pending link, 128 bytes, two cache lines. The short texts of a
// document (nearly all of them) need no string buffer of their own and lie
// beside their node. The first line holds what a measuring walk reads: the
// node and both text headers (with the name's room, names being short); the
// value's text and the pending link, read only by the writing walk and for
// pending nodes, fill the second.
template <int nRoom>
struct TJsonInlineText {
    CClibStringData header;
    char text[nRoom];
};

struct alignas(64) CJsonNodeRecord {
    JsonVariant node;
    TJsonInlineText<kJsonNameRoom + 1> name;
    TJsonInlineText<48> value;
    JsonPendingLink pending;
};
constexpr int kValueCapacity = static_cast<int>(sizeof(CJsonNodeRecord::value.text)) - 1;
static_assert(sizeof(CJsonNodeRecord) == 128, "a node record fills two cache lines");
static_assert(offsetof(CJsonNodeRecord, value.header) + sizeof(CClibStringData) == 64,
              "the node and both text headers fill the first cache line");
static_assert(offsetof(CJsonNodeRecord, node) == 0, "the node opens its record");

// A container record: whether the container in it is built, the container. Containers stay built
// while their record is free.
template <class T>
struct TJsonContainerRecord {
    bool bBuilt;
    alignas(alignof(T)) unsigned char data[sizeof(T)];

    T* Get() { return reinterpret_cast<T*>(data); }
    static TJsonContainerRecord* Of(T* p) {
        return reinterpret_cast<TJsonContainerRecord*>(reinterpret_cast<unsigned char*>(p) -
                                                       offsetof(TJsonContainerRecord, data));
    }
};
typedef TJsonContainerRecord<CClibPtrList> CJsonListRecord;
typedef TJsonContainerRecord<CClibPtrArray> CJsonArrayRecord;

enum { kNodes, kLists, kArrays, kKinds };

// Records fetched ahead of their handing out, and the fetch of one (records
// are at most two cache lines).
constexpr UINT kFetchAhead = 6;
inline void PrefetchRecord(void* p) {
    __builtin_prefetch(p, 1);
    __builtin_prefetch(static_cast<char*>(p) + 64, 1);
}

// The shared part of one kind of record: blocks, the free records and the
// count of records outside them (in use or on a thread's stack). Touched only
// under the pool's lock.
//
// The free records are kept as an array of their addresses, with room for
// every record of every block, so that moving a batch to or from a thread's
// stack is one copy and never reads the (cold) records themselves.
struct CJsonRecordKind {
    size_t cbRecord;
    size_t nAlign;
    CClibBucket* pBlocks;
    void** apFree;
    UINT nFree;
    UINT nRecords;
    UINT nOut;

    // Up to nMax records into apOut, a new block when none is free. A fresh
    // block is handed out in ascending address order.
    UINT Take(void** apOut, UINT nMax, bool bContainer) {
        if (nFree == 0 && !Grow(bContainer)) return 0;
        UINT n = nFree < nMax ? nFree : nMax;
        for (UINT i = 0; i < n; ++i) {
            void* p = apFree[--nFree];
            if (!CLIBVERIFY_AT(kSource, 98, reinterpret_cast<uintptr_t>(p) % nAlign == 0,
                               "clibIsValidAddress(pNode,size_of(CNode))")) {
                n = i;
                break;
            }
            apOut[i] = p;
        }
        nOut += n;
        return n;
    }

    void Give(void* const* apRecords, UINT nCount) {
        for (UINT i = 0; i < nCount; ++i) {
            if (!CLIBVERIFY_AT(kSource, 131,
                               apRecords[i] != nullptr && nOut > 0 && nFree < nRecords,
                               "clibIsValidAddress(pOldNode,size_of(CNode))")) {
                continue;
            }
            apFree[nFree++] = apRecords[i];
            --nOut;
        }
    }

    // A block of kRecordsPerBlock records (and room to align the first one)
    // added to the free records.
    bool Grow(bool bContainer) {
        size_t nNewRecords = static_cast<size_t>(nRecords) + kRecordsPerBlock;
        if (nNewRecords > UINT32_MAX / 2) return false;
        void** apNew = static_cast<void**>(realloc(apFree, sizeof(void*) * nNewRecords));
        if (!CLIBVERIFY_AT(kSource, 98, apNew != nullptr, "pNewBlock!=NULL")) return false;
        apFree = apNew;
        size_t nExtra = (nAlign + cbRecord - 1) / cbRecord;
        CClibBucket* pBlock = CClibBucket::Create(pBlocks, kRecordsPerBlock + nExtra, cbRecord);
        if (pBlock == nullptr) return false;  // reported by the block chain
        nRecords = static_cast<UINT>(nNewRecords);
        uintptr_t nFirst = reinterpret_cast<uintptr_t>(pBlock->data());
        nFirst = (nFirst + nAlign - 1) / nAlign * nAlign;
        unsigned char* pFirst = reinterpret_cast<unsigned char*>(nFirst);
        for (UINT i = kRecordsPerBlock; i-- > 0;) {
            void* p = pFirst + static_cast<size_t>(i) * cbRecord;
            if (bContainer) static_cast<CJsonListRecord*>(p)->bBuilt = false;
            apFree[nFree++] = p;
        }
        return true;
    }
};

// One thread's stacks of free records. The counts are written by their
// thread only; the pool reads them (under its lock) to count what is in use.
struct CJsonRecordStack {
    std::atomic<UINT> nCount;
    void* apRecords[kPoolCacheCapacity];
};

struct CJsonThreadCache {
    // Linked into the pool's list of caches (under its lock) while active.
    CJsonThreadCache* pNext;
    CJsonThreadCache* pPrev;
    bool bActive;
    bool bEnded;  // the thread is ending: records go through the lock only
    CJsonRecordStack stacks[kKinds];
};

// Constant-initialised, so the fast paths need no start-up check; the
// flusher below gives the stacks back when the thread ends.
thread_local CJsonThreadCache t_jsonCache;

// Empties a container that stays built in its free record.
void Reset(CClibPtrList* pList) {
    if (pList->m_pBlocks == nullptr || pList->m_pBlocks->pNext != nullptr) {
        pList->RemoveAll();
        return;
    }
    // One block: its nodes go back on the list's own free chain.
    if (pList->m_pNodeTail != nullptr) {
        pList->m_pNodeTail->pNext = pList->m_pNodeFree;
        pList->m_pNodeFree = pList->m_pNodeHead;
    }
    pList->m_pNodeHead = pList->m_pNodeTail = nullptr;
    pList->m_nCount = 0;
}

void Reset(CClibPtrArray* pArray) {
    if (pArray->m_nMaxSize > kKeptArrayCapacity) {
        pArray->SetSize(0);
        return;
    }
    if (pArray->m_nSize > 0) {
        memset(pArray->m_pData, 0, sizeof(void*) * static_cast<size_t>(pArray->m_nSize));
    }
    pArray->m_nSize = 0;
}

class JsonVariantPool {
public:
    // Constant-initialised, so the pool is usable by the static constructors
    // of every other file, whatever their order.
    constexpr JsonVariantPool()
        : m_dwValid(kPoolValid),
          m_lock(PTHREAD_MUTEX_INITIALIZER),
          m_kinds{{sizeof(CJsonNodeRecord), alignof(CJsonNodeRecord), nullptr, nullptr, 0, 0, 0},
                  {sizeof(CJsonListRecord), alignof(CJsonListRecord), nullptr, nullptr, 0, 0, 0},
                  {sizeof(CJsonArrayRecord), alignof(CJsonArrayRecord), nullptr, nullptr, 0, 0, 0}},
          m_pCaches(nullptr) {}

    ~JsonVariantPool() {
        EnterCriticalSection(&m_lock);
        m_dwValid.store(0, std::memory_order_relaxed);
        // Blocks go back only when nothing is out, not even on the stacks of
        // threads still running: documents held by static objects destroyed
        // after this one still release into their records.
        if (m_pCaches == nullptr && m_kinds[kNodes].nOut == 0 && m_kinds[kLists].nOut == 0 &&
            m_kinds[kArrays].nOut == 0) {
            FreeBlocks();
        }
        LeaveCriticalSection(&m_lock);
    }

    bool IsValid() const { return m_dwValid.load(std::memory_order_relaxed) == kPoolValid; }

    // A free record of the kind: from this thread's stack when it has one.
    void* Take(int nKind) {
        if (!IsValid()) return nullptr;
        CJsonRecordStack& stack = t_jsonCache.stacks[nKind];
        UINT n = stack.nCount.load(std::memory_order_relaxed);
        if (n != 0) {
            stack.nCount.store(n - 1, std::memory_order_relaxed);
            // A record handed out a few calls later is fetched for writing
            // meanwhile: records come back in any order, so the processor
            // cannot guess.
            if (n > kFetchAhead) PrefetchRecord(stack.apRecords[n - 1 - kFetchAhead]);
            return stack.apRecords[n - 1];
        }
        return TakeSlow(nKind);
    }

    // The record this thread's stack hands out nAhead takes from now, or
    // NULL.
    void* Peek(int nKind, UINT nAhead) {
        const CJsonRecordStack& stack = t_jsonCache.stacks[nKind];
        UINT n = stack.nCount.load(std::memory_order_relaxed);
        return n > nAhead ? stack.apRecords[n - 1 - nAhead] : nullptr;
    }

    // Gives a record back; after tear-down it is left alone.
    void Give(int nKind, void* p) {
        if (!IsValid()) return;
        CJsonRecordStack& stack = t_jsonCache.stacks[nKind];
        UINT n = stack.nCount.load(std::memory_order_relaxed);
        if (t_jsonCache.bActive && n < kPoolCacheCapacity) {
            stack.apRecords[n] = p;
            stack.nCount.store(n + 1, std::memory_order_relaxed);
            return;
        }
        GiveSlow(nKind, p);
    }

    JsonPoolUsage Usage() {
        EnterCriticalSection(&m_lock);
        UINT anUsed[kKinds];
        for (int k = 0; k < kKinds; ++k) {
            anUsed[k] = m_kinds[k].nOut;
            for (CJsonThreadCache* p = m_pCaches; p != nullptr; p = p->pNext) {
                anUsed[k] -= p->stacks[k].nCount.load(std::memory_order_relaxed);
            }
        }
        LeaveCriticalSection(&m_lock);
        return {anUsed[kNodes], anUsed[kLists], anUsed[kArrays]};
    }

    // The thread's stacks go back to the shared lists; from now on it works
    // through the lock.
    void EndThread() {
        CJsonThreadCache& cache = t_jsonCache;
        EnterCriticalSection(&m_lock);
        cache.bEnded = true;
        if (cache.bActive) {
            for (int k = 0; k < kKinds; ++k) {
                CJsonRecordStack& stack = cache.stacks[k];
                if (IsValid()) m_kinds[k].Give(stack.apRecords, stack.nCount);
                stack.nCount.store(0, std::memory_order_relaxed);
            }
            Unlink(cache);
        }
        LeaveCriticalSection(&m_lock);
    }

private:
    void* TakeSlow(int nKind);
    void GiveSlow(int nKind, void* p);
    // Under the lock: makes the thread's stacks usable. FALSE when the thread
    // is ending.
    bool Activate(CJsonThreadCache& cache);

    void Unlink(CJsonThreadCache& cache) {
        if (cache.pPrev != nullptr) {
            cache.pPrev->pNext = cache.pNext;
        } else {
            m_pCaches = cache.pNext;
        }
        if (cache.pNext != nullptr) cache.pNext->pPrev = cache.pPrev;
        cache.pNext = cache.pPrev = nullptr;
        cache.bActive = false;
    }

    // Destroys the containers the free records still hold and frees every
    // block. Everything is on the shared lists then.
    void FreeBlocks() {
        for (UINT i = 0; i < m_kinds[kLists].nFree; ++i) {
            CJsonListRecord* pRecord = static_cast<CJsonListRecord*>(m_kinds[kLists].apFree[i]);
            if (pRecord->bBuilt) pRecord->Get()->~CClibPtrList();
        }
        for (UINT i = 0; i < m_kinds[kArrays].nFree; ++i) {
            CJsonArrayRecord* pRecord = static_cast<CJsonArrayRecord*>(m_kinds[kArrays].apFree[i]);
            if (pRecord->bBuilt) pRecord->Get()->~CClibPtrArray();
        }
        for (CJsonRecordKind& kind : m_kinds) {
            CClibBucket::FreeChain(kind.pBlocks);
            free(kind.apFree);
            kind.pBlocks = nullptr;
            kind.apFree = nullptr;
            kind.nFree = kind.nRecords = 0;
        }
    }

    std::atomic<DWORD> m_dwValid;
    CRITICAL_SECTION m_lock;
    CJsonRecordKind m_kinds[kKinds];
    CJsonThreadCache* m_pCaches;
};

constinit JsonVariantPool g_JsonVariantPool;

// Registered for each thread that keeps records on its stacks; its
// destructor runs when the thread ends (for the main thread: before static
// objects are destroyed, so the pool is still there).
struct CJsonCacheFlusher {
    ~CJsonCacheFlusher() { g_JsonVariantPool.EndThread(); }
};
thread_local CJsonCacheFlusher t_jsonFlusher;

bool JsonVariantPool::Activate(CJsonThreadCache& cache) {
    if (cache.bEnded) return false;
    if (!cache.bActive) {
        (void)&t_jsonFlusher;  // first use registers its destructor
        cache.bActive = true;
        cache.pPrev = nullptr;
        cache.pNext = m_pCaches;
        if (m_pCaches != nullptr) m_pCaches->pPrev = &cache;
        m_pCaches = &cache;
    }
    return true;
}

void* JsonVariantPool::TakeSlow(int nKind) {
    CJsonThreadCache& cache = t_jsonCache;
    bool bContainer = nKind != kNodes;
    void* apTaken[kPoolCacheBatch];
    EnterCriticalSection(&m_lock);
    UINT n = 0;
    if (!IsValid()) {
        n = 0;
    } else if (!Activate(cache)) {
        n = m_kinds[nKind].Take(apTaken, 1, bContainer);
    } else {
        // Refill the empty stack with a batch, the first record to hand out
        // on top.
        n = m_kinds[nKind].Take(apTaken, kPoolCacheBatch, bContainer);
        CJsonRecordStack& stack = cache.stacks[nKind];
        for (UINT i = 1; i < n; ++i) stack.apRecords[i - 1] = apTaken[n - i];
        for (UINT i = 1; i < n && i <= kFetchAhead; ++i) PrefetchRecord(apTaken[i]);
        stack.nCount.store(n == 0 ? 0 : n - 1, std::memory_order_relaxed);
    }
    LeaveCriticalSection(&m_lock);
    return n == 0 ? nullptr : apTaken[0];
}

void JsonVariantPool::GiveSlow(int nKind, void* p) {
    CJsonThreadCache& cache = t_jsonCache;
    EnterCriticalSection(&m_lock);
    if (!IsValid()) {
        // Left alone after tear-down.
    } else if (!Activate(cache)) {
        m_kinds[nKind].Give(&p, 1);
    } else {
        CJsonRecordStack& stack = cache.stacks[nKind];
        UINT n = stack.nCount.load(std::memory_order_relaxed);
        if (n == kPoolCacheCapacity) {
            // Full: the records given back longest ago go to the shared list.
            m_kinds[nKind].Give(stack.apRecords, kPoolCacheBatch);
            memmove(stack.apRecords, stack.apRecords + kPoolCacheBatch,
                    sizeof(void*) * (kPoolCacheCapacity - kPoolCacheBatch));
            n = kPoolCacheCapacity - kPoolCacheBatch;
        }
        stack.apRecords[n] = p;
        stack.nCount.store(n + 1, std::memory_order_relaxed);
    }
    LeaveCriticalSection(&m_lock);
}

template <class T>
T* NewContainer(int nKind) {
    void* p = g_JsonVariantPool.Take(nKind);
    if (p == nullptr) return nullptr;
    TJsonContainerRecord<T>* pRecord = static_cast<TJsonContainerRecord<T>*>(p);
    if (!pRecord->bBuilt) {
        new (pRecord->data) T();
        pRecord->bBuilt = true;
    }
    return pRecord->Get();
}

template <class T>
void DeleteContainer(int nKind, T* p) {
    if (p == nullptr) return;
    Reset(p);
    if (!g_JsonVariantPool.IsValid()) {
        p->~T();
        TJsonContainerRecord<T>::Of(p)->bBuilt = false;
        return;
    }
    g_JsonVariantPool.Give(nKind, TJsonContainerRecord<T>::Of(p));
}

}  // namespace

JsonVariant* JsonPoolNewNode() {
    CJsonNodeRecord* pRecord = static_cast<CJsonNodeRecord*>(g_JsonVariantPool.Take(kNodes));
    if (pRecord == nullptr) return nullptr;
    JsonVariant* pNode = new (&pRecord->node) JsonVariant();
    pNode->nRefs = 1;
    pNode->strName.UseEmbeddedBuffer(&pRecord->name.header, kJsonNameRoom);
    pNode->strValue.UseEmbeddedBuffer(&pRecord->value.header, kValueCapacity);
    pRecord->pending = {nullptr, -1};
    return pNode;
}

// The node's texts are destroyed first (longer texts go back to the string
// pools; texts still in the record's own room need nothing); the record then
// goes back.
void JsonPoolFreeNode(JsonVariant* pNode) {
    if (pNode == nullptr) return;
    CJsonNodeRecord* pRecord = reinterpret_cast<CJsonNodeRecord*>(pNode);
    if (pNode->strName.GetText() != pRecord->name.text) pNode->strName.~CClibString();
    if (pNode->strValue.GetText() != pRecord->value.text) pNode->strValue.~CClibString();
    g_JsonVariantPool.Give(kNodes, pNode);
}

CClibPtrList* JsonPoolNewList() {
    // A member list kept in its record keeps its node block, which the new
    // members fill at once: the block of a list handed out a few calls later
    // (its record fetched by now) is fetched meanwhile.
    if (CJsonListRecord* pNext = static_cast<CJsonListRecord*>(g_JsonVariantPool.Peek(kLists, 3))) {
        if (pNext->bBuilt && pNext->Get()->m_pNodeFree != nullptr) {
            const char* p = reinterpret_cast<const char*>(pNext->Get()->m_pNodeFree);
            __builtin_prefetch(p, 1);
            __builtin_prefetch(p + 64, 1);
            __builtin_prefetch(p + 128, 1);
        }
    }
    return NewContainer<CClibPtrList>(kLists);
}

void JsonPoolFreeList(CClibPtrList* pList) { DeleteContainer(kLists, pList); }

CClibPtrArray* JsonPoolNewArray() { return NewContainer<CClibPtrArray>(kArrays); }

void JsonPoolFreeArray(CClibPtrArray* pArray) { DeleteContainer(kArrays, pArray); }

JsonPendingLink& JsonPoolPendingOf(JsonVariant* pNode) {
    return reinterpret_cast<CJsonNodeRecord*>(pNode)->pending;
}

JsonPoolUsage JsonPoolGetUsage() { return g_JsonVariantPool.Usage(); }
