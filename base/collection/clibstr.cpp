// CClibString: buffers, copy on write, assignment, appending and formatting.
#include "collection/clibstr.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "collection/clibplex.h"
#include "safevcrt.h"

namespace {

inline char* EmptyText() { return g_clibEmptyString.text; }

// The pool serving a capacity of 64, 128, 256 or 512 characters, else NULL.
inline TClibFixedAlloc* PoolOfCapacity(int nAlloc) {
    switch (nAlloc) {
        case 64:
            return &StrPool64;
        case 128:
            return &StrPool128;
        case 256:
            return &StrPool256;
        case 512:
            return &StrPool512;
        default:
            return nullptr;
    }
}

// Room for a text of nLength characters in the pool (or system) sense.
inline int CapacityFor(int nLength) {
    if (nLength <= 64) return 64;
    if (nLength <= 128) return 128;
    if (nLength <= 256) return 256;
    if (nLength <= 512) return 512;
    return nLength;
}

// The reference count, read with acquire order: a writer that sees itself as
// the only holder must also see every other holder's reads of the text end
// (their releasing decrements pair with this load).
inline LONG Refs(const CClibStringData* pData) {
    return __atomic_load_n(&pData->nRefs, __ATOMIC_ACQUIRE);
}

inline int SafeLen(LPCSTR lpsz) {
    if (lpsz == nullptr) return 0;
    size_t n = strlen(lpsz);
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

// The sum of two lengths, or -1 when it does not fit an int.
inline int SumLength(int a, int b) {
    long long n = static_cast<long long>(a) + b;
    return n > INT_MAX - 16 ? -1 : static_cast<int>(n);
}

}  // namespace

alignas(8) CClibEmptyStringBuffer g_clibEmptyString = {{-1, 0, 0}, {0, 0, 0, 0}};

CClibString::CClibString(LPCSTR lpsz) : m_pchData(EmptyText()) {
    int nLen = SafeLen(lpsz);
    if (nLen != 0 && AllocBuffer(nLen)) memcpy(m_pchData, lpsz, nLen);
}

CClibString::CClibString(LPCSTR lpch, int nLength) : m_pchData(EmptyText()) {
    if (lpch != nullptr && nLength > 0 && AllocBuffer(nLength)) memcpy(m_pchData, lpch, nLength);
}

void CClibString::CopyUnshared(const CClibString& src) {
    if (src.IsSharedEmpty()) return;
    int nLen = SafeLen(src.m_pchData);
    if (nLen != 0 && AllocBuffer(nLen)) memcpy(m_pchData, src.m_pchData, nLen);
}

BOOL CClibString::AllocBuffer(int nLength) {
    m_pchData = EmptyText();
    if (nLength <= 0) return nLength == 0;
    CClibStringData* pData;
    int nAlloc = CapacityFor(nLength);
    if (TClibFixedAlloc* pPool = PoolOfCapacity(nAlloc)) {
        pData = static_cast<CClibStringData*>(pPool->Alloc());
        if (pData == nullptr) return FALSE;  // the pool reported it
    } else {
        pData = static_cast<CClibStringData*>(
            malloc(sizeof(CClibStringData) + static_cast<size_t>(nLength) + 1));
        if (!CLIBVERIFY_AT("collection/clibstr.cpp", 1158, pData != nullptr, "pData!=NULL")) {
            return FALSE;
        }
    }
    pData->nRefs = 1;
    pData->nDataLength = nLength;
    pData->nAllocLength = nAlloc;
    pData->data()[nLength] = 0;
    m_pchData = pData->data();
    return TRUE;
}

void CClibString::ReleaseData(CClibStringData* pData) {
    // The shared empty string and embedded buffers belong to no string.
    if (pData->data() == EmptyText() || Refs(pData) < 0) return;
    // The only holder needs no interlocked step: nobody else can reach the
    // buffer to count it up meanwhile.
    if (Refs(pData) == 1 || InterlockedDecrement(&pData->nRefs) < 1) {
        if (TClibFixedAlloc* pPool = PoolOfCapacity(pData->nAllocLength)) {
            pPool->Free(pData);
        } else {
            free(pData);
        }
    }
}

void CClibString::ReleaseData() { ReleaseData(GetData()); }

void CClibString::Release() {
    ReleaseData();
    m_pchData = EmptyText();
}

BOOL CClibString::CopyBeforeWrite() {
    CClibStringData* pOld = GetData();
    if (Refs(pOld) < 2) return TRUE;
    if (!AllocBuffer(pOld->nDataLength)) {
        ReleaseData(pOld);
        return FALSE;
    }
    memcpy(m_pchData, pOld->data(), static_cast<size_t>(pOld->nDataLength) + 1);
    ReleaseData(pOld);
    return TRUE;
}

void CClibString::AssignNewBuffer(LPCSTR lpch, int nLength) {
    CClibStringData* pData = GetData();
    // The source may lie in the old buffer: fill the new one before letting
    // the old one go.
    if (AllocBuffer(nLength)) memcpy(m_pchData, lpch, nLength);
    ReleaseData(pData);
}

CClibString& CClibString::Assign(LPCSTR lpsz) {
    AssignCopy(lpsz == nullptr ? "" : lpsz, SafeLen(lpsz));
    return *this;
}

CClibString& CClibString::AssignString(const CClibString& src) {
    if (m_pchData == src.m_pchData) return *this;
    CClibStringData* pData = GetData();
    CClibStringData* pSrc = src.GetData();
    if ((Refs(pData) >= 0 || IsSharedEmpty()) && Refs(pSrc) >= 0) {
        InterlockedIncrement(&pSrc->nRefs);
        ReleaseData(pData);
        m_pchData = src.m_pchData;
    } else {
        AssignCopy(src.m_pchData, pSrc->nDataLength);
    }
    return *this;
}

CClibString& CClibString::ShareString(const CClibString& src) {
    CClibStringData* pSrc = src.GetData();
    if (m_pchData == src.m_pchData || Refs(pSrc) < 0) return AssignString(src);
    InterlockedIncrement(&pSrc->nRefs);
    ReleaseData(GetData());  // an embedded or the shared empty buffer needs nothing
    m_pchData = src.m_pchData;
    return *this;
}

void CClibString::ConcatCopy(LPCSTR lpch1, int nLength1, LPCSTR lpch2, int nLength2) {
    int nNewLen = SumLength(nLength1, nLength2);
    if (nNewLen <= 0 || !AllocBuffer(nNewLen)) return;
    if (nLength1 != 0) memcpy(m_pchData, lpch1, nLength1);
    if (nLength2 != 0) memcpy(m_pchData + nLength1, lpch2, nLength2);
}

void CClibString::ConcatRealloc(LPCSTR lpch, size_t nLength) {
    CClibStringData* pData = GetData();
    int nOldLen = pData->nDataLength;
    int nNewLen = nLength > INT_MAX ? -1 : SumLength(nOldLen, static_cast<int>(nLength));
    if (nNewLen < 0) return;
    // A buffer of exactly the new length: the next pool size up to 512
    // characters, exact beyond. Both parts are copied before the old buffer
    // goes, since the addition may lie in it.
    if (AllocBuffer(nNewLen)) {
        memcpy(m_pchData, pData->data(), nOldLen);
        memcpy(m_pchData + nOldLen, lpch, nLength);
    }
    ReleaseData(pData);
}

CClibString CClibString::Concat(const CClibString& a, const CClibString& b) {
    CClibString s;
    s.ConcatCopy(a.m_pchData, a.GetLength(), b.m_pchData, b.GetLength());
    return s;
}

CClibString CClibString::ConcatCStr(const CClibString& a, LPCSTR lpsz) {
    CClibString s;
    s.ConcatCopy(a.m_pchData, a.GetLength(), lpsz, SafeLen(lpsz));
    return s;
}

CClibString CClibString::CStrConcat(LPCSTR lpsz, const CClibString& b) {
    CClibString s;
    s.ConcatCopy(lpsz, SafeLen(lpsz), b.m_pchData, b.GetLength());
    return s;
}

CClibString CClibString::FromFormat(int /*nIgnored*/, LPCSTR lpszFormat, ...) {
    CClibString s;
    va_list args;
    va_start(args, lpszFormat);
    s.FormatV(lpszFormat, args);
    va_end(args);
    return s;
}

CClibString& CClibString::Format(LPCSTR lpszFormat, ...) {
    va_list args;
    va_start(args, lpszFormat);
    FormatV(lpszFormat, args);
    va_end(args);
    return *this;
}

CClibString& CClibString::FormatV(LPCSTR lpszFormat, va_list args) {
    // Most texts fit a small stack buffer; only longer ones go through the
    // allocating formatter. Both give the same text.
    char acLocal[512];
    char* pszHeap = nullptr;
    LPCSTR pszText = acLocal;
    va_list argsCopy;
    va_copy(argsCopy, args);
    int n = lpszFormat == nullptr ? -1 : vsnprintf(acLocal, sizeof(acLocal), lpszFormat, argsCopy);
    va_end(argsCopy);
    if (n < 0 || n >= static_cast<int>(sizeof(acLocal))) {
        if (lpszFormat == nullptr || vasprintf(&pszHeap, lpszFormat, args) < 0) {
            Release();
            return *this;
        }
        pszText = pszHeap;
    }
    int nNewLen = SafeLen(pszText);  // a formatted zero byte ends the text
    CClibStringData* pData = GetData();
    if (Refs(pData) >= 2 || pData->nAllocLength < nNewLen) {
        int nOldLen = pData->nDataLength;
        if (!AllocBuffer(nOldLen > nNewLen ? nOldLen : nNewLen)) {
            ReleaseData(pData);
            free(pszHeap);
            return *this;
        }
        ReleaseData(pData);
        pData = GetData();
    }
    if (!IsSharedEmpty()) {
        memcpy(m_pchData, pszText, static_cast<size_t>(nNewLen) + 1);
        pData->nDataLength = nNewLen;
    }
    free(pszHeap);
    return *this;
}

CClibString& CClibString::Empty() {
    CClibStringData* pData = GetData();
    if (pData->nDataLength == 0) return *this;
    if (Refs(pData) >= 0) {
        Release();
    } else {
        pData->nDataLength = 0;
        m_pchData[0] = 0;
    }
    return *this;
}

char* CClibString::GetBuffer(int nMinLength) {
    if (nMinLength < 0) nMinLength = 0;
    CClibStringData* pData = GetData();
    if (Refs(pData) < 2 && nMinLength <= pData->nAllocLength) return m_pchData;
    int nOldLen = pData->nDataLength;
    if (AllocBuffer(nOldLen > nMinLength ? nOldLen : nMinLength)) {
        memcpy(m_pchData, pData->data(), static_cast<size_t>(nOldLen) + 1);
        GetData()->nDataLength = nOldLen;
    }
    ReleaseData(pData);
    return m_pchData;
}

void CClibString::ReleaseBuffer(int nNewLength) {
    if (!CopyBeforeWrite() || IsSharedEmpty()) return;
    CClibStringData* pData = GetData();
    if (nNewLength == -1) nNewLength = static_cast<int>(strnlen(m_pchData, pData->nAllocLength));
    if (nNewLength < 0) nNewLength = 0;
    if (nNewLength > pData->nAllocLength) nNewLength = pData->nAllocLength;
    pData->nDataLength = nNewLength;
    m_pchData[nNewLength] = 0;
}

void ConstructStringElements(CClibString* pElements, int nCount) {
    for (int i = 0; i < nCount; ++i) new (&pElements[i]) CClibString();
}

void DestructStringElements(CClibString* pElements, int nCount) {
    for (int i = 0; i < nCount; ++i) pElements[i].~CClibString();
}
