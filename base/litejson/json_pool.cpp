// The JSON node pool: three record pools under one lock.
#include "litejson/json_pool.h"

#include <cstddef>
#include <new>

#include "collection/clibtempl.h"
#include "safevcrt.h"

namespace {

const char kSource[] = "litejson/json";
const DWORD kPoolValid = 0x5596F9B2;
const UINT kRecordsPerBlock = 1024;

// One pool of records holding a T each. Records in use are linked both ways
// so the pool knows what is still out; free records are linked through
// pNext. Every member is only touched under the owner's lock.
template <class T>
struct TJsonRecordPool {
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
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

    // A raw record linked as in use; NULL when no block can be had.
    void* Take() {
        CNode* pNode = ClibNewNode(pFree, pBlocks, kRecordsPerBlock);
        if (pNode == nullptr) return nullptr;  // reported by the block chain
        if (!CLIBVERIFY_AT(kSource, 98, reinterpret_cast<uintptr_t>(pNode) % alignof(CNode) == 0,
                           "clibIsValidAddress(pNode,size_of(CNode))")) {
            return nullptr;
        }
        pNode->pPrev = nullptr;
        pNode->pNext = pUsed;
        if (pUsed != nullptr) pUsed->pPrev = pNode;
        pUsed = pNode;
        ++nUsed;
        return pNode->data;
    }

    // Unlinks a record in use and puts it on the free list.
    void Give(T* p) {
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
        pFree = pOldNode;
        --nUsed;
    }

    void FreeBlocks() {
        CClibBucket::FreeChain(pBlocks);
        pBlocks = nullptr;
        pUsed = pFree = nullptr;
    }
};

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

    template <class T>
    T* New(TJsonRecordPool<T>& pool) {
        EnterCriticalSection(&m_lock);
        void* p = m_dwValid == kPoolValid ? pool.Take() : nullptr;
        LeaveCriticalSection(&m_lock);
        return p == nullptr ? nullptr : new (p) T();
    }

    // The object is destroyed first, outside the lock (its strings go back to
    // the string pools); the record then goes back under the lock.
    template <class T>
    void Delete(TJsonRecordPool<T>& pool, T* p) {
        if (p == nullptr) return;
        p->~T();
        EnterCriticalSection(&m_lock);
        if (m_dwValid == kPoolValid) pool.Give(p);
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
    JsonVariant* pNode = g_JsonVariantPool.New(g_JsonVariantPool.m_nodes);
    if (pNode != nullptr) {
        pNode->nRefs = 1;
        pNode->nPendingIndex = -1;
    }
    return pNode;
}

void JsonPoolFreeNode(JsonVariant* pNode) {
    g_JsonVariantPool.Delete(g_JsonVariantPool.m_nodes, pNode);
}

CClibPtrList* JsonPoolNewList() { return g_JsonVariantPool.New(g_JsonVariantPool.m_lists); }

void JsonPoolFreeList(CClibPtrList* pList) {
    g_JsonVariantPool.Delete(g_JsonVariantPool.m_lists, pList);
}

CClibPtrArray* JsonPoolNewArray() { return g_JsonVariantPool.New(g_JsonVariantPool.m_arrays); }

void JsonPoolFreeArray(CClibPtrArray* pArray) {
    g_JsonVariantPool.Delete(g_JsonVariantPool.m_arrays, pArray);
}

JsonPoolUsage JsonPoolGetUsage() { return g_JsonVariantPool.Usage(); }
