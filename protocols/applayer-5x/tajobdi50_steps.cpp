// The 5X trading job classes: each runs one trading step on the 5X client
// and reads its answer with the trading protocol's reader.
#include <cstring>

#include "polymer.h"
#include "rovedcore.h"
#include "ta5xtexts.h"
#include "taclient5x.h"
#include "tajobdi50.h"
#include "talog.h"
#include "tapeer.h"
#include "tcclient.h"
#include "tcclimodel.h"
#include "tctexts.h"

IMPLEMENT_RTCLASS(CTAJob_DI50_GetServerInfo, CTAJob_DI50)
IMPLEMENT_RTCLASS(CTAJob_DI50_PreLogin, CTAJob_DI50)
IMPLEMENT_RTCLASS(CTAJob_DI50_Login, CTAJob_DI50)
IMPLEMENT_RTCLASS(CTAJob_DI50_RawCall, CTAJob_DI50)
IMPLEMENT_RTCLASS_NOCREATE(CTAJob_DI50_IXCall, CTAJob_DI50)
IMPLEMENT_RTCLASS(CTAJob_DI50_SimpCall, CTAJob_DI50_IXCall)
IMPLEMENT_RTCLASS(CTAJob_DI50_FuncCall, CTAJob_DI50_IXCall)

namespace {

// The engine peer takes the protection the server info announced: it is
// the peer that enciphers the packets and exchanges the key, while the
// trading steps keep the server profile in the client's adapter. body is
// the deciphered server-info body (packet offset 16 on).
void TakeProtection(CSkepPeer* pPeer, const BYTE* lpBody, DWORD cbBody) {
    if (pPeer == NULL || lpBody == NULL || cbBody < 44) return;
    const BYTE bFlags = lpBody[28];
    pPeer->SetPKI(lpBody[24] >> 6, lpBody[25], lpBody[26], lpBody[27], bFlags & 1,
                  (bFlags >> 1) & 1, lpBody[29], NULL);
    pPeer->SetSessionKey(NULL, 0);
    pPeer->SetKeyPair(NULL, NULL);
    DWORD cbExt = 0;
    memcpy(&cbExt, lpBody + 40, sizeof(cbExt));
    CPolymer items;
    if (cbExt > cbBody - 44 || !items.Attach(const_cast<LPBYTE>(lpBody) + 44, cbExt, cbExt)) return;
    const DWORD cbKey = items.GetItemSize(6);
    if (items.HasItem(6) && cbKey != 0 && cbKey != 0xFFFFFFFFu)
        pPeer->SetServerKeyData(static_cast<const BYTE*>(items.GetItem(6)), cbKey);
}

}  // namespace

// ---- Server info -----------------------------------------------------------------

CTAJob_DI50_GetServerInfo::CTAJob_DI50_GetServerInfo() {
    TALog(TALOG_DETAIL, "CTAJob_DI50_GetServerInfo()");
}
CTAJob_DI50_GetServerInfo::~CTAJob_DI50_GetServerInfo() {
    TALog(TALOG_DETAIL, "~CTAJob_DI50_GetServerInfo()");
}

void CTAJob_DI50_GetServerInfo::Run() {
    CTcClient* pClient = GetTcClient();
    RequestServerInfo(pClient->GetClientType(), pClient->m_dwOptionWord);
}

void CTAJob_DI50_GetServerInfo::OnAnswerDone(LPSKEPTRANSACTION pTransaction) {
    if (!CheckDI50Answer(pTransaction)) return;
    if (OnServerInfoAnswer(pTransaction) != 2) return;
    const BYTE* lpBody = NULL;
    DWORD cbBody = 0;
    if (CTcPeer::GetAnswerBody(pTransaction->m_pAnsMsg, &lpBody, &cbBody))
        TakeProtection(EnginePeer(), lpBody, cbBody);
    CompleteWithMessage("%s", "");
}

// ---- Key negotiation ---------------------------------------------------------------

CTAJob_DI50_PreLogin::CTAJob_DI50_PreLogin() { TALog(TALOG_DETAIL, "CTAJob_DI50_PreLogin()"); }
CTAJob_DI50_PreLogin::~CTAJob_DI50_PreLogin() { TALog(TALOG_DETAIL, "~CTAJob_DI50_PreLogin()"); }

void CTAJob_DI50_PreLogin::Run() {
    CTcClient* pClient = GetTcClient();
    NegotiateKey(pClient->m_aszKeyTexts[0], pClient->m_aszKeyTexts[1],
                 GetTcCliModel()->GetSettings().bIXRequestCipher == 1);
}

void CTAJob_DI50_PreLogin::OnAnswerDone(LPSKEPTRANSACTION pTransaction) {
    if (!CheckDI50Answer(pTransaction)) return;
    if (OnKeyAnswer(TRUE, pTransaction) == 2) CompleteWithMessage("%s", "");
}

