// The socket context: what the socket-context map and the completion port
// keep for one socket. Private to the completion port and the map.
#pragma once

#include "iocpinst.h"

typedef struct tagSOCKCNTX {
    CSockCntxsMapper* pMapper;
    SOCKET hSocket;
    volatile LONG nRefs;  // 1 at creation; the descriptor is closed when it reaches 0
    BYTE bBound;
    CIocpInst* pPort;
    UINT64 u64Key;
    DWORD dwEvents;  // raised for every readiness report and every started operation
    LPIOCPOPERATION pPendingFirst;
    LPIOCPOPERATION pPendingLast;
    DWORD dwReady;      // SOCKREADY_* (hints: a call is tried when its bit is set)
    DWORD dwQueued;     // the context sits in its port's ready list
    DWORD dwProcessed;  // the event count last worked through

    // Registration with epoll. Guarded by the port mutex.
    DWORD dwArmed;     // EPOLLIN / EPOLLOUT armed since the last report
    BYTE bRegistered;  // added to the port's epoll
    BYTE bClosed;      // removed: records end with SOCKERR_ABORTED

    // Guarded by the map's mutex.
    BYTE bRemoved;  // left the map; the descriptor is closed at the last reference
    DWORD dwSlot;
    DWORD dwGeneration;
    struct tagSOCKCNTX* pHashNext;
    struct tagSOCKCNTX* pFreeNext;
} SOCKCNTX, *LPSOCKCNTX;
