// The engine's object pools.
//
// The engine keeps its peers, identities, clients, jobs and RPC users in
// fixed-size heaps, one heap per registered class (peers share one heap): an
// object is constructed in place in a unit of its class's heap and, when its
// last reference goes, destroyed in place and its unit given back. Units go
// back to the system only when the pools are destroyed with the engine.
//
// Besides the pools this file holds the pushing-job table, which maps a
// pushed packet (family, message type, command) to the job class that takes
// it.
#pragma once

#include "clibmisc/sysrsmanager.h"
#include "collection/coll.h"
#include "collection/heaplist.h"
#include "rtobject.h"

// Units per block of a class heap: min(max(1 MiB / object size, 1), nMinUnit).
UINT TAPoolUnitsPerBlock(UINT nObjectSize, LONG nMinUnit);

// One class map: class record -> heap of that class.
class CTAClassPools {
public:
    CTAClassPools();
    ~CTAClassPools();

    CTAClassPools(const CTAClassPools&) = delete;
    CTAClassPools& operator=(const CTAClassPools&) = delete;

    // The heap of the class, NULL when it is not registered here.
    IHeapList* Lookup(const CRuntimeClass* pClass) const;
    UINT GetCount() const;

private:
    friend class CTAPools;
    CClibMapPtrToPtr m_map;
};

class CTAPools {
public:
    // The heaps are made and destroyed through pRS; nMinUnit is the setting
    // "Memory"/"MinUnit".
    CTAPools(ISysRSManager* pRS, LONG nMinUnit);
    // Destroys every heap (DestroyAll).
    ~CTAPools();

    CTAPools(const CTAPools&) = delete;
    CTAPools& operator=(const CTAPools&) = delete;

    CTAClassPools m_mapIdentityPools;
    CTAClassPools m_mapClientPools;
    CTAClassPools m_mapJobPools;
    CTAClassPools m_mapVUserPools;

    // Makes the heap "skep-peers" for every class derived from pPeerClass:
    // units of pPeerClass's object size, min(nMinUnit, 149) per block, at most
    // nMaxPeer units (-1: no limit). A failure is reported as
    // "m_pPeerPool!=NULL"; FALSE then. A second call does nothing (FALSE).
    BOOL CreatePeerPool(const CRuntimeClass* pPeerClass, LONG nMaxPeer);
    IHeapList* GetPeerPool() const { return m_pPeerPool; }

    // Enters the class in the map with a heap named after it. FALSE when the
    // class is already there (its first heap stays) or the heap cannot be
    // made (reported as "pHeapList!=NULL").
    BOOL RegisterPoolsClass(CTAClassPools& map, const CRuntimeClass* pClass);

    // A new object of the class, constructed in a unit of its heap in the
    // map; NULL when the class has no heap there, the heap is exhausted or
    // the class is not made itself (the unit is given back then).
    CRTObject* NewPoolObject(CTAClassPools& map, const CRuntimeClass* pClass);
    // A new peer of the class (which must derive from the peer pool's
    // class and fit its units) in the peer pool; NULL as above.
    CRTObject* NewPeerObject(const CRuntimeClass* pClass);

    // Destroys the object in place and gives its unit back to its heap: a
    // peer to the peer pool, anything else to the heap its own class record
    // has in one of the four maps. An object whose class has no heap is left
    // alone. NULL is ignored.
    void ReleaseObject(CRTObject* pObject);

    // Destroys the heaps of the four maps (which are emptied), then the peer
    // pool. Objects still in them are not destructed.
    void DestroyAll();

    // Pushing-job table. FALSE when an entry of the same family, message type
    // and command exists (or no node could be made).
    BOOL RegisterPushingJobClass(DWORD dwFamily, DWORD dwMsgType, WORD wCmd,
                                 const CRuntimeClass* pClass);
    // The class of a pushed packet, NULL when none is registered.
    const CRuntimeClass* GetPushJobClass(DWORD dwFamily, DWORD dwMsgType, WORD wCmd) const;

    LONG GetMinUnit() const { return m_nMinUnit; }

private:
    struct PushNode {
        PushNode* pNext;
        DWORD dwFamily;
        DWORD dwMsgType;
        WORD wCmd;
        const CRuntimeClass* pClass;
    };
    enum { kPushBuckets = 17, kPushNodesPerBlock = 16 };

    IHeapList* HeapOfObject(CRTObject* pObject) const;
    CRTObject* ConstructIn(IHeapList* pHeap, const CRuntimeClass* pClass);
    PushNode* NewPushNode();

    ISysRSManager* m_pRS;
    LONG m_nMinUnit;
    IHeapList* m_pPeerPool;
    const CRuntimeClass* m_pPeerClass;

    PushNode* m_apPush[kPushBuckets];
    PushNode* m_pPushFree;      // nodes of the current block not yet used
    CClibPtrList m_pushBlocks;  // blocks of kPushNodesPerBlock nodes
};
