// CTAJob_InetTouch and CTAJob_InetSSLShake.
#include "tajobinettouch.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "safevcrt.h"
#include "safevcrt_time.h"
#include "sequence.h"
#include "taclient.h"
#include "taidentity.h"
#include "tainettexts.h"
#include "tajobtexts.h"
#include "talog.h"
#include "tapeer.h"

IMPLEMENT_RTCLASS(CTAJob_InetTouch, CTABinaryJob)
IMPLEMENT_RTCLASS(CTAJob_InetSSLShake, CTABinaryJob)

#define TAINET_PUBLIC_KEY_ROOM 1024
#define TAINET_PRIVATE_KEY_ROOM 3072
#define TAINET_EXCHANGE_ROOM 8192
#define TAINET_DIGEST_ROOM 1024

void TAInetNewBlowfishKey(char szKey[17]) {
    static const char kAlphabet[] =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    srand((unsigned)GetTimeMillis());
    for (int i = 0; i < 16; ++i) szKey[i] = kAlphabet[rand() % 62];
    szKey[16] = 0;
}

// ---------------------------------------------------------------------------
// CTAJob_InetTouch

CTAJob_InetTouch::CTAJob_InetTouch() : m_dwServerNow(0) {
    TALog(TALOG_DETAIL, "CTAJob_InetTouch()");
}

CTAJob_InetTouch::~CTAJob_InetTouch() { TALog(TALOG_DETAIL, "~CTAJob_InetTouch()"); }

int CTAJob_InetTouch::_get(const char* lpszName, va_list& args) {
    if (lpszName != NULL && strcmp(lpszName, "ServerNow") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = m_dwServerNow;
        return 0;
    }
    return CTABinaryJob::_get(lpszName, args);
}

void CTAJob_InetTouch::OnExecute() {
    CTAClient* pClient = GetClient();
    if (pClient != NULL && pClient->IsKeyExchanged()) {
        FailWithCode(TAJOB_ERR_REFUSED, TATEXT_INET_NOT_ALLOWED);
        return;
    }
    CTAPeer* pPeer = dynamic_cast<CTAPeer*>(m_pPeer);
    LPSKEPTRANSACTION pRequest =
        pPeer != NULL ? pPeer->NewRequestTransaction(0, TAINET_FUNC_TOUCH, 0, 0, 0) : NULL;
    LPBYTE p = NULL;
    DWORD cbRoom = 0;
    if (pRequest != NULL && (!pPeer->GetRequestBody(pRequest->m_pReqMsg, NULL, NULL, &p, &cbRoom) ||
                             cbRoom < TAINET_TOUCH_BODY)) {
        pPeer->ReleaseTransaction(pRequest);
        pRequest = NULL;
    }
    if (pRequest == NULL) {
        FailWithCode(TAJOB_ERR_NO_MEMORY, TATEXT_NO_MEMORY);
        return;
    }
    memset(p, 0, TAINET_TOUCH_BODY);
    CTAIdentity* pIdentity = pClient != NULL ? pClient->GetIdentity() : NULL;
    char szKey[17] = {0};
    BYTE bWeak = 0;
    memcpy(p + 16, pPeer->GetLocalAddress().bytes, 16);
    memcpy(p + 32, pPeer->GetLocalMac(), 6);
    if (pIdentity != NULL) {
        TACopyField((LPSTR)p, 16, pIdentity->GetDevice());
        TACopyField((LPSTR)p + 38, 16, pIdentity->GetBuildName());
        const WORD wType = pIdentity->GetClientType();
        const DWORD dwVer = pIdentity->GetClientVer();
        const WORD wEntry = pIdentity->GetEntryPointID();
        memcpy(p + 54, &wType, 2);
        memcpy(p + 56, &dwVer, 4);
        memcpy(p + 60, &wEntry, 2);
        p[62] = pIdentity->GetPersistentFlag();
        bWeak = pIdentity->GetWeakAlgoRirm();
        if (bWeak) {
            TAInetNewBlowfishKey(szKey);
            memcpy(p + 63, szKey, 17);
        }
        p[80] = pIdentity->GetEncryptLv();
        p[81] = pIdentity->GetIdealPKIType();
    }
    pRequest->m_pReqMsg->m_cbBody = TAINET_TOUCH_BODY;
    SendRequest(pRequest, pPeer);
    // The touch itself travels in clear; the key protects what follows.
    if (bWeak) pPeer->SetBlowfishKey(szKey);
    explicit_bzero(szKey, sizeof(szKey));
}

