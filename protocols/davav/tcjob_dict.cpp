// CTcJob: the dictionary steps of the log-in sequence (information, then
// the download piece by piece), and the small control requests of a
// logged-in client: system notices, branch notices and the heartbeat.
#include <string.h>

#include <new>

#include "bytereader.h"
#include "codepage.h"
#include "polymer.h"
#include "safevcrt.h"
#include "tcbytes.h"
#include "tcclimodel.h"
#include "tcitems.h"
#include "tcjob.h"
#include "tcpeer.h"
#include "tctexts.h"

namespace {

// Items of the dictionary-info answer.
const BYTE kItemServerData = 11;  // 11, 12, 13
const BYTE kItemConfig = 16;
const BYTE kItemDicts = 17;     // 17 to 20 for function types 0 to 3
const BYTE kItemDictsExt = 35;  // 35 to 38 with extended item numbers
const BYTE kItemBranchName = 21;
const BYTE kItemDownload = 39;

// The dictionary index after the last one downloaded.
const BYTE kDictsDone = 6;

}  // namespace

BOOL CTcJob::RequestDictInfo() {
    CTcPeer* pPeer = BeginStep(TCTEXT_T_DICT_INFO);
    if (pPeer == NULL) return FALSE;
    CTcClient* pClient = GetTcClient();
    CTcCliModel* pModel = GetTcCliModel();
    LPSKEPTRANSACTION t =
        pPeer->NewRequest(TCSTEP_DICT_INFO, TCFUNC_DICT_INFO, TCPEER_HEAP_IX, 4,
                          pModel->GetSettings().bIXRequestCipher, __FILE__, __LINE__);
    LPBYTE p = RequestRoom(pPeer, t, 148);
    if (p == NULL) return FALSE;
    TcPut32(p + 12, pClient->m_dwQsid);
    TcPut32(p + 16, 5);
    TcPut32(p + 20, pClient->m_adwServerValues[0]);
    memcpy(p + 24, pClient->GetConfigDigest(), 16);
    for (BYTE i = 0; i < TC_FUNC_TYPES; ++i) memcpy(p + 40 + 16 * i, pClient->GetDictDigest(i), 16);
    for (BYTE i = 0; i < 3; ++i) TcPut32(p + 136 + 4 * i, pClient->GetDictLength(i));
    t->m_pReqMsg->m_cbBody = TCPROFILE_LONG_DICT_INFO(pPeer->m_Profile) ? 132 : 120;
    return SendRequest(t, pPeer);
}

int CTcJob::OnDictInfoAnswer(LPSKEPTRANSACTION pTransaction) {
    if (!CheckCurrentPeer()) return 0;
    CTcPeer* pPeer = GetPeer();
    CTcClient* pClient = GetTcClient();
    CTcCliModel* pModel = GetTcCliModel();
    const BYTE* lpBody = NULL;
    DWORD cbBody = 0;
    CTcPeer::GetAnswerBody(pTransaction->m_pAnsMsg, &lpBody, &cbBody);
    CByteReader body(lpBody, cbBody);
    // Packet offsets 16, 20, 24, 28 are body offsets 0, 4, 8, 12.
    CPolymer items;
    BOOL bItems = FALSE;
    if (cbBody >= 12) {
        const DWORD cbExt = body.U32At(8);
        bItems = cbExt <= cbBody - 12 && TcAttachItems(&items, lpBody + 12, cbExt);
        CLIBVERIFY_AT(__FILE__, __LINE__, bItems, "m_Polymer.Attach()");
    }
    if (!bItems) items.Attach(NULL, 0, 0);
    const BYTE* lpItem = NULL;
    DWORD cbItem = 0;
    if (TcItemBytes(items, kItemConfig, &lpItem, &cbItem)) pClient->SetConfigs(lpItem, cbItem);
    // Branch name: item 21, else the server's short name.
    char szName[260];
    if (!TcItemText(items, kItemBranchName, szName, sizeof(szName), 259))
        snprintf(szName, sizeof(szName), "%s", pPeer->m_Profile.szShortName);
    ConvertChineseScript(szName, sizeof(szName), pClient->GetServerCodePage(0),
                         pModel->GetLocalCodePage(), 0);
    {
        CAutoLock lock(pClient->GetClientLock());
        snprintf(pClient->m_szBranchName, sizeof(pClient->m_szBranchName), "%s", szName);
        if (cbBody >= 8) {
            pClient->m_adwServerValues[0] = body.U32At(0);
            pClient->m_adwServerValues[1] = body.U32At(4);
        }
    }
    for (int i = 0; i < 3; ++i)
        if (TcItemBytes(items, (BYTE)(kItemServerData + i), &lpItem, &cbItem))
            pClient->SetServerData(i, lpItem, cbItem);
    pModel->ReportJob(TCEVENT_DICT_INFO, pClient, this, pClient->m_szDictInfoText[0] != 0,
                      pClient->m_szDictInfoText);
    pClient->m_bDictDownload = items.HasItem(kItemDownload) ? 1 : 0;
    if (pClient->m_bDictDownload) {
        m_bDictIndex = 0;
        return 2;
    }
    const BYTE bFirst = TCPROFILE_EXT_ITEMS(pPeer->m_Profile) ? kItemDictsExt : kItemDicts;
    for (BYTE bType = 0; bType <= 3; ++bType)
        if (TcItemBytes(items, (BYTE)(bFirst + bType), &lpItem, &cbItem))
            pClient->SetDict(bType, lpItem, cbItem);
    return UnpackIdentityResults(pClient);
}

