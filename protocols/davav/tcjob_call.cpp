// CTcJob: numbered trading calls (raw, IX in the 3013 form and in the 4000
// form), the fields every IX request carries, the answer readers and the
// log-in sequence's own calls.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include "bytereader.h"
#include "feature/iximplv2.h"
#include "safevcrt.h"
#include "safevcrt_text.h"
#include "tcbytes.h"
#include "tcclimodel.h"
#include "tcjob.h"
#include "tcpeer.h"
#include "tctexts.h"

namespace {

// Option areas of the two IX forms (packet offsets).
struct IXForm {
    DWORD dwOption;       // option length
    DWORD dwFuncType;     // u8
    DWORD dwFunc;         // u16
    DWORD dwNumber;       // u32 identity number
    DWORD dwMac;          // 6 bytes
    DWORD dwAddress;      // u32
    DWORD dwSequence;     // u32
    DWORD dwDictVersion;  // u16
    DWORD dwLength;       // u32 IX length
    DWORD dwMaxDataset;
};
const IXForm k3013 = {28, 14, 15, 17, 21, 27, 31, 35, 40, 4051};
const IXForm k4000 = {27, 13, 14, 16, 20, 26, 30, 34, 39, 4052};

// The text a step-15 call is refused with in a client state.
LPCSTR StateRefusal(DWORD dwState) {
    static const LPCSTR kTexts[] = {
        NULL,
        TCTEXT_STATE_IDLE,
        TCTEXT_STATE_BROKEN,
        TCTEXT_STATE_CLOSED,
        TCTEXT_STATE_CONNECTING,
        TCTEXT_STATE_RECONNECTING,
        TCTEXT_STATE_LOGGING_OUT,
        TCTEXT_STATE_CONNECT_FAILED,
        TCTEXT_STATE_RECONNECT_FAILED,
        TCTEXT_STATE_LOGGED_OUT,
        TCTEXT_STATE_LOST,
    };
    return dwState < sizeof(kTexts) / sizeof(kTexts[0]) ? kTexts[dwState] : TCTEXT_STATE_UNKNOWN;
}

// Writes a password as a secure field; the clear text lives only for the
// moment of writing.
void SetSecretField(CIXCommon* pDataset, WORD wField, CTcClient* pClient, BOOL bTrade) {
    char szSecret[TC_SECRET_SIZE];
    if (bTrade)
        pClient->GetTradePassword(szSecret, sizeof(szSecret));
    else
        pClient->GetCommPassword(szSecret, sizeof(szSecret));
    pDataset->SetItemValue(wField, szSecret, TRUE);
    explicit_bzero(szSecret, sizeof(szSecret));
}

void SetNumberField(CIXCommon* pDataset, WORD wField, long lValue) {
    char sz[32];
    snprintf(sz, sizeof(sz), "%ld", lValue);
    pDataset->SetItemValue(wField, sz, FALSE);
}

}  // namespace

// ---- Addresses -----------------------------------------------------------------

DWORD CTcJob::GetClientIPv4(CTcPeer* pPeer) {
    static const IPV6ADDR kZero = {};
    CTcClient* pClient = GetTcClient();
    IPV6ADDR addr = pClient != NULL ? pClient->m_ConfiguredAddr : kZero;
    if (memcmp(&addr, &kZero, sizeof(addr)) == 0) GetPeerRelayAddress(pPeer, &addr);
    if (memcmp(&addr, &kZero, sizeof(addr)) == 0 && pPeer != NULL) addr = pPeer->GetPublicAddress();
    return IPv6AddrToIPv4(addr);
}

void CTcJob::GetClientMac(CTcPeer* pPeer, BYTE abMac[6]) {
    static const BYTE kZero[6] = {0};
    CTcClient* pClient = GetTcClient();
    if (pClient != NULL && memcmp(pClient->m_abConfiguredMac, kZero, 6) != 0) {
        memcpy(abMac, pClient->m_abConfiguredMac, 6);
        return;
    }
    GetPeerMac(pPeer, abMac);
}

// ---- Field writers ---------------------------------------------------------------

