// CTcCliModel: the cache stores, one per trading cache file.
#include <stdio.h>

#include <new>

#include "safevcrt.h"
#include "tccachenames.h"
#include "tcclimodel.h"

CTcCacheStorage* CTcCliModel::OpenHostCache(LPCSTR lpszHost, DWORD dwPort) {
    char szName[TCCACHE_NAME_SIZE];
    return OpenCacheStorage(TcHostCacheName(szName, sizeof(szName), lpszHost, dwPort), FALSE);
}

CTcCacheStorage* CTcCliModel::OpenEntryCache(DWORD dwQsid, DWORD dwBranch) {
    char szName[TCCACHE_NAME_SIZE];
    return OpenCacheStorage(TcEntryCacheName(szName, sizeof(szName), dwQsid, dwBranch), FALSE);
}

CTcCacheStorage* CTcCliModel::OpenBranchCache(DWORD dwQsid, DWORD dwBranch) {
    char szName[TCCACHE_NAME_SIZE];
    return OpenCacheStorage(TcBranchCacheName(szName, sizeof(szName), dwQsid, dwBranch), FALSE);
}

CTcCacheStorage* CTcCliModel::OpenUserCache(DWORD dwQsid, DWORD dwBranch, LPCSTR lpszUserID) {
    char szName[TCCACHE_NAME_SIZE];
    return OpenCacheStorage(TcUserCacheName(szName, sizeof(szName), dwQsid, dwBranch, lpszUserID),
                            TRUE);
}

CTcCacheStorage* CTcCliModel::OpenCacheStorage(LPCSTR lpszName, BOOL bTemporary) {
    CTcCacheStorage* pStorage = NULL;
    {
        CAutoLock lock(&m_csCache);
        pStorage = static_cast<CTcCacheStorage*>(m_mapCache.GetValue(lpszName));
        if (pStorage == NULL) {
            pStorage = new (std::nothrow)
                CTcCacheStorage(m_szCacheFolder, lpszName, m_bCacheEnabled, bTemporary);
            if (pStorage != NULL) m_mapCache.SetAt(pStorage->GetName(), pStorage);
        }
        if (!CLIBVERIFY(pStorage != NULL)) return NULL;
        ++pStorage->m_dwUsers;
    }
    EnterCriticalSection(&pStorage->m_csOpen);
    pStorage->Load();
    EnterCriticalSection(&pStorage->m_csData);
    return pStorage;
}

void CTcCliModel::CloseCacheStorage(CTcCacheStorage* pStorage) {
    if (!CLIBVERIFY_AT(__FILE__, __LINE__, pStorage != NULL, "pCacheStorage!=NULL")) return;
    pStorage->Save();
    LeaveCriticalSection(&pStorage->m_csOpen);
    LeaveCriticalSection(&pStorage->m_csData);
    CAutoLock lock(&m_csCache);
    if (pStorage->IsTemporary() && --pStorage->m_dwUsers == 0) {
        m_mapCache.RemoveKey(pStorage->GetName());
        delete pStorage;
    }
}

int CTcCliModel::GetCacheCount() {
    CAutoLock lock(&m_csCache);
    return (int)m_mapCache.GetCount();
}
