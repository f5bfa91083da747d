// The JSON reader: code-page detection and conversion, and the lenient
// grammar (single-quoted strings, bare words as names and values, members
// without values, missing commas) that builds a node tree.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "codepage.h"
#include "litejson/json_node.h"
#include "litejson/json_pool.h"
#include "safevcrt.h"
#include "safevcrt_text.h"

// Where the reader stands in the text, the scratch buffers of escaped
// tokens (grown as needed, freed when the parse ends) and the names met
// that are too long for a node record's own room. The members of the
// records of an answer repeat their names; a name met again shares the
// buffer of the one kept instead of taking a buffer of its own, which also
// keeps one copy of it in the cache for the walks over the tree.
struct JsonParseState {
    static constexpr int kNameSlots = 32;

    const char* p;
    const char* end;
    char* lpRaw;
    int nRaw;
    char* lpUnescaped;
    int nUnescaped;
    CClibString astrNames[kNameSlots];
};

// One bare word or quoted token, as positions in the text. For quoted tokens
// the text lies between the quotes; the name form skips the blanks after the
// opening quote and the spaces at both ends.
struct JsonToken {
    const char* lpText;
    int nLength;
    const char* lpName;
    int nNameLength;
    BOOL bQuoted;
    BOOL bEscaped;
};

