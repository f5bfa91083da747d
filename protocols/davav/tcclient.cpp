// CTcClient: identity, secrets, versions, state and heartbeat of a trading
// client.
#include "tcclient.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "safevcrt.h"
#include "safevcrt_net.h"
#include "safevcrt_text.h"
#include "safevcrt_time.h"
#include "tcclimodel.h"
#include "tcjob.h"
#include "tcpeer.h"

CTcClient::CTcClient(CTcCliModel* pModel, DWORD dwArg)
    : CSkepClient(pModel),
      m_dwQsid(0),
      m_wLoginBranch(0),
      m_dwBranch(0),
      m_bUserIDType(8),
      m_dwServerGroup(0),
      m_dwConnectSerial(0),
      m_nHeartBeatJobs(0),
      m_nReconnectFailures(0),
      m_nLastHostIndex(-1),
      m_bLoggedIn(0),
      m_bDictDownload(0),
      m_dwOptionWord(0),
      m_dwSessionNo(0),
      m_pTcModel(pModel),
      m_wDefaultBranch(0),
      m_cbTradePassword(0),
      m_cbCommPassword(0),
      m_wClientType(0),
      m_fVersion(0),
      m_wReleaseVersion(0),
      m_dwBranchInfoVersion(0),
      m_dwBranchSecond(0),
      m_dwState(TcStateIdle) {
    (void)dwArg;
    InitializeCriticalSection(&m_csClient);
    pModel->AddRef();
    m_szAnswerUserID[0] = m_szField1248[0] = m_szField110[0] = m_szUserID[0] = 0;
    m_aszKeyTexts[0][0] = 0;
    // "标准版" in GBK.
    snprintf(m_aszKeyTexts[1], sizeof(m_aszKeyTexts[1]), "%s", "\xB1\xEA\xD7\xBC\xB0\xE6");
    memset(m_abLoginIdentity, 0, sizeof(m_abLoginIdentity));
    memset(&m_Quality, 0, sizeof(m_Quality));
    memset(&m_ConfiguredAddr, 0, sizeof(m_ConfiguredAddr));
    memset(m_abConfiguredMac, 0, sizeof(m_abConfiguredMac));
    memset(m_adwServerValues, 0, sizeof(m_adwServerValues));
    m_szBranchName[0] = 0;
    m_szDictInfoText[0] = 0;
    memset(m_alpServerData, 0, sizeof(m_alpServerData));
    memset(m_acbServerData, 0, sizeof(m_acbServerData));
    memset(m_abTradePassword, 0, sizeof(m_abTradePassword));
    memset(m_abCommPassword, 0, sizeof(m_abCommPassword));
    m_anServerCP[0] = m_anServerCP[1] = pModel->GetDefaultServerCodePage();
    memset(m_amd5Entry, 0, sizeof(m_amd5Entry));
    memset(m_md5Config, 0, sizeof(m_md5Config));
    memset(m_amd5Dicts, 0, sizeof(m_amd5Dicts));
    memset(m_adwDictLengths, 0, sizeof(m_adwDictLengths));
    for (int i = 0; i < 2; ++i) m_apEntry[i] = new (std::nothrow) CTcDict();
    for (int i = 0; i < TC_FUNC_TYPES; ++i) m_apDicts[i] = new (std::nothrow) CTcDict();
    // The in-memory key: 7 characters from '0' to '}' and a NUL.
    BYTE abKey[8];
    for (int i = 0; i < 7; ++i) abKey[i] = (BYTE)(rand() % 78 + '0');
    abKey[7] = 0;
    BlowfishReset(&m_Cipher);
    BlowfishSetKey(&m_Cipher, abKey, 8);
    memset(abKey, 0, sizeof(abKey));
}

