// CClibString: the reference-counted byte string of the library.
//
// A string is one pointer to zero-terminated text with a hidden header in
// front (references, length, capacity). Copies share the buffer and count
// references through the interlocked family, so buffers may be shared between
// threads; a writer takes its own copy first. Buffers up to 512 characters
// come from the four string pools, longer ones from the system. Every empty
// string points at one static buffer whose count is -1 and which is never
// freed, so default construction allocates nothing.
//
// Text is bytes (single-byte or GBK double-byte characters); nothing is
// converted unless a conversion operation is called. One string object must
// not be modified by two threads at once.
#pragma once

#include <cstdarg>
#include <cstring>

#include "gnu2win.h"

// The hidden header in front of the text.
struct CClibStringData {
    // Strings sharing the buffer. Negative: never shared and never freed by a
    // string (the shared empty string, or a buffer embedded in its owner).
    LONG nRefs;
    int nDataLength;   // text bytes (the text may hold zero bytes)
    int nAllocLength;  // room for text, not counting the terminator
    char* data() { return reinterpret_cast<char*>(this + 1); }
};
static_assert(sizeof(CClibStringData) == 12, "the header is three 32-bit fields");

// The shared empty string: references -1, length 0, capacity 0 and the
// terminating zero. Nothing ever writes to it.
struct CClibEmptyStringBuffer {
    CClibStringData header;
    char text[4];
};
extern CClibEmptyStringBuffer g_clibEmptyString;

class CClibString {
public:
    // The shared empty string.
    CClibString() : m_pchData(g_clibEmptyString.text) {}
    // Shares the source's buffer (one interlocked increment); a buffer that
    // is never shared is copied instead, up to its first zero byte.
    CClibString(const CClibString& src) : m_pchData(src.m_pchData) {
        CClibStringData* pSrc = src.GetData();
        if (__atomic_load_n(&pSrc->nRefs, __ATOMIC_ACQUIRE) >= 0) {
            InterlockedIncrement(&pSrc->nRefs);
        } else {
            m_pchData = g_clibEmptyString.text;
            CopyUnshared(src);
        }
    }
    // NULL or "" gives the empty string.
    CClibString(LPCSTR lpsz);
    // nLength bytes copied as they are (zero bytes kept).
    CClibString(LPCSTR lpch, int nLength);
    ~CClibString() {
        if (!IsSharedEmpty()) ReleaseData(GetData());
    }

    static CClibString FromCStr(LPCSTR lpsz) { return CClibString(lpsz); }
    static CClibString FromBytes(LPCSTR lpch, int nLength) { return CClibString(lpch, nLength); }
    // nIgnored is not used (callers pass 0).
    static CClibString FromFormat(int nIgnored, LPCSTR lpszFormat, ...)
        __attribute__((format(printf, 2, 3)));
    // A fresh buffer holding both parts; a NULL C string counts as "".
    static CClibString Concat(const CClibString& a, const CClibString& b);
    static CClibString ConcatCStr(const CClibString& a, LPCSTR lpsz);
    static CClibString CStrConcat(LPCSTR lpsz, const CClibString& b);
    // The UTF-8 form of a string held in code page nCodePage.
    static CClibString EncodeUtf8(const CClibString& src, UINT nCodePage);

    // Drops the reference and becomes the shared empty string.
    void Release();

    // Points the string at a buffer embedded in its owner, with room for
    // nCapacity characters and the terminator after the header; the string
    // must hold no text of its own yet. The string writes into that buffer
    // while a text fits and never shares or frees it: a copy of the string
    // gets a buffer of its own, and a longer text goes to an allocated one.
    // The owner keeps the buffer alive as long as the string.
    void UseEmbeddedBuffer(CClibStringData* pData, int nCapacity) {
        pData->nRefs = -1;
        pData->nDataLength = 0;
        pData->nAllocLength = nCapacity;
        pData->data()[0] = 0;
        m_pchData = pData->data();
    }

    // ---- Assignment and modification ----------------------------------
    CClibString& Assign(LPCSTR lpsz);
    CClibString& AssignCStr(LPCSTR lpsz) { return Assign(lpsz); }
    CClibString& AssignString(const CClibString& src);
    // nLength bytes copied as they are (zero bytes kept): in place while they
    // fit an unshared buffer (the embedded one included).
    CClibString& AssignRange(LPCSTR lpch, int nLength) {
        AssignCopy(lpch, nLength < 0 ? 0 : nLength);
        return *this;
    }
    // Shares the source's buffer also when this string writes into a buffer
    // embedded in its owner (the string then leaves that buffer); a source
    // that is never shared is copied, as by AssignString.
    CClibString& ShareString(const CClibString& src);
    CClibString& operator=(const CClibString& src) { return AssignString(src); }
    CClibString& operator=(LPCSTR lpsz) { return Assign(lpsz); }

    CClibString& AppendString(const CClibString& src) {
        ConcatInPlace(src.m_pchData, src.GetData()->nDataLength);
        return *this;
    }
    CClibString& AppendCStr(LPCSTR lpsz) {
        if (lpsz != nullptr) ConcatInPlace(lpsz, strlen(lpsz));
        return *this;
    }
    // Appends any byte, 0 included.
    CClibString& AppendChar(char ch) {
        ConcatInPlace(&ch, 1);
        return *this;
    }

    // Replaces the text by the formatted text; a failing formatter empties
    // the string. A formatted zero byte ends the text.
    CClibString& FormatV(LPCSTR lpszFormat, va_list args) __attribute__((format(printf, 2, 0)));
    CClibString& Format(LPCSTR lpszFormat, ...) __attribute__((format(printf, 2, 3)));

    CClibString& Empty();