BOOL CTcJob::AddCommonFields(CIXCommon* pDataset) {
    CTcClient* pClient = GetTcClient();
    char szVersion[32];
    FormatVersion(pClient->GetClientVersion(), pClient->GetReleaseVersion(), szVersion,
                  sizeof(szVersion));
    pDataset->SetItemValue(1203, szVersion, FALSE);
    SetNumberField(pDataset, 1206, pClient->GetField1206Value());
    pDataset->SetItemValue(1251, "1", FALSE);
    return pDataset->GetFatalError() == 0;
}

namespace {

void AddMachineField(CTcJob* pJob, CIXCommon* pDataset) {
    CTcCliModel* pModel = pJob->GetTcCliModel();
    if (pModel == NULL || pModel->GetSettings().bSkipField1235) return;
    char szMachine[1024];
    pJob->GetTcClient()->GetMachineInfo(pJob->GetPeer(), szMachine, sizeof(szMachine));
    pDataset->SetItemValue(1235, szMachine, FALSE);
}

BOOL IsReconnecting(CTcJob* pJob) {
    return pJob->GetKind() == TCJOB_RECONNECT ||
           pJob->GetTcClient()->GetState() == TcStateReconnecting;
}

}  // namespace

BOOL CTcJob::AddIdentityFields(CIXCommon* pDataset) {
    CTcClient* pClient = GetTcClient();
    pDataset->SetItemValue(1248, pClient->m_szField1248, FALSE);
    AddMachineField(this, pDataset);
    if (m_wCallFuncID == 98) {
        SetNumberField(pDataset, 1236, pClient->m_bUserIDType);
        pDataset->SetItemValue(1237, pClient->m_szUserID, FALSE);
        SetSecretField(pDataset, 1238, pClient, TRUE);
        SetSecretField(pDataset, 1239, pClient, FALSE);
    } else {
        pDataset->SetItemValue(120, pClient->m_szUserID, FALSE);
        pDataset->SetItemValue(123, pClient->m_szUserID, FALSE);
        SetNumberField(pDataset, 125, pClient->m_bUserIDType);
        SetSecretField(pDataset, 134, pClient, TRUE);
        SetSecretField(pDataset, 138, pClient, FALSE);
    }
    pDataset->SetItemValue(1214, IsReconnecting(this) ? "1" : "0", FALSE);
    SetNumberField(pDataset, 1216, pClient->GetField1216Value());
    return pDataset->GetFatalError() == 0;
}

BOOL CTcJob::AddIdentityFields3013(CIXCommon* pDataset) {
    CTcClient* pClient = GetTcClient();
    AddCommonFields(pDataset);
    pDataset->SetItemValue(1248, pClient->m_szField1248, FALSE);
    AddMachineField(this, pDataset);
    SetNumberField(pDataset, 1236, pClient->m_bUserIDType);
    pDataset->SetItemValue(1237, pClient->m_szUserID, FALSE);
    SetSecretField(pDataset, 1238, pClient, TRUE);
    SetSecretField(pDataset, 1239, pClient, FALSE);
    pDataset->SetItemValue(1214, IsReconnecting(this) ? "1" : "0", FALSE);
    SetNumberField(pDataset, 1216, pClient->GetField1216Value());
    return pDataset->GetFatalError() == 0;
}

BOOL CTcJob::AddSessionInfoFields(CIXCommon* pDataset) {
    CTcClient* pClient = GetTcClient();
    LPCSTR lpszAccount =
        pClient->m_szAnswerUserID[0] != 0 ? pClient->m_szAnswerUserID : pClient->m_szUserID;
    pDataset->SetItemValue(120, lpszAccount, FALSE);
    pDataset->SetItemValue(123, lpszAccount, FALSE);
    SetNumberField(pDataset, 125, pClient->m_bUserIDType);
    SetSecretField(pDataset, 134, pClient, TRUE);
    SetSecretField(pDataset, 138, pClient, FALSE);
    pDataset->SetItemValue(121, "", FALSE);
    pDataset->SetItemValue(110, pClient->m_szField110, FALSE);
    return pDataset->GetFatalError() == 0;
}

