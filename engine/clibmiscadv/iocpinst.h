// I/O completion port over Linux epoll.
//
// Sockets are registered with the process-wide socket-context map when they
// are made and bound to a port with a key; overlapped connect, send and
// receive operations are started on them, and any number of threads fetch the
// finished operations from the port.
//
// The port's own I/O threads only watch epoll and mark sockets ready; the
// socket calls of the operations run on the thread that fetches completions,
// so a caller's buffer is only touched by a thread of the caller's choosing.
//
// Readiness: every socket is registered one-shot (EPOLLONESHOT); after a
// report it stays silent until an operation that meets "not ready" re-arms it
// with the union of the directions still wanted. Hang-up, error and the
// peer's half close (EPOLLRDHUP) set the end-of-file bit; a receive goes on
// reading after it until recv returns 0, so the last bytes a peer sent before
// closing are delivered.
//
// Contexts are found by the I/O threads through a slot number and a
// generation number carried in the epoll registration, never by the socket
// number alone: socket numbers are reused as soon as they are closed. A
// socket's descriptor is closed only when the last reference to its context
// is gone, so no thread can ever run a call on a number that already belongs
// to a newer socket.
//
// Lock order: the port mutex may be held when the map's mutex is taken, never
// the other way round.
#pragma once

#include <pthread.h>

#include "iocpqueue.h"
#include "sockcodes.h"
#include "wintypes.h"

struct tagSOCKCNTX;
struct epoll_event;
class CIocpInst;

// Kinds of operation record.
#define IOCP_OP_CONNECT 4
#define IOCP_OP_SEND 8
#define IOCP_OP_RECV 16
#define IOCP_OP_POSTED 64

// The operation header: the first member of every overlapped record handed
// to SockConnectEx, SockSendEx, SockRecvEx and PostQueuedCompletionStatus.
// The port fills it; the owner of the record keeps it alive (and does not
// reuse it) until its completion has been fetched.
typedef struct tagIOCPOPERATION {
    struct tagSOCKCNTX* pCntx;       // the socket's context (a reference is held while posted)
    struct tagIOCPOPERATION* pNext;  // link in the pending list or the completed queue
    DWORD dwType;                    // IOCP_OP_*
    LPBYTE lpBuffer;                 // the bytes to send / room to receive into
    DWORD dwLength;                  // their length
    UINT64 u64Flags;                 // flags given when started (kept only)
    BYTE bDone;                      // finished
    UINT64 u64Key;                   // completion key of the socket (or of the post)
    BYTE bSuccess;                   // finished successfully
    DWORD dwBytes;                   // bytes moved
    DWORD dwError;                   // error code when it failed
} IOCPOPERATION, *LPIOCPOPERATION;

// Readiness bits of a socket context.
#define SOCKREADY_WRITABLE 8
#define SOCKREADY_READABLE 16
#define SOCKREADY_EOF 32

class CIocpInst {
public:
    // dwThreadFlag 0 makes a port without I/O threads (no socket can be
    // bound to it; only posted completions pass). Otherwise epoll is created
    // and min(nThreads, 3) I/O threads are started when nThreads >= 1. When a
    // thread cannot be started the port turns invalid (IsValid() FALSE, no
    // socket can be bound); the threads already running stay until the
    // destructor, which is also when epoll is closed, so they never watch a
    // descriptor number that was handed out again.
    CIocpInst(UINT64 u64Owner, LONG nThreads, DWORD dwThreadFlag, DWORD dwCapacity);
    // Stops the I/O threads (stop flag and an eventfd wake-up), closes epoll,
    // detaches the sockets still bound to the port and drops every queued
    // completion. Records still queued are left finished but undelivered.
    ~CIocpInst();

    CIocpInst(const CIocpInst&) = delete;
    CIocpInst& operator=(const CIocpInst&) = delete;

    // TRUE when the port has epoll (so sockets can be bound to it).
    BOOL IsValid() const { return m_hEpoll >= 0 && !m_bBroken; }
    UINT64 GetOwner() const { return m_u64Owner; }
    DWORD GetCapacity() const { return m_dwCapacity; }
    // I/O threads running (at most 3).
    LONG GetThreadCount() const { return m_nStarted; }
    // TRUE when sockets can be bound: epoll and at least one I/O thread.
    BOOL CanBind() const { return IsValid() && m_nStarted > 0; }

