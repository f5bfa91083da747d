// A PLEX socket: blocking calls over overlapped operations finished by the
// model's threads.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include <cstring>

#include "plexsock.h"
#include "safevcrt.h"
#include "sockapi.h"

#define PLEX_OTHER_WAKEUP 17000
// A receive waits on the socket itself while bytes keep coming at least
// every PLEX_DIRECT_WAIT_MS, at most PLEX_DIRECT_POLLS times, before it hands
// the wait to the model's threads.
#define PLEX_DIRECT_WAIT_MS 5
#define PLEX_DIRECT_POLLS 64

CPlexSock::CPlexSock(IPlexSockModel* pModel, DWORD dwValue, BOOL bFlag)
    : m_pModel(pModel),
      m_dwValue(dwValue),
      m_hSocket(INVALID_SOCKET),
      m_bShutdown(FALSE),
      m_pEvents(NULL),
      m_dwConnectTimeout(5),
      m_dwSendTimeout(5),
      m_dwRecvTimeout(5),
      m_nPending(0),
      m_nConnectResult(0),
      m_dwSendRemaining(0),
      m_pSendBuffer(NULL),
      m_nSendResult(0),
      m_dwSendTotal(0),
      m_dwRecvRequested(0),
      m_pRecvBuffer(NULL),
      m_nRecvResult(0),
      m_dwRecvMinimum(0),
      m_dwRecvReceived(0),
      m_bFlag(bFlag) {
    std::memset(&m_ConnectOp, 0, sizeof(m_ConnectOp));
    std::memset(&m_SendOp, 0, sizeof(m_SendOp));
    std::memset(&m_RecvOp, 0, sizeof(m_RecvOp));
    m_ConnectOp.dwKind = PLEX_OP_CONNECT;
    m_SendOp.dwKind = PLEX_OP_SEND;
    m_RecvOp.dwKind = PLEX_OP_RECV;
    pthread_mutex_init(&m_mutex, NULL);
    pthread_cond_init(&m_cond, NULL);
    if (m_pModel != NULL) m_pModel->AddSocket(this);
}

CPlexSock::~CPlexSock() {
    if (m_pModel != NULL) m_pModel->RemoveSocket(this);
    Close();
    delete m_pEvents;
    pthread_cond_destroy(&m_cond);
    pthread_mutex_destroy(&m_mutex);
}

BOOL CPlexSock::IsValid() {
    pthread_mutex_lock(&m_mutex);
    const BOOL bValid = m_hSocket != INVALID_SOCKET;
    pthread_mutex_unlock(&m_mutex);
    return bValid;
}

void CPlexSock::Shutdown() {
    pthread_mutex_lock(&m_mutex);
    if (m_pEvents != NULL) m_pEvents->Set(PLEX_EVENT_CANCEL, TRUE, 4);
    if (!m_bShutdown && m_hSocket != INVALID_SOCKET) {
        m_bShutdown = TRUE;
        shutdown(m_hSocket, SHUT_RDWR);
    }
    pthread_mutex_unlock(&m_mutex);
}

void CPlexSock::Close() {
    pthread_mutex_lock(&m_mutex);
    const SOCKET hSocket = m_hSocket;
    m_hSocket = INVALID_SOCKET;
    pthread_mutex_unlock(&m_mutex);
    if (hSocket != INVALID_SOCKET) SockClose(hSocket);
    pthread_mutex_lock(&m_mutex);
    while (m_nPending > 0) pthread_cond_wait(&m_cond, &m_mutex);
    pthread_mutex_unlock(&m_mutex);
}

void CPlexSock::BeginOp() {
    m_pModel->BeginIO();
    pthread_mutex_lock(&m_mutex);
    m_nPending++;
    pthread_mutex_unlock(&m_mutex);
}

void CPlexSock::EndOp() {
    // The model's count first: this object may be gone as soon as its own
    // count reaches 0 and the lock is left.
    m_pModel->EndIO();
    pthread_mutex_lock(&m_mutex);
    if (--m_nPending == 0) pthread_cond_broadcast(&m_cond);
    pthread_mutex_unlock(&m_mutex);
}

