// CTAJob_RPCInvoke.
#include "tajobinvokerpc.h"

#include <cstring>
#include <new>

#include "rovedcore.h"
#include "safevcrt.h"
#include "sequence.h"
#include "taclientrpc.h"
#include "taidentity.h"
#include "tajobkwl.h"
#include "tajobtexts.h"
#include "talog.h"
#include "tapeer.h"
#include "tarpctexts.h"
#include "tarpcuser.h"

IMPLEMENT_RTCLASS(CTAJob_RPCInvoke, CTABinaryJob)

CTAJob_RPCInvoke::CTAJob_RPCInvoke()
    : m_pUser(NULL),
      m_pSequence(NULL),
      m_cbSequence(0),
      m_dwVUserID(0),
      m_dwCallType(0),
      m_dwTransID(0),
      m_hOption(JsonVariantNew(NULL, NULL, JT_OBJECT)),
      m_nPending(0) {
    m_szName[0] = 0;
    TALog(TALOG_DETAIL, "CTAJob_RPCInvoke()");
}

CTAJob_RPCInvoke::~CTAJob_RPCInvoke() {
    TALog(TALOG_DETAIL, "~CTAJob_RPCInvoke()");
    EndCall("~CTAJob_RPCInvoke");
    JsonVariantRelease(m_hOption);
    delete[] m_pSequence;
}

void CTAJob_RPCInvoke::DropUser(LPCSTR lpszNote) {
    CTARpcUserInfo* pUser = __atomic_exchange_n(&m_pUser, (CTARpcUserInfo*)NULL, __ATOMIC_SEQ_CST);
    if (pUser != NULL) pUser->DelRef(lpszNote);
}

void CTAJob_RPCInvoke::EndCall(LPCSTR lpszNote) {
    DropUser(lpszNote);
    if (InterlockedExchange(&m_nPending, 0) == 1) {
        if (CTAClientRPC* pClient = dynamic_cast<CTAClientRPC*>(GetClient()))
            pClient->DropPendingInvoke();
    }
}

void CTAJob_RPCInvoke::OnComplete() {
    // The transaction id goes with the base; the user and the load figure
    // here, before the job is delivered.
    EndCall("RemoveTransID");
    CTABinaryJob::OnComplete();
}

BOOL CTAJob_RPCInvoke::SetCallType(LPCSTR lpszName) {
    static const struct {
        LPCSTR lpszName;
        DWORD dwType;
    } kTypes[] = {{"CT_KwL", TARPC_CT_KWL}, {"CT_TJS", TARPC_CT_TJS}, {"CT_IX", TARPC_CT_IX}};
    for (const auto& t : kTypes) {
        if (lpszName != NULL && strcmp(lpszName, t.lpszName) == 0) {
            m_dwCallType = t.dwType;
            return TRUE;
        }
    }
    return FALSE;
}

void CTAJob_RPCInvoke::SetInvokeName(LPCSTR lpszName) {
    TACopyField(m_szName, sizeof(m_szName), lpszName);
    if (m_pEngine != NULL) m_pEngine->AddRouteInfoOption(GetClient(), m_hOption, m_szName);
}

void CTAJob_RPCInvoke::SetBodyData(const void* pData, DWORD cbData) {
    if (pData == NULL || cbData == 0) return;
    m_Body.SetData(pData, (int)cbData);
    if ((DWORD)m_Body.GetSize() != cbData) return;
    m_pBody = m_Body.GetData();
    m_dwBodyLen = cbData;
}

int CTAJob_RPCInvoke::_set(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    if (strcmp(lpszName, "Body") == 0) {
        const DWORD dwVUserID = va_arg(args, DWORD);
        LPCSTR lpszType = va_arg(args, LPCSTR);
        LPCSTR lpszName2 = va_arg(args, LPCSTR);
        const void* pData = va_arg(args, const void*);
        const DWORD cbData = va_arg(args, DWORD);
        if (!SetCallType(lpszType)) return 0;
        m_dwVUserID = dwVUserID;
        SetInvokeName(lpszName2);
        SetBodyData(pData, cbData);
    } else if (strcmp(lpszName, "VUserID") == 0) {
        m_dwVUserID = va_arg(args, DWORD);
    } else if (strcmp(lpszName, "CallType") == 0) {
        SetCallType(va_arg(args, LPCSTR));
    } else if (strcmp(lpszName, "InvokeName") == 0) {
        SetInvokeName(va_arg(args, LPCSTR));
    } else if (strcmp(lpszName, "JNIBody") == 0) {
        const void* pData = va_arg(args, const void*);
        SetBodyData(pData, va_arg(args, DWORD));
    } else if (strcmp(lpszName, "OptionRIJS") == 0) {
        TASetOptionRIJS(m_hOption, args);
    } else {
        return CTABinaryJob::_set(lpszName, args);
    }
    return 0;
}

