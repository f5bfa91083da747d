// CSkepPeer: the proxy handshake hooks. The I/O thread hands every completion
// of steps 10-55 to OnProxySent (sends) or OnProxyReply (replies); the
// connect completion starts the handshake with StartProxy. The handshakes
// themselves are not built yet: a peer configured with a proxy fails its
// connect with library error 3 (unknown proxy type).
#include "safevcrt.h"
#include "skepclimodel.h"

#define SKEP_LIBERR_PROXY_TYPE 3
#define SKEP_LIBERR_PROXY_STAGE 8

void CSkepPeer::StartProxy(LPSKEPTRANSACTION, int) {
    Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PROXY_TYPE);
}

void CSkepPeer::OnProxySent(BOOL bSuccess, DWORD dwBytes, DWORD dwError) {
    if (!bSuccess)
        Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_SYSTEM, dwError);
    else if (dwBytes == 0)
        Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_SYSTEM, SOCKERR_CLOSED);
    else
        Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PROXY_STAGE);
}

void CSkepPeer::OnProxyReply(BOOL bFromIo, BOOL bSuccess, DWORD dwBytes, DWORD dwError) {
    if (bFromIo && !bSuccess)
        Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_SYSTEM, dwError);
    else if (bFromIo && dwBytes == 0)
        Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_SYSTEM, SOCKERR_CLOSED);
    else
        Abort(SKEP_PEER_CONNECT_FAILED, SKEP_ERRTYPE_LIBRARY, SKEP_LIBERR_PROXY_STAGE);
}
