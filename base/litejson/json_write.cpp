// The text writer of JSON nodes: one value and its children into a caller's
// buffer, or only measured; the compact and indented renderings.
#include <cstdlib>
#include <cstring>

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

// Where the writer puts its text. Without a buffer it only measures, with
// the weights of an upper bound: a line break counts 8, a byte of a name or
// value text 4 (an escape takes at most 2), a null 16.
struct JsonOut {
    LPSTR lpBuffer;
    int nSize;
    int& rnPos;

    BOOL Put(LPCSTR lpText, int nLength) {
        if (lpBuffer == nullptr) {
            rnPos += nLength;
            return TRUE;
        }
        if (nLength > nSize - rnPos) return FALSE;
        memcpy(lpBuffer + rnPos, lpText, static_cast<size_t>(nLength));
        rnPos += nLength;
        return TRUE;
    }
    BOOL PutChar(char ch) {
        if (lpBuffer == nullptr) {
            ++rnPos;
            return TRUE;
        }
        if (rnPos >= nSize) return FALSE;
        lpBuffer[rnPos++] = ch;
        return TRUE;
    }
    BOOL LineBreak() {
        if (lpBuffer == nullptr) {
            rnPos += 8;
            return TRUE;
        }
        return Put("\r\n", 2);
    }
    BOOL Spaces(int nCount) {
        if (nCount <= 0) return TRUE;
        if (lpBuffer == nullptr) {
            rnPos += nCount;
            return TRUE;
        }
        if (nCount > nSize - rnPos) return FALSE;
        memset(lpBuffer + rnPos, ' ', static_cast<size_t>(nCount));
        rnPos += nCount;
        return TRUE;
    }
    BOOL Text(const CClibString& str) {
        if (lpBuffer == nullptr) {
            rnPos += 4 * str.GetLength();
            return TRUE;
        }
        return Put(str, str.GetLength());
    }
    BOOL Escaped(const CClibString& str) {
        if (lpBuffer == nullptr) {
            rnPos += 4 * str.GetLength();
            return TRUE;
        }
        // Most texts hold nothing to escape and are copied as they are.
        LPCSTR lpText = str;
        int nLength = str.GetLength();
        int i = 0;
        while (i < nLength && !kEscaped.table[static_cast<unsigned char>(lpText[i])]) ++i;
        if (i == nLength) return Put(lpText, nLength);
        int n = JsonEscape(str, lpBuffer + rnPos, nSize - rnPos);
        if (n < 0) return FALSE;
        rnPos += n;
        return TRUE;
    }
    BOOL Quoted(const CClibString& str) { return PutChar('"') && Escaped(str) && PutChar('"'); }
    BOOL Null() {
        if (lpBuffer == nullptr) {
            rnPos += 16;
            return TRUE;
        }
        return Put("null", 4);
    }
};

BOOL WriteValue(JsonOut& out, HJSONVARIANT hNode, int nDepth, int nFlags);

// One member or element: indentation, the quoted name of a member, the value,
// a comma when another follows, the line break.
BOOL WriteChild(JsonOut& out, HJSONVARIANT hChild, int nDepth, int nFlags, BOOL bObject,
                BOOL bLast) {
    BOOL bCompact = (nFlags & JSON_WRITE_COMPACT) != 0;
    if (!bCompact && !out.Spaces(2 * nDepth + 2)) return FALSE;
    if (bObject) {
        BOOL bName = hChild != nullptr ? out.Quoted(hChild->strName) : out.Put("\"\"", 2);
        if (!bName || !out.Put(": ", 2)) return FALSE;
    }
    if (!WriteValue(out, hChild, nDepth + 1, nFlags)) return FALSE;
    if (!bLast && !out.PutChar(',')) return FALSE;
    return bCompact || out.LineBreak();
}

// The members of an object or the elements of an array, between brackets.
// The writer only reads the tree, so it walks the containers directly.
BOOL WriteContainer(JsonOut& out, HJSONVARIANT hNode, int nDepth, int nFlags, BOOL bObject) {
    if (!out.PutChar(bObject ? '{' : '[')) return FALSE;
    if (!(nFlags & JSON_WRITE_COMPACT) && !out.LineBreak()) return FALSE;
    if (CClibPtrList* pList = hNode->pChildren != nullptr ? JsonListOf(hNode) : nullptr) {
        for (CClibPtrList::CNode* p = pList->m_pNodeHead; p != nullptr; p = p->pNext) {
            if (!WriteChild(out, static_cast<HJSONVARIANT>(p->data), nDepth, nFlags, TRUE,
                            p->pNext == nullptr)) {
                return FALSE;
            }
        }
    } else if (CClibPtrArray* pArray = hNode->pChildren != nullptr ? JsonArrayOf(hNode) : nullptr) {
        int nCount = pArray->GetSize();
        for (int i = 0; i < nCount; ++i) {
            if (!WriteChild(out, static_cast<HJSONVARIANT>((*pArray)[i]), nDepth, nFlags, FALSE,
                            i + 1 == nCount)) {
                return FALSE;
            }
        }
    }
    if (nFlags == 0 && !out.Spaces(2 * nDepth)) return FALSE;
    return out.PutChar(bObject ? '}' : ']');
}

BOOL WriteValue(JsonOut& out, HJSONVARIANT hNode, int nDepth, int nFlags) {
    switch (JsonTypeOf(hNode)) {
        case JT_STRING:
            return out.Quoted(hNode->strValue);
        case JT_BOOL:
        case JT_NUMBER:
            return out.Text(hNode->strValue);
        case JT_OBJECT:
            return WriteContainer(out, hNode, nDepth, nFlags, TRUE);
        case JT_ARRAY:
            return WriteContainer(out, hNode, nDepth, nFlags, FALSE);
        default:
            return out.Null();
    }
}

}  // namespace

BOOL JsonVariantWriteText(HJSONVARIANT hNode, int nDepth, int nFlags, LPSTR lpBuffer, int nSize,
                          int& rnPos) {
    JsonOut out = {lpBuffer, nSize, rnPos};
    return WriteValue(out, hNode, nDepth, nFlags);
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