    // Fills the record (not done, key = the socket's key, success set, bytes
    // and error 0) and queues it on the context, so it is tried at the next
    // fetch with the readiness the socket already has. A context whose socket
    // was closed meanwhile ends the record at once with SOCKERR_ABORTED.
    // TRUE; FALSE with SOCKERR_INVALID_HANDLE for a missing record or context.
    BOOL StartOperation(struct tagSOCKCNTX* pCntx, LPIOCPOPERATION pRecord, DWORD dwType,
                        LPBYTE lpBuffer, DWORD dwLength, UINT64 u64Flags, DWORD* pdwError);

    // Queues a completion without record and wakes one waiter.
    BOOL PostPacket(DWORD dwBytes, UINT64 u64Key);
    // Queues the record as a finished, successful completion of kind
    // IOCP_OP_POSTED with the given byte count and key, and wakes one waiter.
    BOOL PostCompletion(LPIOCPOPERATION pRecord, DWORD dwBytes, UINT64 u64Key);

    // Takes one completion, running the socket calls of ready sockets on the
    // calling thread while it looks for one. dwTimeout in ms, 0xFFFFFFFF =
    // no limit. Result: the completion's success flag, with its byte count,
    // key, record (NULL for a posted packet) and error code. Nothing within
    // the time: FALSE, record NULL and SOCKERR_PORT_TIMEOUT.
    BOOL FetchCompletion(DWORD* pdwBytes, UINT64* pu64Key, LPIOCPOPERATION* ppRecord,
                         DWORD dwTimeout, DWORD* pdwError);

    // Used by the socket-context map.
    BOOL Register(struct tagSOCKCNTX* pCntx);
    void Unregister(struct tagSOCKCNTX* pCntx);
    // Ends every pending record of the context with failure, 0 bytes and
    // SOCKERR_ABORTED, queues them as completions and marks the context
    // closed, so records started or being run meanwhile end the same way.
    void AbortOperations(struct tagSOCKCNTX* pCntx);

private:
    struct PostedPacket {
        DWORD dwBytes;
        UINT64 u64Key;
    };

    static void* CommThread(void* lpParam);
    void KqueueLoop();
    // Records a readiness report. Port mutex held.
    void OnReadiness(struct tagSOCKCNTX* pCntx, DWORD dwEpollEvents);
    // Puts the context on the ready list unless it is there. Port mutex held.
    void QueueContext(struct tagSOCKCNTX* pCntx);
    // Runs the socket calls of a detached pending list (no lock held);
    // updates the readiness and collects the directions still wanted.
    static void RunOperations(struct tagSOCKCNTX* pCntx, LPIOCPOPERATION pList, DWORD* pdwReady,
                              DWORD* pdwWanted);
    // Re-arms the registration with the directions wanted added. Port mutex
    // held. FALSE (errno set) when epoll refused.
    BOOL Arm(struct tagSOCKCNTX* pCntx, DWORD dwWanted);
    // Works through one ready context; returns the number of records it
    // finished. Port mutex held on entry and on return.
    LONG ProcessContext(struct tagSOCKCNTX* pCntx);
    // Queues a finished record. Port mutex held.
    void AppendCompleted(LPIOCPOPERATION pRecord);
    void WakeWaiters(LONG nCount);
    // Records the readiness reports of epoll (port mutex not held).
    void TakeEvents(const struct epoll_event* pEvents, int nEvents);
    // A fetching thread with nothing to do waits on epoll itself for up to
    // nMillis (-1: no limit) and records what it reports. Entered and left
    // with the port mutex held; TRUE when something woke it.
    BOOL PollAsFetcher(int nMillis);
    // Wakes the fetching thread that polls, if one does. Port mutex held.
    void WakeFetcher();
    // Port mutex held: ends and queues every record of the list not yet done.
    LONG FinishList(LPIOCPOPERATION* ppFirst, LPIOCPOPERATION* ppLast, DWORD dwError);
    void DropQueues();

