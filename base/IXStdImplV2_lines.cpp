// CIXCommon: line searches and reading positions (the fixed lines, data rows,
// the attachment block at the end) and locating and decoding one column.
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "bytereader.h"
#include "feature/iximplv2.h"
#include "ixfunc.h"

namespace {

constexpr DWORD kReturnCapacity = 260;  // the return number column, with its NUL

// The bars, line-end bytes (cEol) and backslashes among the bytes at
// [p, p + 16) that lie before lpEnd, as bit masks (bit i for p[i]); nSpan is
// how many bytes they cover. Columns are short, so one span usually covers a
// few of them.
struct ByteMasks {
    unsigned nBars;
    unsigned nEols;
    unsigned nBackslashes;
    int nSpan;
};

inline ByteMasks ScanBytes(const char* p, const char* lpEnd, char cEol) {
#if defined(__SSE2__)
    if (lpEnd - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        return {(unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('|'))),
                (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(cEol))),
                (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))), 16};
    }
#endif
    int n = lpEnd - p < 16 ? (int)(lpEnd - p) : 16;
    ByteMasks m = {0, 0, 0, n};
    for (int i = 0; i < n; ++i) {
        if (p[i] == '|') m.nBars |= 1u << i;
        if (p[i] == cEol) m.nEols |= 1u << i;
        if (p[i] == '\\') m.nBackslashes |= 1u << i;
    }
    return m;
}

// The bars of a span that lie before the line's end: the bits of nBars below
// the first line end in nEols. With "\r\n" line ends (bPair) a carriage return
// not followed by a line feed is part of a value. *pbEnded tells whether the
// line ends in the span.
inline unsigned BarsBeforeLineEnd(const char* p, const char* lpEnd, unsigned nBars, unsigned nEols,
                                  bool bPair, bool* pbEnded) {
    for (; nEols != 0; nEols &= nEols - 1) {
        const int i = __builtin_ctz(nEols);
        if (bPair && !(p + i + 1 < lpEnd && p[i + 1] == '\n')) continue;  // a lone carriage return
        *pbEnded = true;
        return nBars & ((1u << i) - 1);
    }
    *pbEnded = false;
    return nBars;
}

}  // namespace

DWORD IXAttachmentStart(const char* lpText, DWORD dwLength) {
    if (lpText == nullptr || dwLength < 6 || (BYTE)lpText[dwLength - 1] != 0x0C) return dwLength;
    DWORD dwCount = CByteReader(lpText, dwLength).U32At(dwLength - 5);
    // A count that claims more than the text holds is no attachment block.
    if (dwCount == 0 || dwCount > dwLength - 6) return dwLength;
    return dwLength - dwCount - 6;
}

const char* CIXCommon::FindLineEnd(DWORD dwFrom, DWORD dwTo) const {
    if (m_lpBuffer == nullptr || dwFrom >= dwTo) return nullptr;
    const char* p = m_lpBuffer + dwFrom;
    const char* lpEnd = m_lpBuffer + dwTo;
    if (m_dwSpec & IX_SPEC_EOL_LF) return (const char*)memchr(p, '\n', (size_t)(lpEnd - p));
    if (m_dwSpec & IX_SPEC_EOL_CR) return (const char*)memchr(p, '\r', (size_t)(lpEnd - p));
    // "\r\n": look for the carriage return, then check the byte after it.
    while (p < lpEnd) {
        const char* cr = (const char*)memchr(p, '\r', (size_t)(lpEnd - p));
        if (cr == nullptr || cr + 1 >= lpEnd) return nullptr;
        if (cr[1] == '\n') return cr;
        p = cr + 1;
    }
    return nullptr;
}

BOOL CIXCommon::SkipLines(DWORD dwCount, DWORD* pdwOffset) const {
    if (m_lpBuffer == nullptr) return FALSE;
    int nEol = 0;
    IXLineEnd(m_dwSpec, &nEol);
    DWORD dwOffset = 0;
    for (DWORD i = 0; i < dwCount; ++i) {
        const char* p = FindLineEnd(dwOffset, m_dwLength);
        if (p == nullptr) return FALSE;
        dwOffset = (DWORD)(p - m_lpBuffer) + (DWORD)nEol;
    }
    *pdwOffset = dwOffset;
    return TRUE;
}

