// CTcClient: dictionaries, branch information and the log-in answer, with
// the entry, branch and user cache files behind them.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include "feature/iximplv2.h"
#include "ixfunc.h"
#include "md5util.h"
#include "safevcrt.h"
#include "tccachenames.h"
#include "tccachestorage.h"
#include "tcclient.h"
#include "tcclimodel.h"

namespace {

// Replaces a held dictionary, releasing the old one.
void Replace(CTcDict** ppSlot, CTcDict* pNew) {
    CTcDict* pOld = *ppSlot;
    *ppSlot = pNew;
    if (pOld != NULL) pOld->Release();
}

}  // namespace

CTcDict* CTcClient::MakeDict(const BYTE* lpData, DWORD cbLength, BYTE* lpDigest) {
    CTcDict* pDict = new (std::nothrow) CTcDict();
    memset(lpDigest, 0, 16);
    if (pDict == NULL || lpData == NULL || cbLength == 0) return pDict;
    // A dictionary that does not import leaves an empty one and a zero
    // digest.
    if (pDict->Import(lpData, cbLength, m_anServerCP[1], m_pTcModel->GetLocalCodePage())) {
        MD5OfBuffer(lpData, cbLength, lpDigest);
    } else {
        pDict->Release();
        pDict = new (std::nothrow) CTcDict();
    }
    return pDict;
}

CTcDict* CTcClient::GetDict(BYTE bFuncType) {
    if (bFuncType >= TC_FUNC_TYPES) return NULL;
    CAutoLock lock(&m_csClient);
    CTcDict* p = m_apDicts[bFuncType];
    if (p != NULL) p->AddRef();
    return p;
}

CTcDict* CTcClient::GetEntryDict(int nIndex) {
    CAutoLock lock(&m_csClient);
    CTcDict* p = m_apEntry[nIndex & 1];
    if (p != NULL) p->AddRef();
    return p;
}

void CTcClient::SetEntryDictAt(int nIndex, const BYTE* lpData, DWORD cbLength) {
    CAutoLock lock(&m_csClient);
    Replace(&m_apEntry[nIndex], MakeDict(lpData, cbLength, m_amd5Entry[nIndex]));
    CTcCacheStorage* pStore = m_pTcModel->OpenEntryCache(m_dwQsid, EntryBranch());
    if (pStore == NULL) return;
    pStore->SetItem((BYTE)(TCENTRY_DICT1 + nIndex), lpData, lpData != NULL ? cbLength : 0);
    m_pTcModel->CloseCacheStorage(pStore);
}

void CTcClient::SetDict(BYTE bFuncType, const BYTE* lpData, DWORD cbLength) {
    if (!CLIBVERIFY_AT(__FILE__, __LINE__, bFuncType < TC_FUNC_TYPES,
                       "cFuncType<ARRAYSIZE(m_amd5Dicts)"))
        return;
    CAutoLock lock(&m_csClient);
    CTcDict* pDict = MakeDict(lpData, cbLength, m_amd5Dicts[bFuncType]);
    m_adwDictLengths[bFuncType] = lpData != NULL && pDict != NULL ? cbLength : 0;
    Replace(&m_apDicts[bFuncType], pDict);
    CTcCacheStorage* pStore = m_pTcModel->OpenBranchCache(m_dwQsid, m_dwBranch);
    if (pStore == NULL) return;
    if (bFuncType <= 3)
        pStore->SetItem((BYTE)(TCBRANCH_DICT0 + bFuncType), lpData, lpData != NULL ? cbLength : 0);
    m_pTcModel->CloseCacheStorage(pStore);
}

void CTcClient::SetBranchInfo(void*, DWORD dwVersion, DWORD dwSecond, LPCSTR lpszText1,
                              LPCSTR lpszText2, LPCSTR lpszText3) {
    {
        CAutoLock lock(&m_csClient);
        m_dwBranchInfoVersion = dwVersion;
        m_dwBranchSecond = dwSecond;
        if (lpszText1 != NULL) {
            CTcCacheStorage* pStore = m_pTcModel->OpenBranchCache(m_dwQsid, m_dwBranch);
            if (pStore != NULL) {
                pStore->SetDword(TCBRANCH_VERSION, dwVersion);
                pStore->SetDword(TCBRANCH_SECOND, dwSecond);
                LPCSTR aTexts[3] = {lpszText1, lpszText2 != NULL ? lpszText2 : "",
                                    lpszText3 != NULL ? lpszText3 : ""};
                for (int i = 0; i < 3; ++i)
                    pStore->SetItem((BYTE)(TCBRANCH_TEXT1 + i), aTexts[i],
                                    (DWORD)strlen(aTexts[i]) + 1);
                m_pTcModel->CloseCacheStorage(pStore);
            }
        }
    }
    m_pTcModel->ReportEvent(TCEVENT_BRANCH_INFO, this, dwVersion, dwSecond, lpszText1);
}

void CTcClient::SetConfigs(const BYTE* lpData, DWORD cbLength) {
    CAutoLock lock(&m_csClient);
    if (lpData != NULL) MD5OfBuffer(lpData, cbLength, m_md5Config);
    CTcCacheStorage* pStore = m_pTcModel->OpenBranchCache(m_dwQsid, m_dwBranch);
    if (pStore == NULL) return;
    pStore->SetItem(TCBRANCH_CONFIG, lpData, lpData != NULL ? cbLength : 0);
    m_pTcModel->CloseCacheStorage(pStore);
}

