// Readers of the items of an extension container that never read past the
// item: numbers from its first 4 or 8 bytes (an item shorter than that
// counts as missing), texts up to their first NUL or the item's end.
#pragma once

#include "polymer.h"
#include "wintypes.h"

BOOL TcItemDword(const CPolymer& container, BYTE bTag, DWORD* pdwValue);
BOOL TcItemQword(const CPolymer& container, BYTE bTag, UINT64* pu64Value);
// At most cchMax characters (and the buffer's room); FALSE when the item is
// missing (the buffer is then empty).
BOOL TcItemText(const CPolymer& container, BYTE bTag, LPSTR lpBuffer, int nSize, int cchMax);
// The item's bytes and length; FALSE when missing.
BOOL TcItemBytes(const CPolymer& container, BYTE bTag, const BYTE** ppData, DWORD* pcbData);
// Attaches a container over bytes of an answer (attaching never writes).
BOOL TcAttachItems(CPolymer* pContainer, const BYTE* lpData, DWORD cbData);
