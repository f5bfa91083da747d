// PLEX sockets: blocking-style Connect, Send and Recv over the completion
// port. A CPlexSockModel owns one port and up to 32 I/O threads; each call of
// a CPlexSock starts an overlapped operation, a model thread finishes it, and
// the caller waits for the result with a time-out. What the socket takes or
// already holds when a call comes is moved on the caller's thread at once,
// and a receive first waits on the socket itself, for a few milliseconds at a
// time while bytes keep coming: a reply that is on its way costs no hand-over
// between threads. A quiet socket is then left to the model.
//
// Results of Connect, Send and Recv: 0 or a byte count on success, else a
// negative code: -SOCKERR_NOT_RUNNING (model not running), -SOCKERR_TIMEOUT
// (no result within the time-out), -SOCKERR_CANCELLED (Shutdown), -17000
// (any other wake-up), minus the socket layer's code when the operation could
// not be started, or minus the error it ended with.
//
// A call that returns without its operation's result (time-out, cancel) has
// first closed the socket and waited for the operation to end, so nothing
// touches the caller's buffer after the call returns.
#pragma once

#include <pthread.h>

#include "clibmisc/mt.h"
#include "collection/coll.h"
#include "iocpinst.h"
#include "sysrsmanager.h"

#define PLEX_MAX_THREADS 32
#define PLEX_THREAD_KIND 6
// "通讯线程(PLEX)" in the library's GBK text.
#define PLEX_THREAD_NAME "\xCD\xA8\xD1\xB6\xCF\xDF\xB3\xCC(PLEX)"

// Events of a socket's event group.
#define PLEX_EVENT_CANCEL 0
#define PLEX_EVENT_CONNECT 1
#define PLEX_EVENT_SEND 2
#define PLEX_EVENT_RECV 3

// Operation kinds.
#define PLEX_OP_CONNECT 1
#define PLEX_OP_SEND 2
#define PLEX_OP_RECV 3

class IPlexSock;
class CPlexSock;

class IPlexSockModel {
public:
    virtual ISysRSManager* GetOwner() = 0;
    virtual CIocpInst* GetPort() = 0;
    virtual void AddSocket(IPlexSock* pSock) = 0;
    virtual void RemoveSocket(IPlexSock* pSock) = 0;
    virtual BOOL IsRunning() = 0;
    virtual void BeginIO() = 0;
    virtual void EndIO() = 0;
    virtual ~IPlexSockModel() {}
};

class IPlexSock {
public:
    virtual BOOL IsValid() = 0;
    virtual void SetConnectTimeout(DWORD dwSeconds) = 0;
    virtual void SetSendTimeout(DWORD dwSeconds) = 0;
    // 0xFFFFFFFF: no limit.
    virtual void SetRecvTimeout(DWORD dwSeconds) = 0;
    virtual void Shutdown() = 0;
    virtual LONG Connect(LPCSTR lpszHost, WORD wPort) = 0;
    virtual LONG Send(const void* lpBuffer, DWORD dwLength) = 0;
    virtual LONG Recv(void* lpBuffer, DWORD dwMinimum, DWORD dwCapacity) = 0;
    virtual void Close() = 0;
    virtual ~IPlexSock() {}
};

class CPlexSockModel : public IPlexSockModel {
public:
    // pOwner starts and books the threads (NULL: plain threads); the thread
    // count is capped at 32.
    CPlexSockModel(ISysRSManager* pOwner, DWORD dwThreads);
    ~CPlexSockModel() override;

    CPlexSockModel(const CPlexSockModel&) = delete;
    CPlexSockModel& operator=(const CPlexSockModel&) = delete;

    // Creates the port and starts the threads. FALSE when the port cannot be
    // made or the model was started already.
    BOOL Startup();
    // Stops the threads, cancels every socket, finishes the operations still
    // pending and destroys the port.
    void Shutdown();

    ISysRSManager* GetOwner() override { return m_pOwner; }
    CIocpInst* GetPort() override { return __atomic_load_n(&m_hSockIOCP, __ATOMIC_ACQUIRE); }
    void AddSocket(IPlexSock* pSock) override;
    void RemoveSocket(IPlexSock* pSock) override;
    BOOL IsRunning() override;
    void BeginIO() override;
    void EndIO() override;

    DWORD GetThreadCount() const { return m_dwThreads; }
    LONG GetRunningThreads() const { return __atomic_load_n(&m_nRunning, __ATOMIC_ACQUIRE); }
    LONG GetPendingIO() const { return __atomic_load_n(&m_nPendingIO, __ATOMIC_ACQUIRE); }

private:
    struct ThreadSlot {
        THREADRECORD record;
        CPlexSockModel* pModel;
    };