CTcClient::~CTcClient() {
    for (int i = 0; i < 2; ++i)
        if (m_apEntry[i] != NULL) m_apEntry[i]->Release();
    for (int i = 0; i < TC_FUNC_TYPES; ++i)
        if (m_apDicts[i] != NULL) m_apDicts[i]->Release();
    CLIBVERIFY_AT(__FILE__, __LINE__, m_pPeer == NULL, "GetTcPeer()==NULL");
    for (CClibPtrList::CNode* p = m_KeptResults.GetHeadPosition(); p != NULL; p = p->pNext)
        delete[] static_cast<char*>(p->data);
    m_KeptResults.RemoveAll();
    for (int i = 0; i < 3; ++i) delete[] m_alpServerData[i];
    memset(m_abTradePassword, 0, sizeof(m_abTradePassword));
    memset(m_abCommPassword, 0, sizeof(m_abCommPassword));
    DeleteCriticalSection(&m_csClient);
    CTcCliModel* pModel = m_pTcModel;
    m_pTcModel = NULL;
    if (pModel != NULL) pModel->Release();
}

// The peer binding is guarded by the model lock, like the model's count of
// peers bound to each client that changes with it.
CTcPeer* CTcClient::GetTcPeer() { return static_cast<CTcPeer*>(GetPeer(NULL)); }

// ---- Secrets ---------------------------------------------------------------

void CTcClient::SetSecret(LPBYTE lpField, DWORD* pcbLength, LPCSTR lpszText) {
    CAutoLock lock(&m_csClient);
    memset(lpField, 0, TC_SECRET_SIZE);
    const size_t n = lpszText != NULL ? strnlen(lpszText, TC_SECRET_SIZE - 1) : 0;
    memcpy(lpField, lpszText != NULL ? lpszText : "", n);
    *pcbLength = (DWORD)n;
    // The zero bytes behind the text pad the last block.
    const DWORD cbRounded = ((DWORD)n + 7) & ~7u;
    if (cbRounded != 0) BlowfishEncrypt(&m_Cipher, lpField, cbRounded);
}

LPSTR CTcClient::GetSecret(const BYTE* lpField, DWORD cbLength, LPSTR lpBuffer, int nSize) {
    if (lpBuffer == NULL || nSize < 1) return lpBuffer;
    CAutoLock lock(&m_csClient);
    BYTE abPlain[TC_SECRET_SIZE];
    const DWORD cbRounded = (cbLength + 7) & ~7u;
    memcpy(abPlain, lpField, cbRounded);
    if (cbRounded != 0) BlowfishDecrypt(&m_Cipher, abPlain, cbRounded);
    DWORD n = cbLength < (DWORD)(nSize - 1) ? cbLength : (DWORD)(nSize - 1);
    memcpy(lpBuffer, abPlain, n);
    lpBuffer[n] = 0;
    memset(abPlain, 0, cbRounded);
    return lpBuffer;
}

void CTcClient::SetTradePassword(LPCSTR t) { SetSecret(m_abTradePassword, &m_cbTradePassword, t); }
void CTcClient::SetCommPassword(LPCSTR t) { SetSecret(m_abCommPassword, &m_cbCommPassword, t); }
LPSTR CTcClient::GetTradePassword(LPSTR b, int n) {
    return GetSecret(m_abTradePassword, m_cbTradePassword, b, n);
}
LPSTR CTcClient::GetCommPassword(LPSTR b, int n) {
    return GetSecret(m_abCommPassword, m_cbCommPassword, b, n);
}

// ---- Versions and identity -----------------------------------------------------

WORD CTcClient::GetClientType() const {
    return m_wClientType != 0 ? m_wClientType : m_pTcModel->GetDefaultClientType();
}

WORD CTcClient::GetClientVersion() const {
    return VersionFromFloat(m_wClientType != 0 ? m_fVersion : m_pTcModel->GetModelVersion());
}

WORD CTcClient::GetReleaseVersion() const {
    return m_wClientType != 0 ? m_wReleaseVersion : m_pTcModel->GetDefaultReleaseVersion();
}

void CTcClient::SetVersion(WORD wClientType, LPCSTR lpszText) {
    char szText[64];
    snprintf(szText, sizeof(szText), "%s", lpszText != NULL ? lpszText : "");
    char* pMinor = strchr(szText, '.');
    if (pMinor != NULL) *pMinor++ = 0;
    char* pRelease = pMinor != NULL ? strchr(pMinor, '.') : NULL;
    if (pRelease != NULL) *pRelease++ = 0;
    CAutoLock lock(&m_csClient);
    m_wClientType = wClientType;
    m_fVersion = (float)(atof(szText) + (pMinor != NULL ? atof(pMinor) / 100.0 : 0.0));
    if (pRelease == NULL)
        m_wReleaseVersion = 0;
    else if (pRelease[0] == '0' && (pRelease[1] == 'X' || pRelease[1] == 'x'))
        m_wReleaseVersion = (WORD)strtoul(pRelease + 2, NULL, 16);
    else
        m_wReleaseVersion = (WORD)strtoul(pRelease, NULL, 10);
}

