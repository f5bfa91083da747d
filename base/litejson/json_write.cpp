// The text writer of JSON nodes: one value and its children into a caller's
// buffer, or only measured; the compact and indented renderings.
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "litejson/json_node.h"
#include "safevcrt_text.h"

namespace {

// The bytes JsonEscape writes as an escape sequence, and the zero that ends
// the text it escapes.
struct EscapedBytes {
    bool table[256];
    constexpr EscapedBytes() : table() {
        const char szBytes[] = "\\\"/\b\t\n\f\r";
        for (char c : szBytes) table[static_cast<unsigned char>(c)] = true;  // with the zero
    }
};
constexpr EscapedBytes kEscaped;

// Copies n bytes (at least one T and at most two) as two overlapping T.
template <class T>
inline void CopyHalves(char* p, LPCSTR lpText, int n) {
    T a, b;
    memcpy(&a, lpText, sizeof(T));
    memcpy(&b, lpText + n - sizeof(T), sizeof(T));
    memcpy(p, &a, sizeof(T));
    memcpy(p + n - sizeof(T), &b, sizeof(T));
}

// Copies nLength bytes from lpText to p (same blocks as CopyPlainText).
inline void CopyText(char* p, LPCSTR lpText, int nLength) {
    if (nLength >= 16) {
        int i = 0;
        for (; i + 16 <= nLength; i += 16) memcpy(p + i, lpText + i, 16);
        if (i < nLength) memcpy(p + nLength - 16, lpText + nLength - 16, 16);
    } else if (nLength >= 8) {
        CopyHalves<UINT64>(p, lpText, nLength);
    } else if (nLength >= 4) {
        CopyHalves<UINT>(p, lpText, nLength);
    } else {
        for (int i = 0; i < nLength; ++i) p[i] = lpText[i];
    }
}

// Copies nLength bytes from lpText to p when none of them is one JsonEscape
// may change (the copy is then the escaped text), and tells whether it did.
// Bytes the escape keeps may also be refused, never the other way round.
// Nothing is written when the text is refused: the escape that follows then
// leaves the buffer as it alone would. Reads only the nLength bytes: blocks
// of 16 bytes, the last one overlapping its neighbour, and for short texts
// two overlapping halves.
inline bool CopyPlainText(char* p, LPCSTR lpText, int nLength) {
#if defined(__SSE2__)
    // Flags the bytes up to 13 (the zero and the control escapes among
    // them), the quote, the slash and the backslash.
    auto flagged = [](__m128i v) {
        __m128i m = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(13)), v);
        m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('"')));
        m = _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('/')));
        return _mm_or_si128(m, _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
    };
    if (nLength >= 16) {
        __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lpText + nLength - 16));
        m = flagged(m);
        for (int i = 0; i + 16 <= nLength; i += 16) {
            m = _mm_or_si128(
                m, flagged(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lpText + i))));
        }
        if (_mm_movemask_epi8(m) != 0) return false;
        CopyText(p, lpText, nLength);
        return true;
    }
    if (nLength >= 8) {
        __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(lpText));
        __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(lpText + nLength - 8));
        if (_mm_movemask_epi8(flagged(_mm_unpacklo_epi64(a, b))) != 0) return false;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), a);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p + nLength - 8), b);
        return true;
    }
    if (nLength >= 4) {
        int a, b;
        memcpy(&a, lpText, 4);
        memcpy(&b, lpText + nLength - 4, 4);
        __m128i v = _mm_unpacklo_epi32(_mm_cvtsi32_si128(a), _mm_cvtsi32_si128(b));
        if ((_mm_movemask_epi8(flagged(v)) & 0xFF) != 0) return false;
        CopyHalves<UINT>(p, lpText, nLength);
        return true;
    }
#endif
    for (int i = 0; i < nLength; ++i) {
        if (kEscaped.table[static_cast<unsigned char>(lpText[i])]) return false;
    }
    CopyText(p, lpText, nLength);
    return true;
}

