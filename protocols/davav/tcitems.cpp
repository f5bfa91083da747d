// Bounded readers of extension items.
#include "tcitems.h"

#include <string.h>

#include "bytereader.h"

BOOL TcItemBytes(const CPolymer& c, BYTE bTag, const BYTE** ppData, DWORD* pcbData) {
    const BYTE* lp = c.GetItem(bTag);
    const DWORD cb = c.GetItemSize(bTag);
    if (lp == NULL || cb == 0xFFFFFFFFu) return FALSE;
    *ppData = lp;
    *pcbData = cb;
    return TRUE;
}

BOOL TcItemDword(const CPolymer& c, BYTE bTag, DWORD* pdwValue) {
    const BYTE* lp = NULL;
    DWORD cb = 0;
    if (!TcItemBytes(c, bTag, &lp, &cb) || cb < 4) return FALSE;
    *pdwValue = CByteReader(lp, cb).U32At(0);
    return TRUE;
}

BOOL TcItemQword(const CPolymer& c, BYTE bTag, UINT64* pu64Value) {
    const BYTE* lp = NULL;
    DWORD cb = 0;
    if (!TcItemBytes(c, bTag, &lp, &cb) || cb < 8) return FALSE;
    *pu64Value = CByteReader(lp, cb).U64At(0);
    return TRUE;
}

BOOL TcItemText(const CPolymer& c, BYTE bTag, LPSTR lpBuffer, int nSize, int cchMax) {
    if (lpBuffer != NULL && nSize > 0) lpBuffer[0] = 0;
    const BYTE* lp = NULL;
    DWORD cb = 0;
    if (!TcItemBytes(c, bTag, &lp, &cb)) return FALSE;
    if (lpBuffer == NULL || nSize < 1) return TRUE;
    size_t n = strnlen((const char*)lp, cb);
    if (cchMax >= 0 && n > (size_t)cchMax) n = (size_t)cchMax;
    if (n > (size_t)(nSize - 1)) n = (size_t)(nSize - 1);
    memcpy(lpBuffer, lp, n);
    lpBuffer[n] = 0;
    return TRUE;
}

BOOL TcAttachItems(CPolymer* pContainer, const BYTE* lpData, DWORD cbData) {
    if (lpData == NULL || cbData == 0) return FALSE;
    return pContainer->Attach(const_cast<LPBYTE>(lpData), cbData, cbData);
}