BOOL CTcJob::AddGeneralFields(CIXCommon* pDataset) {
    CTcClient* pClient = GetTcClient();
    SetSecretField(pDataset, 134, pClient, TRUE);
    pDataset->SetItemValue(110, pClient->m_szField110, FALSE);
    pDataset->SetItemValue(800, pClient->m_szAnswerUserID, FALSE);
    if (m_bCallFuncType == 0 && m_wCallFuncID == 106)
        pDataset->SetItemValue(1248, pClient->m_szField1248, FALSE);
    if (m_bCallFuncType == 1 && (m_wCallFuncID == 800 || m_wCallFuncID == 804))
        AddMachineField(this, pDataset);
    return pDataset->GetFatalError() == 0;
}

BOOL CTcJob::FinishDataset(CIXCommon* pDataset) {
    if (pDataset->GetFatalError() != 0) return FALSE;
    if (!pDataset->AddEOL()) return FALSE;
    if (!pDataset->SetAttachAndEOR(m_lpAttach, m_cbAttach)) return FALSE;
    return pDataset->GetFatalError() == 0;
}

BOOL CTcJob::TakeDictionary(BYTE bFuncType) {
    CTcClient* pClient = GetTcClient();
    CTcDict* pDict = pClient != NULL ? pClient->GetDict(bFuncType) : NULL;
    if (!CLIBVERIFY_AT(__FILE__, __LINE__, pDict != NULL, "m_pDictRef!=NULL")) return FALSE;
    if (m_pDictRef != NULL) m_pDictRef->Release();
    m_pDictRef = pDict;
    return TRUE;
}

// ---- Requests --------------------------------------------------------------------

namespace {

// The state check of an IX call: FALSE after failing the job.
BOOL CheckCallState(CTcJob* pJob, DWORD dwStep) {
    if ((pJob->GetCallFlags() & TCCALL_NO_STATE_CHECK) || dwStep == TCSTEP_LOGOUT) return TRUE;
    const DWORD dwState = pJob->GetTcClient()->GetState();
    if (dwStep == TCSTEP_CALL_4000) {
        if (dwState == TcStateOnline) return TRUE;
        pJob->FailWithCode(TCJOBERR_STATE, "%s", StateRefusal(dwState));
        return FALSE;
    }
    if (dwState == TcStateConnecting || dwState == TcStateReconnecting) return TRUE;
    pJob->FailWithCode(TCJOBERR_STATE, "%s", TCTEXT_BUSY_OR_BROKEN);
    return FALSE;
}

}  // namespace

BOOL CTcJob::RawCall(DWORD dwStep, WORD wFuncID, const CTcParameterSet* pParams) {
    CTcPeer* pPeer = GetPeer();
    if (!CheckStepPeer(pPeer)) return FALSE;
    m_bFuncType = 255;
    m_wFuncID = wFuncID;
    m_wCallFuncID = wFuncID;
    CTcCliModel* pModel = GetTcCliModel();
    LPSKEPTRANSACTION t =
        pPeer->NewRequest(dwStep, wFuncID, TCPEER_HEAP_IX, 0,
                          pModel->GetSettings().bIXRequestCipher, __FILE__, __LINE__);
    LPBYTE lpBody = NULL;
    DWORD cbRoom = 0;
    if (t == NULL || !pPeer->GetRequestBody(t->m_pReqMsg, NULL, &lpBody, &cbRoom)) {
        if (t != NULL) pPeer->ReleaseRequest(t);
        FailWithCode(TCJOBERR_COMM, "%s", TCTEXT_COMM);
        return FALSE;
    }
    const DWORD cbData = pParams != NULL ? pParams->GetRawLength() : 0;
    if ((pParams != NULL && pParams->IsOverflow()) || cbData > 4079 || cbData + 4 > cbRoom) {
        pPeer->ReleaseRequest(t);
        FailWithCode(TCJOBERR_OVERFLOW, "%s", TCTEXT_OVERFLOW);
        return FALSE;
    }
    TcPut32(lpBody, cbData);
    if (cbData != 0) memcpy(lpBody + 4, pParams->GetRawData(), cbData);
    if (HasResult()) {
        pPeer->ReleaseRequest(t);
        CompleteWithStored();
        return FALSE;
    }
    t->m_pReqMsg->m_cbBody = cbData + 4 < 5 ? 5 : cbData + 4;
    return SendRequest(t, pPeer);
}