LONG CPlexSock::WaitResult(LONG nEvent, DWORD dwSeconds, const volatile LONG* pnResult) {
    LONG nMillis = -1;
    if (dwSeconds != 0xFFFFFFFF)
        nMillis = dwSeconds >= 2147483u ? 2147483647 : (LONG)(dwSeconds * 1000);
    const LONG anEvents[2] = {PLEX_EVENT_CANCEL, nEvent};
    const LONG nIndex = m_pEvents->WaitList(anEvents, 2, nMillis);
    if (nIndex == nEvent) return *pnResult;

    const LONG nCode = nIndex == PLEX_EVENT_CANCEL ? -SOCKERR_CANCELLED
                       : nIndex < 0                ? -SOCKERR_TIMEOUT
                                                   : -PLEX_OTHER_WAKEUP;
    // The operation may still be writing into the caller's buffer: end it
    // (the close aborts it) and wait for it before the caller gets control.
    Close();
    // Its completion has signalled the event; that signal belongs to no call.
    m_pEvents->WaitList(&nEvent, 1, 0);
    return nCode;
}

LONG CPlexSock::Connect(LPCSTR lpszHost, WORD wPort) {
    if (!m_pModel->IsRunning()) return -SOCKERR_NOT_RUNNING;
    Close();

    const IPV6ADDR addr = ResolveHost(lpszHost, TRUE);
    if (IsUnresolvedAddress(addr)) return -SOCKERR_HOST_UNRESOLVED;
    struct sockaddr_in6 target;
    socklen_t nTargetLen = 0;
    std::memset(&target, 0, sizeof(target));
    IPv6AddrToSockAddr(addr, wPort, 0, reinterpret_cast<struct sockaddr*>(&target), &nTargetLen);
    const int nFamily = target.sin6_family;

    DWORD dwLastError = 0;
    SOCKET hSocket = SockCreate(nFamily == AF_INET ? 0 : AF_INET6, TRUE, 0, &dwLastError);
    if (hSocket == INVALID_SOCKET) return -(LONG)dwLastError;

    pthread_mutex_lock(&m_mutex);
    delete m_pEvents;
    m_pEvents = new (std::nothrow) CMultiEvent(4, 0);
    const BOOL bEvents = m_pEvents != NULL;
    pthread_mutex_unlock(&m_mutex);
    if (!bEvents) {
        SockClose(hSocket);
        return -(LONG)ENOMEM;
    }

    // A close resets the connection at once; small requests go out without
    // waiting for more bytes.
    struct linger sLinger = {1, 0};
    int iActivate = 1;
    int bNoDelay = 1;
    CLIBVERIFY_AT(__FILE__, __LINE__,
                  SockSetOpt(hSocket, SOL_SOCKET, SO_LINGER, (const char*)&sLinger, sizeof(sLinger),
                             &dwLastError),
                  "SocketSetOpt(m_hSocket,SOL_SOCKET,SO_LINGER,(const char*)&sLinger,size_of("
                  "sLinger),&dwLastError)");
    CLIBVERIFY_AT(__FILE__, __LINE__,
                  SockSetOpt(hSocket, SOL_SOCKET, SO_REUSEADDR, (const char*)&iActivate,
                             sizeof(iActivate), &dwLastError),
                  "SocketSetOpt(m_hSocket,SOL_SOCKET,SO_REUSEADDR,(const char*)&iActivate,size_"
                  "of(iActivate),&dwLastError)");
    CLIBVERIFY_AT(__FILE__, __LINE__,
                  SockSetOpt(hSocket, IPPROTO_TCP, TCP_NODELAY, (const char*)&bNoDelay,
                             sizeof(bNoDelay), &dwLastError),
                  "SocketSetOpt(m_hSocket,IPPROTO_TCP,TCP_NODELAY,(const char *)&bNoDelay,size_"
                  "of(bNoDelay),&dwLastError)");

    struct sockaddr_in6 local;
    socklen_t nLocalLen = 0;
    std::memset(&local, 0, sizeof(local));
    IPV6ADDR any;
    std::memset(&any, 0, sizeof(any));
    IPv6AddrToSockAddr(any, 0, nFamily, reinterpret_cast<struct sockaddr*>(&local), &nLocalLen);
    if (!SockBind(hSocket, reinterpret_cast<struct sockaddr*>(&local), (int)nLocalLen,
                  &dwLastError) ||
        !BindSocketToPort(hSocket, m_pModel->GetPort(), (UINT64)(UINT_PTR)this, 0, &dwLastError)) {
        SockClose(hSocket);
        return -(LONG)dwLastError;
    }
    pthread_mutex_lock(&m_mutex);
    m_hSocket = hSocket;
    m_bShutdown = FALSE;
    pthread_mutex_unlock(&m_mutex);

    m_nConnectResult = 0;
    BeginOp();
    if (!SockConnectEx(hSocket, reinterpret_cast<struct sockaddr*>(&target), (int)nTargetLen,
                       &m_ConnectOp.hdr, &dwLastError)) {
        EndOp();
        return -(LONG)dwLastError;
    }
    return WaitResult(PLEX_EVENT_CONNECT, m_dwConnectTimeout, &m_nConnectResult);
}

