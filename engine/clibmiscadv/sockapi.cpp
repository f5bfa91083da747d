// Socket and completion-port wrappers: thin calls into the socket-context
// map and the completion port, each reporting its failure through an error
// code.
#include "sockapi.h"

#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <new>

#include "safevcrt.h"
#include "safevcrt_time.h"
#include "sockcntx.h"

namespace {

void ClearError(DWORD* pdwError) {
    if (pdwError != NULL) *pdwError = 0;
}

void SetError(DWORD* pdwError, DWORD dwError) {
    if (pdwError != NULL) *pdwError = dwError;
}

// TRUE when a system call returned 0; otherwise its errno goes to the caller.
BOOL SucceededOrErrno(int nResult, DWORD* pdwError) {
    if (nResult == 0) return TRUE;
    SetError(pdwError, (DWORD)errno);
    return FALSE;
}

BOOL IsWouldBlock(int nError) {
    return nError == EAGAIN || nError == EWOULDBLOCK || nError == EINTR;
}

// Starts an overlapped operation on a registered, bound socket.
BOOL PostOperation(SOCKET hSocket, LPIOCPOPERATION pRecord, DWORD dwType, LPBYTE lpBuffer,
                   DWORD dwLength, DWORD* pdwError) {
    CSockCntxsMapper& mapper = CSockCntxsMapper::Instance();
    SOCKCNTX* pCntx = pRecord != NULL ? mapper.FindContext(hSocket) : NULL;
    CIocpInst* pPort = mapper.AcquirePort(pCntx);
    if (pPort == NULL) {
        mapper.ReleaseContext(pCntx);
        SetError(pdwError, SOCKERR_INVALID_HANDLE);
        return FALSE;
    }
    DWORD dwError = 0;
    const BOOL bStarted =
        pPort->StartOperation(pCntx, pRecord, dwType, lpBuffer, dwLength, 0, &dwError);
    mapper.ReleasePort(pPort);
    mapper.ReleaseContext(pCntx);
    SetError(pdwError, bStarted ? SOCKERR_IO_PENDING : dwError);
    return bStarted;
}

}  // namespace

// ---- Completion ports ------------------------------------------------------

CIocpInst* CreateIoCompletionPort(UINT64 u64Owner, LONG nConcurrency, DWORD dwCapacity,
                                  DWORD dwFlag, DWORD* pdwError) {
    (void)nConcurrency;
    ClearError(pdwError);
    CIocpInst* pPort = new (std::nothrow) CIocpInst(u64Owner, 1, dwFlag, dwCapacity);
    if (pPort == NULL || (dwFlag != 0 && !pPort->CanBind())) {
        delete pPort;
        SetError(pdwError, SOCKERR_PORT_CREATE);
        return NULL;
    }
    return pPort;
}

void CloseCompletionPort(CIocpInst* pPort) { delete pPort; }

BOOL BindSocketToPort(SOCKET hSocket, CIocpInst* pPort, UINT64 u64Key, LONG nConcurrency,
                      DWORD* pdwError) {
    (void)nConcurrency;
    ClearError(pdwError);
    if (hSocket < 0) {
        SetError(pdwError, SOCKERR_INVALID_HANDLE);
        return FALSE;
    }
    return CSockCntxsMapper::Instance().BindSocket(hSocket, pPort, u64Key, pdwError);
}

BOOL GetQueuedCompletionStatus(CIocpInst* pPort, DWORD* pdwBytes, UINT64* pu64Key,
                               LPIOCPOPERATION* ppRecord, LONG nTimeout, DWORD* pdwError) {
    ClearError(pdwError);
    if (pPort == NULL) {
        if (ppRecord != NULL) *ppRecord = NULL;
        SetError(pdwError, SOCKERR_INVALID_HANDLE);
        return FALSE;
    }
    const DWORD dwTimeout = nTimeout < 0 ? 0xFFFFFFFF : (DWORD)nTimeout;
    return pPort->FetchCompletion(pdwBytes, pu64Key, ppRecord, dwTimeout, pdwError);
}

BOOL PostQueuedCompletionStatus(CIocpInst* pPort, DWORD dwBytes, UINT64 u64Key,
                                LPIOCPOPERATION pRecord, DWORD* pdwError) {
    ClearError(pdwError);
    if (pPort == NULL) {
        SetError(pdwError, SOCKERR_INVALID_HANDLE);
        return FALSE;
    }
    if (pRecord != NULL) return pPort->PostCompletion(pRecord, dwBytes, u64Key);
    return pPort->PostPacket(dwBytes, u64Key);
}

// ---- Sockets ---------------------------------------------------------------