namespace {

enum : unsigned char { kBlank = 1, kWord = 2 };

// Blanks: space, tab, CR, LF. Bare words: letters and digits of the C
// locale, '-' and '.'.
struct CharClasses {
    unsigned char table[256];
    constexpr CharClasses() : table() {
        table[static_cast<unsigned char>(' ')] = kBlank;
        table[static_cast<unsigned char>('\t')] = kBlank;
        table[static_cast<unsigned char>('\r')] = kBlank;
        table[static_cast<unsigned char>('\n')] = kBlank;
        for (int c = '0'; c <= '9'; ++c) table[c] = kWord;
        for (int c = 'a'; c <= 'z'; ++c) table[c] = kWord;
        for (int c = 'A'; c <= 'Z'; ++c) table[c] = kWord;
        table[static_cast<unsigned char>('-')] = kWord;
        table[static_cast<unsigned char>('.')] = kWord;
    }
};
constexpr CharClasses kClasses;

inline BOOL IsBlank(char c) { return kClasses.table[static_cast<unsigned char>(c)] == kBlank; }
inline BOOL IsWordChar(char c) { return kClasses.table[static_cast<unsigned char>(c)] == kWord; }

inline void SkipBlanks(JsonParseState& st) {
    while (st.p < st.end && IsBlank(*st.p)) ++st.p;
}

// Grows a scratch buffer to at least nNeed bytes.
BOOL Reserve(char*& lpBuffer, int& nSize, int nNeed) {
    if (nNeed <= nSize) return TRUE;
    int nNew = nNeed < 256 ? 256 : nNeed;
    char* lpNew = static_cast<char*>(realloc(lpBuffer, static_cast<size_t>(nNew)));
    if (lpNew == nullptr) return FALSE;
    lpBuffer = lpNew;
    nSize = nNew;
    return TRUE;
}

// Sets the string to a name longer than a record's room: shared with the
// kept name of the same text, or kept in its slot for the names to come.
void AssignName(JsonParseState& st, CClibString& str, const char* lpText, int nLength) {
    UINT nHash = static_cast<UINT>(nLength) * 31u + static_cast<unsigned char>(lpText[0]) * 7u +
                 static_cast<unsigned char>(lpText[nLength / 2]) * 3u +
                 static_cast<unsigned char>(lpText[nLength - 1]);
    CClibString& strKept = st.astrNames[nHash % JsonParseState::kNameSlots];
    if (strKept.GetLength() == nLength &&
        memcmp(strKept.GetText(), lpText, static_cast<size_t>(nLength)) == 0) {
        str.ShareString(strKept);
        return;
    }
    str.AssignRange(lpText, nLength);
    strKept = str;
}

// Sets the string to a token's text (its name form or its value form),
// unescaped when it holds a backslash. The unescaped text may grow: a \u
// escape gives up to the bytes of one code-page character, so the buffer has
// three bytes per input byte and one.
BOOL TokenText(JsonParseState& st, const JsonToken& token, BOOL bName, CClibString& str) {
    const char* lpText = bName ? token.lpName : token.lpText;
    int nLength = bName ? token.nNameLength : token.nLength;
    if (!token.bEscaped || memchr(lpText, '\\', static_cast<size_t>(nLength)) == nullptr) {
        if (bName && nLength > kJsonNameRoom) {
            AssignName(st, str, lpText, nLength);
        } else {
            str.AssignRange(lpText, nLength);
        }
        return TRUE;
    }
    if (!Reserve(st.lpRaw, st.nRaw, nLength + 1) ||
        !Reserve(st.lpUnescaped, st.nUnescaped, 3 * nLength + 1)) {
        return FALSE;
    }
    memcpy(st.lpRaw, lpText, static_cast<size_t>(nLength));
    st.lpRaw[nLength] = '\0';
    JsonUnescape(st.lpRaw, st.lpUnescaped, 3 * nLength + 1);
    str.Assign(st.lpUnescaped);
    return TRUE;
}

// lpszWord is in lower case. Most words (numbers) differ in length or in
// their first letter, which is compared first.
inline BOOL WordEquals(const JsonToken& token, LPCSTR lpszWord, int nWordLength) {
    return token.nLength == nWordLength && (token.lpText[0] | 0x20) == lpszWord[0] &&
           strncasecmp(token.lpText, lpszWord, static_cast<size_t>(nWordLength)) == 0;
}

// The node of a value token: a quoted token is a string; a bare word is null,
// a boolean (true or false in any case, kept as written) or a number (any
// other word, kept as its text).
HJSONVARIANT ValueNode(JsonParseState& st, const JsonToken& token) {
    int nType = JT_STRING;
    if (!token.bQuoted) {
        if (WordEquals(token, "null", 4)) {
            nType = JT_NULL;
        } else if (WordEquals(token, "true", 4) || WordEquals(token, "false", 5)) {
            nType = JT_BOOL;
        } else {
            nType = JT_NUMBER;
        }
    }
    HJSONVARIANT hNode = JsonPoolNewNode();
    if (!CLIBVERIFY_AT(JSON_SOURCE, 1268, hNode != nullptr, "hJsonVariant!=NULL")) return nullptr;
    JsonVariantInit(hNode, nullptr, nType, 0);
    if (nType != JT_NULL && !TokenText(st, token, FALSE, hNode->strValue)) {
        JsonVariantRelease(hNode);
        return nullptr;
    }
    return hNode;
}

HJSONVARIANT NewNamedNode(JsonParseState& st, int nType, const JsonToken* pName) {
    HJSONVARIANT hNode = JsonPoolNewNode();
    if (!CLIBVERIFY_AT(JSON_SOURCE, 1268, hNode != nullptr, "hJsonVariant!=NULL")) return nullptr;
    JsonVariantInit(hNode, nullptr, nType, 0);
    if (pName != nullptr && !TokenText(st, *pName, TRUE, hNode->strName)) {
        JsonVariantRelease(hNode);
        return nullptr;
    }
    return hNode;
}

}  // namespace