int CTAJob_RPCInvoke::_get(const char* lpszName, va_list& args) {
    if (lpszName == NULL) return 0;
    TALog(TALOG_DETAIL, "CTAJob_RPCInvoke::_get, %s", lpszName);
    if (strcmp(lpszName, "VUserID") == 0) {
        if (DWORD* p = va_arg(args, DWORD*)) *p = m_dwVUserID;
    } else if (strcmp(lpszName, "Name") == 0) {
        if (LPCSTR* p = va_arg(args, LPCSTR*)) *p = m_szName;
    } else if (strcmp(lpszName, "OptionRIJS") == 0) {
        TAGetOptionRIJS(m_hOption, args);
    } else {
        return CTABinaryJob::_get(lpszName, args);
    }
    return 0;
}

BOOL CTAJob_RPCInvoke::Execute() {
    if (m_dwCallType == 0 || m_szName[0] == 0) return FALSE;
    TALog(TALOG_DETAIL, "CTAJob_RPCInvoke::Execute(), %u,%u,%s", (unsigned)m_dwVUserID,
          (unsigned)m_dwCallType, m_szName);
    TALogHex(TALOG_DETAIL, m_pBody, m_dwBodyLen);
    if (m_pSequence == NULL) m_pSequence = new (std::nothrow) BYTE[TARPC_INVOKE_ROOM];
    if (m_pSequence == NULL) {
        FailWithCode(TAJOB_ERR_NO_MEMORY, TATEXT_NO_MEMORY);
        return TRUE;
    }
    CSequence seq(m_pSequence, TARPC_INVOKE_ROOM, 0);
    const BOOL bMade =
        MakeRPCInvokeSequence(seq, m_dwVUserID, m_dwCallType, m_szName, m_pBody, m_dwBodyLen);
    m_cbSequence = seq.GetLength();
    // A job whose request could not be made is complete already.
    if (!bMade || GetCompletionCount() != 0) return TRUE;
    TALog(TALOG_DETAIL, "CTAJob_RPCInvoke::Execute()");
    return CTABinaryJob::Execute();
}