DWORD CIXCommon::ContentEnd() const {
    return m_bAttachAware ? IXAttachmentStart(m_lpBuffer, m_dwLength) : m_dwLength;
}

BOOL CIXCommon::HardSeekTo(DWORD dwLine) {
    if (m_lpBuffer == nullptr) {
        IXTrace("CIXCommon::HardSeekTo:缓冲区为空");
        return FALSE;
    }
    if (dwLine == 0) {
        m_dwLineOffset = 0;
        return TRUE;
    }
    DWORD dwOffset = 0;
    if (!SkipLines(dwLine, &dwOffset)) {
        IXTrace("CIXCommon::HardSeekTo:已经移动到了数据集尾部");
        return FALSE;
    }
    m_dwLineOffset = dwOffset;
    return !m_bAttachAware || dwOffset < ContentEnd();
}

BOOL CIXCommon::HardSeekToNext() {
    if (m_lpBuffer == nullptr) {
        IXTrace("CIXCommon::HardSeekToNext:缓冲区为空");
        return FALSE;
    }
    DWORD dwEnd = ContentEnd();
    if (m_dwLineOffset >= dwEnd) return FALSE;
    const char* p = FindLineEnd(m_dwLineOffset, m_dwLength);
    if (p == nullptr) {
        IXTrace("CIXCommon::HardSeekTo:已经移动到了数据集尾部");
        return FALSE;
    }
    int nEol = 0;
    IXLineEnd(m_dwSpec, &nEol);
    m_dwLineOffset = (DWORD)(p - m_lpBuffer) + (DWORD)nEol;
    return !m_bAttachAware || m_dwLineOffset < dwEnd;
}

BOOL CIXCommon::IsEmpty() {
    DWORD dwOffset = 0;
    if (!SkipLines(GetFixedLineCount(), &dwOffset)) return TRUE;
    return dwOffset >= ContentEnd();
}

char* CIXCommon::GetContentPtr() {
    DWORD dwOffset = 0;
    if (!SkipLines(GetFixedLineCount(), &dwOffset)) {
        IXTrace("CIXCommon::GetContentPtr:获取内容指针失败");
        return nullptr;
    }
    return m_lpBuffer + dwOffset;
}

// A column is the text between its bar and the one before it (the line start
// for the first), and its bar must come before the line's end. Values never
// hold raw bars or line-end bytes, so the bars of a line are read once, when
// one of its columns is first asked for, and its columns are then looked up.
__attribute__((always_inline)) inline BOOL CIXCommon::LocateColumn(int nPhyIndex,
                                                                   DWORD dwLineOffset,
                                                                   DWORD* pdwStart, DWORD* pdwEnd) {
    if (m_lpBuffer == nullptr) {
        IXTrace("CIXCommon::FindFieldByPhyIndex:缓冲区为空");
        return FALSE;
    }
    if (nPhyIndex < 0) return FALSE;
    const DWORD dwLine = LineAt(dwLineOffset);
    if (!BarsHold(dwLine)) ReadLineBars(dwLine);
    if (nPhyIndex < m_bars.wFound) {
        *pdwStart = m_bars.adwBar[nPhyIndex] + 1;
        *pdwEnd = m_bars.adwBar[nPhyIndex + 1];
        return TRUE;
    }
    // Fewer bars than kept: the line ends after the last of them.
    if (m_bars.wFound < kCachedBars) return FALSE;
    return ScanPastBars(nPhyIndex, pdwStart, pdwEnd);
}

BOOL CIXCommon::FindFieldByPhyIndex(int nPhyIndex, DWORD* pdwStart, DWORD* pdwEnd,
                                    DWORD dwLineOffset) {
    return LocateColumn(nPhyIndex, dwLineOffset, pdwStart, pdwEnd);
}

