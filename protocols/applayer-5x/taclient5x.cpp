// CTAClient5X: family-14 load, loader and heartbeat requests, the trading
// client's properties, and the trading client's life with the 5X client.
#include "taclient5x.h"

#include <climits>
#include <cstring>

#include "rovedcore.h"
#include "safevcrt.h"
#include "skepfinder.h"
#include "ta5xtexts.h"
#include "taclientmc.h"
#include "tajobopen.h"
#include "talog.h"
#include "tapeer.h"
#include "tcclient.h"
#include "tcclimodel.h"

IMPLEMENT_RTCLASS(CTAIdentity5X, CTAIdentity)
IMPLEMENT_RTCLASS(CTAClient5X, CTAClient)

namespace {

DWORD GetDword(const BYTE* p) {
    DWORD d;
    memcpy(&d, p, sizeof(d));
    return d;
}

// A request of the family with a zero-filled body of cbBody bytes (size
// class 0, no option, protection level 0).
LPSKEPTRANSACTION NewBodyRequest(CSkepPeer* pPeer, DWORD dwParam, WORD wFunction, DWORD cbBody,
                                 LPBYTE* ppBody) {
    LPBYTE lpBody = NULL;
    LPSKEPTRANSACTION p = TAMCNewBodyRequest(pPeer, dwParam, wFunction, &lpBody, cbBody);
    if (p == NULL) return NULL;
    memset(lpBody, 0, cbBody);
    if (ppBody != NULL) *ppBody = lpBody;
    return p;
}

}  // namespace

CTAIdentity5X::CTAIdentity5X() { TALog(TALOG_DETAIL, "CTAIdentity5X()"); }
CTAIdentity5X::~CTAIdentity5X() { TALog(TALOG_DETAIL, "~CTAIdentity5X()"); }

CTAClient5X::CTAClient5X() : m_PeerEx(this), m_pTcModel(NULL), m_pTcClient(NULL) {
    m_pIdentityClass = RTCLASS(CTAIdentity5X);
    m_dwFamilyType = TAFAMILY_5X;
    m_dwFamilyParam = 4;
    m_bKind = 14;
    TALog(TALOG_DETAIL, "CTAClient5X()");
}

CTAClient5X::~CTAClient5X() {
    TALog(TALOG_DETAIL, "~CTAClient5X()");
    DropTradingClient();
}

void CTAClient5X::DropTradingClient() {
    CTcClient* pClient = m_pTcClient;
    CTcCliModel* pModel = m_pTcModel;
    m_pTcClient = NULL;
    m_pTcModel = NULL;
    if (pModel != NULL && pClient != NULL) pModel->ReleaseClient(pClient);
    m_PeerEx.SetTarget(NULL);
}

void CTAClient5X::Recycle() {
    DropTradingClient();
    CTAClient::Recycle();
}

void CTAClient5X::AttachPeer(CTAEngine* pEngine, DWORD dwNumber) {
    CTAClient::AttachPeer(pEngine, dwNumber);
    DropTradingClient();
    CTcCliModel* pModel =
        pEngine != NULL ? static_cast<CTcCliModel*>(pEngine->GetTradeModel()) : NULL;
    if (pModel == NULL) return;
    m_pTcClient = pModel->CreateClient(0);
    if (m_pTcClient == NULL) return;
    m_pTcModel = pModel;
    // The trading steps find the client's connection through its adapter.
    m_pTcClient->AttachPeer(&m_PeerEx, NULL);
}

BOOL CTAClient5X::ByEntryPoint() const {
    return GetEngine() != NULL && GetEngine()->GetSettings().bByEPID != 0;
}

// ---- Properties ----------------------------------------------------------------

int CTAClient5X::_set(const char* lpszName, va_list& args) {
    CAutoLock lock(GetClientLock());
    CTcClient* p = m_pTcClient;
    if (p == NULL || lpszName == NULL) return CTAClient::_set(lpszName, args);
    if (strcmp(lpszName, "State") == 0) {
        p->SetState(va_arg(args, DWORD));
    } else if (strcmp(lpszName, "TXMM") == 0) {
        p->SetCommPassword(va_arg(args, LPCSTR));
    } else if (strcmp(lpszName, "JYMM") == 0) {
        p->SetTradePassword(va_arg(args, LPCSTR));
    } else if (strcmp(lpszName, "ClientType") == 0) {
        (void)va_arg(args, DWORD);  // the trading client keeps its own type
    } else if (strcmp(lpszName, "ClientVer") == 0 || strcmp(lpszName, "ClientRelVer") == 0) {
        p->SetVersion(p->GetClientType(), va_arg(args, LPCSTR));
    } else {
        return CTAClient::_set(lpszName, args);
    }
    return 0;
}

