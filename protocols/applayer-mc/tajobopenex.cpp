// CTAJob_CheckACC and CTAJob_OpenEx.
#include "tajobopenex.h"

#include <cstring>

#include "safevcrt.h"
#include "taclientmc.h"
#include "taidentity.h"
#include "tainettexts.h"
#include "tajobinettouch.h"
#include "tajobtexts.h"
#include "talog.h"

IMPLEMENT_RTCLASS(CTAJob_CheckACC, CTAJob_InetKwL)
IMPLEMENT_RTCLASS(CTAJob_OpenEx, CTAJob_Open)

// ---------------------------------------------------------------------------
// CTAJob_CheckACC

CTAJob_CheckACC::CTAJob_CheckACC() {
    m_strName = "checkacc";
    m_wFunction = TAINET_FUNC_SERVICE;
    TALog(TALOG_DETAIL, "CTAJob_CheckACC()");
}

CTAJob_CheckACC::~CTAJob_CheckACC() { TALog(TALOG_DETAIL, "~CTAJob_CheckACC()"); }

void TAInetAppendQuoted(CClibString& strOut, LPCSTR lpszText) {
    if (lpszText == NULL) return;
    for (const BYTE* p = (const BYTE*)lpszText; *p != 0; ++p) {
        if (*p >= 0x81 && *p <= 0xFE && p[1] != 0) {
            strOut.AppendChar((char)p[0]);
            strOut.AppendChar((char)p[1]);
            ++p;
            continue;
        }
        if (*p == '\'' || *p == '\\') strOut.AppendChar('\\');
        strOut.AppendChar((char)*p);
    }
}

BOOL CTAJob_CheckACC::Setup(LPCSTR lpszBType, LPCSTR lpszAType, LPCSTR lpszAID, LPCSTR lpszSID,
                            LPCSTR lpszPSWD, LPCSTR lpszRYYB, LPCSTR lpszLYYB) {
    CClibString strText;
    strText.AppendCStr("{'BTYPE':");
    strText.AppendCStr(lpszBType);
    strText.AppendCStr(" ,'ATYPE':");
    strText.AppendCStr(lpszAType);
    strText.AppendCStr(",'AID':'");
    TAInetAppendQuoted(strText, lpszAID);
    strText.AppendCStr("','SID':'");
    TAInetAppendQuoted(strText, lpszSID);
    strText.AppendCStr("','PSWD':'");
    TAInetAppendQuoted(strText, lpszPSWD);
    strText.AppendCStr("','RYYB':'");
    TAInetAppendQuoted(strText, lpszRYYB);
    strText.AppendCStr("','LYYB':'");
    TAInetAppendQuoted(strText, lpszLYYB);
    strText.AppendCStr("'}");
    const BOOL bSet = SetBodyText(strText, (DWORD)strlen(strText));
    // The text holds the password: it is wiped before the string goes.
    explicit_bzero(const_cast<char*>((LPCSTR)strText), strlen(strText));
    return bSet;
}

void CTAJob_CheckACC::OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    CTAJob_InetKwL::OnAnswer(pPeer, pTransaction);
    if (GetResultType() != 0 || GetCompletionCount() != 0 || !m_bAnswerDone) return;
    if (m_pBody == NULL || m_dwBodyLen == 0) {
        FailWithCode(TAJOB_ERR_FORMAT, TATEXT_INET_PACKET);
        return;
    }
    DWORD dwLength = 0;
    if (m_dwBodyLen < 4 || (memcpy(&dwLength, m_pBody, 4), (UINT64)dwLength + 4 != m_dwBodyLen)) {
        FailWithCode(TAJOB_ERR_FORMAT, TATEXT_INET_LENGTH);
        return;
    }
    const size_t cbPrefix = strlen(TAINET_CHECKACC_PREFIX);
    if (dwLength < cbPrefix || memcmp(m_pBody + 4, TAINET_CHECKACC_PREFIX, cbPrefix) != 0) {
        FailWithCode(TAJOB_ERR_FORMAT, TATEXT_INET_CHECKACC);
        return;
    }
}

void TAMCSetupCheck(CTAJob_CheckACC* pCheck, CTAClientMC* pClient) {
    if (pCheck == NULL || pClient == NULL) return;
    CClibString strBType, strAType, strSID, strRYYB, strLYYB;
    pClient->GetAccountFields(strBType, strAType, strSID, strRYYB, strLYYB);
    CTAIdentity* pIdentity = pClient->GetIdentity();
    char szPassword[TAMC_PASSWORD_ROOM];
    memset(szPassword, 0, sizeof(szPassword));
    if (pIdentity != NULL) {
        DWORD dwSize = sizeof(szPassword) - 1;
        pIdentity->GetLoginPass(szPassword, &dwSize);
    }
    pCheck->Setup(strBType, strAType, pIdentity != NULL ? pIdentity->GetLoginID() : "", strSID,
                  szPassword, strRYYB, strLYYB);
    memset(szPassword, 0xFF, sizeof(szPassword));
    explicit_bzero(szPassword, sizeof(szPassword));
}