    static void* IoThread(void* lpSlot);
    void RunThread(ThreadSlot* pSlot);
    void StopThreads();
    void Dispatch(BOOL bSuccess, DWORD dwBytes, UINT64 u64Key, LPIOCPOPERATION pRecord,
                  DWORD dwError);

    ISysRSManager* m_pOwner;
    DWORD m_dwThreads;
    CIocpInst* m_hSockIOCP;
    ThreadSlot m_aThreads[PLEX_MAX_THREADS];
    DWORD m_dwStarted;
    volatile LONG m_nRunning;
    CRITICAL_SECTION m_lock;
    CClibPtrHashList m_Sockets;
    volatile LONG m_nPendingIO;
};

class CPlexSock : public IPlexSock {
public:
    // Registers itself with the model. dwValue and bFlag are kept for the
    // creator.
    CPlexSock(IPlexSockModel* pModel, DWORD dwValue, BOOL bFlag);
    ~CPlexSock() override;

    CPlexSock(const CPlexSock&) = delete;
    CPlexSock& operator=(const CPlexSock&) = delete;

    BOOL IsValid() override;
    void SetConnectTimeout(DWORD dwSeconds) override { m_dwConnectTimeout = dwSeconds; }
    void SetSendTimeout(DWORD dwSeconds) override { m_dwSendTimeout = dwSeconds; }
    void SetRecvTimeout(DWORD dwSeconds) override { m_dwRecvTimeout = dwSeconds; }
    // Wakes every blocked call with -SOCKERR_CANCELLED and shuts the socket
    // down in both directions (once).
    void Shutdown() override;
    LONG Connect(LPCSTR lpszHost, WORD wPort) override;
    // The whole length, sent in as many pieces as the system takes.
    LONG Send(const void* lpBuffer, DWORD dwLength) override;
    // Returns once at least min(dwMinimum, dwCapacity) bytes came (at most
    // dwCapacity), or with fewer when the peer closed.
    LONG Recv(void* lpBuffer, DWORD dwMinimum, DWORD dwCapacity) override;
    // Closes the socket (pending operations end with SOCKERR_ABORTED) and
    // waits until none is pending.
    void Close() override;

    // Called by the model's threads with each finished operation.
    void OnIoComplete(BOOL bSuccess, DWORD dwBytes, DWORD dwError, LPIOCPOPERATION pRecord);

    // The value and flag given at construction, for the creator.
    DWORD GetValue() const { return m_dwValue; }
    BOOL GetFlag() const { return m_bFlag; }

private:
    struct PlexOp {
        IOCPOPERATION hdr;  // first: the port hands this address back
        DWORD dwKind;
    };

    // Accounts for a started operation (model and socket counts).
    void BeginOp();
    void EndOp();
    // Waits for the kind's event or the cancel event; maps the outcome.
    LONG WaitResult(LONG nEvent, DWORD dwSeconds, const volatile LONG* pnResult);
    // What the socket takes or holds right now is moved on the caller's
    // thread, without a round trip through the model's threads. TRUE with
    // the call's result once it is complete (or failed); FALSE when the rest
    // must wait for an overlapped operation. Never tried after Shutdown, so a
    // cancelled socket answers every call with the cancel code as before.
    BOOL SendNow(LONG* pnResult);
    BOOL RecvNow(LONG* pnResult);
    // Waits briefly on the socket for the bytes RecvNow still lacks (see
    // RecvNow for the result).
    BOOL RecvWaiting(LONG* pnResult);
    BOOL IsShutDownAndOpen();
    BOOL StartSend(DWORD* pdwError);
    BOOL StartRecv(DWORD* pdwError);

    IPlexSockModel* m_pModel;
    DWORD m_dwValue;
    SOCKET m_hSocket;  // changed under m_mutex
    BOOL m_bShutdown;
    CMultiEvent* m_pEvents;
    DWORD m_dwConnectTimeout;
    DWORD m_dwSendTimeout;
    DWORD m_dwRecvTimeout;

    // Guards the socket number, the event group pointer and the pending
    // count, so Shutdown (from the model) never meets a half-closed socket
    // and Close can wait for the pending operations to end.
    pthread_mutex_t m_mutex;
    pthread_cond_t m_cond;
    LONG m_nPending;

    // Connect state.
    PlexOp m_ConnectOp;
    volatile LONG m_nConnectResult;
    // Send state.
    DWORD m_dwSendRemaining;
    const BYTE* m_pSendBuffer;
    PlexOp m_SendOp;
    volatile LONG m_nSendResult;
    DWORD m_dwSendTotal;
    // Receive state.
    DWORD m_dwRecvRequested;
    BYTE* m_pRecvBuffer;
    PlexOp m_RecvOp;
    volatile LONG m_nRecvResult;
    DWORD m_dwRecvMinimum;
    DWORD m_dwRecvReceived;
    BOOL m_bFlag;
};