namespace {

// Writes the option area of an IX call.
void WriteIXOptions(CTcJob* pJob, CTcPeer* pPeer, LPBYTE p, const IXForm& form, BYTE bFuncType,
                    WORD wFuncID, WORD wDictVersion) {
    CTcClient* pClient = pJob->GetTcClient();
    if (&form == &k3013)
        TcPut16(p + 12, pClient->GetRequestBranch());
    else
        p[12] = 0;
    p[form.dwFuncType] = bFuncType;
    TcPut16(p + form.dwFunc, wFuncID);
    TcPut32(p + form.dwNumber, pClient->m_dwQsid);
    BYTE abMac[6];
    pJob->GetClientMac(pPeer, abMac);
    memcpy(p + form.dwMac, abMac, 6);
    TcPut32(p + form.dwAddress, pJob->GetClientIPv4(pPeer));
    TcPut32(p + form.dwSequence, pJob->GetTcCliModel()->NewSequenceNo());
    TcPut16(p + form.dwDictVersion, wDictVersion);
}

}  // namespace

BOOL CTcJob::CallIX(DWORD dwStep, BYTE bFuncType, WORD wFuncID, const CTcParameterSet* pParams) {
    if (!CheckCallState(this, dwStep)) return FALSE;
    CTcPeer* pPeer = GetPeer();
    if (!CheckStepPeer(pPeer)) return FALSE;
    // Reported, and the job ends with the internal error: without a
    // dictionary of the function type the request cannot be written.
    if (!CLIBVERIFY_AT(__FILE__, __LINE__, bFuncType < TC_FUNC_TYPES, "cFuncType<6") ||
        !TakeDictionary(bFuncType)) {
        FailWithCode(TCJOBERR_INTERNAL, "%s", TCTEXT_INTERNAL);
        return FALSE;
    }
    m_bCallFuncType = bFuncType;
    m_wCallFuncID = wFuncID;
    CTcCliModel* pModel = GetTcCliModel();
    LPSKEPTRANSACTION t =
        pPeer->NewRequest(dwStep, TCFUNC_CALL_4000, TCPEER_HEAP_IX, (BYTE)k4000.dwOption,
                          pModel->GetSettings().bIXRequestCipher, __FILE__, __LINE__);
    LPBYTE p = RequestRoom(pPeer, t, k4000.dwLength + 16);
    if (p == NULL) return FALSE;
    WriteIXOptions(this, pPeer, p, k4000, bFuncType, wFuncID,
                   m_pDictRef->GetDict()->GetVersionWord());
    DWORD cbRoom = t->m_pReqMsg->m_cbBufMax - (k4000.dwLength + 4) - 1;
    if (cbRoom > k4000.dwMaxDataset) cbRoom = k4000.dwMaxDataset;
    CIXCommon ix(m_pDictRef->GetDict(), m_pDictRef->GetCache());
    if (!ix.CreateStructToNodeWrite(wFuncID, (char*)p + k4000.dwLength + 4, cbRoom)) {
        pPeer->ReleaseRequest(t);
        FailWithCode(TCJOBERR_NO_DATASET, TCTEXT_NO_DATASET, (int)bFuncType, (int)wFuncID);
        return FALSE;
    }
    if (pParams != NULL) {
        const BOOL bOverflow = pParams->IsOverflow();
        pParams->WriteTo(&ix);
        if (bOverflow || ix.GetFatalError() != 0) {
            explicit_bzero(p, t->m_pReqMsg->m_cbBufMax);
            pPeer->ReleaseRequest(t);
            FailWithCode(TCJOBERR_OVERFLOW, "%s", TCTEXT_OVERFLOW);
            return FALSE;
        }
        if (pParams->GetLong(1226, 0) != 0) m_Result.SetSingleAnswer(TRUE);
    }
    AddCommonFields(&ix);
    if (ix.GetFieldInfoByID(1207) != NULL) {
        char szPosition[64];
        m_Result.GetPosition(szPosition, sizeof(szPosition));
        ix.SetItemValue(1207, szPosition, FALSE);
    }
    if (bFuncType == 0 && (wFuncID == 98 || wFuncID == 100)) {
        AddIdentityFields(&ix);
    } else if (bFuncType == 0 && wFuncID == 112) {
        AddSessionInfoFields(&ix);
    } else {
        AddGeneralFields(&ix);
        ix.SetCacheAndCookiesItems();
    }
    if (!FinishDataset(&ix)) {
        explicit_bzero(p, t->m_pReqMsg->m_cbBufMax);
        pPeer->ReleaseRequest(t);
        FailWithCode(TCJOBERR_OVERFLOW, "%s", TCTEXT_OVERFLOW);
        return FALSE;
    }
    const DWORD cbIX = ix.GetLength();
    TcPut32(p + k4000.dwLength, cbIX);
    t->m_pReqMsg->m_cbBody = cbIX + 4 < 5 ? 5 : cbIX + 4;
    return SendRequest(t, pPeer);
}