// ---------------------------------------------------------------------------
// CTAJob_OpenEx

CTAJob_OpenEx::CTAJob_OpenEx() : m_bCheckAccount(0), m_dwServerNow(0) {
    TALog(TALOG_DETAIL, "CTAJob_OpenEx()");
}

CTAJob_OpenEx::~CTAJob_OpenEx() {
    RemoveFilter();
    if (GetResultType() != 0 && m_pPeer != NULL) m_pPeer->Close(2, 6, FALSE);
    TALog(TALOG_DETAIL, "~CTAJob_OpenEx()");
}

int CTAJob_OpenEx::_set(const char* lpszName, va_list& args) {
    if (lpszName != NULL && strcmp(lpszName, "HasCheckACC") == 0) {
        LPCSTR* ppFields = va_arg(args, LPCSTR*);
        CTAClientMC* pClient = dynamic_cast<CTAClientMC*>(GetClient());
        if (pClient == NULL || ppFields == NULL) {
            FailWithCode(TAJOB_ERR_CLIENT_NULL, TATEXT_INET_CLIENT_NULL);
            return 0;
        }
        pClient->SetAccountFields(ppFields[0], ppFields[1], ppFields[3], ppFields[5], ppFields[6]);
        if (CTAIdentity* pIdentity = pClient->GetIdentity()) {
            pIdentity->SetLoginID(ppFields[2]);
            pIdentity->SetLoginPass(ppFields[4]);
        }
        m_bCheckAccount = 1;
        return 0;
    }
    return CTAJob_Open::_set(lpszName, args);
}

int CTAJob_OpenEx::_get(const char* lpszName, va_list& args) {
    if (lpszName != NULL && strcmp(lpszName, "ServerNow") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = m_dwServerNow;
        return 0;
    }
    return CTAJob_Open::_get(lpszName, args);
}

void CTAJob_OpenEx::OnExecute() {
    if (m_FilterHook.Install(this, &CTAJob_OpenEx::FilterProc, this)) CTAJob_Open::OnExecute();
}

void CTAJob_OpenEx::RemoveFilter() { m_FilterHook.Remove(GetClient()); }

int CTAJob_OpenEx::FilterProc(void* lpContext, zav::roved::IJob* pJob, zav::roved::IJob** ppNext) {
    CTAJob_OpenEx* pThis = static_cast<CTAJob_OpenEx*>(lpContext);
    return pThis != NULL ? pThis->OnFilteredJob(pJob, ppNext) : TAFILTER_PASS;
}

int CTAJob_OpenEx::FindStep(zav::roved::IJob* pJob, const char* const* ppSteps,
                            zav::roved::IJob** ppNext, int* pnStatus) {
    return m_FilterHook.FindStep(this, pJob, ppSteps, ppNext, pnStatus);
}

int CTAJob_OpenEx::OnFilteredJob(zav::roved::IJob* pJob, zav::roved::IJob** ppNext) {
    static const char* const kSteps[] = {"CTAJob_OpenEx", "CTAJob_InetTouch", "CTAJob_InetSSLShake",
                                         "CTAJob_CheckACC", NULL};
    int nStatus = 0;
    const int nStep = FindStep(pJob, kSteps, ppNext, &nStatus);
    if (nStep < 0) return nStatus;
    CTAClient* pClient = GetClient();

    LPCSTR lpszNext = NULL;
    if (nStep == 0) {
        lpszNext = "CTAJob_InetTouch";
    } else if (nStep == 1) {
        pJob->_get("ServerNow", &m_dwServerNow);
        lpszNext = "CTAJob_InetSSLShake";
    } else if (nStep == 2 && m_bCheckAccount) {
        lpszNext = "CTAJob_CheckACC";
    }
    if (lpszNext == NULL) {
        RemoveFilter();
        return 0;
    }
    zav::roved::IJob* pNext = m_pEngine->CreateJob(pClient, lpszNext, 0, 0, 0, NULL);
    if (pNext == NULL) return TAJOB_ERR_NO_MEMORY;
    if (nStep == 2) {
        CTAJob_CheckACC* pCheck =
            dynamic_cast<CTAJob_CheckACC*>(CTAJob::FromIJob(pNext)->ToOriginJob());
        CTAClientMC* pMC = dynamic_cast<CTAClientMC*>(pClient);
        if (pCheck != NULL && pMC != NULL) TAMCSetupCheck(pCheck, pMC);
    }
    if (ppNext != NULL) *ppNext = pNext;
    return 0;
}
