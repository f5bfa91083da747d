// CSkepPeer: one network connection of the client model.
//
// This holds what the model itself works with: the peer's reference count
// and model reference, its lock, its bound caller, its lists of requests and
// completed transactions, its state, and the close path that ends every
// transaction it holds. The connect, send and receive pipeline of a
// connection builds on these.
#pragma once

#include "collection/coll.h"
#include "safevcrt_net.h"
#include "skepcaller.h"
#include "skeppeer_protect.h"

class CSkepPeer : public CSkepCaller, public CSkepPeerProtect {
public:
    explicit CSkepPeer(CSkepCliModel* pModel);
    ~CSkepPeer() override;

    // The peer's own count; the last Release drops the model reference
    // (which may delete the model) and deletes the peer.
    void AddRef() override;
    void Release() override;

    // Texts of steps, states and errors, for logs and the user.
    virtual LPSTR GetStepText(DWORD dwStep, LPSTR lpBuffer, int nSize);
    virtual LPCSTR GetStateText(DWORD dwState);
    virtual LPSTR GetErrorText(DWORD dwErrorType, DWORD dwErrorCode, LPSTR lpBuffer, int nSize);
    // Wire form of requests and answers; the subclass knows the protocol.
    virtual BOOL EncodeRequest(LPSKEPTRANSACTION pTransaction, LPSKEPMSG pReqMsg);
    virtual BOOL DecodeAnswer(LPSKEPTRANSACTION pTransaction, LPSKEPMSG pMsg);
    virtual LONG PacketLength(DWORD cbCapacity, const BYTE* lpBuffer, DWORD cbHeld);
    virtual BOOL AnswerIds(LPSKEPTRANSACTION pRecving, LPSKEPTRANSACTION* ppTransaction,
                           WORD* pwFunction, DWORD* pdwFragment, DWORD* pdwCompletion);
    // Every stage change of a transaction goes through here.
    virtual void SetStep(LPSKEPTRANSACTION pTransaction, DWORD dwStep);
    // Calls OnHeartBeat of the bound caller, with a reference held.
    virtual void OnHeartBeatTimer();
    // Ends the requests that waited longer than the request time-out.
    virtual void OnTimeoutCheck(INT64 tmNow);

    // Takes a reference on the model and copies its option block.
    void SetModel(CSkepCliModel* pModel);
    CSkepCliModel* GetModel() const { return m_pModel; }
    void SetConnectTimeout(DWORD dwMilliseconds);
    // The bound caller with a caller reference, or NULL.
    CSkepClient* GetCaller();

    // Starts connecting to the host (directly or through the proxies of the
    // option block). The caller (not NULL) gets the connecting transaction
    // back through OnTransaction when the connection is made or has failed.
    void Connect(LPCSTR lpszHostLabel, LPCSTR lpszHostAddress, DWORD dwPort, DWORD dwParam,
                 CSkepCaller* pCaller);
    // Encodes a request transaction (kind 6, made by the subclass) and sends
    // it; the transaction's reference passes to the peer, and the caller gets
    // it back through OnTransaction when it has been answered or has failed.
    // FALSE when the encoder refused it (it then completes with library
    // error 14).
    BOOL SendRequest(LPSKEPTRANSACTION pTransaction, CSkepCaller* pCaller);

    // Closes the connection: the connecting transaction, the closing
    // transaction and every request end with the error and reach their
    // callers. With bDiscard the transactions already completed are released
    // on delivery without calling their callers.
    void Close(DWORD dwErrorType, DWORD dwErrorCode, BOOL bDiscard);
    // The request with that number (the one being sent, else a pending one)
    // with a reference for the caller, or NULL. bTake marks the one being
    // sent as answered, or takes a pending one off the pending list (whose
    // reference then passes to the caller).
    LPSKEPTRANSACTION FindTransaction(DWORD dwRequest, BOOL bTake);
    // The same for the oldest request: the first pending one, else the one
    // being sent (for answers that carry no request number).
    LPSKEPTRANSACTION FindOldestTransaction(BOOL bTake);
    LPSKEPMSG TakeMessages(LPSKEPTRANSACTION pTransaction, BOOL bRequestChain);