// The measuring pass: an upper bound of the length, with the weights of the
// writer's contract: a line break counts 8, a byte of a name or value text 4
// (an escape takes at most 2), a null 16, every other byte as written.
int MeasureValue(HJSONVARIANT hNode, int nDepth, int nFlags);

int MeasureContainer(HJSONVARIANT hNode, int nDepth, int nFlags) {
    BOOL bCompact = (nFlags & JSON_WRITE_COMPACT) != 0;
    int nIndent = bCompact || 2 * nDepth + 2 <= 0 ? 0 : 2 * nDepth + 2;
    int nLineBreak = bCompact ? 0 : 8;
    int n = 2 + nLineBreak;  // the brackets and the line break after the opening one
    int nChildren = 0;
    JsonWalkChildren<false>(hNode, [&](HJSONVARIANT hChild, bool) {
        // Quotes, the name, ": ".
        if ((hNode->bType & JT_TYPEMASK) == JT_OBJECT) {
            n += 4 + (hChild != nullptr ? 4 * hChild->strName.GetLength() : 0);
        }
        n += MeasureValue(hChild, nDepth + 1, nFlags);
        ++nChildren;
        return true;
    });
    // Indentation, a line break and (but for the last) a comma per child.
    if (nChildren > 0) n += nChildren * (nIndent + nLineBreak + 1) - 1;
    if (nFlags == 0 && nDepth > 0) n += 2 * nDepth;
    return n;
}

int MeasureValue(HJSONVARIANT hNode, int nDepth, int nFlags) {
    switch (JsonTypeOf(hNode)) {
        case JT_STRING:
            return 2 + 4 * hNode->strValue.GetLength();
        case JT_BOOL:
        case JT_NUMBER:
            return 4 * hNode->strValue.GetLength();
        case JT_OBJECT:
            return MeasureContainer(hNode, nDepth, nFlags);
        case JT_ARRAY:
            return MeasureContainer(hNode, nDepth, nFlags);
        default:
            return 16;
    }
}

// The writing pass. Each step takes the place to write at and gives back
// the place after what it wrote, or NULL when the text does not fit; the
// failing step then leaves the place it stopped at in pStop. The place is
// kept in a local pointer, not in memory the written bytes could alias.
struct JsonSink {
    char* pEnd;
    char* pStop;

    char* Fail(char* p) {
        pStop = p;
        return nullptr;
    }
    char* Put(char* p, LPCSTR lpText, int nLength) {
        if (nLength > pEnd - p) return Fail(p);
        CopyText(p, lpText, nLength);
        return p + nLength;
    }
    char* PutChar(char* p, char ch) {
        if (p >= pEnd) return Fail(p);
        *p = ch;
        return p + 1;
    }
    char* Spaces(char* p, int nCount) {
        if (nCount <= 0) return p;
        if (nCount > pEnd - p) return Fail(p);
        memset(p, ' ', static_cast<size_t>(nCount));
        return p + nCount;
    }
    // The text with JsonEscape applied. Most texts hold nothing to escape and
    // are checked, then copied as they are.
    char* Escaped(char* p, const CClibString& str) {
        LPCSTR lpText = str;
        int nLength = str.GetLength();
        if (nLength <= pEnd - p) {
            if (CopyPlainText(p, lpText, nLength)) return p + nLength;
        } else {
            int i = 0;
            while (i < nLength && !kEscaped.table[static_cast<unsigned char>(lpText[i])]) ++i;
            if (i == nLength) return Fail(p);
        }
        int n = JsonEscape(str, p, static_cast<int>(pEnd - p));
        if (n < 0) return Fail(p);
        return p + n;
    }
    char* Quoted(char* p, const CClibString& str) {
        p = PutChar(p, '"');
        if (p != nullptr) p = Escaped(p, str);
        if (p != nullptr) p = PutChar(p, '"');
        return p;
    }
};

char* WriteValue(JsonSink& out, char* p, HJSONVARIANT hNode, int nDepth, int nFlags);

