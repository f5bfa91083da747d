// CTcParameterSet: entries in a fixed area, moved in place as they change.
#include "tcparamset.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "bytereader.h"
#include "feature/iximplv2.h"
#include "safevcrt.h"

namespace {

void Put16(LPBYTE p, WORD v) {
    p[0] = (BYTE)v;
    p[1] = (BYTE)(v >> 8);
}

// Copies a text cut to the buffer's size - 1.
void CopyCut(LPSTR lpBuffer, int nSize, const char* lpText, size_t cbText) {
    if (lpBuffer == NULL || nSize < 1) return;
    if (cbText > (size_t)(nSize - 1)) cbText = (size_t)(nSize - 1);
    memcpy(lpBuffer, lpText, cbText);
    lpBuffer[cbText] = 0;
}

}  // namespace

CTcParameterSet::CTcParameterSet() { Reset(); }

void CTcParameterSet::Reset() {
    m_bOverflow = 0;
    memset(m_abEntries, 0, sizeof(m_abEntries));
    m_dwUsed = TCPARAM_ENTRY_HEADER;
}

BOOL CTcParameterSet::FindEntry(WORD wFieldID, DWORD* pdwOffset) const {
    CByteReader area(m_abEntries, sizeof(m_abEntries));
    DWORD off = 0;
    while (off + TCPARAM_ENTRY_HEADER <= m_dwUsed - TCPARAM_ENTRY_HEADER) {
        if (area.U16At(off + 2) == wFieldID) {
            *pdwOffset = off;
            return TRUE;
        }
        off += TCPARAM_ENTRY_HEADER + area.U16At(off + 4);
    }
    *pdwOffset = off;
    return FALSE;
}

BOOL CTcParameterSet::FindType(BYTE bType, DWORD* pdwOffset) const {
    CByteReader area(m_abEntries, sizeof(m_abEntries));
    DWORD off = 0;
    while (off + TCPARAM_ENTRY_HEADER <= m_dwUsed - TCPARAM_ENTRY_HEADER) {
        if (area.U8At(off) == bType) {
            *pdwOffset = off;
            return TRUE;
        }
        off += TCPARAM_ENTRY_HEADER + area.U16At(off + 4);
    }
    return FALSE;
}

BOOL CTcParameterSet::SetEntry(BYTE bType, BOOL bFlagA, BOOL bFlagB, WORD wFieldID,
                               const void* lpData, WORD wLength) {
    if (m_bOverflow) return FALSE;
    DWORD off = 0;
    const BOOL bFound = FindEntry(wFieldID, &off);
    const LONG nOld =
        bFound ? TCPARAM_ENTRY_HEADER + CByteReader(m_abEntries, sizeof(m_abEntries)).U16At(off + 4)
               : 0;
    const LONG nNew = bType == 0 ? 0 : TCPARAM_ENTRY_HEADER + (LONG)wLength;
    const LONG nChange = nNew - nOld;
    if ((LONG)m_dwUsed + nChange >= TCPARAM_AREA_SIZE) {
        m_bOverflow = 1;
        return FALSE;
    }
    // The bytes behind the entry (the terminator with them) move by the
    // change of size.
    const DWORD dwTail = off + (DWORD)nOld;
    memmove(m_abEntries + off + nNew, m_abEntries + dwTail, m_dwUsed - dwTail);
    if (nChange < 0) memset(m_abEntries + m_dwUsed + nChange, 0, (size_t)-nChange);
    if (bType != 0) {
        LPBYTE p = m_abEntries + off;
        Put16(p, (WORD)(bType | (bFlagA ? 0x100 : 0) | (bFlagB ? 0x200 : 0)));
        Put16(p + 2, wFieldID);
        Put16(p + 4, wLength);
        if (lpData != NULL && wLength != 0)
            memcpy(p + TCPARAM_ENTRY_HEADER, lpData, wLength);
        else
            memset(p + TCPARAM_ENTRY_HEADER, 0, wLength);
    }
    m_dwUsed = (DWORD)((LONG)m_dwUsed + nChange);
    return TRUE;
}