BYTE CTcClient::GetField1206Value() const { return m_pTcModel->GetField1206(); }
BYTE CTcClient::GetField1216Value() const { return m_pTcModel->GetField1216(); }

LPSTR CTcClient::GetMachineInfo(CTcPeer* pPeer, LPSTR lpBuffer, int nSize) {
    if (lpBuffer == NULL || nSize < 1) return lpBuffer;
    CTcPeer* pOwn = pPeer == NULL ? GetTcPeer() : NULL;
    CTcPeer* pUse = pPeer != NULL ? pPeer : pOwn;
    char szLocal[64] = "", szPublic[64] = "";
    if (pUse != NULL) {
        FormatIPAddress(pUse->GetLocalAddress(), szLocal, sizeof(szLocal));
        // The public address when known, else the one a relay proxy reported.
        static const IPV6ADDR kNone = {};
        const IPV6ADDR& pub = memcmp(&pUse->GetPublicAddress(), &kNone, sizeof(kNone)) != 0
                                  ? pUse->GetPublicAddress()
                                  : pUse->GetRelayAddress();
        if (memcmp(&pub, &kNone, sizeof(kNone)) != 0)
            FormatIPAddress(pub, szPublic, sizeof(szPublic));
    }
    const CTcCliModel* m = m_pTcModel;
    snprintf(lpBuffer, (size_t)nSize, "%s;%s;%s;%s;;;%s;%s;%s;;;%s;%s;;;;;", szLocal,
             m->m_szComputerName, m->m_szUserName, m->m_szMemory, m->m_szSystemName,
             m->m_szAddrList, m->m_szMacList, m->m_szMachineGuid, szPublic);
    if (pOwn != NULL) pOwn->Release();
    return lpBuffer;
}

void CTcClient::SetServerCodePages(UINT nText, UINT nDict) {
    CAutoLock lock(&m_csClient);
    m_anServerCP[0] = nText;
    m_anServerCP[1] = nDict;
}

// ---- State and heartbeat -------------------------------------------------------

void CTcClient::SetState(DWORD dwState) {
    DWORD dwOld;
    {
        CAutoLock lock(&m_csClient);
        dwOld = m_dwState;
        if (dwOld == dwState) return;
        m_dwState = dwState;
        if (dwState == TcStateReconnectFailed) ++m_nReconnectFailures;
        if (dwState == TcStateOnline) m_nReconnectFailures = 0;
    }
    m_pTcModel->ReportEvent(TCEVENT_STATE, this, dwOld, dwState, NULL);
}

DWORD CTcClient::GetState() {
    CAutoLock lock(&m_csClient);
    return m_dwState;
}

void CTcClient::StartHeartBeatJob() {
    InterlockedIncrement(&m_nHeartBeatJobs);
    // The heartbeat is a trading job of its own on the client's peer; it
    // runs at once. Without a running model no job can run.
    if (!m_pTcModel->IsRunning()) return;
    CTcJob* pJob = new (std::nothrow) CTcJob(this, TCJOB_HEARTBEAT, 0, NULL, 0, 0);
    if (pJob != NULL) pJob->Release();
}

