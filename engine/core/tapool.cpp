#include "tapool.h"

#include <cstdlib>

#include "safevcrt.h"

namespace {

const UINT kClassBuckets = 1024;
const LONG kMaxPeerUnitsPerBlock = 149;
const char kPeerPoolName[] = "skep-peers";

}  // namespace

UINT TAPoolUnitsPerBlock(UINT nObjectSize, LONG nMinUnit) {
    UINT nUnits = nObjectSize > 0 ? 1048576u / nObjectSize : 1048576u;
    if (nUnits < 1) nUnits = 1;
    if (nMinUnit >= 0 && (UINT)nMinUnit < nUnits) nUnits = (UINT)nMinUnit;
    // A block of no units could never hand out an object.
    return nUnits < 1 ? 1 : nUnits;
}

CTAClassPools::CTAClassPools() { m_map.InitHashTable(kClassBuckets, FALSE); }

CTAClassPools::~CTAClassPools() {}

IHeapList* CTAClassPools::Lookup(const CRuntimeClass* pClass) const {
    void* pHeap = NULL;
    if (pClass == NULL || !m_map.Lookup(const_cast<CRuntimeClass*>(pClass), pHeap)) return NULL;
    return static_cast<IHeapList*>(pHeap);
}

UINT CTAClassPools::GetCount() const { return m_map.GetCount(); }

CTAPools::CTAPools(ISysRSManager* pRS, LONG nMinUnit)
    : m_pRS(pRS),
      m_nMinUnit(nMinUnit),
      m_pPeerPool(NULL),
      m_pPeerClass(NULL),
      m_apPush(),
      m_pPushFree(NULL),
      m_pushBlocks(10) {}

CTAPools::~CTAPools() {
    DestroyAll();
    for (auto* pNode = m_pushBlocks.GetHeadPosition(); pNode != nullptr; pNode = pNode->pNext)
        free(pNode->data);
    m_pushBlocks.RemoveAll();
}

BOOL CTAPools::CreatePeerPool(const CRuntimeClass* pPeerClass, LONG nMaxPeer) {
    if (m_pPeerPool != NULL || pPeerClass == NULL || m_pRS == NULL) return FALSE;
    LONG nPerBlock = m_nMinUnit < kMaxPeerUnitsPerBlock ? m_nMinUnit : kMaxPeerUnitsPerBlock;
    if (nPerBlock < 1) nPerBlock = 1;
    m_pPeerPool = m_pRS->CreateHeap(kPeerPoolName, 0, 0, (DWORD)nPerBlock,
                                    pPeerClass->m_nObjectSize, nMaxPeer);
    if (!CLIBVERIFY_AT(__FILE__, __LINE__, m_pPeerPool != NULL, "m_pPeerPool!=NULL")) return FALSE;
    m_pPeerClass = pPeerClass;
    return TRUE;
}

BOOL CTAPools::RegisterPoolsClass(CTAClassPools& map, const CRuntimeClass* pClass) {
    if (pClass == NULL || m_pRS == NULL || map.Lookup(pClass) != NULL) return FALSE;
    const UINT nPerBlock = TAPoolUnitsPerBlock(pClass->m_nObjectSize, m_nMinUnit);
    IHeapList* pHeapList =
        m_pRS->CreateHeap(pClass->m_lpszClassName, 0, 0, nPerBlock, pClass->m_nObjectSize, -1);
    if (!CLIBVERIFY_AT(__FILE__, __LINE__, pHeapList != NULL, "pHeapList!=NULL")) return FALSE;
    map.m_map.SetAt(const_cast<CRuntimeClass*>(pClass), pHeapList);
    if (map.Lookup(pClass) != pHeapList) {
        m_pRS->DestroyHeap(pHeapList);
        return FALSE;
    }
    return TRUE;
}

CRTObject* CTAPools::ConstructIn(IHeapList* pHeap, const CRuntimeClass* pClass) {
    if (pHeap == NULL || pClass->m_pfnConstructObject == NULL) return NULL;
    if (pClass->m_nObjectSize > pHeap->GetElementSize()) return NULL;
    void* pUnit = pHeap->Alloc();
    if (pUnit == NULL) return NULL;
    CRTObject* pObject = pClass->m_pfnConstructObject(pUnit);
    if (pObject == NULL) pHeap->Free(pUnit);
    return pObject;
}