BOOL CJson::ReadToken(JsonParseState& st, BOOL bName, JsonToken& token) {
    char chQuote = *st.p;
    token.bEscaped = FALSE;
    if (chQuote != '"' && chQuote != '\'') {
        const char* lpStart = st.p;
        if (!IsWordChar(*st.p)) return FALSE;
        while (st.p < st.end && IsWordChar(*st.p)) ++st.p;
        token.lpText = token.lpName = lpStart;
        token.nLength = token.nNameLength = static_cast<int>(st.p - lpStart);
        token.bQuoted = FALSE;
        return TRUE;
    }
    const char* lpStart = ++st.p;
    // A backslash makes the next character part of the text, so an escaped
    // quote does not end the token.
    const char* lpClose = nullptr;
    for (const char* s = lpStart;;) {
        const char* q =
            static_cast<const char*>(memchr(s, chQuote, static_cast<size_t>(st.end - s)));
        if (q == nullptr) return FALSE;
        const char* b = static_cast<const char*>(memchr(s, '\\', static_cast<size_t>(q - s)));
        if (b == nullptr) {
            lpClose = q;
            break;
        }
        token.bEscaped = TRUE;
        if (b + 1 >= st.end) return FALSE;
        s = b + 2;
        if (s > st.end) return FALSE;
    }
    token.lpText = lpStart;
    token.nLength = static_cast<int>(lpClose - lpStart);
    token.bQuoted = TRUE;
    st.p = lpClose + 1;
    // The name form: blanks after the opening quote skipped, spaces at both
    // ends removed.
    const char* lpName = lpStart;
    const char* lpNameEnd = lpClose;
    if (bName) {
        while (lpName < lpNameEnd && IsBlank(*lpName)) ++lpName;
        while (lpName < lpNameEnd && *lpName == ' ') ++lpName;
        while (lpNameEnd > lpName && lpNameEnd[-1] == ' ') --lpNameEnd;
    }
    token.lpName = lpName;
    token.nNameLength = static_cast<int>(lpNameEnd - lpName);
    return TRUE;
}

BOOL CJson::ParseItems(JsonParseState& st, HJSONVARIANT hContainer, HJSONVARIANT* phValue,
                       int nDepth) {
    BOOL bSingle = hContainer == nullptr;
    BOOL bObject = !bSingle && JsonTypeOf(hContainer) == JT_OBJECT;
    for (;;) {
        SkipBlanks(st);
        if (st.p >= st.end || *st.p == ']' || *st.p == '}') return TRUE;

        JsonToken name;
        BOOL bName = FALSE;
        if (!bSingle) {
            char c = *st.p;
            if (c != ',' && c != ':' && c != '[' && c != '{') {
                if (!ReadToken(st, TRUE, name)) return FALSE;
                bName = TRUE;
                SkipBlanks(st);
            }
            if (st.p < st.end && *st.p == ':') {
                ++st.p;
                SkipBlanks(st);
            }
        }

        char c = st.p < st.end ? *st.p : '\0';
        if (c == '\0' || c == ',' || c == ']' || c == '}') {
            // An item without a value.
            if (bSingle) return FALSE;
            HJSONVARIANT hNode = nullptr;
            if (bObject) {
                hNode = NewNamedNode(st, JT_NULL, bName ? &name : nullptr);
            } else if (!bName) {
                hNode = NewNamedNode(st, JT_NULL, nullptr);
            } else {
                // The token read as a name is the element's value; a quoted
                // one keeps its spaces, like every string value.
                hNode = ValueNode(st, name);
            }
            if (hNode != nullptr) JsonVariantAdoptChild(hContainer, hNode);
        } else if (c == '{' || c == '[') {
            if (bSingle || nDepth >= JSON_MAX_DEPTH) return FALSE;
            HJSONVARIANT hChild =
                NewNamedNode(st, c == '{' ? JT_OBJECT : JT_ARRAY, bName ? &name : nullptr);
            if (hChild == nullptr) return FALSE;
            // The container holds the child from now on.
            if (!JsonVariantAdoptChild(hContainer, hChild)) return FALSE;
            ++st.p;
            SkipBlanks(st);
            if (st.p >= st.end) return FALSE;
            if (!ParseItems(st, hChild, nullptr, nDepth + 1)) return FALSE;
            SkipBlanks(st);
            if (st.p >= st.end || *st.p != (c == '{' ? '}' : ']')) return FALSE;
            ++st.p;
            SkipBlanks(st);
        } else {
            JsonToken value;
            if (!ReadToken(st, FALSE, value)) return FALSE;
            HJSONVARIANT hNode = ValueNode(st, value);
            if (hNode != nullptr && bName && !TokenText(st, name, TRUE, hNode->strName)) {
                JsonVariantReleaseRef(hNode);
            }
            if (bSingle) {
                *phValue = hNode;
            } else if (hNode != nullptr) {
                JsonVariantAdoptChild(hContainer, hNode);
            }
        }

        SkipBlanks(st);
        if (st.p < st.end && *st.p == ',') {
            ++st.p;
            SkipBlanks(st);
            if (st.p >= st.end || *st.p == ']' || *st.p == '}') return FALSE;  // trailing comma
        }
        if (bSingle) return TRUE;
    }
}

