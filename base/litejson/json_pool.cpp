// The JSON node pool: three record pools under one lock.
#include "litejson/json_pool.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "collection/clibtempl.h"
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

// One pool of records holding a T each. Records in use are linked both ways
// so the pool knows what is still out; free records are linked through
// pNext. Every member is only touched under the owner's lock.
//
// Node records are built when taken and destroyed when given back. Container
// records are built the first time they are taken and stay built while they
// are free, keeping a little storage for their next use; they are destroyed
// when the pool is torn down.
template <class T>
struct TJsonRecordPool {
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        bool bBuilt;
        alignas(alignof(T)) unsigned char data[sizeof(T)];
    };

    CClibBucket* pBlocks = nullptr;
    CNode* pUsed = nullptr;
    CNode* pFree = nullptr;
    UINT nUsed = 0;

    static CNode* NodeOf(T* p) {
        return reinterpret_cast<CNode*>(reinterpret_cast<unsigned char*>(p) -
                                        offsetof(CNode, data));
    }

    // A record linked as in use; NULL when no block can be had. rbBuilt
    // tells whether it still holds a built T.
    T* Take(bool& rbBuilt) {
        CClibBucket* pOldBlocks = pBlocks;
        CNode* pNode = ClibNewNode(pFree, pBlocks, kRecordsPerBlock);
        if (pNode == nullptr) return nullptr;  // reported by the block chain
        if (pBlocks != pOldBlocks) {
            CNode* pFirst = static_cast<CNode*>(pBlocks->data());
            for (UINT i = 0; i < kRecordsPerBlock; ++i) pFirst[i].bBuilt = false;
        }
        if (!CLIBVERIFY_AT(kSource, 98, reinterpret_cast<uintptr_t>(pNode) % alignof(CNode) == 0,
                           "clibIsValidAddress(pNode,size_of(CNode))")) {
            return nullptr;
        }
        pNode->pPrev = nullptr;
        pNode->pNext = pUsed;
        if (pUsed != nullptr) pUsed->pPrev = pNode;
        pUsed = pNode;
        ++nUsed;
        rbBuilt = pNode->bBuilt;
        pNode->bBuilt = true;
        return reinterpret_cast<T*>(pNode->data);
    }

    // Unlinks a record in use and puts it on the free list.
    void Give(T* p, bool bBuilt) {
        CNode* pOldNode = NodeOf(p);
        if (!CLIBVERIFY_AT(kSource, 131, p != nullptr && nUsed > 0,
                           "clibIsValidAddress(pOldNode,size_of(CNode))")) {
            return;
        }
        if (pOldNode->pPrev != nullptr) {
            pOldNode->pPrev->pNext = pOldNode->pNext;
        } else {
            pUsed = pOldNode->pNext;
        }
        if (pOldNode->pNext != nullptr) pOldNode->pNext->pPrev = pOldNode->pPrev;
        pOldNode->pPrev = nullptr;
        pOldNode->pNext = pFree;
        pOldNode->bBuilt = bBuilt;
        pFree = pOldNode;
        --nUsed;
    }

    // Destroys what the free records still hold and frees every block.
    void FreeBlocks() {
        for (CNode* p = pFree; p != nullptr; p = p->pNext) {
            if (p->bBuilt) reinterpret_cast<T*>(p->data)->~T();
        }
        CClibBucket::FreeChain(pBlocks);
        pBlocks = nullptr;
        pUsed = pFree = nullptr;
    }
};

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
    constexpr JsonVariantPool() : m_dwValid(kPoolValid), m_lock(PTHREAD_MUTEX_INITIALIZER) {}

    ~JsonVariantPool() {
        EnterCriticalSection(&m_lock);
        m_dwValid = 0;
        // Blocks go back only when nothing is out: documents held by static
        // objects destroyed after this one still release into their records.
        if (m_nodes.nUsed == 0 && m_lists.nUsed == 0 && m_arrays.nUsed == 0) {
            m_nodes.FreeBlocks();
            m_lists.FreeBlocks();
            m_arrays.FreeBlocks();
        }
        LeaveCriticalSection(&m_lock);
    }

    // A node built afresh.
    JsonVariant* NewNode() {
        bool bBuilt = false;
        EnterCriticalSection(&m_lock);
        JsonVariant* p = m_dwValid == kPoolValid ? m_nodes.Take(bBuilt) : nullptr;
        LeaveCriticalSection(&m_lock);
        return p == nullptr ? nullptr : new (p) JsonVariant();
    }

    // The node is destroyed first, outside the lock (its strings go back to
    // the string pools); the record then goes back under the lock.
    void DeleteNode(JsonVariant* p) {
        if (p == nullptr) return;
        p->~JsonVariant();
        EnterCriticalSection(&m_lock);
        if (m_dwValid == kPoolValid) m_nodes.Give(p, false);
        LeaveCriticalSection(&m_lock);
    }

    // An empty container, built when its record is new.
    template <class T>
    T* NewContainer(TJsonRecordPool<T>& pool) {
        bool bBuilt = false;
        EnterCriticalSection(&m_lock);
        T* p = m_dwValid == kPoolValid ? pool.Take(bBuilt) : nullptr;
        LeaveCriticalSection(&m_lock);
        if (p != nullptr && !bBuilt) new (p) T();
        return p;
    }

    template <class T>
    void DeleteContainer(TJsonRecordPool<T>& pool, T* p) {
        if (p == nullptr) return;
        Reset(p);
        EnterCriticalSection(&m_lock);
        if (m_dwValid == kPoolValid) {
            pool.Give(p, true);
        } else {
            p->~T();
        }
        LeaveCriticalSection(&m_lock);
    }

    JsonPoolUsage Usage() {
        EnterCriticalSection(&m_lock);
        JsonPoolUsage usage = {m_nodes.nUsed, m_lists.nUsed, m_arrays.nUsed};
        LeaveCriticalSection(&m_lock);
        return usage;
    }

    DWORD m_dwValid;
    CRITICAL_SECTION m_lock;
    TJsonRecordPool<JsonVariant> m_nodes;
    TJsonRecordPool<CClibPtrList> m_lists;
    TJsonRecordPool<CClibPtrArray> m_arrays;
};

constinit JsonVariantPool g_JsonVariantPool;

}  // namespace

JsonVariant* JsonPoolNewNode() {
    JsonVariant* pNode = g_JsonVariantPool.NewNode();
    if (pNode != nullptr) {
        pNode->nRefs = 1;
        pNode->nPendingIndex = -1;
    }
    return pNode;
}

void JsonPoolFreeNode(JsonVariant* pNode) { g_JsonVariantPool.DeleteNode(pNode); }

CClibPtrList* JsonPoolNewList() {
    return g_JsonVariantPool.NewContainer(g_JsonVariantPool.m_lists);
}

void JsonPoolFreeList(CClibPtrList* pList) {
    g_JsonVariantPool.DeleteContainer(g_JsonVariantPool.m_lists, pList);
}

CClibPtrArray* JsonPoolNewArray() {
    return g_JsonVariantPool.NewContainer(g_JsonVariantPool.m_arrays);
}

void JsonPoolFreeArray(CClibPtrArray* pArray) {
    g_JsonVariantPool.DeleteContainer(g_JsonVariantPool.m_arrays, pArray);
}

JsonPoolUsage JsonPoolGetUsage() { return g_JsonVariantPool.Usage(); }
