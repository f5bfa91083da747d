// CTAJob_InetKwL (and its class-name copies), CTAJob_Redirect, CTAJob_Version.
#include "tajobkwl.h"

#include <cstring>

#include "safevcrt.h"
#include "taclient.h"
#include "taidentity.h"
#include "tainettexts.h"
#include "tajobtexts.h"
#include "talog.h"
#include "tapeer.h"
#include "taroute.h"

IMPLEMENT_RTCLASS(CTAJob_InetKwL, CTABinaryJob)
IMPLEMENT_RTCLASS(CTAJob_InetTJS, CTAJob_InetKwL)
IMPLEMENT_RTCLASS(CTAJob_IX, CTAJob_InetKwL)
IMPLEMENT_RTCLASS(CTAJob_Redirect, CTABinaryJob)
IMPLEMENT_RTCLASS(CTAJob_Version, CTABinaryJob)

BOOL TAIsRouteReset(DWORD dwCode) {
    const int n = (int)dwCode;
    return n == -7431 || n == -7430 || n == -7429;
}

// ---------------------------------------------------------------------------
// CTAJob_InetKwL

CTAJob_InetKwL::CTAJob_InetKwL()
    : m_wFunction(TAINET_FUNC_SERVICE), m_hOption(JsonVariantNew(NULL, NULL, JT_OBJECT)) {
    m_bComposite = 1;
    TALog(TALOG_DETAIL, "CTAJob_InetKwL()");
}

CTAJob_InetKwL::~CTAJob_InetKwL() {
    JsonVariantRelease(m_hOption);
    TALog(TALOG_DETAIL, "~CTAJob_InetKwL()");
}

void CTAJob_InetKwL::SetServiceName(LPCSTR lpszName) {
    m_strName = lpszName != NULL ? lpszName : "";
    if (m_pEngine != NULL) m_pEngine->AddRouteInfoOption(GetClient(), m_hOption, m_strName);
}

BOOL CTAJob_InetKwL::SetBodyText(LPCSTR lpText, DWORD cbText) {
    m_Body.SetData(lpText, (int)cbText);
    if ((DWORD)m_Body.GetSize() != cbText) return FALSE;
    m_pBody = m_Body.GetData();
    m_dwBodyLen = cbText;
    return TRUE;
}

int CTAJob_InetKwL::_set(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    if (strcmp(lpszName, "Name") == 0) {
        SetServiceName(va_arg(args, LPCSTR));
        return 0;
    }
    if (strcmp(lpszName, "OptionRIJS") == 0) {
        TASetOptionRIJS(m_hOption, args);
        return 0;
    }
    return CTABinaryJob::_set(lpszName, args);
}

void TASetOptionRIJS(HJSONVARIANT hDocument, va_list& args) {
    LPCSTR lpszMember = va_arg(args, LPCSTR);
    LPCSTR lpszText = va_arg(args, LPCSTR);
    JsonSetString(hDocument, lpszMember, lpszText);
}

void TAGetOptionRIJS(HJSONVARIANT hDocument, va_list& args) {
    LPCSTR lpszMember = va_arg(args, LPCSTR);
    LPSTR lpBuffer = va_arg(args, LPSTR);
    const int nSize = va_arg(args, int);
    if (lpBuffer == NULL || nSize < 1) return;
    if (lpszMember != NULL && lpszMember[0] != 0) {
        JsonGetString(lpBuffer, nSize, hDocument, lpszMember);
    } else {
        CClibString strText;
        JsonVariantRender(hDocument, JSON_WRITE_COMPACT, strText);
        SafeSnprintf(lpBuffer, nSize, "%s", (LPCSTR)strText);
    }
}

int CTAJob_InetKwL::_get(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    if (strcmp(lpszName, "Name") == 0) {
        if (LPCSTR* pp = va_arg(args, LPCSTR*)) *pp = m_strName;
        return 0;
    }
    if (strcmp(lpszName, "OptionRIJS") == 0) {
        TAGetOptionRIJS(m_hOption, args);
        return 0;
    }
    return CTABinaryJob::_get(lpszName, args);
}

void CTAJob_InetKwL::GetName(CClibString& strName) {
    strName.Format("ReqNO=%u,Name=%s", (unsigned)m_wFunction, (LPCSTR)m_strName);
}