BOOL CJson::ParseText(JsonParseState& st) {
    SkipBlanks(st);
    if (st.p < st.end && (*st.p == '{' || *st.p == '[')) {
        char chClose = *st.p == '{' ? '}' : ']';
        m_hRoot = JsonVariantNew(nullptr, nullptr, *st.p == '{' ? JT_OBJECT : JT_ARRAY);
        if (!CLIBVERIFY_AT(JSON_SOURCE, 1268, m_hRoot != nullptr, "hJsonVariant!=NULL")) {
            return FALSE;
        }
        ++st.p;
        SkipBlanks(st);
        if (st.p >= st.end) return FALSE;
        if (!ParseItems(st, m_hRoot, nullptr, 1)) return FALSE;
        SkipBlanks(st);
        if (st.p >= st.end || *st.p != chClose) return FALSE;
        ++st.p;
        SkipBlanks(st);
        return st.p == st.end;
    }
    if (st.p >= st.end) return FALSE;
    HJSONVARIANT hValue = nullptr;
    BOOL bOk = ParseItems(st, nullptr, &hValue, 0);
    m_hRoot = hValue;
    if (!bOk || hValue == nullptr) return FALSE;
    SkipBlanks(st);
    return st.p == st.end;
}

namespace {

// Code pages whose text is plain ASCII bytes for ASCII characters, so ASCII
// UTF-8 input needs no conversion into them.
BOOL IsAsciiCompatible(UINT nCodePage) {
    return nCodePage == 0 || nCodePage == 936 || nCodePage == 1252 || nCodePage == 54936 ||
           nCodePage == 65001;
}

BOOL IsAscii(const unsigned char* p, int n) {
    unsigned char bits = 0;
    for (int i = 0; i < n; ++i) bits |= p[i];
    return bits < 0x80;
}

// UTF-16 units into a new zero-terminated text of the code page; NULL when
// the conversion gives nothing. A code page takes at most 4 bytes per unit,
// so the text is converted once into a buffer of that size; only a buffer
// found full is measured and converted again.
char* FromUtf16(const WCHAR* lpUnits, int nUnits, UINT nCodePage, int& rnLength) {
    if (nUnits > 0 && nUnits < (INT_MAX - 1) / 4) {
        int nRoom = 4 * nUnits;
        char* lpText = static_cast<char*>(malloc(static_cast<size_t>(nRoom) + 1));
        if (lpText == nullptr) return nullptr;
        int nBytes = WideCharToMultiByte(nCodePage, 0, lpUnits, nUnits, lpText, nRoom);
        if (nBytes <= 0) {
            free(lpText);
            return nullptr;
        }
        if (nBytes < nRoom) {
            lpText[nBytes] = '\0';
            rnLength = nBytes;
            return lpText;
        }
        free(lpText);
    }
    int nBytes = WideCharToMultiByte(nCodePage, 0, lpUnits, nUnits, nullptr, 0);
    if (nBytes <= 0) return nullptr;
    char* lpText = static_cast<char*>(malloc(static_cast<size_t>(nBytes) + 1));
    if (lpText == nullptr) return nullptr;
    nBytes = WideCharToMultiByte(nCodePage, 0, lpUnits, nUnits, lpText, nBytes);
    if (nBytes <= 0) {
        free(lpText);
        return nullptr;
    }
    lpText[nBytes] = '\0';
    rnLength = nBytes;
    return lpText;
}

}  // namespace