BOOL CTcJob::CallIX3013(DWORD dwStep, BYTE bFuncType, WORD wFuncID,
                        const CTcParameterSet* pParams) {
    if (!CheckCallState(this, dwStep)) return FALSE;
    CTcPeer* pPeer = GetPeer();
    if (!CheckStepPeer(pPeer)) return FALSE;
    CTcClient* pClient = GetTcClient();
    // Types 0 and 1 come from the two fixed slots, the others from the
    // dictionary array.
    CTcDict* pDict = bFuncType <= 1              ? pClient->GetEntryDict(bFuncType)
                     : bFuncType < TC_FUNC_TYPES ? pClient->GetDict(bFuncType)
                                                 : NULL;
    // Reported, and the job ends with the internal error: without the
    // dictionary the request cannot be written.
    if (!CLIBVERIFY_AT(__FILE__, __LINE__, pDict != NULL, "m_pDictRef!=NULL")) {
        FailWithCode(TCJOBERR_INTERNAL, "%s", TCTEXT_INTERNAL);
        return FALSE;
    }
    if (m_pDictRef != NULL) m_pDictRef->Release();
    m_pDictRef = pDict;
    m_bCallFuncType = bFuncType;
    m_wCallFuncID = wFuncID;
    CTcCliModel* pModel = GetTcCliModel();
    LPSKEPTRANSACTION t =
        pPeer->NewRequest(dwStep, TCFUNC_CALL_3013, TCPEER_HEAP_IX, (BYTE)k3013.dwOption,
                          pModel->GetSettings().bIXRequestCipher, __FILE__, __LINE__);
    LPBYTE p = RequestRoom(pPeer, t, k3013.dwLength + 16);
    if (p == NULL) return FALSE;
    WriteIXOptions(this, pPeer, p, k3013, bFuncType, wFuncID, pDict->GetDict()->GetVersionWord());
    DWORD cbRoom = t->m_pReqMsg->m_cbBufMax - (k3013.dwLength + 4) - 1;
    if (cbRoom > k3013.dwMaxDataset) cbRoom = k3013.dwMaxDataset;
    CIXCommon ix(pDict->GetDict(), pDict->GetCache());
    if (!ix.CreateStructToNodeWrite(wFuncID, (char*)p + k3013.dwLength + 4, cbRoom)) {
        pPeer->ReleaseRequest(t);
        FailWithCode(TCJOBERR_NO_DATASET, TCTEXT_NO_DATASET, (int)bFuncType, (int)wFuncID);
        return FALSE;
    }
    const BOOL bOverflow = pParams != NULL && pParams->IsOverflow();
    if (pParams != NULL) pParams->WriteTo(&ix);
    AddCommonFields(&ix);
    AddIdentityFields3013(&ix);
    if (bOverflow || !FinishDataset(&ix)) {
        explicit_bzero(p, t->m_pReqMsg->m_cbBufMax);
        pPeer->ReleaseRequest(t);
        FailWithCode(TCJOBERR_OVERFLOW, "%s", TCTEXT_OVERFLOW);
        return FALSE;
    }
    m_Result.Init(dwStep, bFuncType, wFuncID, pParams);
    const DWORD cbIX = ix.GetLength();
    TcPut32(p + k3013.dwLength, cbIX);
    t->m_pReqMsg->m_cbBody = cbIX + 4 < 5 ? 5 : cbIX + 4;
    return SendRequest(t, pPeer);
}

