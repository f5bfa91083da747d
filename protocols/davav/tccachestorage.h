// CTcCacheStorage: one trading cache file held in memory as an extension
// container, loaded at its first open, changed item by item and written back
// when its user closes it.
//
// Files are written to a temporary file beside the cache file and renamed
// into place (mode 0600, never through a link), so a crash leaves the old
// file or the new one, never half of one. A file that is cut short or does
// not parse as a container is taken as empty and overwritten at the next
// close; nothing is read past its end.
#pragma once

#include "mt.h"
#include "polymer.h"
#include "wintypes.h"

#define TCCACHE_PATH_SIZE 260
// Room kept behind the used bytes when the buffer is made or grown.
#define TCCACHE_SLACK 2048

class CTcCacheStorage {
public:
    CTcCacheStorage(LPCSTR lpszFolder, LPCSTR lpszName, BOOL bPersist, BOOL bTemporary);
    virtual ~CTcCacheStorage();
    CTcCacheStorage(const CTcCacheStorage&) = delete;
    CTcCacheStorage& operator=(const CTcCacheStorage&) = delete;

    // Reads the file once (later calls return at once).
    void Load();
    // Writes the container when loaded, persistent and dirty. TRUE when
    // written (or nothing to write).
    BOOL Save();

    BOOL HasItem(BYTE bTag) const;
    const BYTE* GetItem(BYTE bTag) const;
    DWORD GetItemSize(BYTE bTag) const;
    DWORD GetDword(BYTE bTag, DWORD dwDefault) const;
    BOOL SetItem(BYTE bTag, const void* lpData, DWORD cbLength);
    BOOL SetDword(BYTE bTag, DWORD dwValue);
    void Clear();

    LPCSTR GetPath() const { return m_szPath; }
    LPCSTR GetName() const { return m_szName; }
    BOOL IsTemporary() const { return m_bTemporary; }
    BOOL IsLoaded() const { return m_bLoaded; }
    BOOL IsDirty() const { return m_bDirty; }
    DWORD GetUsedSize() const { return m_Polymer.GetSize(); }

    // Kept by the model.
    CRITICAL_SECTION m_csData;
    CRITICAL_SECTION m_csOpen;
    DWORD m_dwUsers;

private:
    // Makes a zeroed buffer of cbSize bytes holding the first cbCopy bytes
    // of lpFrom.
    BOOL Reallocate(DWORD cbSize, const BYTE* lpFrom, DWORD cbCopy);

    char m_szPath[TCCACHE_PATH_SIZE];
    char m_szName[TCCACHE_PATH_SIZE];
    BYTE m_bPersist;
    BYTE m_bTemporary;
    BYTE m_bLoaded;
    BYTE m_bDirty;
    LPBYTE m_lpBuffer;
    DWORD m_cbCapacity;
    CPolymer m_Polymer;
};

// Reads a whole cache file of at most cbLimit bytes; NULL when it is
// missing, empty, larger, not a regular file or cannot be read.
LPBYTE TcReadCacheFile(LPCSTR lpszPath, DWORD cbLimit, DWORD* pcbSize);
// Writes the bytes to a temporary file in the same folder and renames it
// over the path; the file is 0600 and a link at the path is replaced, not
// followed.
BOOL TcWriteCacheFile(LPCSTR lpszPath, const void* lpData, DWORD cbData);
