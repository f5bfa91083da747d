// CSkepCliModel: the client model both protocol stacks stand on.
//
// It owns the I/O threads and their completion ports, one execute, complete
// and message queue per port, the set of busy peers, the client-to-peer
// binding counts, the list of records posted to the ports, four fixed-size
// record heaps and a heartbeat thread with three timers. Every network
// completion, every completed job and every job message reaches its owner on
// an I/O thread of the model (or on the thread that runs Cleanup).
//
// Locks: the model lock guards the queues, the peer set, the pending-
// operation list and the binding counts. A peer's lock may be held when the
// model lock is taken, never the other way round, and no model lock is held
// while a caller is called back: the delivery loops take the lock only to
// take one entry.
#pragma once

#include "clibmisc/rsmanager.h"
#include "collection/coll.h"
#include "mt.h"
#include "skepcaller.h"
#include "skepjob.h"
#include "skepkeystore.h"
#include "skeppeer.h"
#include "skeptypes.h"

// Language-table strings of start-up failures.
#define SKEP_STR_PORT_FAILED 20282       // "%d": a completion port could not be made
#define SKEP_STR_HEARTBEAT_FAILED 20284  // the heartbeat thread could not be started

// Names of the model's threads (GBK): "通讯线程(SKEP)" and "通讯心跳线程(SKEP)".
#define SKEP_IOTHREAD_NAME "\xCD\xA8\xD1\xB6\xCF\xDF\xB3\xCC(SKEP)"
#define SKEP_HEARTBEAT_NAME "\xCD\xA8\xD1\xB6\xD0\xC4\xCC\xF8\xCF\xDF\xB3\xCC(SKEP)"

class CSkepCliModel;

// One I/O thread.
typedef struct tagSKEPIOTHREAD {
    CSkepCliModel* pModel;
    LONG nIndex;
    THREADRECORD Record;  // handle and bookkeeping of the resource manager
} SKEPIOTHREAD, *LPSKEPIOTHREAD;

class CSkepCliModel : public CSkepKeyStore {
public:
    // pRSManager creates the threads and heaps and keeps their statistics
    // (the owner usually derives from CSysRSManager and passes itself).
    // dwReserved is stored and not used.
    CSkepCliModel(ISysRSManager* pRSManager, DWORD dwReserved);
    // Runs Cleanup, then frees what the model holds.
    virtual ~CSkepCliModel();

    CSkepCliModel(const CSkepCliModel&) = delete;
    CSkepCliModel& operator=(const CSkepCliModel&) = delete;

    // Starts ports, queues, I/O threads, the heartbeat thread (when enabled)
    // and the heaps. FALSE with a text in lpszError when a port or the
    // heartbeat thread could not be had.
    virtual BOOL Startup(LPSTR lpszError, int nSize);
    // Stops the I/O threads and the heartbeat thread, waiting nSeconds
    // before OnShutdownTimeout is called (0: wait without calling it).
    virtual BOOL Shutdown(LONG nSeconds);
    // Stops everything, ends every peer, job and message still held, and
    // frees ports and heaps. The model can be started again afterwards.
    virtual void Cleanup();
    virtual void OnIoError(DWORD dwError) { (void)dwError; }
    // Shutdown waited past its limit; the result becomes Shutdown's.
    virtual BOOL OnShutdownTimeout() { return FALSE; }
    // Every slow timer period: the heartbeat of every connected peer.
    virtual void OnSlowTimer();
    // Every 100 ms.
    virtual void OnTick() {}
    // Every second: the request time-out check of connected peers when on.
    virtual void OnSecondTimer();
    // At most once a second per execute queue: jobs registered longer than
    // the job time-out leave the queue and get OnTimeout.
    virtual void OnQueueTimer(DWORD dwQueue);
    // A completed job without SKEPJOB_OWNED: to the default job queue.
    virtual void OnJobComplete(CSkepJob* pJob);
    // A completed job with SKEPJOB_OWNED.
    virtual void OnJobCompleteOwned(CSkepJob* pJob) { (void)pJob; }

    // The model's own reference count (each peer holds one); the last
    // Release deletes the model.
    LONG AddRef();
    LONG Release();