// ---- Answer readers ----------------------------------------------------------------

namespace {

// Opens a dataset over the answer's IX part (return code at body offset
// nCode, length behind it): 2 read, 0 after the job was completed.
int ReadIXPart(CTcJob* pJob, LPSKEPTRANSACTION pTransaction, DWORD dwCodeAt, CIXCommon* pDataset,
               CTcDict* pDict, BOOL bWithCache, WORD wStruct) {
    const BYTE* lpBody = NULL;
    DWORD cbBody = 0;
    CTcPeer::GetAnswerBody(pTransaction->m_pAnsMsg, &lpBody, &cbBody);
    CByteReader body(lpBody, cbBody);
    const DWORD cbIX = cbBody >= dwCodeAt + 8 ? body.U32At(dwCodeAt + 4) : 0;
    if (cbIX < 1 || cbIX > 65535 || cbIX > cbBody - dwCodeAt - 8) {
        pJob->FailWithCode(TCJOBERR_ANSWER_LENGTH, "%s", TCTEXT_ANSWER_LENGTH);
        return 0;
    }
    const int nReturn = (int)body.U32At(dwCodeAt);
    if (nReturn < 0) {
        pJob->CompleteWithResult(TCRESULT_SERVER_CODE, (DWORD)nReturn, TCTEXT_SERVER_CODE, nReturn);
        return 0;
    }
    // The dataset is read in place, ended by a NUL: the answer buffer holds
    // one byte more than the packet, and nothing behind the dataset is read
    // later.
    char* lpText = (char*)const_cast<BYTE*>(lpBody) + dwCodeAt + 8;
    lpText[cbIX] = 0;
    pDataset->SetDict(pDict != NULL ? pDict->GetDict() : NULL);
    pDataset->SetCache(bWithCache && pDict != NULL ? pDict->GetCache() : NULL);
    if (pDict == NULL || !pDataset->CreateStructToNodeRead(wStruct, lpText, cbIX)) {
        pJob->FailWithCode(TCJOBERR_ANSWER_DATASET, TCTEXT_NO_DATASET,
                           (int)(pJob->GetFuncType() == 255 ? 0 : pJob->GetFuncType()),
                           (int)wStruct);
        return 0;
    }
    return 2;
}

}  // namespace

int CTcJob::ReadAnswerIX(LPSKEPTRANSACTION pTransaction, CIXCommon* pDataset, BOOL bStrict) {
    if (!CheckCurrentPeer()) return 0;
    const WORD wStruct = (WORD)(m_wCallFuncID + 1);
    if (ReadIXPart(this, pTransaction, 0, pDataset, m_pDictRef, TRUE, wStruct) != 2) return 0;
    if (bStrict && pDataset->GetReturnNo() < 0) {
        char szText[260] = "";
        pDataset->GetErrmsg(szText, sizeof(szText));
        CompleteWithResult(TCRESULT_DATASET_ERROR, (DWORD)pDataset->GetReturnNo(), "%s", szText);
        return 0;
    }
    return 2;
}

int CTcJob::ReadAnswerIX3013(LPSKEPTRANSACTION pTransaction, CIXCommon* pDataset) {
    if (!CheckCurrentPeer()) return 0;
    const WORD wStruct = (WORD)(m_wCallFuncID + 1);
    if (ReadIXPart(this, pTransaction, 4, pDataset, m_pDictRef, FALSE, wStruct) != 2) return 0;
    if (pDataset->GetReturnNo() < 0) {
        char szText[260] = "";
        pDataset->GetErrmsg(szText, sizeof(szText));
        CompleteWithResult(TCRESULT_DATASET_ERROR, (DWORD)pDataset->GetReturnNo(), "%s", szText);
        return 0;
    }
    pDataset->SaveCookiesFields();
    return 2;
}