BOOL CPlexSock::StartSend(DWORD* pdwError) {
    SOCKTRANSFER transfer = {m_dwSendRemaining, const_cast<LPBYTE>(m_pSendBuffer), 0};
    pthread_mutex_lock(&m_mutex);
    const SOCKET hSocket = m_hSocket;
    pthread_mutex_unlock(&m_mutex);
    return SockSendEx(hSocket, &transfer, &m_SendOp.hdr, pdwError);
}

BOOL CPlexSock::StartRecv(DWORD* pdwError) {
    SOCKTRANSFER transfer = {m_dwRecvRequested - m_dwRecvReceived, m_pRecvBuffer + m_dwRecvReceived,
                             0};
    pthread_mutex_lock(&m_mutex);
    const SOCKET hSocket = m_hSocket;
    pthread_mutex_unlock(&m_mutex);
    return SockRecvEx(hSocket, &transfer, &m_RecvOp.hdr, pdwError);
}

BOOL CPlexSock::SendNow(LONG* pnResult) {
    BOOL bDone = FALSE;
    pthread_mutex_lock(&m_mutex);
    while (!m_bShutdown && m_hSocket != INVALID_SOCKET) {
        const ssize_t n =
            send(m_hSocket, m_pSendBuffer, m_dwSendRemaining, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                *pnResult = -(LONG)errno;
                bDone = TRUE;
            }
            break;
        }
        if (n == 0) break;
        m_dwSendRemaining -= (DWORD)n;
        m_pSendBuffer += n;
        if (m_dwSendRemaining == 0) {
            *pnResult = (LONG)m_dwSendTotal;
            bDone = TRUE;
            break;
        }
    }
    pthread_mutex_unlock(&m_mutex);
    return bDone;
}

BOOL CPlexSock::RecvNow(LONG* pnResult) {
    BOOL bDone = FALSE;
    pthread_mutex_lock(&m_mutex);
    while (!m_bShutdown && m_hSocket != INVALID_SOCKET) {
        const ssize_t n = recv(m_hSocket, m_pRecvBuffer + m_dwRecvReceived,
                               m_dwRecvRequested - m_dwRecvReceived, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                *pnResult = -(LONG)errno;
                bDone = TRUE;
            }
            break;
        }
        m_dwRecvReceived += (DWORD)n;
        // Enough bytes, or the peer closed: the received total.
        if (n == 0 || m_dwRecvReceived >= m_dwRecvMinimum) {
            *pnResult = (LONG)m_dwRecvReceived;
            bDone = TRUE;
            break;
        }
    }
    pthread_mutex_unlock(&m_mutex);
    return bDone;
}

BOOL CPlexSock::IsShutDownAndOpen() {
    pthread_mutex_lock(&m_mutex);
    const BOOL bResult = m_bShutdown && m_hSocket != INVALID_SOCKET;
    pthread_mutex_unlock(&m_mutex);
    return bResult;
}

BOOL CPlexSock::RecvWaiting(LONG* pnResult) {
    for (int i = 0; i < PLEX_DIRECT_POLLS; i++) {
        pthread_mutex_lock(&m_mutex);
        const SOCKET hSocket = m_bShutdown ? INVALID_SOCKET : m_hSocket;
        pthread_mutex_unlock(&m_mutex);
        if (hSocket == INVALID_SOCKET) return FALSE;
        // Only looks: a number closed and reused meanwhile costs at most one
        // wait, as the receive itself checks the socket again under the lock.
        struct pollfd pfd = {hSocket, POLLIN, 0};
        const int nReady = poll(&pfd, 1, PLEX_DIRECT_WAIT_MS);
        if (nReady == 0 || (nReady < 0 && errno != EINTR)) return FALSE;
        if (RecvNow(pnResult)) return TRUE;
    }
    return FALSE;
}