void CTAJob_InetTouch::OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    CTABinaryJob::OnAnswer(pPeer, pTransaction);
    if (GetResultType() != 0 || GetCompletionCount() != 0 || !m_bAnswerDone) return;
    ReadAnswer(pPeer, m_pBody, m_dwBodyLen);
}

BOOL CTAJob_InetTouch::ReadAnswer(CSkepPeer* pPeer, const BYTE* pBody, DWORD cbBody) {
    CTAPeer* pTAPeer = dynamic_cast<CTAPeer*>(pPeer);
    CTAClient* pClient = GetClient();
    CTAIdentity* pIdentity = pClient != NULL ? pClient->GetIdentity() : NULL;
    // The fixed head must be there before anything of it is read.
    if (pTAPeer == NULL || pBody == NULL || cbBody < TAINET_TOUCH_HEAD) {
        FailWithCode(TAJOB_ERR_FORMAT, TATEXT_INET_FORMAT);
        return FALSE;
    }
    memcpy(&m_dwServerNow, pBody + 36, 4);
    static const IPV6ADDR kNone = {{0}};
    if (memcmp(pTAPeer->GetInternetAddress().bytes, kNone.bytes, 16) == 0) {
        IPV6ADDR addr;
        memcpy(addr.bytes, pBody, 16);
        pTAPeer->SetInternetAddress(addr);
    }
    CSequence seq((void*)(pBody + TAINET_TOUCH_HEAD), cbBody - TAINET_TOUCH_HEAD,
                  cbBody - TAINET_TOUCH_HEAD);
    CSequence block;
    if (!seq.ReadBlock(block)) {
        FailWithCode(TAJOB_ERR_FORMAT, TATEXT_INET_FORMAT);
        return FALSE;
    }
    const BYTE bLevel = pIdentity != NULL ? pIdentity->GetEncryptLv() : 0;
    if (bLevel < 2) return TRUE;

    BYTE abPKI[7];
    const BYTE* pKey = NULL;
    const BYTE* pSign = NULL;
    DWORD cbKey = 0, cbSign = 0;
    if (!block.Read(abPKI, sizeof(abPKI)) || !block.ReadBlockPtr(&pKey, &cbKey) ||
        !block.ReadBlockPtr(&pSign, &cbSign)) {
        FailWithCode(TAJOB_ERR_FORMAT, TATEXT_INET_FORMAT);
        return FALSE;
    }
    char szKeyName[MAX_PATH];
    SafeSnprintf(szKeyName, sizeof(szKeyName), "%s%d",
                 m_pEngine != NULL ? m_pEngine->GetWorkFolder() : "", (int)pClient->GetClusterID());
    pTAPeer->SetPKI(abPKI[0], abPKI[1], abPKI[2], abPKI[3], abPKI[4], abPKI[5], abPKI[6],
                    szKeyName);
    pTAPeer->SetSessionKey(NULL, 0);
    if (m_pEngine == NULL ||
        !m_pEngine->VerifyByCert(pIdentity->GetOEMName(), pKey, cbKey, pSign, cbSign, bLevel)) {
        FailWithCode(TAJOB_ERR_BAD_SERVER, TATEXT_INET_BAD_SERVER);
        return FALSE;
    }
    pTAPeer->SetServerKeyData(pKey, cbKey);
    pTAPeer->SetKeyPair(NULL, NULL);
    return TRUE;
}

// ---------------------------------------------------------------------------
// CTAJob_InetSSLShake

CTAJob_InetSSLShake::CTAJob_InetSSLShake() { TALog(TALOG_DETAIL, "CTAJob_InetSSLShake()"); }

CTAJob_InetSSLShake::~CTAJob_InetSSLShake() { TALog(TALOG_DETAIL, "~CTAJob_InetSSLShake()"); }

namespace {

// The working buffers of one key exchange, wiped when they go.
struct ShakeBuffers {
    BYTE abPublic[TAINET_PUBLIC_KEY_ROOM];
    BYTE abPrivate[TAINET_PRIVATE_KEY_ROOM];
    BYTE abExchange[TAINET_EXCHANGE_ROOM];
    BYTE abDigest[TAINET_DIGEST_ROOM];
    ShakeBuffers() { memset(this, 0, sizeof(*this)); }
    ~ShakeBuffers() { explicit_bzero(this, sizeof(*this)); }
};

}  // namespace