BOOL CTAJob_RPCInvoke::MakeRPCInvokeSequence(CSequence& seq, DWORD dwVUserID, DWORD dwCallType,
                                             LPCSTR lpszName, const BYTE* pData, DWORD cbData) {
    const DWORD dwUserSection = seq.BeginBlock();
    CLIBVERIFY(dwUserSection != UINT_MAX);
    CTAClientRPC* pClient = dynamic_cast<CTAClientRPC*>(GetClient());
    TARPCCALLFIELDS fields;
    fields.dwServerID = 0;
    fields.bFromExtern = 1;
    fields.bPartition = 0;
    fields.bMSFlag = 0;
    if (pClient != NULL) pClient->GetCallFields(fields);
    char szUser[256];
    SafeSnprintf(szUser, sizeof(szUser), "%u:%u", (unsigned)dwVUserID, (unsigned)fields.dwServerID);
    DropUser("MakeRPCInvokeSequence");
    if (m_pEngine == NULL) return FALSE;
    CTARpcUserInfo* pUser = m_pEngine->GetRpcUsers()->QueryRpcUser(dwVUserID);
    if (pUser == NULL) {
        FailWithCode(TAJOB_ERR_CLIENT_NULL, TARPC_TEXT_NO_USER);
        return FALSE;
    }
    m_pUser = pUser;
    DWORD cbUser = 0;
    const DWORD cbRest = seq.GetCapacity() - seq.GetPosition();
    if (!CLIBVERIFY(pUser->SerializeUserW(seq.GetBuffer() + seq.GetPosition(), cbRest, &cbUser)) ||
        !CLIBVERIFY(seq.Skip(cbUser)))
        seq.Skip(cbRest);  // sets the overflow flag
    seq.EndBlock(dwUserSection);

    const DWORD dwHeader = seq.BeginBlock();
    const BYTE bCallType = (BYTE)dwCallType;
    const DWORD dwCodePage = pUser->m_dwCodePage;
    const DWORD dwZero = 0;
    seq.Write(&fields.bFromExtern, 1);
    seq.WriteString(fields.strDomain);
    seq.WriteString(szUser);
    seq.Write(&bCallType, 1);
    seq.Write(&fields.bPartition, 1);
    seq.Write(&fields.bMSFlag, 1);
    seq.WriteString(lpszName);
    seq.Write(&dwCodePage, 4);
    seq.Write(&dwZero, 4);
    seq.Write(&dwZero, 4);
    if (JsonVariantGetCount(m_hOption) > 0) {
        CClibString strDoc;
        JsonVariantRender(m_hOption, JSON_WRITE_COMPACT, strDoc);
        seq.WriteString(strDoc);
    }
    if (!seq.EndBlock(dwHeader)) seq.Skip(seq.GetCapacity() - seq.GetPosition());
    seq.WriteBlock(pData, cbData);
    if (seq.IsOverflow()) {
        FailWithCode(TAJOB_ERR_CLIENT_NULL, TARPC_TEXT_SEQUENCE);
        return FALSE;
    }
    return TRUE;
}

void CTAJob_RPCInvoke::OnExecute() {
    CTAClientRPC* pClient = dynamic_cast<CTAClientRPC*>(GetClient());
    CTARpcUserInfo* pUser = m_pUser;
    if (pClient == NULL || pUser == NULL) {
        FailWithCode(TAJOB_ERR_CLIENT_NULL, TARPC_TEXT_NO_USER);
        return;
    }
    TARPCCALLFIELDS fields;
    pClient->GetCallFields(fields);
    BYTE abOption[TARPC_OPTION_ROOM];
    CSequence option(abOption, sizeof(abOption), 0);
    const DWORD dwBlock = option.BeginBlock();
    option.WriteString(fields.strDomain);
    option.WriteString(m_szName);
    option.Write(&pUser->m_bZoneID, 1);
    option.Write(&pUser->m_wEntryPoint, 2);
    option.Write(&pUser->m_dwUOrgID, 4);
    if (!option.EndBlock(dwBlock) || option.IsOverflow() ||
        option.GetLength() >= TARPC_OPTION_MAX) {
        FailWithCode(TAJOB_ERR_PARAM_BIG, TATEXT_INET_PARAM_BIG);
        return;
    }
    const DWORD cbOption = option.GetLength();
    CTAPeer* pPeer = dynamic_cast<CTAPeer*>(m_pPeer);
    LPSKEPTRANSACTION pRequest = TANewCallRequest(this, pPeer, TARPC_FUNC_INVOKE, abOption,
                                                  cbOption, m_pSequence, m_cbSequence);
    if (pRequest == NULL) return;
    // The call counts as in flight and its transaction is mapped to the user
    // before the request can be answered; both are given back when the job
    // ends, answered or not.
    m_dwTransID = pRequest->m_dwRequest;
    if (InterlockedExchange(&m_nPending, 1) == 0) pClient->AddPendingInvoke();
    m_pEngine->GetRpcUsers()->NewTransID(this, m_dwTransID, m_dwVUserID);
    SendRequest(pRequest, pPeer);
}

void CTAJob_RPCInvoke::OnAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    CTABinaryJob::OnAnswer(pPeer, pTransaction);
    CTAClient* pClient = GetClient();
    if (pClient == NULL || m_pEngine == NULL) return;
    if (TAIsRouteReset(GetResultCode())) m_pEngine->SaveRouteInfo(pClient, m_szName, NULL, 0);
    if (m_pOption != NULL && m_dwOptionLen != 0)
        m_pEngine->SaveRouteInfo(pClient, m_szName, (LPCSTR)m_pOption, m_dwOptionLen);
}