// ---- Identity check ----------------------------------------------------------------

CTAJob_DI50_Login::CTAJob_DI50_Login() { TALog(TALOG_DETAIL, "CTAJob_DI50_Login()"); }
CTAJob_DI50_Login::~CTAJob_DI50_Login() { TALog(TALOG_DETAIL, "~CTAJob_DI50_Login()"); }

void CTAJob_DI50_Login::Run() { CheckIdentity(); }

// The identity check goes on with the dictionary steps of the log-in
// sequence: the client's dictionaries are compared with the server's
// (3007) and, when the server asks for it, downloaded piece by piece
// (3014); the identity results are then unpacked with them. Without them a
// client with no dictionaries in its cache could call no function. Each
// answer comes back with the step its request was made for.
void CTAJob_DI50_Login::OnAnswerDone(LPSKEPTRANSACTION pTransaction) {
    if (!CheckDI50Answer(pTransaction)) return;
    BOOL bNextPiece = FALSE;
    switch (pTransaction->m_dwParam) {
        case TCSTEP_IDENTITY:
            if (OnIdentityAnswer(pTransaction) == 2) RequestDictInfo();
            return;
        case TCSTEP_DICT_INFO:
            if (OnDictInfoAnswer(pTransaction) != 2 || GetCompletionCount() != 0) return;
            bNextPiece = GetTcClient()->m_bDictDownload != 0;
            break;
        case TCSTEP_DICT:
            if (OnDictAnswer(pTransaction, &bNextPiece) != 2 || GetCompletionCount() != 0) return;
            break;
        default:
            FailWithCode(TCJOBERR_INTERNAL, "%s", TCTEXT_INTERNAL);
            return;
    }
    if (bNextPiece)
        RequestDict();
    else
        CompleteWithMessage("%s", "");
}

// ---- Raw call ------------------------------------------------------------------------

CTAJob_DI50_RawCall::CTAJob_DI50_RawCall() { TALog(TALOG_DETAIL, "CTAJob_DI50_RawCall()"); }
CTAJob_DI50_RawCall::~CTAJob_DI50_RawCall() { TALog(TALOG_DETAIL, "~CTAJob_DI50_RawCall()"); }

void CTAJob_DI50_RawCall::Run() { RawCall(TCSTEP_RAW_CALL, GetFuncID(), GetParameters()); }

// The raw answer is read as the trading job reads it: the result set takes
// it and the job completes with it.
void CTAJob_DI50_RawCall::OnAnswerDone(LPSKEPTRANSACTION pTransaction) {
    OnRawAnswer(EnginePeer(), pTransaction);
}

// ---- IX calls --------------------------------------------------------------------------

void CTAJob_DI50_IXCall::KeepDataset(CIXCommon* pRead) {
    m_Answer.Init(GetCurrentStep(), GetFuncType(), GetFuncID(), NULL);
    DWORD dwRows = 0;
    m_Answer.Merge(pRead, TRUE, &dwRows);
}

CTAJob_DI50_SimpCall::CTAJob_DI50_SimpCall() { TALog(TALOG_DETAIL, "CTAJob_DI50_SimpCall()"); }
CTAJob_DI50_SimpCall::~CTAJob_DI50_SimpCall() { TALog(TALOG_DETAIL, "~CTAJob_DI50_SimpCall()"); }

void CTAJob_DI50_SimpCall::Run() {
    CallIX3013(TCSTEP_CALL_3013, GetFuncType(), GetFuncID(), GetParameters());
}

void CTAJob_DI50_SimpCall::OnAnswerDone(LPSKEPTRANSACTION pTransaction) {
    if (!CheckDI50Answer(pTransaction)) return;
    CIXCommon ix;
    if (ReadAnswerIX3013(pTransaction, &ix) != 2) return;
    KeepDataset(&ix);
    CTcResultSet* pResult = GetResultSet();
    DWORD dwRows = 0;
    pResult->Merge(&ix, pResult->GetRows() == 0, &dwRows);
    CompleteWithMessage("%s", "");
}

CTAJob_DI50_FuncCall::CTAJob_DI50_FuncCall() { TALog(TALOG_DETAIL, "CTAJob_DI50_FuncCall()"); }
CTAJob_DI50_FuncCall::~CTAJob_DI50_FuncCall() { TALog(TALOG_DETAIL, "~CTAJob_DI50_FuncCall()"); }

void CTAJob_DI50_FuncCall::Run() {
    CallIX(TCSTEP_CALL_4000, GetFuncType(), GetFuncID(), GetParameters());
}

void CTAJob_DI50_FuncCall::OnAnswerDone(LPSKEPTRANSACTION pTransaction) {
    if (!CheckDI50Answer(pTransaction)) return;
    CIXCommon ix;
    if (ReadAnswerIX(pTransaction, &ix, TRUE) != 2) return;
    KeepDataset(&ix);
    CompleteWithMessage("%s", "");
}
