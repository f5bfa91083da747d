// CTcJob: key negotiation and the identity check of the log-in sequence,
// and the unpacking of the identity results once the dictionaries are
// known. Key material and passwords are wiped as soon as they are written
// and never logged.
#include <stdio.h>
#include <string.h>

#include <new>

#include "bytereader.h"
#include "codepage.h"
#include "feature/iximplv2.h"
#include "polymer.h"
#include "safevcrt.h"
#include "tcbytes.h"
#include "tcclimodel.h"
#include "tcitems.h"
#include "tcjob.h"
#include "tcpeer.h"
#include "tctexts.h"

namespace {

// Offsets of the key request (packet offsets).
const DWORD kKeyBranch = 12, kKeyAddress = 14, kKeyMac = 18, kKeyClientType = 24, kKeyVersion = 26,
            kKeyBuild = 28, kKeyFlags = 30, kKeyLength = 34, kKeyData = 36, kKeyDigest0 = 568,
            kKeyDigest1 = 584, kKeyExtLength = 600, kKeyExt = 604;
const DWORD kKeyCapacity = 516;

// Offsets of the identity request.
const DWORD kIdSession = 12, kIdBranch = 16, kIdFuncType = 18, kIdFunc = 19, kIdNumber = 21,
            kIdMac = 25, kIdAddress = 31, kIdSequence = 35, kIdDictVersion = 39, kIdLength = 44,
            kIdDataset = 48;
const DWORD kIdMaxDataset = 4047;

// Adds an identity text as an item: cut to 259 characters, converted to the
// server's code page.
void AddIdentityText(CPolymer* pItems, BYTE bTag, LPCSTR lpszText, UINT nFrom, UINT nTo) {
    char szText[260];
    snprintf(szText, sizeof(szText), "%.259s", lpszText != NULL ? lpszText : "");
    ConvertChineseScript(szText, sizeof(szText), nFrom, nTo, 0);
    pItems->SetItemString(bTag, 260, szText, -1);
}

}  // namespace

BOOL CTcJob::NegotiateKey(LPCSTR lpszText1, LPCSTR lpszText2, BOOL bSendPublicKey) {
    CTcPeer* pPeer = BeginStep(TCTEXT_T_KEY);
    if (pPeer == NULL) return FALSE;
    CTcClient* pClient = GetTcClient();
    CTcCliModel* pModel = GetTcCliModel();
    LPSKEPTRANSACTION t =
        pPeer->NewRequest(TCSTEP_KEY, TCFUNC_KEY, TCPEER_HEAP_IX, 2, 0, __FILE__, __LINE__);
    LPBYTE p = RequestRoom(pPeer, t, kKeyExt + POLYMER_EMPTY_SIZE + 1);
    if (p == NULL) return FALSE;
    TcPut16(p + kKeyBranch, pClient->GetRequestBranch());
    TcPut32(p + kKeyAddress, GetClientIPv4(pPeer));
    BYTE abMac[6];
    GetClientMac(pPeer, abMac);
    memcpy(p + kKeyMac, abMac, 6);
    TcPut16(p + kKeyClientType, pClient->GetClientType());
    TcPut16(p + kKeyVersion, pClient->GetClientVersion());
    TcPut16(p + kKeyBuild, pClient->GetReleaseVersion());
    BYTE abSignature[1024];
    DWORD cbSignature = 0;
    const BOOL bCertificate = pModel->GetSettings().bHasCertificate != 0;
    if (bSendPublicKey) {
        TcPut32(p + kKeyFlags, 1);
        BYTE* lpPublic = new (std::nothrow) BYTE[SKEP_PUBLIC_KEY_SIZE];
        BYTE* lpPrivate = new (std::nothrow) BYTE[SKEP_PRIVATE_KEY_SIZE];
        BOOL bOk = lpPublic != NULL && lpPrivate != NULL &&
                   pModel->GetLocalKeyPair(GetPublicKeyType(pPeer), GetKeySizeCode(pPeer), lpPublic,
                                           lpPrivate);
        CLIBVERIFY_AT(__FILE__, __LINE__, bOk, "GetLocalKeyPair()");
        if (bOk) SetKeyPair(pPeer, lpPublic, lpPrivate);
        if (lpPrivate != NULL) explicit_bzero(lpPrivate, SKEP_PRIVATE_KEY_SIZE);
        delete[] lpPublic;
        delete[] lpPrivate;
        WORD cbKey = (WORD)kKeyCapacity;
        cbSignature = sizeof(abSignature);
        bOk = bOk && ExchangePubKey(pPeer, p + kKeyData, &cbKey, bCertificate ? abSignature : NULL,
                                    bCertificate ? &cbSignature : NULL);
        CLIBVERIFY_AT(__FILE__, __LINE__, bOk, "ExchangePubKey()");
        // Reported, and the job ends with the internal error: a key request
        // without the key it announces would only leave the connection
        // without a session key.
        if (!bOk) {
            pPeer->ReleaseRequest(t);
            FailWithCode(TCJOBERR_INTERNAL, "%s", TCTEXT_INTERNAL);
            return FALSE;
        }
        TcPut16(p + kKeyLength, cbKey);
    }
    memcpy(p + kKeyDigest0, pClient->GetEntryDigest(0), 16);
    memcpy(p + kKeyDigest1, pClient->GetEntryDigest(1), 16);
    CPolymer items;
    DWORD cbExt = 0;
    if (items.Attach(p + kKeyExt, t->m_pReqMsg->m_cbBufMax - (kKeyExt + 1), 0)) {
        const UINT nFrom = pModel->GetLocalCodePage(), nTo = pClient->GetServerCodePage(0);
        AddIdentityText(&items, 0, lpszText1, nFrom, nTo);
        AddIdentityText(&items, 1, lpszText2, nFrom, nTo);
        if (bCertificate && bSendPublicKey) items.SetItem(3, abSignature, cbSignature, NULL);
        cbExt = items.GetSize();
    }
    explicit_bzero(abSignature, sizeof(abSignature));
    TcPut32(p + kKeyExtLength, cbExt);
    const TCSERVERPROFILE profile = pPeer->m_Profile;
    DWORD cbBody = 570;
    if (TCPROFILE_SCNTR(profile)) cbBody = TCPROFILE_KEY_EXTENSION(profile) ? 590 + cbExt : 586;
    t->m_pReqMsg->m_cbBody = cbBody;
    return SendRequest(t, pPeer);
}