    // Completions of posted operations, run by an I/O thread of the model
    // with the peer lock held.
    virtual void OnConnectDone(LPSKEPTRANSACTION pTransaction, BOOL bSuccess, DWORD dwError);
    virtual void OnSendDone(LPSKEPTRANSACTION pTransaction, BOOL bSuccess, DWORD dwBytes,
                            DWORD dwError);
    virtual void OnRecvDone(BOOL bFromIo, BOOL bSuccess, DWORD dwBytes, DWORD dwError);
    // The proxy handshake: started once the TCP connect to proxy nProxy
    // (0 or 1) has completed; its sends and replies come back through
    // OnProxySent and OnProxyReply (steps 10-55).
    virtual void StartProxy(LPSKEPTRANSACTION pTransaction, int nProxy);
    virtual void OnProxySent(BOOL bSuccess, DWORD dwBytes, DWORD dwError);
    virtual void OnProxyReply(BOOL bFromIo, BOOL bSuccess, DWORD dwBytes, DWORD dwError);
    // Copies handshake bytes into the transaction's request message, sets
    // the step and posts the first chunk. 0 when the send is pending or
    // done, else the error (the peer is then closed with it).
    DWORD SendProxyData(LPSKEPTRANSACTION pTransaction, DWORD dwStep, const BYTE* lpData,
                        DWORD cbData);

    void Lock() { EnterCriticalSection(&m_lock); }
    void Unlock() { LeaveCriticalSection(&m_lock); }
    CRITICAL_SECTION* GetLock() { return &m_lock; }

    DWORD GetState() const { return __atomic_load_n(&m_dwState, __ATOMIC_ACQUIRE); }
    void SetState(DWORD dwState) { __atomic_store_n(&m_dwState, dwState, __ATOMIC_RELEASE); }
    LONG GetRefCount() const { return __atomic_load_n(&m_nRef, __ATOMIC_SEQ_CST); }
    LONG GetOutstanding() const { return __atomic_load_n(&m_nOutstanding, __ATOMIC_SEQ_CST); }
    SOCKET GetSocket() const { return m_hSocket; }
    DWORD GetConnection() const { return m_dwConnection; }
    LPCSTR GetHostLabel() const { return m_szHostLabel; }
    LPCSTR GetHostAddress() const { return m_szHostAddress; }
    DWORD GetPort() const { return m_dwPort; }
    const IPV6ADDR& GetLocalAddress() const { return m_LocalAddr; }
    const BYTE* GetLocalMac() const { return m_abLocalMac; }
    INT64 GetLastActivity() const { return __atomic_load_n(&m_tmLastActivity, __ATOMIC_RELAXED); }
    // Written by the I/O threads, read by the heartbeat pass.
    void SetLastActivity(INT64 tm) { __atomic_store_n(&m_tmLastActivity, tm, __ATOMIC_RELAXED); }
    // When the other side last sent anything (the connect time until then):
    // what the peer sends itself, heartbeats included, does not move it, so
    // a server that keeps the socket open and stops answering shows here.
    INT64 GetLastReceive() const { return __atomic_load_n(&m_tmLastReceive, __ATOMIC_RELAXED); }
    void SetLastReceive(INT64 tm) { __atomic_store_n(&m_tmLastReceive, tm, __ATOMIC_RELAXED); }
    const SKEPPEEROPT& GetOptions() const { return m_PeerOpt; }

    // Puts a transaction on the completed list (peer lock held); the list
    // takes over one record reference. The caller signals the peer.
    void AddCompleted(LPSKEPTRANSACTION pTransaction);
    // The first completed transaction, taken off the list, or NULL (peer
    // lock held).
    LPSKEPTRANSACTION TakeCompleted();
    // Marks a transaction delivered: lowers the outstanding count.
    void CountDelivered() { InterlockedDecrement(&m_nOutstanding); }

    // Borrows a buffer of the model's size class nClass (the families take
    // their zlib scratch from class 4); its size, 0 when none could be had.
    LPBYTE BorrowSpreadBuffer(int nClass, DWORD* pcbBuffer);
    // Gives back a buffer BorrowSpreadBuffer handed out (NULL is ignored).
    void ReturnSpreadBuffer(int nClass, LPBYTE lpBuffer);

protected:
    friend class CSkepCliModel;
    friend class CSkepClient;

    // Closes the socket and ends every transaction the peer holds with the
    // error (peer lock held).
    void CloseInternal(DWORD dwErrorType, DWORD dwErrorCode);
    // Gives a transaction a result and puts it on the completed list.
    void FailTransaction(LPSKEPTRANSACTION pTransaction, DWORD dwStatus, DWORD dwErrorType,
                         DWORD dwErrorCode);
    // Signals the model that completed transactions wait.
    void Signal();
    // Ends the connection with an error and signals (peer lock held).
    void Abort(DWORD dwState, DWORD dwErrorType, DWORD dwErrorCode);

    // ---- Connect ---------------------------------------------------------
    // Makes the socket, applies the options, binds it to the port and posts
    // the connect to the first hop. FALSE after closing with the error.
    BOOL OpenSocket(LPCSTR lpszHost, DWORD dwPort, DWORD dwStepOptions, DWORD dwStepPosted);
    // The connection is made (and every proxy passed): the closing
    // transaction stands for it, the connecting one is delivered and the
    // receive path starts.
    void EnterConnected();

