// The value encoder and decoder of CIXCommon: interface hex escapes, the
// code-page step, secure values (length-prefixed block enciphered with the
// codec's block cipher), base64 and IX escaping, in that order.
//
// Work areas are sized from the call's lengths. Small ones sit in a fixed
// buffer on the stack; anything larger comes from the heap, so a large column
// never overflows the stack.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "bytereader.h"
#include "collection/allocfail.h"
#include "feature/iximplv2.h"
#include "hextext.h"
#include "ixfunc.h"

namespace {

// A work area of a given size: inline for small sizes, else on the heap.
class WorkArea {
public:
    explicit WorkArea(size_t size) {
        if (size <= sizeof(m_inline)) {
            m_p = m_inline;
        } else {
            m_heap = (BYTE*)ClibMalloc(size);
            m_p = m_heap;
        }
    }
    ~WorkArea() { free(m_heap); }
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;
    BYTE* Get() const { return m_p; }

private:
    BYTE m_inline[1024];
    BYTE* m_heap = nullptr;
    BYTE* m_p;
};

// Rewrites "\hh" sequences of an interface value into their bytes.
DWORD HexUnescape(const BYTE* lpIn, DWORD n, BYTE* lpOut) {
    DWORD o = 0;
    for (DWORD i = 0; i < n;) {
        int len = IXCharLength(lpIn, (int)i, (int)n);
        if (len > 1) {
            memcpy(lpOut + o, lpIn + i, (size_t)len);
            o += (DWORD)len;
            i += (DWORD)len;
        } else if (lpIn[i] == '\\') {
            // Any byte counts as a digit (HexDigitLoose); past the end reads 0.
            int h = HexDigitLoose(i + 1 < n ? lpIn[i + 1] : 0);
            int l = HexDigitLoose(i + 2 < n ? lpIn[i + 2] : 0);
            lpOut[o++] = (BYTE)((16 * h + l) & 0xFF);
            i += 3;
        } else {
            lpOut[o++] = lpIn[i++];
        }
    }
    return o;
}

// Writes control bytes and backslashes of a value as "\HH"; FALSE when the
// output would reach dwLimit bytes.
BOOL HexEscape(const BYTE* lpIn, DWORD n, BYTE* lpOut, DWORD dwLimit, DWORD* pdwOut) {
    DWORD o = 0;
    for (DWORD i = 0; i < n;) {
        int len = IXCharLength(lpIn, (int)i, (int)n);
        BYTE b = lpIn[i];
        bool escape = len == 1 && (b < 0x20 || b == '\\');
        DWORD need = escape ? 3 : (DWORD)len;
        if (o + need >= dwLimit) return FALSE;
        if (escape) {
            lpOut[o++] = '\\';
            HexEncode(&b, 1, reinterpret_cast<char*>(lpOut + o), true);
            o += 2;
        } else {
            memcpy(lpOut + o, lpIn + i, (size_t)len);
            o += (DWORD)len;
        }
        i += (DWORD)len;
    }
    *pdwOut = o;
    return TRUE;
}

constexpr DWORD kShortValue = 64;  // bytes decoded without library calls

// TRUE when any of the n bytes (n >= 8) is a backslash: eight bytes at a
// time, the last eight overlapping.
inline bool HasBackslash(const char* p, DWORD n) {
    auto has = [](const char* q) {
        uint64_t x;
        memcpy(&x, q, 8);
        x ^= 0x5C5C5C5C5C5C5C5Cull;  // a backslash becomes a zero byte
        return ((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull) != 0;
    };
    for (DWORD i = 0; i + 8 < n; i += 8) {
        if (has(p + i)) return true;
    }
    return has(p + n - 8);
}

// The same for 4 to 7 bytes: the first four and the last four.
inline bool HasBackslash4(const char* p, DWORD n) {
    auto has = [](const char* q) {
        uint32_t x;
        memcpy(&x, q, 4);
        x ^= 0x5C5C5C5Cu;
        return ((x - 0x01010101u) & ~x & 0x80808080u) != 0;
    };
    return has(p) || has(p + n - 4);
}

}  // namespace

// Unescapes straight into the output when no other step applies: the value
// is cut to the capacity, and the rest of the text is still checked so that
// an invalid escape anywhere fails as it would through the work areas.
BOOL IXPlainDecode(const char* lpText, DWORD dwLength, BYTE* lpOut, WORD wCapacity,
                   WORD* pwLength) {
    const char* p = lpText;
    const char* lpEnd = lpText + dwLength;
    DWORD n = 0;
    if (dwLength <= kShortValue && dwLength <= wCapacity) {
        // Most values are a few bytes long and hold no escape: such a value
        // is copied eight bytes at a time (the last eight overlapping), with
        // no library call; one with an escape is copied byte by byte.
        if (dwLength >= 8 && !HasBackslash(lpText, dwLength)) {
            IXCopyBytes(lpOut, lpText, dwLength);
            *pwLength = (WORD)dwLength;
            return TRUE;
        }
        if (dwLength >= 4 && dwLength < 8 && !HasBackslash4(lpText, dwLength)) {
            IXCopyBytes(lpOut, lpText, dwLength);
            *pwLength = (WORD)dwLength;
            return TRUE;
        }
        const BYTE* lpUnescape = IXUnescapeTable();
        for (; p < lpEnd; ++p) {
            BYTE b = (BYTE)*p;
            if (b == '\\') {
                b = p + 1 < lpEnd ? lpUnescape[(BYTE)p[1]] : 0xFF;
                if (b == 0xFF) {
                    IXTrace("CIXCommon::IXDecode:转义解码失败");
                    return FALSE;
                }
                ++p;
            }
            lpOut[n++] = b;
        }
        *pwLength = (WORD)n;
        return TRUE;
    }
    while (p < lpEnd) {
        const char* bs = (const char*)memchr(p, '\\', (size_t)(lpEnd - p));
        const char* lpRun = bs ? bs : lpEnd;
        DWORD dwRun = (DWORD)(lpRun - p);
        if (n < wCapacity) memcpy(lpOut + n, p, dwRun < wCapacity - n ? dwRun : wCapacity - n);
        n += dwRun;
        if (bs == nullptr) break;
        BYTE b = bs + 1 < lpEnd ? IXUnescapeChar((BYTE)bs[1]) : 0xFF;
        if (b == 0xFF) {
            IXTrace("CIXCommon::IXDecode:转义解码失败");
            return FALSE;
        }
        if (n < wCapacity) lpOut[n] = b;
        ++n;
        p = bs + 2;
    }
    *pwLength = (WORD)(n < wCapacity ? n : wCapacity);
    return TRUE;
}

BOOL CIXCommon::IXTryEncode(const BYTE* lpValue, WORD wLength, BOOL bSecure, BOOL bBase64,
                            BOOL bCodePage, char* lpOut, DWORD dwCapacity, DWORD* pdwWritten,
                            DWORD* pdwNeeded, DWORD* pdwFatal) {
    (void)bCodePage;  // the only code-page pair acted on changes no byte
    *pdwWritten = 0;
    *pdwNeeded = 0;
    DWORD dwLen = wLength;
    if (lpValue == nullptr) dwLen = 0;

    // One area holds every stage: the widest is base64 of the secure block.
    DWORD dwBlock = (dwLen + 2 + 7) & ~7u;
    DWORD dwBase64 = 4 * ((dwBlock + 2) / 3) + 1;
    DWORD dwStage = dwLen + 10 > dwBlock ? dwLen + 10 : dwBlock;
    WorkArea area((size_t)dwStage + dwBase64);
    if (area.Get() == nullptr) {
        *pdwFatal = 1;
        IXTrace("CIXCommon::IXTryEncode:内存分配失败");
        return FALSE;
    }
    BYTE* lpStage = area.Get();
    char* lpText = (char*)area.Get() + dwStage;
    const BYTE* lpCur = lpValue;

    if ((m_dwOpenMode & IX_OPEN_HEXESC) && dwLen > 0) {
        dwLen = HexUnescape(lpCur, dwLen, lpStage);
        lpCur = lpStage;
    }
    if (bSecure) {
        DWORD dwPadded = (dwLen + 2 + 7) & ~7u;
        // The value may already sit in the stage area (hex escapes only ever
        // shorten it), so it moves up before the prefix goes in front.
        memmove(lpStage + 2, lpCur, dwLen);
        lpStage[0] = (BYTE)(dwLen & 0xFF);
        lpStage[1] = (BYTE)(dwLen >> 8);
        memset(lpStage + 2 + dwLen, 0, dwPadded - dwLen - 2);
        if (!IXSecureEncrypt(lpStage, dwPadded)) {
            *pdwFatal = 2;
            IXTrace("CIXCommon::IXTryEncode:加密失败");
            return FALSE;
        }
        lpCur = lpStage;
        dwLen = dwPadded;
    }
    if (bBase64 && dwLen > 0) {
        int n = IXBase64Encode(lpCur, (int)dwLen, lpText, (int)dwBase64);
        if (n < 0) {
            *pdwFatal = 3;
            IXTrace("CIXCommon::IXTryEncode:BASE64编码失败");
            return FALSE;
        }
        lpCur = (const BYTE*)lpText;
        dwLen = (DWORD)n;
    }
    int nCapacity = dwCapacity > 0x7FFFFFFF ? 0x7FFFFFFF : (int)dwCapacity;
    int n = IXEscape(lpCur, (int)dwLen, lpOut, nCapacity);
    if (n < 0) {
        *pdwNeeded = 2 * dwLen;
        *pdwFatal = 4;
        IXTrace("CIXCommon::IXTryEncode:转义编码失败");
        return FALSE;
    }
    *pdwWritten = (DWORD)n;
    return TRUE;
}

BOOL CIXCommon::IXDecode(const char* lpText, DWORD dwLength, BOOL bSecure, BOOL bBase64,
                         BOOL bCodePage, BYTE* lpOut, WORD wCapacity, WORD* pwLength) {
    (void)bCodePage;  // the only code-page pair acted on changes no byte
    *pwLength = 0;
    if (!bSecure && !bBase64 && !(m_dwOpenMode & IX_OPEN_HEXESC))
        return IXPlainDecode(lpText, dwLength, lpOut, wCapacity, pwLength);
    uint64_t qwWork = (3 * (((uint64_t)dwLength * 3) / 2) + 11) / 8 * 8;
    if (qwWork > 0x7FFFFFF0) {
        IXTrace("CIXCommon::IXDecode:转义解码失败");
        return FALSE;
    }
    int nWork = (int)qwWork;
    WorkArea area1((size_t)nWork);
    WorkArea area2((size_t)nWork);
    BYTE* p1 = area1.Get();
    BYTE* p2 = area2.Get();
    if (p1 == nullptr || p2 == nullptr) {
        IXTrace("CIXCommon::IXDecode:内存分配失败");
        return FALSE;
    }

    int n = IXUnescape(lpText, (int)dwLength, p1, nWork);
    if (n < 0) {
        IXTrace("CIXCommon::IXDecode:转义解码失败");
        return FALSE;
    }
    BYTE* lpCur = p1;
    if (bBase64 && n > 0) {
        int m = IXBase64Decode((const char*)p1, n, p2, nWork);
        if (m < 0 || m > nWork) {
            IXTrace("CIXCommon::IXDecode:BASE64解码失败");
            return FALSE;
        }
        lpCur = p2;
        n = m;
    }
    if (bSecure) {
        if (n == 0 || n % 8 != 0) {
            IXTrace("CIXCommon::IXDecode:长度不正确,解密失败");
            return FALSE;
        }
        if (!IXSecureDecrypt(lpCur, (DWORD)n)) {
            IXTrace("CIXCommon::IXDecode:解密失败");
            return FALSE;
        }
        int nValue = CByteReader(lpCur, (size_t)n).U16At(0);
        // The prefix must lie within the deciphered block: a larger one would
        // hand out bytes that were never part of the value.
        if (nValue > n - 2) {
            IXTrace("CIXCommon::IXDecode:解密长度异常");
            return FALSE;
        }
        lpCur += 2;
        n = nValue;
    }
    if (m_dwOpenMode & IX_OPEN_HEXESC) {
        BYTE* lpOther = (lpCur >= p1 && lpCur < p1 + nWork) ? p2 : p1;
        DWORD dwOut = 0;
        if (!HexEscape(lpCur, (DWORD)n, lpOther, (DWORD)nWork, &dwOut)) {
            IXTrace("CIXCommon::IXDecode:字符串包含有太多转义字");
            return FALSE;
        }
        lpCur = lpOther;
        n = (int)dwOut;
    }
    int nCopy = n < wCapacity ? n : wCapacity;
    if (nCopy > 0) memcpy(lpOut, lpCur, (size_t)nCopy);
    *pwLength = (WORD)nCopy;
    return TRUE;
}
