// CTAClient5XH: properties, request framing, the load and heartbeat hooks.
#include "taclient5xh.h"

#include <cstdio>
#include <cstring>

#include "safevcrt.h"
#include "safevcrt_text.h"
#include "skepclimodel.h"
#include "ta5xhtexts.h"
#include "tajobopen.h"
#include "talog.h"
#include "tapeer.h"

IMPLEMENT_RTCLASS(CTAIdentity5XH, CTAIdentity)
IMPLEMENT_RTCLASS(CTAClient5XH, CTAClient)

CTAIdentity5XH::CTAIdentity5XH() { TALog(TALOG_DETAIL, "CTAIdentity5XH()"); }

CTAIdentity5XH::~CTAIdentity5XH() { TALog(TALOG_DETAIL, "~CTAIdentity5XH()"); }

// ---------------------------------------------------------------------------
// Answer content

BOOL TA5xhReadContent(CSkepPeer* pPeer, LPSKEPMSG pMsg, TA5XHCONTENT* pContent) {
    CTAPeer* pTAPeer = dynamic_cast<CTAPeer*>(pPeer);
    LPBYTE lpOption = NULL, lpBody = NULL;
    DWORD cbOption = 0, cbBody = 0;
    if (pTAPeer == NULL || pMsg == NULL || pContent == NULL ||
        !pTAPeer->SplitAnswer(pMsg, &lpOption, &cbOption, &lpBody, &cbBody) || lpBody == NULL)
        return FALSE;
    pContent->lpContent = lpBody;
    pContent->cbContent = cbBody;
    // A content shorter than the block header is plain text, whatever its
    // first byte.
    pContent->bBlock = cbBody >= TA5XH_BLOCK_HEADER && lpBody[0] < 32;
    pContent->lpText = pContent->bBlock ? lpBody + TA5XH_BLOCK_HEADER : lpBody;
    pContent->cbText = pContent->bBlock ? cbBody - TA5XH_BLOCK_HEADER : cbBody;
    return TRUE;
}

int TA5xhReadStatus(const char* lpszText, char cSeparator, char* pcStatus, int* pnNumber,
                    const char** ppRest) {
    if (ppRest != NULL) *ppRest = NULL;
    if (lpszText == NULL || *lpszText == 0) return 0;
    *pcStatus = lpszText[0];
    const char* p = lpszText + 1;
    // "%c|%d|": the separator must follow the status, then a number.
    if (*p != cSeparator) return 1;
    ++p;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
    const char* q = p;
    if (*q == '+' || *q == '-') ++q;
    if (*q < '0' || *q > '9') return 1;
    long long nValue = 0;
    while (*q >= '0' && *q <= '9') {
        if (nValue < 0x7FFFFFFFLL * 10) nValue = nValue * 10 + (*q - '0');
        ++q;
    }
    if (*p == '-') nValue = -nValue;
    *pnNumber = (int)(nValue > 0x7FFFFFFFLL    ? 0x7FFFFFFFLL
                      : nValue < -0x80000000LL ? -0x80000000LL
                                               : nValue);
    if (*q == cSeparator && ppRest != NULL) *ppRest = q + 1;
    return 2;
}

// ---------------------------------------------------------------------------
// Life cycle and properties

CTAClient5XH::CTAClient5XH()
    : m_dwBranchID(1),
      m_cSeparator('|'),
      m_u64SessionID(0),
      m_dwKeyType(3),
      m_cbOwnPublicKey(0),
      m_pOwnPublicKey(NULL),
      m_cbServerKey(0),
      m_cbServerKeySign(0) {
    m_dwFamilyType = TAFAMILY_5XH;
    m_dwFamilyParam = 4;
    m_bKind = 14;
    m_pIdentityClass = RTCLASS(CTAIdentity5XH);
    InitializeCriticalSection(&m_csCipher);
    SafeSnprintf(m_szStoreKey, sizeof(m_szStoreKey), "%s", TA_DEFAULT_5XH_STORE_KEY);
    DesInit(&m_cipher, m_szStoreKey, TA5XH_DES_MODE);
    memset(m_abServerKey, 0, sizeof(m_abServerKey));
    memset(m_abServerKeySign, 0, sizeof(m_abServerKeySign));
    memset(m_abOwnPublicKey, 0, sizeof(m_abOwnPublicKey));
    memset(m_abOwnPrivateKey, 0, sizeof(m_abOwnPrivateKey));
    TALog(TALOG_DETAIL, "CTAClient5XH()");
}