    // ---- Proxy handshake -------------------------------------------------
    // Proxy nProxy's settings and the hop it is asked to reach: the next
    // configured proxy, else the host (its text cut to 255 characters).
    void ProxyHop(int nProxy, struct tagSKEPPROXYHOP* pHop);
    // Carries out what the handshake decided for proxy nProxy: a request
    // sent, a reply accepted, or the connect ended with the error.
    void FollowProxyStep(int nProxy, int nStep, const struct tagSKEPPROXYOUT& out);
    // Posts the send of the request bytes not yet sent (same step): 0, or
    // the error the peer was closed with.
    DWORD PostProxyChunk();
    // Posts a receive into the free part of the connecting answer buffer.
    void PostProxyReceive();
    // Posts a send or receive of the connecting transaction: 0, or the error
    // the peer was closed with.
    DWORD PostProxyTransfer(BOOL bSend, LPBYTE lpNext, DWORD cb);
    // The reply of proxy nProxy (cbReply bytes at the start of the answer
    // buffer) is accepted: it is dropped and the next hop is asked, or the
    // connection is made.
    void ProxyReplyAccepted(int nProxy, DWORD cbReply);

    // ---- Send ------------------------------------------------------------
    // Queues or starts sending an encoded request (peer lock held).
    void SendTransaction(LPSKEPTRANSACTION pTransaction, CSkepCaller* pCaller, BOOL bAttached);
    // Makes the request the one being sent and posts its first chunk.
    void BeginSending(LPSKEPTRANSACTION pTransaction);
    // Sends or posts the next chunk of m_pSending; FALSE after closing on
    // failure.
    BOOL PostSendChunk();
    // One chunk: sent at once (when bDirect) if the socket takes it, else
    // posted.
    BOOL SendOrPostChunk(BOOL bDirect);
    // Starts the first queued request when nothing is being sent and the
    // pending limit allows it.
    void SendNextQueued();
    BOOL PendingLimitReached();

    // ---- Receive ---------------------------------------------------------
    // The length of the packet at the start of the receive buffer, with the
    // buffer grown to hold it: 0 on an error (the caller closes with 12).
    DWORD NeedFromBuffer();
    // Hands the whole packets held in the receive buffer to their
    // transactions. FALSE after the connection was closed.
    BOOL TakePackets(BOOL* pbTaken);
    // Copies the packet of cbPacket bytes at the start of the receive buffer
    // into the transaction's answer chain and completes it. FALSE after the
    // connection was closed.
    BOOL StorePacket(LPSKEPTRANSACTION pTransaction, DWORD cbPacket, WORD wFunction,
                     DWORD dwFragment, DWORD dwCompletion);
    // Takes the whole packets held in the receive buffer (making the buffer
    // on the first call) and returns the length of the packet now at its
    // start; 0 after the connection was closed.
    DWORD ConsumeReceived();
    // Posts the receive of the rest of that packet (and what fits after it).
    void PostReceive(DWORD cbNeed);

    CSkepCliModel* m_pModel;
    LONG m_nBusy;                 // attached transactions (model lock)
    CSkepClient* m_pBoundCaller;  // holds a caller reference (peer lock)
    CRITICAL_SECTION m_lock;
    LONG m_nRef;
    SKEPPEEROPT m_PeerOpt;
    char m_szHostLabel[256];
    char m_szHostAddress[256];
    DWORD m_dwPort;
    DWORD m_dwConnection;
    SOCKET m_hSocket;
    DWORD m_dwState;
    IPV6ADDR m_LocalAddr;  // taken when the connect succeeds
    BYTE m_abLocalMac[6];  // of the interface that owns the local address
    IPV6ADDR m_RelayAddr;  // the address the relay proxy reported
    // Monotonic milliseconds (GetTickMillis): a change of the wall clock
    // is no silence and no traffic.
    INT64 m_tmLastActivity;
    INT64 m_tmLastReceive;
    LPSKEPTRANSACTION m_pConning;
    LPSKEPTRANSACTION m_pSending;
    LPSKEPTRANSACTION m_pRecving;
    LPSKEPTRANSACTION m_pClosing;
    // The chunk loop of PostSendChunk is running, and a chunk asked for
    // meanwhile waits for it (peer lock).
    BOOL m_bInSendLoop;
    BOOL m_bSendAgain;
    CClibPtrList m_SendQueue;
    CClibPtrList m_PendingList;
    CClibPtrList m_CompletedList;
    INT64 m_tmCreate;  // monotonic seconds
    LONG m_nOutstanding;
};