LONG CPlexSock::Send(const void* lpBuffer, DWORD dwLength) {
    if (!m_pModel->IsRunning()) return -SOCKERR_NOT_RUNNING;
    if (m_pEvents == NULL) return -SOCKERR_INVALID_HANDLE;
    m_dwSendRemaining = m_dwSendTotal = dwLength;
    m_pSendBuffer = static_cast<const BYTE*>(lpBuffer);
    m_nSendResult = 0;
    LONG nResult = 0;
    if (dwLength > 0 && SendNow(&nResult)) return nResult;
    DWORD dwError = 0;
    BeginOp();
    if (!StartSend(&dwError)) {
        EndOp();
        return -(LONG)dwError;
    }
    return WaitResult(PLEX_EVENT_SEND, m_dwSendTimeout, &m_nSendResult);
}

LONG CPlexSock::Recv(void* lpBuffer, DWORD dwMinimum, DWORD dwCapacity) {
    if (!m_pModel->IsRunning()) return -SOCKERR_NOT_RUNNING;
    if (m_pEvents == NULL) return -SOCKERR_INVALID_HANDLE;
    m_dwRecvRequested = dwCapacity;
    m_pRecvBuffer = static_cast<BYTE*>(lpBuffer);
    m_dwRecvMinimum = dwMinimum < dwCapacity ? dwMinimum : dwCapacity;
    m_dwRecvReceived = 0;
    m_nRecvResult = 0;
    LONG nResult = 0;
    // A call without time to wait (time-out 0) only takes what is there.
    if (dwCapacity > 0 && (RecvNow(&nResult) || (m_dwRecvTimeout != 0 && RecvWaiting(&nResult))))
        return nResult;
    // Shut down before or while the call waited on the socket itself: the
    // answer of a receive cancelled in the model's wait.
    if (IsShutDownAndOpen()) {
        const LONG nCancel = PLEX_EVENT_CANCEL;
        m_pEvents->WaitList(&nCancel, 1, 0);
        Close();
        return -SOCKERR_CANCELLED;
    }
    DWORD dwError = 0;
    BeginOp();
    if (!StartRecv(&dwError)) {
        EndOp();
        return -(LONG)dwError;
    }
    return WaitResult(PLEX_EVENT_RECV, m_dwRecvTimeout, &m_nRecvResult);
}

void CPlexSock::OnIoComplete(BOOL bSuccess, DWORD dwBytes, DWORD dwError, LPIOCPOPERATION pRecord) {
    const PlexOp* pOp = reinterpret_cast<const PlexOp*>(pRecord);
    BOOL bRestarted = FALSE;
    LONG nEvent = -1;
    DWORD dwStartError = 0;
    switch (pOp->dwKind) {
        case PLEX_OP_RECV:
            nEvent = PLEX_EVENT_RECV;
            if (bSuccess && dwBytes > 0) {
                m_dwRecvReceived += dwBytes;
                if (m_dwRecvReceived < m_dwRecvMinimum) {
                    BeginOp();
                    bRestarted = StartRecv(&dwStartError);
                    if (!bRestarted) {
                        EndOp();
                        m_nRecvResult = -(LONG)dwStartError;
                    }
                } else {
                    m_nRecvResult = (LONG)m_dwRecvReceived;
                }
            } else if (bSuccess) {
                m_nRecvResult = (LONG)m_dwRecvReceived;  // the peer closed
            } else {
                m_nRecvResult = -(LONG)dwError;
            }
            break;
        case PLEX_OP_SEND:
            nEvent = PLEX_EVENT_SEND;
            if (bSuccess && dwBytes > 0 && dwBytes < m_dwSendRemaining) {
                m_dwSendRemaining -= dwBytes;
                m_pSendBuffer += dwBytes;
                BeginOp();
                bRestarted = StartSend(&dwStartError);
                if (!bRestarted) {
                    EndOp();
                    m_nSendResult = -(LONG)dwStartError;
                }
            } else if (bSuccess && dwBytes > 0) {
                m_nSendResult = (LONG)m_dwSendTotal;
            } else {
                m_nSendResult = -(LONG)dwError;
            }
            break;
        case PLEX_OP_CONNECT:
            nEvent = PLEX_EVENT_CONNECT;
            m_nConnectResult = bSuccess ? 0 : -(LONG)dwError;
            break;
        default:
            break;
    }
    if (!bRestarted && nEvent >= 0) m_pEvents->Set(nEvent, TRUE);
    EndOp();
}