BOOL CTcJob::RequestDict() {
    CTcPeer* pPeer = BeginStep(TCTEXT_T_DICT);
    if (pPeer == NULL) return FALSE;
    CTcClient* pClient = GetTcClient();
    CTcCliModel* pModel = GetTcCliModel();
    LPSKEPTRANSACTION t =
        pPeer->NewRequest(TCSTEP_DICT, TCFUNC_DICT, TCPEER_HEAP_CONTROL, 0,
                          pModel->GetSettings().bIXRequestCipher, __FILE__, __LINE__);
    LPBYTE p = RequestRoom(pPeer, t, 48);
    if (p == NULL) return FALSE;
    const BYTE bIndex = m_bDictIndex < TC_FUNC_TYPES ? m_bDictIndex : 0;
    TcPut32(p + 12, pClient->m_dwQsid);
    p[16] = m_bDictIndex;
    memcpy(p + 17, pClient->GetDictDigest(bIndex), 16);
    TcPut32(p + 33, pClient->GetDictLength(bIndex));
    TcPut32(p + 37, m_dwDictReceived);
    t->m_pReqMsg->m_cbBody = 29;
    return SendRequest(t, pPeer);
}

BOOL CTcJob::GrowDictBytes(DWORD cbNeeded) {
    if (cbNeeded <= m_cbDictBytes) return TRUE;
    // The size the server announces is not trusted for the allocation: the
    // buffer follows the bytes that really came, doubling up to that size.
    const UINT64 cbDoubled = (UINT64)m_cbDictBytes * 2;
    const DWORD cbNew =
        (DWORD)(cbNeeded > cbDoubled ? cbNeeded
                                     : (cbDoubled < m_dwDictSize ? cbDoubled : m_dwDictSize));
    LPBYTE lpNew = new (std::nothrow) BYTE[cbNew];
    if (lpNew == NULL) return FALSE;
    if (m_dwDictReceived != 0) memcpy(lpNew, m_lpDictBytes, m_dwDictReceived);
    delete[] m_lpDictBytes;
    m_lpDictBytes = lpNew;
    m_cbDictBytes = cbNew;
    return TRUE;
}

int CTcJob::OnDictAnswer(LPSKEPTRANSACTION pTransaction, BOOL* pbRepeat) {
    *pbRepeat = FALSE;
    if (!CheckCurrentPeer()) return 0;
    const BYTE* lpBody = NULL;
    DWORD cbBody = 0;
    CTcPeer::GetAnswerBody(pTransaction->m_pAnsMsg, &lpBody, &cbBody);
    CByteReader body(lpBody, cbBody);
    // Packet offsets 16, 32, 36, 40, 44 are body offsets 0, 16, 20, 24, 28.
    if (cbBody < 28) {
        FailWithCode(TCJOBERR_DICT_CHECK, "%s", TCTEXT_DICT_CHECK);
        return 2;
    }
    const DWORD dwTotal = body.U32At(16);
    const DWORD dwOffset = body.U32At(20);
    const DWORD cbPiece = body.U32At(24);
    if (cbPiece != 0) {
        if (cbPiece > cbBody - 28) {
            FailWithCode(TCJOBERR_DICT_CHECK, "%s", TCTEXT_DICT_CHECK);
            return 2;
        }
        if (dwOffset == 0) {
            memcpy(m_abDictDigest, lpBody, 16);
            m_dwDictSize = dwTotal;
            m_dwDictReceived = 0;
            delete[] m_lpDictBytes;
            m_lpDictBytes = NULL;
            m_cbDictBytes = 0;
        } else if (memcmp(m_abDictDigest, lpBody, 16) != 0 || dwTotal != m_dwDictSize ||
                   dwOffset != m_dwDictReceived) {
            FailWithCode(TCJOBERR_DICT_CHECK, "%s", TCTEXT_DICT_CHECK);
            return 2;
        }
        // A piece never runs past the size the first piece announced.
        if ((UINT64)m_dwDictReceived + cbPiece > m_dwDictSize) {
            FailWithCode(TCJOBERR_DICT_CHECK, "%s", TCTEXT_DICT_CHECK);
            return 2;
        }
        if (!GrowDictBytes(m_dwDictReceived + cbPiece)) {
            FailWithCode(TCJOBERR_INTERNAL, "%s", TCTEXT_INTERNAL);
            return 0;
        }
        memcpy(m_lpDictBytes + m_dwDictReceived, lpBody + 28, cbPiece);
        m_dwDictReceived += cbPiece;
        if (m_dwDictReceived < m_dwDictSize) {
            *pbRepeat = TRUE;
            return 2;
        }
        GetTcClient()->SetDict(m_bDictIndex, m_lpDictBytes, m_dwDictReceived);
    }
    memset(m_abDictDigest, 0, sizeof(m_abDictDigest));
    m_dwDictSize = 0;
    m_dwDictReceived = 0;
    delete[] m_lpDictBytes;
    m_lpDictBytes = NULL;
    m_cbDictBytes = 0;
    if (m_bDictIndex < 2) {
        ++m_bDictIndex;
        *pbRepeat = TRUE;
        return 2;
    }
    m_bDictIndex = kDictsDone;
    return UnpackIdentityResults(GetTcClient());
}