int CTcJob::ReadCallAnswer(LPSKEPTRANSACTION pTransaction, CTcResultSet* pResult, BOOL bStrict) {
    CIXCommon ix;
    if (ReadAnswerIX(pTransaction, &ix, FALSE) != 2) return 0;
    const BOOL bFirst = pResult->GetUsedLength() <= 3 && pResult->GetRows() == 0;
    DWORD dwRows = 0;
    pResult->Merge(&ix, bFirst, &dwRows);
    if (pResult->GetReturnNo() < 0) {
        if (!bStrict) return 2;
        char szText[260] = "";
        pResult->GetErrmsg(szText, sizeof(szText));
        CompleteWithResult(TCRESULT_DATASET_ERROR, (DWORD)pResult->GetReturnNo(), "%s", szText);
        return 0;
    }
    if (dwRows > 0 && pResult->HasMore()) {
        CTcParameterSet params(pResult->GetParameters());
        if (!CallIX(pResult->GetAnswerKind(), (BYTE)pResult->GetFuncType(), pResult->GetFuncID(),
                    &params))
            return 0;
        return 1;
    }
    return 2;
}

// ---- Call answers --------------------------------------------------------------------

void CTcJob::OnRawAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    if (!CheckAnswer(pPeer, pTransaction)) return;
    const BYTE* lpBody = NULL;
    DWORD cbBody = 0;
    CTcPeer::GetAnswerBody(pTransaction->m_pAnsMsg, &lpBody, &cbBody);
    CByteReader body(lpBody, cbBody);
    // Packet offsets 16 and 20 are body offsets 0 and 4; the data from 8.
    const DWORD cbData = cbBody >= 8 ? body.U32At(4) : 0xFFFFFFFFu;
    if (cbData > cbBody - 8) {
        FailWithCode(TCJOBERR_ANSWER_LENGTH, "%s", TCTEXT_ANSWER_LENGTH);
        return;
    }
    m_Result.SetRaw(TCSTEP_RAW_CALL, m_wFuncID, (int)body.U32At(0), lpBody + 8, cbData);
    CompleteWithMessage("%s", "");
}

void CTcJob::OnIX3013Answer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    if (!CheckAnswer(pPeer, pTransaction)) return;
    CIXCommon ix;
    if (ReadAnswerIX3013(pTransaction, &ix) != 2) return;
    DWORD dwRows = 0;
    m_Result.Merge(&ix, TRUE, &dwRows);
    char szText[260] = "";
    m_Result.GetErrmsg(szText, sizeof(szText));
    const int nReturn = m_Result.GetReturnNo();
    if (nReturn < 0)
        CompleteWithResult(TCRESULT_DATASET_ERROR, (DWORD)nReturn, "%s", szText);
    else
        CompleteWithResult(SKEPJOB_RESULT_OK, (DWORD)nReturn, "%s", szText);
}

void CTcJob::OnIXAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    if (!CheckAnswer(pPeer, pTransaction)) return;
    if (ReadCallAnswer(pTransaction, &m_Result, TRUE) != 2) return;
    char szText[260] = "";
    m_Result.GetErrmsg(szText, sizeof(szText));
    CompleteWithResult(SKEPJOB_RESULT_OK, (DWORD)m_Result.GetReturnNo(), "%s", szText);
}

int CTcJob::OnSessionInfoAnswer(LPSKEPTRANSACTION pTransaction) {
    CIXCommon ix;
    if (ReadAnswerIX(pTransaction, &ix, TRUE) != 2) return 0;
    if (ix.MoveToLine(1)) ix.SaveCacheFields();
    return 2;
}

int CTcJob::OnAccountListAnswer(LPSKEPTRANSACTION pTransaction) {
    CIXCommon ix;
    if (ReadAnswerIX(pTransaction, &ix, TRUE) != 2) return 0;
    GetTcClient()->KeepResult(pTransaction->m_dwParam == TCSTEP_SHAREHOLDERS ? "Gddms" : "Yhxxs",
                              ix.GetBuffer(), ix.GetLength());
    return 2;
}