CRTObject* CTAPools::NewPoolObject(CTAClassPools& map, const CRuntimeClass* pClass) {
    if (pClass == NULL) return NULL;
    return ConstructIn(map.Lookup(pClass), pClass);
}

CRTObject* CTAPools::NewPeerObject(const CRuntimeClass* pClass) {
    if (pClass == NULL || m_pPeerClass == NULL || !pClass->IsDerivedFrom(m_pPeerClass)) return NULL;
    return ConstructIn(m_pPeerPool, pClass);
}

IHeapList* CTAPools::HeapOfObject(CRTObject* pObject) const {
    if (m_pPeerClass != NULL && pObject->IsKindOf(m_pPeerClass)) return m_pPeerPool;
    const CRuntimeClass* pClass = pObject->GetRuntimeClass();
    const CTAClassPools* apMaps[] = {&m_mapIdentityPools, &m_mapClientPools, &m_mapJobPools,
                                     &m_mapVUserPools};
    for (const CTAClassPools* pMap : apMaps) {
        if (IHeapList* pHeap = pMap->Lookup(pClass)) return pHeap;
    }
    return NULL;
}

void CTAPools::ReleaseObject(CRTObject* pObject) {
    if (pObject == NULL) return;
    IHeapList* pHeap = HeapOfObject(pObject);
    if (pHeap == NULL) return;
    void* pUnit = pObject->DestructSelf();
    if (pUnit != NULL) pHeap->Free(pUnit);
}

void CTAPools::DestroyAll() {
    if (m_pRS == NULL) return;
    CTAClassPools* apMaps[] = {&m_mapIdentityPools, &m_mapClientPools, &m_mapJobPools,
                               &m_mapVUserPools};
    for (CTAClassPools* pMap : apMaps) {
        POSITION pos = pMap->m_map.GetCount() > 0 ? BEFORE_START_POSITION : NULL;
        while (pos != NULL) {
            void* pKey = NULL;
            void* pHeap = NULL;
            pMap->m_map.GetNext(pos, pKey, pHeap);
            m_pRS->DestroyHeap(static_cast<IHeapList*>(pHeap));
        }
        pMap->m_map.RemoveAll();
    }
    if (m_pPeerPool != NULL) m_pRS->DestroyHeap(m_pPeerPool);
    m_pPeerPool = NULL;
    m_pPeerClass = NULL;
}

CTAPools::PushNode* CTAPools::NewPushNode() {
    if (m_pPushFree == NULL) {
        PushNode* pBlock = static_cast<PushNode*>(calloc(kPushNodesPerBlock, sizeof(PushNode)));
        if (pBlock == NULL) return NULL;
        if (m_pushBlocks.AddTail(pBlock) == nullptr) {
            free(pBlock);
            return NULL;
        }
        // Chain the block's nodes into the free list.
        for (int i = 0; i < kPushNodesPerBlock - 1; ++i) pBlock[i].pNext = &pBlock[i + 1];
        m_pPushFree = pBlock;
    }
    PushNode* pNode = m_pPushFree;
    m_pPushFree = pNode->pNext;
    pNode->pNext = NULL;
    return pNode;
}

BOOL CTAPools::RegisterPushingJobClass(DWORD dwFamily, DWORD dwMsgType, WORD wCmd,
                                       const CRuntimeClass* pClass) {
    if (pClass == NULL || GetPushJobClass(dwFamily, dwMsgType, wCmd) != NULL) return FALSE;
    PushNode* pNode = NewPushNode();
    if (pNode == NULL) return FALSE;
    pNode->dwFamily = dwFamily;
    pNode->dwMsgType = dwMsgType;
    pNode->wCmd = wCmd;
    pNode->pClass = pClass;
    PushNode*& rHead = m_apPush[wCmd % kPushBuckets];
    pNode->pNext = rHead;
    rHead = pNode;
    return TRUE;
}

const CRuntimeClass* CTAPools::GetPushJobClass(DWORD dwFamily, DWORD dwMsgType, WORD wCmd) const {
    for (const PushNode* p = m_apPush[wCmd % kPushBuckets]; p != NULL; p = p->pNext) {
        if (p->dwFamily == dwFamily && p->dwMsgType == dwMsgType && p->wCmd == wCmd)
            return p->pClass;
    }
    return NULL;
}
