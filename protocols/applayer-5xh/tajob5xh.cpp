// The 5X-over-HTTP jobs: touch, shake, trade calls and keep-alive.
#include "tajob5xh.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "bytereader.h"
#include "safevcrt.h"
#include "ta5xhprops.h"
#include "ta5xhtexts.h"
#include "taclient5xh.h"
#include "tainettexts.h"
#include "tajob5xhopen.h"
#include "tajobtexts.h"
#include "talog.h"
#include "tapeer.h"

IMPLEMENT_RTCLASS(CTAJob_5xhKeepAlive, CTAJob_Null)
IMPLEMENT_RTCLASS_NOCREATE(CTAJob_5xhBase, CTABinaryJob)
IMPLEMENT_RTCLASS(CTAJob_5xhSSLTouch, CTAJob_5xhBase)
IMPLEMENT_RTCLASS(CTAJob_5xhSSLShake, CTAJob_5xhBase)
IMPLEMENT_RTCLASS(CTAJob_5xHttp, CTAJob_5xhBase)

namespace {

const DWORD kMaxKeyAnswer = 4096;
const int kKeyText = 4096;

// "%c<S>%d<S><tail>" with both separators S.
void SeparatedFormat(char* lpszFormat, int nSize, char cSeparator, const char* lpszTail) {
    SafeSnprintf(lpszFormat, nSize, "%%c%c%%d%c%s", cSeparator, cSeparator, lpszTail);
}

}  // namespace

// ---------------------------------------------------------------------------
// Keep-alive

CTAJob_5xhKeepAlive::CTAJob_5xhKeepAlive() { TALog(TALOG_DETAIL, "CTAJob_5xhKeepAlive()"); }

CTAJob_5xhKeepAlive::~CTAJob_5xhKeepAlive() { TALog(TALOG_DETAIL, "~CTAJob_5xhKeepAlive()"); }

// ---------------------------------------------------------------------------
// Shared steps

CTAClient5XH* CTAJob_5xhBase::Client5XH() {
    CTAClient5XH* pClient = dynamic_cast<CTAClient5XH*>(GetClient());
    if (pClient == NULL || GetPeer() == NULL) {
        FailWithCode(TAJOB_ERR_NOT_CONNECTED, "%s", TA5XH_TEXT_WRONG_CLIENT);
        return NULL;
    }
    return pClient;
}

void CTAJob_5xhBase::SendBuilt(LPSKEPTRANSACTION pRequest, LPCSTR lpszFailure) {
    if (pRequest == NULL) {
        FailWithCode(TA5XH_ERR_BUILD, "%s", lpszFailure);
        return;
    }
    SendRequest(pRequest, GetPeer());
}

LPBYTE CTAJob_5xhBase::AnswerContent(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction, DWORD cbMax,
                                     DWORD* pcbContent) {
    CTABinaryJob::OnAnswer(pPeer, pTransaction);
    if (GetResultType() != 0 || GetCompletionCount() != 0) return NULL;
    LPBYTE lpContent = const_cast<LPBYTE>(m_pBody);
    const DWORD cbContent = m_dwBodyLen;
    if (lpContent == NULL || cbContent < TA5XH_BLOCK_HEADER || (cbMax != 0 && cbContent > cbMax)) {
        CompleteWithResult(TARESULT_SERVER_ERROR, TA5XH_ERR_ANSWER, "%s", TA5XH_TEXT_FORMAT);
        return NULL;
    }
    if (lpContent[0] != 0) {
        CompleteWithResult(TARESULT_SERVER_ERROR, TA5XH_ERR_ANSWER, "%s",
                           reinterpret_cast<LPCSTR>(lpContent));
        return NULL;
    }
    *pcbContent = cbContent;
    return lpContent;
}

LPBYTE CTAJob_5xhBase::KeyAnswerContent(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction,
                                        DWORD* pcbContent, CTAClient5XH** ppClient) {
    LPBYTE lpContent = AnswerContent(pPeer, pTransaction, kMaxKeyAnswer, pcbContent);
    if (lpContent == NULL) return NULL;
    *ppClient = dynamic_cast<CTAClient5XH*>(GetClient());
    if (lpContent[3] == 1 || *ppClient == NULL) {
        CompleteWithResult(TARESULT_SERVER_ERROR, TA5XH_ERR_ANSWER, "%s", TA5XH_TEXT_UNSUPPORTED);
        return NULL;
    }
    return lpContent;
}

// ---------------------------------------------------------------------------
// Touch