void CTAJob_InetSSLShake::OnExecute() {
    CTAClient* pClient = GetClient();
    CTAIdentity* pIdentity = pClient != NULL ? pClient->GetIdentity() : NULL;
    if (pIdentity == NULL || pIdentity->GetEncryptLv() <= 1) {
        CompleteWithMessage("%s", "");
        return;
    }
    CTAPeer* pPeer = dynamic_cast<CTAPeer*>(m_pPeer);
    LPSKEPTRANSACTION pRequest =
        pPeer != NULL ? pPeer->NewRequestTransaction(0, TAINET_FUNC_SHAKE, 3, 0, 1) : NULL;
    if (pRequest == NULL) {
        FailWithCode(TAJOB_ERR_NO_MEMORY, TATEXT_NO_MEMORY);
        return;
    }
    ShakeBuffers* pBuf = new (std::nothrow) ShakeBuffers;
    if (pBuf == NULL) {
        pPeer->ReleaseTransaction(pRequest);
        FailWithCode(TAJOB_ERR_NO_MEMORY, TATEXT_NO_MEMORY);
        return;
    }
    if (m_pEngine == NULL ||
        !m_pEngine->GetLocalKeyPair(pPeer->GetPKIType(), pPeer->GetKeySizeCode(), pBuf->abPublic,
                                    pBuf->abPrivate)) {
        delete pBuf;
        pPeer->ReleaseTransaction(pRequest);
        FailWithCode(TAJOB_ERR_REFUSED, TATEXT_INET_KEYPAIR);
        return;
    }
    pPeer->SetKeyPair(pBuf->abPublic, pBuf->abPrivate);
    WORD cbExchange = (WORD)sizeof(pBuf->abExchange);
    DWORD cbDigest = sizeof(pBuf->abDigest);
    if (!pPeer->BuildKeyExchange(pBuf->abExchange, &cbExchange, pBuf->abDigest, &cbDigest)) {
        delete pBuf;
        pPeer->ReleaseTransaction(pRequest);
        FailWithCode(TAJOB_ERR_KEYEXCHANGE, TATEXT_INET_KEYEXCHANGE);
        return;
    }
    LPBYTE lpBody = NULL;
    DWORD cbRoom = 0;
    const DWORD cbBlockA = 1 + 2 + cbExchange + 2 + cbDigest;
    const DWORD cbBody = 1 + 2 + cbBlockA + 2 + 16;
    if (cbBlockA > 0xFFFF || cbDigest > 0xFFFF ||
        !pPeer->GetRequestBody(pRequest->m_pReqMsg, NULL, NULL, &lpBody, &cbRoom) ||
        cbRoom < cbBody) {
        delete pBuf;
        pPeer->ReleaseTransaction(pRequest);
        FailWithCode(TAJOB_ERR_NO_MEMORY, TATEXT_NO_MEMORY);
        return;
    }
    CSequence seq(lpBody, cbRoom, 0);
    const BYTE bZero = 0;
    const BYTE bType = (BYTE)pPeer->GetPKIType();
    seq.Write(&bZero, 1);
    const DWORD dwA = seq.BeginBlock();
    seq.Write(&bType, 1);
    seq.WriteBlock(pBuf->abExchange, cbExchange);
    seq.WriteBlock(pBuf->abDigest, cbDigest);
    seq.EndBlock(dwA);
    seq.WriteBlock(pPeer->GetInternetAddress().bytes, 16);
    delete pBuf;
    pRequest->m_pReqMsg->m_cbBody = seq.GetLength();
    SendRequest(pRequest, pPeer);
}

void CTAJob_InetSSLShake::OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    CTABinaryJob::OnAnswer(pPeer, pTransaction);
    if (GetResultType() != 0 || GetCompletionCount() != 0 || !m_bAnswerDone) return;
    CSequence outer, inner;
    const BYTE* pKey = NULL;
    DWORD cbKey = 0;
    // Byte 0 is not read; an answer without it holds no block either.
    BOOL bRead = m_pBody != NULL && m_dwBodyLen >= 1;
    if (bRead) {
        CSequence seq((void*)(m_pBody + 1), m_dwBodyLen - 1, m_dwBodyLen - 1);
        bRead = seq.ReadBlock(outer) && outer.ReadBlockPtr(&pKey, &cbKey);
    }
    if (!bRead) {
        FailWithCode(TAJOB_ERR_FORMAT, TATEXT_INET_FORMAT);
        return;
    }
    // A key exchange that did not switch the session cipher on would leave
    // what follows (the account check's password among it) under weaker
    // protection than the identity asks for: it fails.
    if (pKey == NULL || cbKey == 0 ||
        !pPeer->SetSessionKey(const_cast<LPBYTE>(pKey), (WORD)cbKey)) {
        FailWithCode(TAJOB_ERR_KEYEXCHANGE, TATEXT_INET_KEYEXCHANGE);
        return;
    }
    CTAClient* pClient = GetClient();
    if (pClient != NULL) pClient->SetKeyExchanged(1);
}
