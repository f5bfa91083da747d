// CClibString: parts, searches, trimming, replacing and hashing, and the
// percent decoder of the collection code.
#include <climits>
#include <cstring>

#include "collection/clibstr.h"
#include "safevcrt_text.h"

namespace {

// White space of the C locale; bytes of 0x80 and above never are.
inline bool IsSpaceByte(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

inline int HexValue(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

}  // namespace

// ---- Parts ------------------------------------------------------------------

CClibString CClibString::SubString(int nFirst, int nCount) const {
    if (nFirst < 0) nFirst = 0;
    if (nCount < 0) nCount = 0;
    int nLength = GetLength();
    if (nFirst > nLength) nCount = 0;
    if (static_cast<long long>(nFirst) + nCount > nLength) nCount = nLength - nFirst;
    if (nFirst == 0 && nCount == nLength) return *this;
    return CClibString(m_pchData + nFirst, nCount);
}

CClibString CClibString::LeftPart(int nCount) const {
    if (nCount < 0) nCount = 0;
    if (nCount >= GetLength()) return *this;
    return CClibString(m_pchData, nCount);
}

CClibString CClibString::RightPart(int nCount) const {
    if (nCount < 0) nCount = 0;
    int nLength = GetLength();
    if (nCount >= nLength) return *this;
    return CClibString(m_pchData + nLength - nCount, nCount);
}

// ---- Queries ----------------------------------------------------------------

int CClibString::Find(char ch) const {
    if (IsEmpty()) return -1;
    const char* p = strchr(m_pchData, ch);
    return p == nullptr ? -1 : static_cast<int>(p - m_pchData);
}

int CClibString::FindFrom(char ch, int nStart) const {
    if (nStart < 0 || nStart >= GetLength()) return -1;
    const char* p = strchr(m_pchData + nStart, ch);
    return p == nullptr ? -1 : static_cast<int>(p - m_pchData);
}

int CClibString::FindText(LPCSTR lpszSub) const {
    const char* p = strstr(m_pchData, lpszSub == nullptr ? "" : lpszSub);
    return p == nullptr ? -1 : static_cast<int>(p - m_pchData);
}

UINT CClibString::HashKey(UINT nShift) const { return ClibHashString(m_pchData, nShift); }

BOOL StrKeyEquals(LPCSTR a, LPCSTR b) {
    return strcmp(a == nullptr ? "" : a, b == nullptr ? "" : b) == 0;
}

BOOL StrKeyEquals2(LPCSTR a, LPCSTR b) { return StrKeyEquals(a, b); }

// ---- Trimming ---------------------------------------------------------------

CClibString& CClibString::TrimRightMatching(BOOL (*pfnMatch)(char, LPCSTR), LPCSTR lpszSet) {
    if (!CopyBeforeWrite()) return *this;
    // Walk character by character, remembering where the final run of
    // matching characters begins.
    char* pLast = nullptr;
    for (LPCSTR p = m_pchData; *p != 0; p = CharNextGB(p)) {
        if (pfnMatch(*p, lpszSet)) {
            if (pLast == nullptr) pLast = const_cast<char*>(p);
        } else {
            pLast = nullptr;
        }
    }
    if (pLast != nullptr) {
        *pLast = 0;
        GetData()->nDataLength = static_cast<int>(pLast - m_pchData);
    }
    return *this;
}

CClibString& CClibString::TrimRight() {
    return TrimRightMatching([](char ch, LPCSTR) -> BOOL { return IsSpaceByte(ch); }, nullptr);
}

CClibString& CClibString::TrimRightSet(LPCSTR lpszSet) {
    if (lpszSet == nullptr) return *this;
    return TrimRightMatching(
        [](char ch, LPCSTR lpszChars) -> BOOL { return strchr(lpszChars, ch) != nullptr; },
        lpszSet);
}

CClibString& CClibString::TrimLeft() {
    if (!CopyBeforeWrite()) return *this;
    LPCSTR p = m_pchData;
    while (IsSpaceByte(*p)) p = CharNextGB(p);
    int nSkip = static_cast<int>(p - m_pchData);
    if (nSkip != 0) {
        int nNewLen = GetData()->nDataLength - nSkip;
        memmove(m_pchData, p, static_cast<size_t>(nNewLen) + 1);
        GetData()->nDataLength = nNewLen;
    }
    return *this;
}

// ---- Replacing --------------------------------------------------------------

int CClibString::ReplaceChar(char chOld, char chNew) {
    if (chOld == chNew || IsEmpty()) return 0;
    if (!CopyBeforeWrite()) return 0;
    int nCount = 0;
    char* pEnd = m_pchData + GetData()->nDataLength;
    // Only the first byte of each character is compared: trail bytes of
    // double-byte characters are never replaced.
    for (char* p = m_pchData; p < pEnd; p = const_cast<char*>(CharNextGB(p))) {
        if (*p == chOld) {
            *p = chNew;
            ++nCount;
        }
    }
    return nCount;
}

int CClibString::Replace(LPCSTR lpszOld, LPCSTR lpszNew) {
    int nOldLen = lpszOld == nullptr ? 0 : static_cast<int>(strlen(lpszOld));
    if (nOldLen == 0 || IsEmpty()) return 0;
    int nNewLen = lpszNew == nullptr ? 0 : static_cast<int>(strlen(lpszNew));
    if (lpszNew == nullptr) lpszNew = "";

    // Count the occurrences, left to right without overlap, in each
    // zero-separated piece of the stored text.
    int nCount = 0;
    int nLength = GetLength();
    for (const char* pStart = m_pchData; pStart < m_pchData + nLength;
         pStart += strlen(pStart) + 1) {
        for (const char* pHit; (pHit = strstr(pStart, lpszOld)) != nullptr;) {
            ++nCount;
            pStart = pHit + nOldLen;
        }
    }
    if (nCount == 0) return 0;

    long long nResult = nLength + static_cast<long long>(nCount) * (nNewLen - nOldLen);
    if (nResult > INT_MAX - 16) return 0;
    int nResultLen = static_cast<int>(nResult);

    // The old and new texts may lie in this string's own buffer: keep them in
    // copies while the buffer changes.
    CClibString strOld(lpszOld, nOldLen);
    CClibString strNew(lpszNew, nNewLen);
    if (!CopyBeforeWrite()) return 0;
    if (GetData()->nAllocLength < nResultLen) {
        CClibStringData* pOld = GetData();
        if (!AllocBuffer(nResultLen)) {
            ReleaseData(pOld);
            return 0;
        }
        memcpy(m_pchData, pOld->data(), static_cast<size_t>(nLength) + 1);
        GetData()->nDataLength = nLength;
        ReleaseData(pOld);
    }

    // Replace in place exactly the occurrences counted, moving the rest of
    // the stored text (its zero bytes and terminator included) each time.
    char* pEnd = m_pchData + nLength;  // the terminator of the current text
    int nDone = 0;
    for (char* pStart = m_pchData; pStart < pEnd && nDone < nCount; pStart += strlen(pStart) + 1) {
        for (char* pHit; nDone < nCount && (pHit = strstr(pStart, strOld)) != nullptr;) {
            size_t nTail = static_cast<size_t>(pEnd - (pHit + nOldLen)) + 1;
            memmove(pHit + nNewLen, pHit + nOldLen, nTail);
            memcpy(pHit, strNew.m_pchData, nNewLen);
            pEnd += nNewLen - nOldLen;
            pStart = pHit + nNewLen;
            ++nDone;
        }
    }
    GetData()->nDataLength = static_cast<int>(pEnd - m_pchData);
    return nCount;
}

// ---- Percent decoding -------------------------------------------------------

void UrlDecodeInPlace(LPSTR lpsz) {
    if (lpsz == nullptr) return;
    char* pOut = lpsz;
    for (const char* p = lpsz; *p != 0;) {
        if (*p == '%') {
            int hi = HexValue(p[1]);
            int lo = hi < 0 ? -1 : HexValue(p[2]);
            if (hi >= 0 && lo >= 0) {
                *pOut++ = static_cast<char>(hi << 4 | lo);
                p += 3;
                continue;
            }
        }
        *pOut++ = *p++;
    }
    *pOut = 0;
}
