// CIXCommon: line searches and reading positions (the fixed lines, data rows,
// the attachment block at the end) and locating and decoding one column.
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "feature/iximplv2.h"
#include "ixfunc.h"

namespace {

constexpr DWORD kReturnCapacity = 260;  // the return number column, with its NUL
constexpr int kBarsAhead = 6;           // bars kept past the column asked for

// The bars and line-end bytes (cEol) among the bytes at [p, p + 16) that lie
// before lpEnd, as a bit mask (bit i for p[i]); *pnSpan is how many bytes it
// covers. Columns are short, so one mask usually covers a few of them.
inline unsigned StopMask(const char* p, const char* lpEnd, char cEol, int* pnSpan) {
#if defined(__SSE2__)
    if (lpEnd - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        *pnSpan = 16;
        return (unsigned)_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('|')),
                                                        _mm_cmpeq_epi8(v, _mm_set1_epi8(cEol))));
    }
#endif
    int n = lpEnd - p < 16 ? (int)(lpEnd - p) : 16;
    unsigned nMask = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] == '|' || p[i] == cEol) nMask |= 1u << i;
    }
    *pnSpan = n;
    return nMask;
}

}  // namespace

DWORD IXAttachmentStart(const char* lpText, DWORD dwLength) {
    if (lpText == nullptr || dwLength < 6 || (BYTE)lpText[dwLength - 1] != 0x0C) return dwLength;
    const BYTE* p = (const BYTE*)lpText + dwLength - 5;
    DWORD dwCount = (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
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

BOOL CIXCommon::FindFieldByPhyIndex(int nPhyIndex, DWORD* pdwStart, DWORD* pdwEnd,
                                    DWORD dwLineOffset) {
    if (m_lpBuffer == nullptr) {
        IXTrace("CIXCommon::FindFieldByPhyIndex:缓冲区为空");
        return FALSE;
    }
    if (nPhyIndex < 0) return FALSE;
    DWORD dwLine = dwLineOffset == IX_CURRENT_LINE ? m_dwLineOffset : dwLineOffset;
    if (dwLine > m_dwLength) dwLine = m_dwLength;
    // A column is the text between its bar and the one before it (the line
    // start for the first), and its bar must come before the line's end.
    // Values never hold raw bars or line-end bytes, so the line is read from
    // its start only as far as the column; the bars met on the way are kept
    // for the next column of the same line.
    ColumnBars& bars = m_bars;
    if (bars.lpBuffer != m_lpBuffer || bars.dwLength != m_dwLength || bars.dwLine != dwLine ||
        bars.dwSpec != m_dwSpec) {
        bars.lpBuffer = m_lpBuffer;
        bars.dwLength = m_dwLength;
        bars.dwLine = dwLine;
        bars.dwSpec = m_dwSpec;
        bars.wFound = 0;
        bars.bEnded = false;
    }
    if (nPhyIndex < bars.wFound) {
        *pdwStart = nPhyIndex == 0 ? dwLine : bars.adwBar[nPhyIndex - 1] + 1;
        *pdwEnd = bars.adwBar[nPhyIndex];
        return TRUE;
    }
    return ScanForField(nPhyIndex, pdwStart, pdwEnd, dwLine);
}

__attribute__((noinline)) BOOL CIXCommon::ScanForField(int nPhyIndex, DWORD* pdwStart,
                                                       DWORD* pdwEnd, DWORD dwLine) {
    ColumnBars& bars = m_bars;
    // None when the line ended before the next bar.
    if (bars.bEnded && bars.wFound < kCachedBars) return FALSE;
    const char cEol = (m_dwSpec & IX_SPEC_EOL_LF) ? '\n' : '\r';
    const bool bPair = !(m_dwSpec & (IX_SPEC_EOL_LF | IX_SPEC_EOL_CR));  // "\r\n"
    const char* lpText = m_lpBuffer + m_dwLength;
    int nBar = bars.wFound;
    const char* p = m_lpBuffer + (nBar == 0 ? dwLine : bars.adwBar[nBar - 1] + 1);
    const char* lpPrev = p;  // start of the column being read
    bool bFound = false;
    int nAhead = 0;
    // The bars of a few columns after the one asked for are kept too, so
    // that reading the next columns of the row needs no scan.
    for (int nSpan = 0; p < lpText; p += nSpan) {
        for (unsigned nMask = StopMask(p, lpText, cEol, &nSpan); nMask != 0; nMask &= nMask - 1) {
            const char* q = p + __builtin_ctz(nMask);
            if (*q != '|') {
                if (bPair && !(q + 1 < lpText && q[1] == '\n')) continue;  // a lone carriage return
                // The line ends before the next bar.
                if (nBar <= kCachedBars) bars.bEnded = true;
                return bFound;
            }
            if (nBar < kCachedBars) {
                bars.adwBar[bars.wFound++] = (DWORD)(q - m_lpBuffer);
            } else if (bFound) {
                return TRUE;
            }
            if (nBar == nPhyIndex) {
                *pdwStart = (DWORD)(lpPrev - m_lpBuffer);
                *pdwEnd = (DWORD)(q - m_lpBuffer);
                bFound = true;
            } else if (bFound && ++nAhead == kBarsAhead) {
                return TRUE;
            }
            ++nBar;
            lpPrev = q + 1;
        }
    }
    // The text ended before the column's bar.
    if (nBar <= kCachedBars) bars.bEnded = true;
    return bFound;
}

char* CIXCommon::GetItemRawBinaryValueByPhyIndex(int nPhyIndex, char* lpOut, DWORD dwCapacity,
                                                 BOOL bSecure, DWORD dwLineOffset, BOOL bCodePage) {
    if (lpOut == nullptr || dwCapacity == 0) return nullptr;
    lpOut[0] = '\0';
    DWORD dwStart = 0, dwEnd = 0;
    if (!FindFieldByPhyIndex(nPhyIndex, &dwStart, &dwEnd, dwLineOffset)) return nullptr;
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