BOOL CTcParameterSet::SetByte(WORD wFieldID, BYTE bValue) {
    return SetEntry(TCPARAM_BYTE, FALSE, FALSE, wFieldID, &bValue, 1);
}

BOOL CTcParameterSet::SetDword(WORD wFieldID, DWORD dwValue) {
    BYTE b[4] = {(BYTE)dwValue, (BYTE)(dwValue >> 8), (BYTE)(dwValue >> 16), (BYTE)(dwValue >> 24)};
    return SetEntry(TCPARAM_DWORD, FALSE, FALSE, wFieldID, b, 4);
}

BOOL CTcParameterSet::SetLong(WORD wFieldID, LONG lValue) {
    const DWORD v = (DWORD)lValue;
    BYTE b[4] = {(BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24)};
    return SetEntry(TCPARAM_LONG, FALSE, FALSE, wFieldID, b, 4);
}

BOOL CTcParameterSet::SetFloat(WORD wFieldID, int nDecimals, float fValue) {
    char szFormat[32];
    char szValue[32];
    snprintf(szFormat, sizeof(szFormat), "%%.%df", nDecimals);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    snprintf(szValue, sizeof(szValue), szFormat, (double)fValue);
#pragma GCC diagnostic pop
    return SetString(wFieldID, szValue, FALSE);
}

BOOL CTcParameterSet::SetString(WORD wFieldID, LPCSTR lpszValue, BOOL bSecure) {
    if (lpszValue == NULL) lpszValue = "";
    const size_t cb = strlen(lpszValue) + 1;
    if (cb > TCPARAM_AREA_SIZE) {
        if (!m_bOverflow) m_bOverflow = 1;
        return FALSE;
    }
    return SetEntry(TCPARAM_STRING, bSecure, FALSE, wFieldID, lpszValue, (WORD)cb);
}

BOOL CTcParameterSet::SetBytes(WORD wFieldID, const void* lpData, WORD wLength, BOOL bFlagA,
                               BOOL bFlagB) {
    return SetEntry(TCPARAM_BYTES, bFlagA, bFlagB, wFieldID, lpData, wLength);
}

void CTcParameterSet::CopyFrom(const CTcParameterSet* pOther) {
    if (pOther == NULL) {
        Reset();
        return;
    }
    if (pOther == this) return;
    m_bOverflow = pOther->m_bOverflow;
    memcpy(m_abEntries, pOther->m_abEntries, sizeof(m_abEntries));
    m_dwUsed = pOther->m_dwUsed;
}

BOOL CTcParameterSet::WriteTo(CIXCommon* pDataset) const {
    if (pDataset == NULL) return FALSE;
    CLIBVERIFY(!IsOverflow());
    BOOL bResult = FALSE;
    CByteReader area(m_abEntries, sizeof(m_abEntries));
    DWORD off = 0;
    while (off + TCPARAM_ENTRY_HEADER <= m_dwUsed - TCPARAM_ENTRY_HEADER) {
        const WORD wHeader = area.U16At(off);
        const WORD wID = area.U16At(off + 2);
        const WORD wLength = area.U16At(off + 4);
        const DWORD dwDataAt = off + TCPARAM_ENTRY_HEADER;
        const BYTE* lpData = m_abEntries + dwDataAt;
        const BOOL bA = (wHeader & 0x100) != 0, bB = (wHeader & 0x200) != 0;
        switch (wHeader & 0xFF) {
            case TCPARAM_BYTE:
                bResult = pDataset->SetItemFlagValue(wID, lpData[0]);
                break;
            case 2:
            case TCPARAM_DWORD:
            case TCPARAM_LONG:
                bResult = pDataset->SetItemLongValue(wID, (LONG)area.U32At(dwDataAt));
                break;
            case TCPARAM_STRING:
                bResult = pDataset->SetItemValue(wID, (LPCSTR)lpData, bA);
                break;
            case TCPARAM_BYTES:
                bResult = pDataset->SetItemBinaryValue(wID, lpData, wLength, bA, bB);
                break;
            default:
                break;
        }
        off += TCPARAM_ENTRY_HEADER + wLength;
    }
    return bResult;
}