int CTcJob::OnKeyAnswer(BOOL bWithSessionKey, LPSKEPTRANSACTION pTransaction) {
    if (!CheckCurrentPeer()) return 0;
    CTcPeer* pPeer = GetPeer();
    const BYTE* lpBody = NULL;
    DWORD cbBody = 0;
    if (!CTcPeer::GetAnswerBody(pTransaction->m_pAnsMsg, &lpBody, &cbBody)) {
        FailWithCode(TCJOBERR_DECRYPT, "%s", TCTEXT_DECRYPT);
        return 0;
    }
    LPBYTE lpPlain = const_cast<LPBYTE>(lpBody);
    if ((cbBody & ~7u) != 0 && !BlowfishDecrypt(pPeer, lpPlain, cbBody & ~7u)) {
        FailWithCode(TCJOBERR_DECRYPT, "%s", TCTEXT_DECRYPT);
        return 0;
    }
    CByteReader body(lpPlain, cbBody);
    // Packet offsets 16, 18, 534, 538 are body offsets 0, 2, 518, 522.
    CPolymer items;
    BOOL bItems = FALSE;
    if (cbBody >= 522) {
        const DWORD cbExt = body.U32At(518);
        bItems = cbExt <= cbBody - 522 && TcAttachItems(&items, lpPlain + 522, cbExt);
        CLIBVERIFY_AT(__FILE__, __LINE__, bItems || cbExt == 0, "m_Polymer.Attach()");
    }
    if (bWithSessionKey) {
        const DWORD cbKey = body.U16At(0);
        // A session key that cannot be set would leave every later request
        // unsendable: the step fails here instead.
        if (cbBody < 18 || cbKey > 516 || cbKey > cbBody - 2 ||
            !SetSessionKey(pPeer, cbKey != 0 ? lpPlain + 2 : NULL, cbKey)) {
            explicit_bzero(lpPlain, cbBody < 518 ? cbBody : 518);
            FailWithCode(TCJOBERR_DECRYPT, "%s", TCTEXT_DECRYPT);
            return 0;
        }
        explicit_bzero(lpPlain + 2, cbKey);
    }
    CTcClient* pClient = GetTcClient();
    const BYTE* lpDict = NULL;
    DWORD cbDict = 0;
    if (bItems && TcItemBytes(items, 15, &lpDict, &cbDict)) pClient->SetEntryDict(lpDict, cbDict);
    const BYTE bSecond = TCPROFILE_EXT_ITEMS(pPeer->m_Profile) ? 36 : 18;
    if (bItems && TcItemBytes(items, bSecond, &lpDict, &cbDict))
        pClient->SetEntryDict2(lpDict, cbDict);
    return 2;
}