void CTcClient::OnHeartBeat() {
    const TCMODELSETTINGS& s = m_pTcModel->GetSettings();
    CTcPeer* pPeer = GetTcPeer();
    if (pPeer == NULL) return;
    EnterCriticalSection(&m_csClient);
    const DWORD dwState = m_dwState;
    if (dwState != TcStateOnline && dwState != TcStateConnecting &&
        dwState != TcStateReconnecting && dwState != TcStateLoggingOut) {
        LeaveCriticalSection(&m_csClient);
        pPeer->Release();
        return;
    }
    const INT64 tmNowMs = GetTickMillis();
    const INT64 tmNowSec = tmNowMs / 1000;
    BOOL bDue;
    if (s.bMsHeartBeat)
        bDue = tmNowMs - pPeer->GetLastActivity() >= (INT64)s.dwHeartBeatInterval * 1000;
    else
        bDue = tmNowSec - pPeer->GetHeartBeatStamp() >= (INT64)s.dwHeartBeatInterval;
    if (bDue && !(s.bHeartBeatOnlyIdle && pPeer->GetOutstanding() > 0)) {
        pPeer->SetHeartBeatStamp(tmNowSec);
        if (pPeer->AddHeartBeatInFlight() == 0) {
            LeaveCriticalSection(&m_csClient);
            StartHeartBeatJob();
            EnterCriticalSection(&m_csClient);
        }
    }
    LeaveCriticalSection(&m_csClient);
    if (!s.bSilentCheckOff && tmNowMs - pPeer->GetLastActivity() >= TC_SILENT_PEER_MS)
        pPeer->Close(SKEP_ERRTYPE_LIBRARY, 21, FALSE);
    pPeer->Release();
}

// ---- Kept results and server data -----------------------------------------------

// A kept result is one block: the name (NUL-terminated, at most 63
// characters), a u32 length, then the text and a NUL.
void CTcClient::KeepResult(LPCSTR lpszName, const char* lpContent, DWORD cbContent) {
    if (lpszName == NULL) return;
    char* lpBlock = new (std::nothrow) char[64 + 4 + (size_t)cbContent + 1];
    if (lpBlock == NULL) return;
    memset(lpBlock, 0, 64);
    snprintf(lpBlock, 64, "%s", lpszName);
    memcpy(lpBlock + 64, &cbContent, 4);
    if (cbContent != 0) memcpy(lpBlock + 68, lpContent, cbContent);
    lpBlock[68 + cbContent] = 0;
    CAutoLock lock(&m_csClient);
    for (CClibPtrList::CNode* p = m_KeptResults.GetHeadPosition(); p != NULL; p = p->pNext) {
        if (strcmp(static_cast<char*>(p->data), lpBlock) == 0) {
            delete[] static_cast<char*>(p->data);
            p->data = lpBlock;
            return;
        }
    }
    m_KeptResults.AddTail(lpBlock);
}

BOOL CTcClient::GetKeptResult(LPCSTR lpszName, LPSTR lpBuffer, DWORD cbBuffer, DWORD* pcbLength) {
    CAutoLock lock(&m_csClient);
    for (CClibPtrList::CNode* p = m_KeptResults.GetHeadPosition(); p != NULL; p = p->pNext) {
        const char* lpBlock = static_cast<const char*>(p->data);
        if (strncmp(lpBlock, lpszName, 63) != 0) continue;
        DWORD cb = 0;
        memcpy(&cb, lpBlock + 64, 4);
        if (pcbLength != NULL) *pcbLength = cb;
        if (lpBuffer != NULL && cbBuffer > 0) {
            const DWORD n = cb < cbBuffer - 1 ? cb : cbBuffer - 1;
            memcpy(lpBuffer, lpBlock + 68, n);
            lpBuffer[n] = 0;
        }
        return TRUE;
    }
    return FALSE;
}

void CTcClient::SetServerData(int nIndex, const BYTE* lpData, DWORD cbData) {
    if (nIndex < 0 || nIndex > 2) return;
    LPBYTE lpCopy = NULL;
    if (lpData != NULL && cbData != 0) {
        lpCopy = new (std::nothrow) BYTE[cbData];
        if (lpCopy == NULL) return;
        memcpy(lpCopy, lpData, cbData);
    }
    CAutoLock lock(&m_csClient);
    delete[] m_alpServerData[nIndex];
    m_alpServerData[nIndex] = lpCopy;
    m_acbServerData[nIndex] = lpCopy != NULL ? cbData : 0;
}

DWORD CTcClient::GetServerDataLength(int nIndex) {
    CAutoLock lock(&m_csClient);
    return nIndex >= 0 && nIndex <= 2 ? m_acbServerData[nIndex] : 0;
}