void CTAJob_InetKwL::OnExecute() {
    TALog(TALOG_DETAIL, "CTAJob_InetKwL name=%s", (LPCSTR)m_strName);
    BYTE abOption[TAINET_OPTION_ROOM];
    DWORD cbOption = 0;
    {
        const DWORD cbName = (DWORD)strlen(m_strName) + 1;
        CClibString strDoc;
        if (JsonVariantGetCount(m_hOption) > 0)
            JsonVariantRender(m_hOption, JSON_WRITE_COMPACT, strDoc);
        const DWORD cbDoc = strDoc[0] != 0 ? (DWORD)strlen(strDoc) + 1 : 0;
        if (cbName + cbDoc > sizeof(abOption) || cbName + cbDoc >= TAINET_OPTION_MAX) {
            FailWithCode(TAJOB_ERR_PARAM_BIG, TATEXT_INET_PARAM_BIG);
            return;
        }
        memcpy(abOption, (LPCSTR)m_strName, cbName);
        if (cbDoc > 0) memcpy(abOption + cbName, (LPCSTR)strDoc, cbDoc);
        cbOption = cbName + cbDoc;
    }
    CTAPeer* pPeer = dynamic_cast<CTAPeer*>(m_pPeer);
    LPSKEPTRANSACTION pRequest =
        TANewCallRequest(this, pPeer, m_wFunction, abOption, cbOption, m_pBody, m_dwBodyLen);
    if (pRequest == NULL) return;
    LogOptionAndBody(abOption, cbOption);
    SendRequest(pRequest, pPeer);
}

LPSKEPTRANSACTION TANewCallRequest(CTABinaryJob* pJob, CTAPeer* pPeer, WORD wFunction,
                                   const BYTE* pOption, DWORD cbOption, const BYTE* pBody,
                                   DWORD cbBody) {
    CTAClient* pClient = pJob->GetClient();
    CTAIdentity* pIdentity = pClient != NULL ? pClient->GetIdentity() : NULL;
    const DWORD dwLevel = pIdentity != NULL ? pIdentity->GetEncryptLv() : 0;
    LPSKEPTRANSACTION pRequest =
        pPeer != NULL ? pPeer->NewRequestTransaction(0, wFunction, 3, (BYTE)cbOption, dwLevel)
                      : NULL;
    if (pRequest == NULL) {
        pJob->FailWithCode(TAJOB_ERR_NO_MEMORY, TATEXT_NO_MEMORY);
        return NULL;
    }
    LPBYTE lpOption = NULL, lpBody = NULL;
    DWORD cbRoomOption = 0, cbRoom = 0;
    if (!pPeer->GetRequestBody(pRequest->m_pReqMsg, &lpOption, &cbRoomOption, &lpBody, &cbRoom) ||
        lpOption == NULL || cbRoomOption != cbOption || cbBody >= cbRoom) {
        pPeer->ReleaseTransaction(pRequest);
        pJob->FailWithCode(TAJOB_ERR_OPTION_BIG, TATEXT_INET_OPTION_BIG);
        return NULL;
    }
    memcpy(lpOption, pOption, cbOption);
    if (cbBody > 0) memcpy(lpBody, pBody, cbBody);
    pRequest->m_pReqMsg->m_cbBody = cbBody;
    return pRequest;
}

void CTAJob_InetKwL::OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    CTABinaryJob::OnAnswer(pPeer, pTransaction);
    if (m_pEngine != NULL && TAIsRouteReset(GetResultCode()))
        m_pEngine->SaveRouteInfo(GetClient(), m_strName, NULL, 0);
    if (GetResultType() != 0 || GetCompletionCount() != 0) return;
    // The chain holds the fragments that came since the last call: each
    // body is appended once, then the chain goes back to the model.
    ForEachAnswer(pPeer, m_pAnswerChain, NULL, [this](const AnswerPart& part) {
        if (!part.bSplit) return PART_QUIET;
        if (part.cbOption > 0 && part.lpOption != NULL && m_pEngine != NULL)
            m_pEngine->SaveRouteInfo(GetClient(), m_strName, (LPCSTR)part.lpOption, part.cbOption);
        TALog(TALOG_DETAIL, "CTAJob_InetKwL<0x%p>:\tRecv Fragment=%d, Data Size=%u", (void*)this,
              (int)part.pMsg->m_dwCompletion, (unsigned)part.cbBody);
        m_dwFragNo = part.pMsg->m_dwCompletion;
        if (part.cbBody > 0 && part.lpBody != NULL)
            m_Body.AppendBytes(part.lpBody, (int)part.cbBody);
        m_pBody = m_Body.GetData();
        m_dwBodyLen = (DWORD)m_Body.GetSize();
        m_pOption = NULL;
        m_dwOptionLen = 0;
        return PART_NOTIFY;
    });
    FreeAnswerChain();
}

// ---------------------------------------------------------------------------
// CTAJob_Redirect

CTAJob_Redirect::CTAJob_Redirect() : m_wReqNo(0), m_bTarget(0), m_bUseBridge(0) {
    m_bNoEncrypt = 1;
    TALog(TALOG_DETAIL, "CTAJob_Redirect()");
}