// A name or string text with JsonEscape applied, where there is room for
// the text escaped (twice its length).
__attribute__((always_inline)) inline char* EscapedUnchecked(char* p, const CClibString& str) {
    int nLength = str.GetLength();
    if (CopyPlainText(p, str, nLength)) return p + nLength;
    return p + JsonEscape(str, p, 2 * nLength);
}

// A member or element that is no container, where there is room for its
// longest rendering: written without checking the room at each step.
__attribute__((always_inline)) inline char* WriteLeafUnchecked(char* p, HJSONVARIANT hChild,
                                                               int nType, int nIndent,
                                                               BOOL bCompact, BOOL bObject,
                                                               BOOL bLast) {
    if (nIndent > 0) {
        memset(p, ' ', static_cast<size_t>(nIndent));
        p += nIndent;
    }
    if (bObject) {
        *p++ = '"';
        if (hChild != nullptr) p = EscapedUnchecked(p, hChild->strName);
        memcpy(p, "\": ", 3);
        p += 3;
    }
    if (nType == JT_STRING) {
        *p++ = '"';
        p = EscapedUnchecked(p, hChild->strValue);
        *p++ = '"';
    } else if (nType == JT_BOOL || nType == JT_NUMBER) {
        int nLength = hChild->strValue.GetLength();
        CopyText(p, hChild->strValue, nLength);
        p += nLength;
    } else {
        memcpy(p, "null", 4);
        p += 4;
    }
    if (!bLast) *p++ = ',';
    if (!bCompact) {
        memcpy(p, "\r\n", 2);
        p += 2;
    }
    return p;
}

// One member or element: indentation, the quoted name of a member, the value,
// a comma when another follows, the line break; each step checks the room.
char* WriteChild(JsonSink& out, char* p, HJSONVARIANT hChild, int nDepth, int nFlags, BOOL bObject,
                 BOOL bLast) {
    BOOL bCompact = (nFlags & JSON_WRITE_COMPACT) != 0;
    if (!bCompact && (p = out.Spaces(p, 2 * nDepth + 2)) == nullptr) return nullptr;
    if (bObject) {
        p = hChild != nullptr ? out.Quoted(p, hChild->strName) : out.Put(p, "\"\"", 2);
        if (p == nullptr || (p = out.Put(p, ": ", 2)) == nullptr) return nullptr;
    }
    if ((p = WriteValue(out, p, hChild, nDepth + 1, nFlags)) == nullptr) return nullptr;
    if (!bLast && (p = out.PutChar(p, ',')) == nullptr) return nullptr;
    return bCompact ? p : out.Put(p, "\r\n", 2);
}

// The members of an object or the elements of an array, between brackets.
// The writer only reads the tree, so it walks the containers directly.
char* WriteContainer(JsonSink& out, char* p, HJSONVARIANT hNode, int nDepth, int nFlags,
                     BOOL bObject) {
    if ((p = out.PutChar(p, bObject ? '{' : '[')) == nullptr) return nullptr;
    BOOL bCompact = (nFlags & JSON_WRITE_COMPACT) != 0;
    if (!bCompact && (p = out.Put(p, "\r\n", 2)) == nullptr) return nullptr;
    int nIndent = bCompact || 2 * nDepth + 2 <= 0 ? 0 : 2 * nDepth + 2;
    const char* pEnd = out.pEnd;
    bool bDone = JsonWalkChildren<true>(hNode, [&](HJSONVARIANT hChild, bool bLast) {
        int nType = JsonTypeOf(hChild);
        if (nType != JT_OBJECT && nType != JT_ARRAY) {
            // Most children are names and values: when the room left holds
            // their longest rendering, no step needs to check it.
            INT64 nBound = nIndent + 16;
            if (hChild != nullptr) {
                nBound += 2 * static_cast<INT64>(hChild->strValue.GetLength());
                if (bObject) nBound += 2 * static_cast<INT64>(hChild->strName.GetLength());
            }
            if (pEnd - p >= nBound) {
                p = WriteLeafUnchecked(p, hChild, nType, nIndent, bCompact, bObject, bLast);
                return true;
            }
        }
        p = WriteChild(out, p, hChild, nDepth, nFlags, bObject, bLast);
        return p != nullptr;
    });
    if (!bDone) return nullptr;
    if (nFlags == 0 && (p = out.Spaces(p, 2 * nDepth)) == nullptr) return nullptr;
    return out.PutChar(p, bObject ? '}' : ']');
}