void CTcClient::CheckCodePages(CTcCacheStorage* pStore) {
    const UINT nDefault = m_pTcModel->GetDefaultServerCodePage();
    const DWORD dwCP1 = pStore->GetDword(TCCACHE_CODEPAGE1, nDefault);
    const DWORD dwCP2 = pStore->GetDword(TCCACHE_CODEPAGE2, nDefault);
    if (dwCP1 == m_anServerCP[0] && dwCP2 == m_anServerCP[1]) return;
    // Texts and dictionaries of other code pages are not used.
    pStore->Clear();
    pStore->SetDword(TCCACHE_CODEPAGE1, dwCP1);
    pStore->SetDword(TCCACHE_CODEPAGE2, dwCP2);
}

void CTcClient::TakeUpEntryFile() {
    CTcCacheStorage* pStore = m_pTcModel->OpenEntryCache(m_dwQsid, EntryBranch());
    if (pStore == NULL) return;
    CheckCodePages(pStore);
    for (int i = 0; i < 2; ++i) {
        const BYTE bTag = (BYTE)(TCENTRY_DICT1 + i);
        Replace(&m_apEntry[i],
                MakeDict(pStore->GetItem(bTag), pStore->GetItemSize(bTag), m_amd5Entry[i]));
    }
    m_pTcModel->CloseCacheStorage(pStore);
}

void CTcClient::TakeUpBranchFile() {
    CTcCacheStorage* pStore = m_pTcModel->OpenBranchCache(m_dwQsid, m_dwBranch);
    if (pStore == NULL) return;
    CheckCodePages(pStore);
    m_dwBranchInfoVersion = pStore->GetDword(TCBRANCH_VERSION, 0);
    m_dwBranchSecond = pStore->GetDword(TCBRANCH_SECOND, 0);
    memset(m_md5Config, 0, sizeof(m_md5Config));
    if (pStore->HasItem(TCBRANCH_CONFIG))
        MD5OfBuffer(pStore->GetItem(TCBRANCH_CONFIG), pStore->GetItemSize(TCBRANCH_CONFIG),
                    m_md5Config);
    for (int i = 0; i < TC_FUNC_TYPES; ++i) {
        const BYTE bTag = (BYTE)(TCBRANCH_DICT0 + i);
        const BOOL bCached = i <= 3;
        const BYTE* lpData = bCached ? pStore->GetItem(bTag) : NULL;
        const DWORD cb = bCached ? pStore->GetItemSize(bTag) : 0;
        CTcDict* pDict = MakeDict(lpData, cb, m_amd5Dicts[i]);
        m_adwDictLengths[i] = lpData != NULL && pDict != NULL ? cb : 0;
        Replace(&m_apDicts[i], pDict);
    }
    m_pTcModel->CloseCacheStorage(pStore);
}

void CTcClient::LoadEntryCache() {
    CAutoLock lock(&m_csClient);
    TakeUpEntryFile();
}

void CTcClient::TakeLoginSummary(CIXCommon* pAnswer) {
    if (pAnswer == NULL) return;
    char szSummary[1025] = "";
    const BOOL bLogin = atoi(pAnswer->GetStruct()) == 101;
    if ((bLogin ? pAnswer->GetErrmsg(szSummary, sizeof(szSummary))
                : pAnswer->GetCookies(szSummary, sizeof(szSummary))) == NULL)
        szSummary[0] = 0;
    if (szSummary[0] == 0) return;
    // "branch,user id,name"
    char* pUser = strchr(szSummary, ',');
    if (pUser != NULL) *pUser++ = 0;
    char* pName = pUser != NULL ? strchr(pUser, ',') : NULL;
    if (pName != NULL) *pName = 0;
    CAutoLock lock(&m_csClient);
    m_dwBranch = (DWORD)atol(szSummary);
    if (pUser != NULL) snprintf(m_szAnswerUserID, sizeof(m_szAnswerUserID), "%s", pUser);
}

void CTcClient::TakeField1248(CIXCommon* pAnswer) {
    if (pAnswer == NULL || !pAnswer->MoveToLine(1)) return;
    char szValue[1024];
    if (pAnswer->GetItemValueByID(1248, szValue, sizeof(szValue), FALSE) != NULL) {
        CAutoLock lock(&m_csClient);
        SafeSnprintf(m_szField1248, (int)sizeof(m_szField1248), "%s", szValue);
    }
}

void CTcClient::WriteLoginInfo(CIXCommon* pAnswer, BOOL bBranch) {
    if (pAnswer == NULL || !pAnswer->MoveToLine(1)) return;
    CAutoLock lock(&m_csClient);
    char szValue[1024];
    if (bBranch) {
        if (pAnswer->GetItemValueByID(1212, szValue, sizeof(szValue), FALSE) != NULL)
            m_dwBranch = (DWORD)atol(szValue);
        if (pAnswer->GetItemValueByID(120, szValue, sizeof(m_szAnswerUserID), FALSE) != NULL)
            SafeSnprintf(m_szAnswerUserID, (int)sizeof(m_szAnswerUserID), "%s", szValue);
    }
    TakeField1248(pAnswer);
    if (pAnswer->GetItemValueByID(110, szValue, sizeof(m_szField110), FALSE) != NULL)
        SafeSnprintf(m_szField110, (int)sizeof(m_szField110), "%s", szValue);
}

void CTcClient::OnLoginAnswer(CIXCommon* pAnswer) {
    if (pAnswer == NULL) return;
    TakeLoginSummary(pAnswer);
    if (atoi(pAnswer->GetStruct()) == 101) WriteLoginInfo(pAnswer, TRUE);
    CAutoLock lock(&m_csClient);
    TakeUpBranchFile();
    CTcCacheStorage* pUser = m_pTcModel->OpenUserCache(m_dwQsid, m_dwBranch, m_szAnswerUserID);
    if (pUser != NULL) m_pTcModel->CloseCacheStorage(pUser);
}