CTAClient5XH::~CTAClient5XH() {
    // Key material does not stay behind in the pool unit.
    memset(m_abOwnPrivateKey, 0, sizeof(m_abOwnPrivateKey));
    memset(&m_cipher, 0, sizeof(m_cipher));
    memset(m_szStoreKey, 0, sizeof(m_szStoreKey));
    DeleteCriticalSection(&m_csCipher);
    TALog(TALOG_DETAIL, "~CTAClient5XH()");
}

void CTAClient5XH::AttachPeer(CTAEngine* pEngine, DWORD dwNumber) {
    CTAClient::AttachPeer(pEngine, dwNumber);
    if (pEngine == NULL) return;
    CAutoLock lock(&m_csCipher);
    SafeSnprintf(m_szStoreKey, sizeof(m_szStoreKey), "%s", pEngine->GetSettings().sz5xhStoreKey);
    DesInit(&m_cipher, m_szStoreKey, TA5XH_DES_MODE);
}

void CTAClient5XH::CopyFamilyFields(CTAClient* pSource) {
    CTAClient5XH* p = dynamic_cast<CTAClient5XH*>(pSource);
    if (p == NULL || p == this) return;
    CAutoLock lockSource(p->GetClientLock());
    m_dwBranchID = p->m_dwBranchID;
    m_strHttpReqIP.Assign((LPCSTR)p->m_strHttpReqIP);
    m_strHttpReqMAC.Assign((LPCSTR)p->m_strHttpReqMAC);
    m_cSeparator = p->m_cSeparator;
}

int CTAClient5XH::_set(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    CAutoLock lock(&m_csClient);
    if (strcmp(lpszName, "SessionID") == 0) {
        SetSessionID(va_arg(args, UINT64));
    } else if (strcmp(lpszName, "BranchID") == 0) {
        m_dwBranchID = va_arg(args, DWORD);
    } else if (strcmp(lpszName, "HttpReqIP") == 0 || strcmp(lpszName, "HttpReqMAC") == 0) {
        LPCSTR lpszText = va_arg(args, LPCSTR);
        (lpszName[9] == 0 ? m_strHttpReqIP : m_strHttpReqMAC)
            .Assign(lpszText != NULL ? lpszText : "");
    } else if (strcmp(lpszName, "Separator") == 0) {
        m_cSeparator = (char)(va_arg(args, DWORD) & 0xFF);
    } else if (strcmp(lpszName, "KeepAlive") == 0) {
        // 0: every request asks the server to close after its answer.
        m_dwKeepAlive = va_arg(args, DWORD);
    } else {
        return CTAClient::_set(lpszName, args);
    }
    return 0;
}