LPSTR CTcParameterSet::GetString(WORD wFieldID, LPSTR lpBuffer, int nSize,
                                 LPSTR lpszDefault) const {
    DWORD off = 0;
    if (!FindEntry(wFieldID, &off)) {
        if (lpBuffer == NULL || nSize < 1) return lpszDefault;
        if (lpszDefault == NULL) {
            lpBuffer[0] = 0;
            return NULL;
        }
        CopyCut(lpBuffer, nSize, lpszDefault, strlen(lpszDefault));
        return lpszDefault;
    }
    if (lpBuffer == NULL || nSize < 1) return lpBuffer;
    CByteReader area(m_abEntries, sizeof(m_abEntries));
    const BYTE* p = m_abEntries + off;
    const BYTE* lpData = p + TCPARAM_ENTRY_HEADER;
    const WORD wLength = area.U16At(off + 4);
    char szNumber[16];
    switch (p[0]) {
        case TCPARAM_BYTE:
            snprintf(szNumber, sizeof(szNumber), "%d", lpData[0]);
            CopyCut(lpBuffer, nSize, szNumber, strlen(szNumber));
            break;
        case 2:
        case TCPARAM_DWORD:
        case TCPARAM_LONG:
            snprintf(szNumber, sizeof(szNumber), "%d", (int)area.U32At(off + TCPARAM_ENTRY_HEADER));
            CopyCut(lpBuffer, nSize, szNumber, strlen(szNumber));
            break;
        case TCPARAM_STRING:
            // The text ends at its NUL, and never past its entry.
            CopyCut(lpBuffer, nSize, (const char*)lpData, strnlen((const char*)lpData, wLength));
            break;
        default:
            lpBuffer[0] = 0;
            break;
    }
    return lpBuffer;
}

LONG CTcParameterSet::GetLong(WORD wFieldID, LONG lDefault) const {
    DWORD off = 0;
    if (!FindEntry(wFieldID, &off)) return lDefault;
    const BYTE* p = m_abEntries + off;
    const BYTE* lpData = p + TCPARAM_ENTRY_HEADER;
    switch (p[0]) {
        case TCPARAM_BYTE:
            return lpData[0];
        case 2:
        case TCPARAM_DWORD:
        case TCPARAM_LONG:
            return (LONG)CByteReader(m_abEntries, sizeof(m_abEntries))
                .U32At(off + TCPARAM_ENTRY_HEADER);
        case TCPARAM_STRING:
            return atol((const char*)lpData);
        default:
            return 0;
    }
}

BOOL CTcParameterSet::GetBlock(LPBYTE lpBuffer, DWORD cbSize, DWORD* pcbLength) const {
    if (pcbLength != NULL) *pcbLength = 0;
    DWORD off = 0;
    if (FindType(TCPARAM_BLOCK, &off)) {
        const WORD wLength = CByteReader(m_abEntries, sizeof(m_abEntries)).U16At(off + 4);
        if (lpBuffer == NULL || cbSize < wLength) return FALSE;
        memcpy(lpBuffer, m_abEntries + off + TCPARAM_ENTRY_HEADER, wLength);
        if (pcbLength != NULL) *pcbLength = wLength;
        return TRUE;
    }
    return lpBuffer != NULL && cbSize != 0;
}

const BYTE* CTcParameterSet::GetRawData() const {
    CLIBVERIFY(!IsOverflow());
    DWORD off = 0;
    return FindType(TCPARAM_RAW, &off) ? m_abEntries + off + TCPARAM_ENTRY_HEADER : NULL;
}

DWORD CTcParameterSet::GetRawLength() const {
    CLIBVERIFY(!IsOverflow());
    DWORD off = 0;
    return FindType(TCPARAM_RAW, &off)
               ? CByteReader(m_abEntries, sizeof(m_abEntries)).U16At(off + 4)
               : 0;
}
