// Callers of the client model: the reference-counted objects that network
// operations, job messages and completions are delivered to (peers, clients
// and jobs), and the client, which is bound to at most one peer.
#pragma once

#include "gnu2win.h"
#include "skeptypes.h"

class CSkepCliModel;
class CSkepPeer;

// Takes and drops caller references with the place of the call, for the
// reference bookkeeping of clients and jobs.
#define SKEP_ADDREF(p) (p)->AddRefCaller(__FILE__, __LINE__)
#define SKEP_DELREF(p) (p)->DelRefCaller(__FILE__, __LINE__)

class CSkepCaller {
public:
    CSkepCaller() : m_dwIoSlot(0) {}
    virtual ~CSkepCaller() {}

    CSkepCaller(const CSkepCaller&) = delete;
    CSkepCaller& operator=(const CSkepCaller&) = delete;

    // A transaction this object is the caller of has completed (I/O thread).
    virtual void OnTransaction(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction);
    // A job message posted to this object is dispatched: bCleanup 0 on an
    // I/O thread, 1 while the model is being cleaned up.
    virtual void OnMessage(BOOL bCleanup, UINT_PTR nParam1, UINT_PTR nParam2, UINT_PTR nParam3);
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual void DeleteThis() { delete this; }

    DWORD GetIoSlot() const { return __atomic_load_n(&m_dwIoSlot, __ATOMIC_RELAXED); }
    void SetIoSlot(DWORD dwSlot) { __atomic_store_n(&m_dwIoSlot, dwSlot, __ATOMIC_RELAXED); }

protected:
    // Chooses the completion port and queues serving this object: slot
    // modulo the number of ports.
    DWORD m_dwIoSlot;
};

class CSkepClient : public CSkepCaller {
public:
    explicit CSkepClient(CSkepCliModel* pModel);
    // A client still bound to a peer is reported ("m_pPeer==NULL").
    ~CSkepClient() override;

    void AddRef() override { AddRefCaller(__FILE__, __LINE__); }
    void Release() override { DelRefCaller(__FILE__, __LINE__); }

    virtual LONG AddRefCaller(LPCSTR lpszFile, int nLine);
    // At zero the client deletes itself (DeleteThis).
    virtual LONG DelRefCaller(LPCSTR lpszFile, int nLine);
    // Called by the bound peer on each heartbeat tick.
    virtual void OnHeartBeat() {}
    // Binds no peer.
    virtual void DetachPeer() { AttachPeer(nullptr, nullptr); }

    // Binds the client to a peer (or to none), unbinding the one bound so
    // far, and keeps the model's count of peers bound to the client. pLock
    // guards the client's peer field and the count (the model lock when
    // NULL). Peer locks are taken one after the other and never while pLock
    // is held, so the order "peer lock, then model lock" is kept.
    void AttachPeer(CSkepPeer* pPeer, CRITICAL_SECTION* pLock);
    // The bound peer with a reference added, or NULL.
    CSkepPeer* GetPeer(CRITICAL_SECTION* pLock);
    void SetModel(CSkepCliModel* pModel) { m_pModel = pModel; }
    CSkepCliModel* GetModel() const { return m_pModel; }
    LONG GetRefCount() const { return __atomic_load_n(&m_nRef, __ATOMIC_SEQ_CST); }

protected:
    CRITICAL_SECTION* ChooseLock(CRITICAL_SECTION* pLock);

    CSkepCliModel* m_pModel;
    LONG m_nRef;
    CSkepPeer* m_pPeer;
};