int CTAClient5X::_get(const char* lpszName, va_list& args) {
    CAutoLock lock(GetClientLock());
    CTcClient* p = m_pTcClient;
    if (p == NULL || lpszName == NULL) return CTAClient::_get(lpszName, args);
    const BOOL bComm = strcmp(lpszName, "TXMM") == 0;
    if (bComm || strcmp(lpszName, "JYMM") == 0) {
        LPSTR lpBuffer = va_arg(args, LPSTR);
        DWORD* pdwLength = va_arg(args, DWORD*);
        if (lpBuffer == NULL || pdwLength == NULL) return 0;
        // The text goes straight into the caller's buffer, cut to its size
        // less one and ended with a NUL (nothing is written into a buffer
        // of length 0); the length becomes the text's.
        const int nSize = *pdwLength < (DWORD)INT_MAX ? (int)*pdwLength : INT_MAX;
        if (nSize < 1) {
            *pdwLength = 0;
            return 0;
        }
        if (bComm)
            p->GetCommPassword(lpBuffer, nSize);
        else
            p->GetTradePassword(lpBuffer, nSize);
        *pdwLength = (DWORD)strnlen(lpBuffer, (size_t)nSize);
        return 0;
    }
    DWORD dwValue;
    if (strcmp(lpszName, "State") == 0)
        dwValue = p->GetState();
    else if (strcmp(lpszName, "ClientType") == 0)
        dwValue = p->GetClientType();
    else if (strcmp(lpszName, "ClientVer") == 0)
        dwValue = p->GetClientVersion();
    else if (strcmp(lpszName, "ClientRelVer") == 0)
        dwValue = p->GetReleaseVersion();
    else
        return CTAClient::_get(lpszName, args);
    if (DWORD* pdw = va_arg(args, DWORD*)) *pdw = dwValue;
    return 0;
}

// ---- Family requests -------------------------------------------------------------

BOOL CTAClient5X::BuildProbeRequest(const IPV6ADDR*, const BYTE*, LPBYTE pBuffer, DWORD dwRoom,
                                    WORD* pwFunction, DWORD* pdwLength) {
    if (pBuffer == NULL || dwRoom < TA5X_LOAD_BODY) return FALSE;
    const BOOL bEpid = ByEntryPoint();
    const WORD wBody = bEpid && GetIdentity() != NULL ? GetIdentity()->GetEntryPointID() : 0;
    memcpy(pBuffer, &wBody, sizeof(wBody));
    if (pwFunction != NULL) *pwFunction = bEpid ? TA5X_FUNC_BRANCH_LOAD : TA5X_FUNC_LOAD;
    if (pdwLength != NULL) *pdwLength = TA5X_LOAD_BODY;
    return TRUE;
}

BOOL CTAClient5X::ParseProbeAnswer(const BYTE* pBody, DWORD dwLength, void* pSite) {
    LPSITEPROBE p = static_cast<LPSITEPROBE>(pSite);
    if (p == NULL) return FALSE;
    SafeSnprintf(p->szResult, sizeof(p->szResult), "%s", TA5X_TEXT_PROBE_DONE);
    p->dwResult = 0;
    if (pBody == NULL || dwLength < TA5X_LOAD_ANSWER_MIN) return FALSE;
    const DWORD dwStatus = GetDword(pBody + 8);
    p->dwMaximum = GetDword(pBody + 4);
    p->dwCurrent = GetDword(pBody);
    if (ByEntryPoint()) {
        // The status word is the back-end time; all ones refuses.
        p->bExclude1 = dwStatus == 0xFFFFFFFFu ? 1 : 0;
        p->bExclude2 = 0;
        p->dwAnswerTime = dwStatus;
        p->dwBaseTime = dwStatus;
    } else {
        p->bExclude1 = 0;
        p->bExclude2 = (BYTE)(dwStatus & 1);  // busy
        p->dwAnswerTime = 0;
        p->dwBaseTime = 100;
    }
    return TRUE;
}

LPSKEPTRANSACTION CTAClient5X::NewLoaderRequest(CSkepPeer* pPeer, DWORD dwParam) {
    const BOOL bEpid = ByEntryPoint();
    LPBYTE lpBody = NULL;
    LPSKEPTRANSACTION p = NewBodyRequest(
        pPeer, dwParam, bEpid ? TA5X_FUNC_BRANCH_LOAD : TA5X_FUNC_LOAD, TA5X_LOAD_BODY, &lpBody);
    if (p != NULL && bEpid && GetIdentity() != NULL) {
        const WORD wID = GetIdentity()->GetEntryPointID();
        memcpy(lpBody, &wID, sizeof(wID));
    }
    return p;
}

void CTAClient5X::OnLoaderAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer, void* pEntry) {
    TACONNECTENTRY* e = static_cast<TACONNECTENTRY*>(pEntry);
    if (e == NULL) return;
    // An answer too short for its three words does not count as a host that
    // answered.
    const BYTE* lpBody = TALoaderAnswerBody(pPeer, pAnswer, TA5X_LOAD_ANSWER_MIN);
    if (lpBody == NULL) {
        e->Refuse(7, TA5X_ERR_REFUSED, TA5X_TEXT_REFUSED, TRUE);
        return;
    }
    const BOOL bEpid = ByEntryPoint();
    const DWORD dwStatus = GetDword(lpBody + 8);
    const DWORD dwCurrent = GetDword(lpBody), dwMaximum = GetDword(lpBody + 4);
    const DWORD dwBaseTime = bEpid ? dwStatus : 100;
    const BOOL bAccepted = bEpid ? dwStatus != 0xFFFFFFFFu : (dwStatus & 1) == 0;
    if (bAccepted) {
        e->Accept(TA5X_TEXT_LOADER_OK, dwCurrent, dwMaximum, dwBaseTime);
        return;
    }
    // A refusing host keeps the figures it sent.
    e->dwCurrent = dwCurrent;
    e->dwMaximum = dwMaximum;
    e->dwBaseTime = dwBaseTime;
    e->Refuse(7, TA5X_ERR_REFUSED, TA5X_TEXT_REFUSED, TRUE);
}

LPSKEPTRANSACTION CTAClient5X::NewHeartBeatRequest(CSkepPeer* pPeer, DWORD dwParam) {
    return NewBodyRequest(pPeer, dwParam, TA5X_FUNC_HEARTBEAT, TA5X_HEARTBEAT_BODY, NULL);
}
