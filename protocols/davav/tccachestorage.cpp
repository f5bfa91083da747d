// CTcCacheStorage: a cache file in memory, and the file reads and writes
// behind it.
#include "tccachestorage.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

#include "bytereader.h"
#include "gnu2win.h"

namespace {

// No cache file is larger: at most 255 items, each far below this.
const DWORD kMaxCacheFile = 64u * 1024 * 1024;

}  // namespace

LPBYTE TcReadCacheFile(LPCSTR lpszPath, DWORD cbLimit, DWORD* pcbSize) {
    *pcbSize = 0;
    if (lpszPath == NULL || *lpszPath == 0) return NULL;
    const int fd = open(lpszPath, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return NULL;
    struct stat st;
    LPBYTE lpData = NULL;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        (UINT64)st.st_size <= cbLimit) {
        const DWORD cb = (DWORD)st.st_size;
        lpData = new (std::nothrow) BYTE[cb];
        DWORD cbRead = 0;
        while (lpData != NULL && cbRead < cb) {
            const ssize_t n = read(fd, lpData + cbRead, cb - cbRead);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            cbRead += (DWORD)n;
        }
        if (lpData != NULL && cbRead != cb) {
            delete[] lpData;
            lpData = NULL;
        } else if (lpData != NULL) {
            *pcbSize = cb;
        }
    }
    close(fd);
    return lpData;
}

BOOL TcWriteCacheFile(LPCSTR lpszPath, const void* lpData, DWORD cbData) {
    if (lpszPath == NULL || *lpszPath == 0) return FALSE;
    char szTemp[TCCACHE_PATH_SIZE + 16];
    if (snprintf(szTemp, sizeof(szTemp), "%s.XXXXXX", lpszPath) >= (int)sizeof(szTemp))
        return FALSE;
    // mkstemp makes the file 0600 and never opens an existing name.
    const int fd = mkstemp(szTemp);
    if (fd < 0) return FALSE;
    const BYTE* p = static_cast<const BYTE*>(lpData);
    DWORD cbDone = 0;
    BOOL bOk = TRUE;
    while (cbDone < cbData) {
        const ssize_t n = write(fd, p + cbDone, cbData - cbDone);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            bOk = FALSE;
            break;
        }
        cbDone += (DWORD)n;
    }
    if (bOk && fsync(fd) != 0) bOk = FALSE;
    if (close(fd) != 0) bOk = FALSE;
    // rename replaces a link at the path itself, never its target.
    if (bOk && rename(szTemp, lpszPath) != 0) bOk = FALSE;
    if (!bOk) unlink(szTemp);
    return bOk;
}

CTcCacheStorage::CTcCacheStorage(LPCSTR lpszFolder, LPCSTR lpszName, BOOL bPersist, BOOL bTemporary)
    : m_dwUsers(0),
      m_bPersist(bPersist ? 1 : 0),
      m_bTemporary(bTemporary ? 1 : 0),
      m_bLoaded(0),
      m_bDirty(0),
      m_lpBuffer(NULL),
      m_cbCapacity(0) {
    InitializeCriticalSection(&m_csData);
    InitializeCriticalSection(&m_csOpen);
    snprintf(m_szName, sizeof(m_szName), "%s", lpszName != NULL ? lpszName : "");
    snprintf(m_szPath, sizeof(m_szPath), "%s%s", lpszFolder != NULL ? lpszFolder : "", m_szName);
}

CTcCacheStorage::~CTcCacheStorage() {
    delete[] m_lpBuffer;
    DeleteCriticalSection(&m_csOpen);
    DeleteCriticalSection(&m_csData);
}

BOOL CTcCacheStorage::Reallocate(DWORD cbSize, const BYTE* lpFrom, DWORD cbCopy) {
    LPBYTE p = new (std::nothrow) BYTE[cbSize];
    if (p == NULL) return FALSE;
    memset(p, 0, cbSize);
    if (lpFrom != NULL && cbCopy != 0) memcpy(p, lpFrom, cbCopy);
    delete[] m_lpBuffer;
    m_lpBuffer = p;
    m_cbCapacity = cbSize;
    return TRUE;
}

void CTcCacheStorage::Load() {
    if (m_bLoaded) return;
    m_bLoaded = 1;
    DWORD cbFile = 0;
    LPBYTE lpFile = m_bPersist ? TcReadCacheFile(m_szPath, kMaxCacheFile, &cbFile) : NULL;
    if (lpFile != NULL && Reallocate(cbFile + TCCACHE_SLACK, lpFile, cbFile) &&
        m_Polymer.Attach(m_lpBuffer, m_cbCapacity, cbFile)) {
        delete[] lpFile;
        return;
    }
    delete[] lpFile;
    // No file, an empty one or one the container refuses: start empty, and
    // the next close writes the empty container over it.
    m_bDirty = 1;
    if (Reallocate(TCCACHE_SLACK, NULL, 0)) m_Polymer.Attach(m_lpBuffer, m_cbCapacity, 0);
}

BOOL CTcCacheStorage::Save() {
    if (!m_bLoaded || !m_bPersist || !m_bDirty || !m_Polymer.IsValid()) return TRUE;
    // The dirty mark stays: a store changed once is written at every close.
    return TcWriteCacheFile(m_szPath, m_lpBuffer, m_Polymer.GetSize());
}

BOOL CTcCacheStorage::HasItem(BYTE bTag) const { return m_bLoaded && m_Polymer.HasItem(bTag); }

const BYTE* CTcCacheStorage::GetItem(BYTE bTag) const {
    return m_bLoaded ? m_Polymer.GetItem(bTag) : NULL;
}

DWORD CTcCacheStorage::GetItemSize(BYTE bTag) const {
    if (!m_bLoaded) return 0;
    const DWORD cb = m_Polymer.GetItemSize(bTag);
    return cb == 0xFFFFFFFFu ? 0 : cb;
}

DWORD CTcCacheStorage::GetDword(BYTE bTag, DWORD dwDefault) const {
    const BYTE* p = GetItem(bTag);
    const DWORD cb = GetItemSize(bTag);
    if (p == NULL || cb != 4) return dwDefault;
    return CByteReader(p, cb).U32At(0);
}

BOOL CTcCacheStorage::SetItem(BYTE bTag, const void* lpData, DWORD cbLength) {
    if (!m_bLoaded || !m_Polymer.IsValid()) return FALSE;
    m_bDirty = 1;
    const DWORD cbUsed = m_Polymer.GetSize();
    if ((UINT64)cbUsed + cbLength + 256 >= m_cbCapacity) {
        if ((UINT64)cbUsed + cbLength + TCCACHE_SLACK > kMaxCacheFile) return FALSE;
        if (!Reallocate(cbUsed + cbLength + TCCACHE_SLACK, m_lpBuffer, cbUsed)) return FALSE;
        m_Polymer.Attach(m_lpBuffer, m_cbCapacity, cbUsed);
    }
    return m_Polymer.SetItem(bTag, lpData, cbLength, NULL);
}

BOOL CTcCacheStorage::SetDword(BYTE bTag, DWORD dwValue) {
    BYTE b[4] = {(BYTE)dwValue, (BYTE)(dwValue >> 8), (BYTE)(dwValue >> 16), (BYTE)(dwValue >> 24)};
    return SetItem(bTag, b, 4);
}

void CTcCacheStorage::Clear() {
    if (!m_bLoaded) return;
    m_bDirty = 1;
    if (m_lpBuffer != NULL) m_Polymer.Attach(m_lpBuffer, m_cbCapacity, 0);
}