BOOL CJson::Parse(LPCSTR lpText, int nLength, UINT nTextCodePage, UINT nCodePage) {
    JsonVariantReleaseRef(m_hRoot);
    if (lpText == nullptr || nLength <= 0) return FALSE;

    const unsigned char* b = reinterpret_cast<const unsigned char*>(lpText);
    enum { kAsIs, kUtf8, kUtf16LE, kUtf16BE } eInput = kAsIs;
    int nMark = 0;
    if (nLength >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        eInput = kUtf8;
        nMark = 3;
    } else if (nLength >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        eInput = kUtf16LE;
        nMark = 2;
    } else if (nLength >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        eInput = kUtf16BE;
        nMark = 2;
    } else if (nTextCodePage == 65001) {
        eInput = kUtf8;
    } else if (nTextCodePage == 1200) {
        eInput = kUtf16LE;
    } else if (nTextCodePage == 1201) {
        eInput = kUtf16BE;
    }

    const char* lpSource = lpText + nMark;
    int nSource = nLength - nMark;
    char* lpConverted = nullptr;
    if (eInput == kUtf8 && !(IsAsciiCompatible(nCodePage) && IsAscii(b + nMark, nSource))) {
        if (nSource < 1) return FALSE;
        // A UTF-8 byte gives at most one UTF-16 unit: one pass into a buffer
        // of that size, measured first only when that buffer comes back full.
        WCHAR* lpUnits = static_cast<WCHAR*>(malloc(sizeof(WCHAR) * static_cast<size_t>(nSource)));
        if (lpUnits == nullptr) return FALSE;
        int nUnits = MultiByteToWideChar(65001, 0, lpSource, nSource, lpUnits, nSource);
        if (nUnits >= nSource) {
            free(lpUnits);
            nUnits = MultiByteToWideChar(65001, 0, lpSource, nSource, nullptr, 0);
            if (nUnits <= 0) return FALSE;
            lpUnits = static_cast<WCHAR*>(malloc(sizeof(WCHAR) * static_cast<size_t>(nUnits)));
            if (lpUnits == nullptr) return FALSE;
            nUnits = MultiByteToWideChar(65001, 0, lpSource, nSource, lpUnits, nUnits);
        } else if (nUnits <= 0) {
            free(lpUnits);
            return FALSE;
        }
        lpConverted = nUnits > 0 ? FromUtf16(lpUnits, nUnits, nCodePage, nSource) : nullptr;
        free(lpUnits);
        if (lpConverted == nullptr) return FALSE;
        lpSource = lpConverted;
    } else if (eInput == kUtf16LE || eInput == kUtf16BE) {
        int nUnits = nSource / 2;
        if (nUnits < 1) return FALSE;
        WCHAR* lpUnits = static_cast<WCHAR*>(malloc(sizeof(WCHAR) * static_cast<size_t>(nUnits)));
        if (lpUnits == nullptr) return FALSE;
        const unsigned char* u = b + nMark;
        for (int i = 0; i < nUnits; ++i) {
            lpUnits[i] = eInput == kUtf16LE ? WCHAR(u[2 * i] | u[2 * i + 1] << 8)
                                            : WCHAR(u[2 * i] << 8 | u[2 * i + 1]);
        }
        lpConverted = FromUtf16(lpUnits, nUnits, nCodePage, nSource);
        free(lpUnits);
        if (lpConverted == nullptr) return FALSE;
        lpSource = lpConverted;
    }

    // The text ends at its first zero byte.
    JsonParseState st = {lpSource, lpSource + strnlen(lpSource, static_cast<size_t>(nSource)),
                         nullptr,  0,
                         nullptr,  0,
                         {}};
    BOOL bOk = ParseText(st);
    free(st.lpRaw);
    free(st.lpUnescaped);
    free(lpConverted);
    if (!bOk) JsonVariantReleaseRef(m_hRoot);
    return bOk;
}

HJSONVARIANT JsonVariantParse(LPCSTR lpszText, UINT nTextCodePage, UINT nCodePage) {
    if (lpszText == nullptr) return nullptr;
    CJson doc;
    if (!doc.Parse(lpszText, static_cast<int>(strlen(lpszText)), nTextCodePage, nCodePage)) {
        return nullptr;
    }
    return JsonVariantAddRef(doc.m_hRoot);
}