    UINT64 m_u64Owner;
    DWORD m_dwCapacity;
    LONG m_nThreads;
    DWORD m_dwThreadFlag;
    pthread_mutex_t m_mutex;
    pthread_cond_t m_cond;
    int m_hEpoll;
    BOOL m_bBroken;  // a thread could not be started: no socket may be bound
    int m_hWakeFd;
    int m_hFetchWakeFd;      // wakes a fetching thread that waits on epoll
    BOOL m_bFetcherPolling;  // a fetching thread waits on epoll (port mutex)
    volatile LONG m_bStop;
    pthread_t m_ahThreads[3];
    LONG m_nStarted;

    TIocpQueue<PostedPacket> m_Posted;
    TIocpQueue<struct tagSOCKCNTX*> m_Ready;
    LPIOCPOPERATION m_pDoneFirst;
    LPIOCPOPERATION m_pDoneLast;
    LONG m_nWaiting;
    // Threads of the socket-context map using the port through one of its
    // sockets; guarded by the map's mutex.
    LONG m_nMapUsers;
    friend class CSockCntxsMapper;
};

// The process-wide map from socket number to socket context.
class CSockCntxsMapper {
public:
    static CSockCntxsMapper& Instance();

    // Registers a new socket: TRUE; FALSE with SOCKERR_INVALID_HANDLE when
    // the number is known already or no context can be had.
    BOOL AddSocket(SOCKET hSocket, DWORD* pdwError);
    // Binds the socket to a port with a key and registers it with the port's
    // epoll. FALSE with SOCKERR_INVALID_HANDLE when the port is missing, has
    // no I/O threads or no epoll, or the socket is unknown or bound already.
    BOOL BindSocket(SOCKET hSocket, CIocpInst* pPort, UINT64 u64Key, DWORD* pdwError);
    // The close path: the socket leaves the map, is unregistered from its
    // port and shut down in both directions; its pending operations end with
    // SOCKERR_ABORTED; its descriptor is closed when the last reference to
    // the context is gone. Unknown sockets are closed at once.
    void RemoveSocket(SOCKET hSocket);

    // The socket's context with a reference added, or NULL.
    struct tagSOCKCNTX* FindContext(SOCKET hSocket);
    // The context in a slot, with a reference added, when its generation is
    // still the one given; else NULL.
    struct tagSOCKCNTX* FindSlot(DWORD dwSlot, DWORD dwGeneration);
    // Drops one reference; the last one frees the context (and closes the
    // descriptor of a socket that was removed).
    void ReleaseContext(struct tagSOCKCNTX* pCntx);
    // Adds a reference to a context the caller already holds one on.
    static void AddRefContext(struct tagSOCKCNTX* pCntx);

    // The port the context is bound to, kept from going away until
    // ReleasePort; NULL when the context is not (or no longer) bound.
    CIocpInst* AcquirePort(struct tagSOCKCNTX* pCntx);
    void ReleasePort(CIocpInst* pPort);
    // Unbinds every context bound to a port that is going away, once no
    // thread uses the port through the map any more; their pending
    // operations end with SOCKERR_ABORTED.
    void DetachPort(CIocpInst* pPort);
    // Contexts alive (sockets registered plus closed ones still referenced).
    LONG GetContextCount();

private:
    CSockCntxsMapper();
    ~CSockCntxsMapper();
    CSockCntxsMapper(const CSockCntxsMapper&) = delete;
    CSockCntxsMapper& operator=(const CSockCntxsMapper&) = delete;

    struct Block;
    struct tagSOCKCNTX* AllocContext();
    void FreeContext(struct tagSOCKCNTX* pCntx);
    struct tagSOCKCNTX* LookupLocked(SOCKET hSocket, struct tagSOCKCNTX*** pppLink);

    pthread_mutex_t m_mutex;
    pthread_cond_t m_cond;  // a port's users dropped to 0
    Block** m_ppBlocks;
    DWORD m_dwBlockSlots;
    struct tagSOCKCNTX** m_ppBuckets;
    LONG m_nLive;
};
