// CSkepPeer: connecting a socket to the first hop and entering the connected
// state.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cstring>

#include "localaddr.h"
#include "safevcrt.h"
#include "safevcrt_time.h"
#include "skepclimodel.h"

// Stages of a connect (the proxy steps are 10-55).
#define SKEP_STEP_CONNECT_REFUSED 1
#define SKEP_STEP_CONNECT_BEGUN 3
#define SKEP_STEP_SOCKET_CREATED 4
#define SKEP_STEP_DIRECT_OPTIONS 8
#define SKEP_STEP_PROXY0_OPTIONS 10
#define SKEP_STEP_PROXY0_POSTED 11
#define SKEP_STEP_PROXY1_OPTIONS 33
#define SKEP_STEP_PROXY1_POSTED 34

static void ConnCopyCut(LPSTR lpDest, size_t cbDest, LPCSTR lpszSource) {
    SafeSnprintf(lpDest, (int)cbDest, "%.255s", lpszSource != NULL ? lpszSource : "");
}

void CSkepPeer::Connect(LPCSTR lpszHostLabel, LPCSTR lpszHostAddress, DWORD dwPort, DWORD dwParam,
                        CSkepCaller* pCaller) {
    CAutoLock lock(&m_lock);
    CLIBVERIFY_AT(__FILE__, __LINE__, pCaller != NULL, "pCaller!=NULL");
    if (!CLIBVERIFY(m_pModel != NULL)) return;
    InterlockedIncrement(&m_nOutstanding);

    // A peer that has a socket keeps its connection; the new connect fails.
    if (m_hSocket != INVALID_SOCKET || m_pConning != NULL) {
        LPSKEPTRANSACTION p =
            m_pModel->NewTransaction(m_dwConnection, SKEP_TRANSACTION_CONNECTING, dwParam);
        if (!CLIBVERIFY_AT(__FILE__, __LINE__, p != NULL, "pConnecting!=NULL")) {
            InterlockedDecrement(&m_nOutstanding);
            return;
        }
        SetStep(p, SKEP_STEP_CONNECT_REFUSED);
        m_pModel->AttachTransaction(p, this, pCaller);
        FailTransaction(p, SKEP_STATUS_FAILED, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_HAS_SOCKET);
        Signal();
        return;
    }

    m_dwConnection = m_pModel->NextConnectionNumber();
    LPSKEPTRANSACTION p =
        m_pModel->NewTransaction(m_dwConnection, SKEP_TRANSACTION_CONNECTING, dwParam);
    if (!CLIBVERIFY_AT(__FILE__, __LINE__, p != NULL, "pConnecting!=NULL")) {
        InterlockedDecrement(&m_nOutstanding);
        return;
    }
    m_pModel->AttachTransaction(p, this, pCaller);
    m_pConning = p;
    SetStep(p, SKEP_STEP_CONNECT_BEGUN);

    ConnCopyCut(m_szHostLabel, sizeof(m_szHostLabel), lpszHostLabel);
    ConnCopyCut(m_szHostAddress, sizeof(m_szHostAddress), lpszHostAddress);
    m_dwPort = dwPort;
    memset(&m_RelayAddr, 0, sizeof(m_RelayAddr));

    // The first hop: the first configured proxy, else the host itself.
    if (m_PeerOpt.anProxyType[0] != 0) {
        char szProxy[33];
        SafeSnprintf(szProxy, sizeof(szProxy), "%.32s", m_PeerOpt.aszProxyHost[0]);
        OpenSocket(szProxy, m_PeerOpt.awProxyPort[0], SKEP_STEP_PROXY0_OPTIONS,
                   SKEP_STEP_PROXY0_POSTED);
    } else if (m_PeerOpt.anProxyType[1] != 0) {
        char szProxy[33];
        SafeSnprintf(szProxy, sizeof(szProxy), "%.32s", m_PeerOpt.aszProxyHost[1]);
        OpenSocket(szProxy, m_PeerOpt.awProxyPort[1], SKEP_STEP_PROXY1_OPTIONS,
                   SKEP_STEP_PROXY1_POSTED);
    } else {
        OpenSocket(m_szHostAddress, m_dwPort, SKEP_STEP_DIRECT_OPTIONS, SKEP_STEP_CONNECT_POSTED);
    }
}