BOOL CTcJob::RequestSystemNotices() {
    CTcPeer* pPeer = BeginStep(TCTEXT_T_SYSTEM_NOTICES);
    if (pPeer == NULL) return FALSE;
    LPSKEPTRANSACTION t = pPeer->NewRequest(TCSTEP_SYSTEM_NOTICES, TCFUNC_SYSTEM_NOTICES,
                                            TCPEER_HEAP_CONTROL, 0, 0, __FILE__, __LINE__);
    if (t == NULL) {
        FailWithCode(TCJOBERR_COMM, "%s", TCTEXT_COMM);
        return FALSE;
    }
    t->m_pReqMsg->m_lpBuffer[12] = 0;
    t->m_pReqMsg->m_cbBody = 1;
    return SendRequest(t, pPeer);
}

BOOL CTcJob::RequestBranchNotices() {
    CTcPeer* pPeer = BeginStep(TCTEXT_T_BRANCH_NOTICES);
    if (pPeer == NULL) return FALSE;
    LPSKEPTRANSACTION t = pPeer->NewRequest(TCSTEP_BRANCH_NOTICES, TCFUNC_BRANCH_NOTICES,
                                            TCPEER_HEAP_CONTROL, 0, 0, __FILE__, __LINE__);
    if (t == NULL) {
        FailWithCode(TCJOBERR_COMM, "%s", TCTEXT_COMM);
        return FALSE;
    }
    TcPut32(t->m_pReqMsg->m_lpBuffer + 12, GetTcClient()->m_dwQsid);
    t->m_pReqMsg->m_cbBody = 4;
    return SendRequest(t, pPeer);
}

BOOL CTcJob::SendHeartbeat() {
    SetTitle(TCTEXT_T_HEARTBEAT);
    CTcPeer* pPeer = GetPeer();
    if (!CheckStepPeer(pPeer)) return FALSE;
    LPSKEPTRANSACTION t = pPeer->NewRequest(TCSTEP_HEARTBEAT, TCFUNC_HEARTBEAT, TCPEER_HEAP_CONTROL,
                                            0, 0, __FILE__, __LINE__);
    if (t == NULL) {
        // No answer will come to end this heartbeat: the next one may start.
        if (pPeer->GetHeartBeatInFlight() > 0) pPeer->EndHeartBeat();
        FailWithCode(TCJOBERR_COMM, "%s", TCTEXT_COMM);
        return FALSE;
    }
    LPBYTE p = t->m_pReqMsg->m_lpBuffer;
    CTcClient* pClient = GetTcClient();
    TcPut32(p + 12, pClient->m_dwQsid);
    TcPut32(p + 16, pPeer->GetHostInfoVersion());
    TcPut32(p + 20, pClient->m_adwServerValues[0]);
    memset(p + 24, 0, 5);
    t->m_pReqMsg->m_cbBody = 17;
    return SendRequest(t, pPeer);
}

void CTcJob::OnHeartbeatAnswer(CSkepPeer* pPeer, LPSKEPTRANSACTION pTransaction) {
    CTcPeer* pTcPeer = dynamic_cast<CTcPeer*>(pPeer);
    if (pTcPeer != NULL && pTcPeer->GetHeartBeatInFlight() > 0) pTcPeer->EndHeartBeat();
    if (!CheckAnswer(pPeer, pTransaction)) return;
    CompleteWithMessage("%s", "");
}
