// CTcPeer: the host file of the peer's destination (server lists, host
// information, server key data, server text block).
#include <string.h>

#include <new>

#include "codepage.h"
#include "md5util.h"
#include "safevcrt.h"
#include "tccachenames.h"
#include "tcclimodel.h"
#include "tcpeer.h"

namespace {

// Where the text lies in a record of the list, and its size.
void RecordText(int nList, DWORD* pdwOffset, DWORD* pcbText) {
    if (nList == 1) {
        *pdwOffset = 2;
        *pcbText = 41;
    } else {
        *pdwOffset = 1;
        *pcbText = 17;
    }
}

// Converts a text field of fixed size in place; the field keeps its size and
// ends with a NUL.
void ConvertField(LPBYTE lpField, DWORD cbField, UINT nFrom, UINT nTo) {
    char szText[64];
    memcpy(szText, lpField, cbField);
    szText[cbField - 1] = 0;
    ConvertChineseScript(szText, (int)cbField, nFrom, nTo, 0);
    memset(lpField, 0, cbField);
    memcpy(lpField, szText, strnlen(szText, cbField - 1));
}

}  // namespace

DWORD CTcPeer::CopyDestination(LPSTR lpszAddress, int nSize) {
    CAutoLock lock(&m_lock);
    SafeSnprintf(lpszAddress, nSize, "%s", m_szHostAddress);
    return m_dwPort;
}

CTcCacheStorage* CTcPeer::OpenHostFile(CTcCliModel* pModel) {
    char szAddress[sizeof(m_szHostAddress)];
    const DWORD dwPort = CopyDestination(szAddress, sizeof(szAddress));
    return pModel->OpenHostCache(szAddress, dwPort);
}

void CTcPeer::FreeProfile() {
    for (int i = 0; i < TCPEER_SERVER_LISTS; ++i) {
        delete[] m_aServers[i].lpRecords;
        memset(&m_aServers[i], 0, sizeof(m_aServers[i]));
    }
    delete[] m_lpTextBlock;
    m_lpTextBlock = NULL;
    m_cbTextBlock = 0;
    memset(m_abTextBlockDigest, 0, sizeof(m_abTextBlockDigest));
    m_dwHostVersion = m_dwHostSecond = 0;
    memset(m_aszHostTexts, 0, sizeof(m_aszHostTexts));
}

void CTcPeer::TakeUpHostCache() {
    CTcCliModel* pModel = GetCliModel();
    if (pModel == NULL) return;
    CTcCacheStorage* pStore = OpenHostFile(pModel);
    if (pStore == NULL) return;
    const UINT nDefault = pModel->GetDefaultServerCodePage();
    const UINT nLocal = pModel->GetLocalCodePage();
    const UINT nStored = pStore->GetDword(TCCACHE_CODEPAGE1, nDefault);
    pStore->GetDword(TCCACHE_CODEPAGE2, nDefault);
    CAutoLock lock(&m_lock);
    FreeProfile();
    for (int i = 0; i < TCPEER_SERVER_LISTS; ++i) {
        const BYTE bTag = (BYTE)(TCHOST_SERVERS1 + i);
        const DWORD cb = pStore->GetItemSize(bTag);
        const DWORD cbRecord = ServerRecordSize(i);
        if (!pStore->HasItem(bTag) || cb == 0 || cb % cbRecord != 0) continue;
        LPBYTE lp = new (std::nothrow) BYTE[cb];
        if (lp == NULL) continue;
        memcpy(lp, pStore->GetItem(bTag), cb);
        MD5OfBuffer(lp, cb, m_aServers[i].abDigest);
        if (i != 0) {
            DWORD dwOffset = 0, cbText = 0;
            RecordText(i, &dwOffset, &cbText);
            for (DWORD r = 0; r < cb; r += cbRecord)
                ConvertField(lp + r + dwOffset, cbText, nStored, nLocal);
        }
        m_aServers[i].lpRecords = lp;
        m_aServers[i].cbLength = cb;
    }
    if (pStore->HasItem(TCHOST_INFO_VERSION)) {
        m_dwHostVersion = pStore->GetDword(TCHOST_INFO_VERSION, 0);
        m_dwHostSecond = pStore->GetDword(TCHOST_INFO_SECOND, 0);
        for (int i = 0; i < TCPEER_HOST_TEXTS; ++i) {
            const BYTE bTag = (BYTE)(TCHOST_INFO_TEXT1 + i);
            const BYTE* lp = pStore->GetItem(bTag);
            DWORD cb = pStore->GetItemSize(bTag);
            if (lp == NULL) continue;
            // The item's own length bounds the text, NUL or not.
            cb = (DWORD)strnlen((const char*)lp, cb);
            if (cb > sizeof(m_aszHostTexts[i]) - 1) cb = sizeof(m_aszHostTexts[i]) - 1;
            memcpy(m_aszHostTexts[i], lp, cb);
            m_aszHostTexts[i][cb] = 0;
            ConvertChineseScript(m_aszHostTexts[i], sizeof(m_aszHostTexts[i]), nStored, nLocal, 0);
        }
    }
    const DWORD cbKey = pStore->GetItemSize(TCHOST_SERVER_KEY);
    SetServerKeyData(cbKey != 0 ? pStore->GetItem(TCHOST_SERVER_KEY) : NULL, cbKey);
    const DWORD cbBlock = pStore->GetItemSize(TCHOST_TEXT_BLOCK);
    if (cbBlock != 0) {
        m_lpTextBlock = new (std::nothrow) BYTE[cbBlock + 1];
        if (m_lpTextBlock != NULL) {
            memcpy(m_lpTextBlock, pStore->GetItem(TCHOST_TEXT_BLOCK), cbBlock);
            m_lpTextBlock[cbBlock] = 0;
            m_cbTextBlock = cbBlock;
            MD5OfBuffer(m_lpTextBlock, cbBlock, m_abTextBlockDigest);
        }
    }
    pModel->CloseCacheStorage(pStore);
}

