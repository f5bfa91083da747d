// CTcDict: reference counting and import of a function dictionary.
#include "tcdict.h"

#include "gnu2win.h"

CTcDict::CTcDict() : m_nRef(1) {}

LONG CTcDict::AddRef() { return InterlockedIncrement(&m_nRef); }

LONG CTcDict::Release() {
    const LONG n = InterlockedDecrement(&m_nRef);
    if (n == 0) delete this;
    return n;
}

BOOL CTcDict::Import(const BYTE* lpData, DWORD cbLength, UINT nSourceCP, UINT nTargetCP) {
    m_Dict.SetCodePages(nSourceCP, nTargetCP);
    if (lpData == NULL || cbLength == 0) return FALSE;
    return m_Dict.ImportFromBuf(lpData, cbLength, FALSE);
}
