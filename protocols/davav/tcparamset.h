// CTcParameterSet: the values of a trading request, collected before any
// request dataset exists and written into it when the request is built.
//
// A fixed 4096-byte area of entries {u16 header (bits 0-7 type, bit 8 flag
// A, bit 9 flag B), u16 field id, u16 length, data}, ended by six zero
// bytes. Types: 1 a byte, 3 and 4 32-bit numbers, 5 a NUL-terminated text
// (flag A: secure), 6 a byte array (flags A and B go to the dataset's
// binary setter). A field id has at most one entry. Nothing allocates.
#pragma once

#include "wintypes.h"

class CIXCommon;

#define TCPARAM_AREA_SIZE 4096
#define TCPARAM_ENTRY_HEADER 6

#define TCPARAM_BYTE 1
#define TCPARAM_DWORD 3
#define TCPARAM_LONG 4
#define TCPARAM_STRING 5
#define TCPARAM_BYTES 6
#define TCPARAM_RAW 7
#define TCPARAM_BLOCK 8

class CTcParameterSet {
public:
    CTcParameterSet();
    virtual ~CTcParameterSet() {}

    CTcParameterSet(const CTcParameterSet& other) { CopyFrom(&other); }
    CTcParameterSet& operator=(const CTcParameterSet& other) {
        CopyFrom(&other);
        return *this;
    }

    void Reset();
    // Adds, replaces (same id) or, with type 0, removes an entry. FALSE and
    // the overflow mark when the used length would reach 4096; an
    // overflowed set refuses everything until it is emptied or copied over.
    BOOL SetEntry(BYTE bType, BOOL bFlagA, BOOL bFlagB, WORD wFieldID, const void* lpData,
                  WORD wLength);
    BOOL SetByte(WORD wFieldID, BYTE bValue);
    BOOL SetDword(WORD wFieldID, DWORD dwValue);
    BOOL SetLong(WORD wFieldID, LONG lValue);
    // The value printed with that many decimals (at most 32 bytes), as text.
    BOOL SetFloat(WORD wFieldID, int nDecimals, float fValue);
    BOOL SetString(WORD wFieldID, LPCSTR lpszValue, BOOL bSecure);
    BOOL SetBytes(WORD wFieldID, const void* lpData, WORD wLength, BOOL bFlagA, BOOL bFlagB);
    // NULL empties this set and clears the overflow mark.
    void CopyFrom(const CTcParameterSet* pOther);
    BOOL IsOverflow() const { return m_bOverflow; }

    // Writes every entry into the dataset's current row; the last setter's
    // result.
    BOOL WriteTo(CIXCommon* pDataset) const;

    LPSTR GetString(WORD wFieldID, LPSTR lpBuffer, int nSize, LPSTR lpszDefault) const;
    LONG GetLong(WORD wFieldID, LONG lDefault) const;
    BOOL GetBlock(LPBYTE lpBuffer, DWORD cbSize, DWORD* pcbLength) const;
    const BYTE* GetRawData() const;
    DWORD GetRawLength() const;

    DWORD GetUsedLength() const { return m_dwUsed; }
    const BYTE* GetEntries() const { return m_abEntries; }
    // The entry of the id: its offset in the area, else FALSE.
    BOOL FindEntry(WORD wFieldID, DWORD* pdwOffset) const;
    // The first entry of a type.
    BOOL FindType(BYTE bType, DWORD* pdwOffset) const;

private:
    BYTE m_bOverflow;
    BYTE m_abEntries[TCPARAM_AREA_SIZE];
    DWORD m_dwUsed;
};