void CTcPeer::StoreHostInfo(DWORD dwVersion, DWORD dwSecond, LPCSTR lpszText1, LPCSTR lpszText2,
                            LPCSTR lpszText3) {
    CTcCliModel* pModel = GetCliModel();
    if (pModel == NULL) return;
    CTcCacheStorage* pStore = OpenHostFile(pModel);
    if (pStore == NULL) return;
    pStore->SetDword(TCHOST_INFO_VERSION, dwVersion);
    pStore->SetDword(TCHOST_INFO_SECOND, dwSecond);
    LPCSTR aTexts[3] = {lpszText1, lpszText2, lpszText3};
    for (int i = 0; i < TCPEER_HOST_TEXTS; ++i) {
        LPCSTR p = aTexts[i] != NULL ? aTexts[i] : "";
        pStore->SetItem((BYTE)(TCHOST_INFO_TEXT1 + i), p, (DWORD)strlen(p) + 1);
    }
    pModel->CloseCacheStorage(pStore);
}

void CTcPeer::StoreServerList(int nList, const BYTE* lpRecords, DWORD cbLength) {
    CTcCliModel* pModel = GetCliModel();
    if (pModel == NULL || nList < 0 || nList >= TCPEER_SERVER_LISTS) return;
    CTcCacheStorage* pStore = OpenHostFile(pModel);
    if (pStore == NULL) return;
    pStore->SetItem((BYTE)(TCHOST_SERVERS1 + nList), lpRecords, lpRecords != NULL ? cbLength : 0);
    pModel->CloseCacheStorage(pStore);
}

void CTcPeer::TakeServerList(int nList, const BYTE* lpRecords, DWORD cbLength, UINT nFrom,
                             UINT nTo) {
    if (nList < 0 || nList >= TCPEER_SERVER_LISTS) return;
    const DWORD cbRecord = ServerRecordSize(nList);
    const DWORD cb = lpRecords != NULL ? cbLength / cbRecord * cbRecord : 0;
    LPBYTE lp = NULL;
    if (cb != 0) {
        lp = new (std::nothrow) BYTE[cb];
        if (lp == NULL) return;
        memcpy(lp, lpRecords, cb);
    }
    StoreServerList(nList, lp, cb);
    {
        CAutoLock lock(&m_lock);
        TCSERVERLIST& list = m_aServers[nList];
        delete[] list.lpRecords;
        list.lpRecords = lp;
        list.cbLength = cb;
        memset(list.abDigest, 0, sizeof(list.abDigest));
        if (lp != NULL) MD5OfBuffer(lp, cb, list.abDigest);
        if (lp != NULL && nList != 0) {
            DWORD dwOffset = 0, cbText = 0;
            RecordText(nList, &dwOffset, &cbText);
            for (DWORD r = 0; r < cb; r += cbRecord)
                ConvertField(lp + r + dwOffset, cbText, nFrom, nTo);
        }
    }
}

void CTcPeer::SetTextBlock(const BYTE* lpData, DWORD cbData) {
    LPBYTE lp = NULL;
    if (lpData != NULL && cbData != 0) {
        lp = new (std::nothrow) BYTE[cbData + 1];
        if (lp == NULL) return;
        memcpy(lp, lpData, cbData);
        lp[cbData] = 0;
    }
    CTcCliModel* pModel = GetCliModel();
    if (pModel != NULL) {
        CTcCacheStorage* pStore = OpenHostFile(pModel);
        if (pStore != NULL) {
            pStore->SetItem(TCHOST_TEXT_BLOCK, lp, lp != NULL ? cbData : 0);
            pModel->CloseCacheStorage(pStore);
        }
    }
    CAutoLock lock(&m_lock);
    delete[] m_lpTextBlock;
    m_lpTextBlock = lp;
    m_cbTextBlock = lp != NULL ? cbData : 0;
    memset(m_abTextBlockDigest, 0, sizeof(m_abTextBlockDigest));
    if (lp != NULL) MD5OfBuffer(lp, cbData, m_abTextBlockDigest);
}