    // Direct writing: a private buffer with room for at least nMinLength
    // characters (and the terminator). ReleaseBuffer sets the length (-1: the
    // C length of the text) and writes the terminator.
    char* GetBuffer(int nMinLength);
    void ReleaseBuffer(int nNewLength = -1);

    // Sets the text to nCount UTF-8 bytes converted into the code page.
    CClibString& AssignUtf8(LPCSTR lpUtf8, int nCount, UINT nCodePage);

    CClibString& TrimLeft();
    CClibString& TrimRight();
    // Removes the trailing characters whose first byte occurs in lpszSet.
    CClibString& TrimRightSet(LPCSTR lpszSet);

    // Replace every occurrence; results: the number replaced.
    int ReplaceChar(char chOld, char chNew);
    int Replace(LPCSTR lpszOld, LPCSTR lpszNew);

    // ---- Parts (bytes, not characters) --------------------------------
    CClibString SubString(int nFirst, int nCount) const;
    CClibString LeftPart(int nCount) const;
    CClibString RightPart(int nCount) const;

    // ---- Queries (on the text up to its first zero byte) ---------------
    int Find(char ch) const;
    int FindFrom(char ch, int nStart) const;
    int FindText(LPCSTR lpszSub) const;
    // h = h * 33 + c over the bytes read as signed chars, shifted right.
    UINT HashKey(UINT nShift) const;

    int GetLength() const { return GetData()->nDataLength; }
    BOOL IsEmpty() const { return GetData()->nDataLength == 0; }
    operator LPCSTR() const { return m_pchData; }
    LPCSTR GetText() const { return m_pchData; }
    CClibStringData* GetData() const { return reinterpret_cast<CClibStringData*>(m_pchData) - 1; }
    // TRUE when the string points at the shared empty buffer.
    BOOL IsSharedEmpty() const { return m_pchData == g_clibEmptyString.text; }

protected:
    // Points the string at a new buffer for nLength characters (references 1,
    // length nLength, terminator written). The previous buffer is not touched.
    // FALSE (the string left at the shared empty buffer) when no memory could
    // be had; 0 always gives the shared empty buffer.
    BOOL AllocBuffer(int nLength);
    // Drops one reference; the last one gives the buffer back.
    void ReleaseData();
    static void ReleaseData(CClibStringData* pData);
    // Takes a private copy when the buffer is shared. FALSE when no memory.
    BOOL CopyBeforeWrite();
    // Replaces the text by nLength bytes: in place (inline, the common case)
    // while they fit an unshared buffer, else in a new buffer.
    void AssignCopy(LPCSTR lpch, int nLength) {
        CClibStringData* pData = GetData();
        if (nLength <= pData->nAllocLength &&
            __atomic_load_n(&pData->nRefs, __ATOMIC_ACQUIRE) < 2) {
            if (IsSharedEmpty()) return;  // only a length of 0 fits, and it holds one
            memmove(m_pchData, lpch, static_cast<size_t>(nLength));
            pData->nDataLength = nLength;
            m_pchData[nLength] = 0;
            return;
        }
        AssignNewBuffer(lpch, nLength);
    }
    // Replaces the text by nLength bytes in a new buffer.
    void AssignNewBuffer(LPCSTR lpch, int nLength);
    // Appends nLength bytes: in place while they fit an unshared buffer.
    void ConcatInPlace(LPCSTR lpch, size_t nLength) {
        CClibStringData* pData = GetData();
        int nOldLen = pData->nDataLength;
        if (nLength - 1 < static_cast<size_t>(pData->nAllocLength - nOldLen) &&
            __atomic_load_n(&pData->nRefs, __ATOMIC_ACQUIRE) < 2) {
            // An addition taken from this string's own text lies before the
            // old end, so it never overlaps the place it goes to.
            memcpy(m_pchData + nOldLen, lpch, nLength);
            nOldLen += static_cast<int>(nLength);
            pData->nDataLength = nOldLen;
            m_pchData[nOldLen] = 0;
            return;
        }
        if (nLength != 0) ConcatRealloc(lpch, nLength);
    }
    // Appends into a new buffer of exactly the new length.
    void ConcatRealloc(LPCSTR lpch, size_t nLength);
    // Sets this (empty) string to the two parts joined.
    void ConcatCopy(LPCSTR lpch1, int nLength1, LPCSTR lpch2, int nLength2);
    // Cuts the final run of characters whose first byte matches.
    CClibString& TrimRightMatching(BOOL (*pfnMatch)(char, LPCSTR), LPCSTR lpszSet);
    // Copies a source whose buffer is never shared, up to its first zero.
    void CopyUnshared(const CClibString& src);

    char* m_pchData;
};

// Sets n raw string slots to the empty string / destroys n string slots, for
// containers that keep strings in raw memory.
void ConstructStringElements(CClibString* pElements, int nCount);
void DestructStringElements(CClibString* pElements, int nCount);

// Byte-wise equality of two texts up to their zeros (NULL counts as "").
BOOL StrKeyEquals(LPCSTR a, LPCSTR b);
BOOL StrKeyEquals2(LPCSTR a, LPCSTR b);

// The string hash of CClibString.HashKey on a C string (NULL hashes as "").
inline UINT ClibHashString(LPCSTR lpsz, UINT nShift) {
    UINT h = 0;
    if (lpsz != nullptr) {
        for (const signed char* p = reinterpret_cast<const signed char*>(lpsz); *p != 0; ++p) {
            h = h * 33u + static_cast<UINT>(static_cast<int>(*p));
        }
    }
    return h >> (nShift & 31u);
}

// Decodes percent escapes in place: "%" and two hex digits become one byte; a
// '%' not followed by two hex digits stays as it is. '+' is not touched.
void UrlDecodeInPlace(LPSTR lpsz);