int CTAClient5XH::_get(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    CAutoLock lock(&m_csClient);
    TALog(TALOG_DETAIL, "CTAClient5XH::_get, %s", lpszName);
    if (strcmp(lpszName, "SessionID") == 0) {
        if (UINT64* p = va_arg(args, UINT64*)) *p = GetSessionID();
    } else if (strcmp(lpszName, "BranchID") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = m_dwBranchID;
    } else if (strcmp(lpszName, "Separator") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = (BYTE)m_cSeparator;
    } else if (strcmp(lpszName, "KeepAlive") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = m_dwKeepAlive;
    } else if (strcmp(lpszName, "HttpReqIP") == 0 || strcmp(lpszName, "HttpReqMAC") == 0) {
        LPSTR lpBuffer = va_arg(args, LPSTR);
        DWORD* pdwLength = va_arg(args, DWORD*);
        const CClibString& str = lpszName[9] == 0 ? m_strHttpReqIP : m_strHttpReqMAC;
        if (pdwLength != NULL) {
            DWORD cb = (DWORD)str.GetLength();
            if (cb > *pdwLength) cb = *pdwLength;
            if (lpBuffer != NULL && cb > 0) memcpy(lpBuffer, (LPCSTR)str, cb);
            *pdwLength = cb;
        }
    } else {
        return CTAClient::_get(lpszName, args);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Request framing

int CTAClient5XH::BuildHttpHeader(LPSTR lpBuffer, int nCapacity, LPCSTR lpszAddress, DWORD dwPort,
                                  LPCSTR lpszPath, DWORD cbContent) {
    if (lpBuffer == NULL || nCapacity < 1) return -1;
    return SafeSnprintf(
        lpBuffer, nCapacity,
        "POST %s HTTP/1.1\r\nHOST:%s:%d\r\nConnection:%s\r\nContent-Length:%d\r\n\r\n", lpszPath,
        lpszAddress != NULL ? lpszAddress : "", (int)dwPort,
        m_dwKeepAlive != 0 ? "Keep-Alive" : "Close", (int)cbContent);
}

void CTAClient5XH::FillBlockHeader(LPBYTE lpBlock, DWORD dwRequest) {
    memset(lpBlock, 0, TA5XH_BLOCK_HEADER);
    lpBlock[1] = 1;
    lpBlock[3] = 1;
    for (int i = 0; i < 4; ++i) lpBlock[5 + i] = (BYTE)(dwRequest >> (8 * i));
    const UINT64 u64Session = GetSessionID();
    for (int i = 0; i < 8; ++i) lpBlock[9 + i] = (BYTE)(u64Session >> (8 * i));
    lpBlock[17] = (BYTE)m_cSeparator;
}

DWORD CTAClient5XH::GetPaddedLength(DWORD cbLength) {
    CAutoLock lock(&m_csCipher);
    const DWORD cbUnit = DesKeyLength(&m_cipher);
    return (cbLength + cbUnit - 1) / cbUnit * cbUnit;
}

BOOL CTAClient5XH::EncryptShakeBody(LPBYTE lpBuffer, DWORD cbLength, DWORD* pcbOut) {
    if (lpBuffer == NULL) return FALSE;
    CAutoLock lock(&m_csCipher);
    const DWORD cbUnit = DesKeyLength(&m_cipher);
    const DWORD cbPadded = (cbLength + cbUnit - 1) / cbUnit * cbUnit;
    if (cbPadded > cbLength) memset(lpBuffer + cbLength, 0, cbPadded - cbLength);
    if (pcbOut != NULL) *pcbOut = cbPadded;
    return DesEncrypt(&m_cipher, lpBuffer, cbPadded) != 0;
}

BOOL CTAClient5XH::DecryptAnswer(LPBYTE lpBuffer, DWORD cbLength) {
    if (lpBuffer == NULL) return FALSE;
    CAutoLock lock(&m_csCipher);
    return DesDecrypt(&m_cipher, lpBuffer, cbLength) != 0;
}

int CTAClient5XH::FormatCallParameters(LPSTR lpBuffer, int nCapacity, WORD wFuncType,
                                       WORD wFuncID) {
    CAutoLock lock(&m_csClient);
    int n = SafeSnprintf(lpBuffer, nCapacity, "FUNCTYPE=%d&FUNCID=%d&BRANCHID=%d", (int)wFuncType,
                         (int)wFuncID, (int)m_dwBranchID);
    if (n < 1) return n;
    // Appended parts that do not fit are cut.
    if (!m_strHttpReqIP.IsEmpty())
        n += SafeSnprintf(lpBuffer + n, nCapacity - n, "&%s", (LPCSTR)m_strHttpReqIP) > 0
                 ? (int)strlen(lpBuffer + n)
                 : 0;
    if (!m_strHttpReqMAC.IsEmpty())
        n += SafeSnprintf(lpBuffer + n, nCapacity - n, "&%s", (LPCSTR)m_strHttpReqMAC) > 0
                 ? (int)strlen(lpBuffer + n)
                 : 0;
    n += SafeSnprintf(lpBuffer + n, nCapacity - n, "&") > 0 ? 1 : 0;
    return n;
}

LPSKEPTRANSACTION CTAClient5XH::BuildRequest(CSkepPeer* pPeer, DWORD dwParam, WORD wFunction,
                                             LPCSTR lpszPath, const BYTE* lpBody, DWORD cbBody,
                                             DWORD cbSpare) {
    CTAPeer* pTAPeer = dynamic_cast<CTAPeer*>(pPeer);
    if (pTAPeer == NULL) return NULL;
    char szHeader[1024];
    const int nHeader = BuildHttpHeader(szHeader, sizeof(szHeader), pTAPeer->GetHostAddress(),
                                        pTAPeer->GetPort(), lpszPath, TA5XH_BLOCK_HEADER + cbBody);
    if (nHeader < 1 || (size_t)nHeader >= sizeof(szHeader) - 1) return NULL;
    const UINT64 cbNeed = (UINT64)nHeader + TA5XH_BLOCK_HEADER + cbBody + cbSpare;
    if (cbNeed >= 0x7FFFFFFF) return NULL;
    LPSKEPTRANSACTION p = pTAPeer->NewRequestTransaction(dwParam, wFunction, 3, 0, 0);
    if (p == NULL) return NULL;
    LPSKEPMSG pReq = p->m_pReqMsg;
    // A request longer than the usual buffer takes a larger one; one that
    // no buffer holds is refused.
    if (cbNeed >= pReq->m_cbBufMax && pTAPeer->GetModel() != NULL &&
        !pTAPeer->GetModel()->ReserveMessageBuffer(pReq, (DWORD)cbNeed + 1, 0)) {
        pTAPeer->ReleaseTransaction(p);
        return NULL;
    }
    LPBYTE lpBuffer = NULL;
    DWORD cbRoom = 0;
    if (!pTAPeer->GetRequestBody(pReq, NULL, NULL, &lpBuffer, &cbRoom) || cbNeed >= cbRoom) {
        pTAPeer->ReleaseTransaction(p);
        return NULL;
    }
    memcpy(lpBuffer, szHeader, (size_t)nHeader);
    FillBlockHeader(lpBuffer + nHeader, p->m_dwRequest);
    if (cbBody > 0 && lpBody != NULL)
        memcpy(lpBuffer + nHeader + TA5XH_BLOCK_HEADER, lpBody, cbBody);
    pReq->m_cbUsed = (DWORD)nHeader + TA5XH_BLOCK_HEADER + cbBody;
    pReq->m_cbBody = pReq->m_cbUsed;
    return p;
}

// ---------------------------------------------------------------------------
// Load and heartbeat

LPSKEPTRANSACTION CTAClient5XH::NewLoaderRequest(CSkepPeer* pPeer, DWORD dwParam) {
    TALog(TALOG_DETAIL, "CTAClient5XH::LoaderRequestBuilderAS,0x%p", (void*)pPeer);
    BOOL bBalance = m_pEngine != NULL && m_pEngine->GetSettings().bSSLBalance;
    if (!bBalance && m_pEngine != NULL) {
        CAutoLock lock(&m_pEngine->GetClusters()->m_lock);
        CTACluster* pCluster = GetCluster();
        bBalance = pCluster != NULL && pCluster->m_bSSLBalance;
    }
    return BuildRequest(pPeer, dwParam, TA5XH_FUNCTION_CONTROL,
                        bBalance ? TA5XH_PATH_BALANCE : TA5XH_PATH_CONTROL, NULL, 0,
                        TA5XH_BLOCK_HEADER);
}

void CTAClient5XH::OnLoaderAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer, void* pEntry) {
    TACONNECTENTRY* e = static_cast<TACONNECTENTRY*>(pEntry);
    if (e == NULL) return;
    e->Accept(TA5XH_TEXT_SERVER_OK, 0, 100, 100);
    if (m_pEngine == NULL || !m_pEngine->GetSettings().bSSLBalance) return;
    // The balance answer: the text of what is wrong with it, NULL when it
    // accepts the host.
    TA5XHCONTENT c;
    LPCSTR lpszText = NULL;
    int nNow = 0, nMax = 0;
    if (!TA5xhReadContent(pPeer, pAnswer, &c) || !c.bBlock) {
        lpszText = TA5XH_TEXT_PROTOCOL;
    } else if (c.lpContent[3] == 1) {
        lpszText = TA5XH_TEXT_UNSUPPORTED;
    } else if (c.cbContent <= 22) {
        lpszText = TA5XH_TEXT_FORMAT;
    } else {
        c.lpContent[c.cbContent] = 0;
        char szFormat[32];
        SafeSnprintf(szFormat, sizeof(szFormat), "%%c%c%%d%cnow=%%d&max=%%d", m_cSeparator,
                     m_cSeparator);
        char cStatus = 0;
        int nNumber = 1;
        if (sscanf(reinterpret_cast<const char*>(c.lpText), szFormat, &cStatus, &nNumber, &nNow,
                   &nMax) != 4 ||
            cStatus != 'I' || nNumber != 0)
            lpszText = TA5XH_TEXT_BALANCE;
    }
    // An accepting answer keeps the refusal's result type and code.
    e->Refuse(TARESULT_LOCAL_ERROR, TAERR_DECODE,
              lpszText != NULL ? lpszText : TA5XH_TEXT_SERVER_OK, FALSE);
    if (lpszText == NULL) e->Accept(TA5XH_TEXT_SERVER_OK, (DWORD)nNow, (DWORD)nMax, 100);
}

LPSKEPTRANSACTION CTAClient5XH::NewHeartBeatRequest(CSkepPeer* pPeer, DWORD dwParam) {
    TALog(TALOG_DETAIL, "CTAClient5XH::HeartBeatRequestBuilder,0x%p", (void*)pPeer);
    return BuildRequest(pPeer, dwParam, TA5XH_FUNCTION_CONTROL, TA5XH_PATH_CONTROL, NULL, 0,
                        TA5XH_BLOCK_HEADER);
}

void CTAClient5XH::PostKeepAlive(DWORD dwCode, LPCSTR lpszText) {
    if (m_pEngine == NULL) return;
    zav::roved::IJob* pIJob = m_pEngine->CreateJob(this, "CTAJob_5xhKeepAlive", 0, 0, 0, NULL);
    if (pIJob == NULL) return;
    CTAOriginJob* pJob = CTAJob::FromIJob(pIJob)->ToOriginJob();
    if (pJob != NULL) {
        pJob->SetResult(TARESULT_LOCAL_ERROR, dwCode, "%s", lpszText);
        if (pJob->MarkCompleted()) m_pEngine->PostCompletionJobNoFilter(pJob);
    }
    pIJob->Release();
}

void CTAClient5XH::OnHeartBeatAnswer(CSkepPeer* pPeer, LPSKEPMSG pAnswer) {
    TA5XHCONTENT c;
    if (!TA5xhReadContent(pPeer, pAnswer, &c) || c.cbContent == 0 || !c.bBlock ||
        c.lpContent[0] != 0) {
        PostKeepAlive(TA5XH_ERR_ANSWER, "Alive");
        return;
    }
    c.lpContent[c.cbContent] = 0;
    // Read with the configured separator (a literal '|' would fail every
    // answer of a server using another one).
    char cStatus = 0;
    int nNumber = 1;
    const char* lpszRest = NULL;
    const char* lpszText = reinterpret_cast<const char*>(c.lpText);
    TA5xhReadStatus(lpszText, m_cSeparator, &cStatus, &nNumber, &lpszRest);
    if (cStatus == 'I' && nNumber == 0) return;
    char szMessage[1024];
    szMessage[0] = 0;
    if (lpszRest != NULL) {
        size_t n = 0;
        while (lpszRest[n] != 0 && n + 1 < sizeof(szMessage) &&
               !(lpszRest[n] == ' ' || (lpszRest[n] >= '\t' && lpszRest[n] <= '\r'))) {
            szMessage[n] = lpszRest[n];
            ++n;
        }
        szMessage[n] = 0;
    }
    PostKeepAlive((DWORD)nNumber, szMessage);
}

// ---------------------------------------------------------------------------
// Connection state

void CTAClient5XH::SetKeyExchanged(BYTE bExchanged) {
    CTAClient::SetKeyExchanged(bExchanged);
    if (bExchanged & 1) return;
    ResetCipher();
}

void CTAClient5XH::ResetCipher() {
    CAutoLock lock(&m_csCipher);
    DesInit(&m_cipher, m_szStoreKey, TA5XH_DES_MODE);
    m_cbOwnPublicKey = 0;
    m_pOwnPublicKey = NULL;
    m_cbServerKey = 0;
    m_cbServerKeySign = 0;
}

void CTAClient5XH::OnConnectionClosed() { SetSessionID(0); }