CTAJob_5xhSSLTouch::CTAJob_5xhSSLTouch() { TALog(TALOG_DETAIL, "CTAJob_5xhSSLTouch()"); }

CTAJob_5xhSSLTouch::~CTAJob_5xhSSLTouch() {
    FreeAnswerChain();
    TALog(TALOG_DETAIL, "~CTAJob_5xhSSLTouch()");
}

void CTAJob_5xhSSLTouch::OnExecute() {
    CTAClient5XH* pClient = Client5XH();
    if (pClient == NULL) return;
    SendBuilt(pClient->BuildRequest(GetPeer(), 0, TA5XH_FUNCTION_JOB, TA5XH_PATH_TOUCH, NULL, 0, 0),
              TA5XH_TEXT_BUILD);
}

void CTAJob_5xhSSLTouch::OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    DWORD cbContent = 0;
    CTAClient5XH* pClient = NULL;
    LPBYTE lpContent = KeyAnswerContent(pPeer, pTransaction, &cbContent, &pClient);
    if (lpContent == NULL) return;
    if (cbContent <= 22) {
        CompleteWithResult(TARESULT_SERVER_ERROR, TA5XH_ERR_ANSWER, "%s", TA5XH_TEXT_FORMAT);
        return;
    }
    char szFormat[48];
    SeparatedFormat(szFormat, sizeof(szFormat), pClient->GetSeparator(), "type=%d&pkey=%4095s");
    char cStatus = 0;
    int nNumber = 1, nType = 0;
    char* lpszKey = new (std::nothrow) char[kKeyText];
    if (lpszKey == NULL) {
        FailWithCode(TAJOB_ERR_NO_MEMORY, "%s", TATEXT_NO_MEMORY);
        return;
    }
    lpszKey[0] = 0;
    const int nRead = sscanf(reinterpret_cast<LPCSTR>(lpContent + TA5XH_BLOCK_HEADER), szFormat,
                             &cStatus, &nNumber, &nType, lpszKey);
    if (nRead == 4 && cStatus == 'I' && nNumber == 0) {
        // Fields after the key: "sign=" is the root key's signature over
        // it, which servers that sign their keys send.
        char* pAmp = strchr(lpszKey, '&');
        LPCSTR lpszSign = NULL;
        while (pAmp != NULL) {
            *pAmp = 0;
            char* pField = pAmp + 1;
            pAmp = strchr(pField, '&');
            if (strncmp(pField, "sign=", 5) == 0 && lpszSign == NULL) lpszSign = pField + 5;
        }
        pClient->SetServerKey((DWORD)nType, lpszKey, 0);
        pClient->SetServerKeySignature(lpszSign);
    } else {
        CompleteWithResult(TARESULT_SERVER_ERROR, (DWORD)nNumber, "%s", TA5XH_TEXT_TOUCH);
    }
    delete[] lpszKey;
}

// ---------------------------------------------------------------------------
// Shake

CTAJob_5xhSSLShake::CTAJob_5xhSSLShake() { TALog(TALOG_DETAIL, "CTAJob_5xhSSLShake()"); }

CTAJob_5xhSSLShake::~CTAJob_5xhSSLShake() {
    FreeAnswerChain();
    TALog(TALOG_DETAIL, "~CTAJob_5xhSSLShake()");
}

void CTAJob_5xhSSLShake::OnExecute() {
    CTAClient5XH* pClient = Client5XH();
    if (pClient == NULL) return;
    char szKey[1024];
    DWORD cbKey = sizeof(szKey);
    // Room for the zero fill of the last cipher unit.
    char szText[1024 + 32];
    int nText = 0;
    DWORD cbSealed = 0;
    if (!pClient->EncodeClientKey(szKey, &cbKey) ||
        (nText = SafeSnprintf(szText, 1024, "skey=%s", szKey)) < 1 ||
        !pClient->EncryptShakeBody(reinterpret_cast<LPBYTE>(szText), (DWORD)nText, &cbSealed)) {
        FailWithCode(TA5XH_ERR_BUILD, "%s", TA5XH_TEXT_KEY);
        return;
    }
    SendBuilt(pClient->BuildRequest(GetPeer(), 0, TA5XH_FUNCTION_JOB, TA5XH_PATH_SHAKE,
                                    reinterpret_cast<const BYTE*>(szText), cbSealed, 0),
              TA5XH_TEXT_BUILD);
}

