// The language module: string tables of the library's modules, read from a
// resource file next to the executable, and the converter that brings text
// between code pages and between simplified and traditional Chinese.
//
// String tables: one manager is installed process-wide (SetModule) and
// answers GetMLangString(NULL, n). Texts come from the section named after
// the module in an INI-format resource file, by default the executable's path
// followed by ".res", one line "number=text" per string. Each text is read
// once and kept in the manager's buffer; the pointers handed out stay valid
// until the manager is reset or initialised again.
//
// Thread safety: installation, initialisation and lookups are serialised by
// one process-wide lock, so engine threads may look texts up at any time.
#pragma once

#include "collection/coll.h"
#include "wintypes.h"

class CMLangMngr {
public:
    CMLangMngr();
    virtual ~CMLangMngr();

    CMLangMngr(const CMLangMngr&) = delete;
    CMLangMngr& operator=(const CMLangMngr&) = delete;

    // Installs pMngr process-wide. The manager installed so far is reset
    // first (its texts become empty strings); pMngr, when given, is then
    // initialised with the module name ("noname" for NULL or "") and the
    // capacity. NULL uninstalls.
    static void SetModule(CMLangMngr* pMngr, int nLanguageID, LPCSTR lpszModule, UINT nSize);
    // The installed manager (NULL for none).
    static CMLangMngr* GetInstalled();

    // Frees the previous table and buffer and starts empty: a string map of
    // 256 buckets and a zeroed buffer of max(nSize, 2048) bytes, of which
    // nSize may be used.
    void Init(int nLanguageID, LPCSTR lpszModule, UINT nSize);

    // The text of a string number; "" when it is missing, when the buffer is
    // full, or before Init. Never NULL.
    LPCSTR GetString(int nStringID);

    // Reads the texts from another resource file from now on (NULL or "":
    // the default file). Init clears it.
    void SetResourceFile(LPCSTR lpszPath);

    int GetLanguageID() const { return m_nLanguageID; }
    LPCSTR GetModuleName() const { return m_szModule; }
    UINT GetCapacity() const { return m_nCapacity; }
    UINT GetUsed() const { return m_nUsed; }

private:
    void InitLocked(int nLanguageID, LPCSTR lpszModule, UINT nSize);
    LPCSTR GetStringLocked(int nStringID);
    // Clears the path and the table, zeroes the buffer; used 0.
    void ResetLocked();
    void FreeLocked();

    friend LPCSTR GetMLangString(CMLangMngr* pMngr, int nStringID);

    int m_nLanguageID;
    char m_szModule[MAX_PATH];
    int m_nLanguageID2;
    char m_szResFile[MAX_PATH];
    CClibMapU16ToPtr* m_pStringMap;
    char* m_pBuffer;
    UINT m_nCapacity;
    UINT m_nUsed;
};

// The text of a string number from the given manager, or from the installed
// one when pMngr is NULL; "" when there is none.
LPCSTR GetMLangString(CMLangMngr* pMngr, int nStringID);

// ---------------------------------------------------------------------------
// Conversions between byte arrays; source and destination may be the same
// array. Code pages: those of MultiByteToWideChar (GBK 936 and its aliases,
// UTF-8 65001); any other gives an empty destination.

// Text of the code page to UTF-16LE bytes.
void MLangToWide(UINT nCodePage, const CClibByteArray& src, CClibByteArray& dst);
// UTF-16LE bytes (an odd last byte ignored) to text of the code page.
void MLangFromWide(UINT nCodePage, const CClibByteArray& src, CClibByteArray& dst);
// GBK simplified to traditional and back through the system's locale
// mapping, which maps nothing on this platform: the destination is emptied.
void MLangToTraditional(const CClibByteArray& src, CClibByteArray& dst);
void MLangToSimplified(const CClibByteArray& src, CClibByteArray& dst);

// Converts nLength bytes of text of (script variant, code page) to another
// pair. Variants: 0 simplified, 1 traditional, 2 counts as 0, 3 "keep the
// other side's script". Code pages 0, 1252 and 54936 count as GBK (936);
// 936 implies simplified, 950 (Big5) traditional. Code pages 1200/1201 are
// UTF-16LE/BE, 65000/65001 UTF-7/UTF-8.
// When the pairs are equal after these rules the result is TRUE and neither
// *lpbChanged nor result is touched. Otherwise *lpbChanged is set to TRUE
// and result receives the converted text; FALSE for a pair the converter
// does not know or a script it cannot reach.
BOOL MLangConvert(int nLanguageID, UINT nCodePage, int nLanguageIDTo, UINT nCodePageTo,
                  const void* lpData, int nLength, BOOL* lpbChanged, CClibByteArray& result);