BOOL CSkepPeer::OpenSocket(LPCSTR lpszHost, DWORD dwPort, DWORD dwStepOptions, DWORD dwStepPosted) {
    const IPV6ADDR addr = ResolveHost(lpszHost, TRUE);
    const int nFamily = IsIPv4Address(addr) ? AF_INET : AF_INET6;
    DWORD dwError = 0;
    m_hSocket = SockCreate(nFamily, TRUE, 0, &dwError);
    if (m_hSocket == INVALID_SOCKET) {
        Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_SYSTEM, dwError);
        return FALSE;
    }

    SetStep(m_pConning, SKEP_STEP_SOCKET_CREATED);
    BOOL bOk = TRUE;
    if (m_PeerOpt.bLinger) {
        struct linger lg = {1, 0};
        bOk = SockSetOpt(m_hSocket, SOL_SOCKET, SO_LINGER, &lg, sizeof(lg), &dwError);
    }
    int nValue = m_PeerOpt.bReuseAddr;
    if (bOk)
        bOk = SockSetOpt(m_hSocket, SOL_SOCKET, SO_REUSEADDR, &nValue, sizeof(nValue), &dwError);
    nValue = m_PeerOpt.bNoDelay;
    if (bOk)
        bOk = SockSetOpt(m_hSocket, IPPROTO_TCP, TCP_NODELAY, &nValue, sizeof(nValue), &dwError);
    // The fourth flag has no socket option of its own here: the wrapper
    // accepts option -1 without applying it.
    nValue = m_PeerOpt.bFourthFlag;
    if (bOk) bOk = SockSetOpt(m_hSocket, SOL_SOCKET, -1, &nValue, sizeof(nValue), &dwError);
    if (bOk && m_PeerOpt.nSendBufSize >= 1)
        bOk = SockSetOpt(m_hSocket, SOL_SOCKET, SO_SNDBUF, &m_PeerOpt.nSendBufSize,
                         sizeof(m_PeerOpt.nSendBufSize), &dwError);
    if (bOk && m_PeerOpt.nRecvBufSize >= 1)
        bOk = SockSetOpt(m_hSocket, SOL_SOCKET, SO_RCVBUF, &m_PeerOpt.nRecvBufSize,
                         sizeof(m_PeerOpt.nRecvBufSize), &dwError);
    if (!bOk) {
        Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_SYSTEM, dwError);
        return FALSE;
    }
    // Sends never raise SIGPIPE here (the wrapper sends with MSG_NOSIGNAL).

    SetStep(m_pConning, dwStepOptions);
    if (IsUnresolvedAddress(addr)) {
        Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_SYSTEM, SOCKERR_HOST_UNRESOLVED);
        return FALSE;
    }
    struct sockaddr_storage target;
    socklen_t cbTarget = 0;
    IPv6AddrToSockAddr(addr, (WORD)dwPort, nFamily, reinterpret_cast<struct sockaddr*>(&target),
                       &cbTarget);

    SetStep(m_pConning, dwStepPosted);
    struct sockaddr_storage any;
    socklen_t cbAny = 0;
    IPV6ADDR zero;
    memset(&zero, 0, sizeof(zero));
    IPv6AddrToSockAddr(zero, 0, nFamily, reinterpret_cast<struct sockaddr*>(&any), &cbAny);
    if (!SockBind(m_hSocket, reinterpret_cast<struct sockaddr*>(&any), (int)cbAny, &dwError) ||
        !BindSocketToPort(m_hSocket, m_pModel->GetPort(GetIoSlot()), (UINT64)(UINT_PTR)this, 0,
                          &dwError)) {
        Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_SYSTEM, dwError);
        return FALSE;
    }

    LPSKEPTRANSACTION pConning = m_pConning;
    m_pModel->QueueOperation(this, pConning);
    if (!SockConnectEx(m_hSocket, reinterpret_cast<struct sockaddr*>(&target), (int)cbTarget,
                       &pConning->m_Ovl, &dwError)) {
        m_pModel->UnqueueOperation(pConning);
        Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_SYSTEM, dwError);
        return FALSE;
    }
    return TRUE;
}

void CSkepPeer::OnConnectDone(LPSKEPTRANSACTION pTransaction, BOOL bSuccess, DWORD dwError) {
    if (!CLIBVERIFY_AT(__FILE__, __LINE__, m_pConning != NULL && pTransaction == m_pConning,
                       "pConnecting!=NULL"))
        return;
    if (!bSuccess) {
        Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_SYSTEM, dwError);
        return;
    }
    struct sockaddr_storage local;
    socklen_t cbLocal = sizeof(local);
    memset(&local, 0, sizeof(local));
    if (getsockname(m_hSocket, reinterpret_cast<struct sockaddr*>(&local), &cbLocal) == 0)
        m_LocalAddr = SockAddrToIPv6Addr(reinterpret_cast<struct sockaddr*>(&local));
    ::GetLocalMac(m_LocalAddr, m_abLocalMac);

    if (m_PeerOpt.anProxyType[0] != 0)
        StartProxy(m_pConning, 0);
    else if (m_PeerOpt.anProxyType[1] != 0)
        StartProxy(m_pConning, 1);
    else
        EnterConnected();
}

void CSkepPeer::EnterConnected() {
    SetState(SKEP_PEER_CONNECTED);
    const INT64 tmNow = GetTickMillis();
    SetLastActivity(tmNow);
    SetLastReceive(tmNow);

    // Bytes a proxy sent after its reply belong to the first packet.
    LPSKEPMSG pConnAns = m_pConning->m_pAnsMsg;
    if (pConnAns != NULL && pConnAns->m_cbUsed > 0 && m_pRecving == NULL) {
        m_pRecving = m_pModel->NewTransaction(m_dwConnection, SKEP_TRANSACTION_RECVING, 0);
        LPSKEPMSG pRecv = m_pRecving != NULL ? m_pRecving->m_pAnsMsg : NULL;
        if (pRecv == NULL || !m_pModel->ReserveMessageBuffer(pRecv, pConnAns->m_cbUsed, 0) ||
            !CLIBVERIFY(pConnAns->m_cbUsed <= pRecv->m_cbBufMax)) {
            Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_NO_BUFFER);
            return;
        }
        memcpy(pRecv->m_lpBuffer, pConnAns->m_lpBuffer, pConnAns->m_cbUsed);
        pRecv->m_cbUsed = pConnAns->m_cbUsed;
        pConnAns->m_cbUsed = 0;
    }

    // The closing transaction stands for the open connection.
    m_pClosing = m_pModel->NewTransaction(m_dwConnection, SKEP_TRANSACTION_CLOSING, 0);
    if (CLIBVERIFY_AT(__FILE__, __LINE__, m_pClosing != NULL, "m_pClosing!=NULL"))
        m_pModel->AttachTransaction(m_pClosing, this, NULL);

    LPSKEPTRANSACTION pConning = m_pConning;
    m_pConning = NULL;
    pConning->m_dwStatus = SKEP_STATUS_NONE;
    AddCompleted(pConning);
    Signal();

    OnRecvDone(FALSE, TRUE, 0, 0);
}