BOOL CTcJob::CheckIdentity() {
    CTcPeer* pPeer = BeginStep(TCTEXT_T_IDENTITY);
    if (pPeer == NULL) return FALSE;
    CTcClient* pClient = GetTcClient();
    CTcCliModel* pModel = GetTcCliModel();
    const WORD wFunc = TCPROFILE_FUNC98(pPeer->m_Profile) ? 98 : 100;
    m_bFuncType = 0;
    m_wFuncID = wFunc;
    m_bCallFuncType = 0;
    m_wCallFuncID = wFunc;
    // The entry dictionary of type 0 describes the log-in functions.
    CTcDict* pDict = pClient->GetEntryDict(0);
    // Reported, and the job ends with the internal error: without the
    // dictionary the request cannot be written.
    if (!CLIBVERIFY_AT(__FILE__, __LINE__, pDict != NULL, "m_pDictRef!=NULL")) {
        FailWithCode(TCJOBERR_INTERNAL, "%s", TCTEXT_INTERNAL);
        return FALSE;
    }
    if (m_pDictRef != NULL) m_pDictRef->Release();
    m_pDictRef = pDict;
    LPSKEPTRANSACTION t =
        pPeer->NewRequest(TCSTEP_IDENTITY, TCFUNC_IDENTITY, TCPEER_HEAP_IX, 32,
                          pModel->GetSettings().bIXRequestCipher, __FILE__, __LINE__);
    LPBYTE p = RequestRoom(pPeer, t, kIdDataset + 16);
    if (p == NULL) return FALSE;
    TcPut32(p + kIdSession, pClient->m_dwSessionNo);
    TcPut16(p + kIdBranch, pClient->GetRequestBranch());
    p[kIdFuncType] = 0;
    TcPut16(p + kIdFunc, wFunc);
    TcPut32(p + kIdNumber, pClient->m_dwQsid);
    BYTE abMac[6];
    GetClientMac(pPeer, abMac);
    memcpy(p + kIdMac, abMac, 6);
    TcPut32(p + kIdAddress, GetClientIPv4(pPeer));
    TcPut32(p + kIdSequence, pModel->NewSequenceNo());
    TcPut16(p + kIdDictVersion, pDict->GetDict()->GetVersionWord());
    DWORD cbRoom = t->m_pReqMsg->m_cbBufMax - kIdDataset - 1;
    if (cbRoom > kIdMaxDataset) cbRoom = kIdMaxDataset;
    CIXCommon ix(pDict->GetDict(), pDict->GetCache());
    if (!ix.CreateStructToNodeWrite(wFunc, (char*)p + kIdDataset, cbRoom)) {
        pPeer->ReleaseRequest(t);
        FailWithCode(TCJOBERR_NO_DATASET, TCTEXT_NO_DATASET, 0, (int)wFunc);
        return FALSE;
    }
    const BOOL bOverflow = pClient->GetLoginParams()->IsOverflow() || m_Params.IsOverflow();
    pClient->GetLoginParams()->WriteTo(&ix);
    m_Params.WriteTo(&ix);
    AddCommonFields(&ix);
    AddIdentityFields(&ix);
    if (bOverflow || !FinishDataset(&ix)) {
        explicit_bzero(p, t->m_pReqMsg->m_cbBufMax);
        pPeer->ReleaseRequest(t);
        FailWithCode(TCJOBERR_OVERFLOW, "%s", TCTEXT_OVERFLOW);
        return FALSE;
    }
    m_Result.Init(TCSTEP_IDENTITY, 0, wFunc, pClient->GetLoginParams());
    const DWORD cbIX = ix.GetLength();
    TcPut32(p + kIdLength, cbIX);
    t->m_pReqMsg->m_cbBody = cbIX + 4 < 5 ? 5 : cbIX + 4;
    return SendRequest(t, pPeer);
}

