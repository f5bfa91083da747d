// CTcJob: the server-info exchange, the first step on a new connection.
#include <string.h>

#include "bytereader.h"
#include "safevcrt.h"
#include "polymer.h"
#include "tcbytes.h"
#include "tcclimodel.h"
#include "tcjob.h"
#include "tcpeer.h"
#include "tctexts.h"

BOOL CTcJob::RequestServerInfo(WORD wClientVersion, DWORD dwOptionWord) {
    CTcPeer* pPeer = BeginStep(TCTEXT_T_SERVER_INFO);
    if (pPeer == NULL) return FALSE;
    CTcCliModel* pModel = GetTcCliModel();
    UINT nSource = pModel->GetDefaultServerCodePage(), nTarget = nSource;
    pPeer->LoadServerProfile(&nSource, &nTarget);
    LPSKEPTRANSACTION t = pPeer->NewRequest(TCSTEP_SERVER_INFO, TCFUNC_SERVER_INFO,
                                            TCPEER_HEAP_CONTROL, 0, 0, __FILE__, __LINE__);
    LPBYTE lpBody = NULL;
    DWORD cbRoom = 0;
    if (t == NULL || !pPeer->GetRequestBody(t->m_pReqMsg, NULL, &lpBody, &cbRoom) || cbRoom < 93) {
        if (t != NULL) pPeer->ReleaseRequest(t);
        FailWithCode(TCJOBERR_COMM, "%s", TCTEXT_COMM);
        return FALSE;
    }
    DWORD dwFlags = 27 | ((DWORD)(wClientVersion & 0xFFFF) << 5);
    if (!(dwOptionWord & 1)) dwFlags |= 1u << 21;
    if (pModel->GetSettings().bLoginMarker && GetKind() == TCJOB_LOGIN && (dwOptionWord & 2))
        dwFlags |= 1u << 23;
    dwFlags |= 1u << 24;
    if (dwOptionWord & 4) dwFlags |= 1u << 25;
    dwFlags |= 1u << 26;
    TcPut32(lpBody, dwFlags);
    memcpy(lpBody + 4, pPeer->GetServerList(0).abDigest, 16);
    memcpy(lpBody + 20, pPeer->GetServerList(1).abDigest, 16);
    memcpy(lpBody + 36, GetServerKeyDigest(pPeer), 16);
    memset(lpBody + 52, 0, 16);
    TcPut32(lpBody + 68, pPeer->GetHostInfoVersion());
    memcpy(lpBody + 72, pPeer->GetTextBlockDigest(), 16);
    DWORD cbExt = 0;
    CPolymer items;
    if (items.Attach(lpBody + 92, cbRoom - 93, 0)) {
        const DWORD adwPages[2] = {nSource, nTarget};
        items.SetItem(4, &adwPages[0], 4, NULL);
        items.SetItem(5, &adwPages[1], 4, NULL);
        cbExt = items.GetSize();
    }
    TcPut32(lpBody + 88, cbExt);
    t->m_pReqMsg->m_cbBody = pPeer->IsShortProfile() ? 72 : 92 + cbExt;
    return SendRequest(t, pPeer);
}

int CTcJob::OnServerInfoAnswer(LPSKEPTRANSACTION pTransaction) {
    CTcPeer* pPeer = GetPeer();
    const BYTE* lpBody = NULL;
    DWORD cbBody = 0;
    if (pPeer == NULL || !CTcPeer::GetAnswerBody(pTransaction->m_pAnsMsg, &lpBody, &cbBody)) {
        FailWithCode(TCJOBERR_COMM, "%s", TCTEXT_COMM);
        return 0;
    }
    // The body carries a Blowfish layer of its own over its whole blocks.
    LPBYTE lpPlain = const_cast<LPBYTE>(lpBody);
    const DWORD cbBlocks = cbBody & ~7u;
    if (cbBlocks != 0 && !BlowfishDecrypt(pPeer, lpPlain, cbBlocks)) {
        FailWithCode(TCJOBERR_DECRYPT, "%s", TCTEXT_DECRYPT);
        return 0;
    }
    if (pPeer->ApplyServerInfo(this, lpPlain, cbBody) != 1) return 0;
    CTcClient* pClient = GetTcClient();
    if (pClient != NULL) pClient->SetDefaultBranch(CByteReader(lpPlain, cbBody).U16At(4));
    return 2;
}
