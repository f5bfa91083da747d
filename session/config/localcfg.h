// The session layer's configuration files.
//
// Every configuration file is read and written through ILocalCfg, with one
// class per file kind: CCfgJson (JSON files and memory-only JSON caches),
// CCfgXML (XML files), CCfgINI (INI files, read and written through the
// profile functions) and CCfgOther (plain files read and written whole).
// Values are addressed by a path, a key and, for tables, a row (LOCALCFG_NOROW
// when none is given). Each file tells its hooks about every change, tracks
// whether it changed since it was read or saved, and saves on request.
//
// Files with the extension dax are stored enciphered: Blowfish in ECB mode
// over the text padded with zero bytes, under the key of LocalCfgSetDaxKey.
//
// Saves go through the platform's atomic write (temporary file, flush,
// rename), so a crash mid-save leaves the old file; a failed save keeps the
// changed flag and reports LOCALCFG_ERR_SAVE.
#pragma once

#include <string>

#include "collection/coll.h"
#include "gnu2win.h"
#include "zavmobile.h"

// File kinds.
enum CfgType {
    CfgType_Json = 0,
    CfgType_XML = 1,
    CfgType_INI = 2,
    CfgType_MemCache = 3,
    CfgType_XMLOther = 4,
    CfgType_Other = 5,
};

// The row argument when no row is given.
#define LOCALCFG_NOROW (-1)
// Flag bit of the value operations: save after a change, reload before a read.
#define LOCALCFG_FLAG_SYNC 1

// Error numbers of the session layer returned by the files.
#define LOCALCFG_ERR_LOAD 19
#define LOCALCFG_ERR_SAVE 20

// Longest file read: a file above it is reported and its defaults used.
#define LOCALCFG_MAX_FILE_SIZE (8 * 1024 * 1024)

// Replaces the key of the enciphered dax form (cut to 72 bytes, the most
// Blowfish uses; an empty text is refused with FALSE); NULL restores the
// default, the key the shipped configuration packs are enciphered with. The
// key is never logged.
BOOL LocalCfgSetDaxKey(LPCSTR lpszKey);

// Enciphers a text into the dax image: the text followed by zero bytes up to
// (length + 10) rounded down to a multiple of 8, so at least three zero bytes
// follow it. Deciphering undoes it in place for the whole 8-byte blocks.
std::string LocalCfgDaxEncipher(const char* pText, size_t nLength);
void LocalCfgDaxDecipher(std::string& strData);

class CLocalCfgBase : public zav::mobile::ILocalCfg {
public:
    CLocalCfgBase(DWORD dwType, LPCSTR lpszPath, BOOL bEncipher, BOOL bReadOnly);
    ~CLocalCfgBase() override;

    CLocalCfgBase(const CLocalCfgBase&) = delete;
    CLocalCfgBase& operator=(const CLocalCfgBase&) = delete;

    DWORD GetCfgType() override { return m_CFGType; }
    const char* GetCfgPath() override { return m_szPath; }
    const char* GetCfgName() override { return m_szName; }
    int GetCfgData(char* lpszBuffer, int nSize) override { return GetCfgText(lpszBuffer, nSize); }

    void AddHook(zav::mobile::IConfigHook* pHook) override;
    void RemoveHook(zav::mobile::IConfigHook* pHook) override;
    void RemoveAllHooks() override;
    void NotifyChanging(const char* lpszFile, const char* lpszPath, const char* lpszKey) override;
    void NotifyChanged(const char* lpszFile, const char* lpszPath, const char* lpszKey,
                       const char* lpszText) override;
    void NotifyChangedInt(const char* lpszFile, const char* lpszPath, const char* lpszKey,
                          int nValue) override;
    void NotifyChangedFloat(const char* lpszFile, const char* lpszPath, const char* lpszKey,
                            float fValue) override;
    void NotifyReplaced(const char* lpszFile) override;

    BOOL IsChanged() const { return m_bChanged; }
    BOOL IsEnciphered() const { return m_bEncipher; }
    BOOL IsReadOnly() const { return m_bReadOnly; }

protected:
    // The whole file, or an empty text when it is missing, unreadable or
    // larger than LOCALCFG_MAX_FILE_SIZE (reported).
    std::string ReadFile();
    // Writes the bytes atomically: TRUE when the file holds them afterwards.
    BOOL WriteFile(const char* pData, size_t nLength);
    // Reads (and deciphers) the file and parses it into the document of the
    // kind; copies at most nSize bytes of the text into the buffer when one is
    // given. The parser's result (1 for kinds without a document); clears
    // changed.
    int Load(char* lpBuffer = nullptr, int nSize = 0);
    // Says in the system log that the file has bytes that do not read as
    // the kind ("XML", "JSON"); nothing for a missing or empty file.
    void LogUnusable(const char* lpszKind) const;
    // Writes the text of GetCfgString when the file is changed and not
    // read-only. 0, or LOCALCFG_ERR_SAVE (changed kept) when the write failed.
    int Save();
    // Writes a text over the file, enciphered for a dax file.
    BOOL WriteText(const char* pText, size_t nLength);

    // Parses the text into the document of the kind: TRUE on success.
    virtual BOOL ParseText(const char* pText, int nLength) {
        (void)pText;
        (void)nLength;
        return TRUE;
    }

    DWORD m_CFGType;
    CClibPtrArray m_arHook;
    BYTE m_bEncipher;
    char m_szPath[256];
    char m_szName[48];
    BYTE m_bReadOnly;
    BYTE m_bChanged;
    CRITICAL_SECTION m_lock;
    // The last text handed out by GetCfgString.
    std::string m_strText;
};

// Takes the file's lock for a scope.
class CCfgLock {
public:
    explicit CCfgLock(CRITICAL_SECTION* pLock, BOOL bTake = TRUE)
        : m_pLock(bTake ? pLock : nullptr) {
        if (m_pLock != nullptr) EnterCriticalSection(m_pLock);
    }
    ~CCfgLock() {
        if (m_pLock != nullptr) LeaveCriticalSection(m_pLock);
    }
    CCfgLock(const CCfgLock&) = delete;
    CCfgLock& operator=(const CCfgLock&) = delete;

private:
    CRITICAL_SECTION* m_pLock;
};