CTAJob_Redirect::~CTAJob_Redirect() { TALog(TALOG_DETAIL, "~CTAJob_Redirect()"); }

int CTAJob_Redirect::_set(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    if (strcmp(lpszName, "ReqNo") == 0) {
        m_wReqNo = (WORD)va_arg(args, DWORD);
    } else if (strcmp(lpszName, "Target") == 0) {
        m_bTarget = (BYTE)va_arg(args, DWORD);
    } else if (strcmp(lpszName, "UseBridge") == 0) {
        m_bUseBridge = va_arg(args, DWORD) != 0 ? 1 : 0;
    } else {
        return CTABinaryJob::_set(lpszName, args);
    }
    return 0;
}

int CTAJob_Redirect::_get(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    if (strcmp(lpszName, "ReqNo") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = m_wReqNo;
    } else if (strcmp(lpszName, "Target") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = m_bTarget;
    } else if (strcmp(lpszName, "UseBridge") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = m_bUseBridge;
    } else {
        return CTABinaryJob::_get(lpszName, args);
    }
    return 0;
}

void CTAJob_Redirect::GetName(CClibString& strName) {
    strName.Format("ReqNO=%u,Target=%u,bUseBridge=%u", (unsigned)m_wReqNo, (unsigned)m_bTarget,
                   (unsigned)m_bUseBridge);
}

void CTAJob_Redirect::OnExecute() {
    const DWORD cbOption = m_bUseBridge ? 4 : 3;
    CTAPeer* pPeer = dynamic_cast<CTAPeer*>(m_pPeer);
    LPSKEPTRANSACTION pRequest =
        pPeer != NULL ? pPeer->NewRequestTransaction(0, TAINET_FUNC_REDIRECT, 3, (BYTE)cbOption, 0)
                      : NULL;
    LPBYTE lpOption = NULL, lpBody = NULL;
    DWORD cbRoomOption = 0, cbRoom = 0;
    if (pRequest != NULL &&
        (!pPeer->GetRequestBody(pRequest->m_pReqMsg, &lpOption, &cbRoomOption, &lpBody, &cbRoom) ||
         lpOption == NULL || cbRoomOption < cbOption || cbRoom < m_dwBodyLen)) {
        pPeer->ReleaseTransaction(pRequest);
        pRequest = NULL;
    }
    if (pRequest == NULL) {
        FailWithCode(TAJOB_ERR_NO_MEMORY, TATEXT_NO_MEMORY);
        return;
    }
    memcpy(lpOption, &m_wReqNo, 2);
    lpOption[2] = m_bTarget;
    if (m_bUseBridge) lpOption[3] = 1;
    if (m_dwBodyLen > 0) memcpy(lpBody, m_pBody, m_dwBodyLen);
    pRequest->m_pReqMsg->m_cbBody = m_dwBodyLen;
    SendRequest(pRequest, pPeer);
}

// ---------------------------------------------------------------------------
// CTAJob_Version

CTAJob_Version::CTAJob_Version() { TALog(TALOG_DETAIL, "CTAJob_Version()"); }

CTAJob_Version::~CTAJob_Version() { TALog(TALOG_DETAIL, "~CTAJob_Version()"); }

void CTAJob_Version::OnExecute() {
    CTAPeer* pPeer = dynamic_cast<CTAPeer*>(m_pPeer);
    LPSKEPTRANSACTION pRequest =
        pPeer != NULL ? pPeer->NewRequestTransaction(0, TAINET_FUNC_VERSION, 0, 0, 0) : NULL;
    LPBYTE lpBody = NULL;
    DWORD cbRoom = 0;
    if (pRequest != NULL &&
        (!pPeer->GetRequestBody(pRequest->m_pReqMsg, NULL, NULL, &lpBody, &cbRoom) ||
         cbRoom < TAINET_VERSION_BODY)) {
        pPeer->ReleaseTransaction(pRequest);
        pRequest = NULL;
    }
    if (pRequest == NULL) {
        FailWithCode(TAJOB_ERR_NO_MEMORY, TATEXT_NO_MEMORY);
        return;
    }
    memset(lpBody, 0, TAINET_VERSION_BODY);
    CTAClient* pClient = GetClient();
    CTAIdentity* pIdentity = pClient != NULL ? pClient->GetIdentity() : NULL;
    if (pIdentity != NULL) {
        TACopyField((LPSTR)lpBody, 16, pIdentity->GetBuildName());
        const WORD wType = pIdentity->GetClientType();
        const DWORD dwVer = pIdentity->GetClientVer();
        memcpy(lpBody + 16, &wType, 2);
        memcpy(lpBody + 18, &dwVer, 4);
    }
    pRequest->m_pReqMsg->m_cbBody = TAINET_VERSION_BODY;
    SendRequest(pRequest, pPeer);
}