    // ---- Records -------------------------------------------------------
    LPSKEPTRANSACTION NewTransaction(DWORD dwConnection, DWORD dwKind, DWORD dwParam);
    void AttachTransaction(LPSKEPTRANSACTION pTransaction, CSkepPeer* pPeer, CSkepCaller* pCaller);
    void DetachTransaction(LPSKEPTRANSACTION pTransaction);
    void ReleaseTransaction(LPSKEPTRANSACTION pRecord);
    void AddRefTransaction(LPSKEPTRANSACTION pRecord) { InterlockedIncrement(&pRecord->m_nRef); }
    void QueueOperation(CSkepPeer* pPeer, LPSKEPTRANSACTION pRecord);
    void UnqueueOperation(LPSKEPTRANSACTION pRecord);
    void FinishOperation(LPSKEPTRANSACTION pRecord, CSkepPeer* pPeer, void* posPending);
    LPSKEPMSG NewMessage(DWORD dwSizeClass);
    BOOL BindMessageBuffer(LPSKEPMSG pMsg, DWORD dwSizeClass, DWORD cbKeep);
    BOOL ReserveMessageBuffer(LPSKEPMSG pMsg, DWORD cbNeeded, DWORD cbKeep);
    void FreeMessageChain(LPSKEPMSG pChain);
    LPSKEPMSG TakeMessages(LPSKEPTRANSACTION pTransaction, BOOL bRequestChain);
    // Posts a step-58 signal so that an I/O thread delivers the peer's
    // completed transactions.
    void SignalPeer(CSkepPeer* pPeer);
    // Empties the list (dropping its references) and fills it with the busy
    // peers, or only the connected ones, each with a reference.
    void CollectPeers(CClibPtrList* pList, BOOL bConnectedOnly);
    static void ReleasePeers(CClibPtrList* pList);

    // ---- Jobs ----------------------------------------------------------
    BOOL RegisterJob(CSkepJob* pJob);
    void PostJobMessage(CSkepJob* pJob, UINT_PTR nParam1, UINT_PTR nParam2, UINT_PTR nParam3);
    void CompleteJob(CSkepJob* pJob);

    // ---- Numbers and settings -----------------------------------------
    DWORD NextConnectionNumber();
    DWORD NextRequestNumber();
    DWORD GetPortCount() const { return m_dwPortCount; }
    // The port of an I/O slot; the caller holds the model lock, since
    // Startup and Cleanup change the ports under it.
    DWORD PortOfSlot(DWORD dwSlot) const { return m_dwPortCount == 0 ? 0 : dwSlot % m_dwPortCount; }
    CIocpInst* GetPort(DWORD dwSlot);
    LONG GetRunningThreads() { return __atomic_load_n(&m_nRunningThreads, __ATOMIC_SEQ_CST); }
    DWORD GetBytesSent() { return __atomic_load_n(&m_dwBytesSent, __ATOMIC_RELAXED); }
    // Counts bytes a peer sent without posting them to its port.
    void AddBytesSent(DWORD dwBytes) {
        InterlockedExchangeAdd(reinterpret_cast<LONG*>(&m_dwBytesSent), (LONG)dwBytes);
    }
    DWORD GetBytesRecvd() { return __atomic_load_n(&m_dwBytesRecvd, __ATOMIC_RELAXED); }
    ISysRSManager* GetRSManager() const { return m_pRSManager; }
    CRITICAL_SECTION* GetLock() { return &m_lock; }
    LONG GetRefCount() { return __atomic_load_n(&m_nRef, __ATOMIC_SEQ_CST); }
    // Counts for tests and statistics (model lock taken).
    LONG GetBinderCount(CSkepClient* pClient);
    UINT GetPendingOperationCount();
    UINT GetBusyPeerCount();
    UINT GetRegisteredJobCount();

