// CPolymer: attaching, looking up and changing tagged items in place.
#include "polymer.h"

#include <string.h>

#include <new>

#include "bytereader.h"

namespace {

void Put32(LPBYTE p, DWORD v) {
    p[0] = (BYTE)v;
    p[1] = (BYTE)(v >> 8);
    p[2] = (BYTE)(v >> 16);
    p[3] = (BYTE)(v >> 24);
}

}  // namespace

CPolymer::CPolymer() : m_bValid(0), m_lpBuffer(NULL), m_cbCapacity(0), m_cbUsed(0) {}

DWORD CPolymer::DirectoryCapacity(DWORD nCount) {
    const DWORD n = (nCount + 3) / 4 * 4;
    return n < 4 ? 4 : n;
}

BOOL CPolymer::Attach(LPBYTE lpBuffer, DWORD cbCapacity, DWORD cbUsed) {
    m_bValid = 0;
    m_lpBuffer = lpBuffer;
    m_cbCapacity = cbCapacity;
    m_cbUsed = 0;
    if (lpBuffer == NULL) return FALSE;
    if (cbUsed == 0) {
        if (cbCapacity < POLYMER_EMPTY_SIZE) return FALSE;
        memset(lpBuffer, 0, cbCapacity);
        m_cbUsed = POLYMER_EMPTY_SIZE;
        m_bValid = 1;
        return TRUE;
    }
    if (cbUsed > cbCapacity) return FALSE;
    const DWORD nCount = lpBuffer[0];
    // The directory itself must lie inside the used bytes before any entry
    // is read.
    UINT64 total = 1 + (UINT64)POLYMER_ENTRY_SIZE * DirectoryCapacity(nCount);
    if (total > cbUsed) return FALSE;
    CByteReader used(lpBuffer, cbUsed);
    for (DWORD i = 0; i < nCount; ++i) {
        const DWORD cb = used.U32At(2 + POLYMER_ENTRY_SIZE * (size_t)i);
        // An item running past the used bytes is refused, not read.
        if (cb > cbUsed) return FALSE;
        total += cb;
        if (total > cbUsed) return FALSE;
    }
    if (total != cbUsed) return FALSE;
    m_cbUsed = cbUsed;
    m_bValid = 1;
    return TRUE;
}

DWORD CPolymer::EntryLength(DWORD nIndex) const {
    return CByteReader(m_lpBuffer, m_cbCapacity).U32At(2 + POLYMER_ENTRY_SIZE * (size_t)nIndex);
}

void CPolymer::SetEntry(DWORD nIndex, BYTE bTag, DWORD cbLength) {
    LPBYTE p = m_lpBuffer + 1 + POLYMER_ENTRY_SIZE * nIndex;
    p[0] = bTag;
    Put32(p + 1, cbLength);
}

BOOL CPolymer::Find(BYTE bTag, DWORD* pnIndex, DWORD* pdwOffset) const {
    if (!m_bValid) return FALSE;
    DWORD dwOffset = DataStart();
    const DWORD nCount = m_lpBuffer[0];
    for (DWORD i = 0; i < nCount; ++i) {
        if (m_lpBuffer[1 + POLYMER_ENTRY_SIZE * i] == bTag) {
            *pnIndex = i;
            *pdwOffset = dwOffset;
            return TRUE;
        }
        dwOffset += EntryLength(i);
    }
    return FALSE;
}

BOOL CPolymer::HasItem(BYTE bTag) const {
    DWORD n, off;
    return Find(bTag, &n, &off);
}

LPBYTE CPolymer::GetItem(BYTE bTag) const {
    DWORD n, off;
    return Find(bTag, &n, &off) ? m_lpBuffer + off : NULL;
}

DWORD CPolymer::GetItemSize(BYTE bTag) const {
    DWORD n, off;
    return Find(bTag, &n, &off) ? EntryLength(n) : 0xFFFFFFFFu;
}

BOOL CPolymer::SetItem(BYTE bTag, const void* lpData, DWORD cbLength, POLYMERITEMVIEW* pView) {
    if (!m_bValid) return FALSE;
    if (cbLength != 0 && lpData == NULL) return FALSE;
    DWORD nIndex = 0, dwOffset = 0;
    if (Find(bTag, &nIndex, &dwOffset)) {
        const DWORD cbOld = EntryLength(nIndex);
        const UINT64 cbNew = (UINT64)m_cbUsed + cbLength - cbOld;
        if (cbNew > m_cbCapacity) return FALSE;
        const DWORD dwTail = dwOffset + cbOld;
        memmove(m_lpBuffer + dwOffset + cbLength, m_lpBuffer + dwTail, m_cbUsed - dwTail);
        if (cbLength != 0) memmove(m_lpBuffer + dwOffset, lpData, cbLength);
        SetEntry(nIndex, bTag, cbLength);
        m_cbUsed = (DWORD)cbNew;
        return TRUE;
    }
    const DWORD nCount = m_lpBuffer[0];
    if (nCount >= POLYMER_MAX_ITEMS) return FALSE;
    if (nCount == DirectoryCapacity(nCount)) {
        // The directory grows by four entries: the data moves 20 bytes on.
        const DWORD cbGrow = 4 * POLYMER_ENTRY_SIZE;
        if ((UINT64)m_cbUsed + cbLength + cbGrow > m_cbCapacity) return FALSE;
        const DWORD dwStart = DataStart();
        memmove(m_lpBuffer + dwStart + cbGrow, m_lpBuffer + dwStart, m_cbUsed - dwStart);
        memset(m_lpBuffer + dwStart, 0, cbGrow);
        m_cbUsed += cbGrow;
    } else if ((UINT64)m_cbUsed + cbLength > m_cbCapacity) {
        return FALSE;
    }
    SetEntry(nCount, bTag, cbLength);
    m_lpBuffer[0] = (BYTE)(nCount + 1);
    LPBYTE lpItem = m_lpBuffer + m_cbUsed;
    if (cbLength != 0) memmove(lpItem, lpData, cbLength);
    m_cbUsed += cbLength;
    if (pView != NULL) {
        pView->pdwUsedSize = &m_cbUsed;
        pView->lpData = lpItem;
        pView->cbLength = cbLength;
        pView->cbRoom = m_cbCapacity - m_cbUsed + cbLength;
    }
    return TRUE;
}

BOOL CPolymer::SetItemString(BYTE bTag, int nMaximum, LPCSTR lpszText, int nLength) {
    if (lpszText == NULL) lpszText = "";
    if (nLength < 0) nLength = (int)strlen(lpszText);
    if (nMaximum >= 1 && nLength > nMaximum - 1) nLength = nMaximum - 1;
    // The last stored byte is always a NUL: a text given with a length need
    // not carry one, and a cut text is never read past its cut.
    const DWORD cb = (DWORD)nLength + 1;
    BYTE abSmall[256];
    LPBYTE lpCopy = cb <= sizeof(abSmall) ? abSmall : new (std::nothrow) BYTE[cb];
    if (lpCopy == NULL) return FALSE;
    memcpy(lpCopy, lpszText, (size_t)nLength);
    lpCopy[nLength] = 0;
    const BOOL bOk = SetItem(bTag, lpCopy, cb, NULL);
    if (lpCopy != abSmall) delete[] lpCopy;
    return bOk;
}