void CTAJob_5xhSSLShake::OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    DWORD cbContent = 0;
    CTAClient5XH* pClient = NULL;
    LPBYTE lpContent = KeyAnswerContent(pPeer, pTransaction, &cbContent, &pClient);
    if (lpContent == NULL) return;
    LPCSTR lpszText = reinterpret_cast<LPCSTR>(lpContent + TA5XH_BLOCK_HEADER);
    const char cSeparator = pClient->GetSeparator();
    char cStatus = 0;
    int nNumber = 1;
    const char* lpszRest = NULL;
    TA5xhReadStatus(lpszText, cSeparator, &cStatus, &nNumber, &lpszRest);
    char* lpszWord = new (std::nothrow) char[kKeyText];
    if (lpszWord == NULL) {
        FailWithCode(TAJOB_ERR_NO_MEMORY, "%s", TATEXT_NO_MEMORY);
        return;
    }
    lpszWord[0] = 0;
    char szFormat[48];
    if (cStatus == 'I' && nNumber == 0) {
        SeparatedFormat(szFormat, sizeof(szFormat), cSeparator, "Key=%4095s");
        // A success whose key text cannot be used keyed nothing: calls would
        // go on under the stored key while the caller thinks them secured,
        // so the exchange fails.
        if (sscanf(lpszText, szFormat, &cStatus, &nNumber, lpszWord) == 3 &&
            pClient->SetSessionKey(lpszWord))
            pClient->SetKeyExchanged(1);
        else
            FailWithCode(TAJOB_ERR_KEYEXCHANGE, "%s", TATEXT_INET_KEYEXCHANGE);
    } else {
        SeparatedFormat(szFormat, sizeof(szFormat), cSeparator, "%4095s");
        sscanf(lpszText, szFormat, &cStatus, &nNumber, lpszWord);
        CompleteWithResult(TARESULT_SERVER_ERROR, (DWORD)nNumber, "%s", lpszWord);
    }
    delete[] lpszWord;
}

// ---------------------------------------------------------------------------
// Trade calls

CTAJob_5xHttp::CTAJob_5xHttp() : m_wFuncType(0), m_wFuncID(0), m_u64SessionID(0) {
    TALog(TALOG_DETAIL, "CTAJob_5xHttp()");
}

CTAJob_5xHttp::~CTAJob_5xHttp() {
    FreeAnswerChain();
    TALog(TALOG_DETAIL, "~CTAJob_5xHttp()");
}

int CTAJob_5xHttp::_set(const char* lpszName, va_list& args) {
    if (lpszName != NULL && strcmp(lpszName, "FuncID") == 0) {
        m_wFuncID = (WORD)(va_arg(args, DWORD) & 0xFFFF);
    } else if (lpszName != NULL && strcmp(lpszName, "FuncType") == 0) {
        m_wFuncType = (WORD)(va_arg(args, DWORD) & 0xFFFF);
    } else {
        return CTABinaryJob::_set(lpszName, args);
    }
    return 0;
}

int CTAJob_5xHttp::_get(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    TALog(TALOG_DETAIL, "CTAJob_5xHttp::_get, %s", lpszName);
    if (strcmp(lpszName, "SessionID") == 0) {
        if (UINT64* p = va_arg(args, UINT64*)) *p = m_u64SessionID;
    } else if (strcmp(lpszName, "FuncID") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = m_wFuncID;
    } else if (strcmp(lpszName, "FuncType") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = m_wFuncType;
    } else {
        return CTABinaryJob::_get(lpszName, args);
    }
    return 0;
}

void CTAJob_5xHttp::OnExecute() {
    CTAClient5XH* pClient = Client5XH();
    if (pClient == NULL) return;
    char szParams[1024];
    const int nParams =
        pClient->FormatCallParameters(szParams, sizeof(szParams), m_wFuncType, m_wFuncID);
    if (nParams < 1) {
        FailWithCode(TA5XH_ERR_BUILD, "%s", TA5XH_TEXT_PARAMS);
        return;
    }
    if (m_pBody == NULL || m_dwBodyLen == 0) {
        FailWithCode(TA5XH_ERR_BUILD, "%s", TA5XH_TEXT_NO_BODY);
        return;
    }
    const UINT64 cbPlain = (UINT64)nParams + m_dwBodyLen;
    const DWORD cbSealed = cbPlain < 0x7FFFFF00u ? pClient->GetPaddedLength((DWORD)cbPlain) : 0;
    if (cbSealed < cbPlain) {
        FailWithCode(TA5XH_ERR_BUILD, "%s", TA5XH_TEXT_LENGTH);
        return;
    }
    LPBYTE lpPlain = new (std::nothrow) BYTE[cbSealed];
    if (lpPlain == NULL) {
        FailWithCode(TAJOB_ERR_NO_MEMORY, "%s", TATEXT_NO_MEMORY);
        return;
    }
    memcpy(lpPlain, szParams, (size_t)nParams);
    memcpy(lpPlain + nParams, m_pBody, m_dwBodyLen);
    DWORD cbOut = 0;
    if (!pClient->EncryptCallBody(lpPlain, (DWORD)cbPlain, &cbOut) || cbOut != cbSealed) {
        delete[] lpPlain;
        FailWithCode(TA5XH_ERR_BUILD, "%s", TA5XH_TEXT_KEY);
        return;
    }
    LPSKEPTRANSACTION pRequest = pClient->BuildRequest(GetPeer(), 0, TA5XH_FUNCTION_JOB,
                                                       TA5XH_PATH_TRADE, lpPlain, cbSealed, 0);
    delete[] lpPlain;
    SendBuilt(pRequest, TA5XH_TEXT_BUILD);
}