__attribute__((noinline)) void CIXCommon::ReadLineBars(DWORD dwLine) {
    ColumnBars& bars = m_bars;
    bars.lpBuffer = m_lpBuffer;
    bars.dwLength = m_dwLength;
    bars.dwLine = dwLine;
    bars.dwSpec = m_dwSpec;
    bars.adwBar[0] = dwLine - 1;
    const char cEol = (m_dwSpec & IX_SPEC_EOL_LF) ? '\n' : '\r';
    const bool bPair = !(m_dwSpec & (IX_SPEC_EOL_LF | IX_SPEC_EOL_CR));  // "\r\n"
    const char* lpText = m_lpBuffer + m_dwLength;
    int nFound = 0;
    uint64_t qwEscaped = 0;
    unsigned nPending = 0;  // 1: a backslash in the column being read, before this span
    bool bEnded = false;
    // Takes the lowest of nBars (bit i: the bar at dwSpan + i) and marks its
    // column escaped when its bit is in nEscaped. With nBars empty it writes
    // a value past the bars found but counts nothing, so that a few takes
    // need no branch.
    auto take = [&](unsigned& nBars, unsigned nEscaped, DWORD dwSpan) {
        const unsigned nBar = nBars & (0u - nBars);
        bars.adwBar[nFound + 1] = dwSpan + (DWORD)__builtin_ctz(nBars | 0x10000u);
        qwEscaped |= uint64_t((nEscaped & nBar) != 0) << nFound;
        nFound += nBar != 0;
        nBars ^= nBar;
    };
    for (const char* p = m_lpBuffer + dwLine; p < lpText && !bEnded;) {
        const ByteMasks m = ScanBytes(p, lpText, cEol);
        unsigned nBars =
            m.nEols == 0 ? m.nBars : BarsBeforeLineEnd(p, lpText, m.nBars, m.nEols, bPair, &bEnded);
        // The bars that end a column holding a backslash. With the masks
        // shifted up one bit (bit 0 for a backslash of an earlier span), a
        // backslash added to the bytes that are no bar carries up to the
        // next bar and sets it; a carry past the span is a backslash in the
        // column still being read.
        const unsigned nSum = (~(nBars << 1) & 0x1FFFFu) + ((m.nBackslashes << 1) | nPending);
        const unsigned nEscaped = (nSum & (nBars << 1)) >> 1;
        nPending = nSum >> 17;
        const DWORD dwSpan = (DWORD)(p - m_lpBuffer);
        p += m.nSpan;
        if (kCachedBars - nFound >= 16) {
            // All the span's bars fit. A span holds a bar or two as a rule:
            // two are taken without a branch, more in a loop.
            take(nBars, nEscaped, dwSpan);
            take(nBars, nEscaped, dwSpan);
            while (nBars != 0) take(nBars, nEscaped, dwSpan);
        } else {
            while (nBars != 0 && nFound < kCachedBars) take(nBars, nEscaped, dwSpan);
            if (nFound == kCachedBars) bEnded = true;
        }
    }
    bars.wFound = (WORD)nFound;
    bars.qwEscaped = qwEscaped;
}

__attribute__((noinline)) BOOL CIXCommon::ScanPastBars(int nPhyIndex, DWORD* pdwStart,
                                                       DWORD* pdwEnd) {
    const char cEol = (m_dwSpec & IX_SPEC_EOL_LF) ? '\n' : '\r';
    const bool bPair = !(m_dwSpec & (IX_SPEC_EOL_LF | IX_SPEC_EOL_CR));
    const char* lpText = m_lpBuffer + m_dwLength;
    int nBar = kCachedBars;
    DWORD dwPrev = m_bars.adwBar[kCachedBars];  // the bar before the column being read
    bool bEnded = false;
    for (const char* p = m_lpBuffer + dwPrev + 1; p < lpText && !bEnded;) {
        const ByteMasks m = ScanBytes(p, lpText, cEol);
        unsigned nBars = BarsBeforeLineEnd(p, lpText, m.nBars, m.nEols, bPair, &bEnded);
        for (; nBars != 0; nBars &= nBars - 1) {
            const DWORD dwBar = (DWORD)(p - m_lpBuffer) + (DWORD)__builtin_ctz(nBars);
            if (nBar == nPhyIndex) {
                *pdwStart = dwPrev + 1;
                *pdwEnd = dwBar;
                return TRUE;
            }
            ++nBar;
            dwPrev = dwBar;
        }
        p += m.nSpan;
    }
    return FALSE;  // the line or the text ends before the column's bar
}