    void SetThreadCount(DWORD dwThreads) { m_dwThreadCount = dwThreads; }
    void SetPerThreadPorts(BOOL bOn) { m_bPerThreadPorts = bOn ? 1 : 0; }
    void SetJobTimeout(DWORD dwMilliseconds) { m_dwJobTimeout = dwMilliseconds; }
    DWORD GetJobTimeout() const { return __atomic_load_n(&m_dwJobTimeout, __ATOMIC_RELAXED); }
    void SetHeartBeatThread(BOOL bOn) { m_dwHeartBeatThread = bOn ? 1 : 0; }
    void SetSlowTimerPeriod(DWORD dwSeconds) { m_dwSlowTimerPeriod = dwSeconds; }
    DWORD GetSlowTimerPeriod() const { return m_dwSlowTimerPeriod; }
    void SetTimeoutCheck(BOOL bOn) { m_bTimeoutCheck = bOn ? 1 : 0; }
    void SetMaxPendingRequests(LONG nMax) { m_nMaxPendingRequests = nMax; }
    LONG GetMaxPendingRequests() const { return m_nMaxPendingRequests; }
    SKEPPEEROPT& GetDefaultPeerOptions() { return m_DefaultPeerOpt; }
    // The queue completed jobs go to by default (not owned by the model).
    void SetDefaultJobQueue(CSkepJobQueue* pQueue) { m_pDefaultJobQueue = pQueue; }
    CSkepJobQueue* GetDefaultJobQueue() const { return m_pDefaultJobQueue; }

protected:
    friend class CSkepClient;
    friend class CSkepPeer;

    static void* IoThreadProc(void* lpContext);
    static void* HeartBeatProc(void* lpModel);
    void IoThreadLoop(LPSKEPIOTHREAD pThread);
    void HeartBeatLoop(CSingleEvent* pStop);
    // One fetched record, with the peer lock taken around the dispatch.
    void DispatchRecord(LPSKEPIOTHREAD pThread, DWORD dwPort, LPSKEPTRANSACTION pRecord,
                        BOOL bSuccess, DWORD dwBytes, DWORD dwError);
    // Step 58 for one peer: its completed transactions to their callers.
    // Entered and left with the peer lock held.
    void DeliverPeerTransactions(CSkepPeer* pPeer);
    // Step 59 and 60 for one port; the first returns how many jobs it
    // delivered.
    UINT DeliverCompletedJobs(DWORD dwPort, BOOL bCleanup);
    void DispatchJobMessages(DWORD dwPort, BOOL bCleanup);
    void DispatchJobMessage(LPSKEPJOBMSG pMsg, BOOL bCleanup);
    void DeliverJob(CSkepJob* pJob);
    void CleanupJob(CSkepJob* pJob);
    // Posts a signal of the step to a port; a failed post is unqueued.
    BOOL PostSignal(DWORD dwPort, CSkepPeer* pPeer, DWORD dwStep);
    void UpdateBinderCount(CSkepClient* pClient, LONG nChange, CRITICAL_SECTION* pLock);
    void CreateHeaps();
    void DestroyHeaps();
    void FreeMessage(LPSKEPMSG pMsg);
    void StopIoThreads(LONG nSeconds, BOOL* pbTimedOut);
    void FreeQueues();

    ISysRSManager* m_pRSManager;
    DWORD m_dwReserved;
    LONG m_nRef;
    LPSKEPIOTHREAD m_pThreads;
    DWORD m_dwThreadContexts;
    DWORD m_dwThreadCount;
    LONG m_nRunningThreads;
    BYTE m_bPerThreadPorts;
    DWORD m_dwJobTimeout;
    DWORD m_dwHeartBeatThread;
    DWORD m_dwSlowTimerPeriod;
    BYTE m_bTimeoutCheck;
    SKEPPEEROPT m_DefaultPeerOpt;
    CSkepJobQueue* m_pDefaultJobQueue;
    CClibMapPtrToU32 m_mapClient2BinderRefs;
    DWORD m_dwPortCount;
    CClibPtrArray m_ahIOCPs;
    CClibPtrArray m_apExecuteQueues;
    CClibPtrArray m_apCompleteQueues;
    CClibPtrArray m_apMessageQueues;
    CRITICAL_SECTION m_lock;
    LONG m_nMaxPendingRequests;
    CClibPtrHashList m_PeerSet;
    CClibPtrList m_PendingOps;
    CLiteThread m_HeartBeatThread;
    LONG m_dwNextConnection;
    LONG m_dwNextRequest;
    IHeapList* m_pTransactionHeap;  // "skep-transaction"
    IHeapList* m_pMsgHeap;          // "skep-msg"
    IHeapList* m_pMessageHeap;      // "skep-message"
    IHeapList* m_pSignalHeap;       // "skep-signal"
    CSingleEvent m_evThreadExited;  // set by every I/O thread that ends
    INT64 m_tmLastQueueTimer;       // heartbeat thread's last OnQueueTimer (shared ports)
    DWORD m_dwBytesSent;
    DWORD m_dwBytesRecvd;
};