void CTAJob_5xHttp::OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    DWORD cbContent = 0;
    LPBYTE lpContent = AnswerContent(pPeer, pTransaction, 0, &cbContent);
    if (lpContent == NULL) return;
    CTAClient5XH* pClient = dynamic_cast<CTAClient5XH*>(GetClient());
    if (pClient == NULL) {
        CompleteWithResult(TARESULT_SERVER_ERROR, TA5XH_ERR_ANSWER, "%s", TA5XH_TEXT_FORMAT);
        return;
    }
    LPBYTE lpText = lpContent + TA5XH_BLOCK_HEADER;
    DWORD cbText = cbContent - TA5XH_BLOCK_HEADER;
    if (lpContent[3] == 1) {
        // A text that does not decipher, or whose zero fill is not one,
        // is not read.
        if (!pClient->DecryptAnswer(lpText, cbText)) {
            FailWithCode(TAJOB_ERR_DECODE, "%s", TATEXT_DECODE);
            return;
        }
        const DWORD cbFilled = cbText;
        cbText = (DWORD)strnlen(reinterpret_cast<LPCSTR>(lpText), cbFilled);
        BOOL bFill = cbFilled - cbText < pClient->GetPaddedLength(1) || cbFilled == 0;
        for (DWORD i = cbText; bFill && i < cbFilled; ++i) bFill = lpText[i] == 0;
        if (!bFill) {
            FailWithCode(TAJOB_ERR_DECODE, "%s", TATEXT_DECODE);
            return;
        }
    }
    lpText[cbText] = 0;
    LPCSTR lpszText = reinterpret_cast<LPCSTR>(lpText);
    if (lpszText[0] == '0') {
        const UINT64 u64Session = CByteReader(lpContent, cbContent).U64At(9);
        m_u64SessionID = u64Session;
        pClient->SetSessionID(u64Session);
        m_pBody = lpText;
        m_dwBodyLen = cbText;
        return;
    }
    char cStatus = 0;
    int nNumber = 0;
    if (TA5xhReadStatus(lpszText, pClient->GetSeparator(), &cStatus, &nNumber, NULL) == 2) {
        const char* p = strchr(lpszText, '|');
        p = p != NULL ? strchr(p + 1, '|') : NULL;
        CompleteWithResult(TARESULT_SERVER_ERROR, (DWORD)nNumber, "%s",
                           p != NULL ? p + 1 : lpszText);
        return;
    }
    CompleteWithResult(TARESULT_SERVER_ERROR, TA5XH_ERR_ANSWER, "%s", TA5XH_TEXT_FORMAT);
}

// ---------------------------------------------------------------------------
// Registration

void TARegister5xhClasses() {
    using namespace zav::roved::names;
    const TAJOBCLASS kJobs[] = {
        {kJob5xhKeepAlive, RTCLASS(CTAJob_5xhKeepAlive)},
        {kJob5xhSSLTouch, RTCLASS(CTAJob_5xhSSLTouch)},
        {kJob5xhSSLShake, RTCLASS(CTAJob_5xhSSLShake)},
        {kJob5xHttp, RTCLASS(CTAJob_5xHttp)},
        {kJob5xhOpen, RTCLASS(CTAJob_5xhOpen)},
    };
    TARegisterJobClasses(kJobs, std::size(kJobs));
    TARegisterClientClass("CT_5XH", RTCLASS(CTAClient5XH), RTCLASS(CTAIdentity5XH));
}