char* WriteValue(JsonSink& out, char* p, HJSONVARIANT hNode, int nDepth, int nFlags) {
    switch (JsonTypeOf(hNode)) {
        case JT_STRING:
            return out.Quoted(p, hNode->strValue);
        case JT_BOOL:
        case JT_NUMBER:
            return out.Put(p, hNode->strValue, hNode->strValue.GetLength());
        case JT_OBJECT:
            return WriteContainer(out, p, hNode, nDepth, nFlags, TRUE);
        case JT_ARRAY:
            return WriteContainer(out, p, hNode, nDepth, nFlags, FALSE);
        default:
            return out.Put(p, "null", 4);
    }
}

}  // namespace

BOOL JsonVariantWriteText(HJSONVARIANT hNode, int nDepth, int nFlags, LPSTR lpBuffer, int nSize,
                          int& rnPos) {
    if (lpBuffer == nullptr) {
        rnPos += MeasureValue(hNode, nDepth, nFlags);
        return TRUE;
    }
    // A position past the size leaves less than no room: even an empty text
    // does not fit there.
    char* pStart = lpBuffer + rnPos;
    JsonSink out = {rnPos <= nSize ? lpBuffer + nSize : pStart - 1, nullptr};
    char* p = WriteValue(out, pStart, hNode, nDepth, nFlags);
    rnPos += static_cast<int>((p != nullptr ? p : out.pStop) - pStart);
    return p != nullptr;
}

int JsonVariantRender(HJSONVARIANT hNode, int nFlags, CClibString& strOut) {
    int nMeasure = 0;
    JsonVariantWriteText(hNode, 0, nFlags, nullptr, 0, nMeasure);
    char* lpBuffer = strOut.GetBuffer(nMeasure);
    if (lpBuffer == nullptr || strOut.GetData()->nAllocLength < nMeasure) {
        strOut.Empty();
        return 0;
    }
    int nWritten = 0;
    BOOL bOk = JsonVariantWriteText(hNode, 0, nFlags, lpBuffer, nMeasure, nWritten);
    strOut.ReleaseBuffer(bOk ? nWritten : 0);
    return bOk ? 1 : 0;
}

void JsonVariantWrite(CClibString& strOut, HJSONVARIANT hNode) {
    if (hNode == nullptr) {
        strOut.Empty();
        return;
    }
    switch (hNode->bType & JT_TYPEMASK) {
        case JT_OBJECT:
        case JT_ARRAY:
            JsonVariantRender(hNode, JSON_WRITE_COMPACT, strOut);
            return;
        case JT_STRING: {
            CClibString strText;
            int nLength = hNode->strValue.GetLength();
            char* lpBuffer = strText.GetBuffer(2 * nLength + 2);
            int n =
                lpBuffer == nullptr ? -1 : JsonEscape(hNode->strValue, lpBuffer + 1, 2 * nLength);
            if (n < 0) {
                strOut.Empty();
                return;
            }
            lpBuffer[0] = '"';
            lpBuffer[n + 1] = '"';
            strText.ReleaseBuffer(n + 2);
            strOut = strText;
            return;
        }
        case JT_BOOL:
            strOut.Assign(JsonVariantGetBool(hNode) ? "true" : "false");
            return;
        case JT_NUMBER:
            // Only the integer part: the decimals of a number are not written here.
            strOut.Format("%d", atoi(hNode->strValue));
            return;
        default:
            strOut.Assign("null");
            return;
    }
}