SOCKET SockCreate(int nFamily, BOOL bStream, int nFlag, DWORD* pdwError) {
    (void)nFlag;
    ClearError(pdwError);
    const int nDomain = (nFamily == 0 || nFamily == AF_INET) ? AF_INET : AF_INET6;
    const SOCKET hSocket = socket(nDomain, (bStream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC,
                                  bStream ? IPPROTO_TCP : IPPROTO_UDP);
    if (hSocket < 0) {
        SetError(pdwError, (DWORD)errno);
        return INVALID_SOCKET;
    }
    if (!CSockCntxsMapper::Instance().AddSocket(hSocket, pdwError)) {
        close(hSocket);
        return INVALID_SOCKET;
    }
    return hSocket;
}

BOOL SockSetOpt(SOCKET hSocket, int nLevel, int nOption, const void* lpValue, int nLength,
                DWORD* pdwError) {
    ClearError(pdwError);
    if (nOption == -1) return TRUE;
    if (nLevel == SOL_SOCKET &&
        (nOption == SO_SNDBUF || nOption == SO_RCVBUF || nOption == SO_DEBUG))
        return TRUE;
    return SucceededOrErrno(setsockopt(hSocket, nLevel, nOption, lpValue, (socklen_t)nLength),
                            pdwError);
}

BOOL SockBind(SOCKET hSocket, const struct sockaddr* lpAddr, int nLength, DWORD* pdwError) {
    ClearError(pdwError);
    return SucceededOrErrno(bind(hSocket, lpAddr, (socklen_t)nLength), pdwError);
}

BOOL SockSetNonBlocking(SOCKET hSocket, BOOL bOn, DWORD* pdwError) {
    ClearError(pdwError);
    const int nFlags = fcntl(hSocket, F_GETFL, 0);
    if (nFlags < 0 ||
        fcntl(hSocket, F_SETFL, bOn ? (nFlags | O_NONBLOCK) : (nFlags & ~O_NONBLOCK)) != 0) {
        SetError(pdwError, (DWORD)errno);
        return FALSE;
    }
    return TRUE;
}

BOOL SockConnect(SOCKET hSocket, const struct sockaddr* lpAddr, int nLength, DWORD* pdwError) {
    ClearError(pdwError);
    return SucceededOrErrno(connect(hSocket, lpAddr, (socklen_t)nLength), pdwError);
}

namespace {

int SendWithFlags(SOCKET hSocket, const void* lpBuffer, int nLength, int nFlags, DWORD* pdwError) {
    ClearError(pdwError);
    const ssize_t n = send(hSocket, lpBuffer, nLength < 0 ? 0 : (size_t)nLength, nFlags);
    if (n < 0) {
        const int nError = errno;
        SetError(pdwError, IsWouldBlock(nError) ? SOCKERR_WOULD_BLOCK : (DWORD)nError);
        return -1;
    }
    return (int)n;
}

}  // namespace

int SockSend(SOCKET hSocket, const void* lpBuffer, int nLength, DWORD* pdwError) {
    return SendWithFlags(hSocket, lpBuffer, nLength, MSG_NOSIGNAL, pdwError);
}

int SockSendNow(SOCKET hSocket, const void* lpBuffer, int nLength, BOOL bMore, DWORD* pdwError) {
    return SendWithFlags(hSocket, lpBuffer, nLength,
                         MSG_NOSIGNAL | MSG_DONTWAIT | (bMore ? MSG_MORE : 0), pdwError);
}

int SockRecv(SOCKET hSocket, void* lpBuffer, int nLength, DWORD* pdwError) {
    ClearError(pdwError);
    const ssize_t n = recv(hSocket, lpBuffer, nLength < 0 ? 0 : (size_t)nLength, 0);
    if (n < 0) {
        const int nError = errno;
        SetError(pdwError, IsWouldBlock(nError) ? SOCKERR_WOULD_BLOCK : (DWORD)nError);
        return -1;
    }
    if (n == 0) SetError(pdwError, SOCKERR_PEER_CLOSED);
    return (int)n;
}

void SockClose(SOCKET hSocket) {
    if (hSocket < 0) return;
    CSockCntxsMapper::Instance().RemoveSocket(hSocket);
}

BOOL SockConnectEx(SOCKET hSocket, const struct sockaddr* lpAddr, int nLength,
                   LPIOCPOPERATION pRecord, DWORD* pdwError) {
    ClearError(pdwError);
    CSockCntxsMapper& mapper = CSockCntxsMapper::Instance();
    SOCKCNTX* pCntx = mapper.FindContext(hSocket);
    CIocpInst* pPort = mapper.AcquirePort(pCntx);
    const BOOL bKnown = pPort != NULL;
    mapper.ReleasePort(pPort);
    mapper.ReleaseContext(pCntx);
    if (!bKnown || pRecord == NULL) {
        SetError(pdwError, SOCKERR_INVALID_HANDLE);
        return FALSE;
    }
    if (!SockSetNonBlocking(hSocket, TRUE, pdwError)) return FALSE;
    if (connect(hSocket, lpAddr, (socklen_t)nLength) != 0 && errno != EINPROGRESS &&
        errno != EINTR) {
        SetError(pdwError, (DWORD)errno);
        return FALSE;
    }
    return PostOperation(hSocket, pRecord, IOCP_OP_CONNECT, NULL, 0, pdwError);
}

BOOL SockSendEx(SOCKET hSocket, LPSOCKTRANSFER pTransfer, LPIOCPOPERATION pRecord,
                DWORD* pdwError) {
    ClearError(pdwError);
    if (pTransfer == NULL) {
        SetError(pdwError, SOCKERR_INVALID_HANDLE);
        return FALSE;
    }
    pTransfer->dwPosted = pTransfer->dwRemaining;
    return PostOperation(hSocket, pRecord, IOCP_OP_SEND, pTransfer->lpNext, pTransfer->dwRemaining,
                         pdwError);
}

BOOL SockRecvEx(SOCKET hSocket, LPSOCKTRANSFER pTransfer, LPIOCPOPERATION pRecord,
                DWORD* pdwError) {
    ClearError(pdwError);
    if (pTransfer == NULL) {
        SetError(pdwError, SOCKERR_INVALID_HANDLE);
        return FALSE;
    }
    pTransfer->dwPosted = pTransfer->dwRemaining;
    return PostOperation(hSocket, pRecord, IOCP_OP_RECV, pTransfer->lpNext, pTransfer->dwRemaining,
                         pdwError);
}

void UpdateConnectContext(SOCKET hSocket) { (void)hSocket; }

// ---- Blocking helpers ------------------------------------------------------

int SockSendAll(SOCKET hSocket, const void* lpBuffer, int nLength, DWORD* pdwError) {
    ClearError(pdwError);
    const BYTE* p = static_cast<const BYTE*>(lpBuffer);
    int nLeft = nLength < 0 ? 0 : nLength;
    while (nLeft > 0) {
        DWORD dwError = 0;
        const int n = SockSend(hSocket, p, nLeft, &dwError);
        if (n < 0) {
            if (dwError != SOCKERR_WOULD_BLOCK) {
                SetError(pdwError, dwError);
                return -1;
            }
            // No room: wait (at most 10 ms) until there is some.
            struct pollfd pfd = {hSocket, POLLOUT, 0};
            poll(&pfd, 1, 10);
            continue;
        }
        p += n;
        nLeft -= n;
    }
    return 0;
}

int SockRecvWait(SOCKET hSocket, void* lpBuffer, int nSize, int nHeld, int nWanted,
                 int nWaitSeconds, DWORD* pdwError) {
    ClearError(pdwError);
    BYTE* pBuffer = static_cast<BYTE*>(lpBuffer);
    if (nWanted > nSize) nWanted = nSize;
    if (nHeld >= nWanted) return nHeld;
    const INT64 nStart = GetTickMillis();
    for (;;) {
        const INT64 nSpent = GetTickMillis() - nStart;
        if (nSpent >= 10000) {
            SetError(pdwError, SOCKERR_TIMEOUT);
            return 0;
        }
        // poll rather than select: a descriptor above FD_SETSIZE must not
        // write past the set.
        INT64 nWait = (INT64)(nWaitSeconds < 0 ? 0 : nWaitSeconds) * 1000;
        if (nWait > 10000 - nSpent) nWait = 10000 - nSpent;
        struct pollfd pfd = {hSocket, POLLIN, 0};
        int nReady;
        do {
            nReady = poll(&pfd, 1, (int)nWait);
        } while (nReady < 0 && errno == EINTR);
        if (nReady <= 0) {
            if (nReady == 0 && GetTickMillis() - nStart >= 10000) {
                SetError(pdwError, SOCKERR_TIMEOUT);
                return 0;
            }
            SetError(pdwError, nReady == 0 ? SOCKERR_TIMEOUT : (DWORD)errno);
            return -1;
        }
        DWORD dwError = 0;
        const int n = SockRecv(hSocket, pBuffer + nHeld, nSize - nHeld, &dwError);
        if (n < 0) {
            if (dwError == SOCKERR_WOULD_BLOCK) {
                pfd.revents = 0;
                poll(&pfd, 1, 10);
                continue;
            }
            SetError(pdwError, dwError);
            return -1;
        }
        if (n == 0) {
            SetError(pdwError, SOCKERR_CLOSED);
            return -1;
        }
        nHeld += n;
        if (nHeld >= nWanted) return nHeld;
    }
}