int CTcJob::OnIdentityAnswer(LPSKEPTRANSACTION pTransaction) {
    if (!CheckCurrentPeer()) return 0;
    const BYTE* lpBody = NULL;
    DWORD cbBody = 0;
    CTcPeer::GetAnswerBody(pTransaction->m_pAnsMsg, &lpBody, &cbBody);
    CByteReader body(lpBody, cbBody);
    // Packet offsets 20, 24, 28, 32 are body offsets 4, 8, 12, 16.
    const DWORD cbIX = cbBody >= 16 ? body.U32At(12) : 0;
    if (cbIX < 1 || cbIX > 65535 || cbIX > cbBody - 16) {
        FailWithCode(TCJOBERR_ANSWER_LENGTH, "%s", TCTEXT_ANSWER_LENGTH);
        return 0;
    }
    const int nReturn = (int)body.U32At(8);
    if (nReturn < 0) {
        CompleteWithResult(TCRESULT_SERVER_CODE, (DWORD)nReturn, TCTEXT_SERVER_CODE, nReturn);
        return 0;
    }
    const WORD wStruct = (WORD)(m_wCallFuncID + 1);
    // The dataset is read from a copy that ends with a NUL.
    char* lpText = new (std::nothrow) char[cbIX + 1];
    if (lpText == NULL || m_pDictRef == NULL) {
        delete[] lpText;
        FailWithCode(TCJOBERR_ANSWER_DATASET, TCTEXT_NO_DATASET, 0, (int)wStruct);
        return 0;
    }
    memcpy(lpText, lpBody + 16, cbIX);
    lpText[cbIX] = 0;
    CIXCommon ix(m_pDictRef->GetDict(), m_pDictRef->GetCache());
    int nResult = 2;
    DWORD dwRows = 0;
    if (!ix.CreateStructToNodeRead(wStruct, lpText, cbIX)) {
        FailWithCode(TCJOBERR_ANSWER_DATASET, TCTEXT_NO_DATASET, 0, (int)wStruct);
        nResult = 0;
    } else {
        m_Result.Merge(&ix, TRUE, &dwRows);
        char szText[260] = "";
        if (ix.GetReturnNo() < 0) {
            ix.GetErrmsg(szText, sizeof(szText));
            CompleteWithResult(TCRESULT_DATASET_ERROR, (DWORD)ix.GetReturnNo(), "%s", szText);
            nResult = 0;
        } else if (ix.GetRowCount() < 1) {
            FailWithCode(TCJOBERR_NO_ROWS, "%s", TCTEXT_NO_ROWS);
            nResult = 0;
        } else {
            CTcClient* pClient = GetTcClient();
            pClient->m_dwSessionNo = body.U32At(4);
            pClient->OnLoginAnswer(&ix);
        }
    }
    delete[] lpText;
    return nResult;
}

int CTcJob::UnpackIdentityResults(CTcClient* pClient) {
    CIXCommon* pAnswer = m_Result.GetDataset();
    CTcCliModel* pModel = GetTcCliModel();
    if (pClient == NULL) return 0;
    if (atoi(pAnswer->GetStruct()) != 101) {
        const DWORD dwRows = pAnswer->GetRowCount();
        for (DWORD r = 1; r <= dwRows; ++r) {
            CTcDict* pDict = pClient->GetDict(0);
            // Reported, and the job ends with the internal error: without
            // the dictionary the row cannot be read.
            if (!CLIBVERIFY_AT(__FILE__, __LINE__, pDict != NULL, "pDictRef!=NULL")) {
                FailWithCode(TCJOBERR_INTERNAL, "%s", TCTEXT_INTERNAL);
                return 0;
            }
            CIXCommon sub(pDict->GetDict(), pDict->GetCache());
            if (!pAnswer->MoveToLine(r) || !pAnswer->GetItemIXCommonValue(0xFFFF, 0, FALSE, &sub)) {
                CIXCommon::FreeSubDataset(&sub);
                pDict->Release();
                FailWithCode(TCJOBERR_UNPACK_IDENTITY, "%s", TCTEXT_UNPACK_IDENTITY);
                return 0;
            }
            if (sub.GetReturnNo() < 0) {
                char szText[260] = "";
                sub.GetErrmsg(szText, sizeof(szText));
                const int nReturn = sub.GetReturnNo();
                CIXCommon::FreeSubDataset(&sub);
                pDict->Release();
                CompleteWithResult(TCRESULT_DATASET_ERROR, (DWORD)nReturn, "%s", szText);
                return 0;
            }
            const int nStruct = atoi(sub.GetStruct());
            char szName[32];
            switch (nStruct) {
                case 101:
                case 149:
                    pClient->WriteLoginInfo(&sub, FALSE);
                    break;
                case 113:
                    sub.SaveCacheFields();
                    break;
                default:
                    if (nStruct == 909)
                        snprintf(szName, sizeof(szName), "Yhxxs");
                    else if (nStruct == 1123)
                        snprintf(szName, sizeof(szName), "Gddms");
                    else
                        snprintf(szName, sizeof(szName), "MoreInfos_%d", nStruct);
                    pClient->KeepResult(szName, sub.GetBuffer(), sub.GetLength());
                    break;
            }
            CIXCommon::FreeSubDataset(&sub);
            pDict->Release();
        }
    }
    if (pModel != NULL) pModel->ReportJob(TCEVENT_IDENTITY_READY, pClient, this, 0, NULL);
    return 2;
}
