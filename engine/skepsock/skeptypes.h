// Records and constants of the client model: transactions, messages, job
// messages and signals (all taken from the model's fixed-size heaps), the
// peer option block, and the numbers of kinds, steps, flags and results.
#pragma once

#include "iocpinst.h"
#include "sockapi.h"
#include "wintypes.h"

class CSkepCaller;
class CSkepPeer;

// Kinds of transaction record (m_eTransaction).
#define SKEP_TRANSACTION_NULL 0
#define SKEP_TRANSACTION_SIGNAL 1
#define SKEP_TRANSACTION_JOBMSG 2
#define SKEP_TRANSACTION_CONNECTING 3
#define SKEP_TRANSACTION_RECVING 5
#define SKEP_TRANSACTION_REQUEST 6
#define SKEP_TRANSACTION_ANSWER 7
#define SKEP_TRANSACTION_CLOSING 8

// Transaction flags (m_wFlags). Bits 2 and 3 belong to the peer's encoder.
#define SKEP_TRANSFLAG_COMPOSITE 0x0001  // several answers, each delivered as it comes
#define SKEP_TRANSFLAG_NOANSWER 0x0002   // no answer expected

// Steps: the stage of the operation a record stands for. Connect and proxy
// steps (1-55) belong to the peer; the I/O threads dispatch on these.
#define SKEP_STEP_CONNECT_POSTED 9
#define SKEP_FIRST_PROXYEVT 10
#define SKEP_LAST_PROXYEVT 55
#define SKEP_STEP_SENDING 56
#define SKEP_STEP_RECVING 57
#define SKEP_STEP_SIGNAL_PEER 58      // deliver a peer's completed transactions
#define SKEP_STEP_SIGNAL_JOBS 59      // deliver the completed jobs of a port
#define SKEP_STEP_SIGNAL_MESSAGES 60  // dispatch the job messages of a port

// Transaction status (m_dwStatus).
#define SKEP_STATUS_NONE 0
#define SKEP_STATUS_CLOSED_UNDELIVERED 1  // the connection ended after completion, before delivery
#define SKEP_STATUS_CLOSED_SENT 2         // the connection ended after the request was sent
#define SKEP_STATUS_FAILED 3              // failed before or while the request was sent
#define SKEP_STATUS_NO_ANSWER 4           // ended without answer
#define SKEP_STATUS_TIMED_OUT 5           // ended without answer by the request time-out

// Error types of a result.
#define SKEP_ERRTYPE_SYSTEM 1   // an error number or a socket code
#define SKEP_ERRTYPE_LIBRARY 2  // a library code (below)

// Library error codes.
#define SKEP_LIBERR_NOT_COMPOSITE 1
#define SKEP_LIBERR_HAS_SOCKET 2
#define SKEP_LIBERR_CLEANUP 5
#define SKEP_LIBERR_PACKET 12
#define SKEP_LIBERR_NOT_CONNECTED 13
#define SKEP_LIBERR_ENCODE 14
#define SKEP_LIBERR_REQUEST_TIMEOUT 20
#define SKEP_LIBERR_NO_BUFFER 22

// Peer states.
#define SKEP_PEER_NEW 0
#define SKEP_PEER_CONNECT_FAILED 1
#define SKEP_PEER_CONNECTED 2
#define SKEP_PEER_CLOSED 3

// Size class meaning "no buffer".
#define SKEP_NO_SIZECLASS ((DWORD)-1)

// One message of a request or answer chain.
typedef struct tagSKEPMSG {
    LPBYTE m_lpBuffer;      // buffer, or NULL
    DWORD m_cbBufMax;       // its capacity
    DWORD m_dwSizeClass;    // size class of the buffer; SKEP_NO_SIZECLASS for none
    DWORD m_cbUsed;         // used length
    DWORD m_cbBody;         // body length (written by the decoder)
    WORD m_wFunction;       // function number
    DWORD m_dwFragment;     // fragment byte
    DWORD m_dwCompletion;   // completion byte; below 100: more answers follow
    INT64 m_tmTransfer;     // transfer start (ms)
    DWORD m_cbSentOrRecvd;  // bytes moved so far
    BYTE m_bDone;           // transfer finished
    INT64 m_tmDone;         // when (ms)
    struct tagSKEPMSG* m_pNext;
    BYTE m_bDecoded;  // the peer's decoder has made the body plain
    BYTE m_bHandled;  // the job's answer handler is done with it
} SKEPMSG, *LPSKEPMSG;