BOOL CIXCommon::DecodeColumn(int nPhyIndex, DWORD dwStart, DWORD dwEnd, BOOL bSecure, BOOL bBase64,
                             BOOL bCodePage, BYTE* lpOut, WORD wCapacity, WORD* pwLength) {
    const char* lpText = m_lpBuffer + dwStart;
    const DWORD dwLength = dwEnd - dwStart;
    if (bSecure || bBase64 || (m_dwOpenMode & IX_OPEN_HEXESC))
        return IXDecode(lpText, dwLength, bSecure, bBase64, bCodePage, lpOut, wCapacity, pwLength);
    // Only unescaping applies: a column with no backslash is copied (cut to
    // the room, as the unescaper cuts it).
    if (nPhyIndex >= m_bars.wFound || ((m_bars.qwEscaped >> nPhyIndex) & 1))
        return IXPlainDecode(lpText, dwLength, lpOut, wCapacity, pwLength);
    const DWORD n = dwLength < wCapacity ? dwLength : wCapacity;
    IXCopyBytes(lpOut, lpText, n);
    *pwLength = (WORD)n;
    return TRUE;
}

char* CIXCommon::GetItemRawBinaryValueByPhyIndex(int nPhyIndex, char* lpOut, DWORD dwCapacity,
                                                 BOOL bSecure, DWORD dwLineOffset, BOOL bCodePage) {
    if (lpOut == nullptr || dwCapacity == 0) return nullptr;
    lpOut[0] = '\0';
    // Reading the columns of a row one after the other mostly lands here: a
    // column of the line whose bars are kept, holding no backslash and read
    // as plain text, is copied as it stands.
    const ColumnBars& bars = m_bars;
    if (!bSecure && !(m_dwOpenMode & IX_OPEN_HEXESC) && m_lpBuffer != nullptr &&
        (unsigned)nPhyIndex < bars.wFound && !((bars.qwEscaped >> nPhyIndex) & 1) &&
        BarsHold(LineAt(dwLineOffset))) {
        const DWORD dwStart = bars.adwBar[nPhyIndex] + 1;
        const DWORD dwLength = bars.adwBar[nPhyIndex + 1] - dwStart;
        const DWORD dwRoom = dwCapacity - 1 > 0xFFFF ? 0xFFFF : dwCapacity - 1;
        const DWORD n = dwLength < dwRoom ? dwLength : dwRoom;
        IXCopyBytes((BYTE*)lpOut, m_lpBuffer + dwStart, n);
        lpOut[n] = '\0';
        return lpOut;
    }
    return ReadColumnValue(nPhyIndex, lpOut, dwCapacity, bSecure, dwLineOffset, bCodePage);
}

__attribute__((noinline)) char* CIXCommon::ReadColumnValue(int nPhyIndex, char* lpOut,
                                                           DWORD dwCapacity, BOOL bSecure,
                                                           DWORD dwLineOffset, BOOL bCodePage) {
    DWORD dwStart = 0, dwEnd = 0;
    if (!LocateColumn(nPhyIndex, dwLineOffset, &dwStart, &dwEnd)) return nullptr;
    DWORD dwRoom = dwCapacity - 1;
    WORD wLen = 0;
    WORD wRoom = (WORD)(dwRoom > 0xFFFF ? 0xFFFF : dwRoom);
    // A value with no secure or hex-escape step is unescaped directly.
    BOOL bDecoded =
        !bSecure && !(m_dwOpenMode & IX_OPEN_HEXESC)
            ? IXPlainDecode(m_lpBuffer + dwStart, dwEnd - dwStart, (BYTE*)lpOut, wRoom, &wLen)
            : IXDecode(m_lpBuffer + dwStart, dwEnd - dwStart, bSecure, bSecure, bCodePage,
                       (BYTE*)lpOut, wRoom, &wLen);
    if (!bDecoded) {
        IXTrace("CIXCommon::GetItemRawBinaryValueByPhyIndex:编码失败");
        return nullptr;
    }
    lpOut[wLen] = '\0';
    return lpOut;
}

int CIXCommon::GetReturnNo() {
    if (!IsAnswer()) return -1;
    DWORD dwLine = 0;
    char szValue[kReturnCapacity];
    if (!SkipLines(IsVersion2() ? 1 : 0, &dwLine) ||
        GetItemRawBinaryValueByPhyIndex(0, szValue, sizeof(szValue), FALSE, dwLine, FALSE) ==
            nullptr) {
        IXTrace("CIXCommon::GetReturnNo:返回值字段不存在");
        return -1;
    }
    return (int)atol(szValue);
}
