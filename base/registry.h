// Registry emulation: the values an application would keep in the Windows
// registry under its company/product key, kept in one INI file per
// application and hive in the library's work folder.
//
// The file is GetWorkFolder() + company + "-" + product + ".cu.ini" for the
// current user, or ".lm.ini" for the local machine. Sections and value names
// are passed to the profile calls unchanged; binary values are stored as
// upper-case hexadecimal text. The files hold key material, so they are
// created readable by their owner only (mode 0600) and never written through
// a symbolic link.
#pragma once

#include "collection/coll.h"
#include "wintypes.h"

class CRegistry {
public:
    // bLocalMachine: the local-machine file instead of the current user's.
    explicit CRegistry(BOOL bLocalMachine = FALSE);
    virtual ~CRegistry();

    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    // Stores the key and splits it: the company is the text before the first
    // '/' or '\', the product the text after it, with every further '/' and
    // '\' turned into '-'. Without a separator the whole key is the company.
    // Empty parts become "Unknown Company" and "Unknown Product".
    void SetRegistryKey(LPCSTR lpszRegistryKey);

    // The profile write of a text value; its result.
    BOOL WriteProfileValue(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszValue);
    // Writes nCount bytes as 2 * nCount hexadecimal digits; the profile
    // write's result.
    BOOL WriteBinary(LPCSTR lpszSection, LPCSTR lpszEntry, const void* lpData, int nCount);
    // Reads a binary value (its text at most 16383 characters). FALSE when
    // nothing was read or the text has an odd length; otherwise the array
    // holds the bytes.
    BOOL ReadBinaryRaw(LPCSTR lpszSection, LPCSTR lpszEntry, CClibByteArray& bytes);
    // Reads a binary value of exactly nCount bytes into lpDest. Otherwise
    // lpDest receives nCount bytes of lpDefault (zeros when it is NULL) and
    // the result is FALSE.
    BOOL ReadBinary(LPCSTR lpszSection, LPCSTR lpszEntry, void* lpDest, int nCount,
                    const void* lpDefault);

    // The file of this key and hive ("%s%s-%s.%s"), cut to nSize - 1.
    LPSTR GetRegistryFile(LPSTR lpszBuffer, int nSize) const;

    const CClibString& GetRegistryKey() const { return m_strRegistryKey; }
    const CClibString& GetCompany() const { return m_strCompany; }
    const CClibString& GetProduct() const { return m_strProduct; }

private:
    // Makes sure the file exists with mode 0600 before a value is written
    // into it; FALSE when it cannot be had safely.
    BOOL PrepareFile(LPSTR lpszPath, int nSize) const;

    CClibString m_strRegistryKey;
    CClibString m_strCompany;
    CClibString m_strProduct;
    bool m_bLocalMachine;
};