// Every record posted to a completion port starts with the port's operation
// header; transactions, job messages and signals share this layout.
typedef struct tagSKEPTRANSACTION {
    IOCPOPERATION m_Ovl;           // the port's operation header
    DWORD m_eTransaction;          // SKEP_TRANSACTION_*
    DWORD m_dwParam;               // given at creation
    INT64 m_tmCreate;              // ms
    LONG m_nRef;                   // record references (starts at 1)
    DWORD m_dwStep;                // stage of the operation
    BYTE m_bCanceled;              // a completion of this record is not dispatched
    BYTE m_bNoDelivery;            // released on delivery without calling its caller
    void* m_posPendingOvl;         // node in the model's pending-operation list
    CSkepPeer* m_pOvlPeer;         // peer reference held while posted
    LONG m_nInqueueRef;            // times queued for delivery
    CSkepCaller* m_pCaller;        // holds a caller reference while attached
    CSkepPeer* m_pPeer;            // holds a peer reference while attached
    INT64 m_tmAttach;              // ms
    INT64 m_tmDeliver;             // ms
    BYTE m_bWaiting;               // awaiting its answer
    BYTE m_bAnsweredWhileSending;  // the answer came before the send finished
    LPSKEPMSG m_pReqMsg;           // request chain
    LPSKEPMSG m_pAnsMsg;           // answer chain
    DWORD m_dwConnection;          // connection number
    DWORD m_dwRequest;             // request number
    SOCKTRANSFER m_Transfer;       // what the last send or receive posted
    WORD m_wFlags;                 // SKEP_TRANSFLAG_*
    DWORD m_dwStatus;              // SKEP_STATUS_*
    DWORD m_dwErrorType;           // SKEP_ERRTYPE_*
    DWORD m_dwErrorCode;
    WORD m_wFunction;  // function number of a request
} SKEPTRANSACTION, *LPSKEPTRANSACTION;

// A job message (heap "skep-message"): kind SKEP_TRANSACTION_JOBMSG.
typedef struct tagSKEPJOBMSG : SKEPTRANSACTION {
    DWORD m_bOwnsRef;        // the record holds a reference on its target
    CSkepCaller* m_pTarget;  // the job the message is for
    INT64 m_tmPost;
    INT64 m_tmDispatch;
    UINT_PTR m_aParams[3];
} SKEPJOBMSG, *LPSKEPJOBMSG;

// A signal (heap "skep-signal"): kind SKEP_TRANSACTION_SIGNAL with step 58,
// 59 or 60.
typedef struct tagSKEPSIGNAL : SKEPTRANSACTION {
} SKEPSIGNAL, *LPSKEPSIGNAL;

// Options of a peer, copied from the model's defaults into every new peer.
typedef struct tagSKEPPEEROPT {
    BYTE bLinger;          // SO_LINGER on, 0 seconds
    BYTE bReuseAddr;       // SO_REUSEADDR
    BYTE bNoDelay;         // TCP_NODELAY
    BYTE bFourthFlag;      // passed to the socket wrapper, not applied
    LONG nSendBufSize;     // applied when 1 or more
    LONG nRecvBufSize;     // applied when 1 or more
    DWORD dwMaxSendChunk;  // -1: none
    DWORD dwMaxRecvChunk;  // -1: none
    LONG nCompressMode;
    LONG nCompressMinSize;
    LONG anProxyType[2];  // 0: none
    char aszProxyHost[2][32];
    WORD awProxyPort[2];
    BYTE abProxyAuth[2];
    char aszProxyUser[2][32];
    char aszProxyPassword[2][32];
    char szProxyDomain[128];
    BYTE bProxyResolves;  // the proxy resolves host names
    char szProxyExclusions[260];
    DWORD dwConnectTimeout;  // ms
    DWORD dwBalanceTimeout;  // ms
    DWORD dwRequestTimeout;  // ms; 0: none
} SKEPPEEROPT, *LPSKEPPEEROPT;

// The defaults of a new model.
void SkepDefaultPeerOptions(LPSKEPPEEROPT pOpt);
