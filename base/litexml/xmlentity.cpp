// Entity references: the reader's decoding, the writer's escape table, and
// the names of code pages in XML declarations.
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "hextext.h"
#include "litexml/xml.h"
#include "safevcrt.h"

namespace {

const char kXmlentitySource[] = "litexml/xml";

int HexDigit(char c) { return HexDigitValue(static_cast<unsigned char>(c)); }

struct NamedEntity {
    const char* pszRef;
    size_t nLength;
    char c;
};

const NamedEntity kNamed[] = {
    {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&amp;", 5, '&'}, {"&apos;", 6, '\''}, {"&quot;", 6, '"'},
};

struct EncodingName {
    const char* pszName;
    UINT nCodePage;
};

const EncodingName kEncodings[] = {
    {"UTF-7", CP_UTF7}, {"UTF-8", 65001}, {"UTF-16", CP_UTF16LE}, {"UNICODE", CP_UTF16BE},
    {"GBK", 936},       {"GB2312", 936},  {"GB18030", 936},       {"BIG5", 950},
};

}  // namespace

CXMLCodeTable::CXMLCodeTable() {
    for (int i = 0; i < 256; ++i) {
        m_bEscape[i] = (i >= 0x01 && i <= 0x1F) || i == '&' || i == '<' || i == '>' || i == '"';
        m_nReplaceLength[i] =
            static_cast<BYTE>(SafeSnprintf(m_szReplace[i], sizeof(m_szReplace[i]), "&#%d;", i));
    }
}

const CXMLCodeTable& XmlCodeTable() {
    static const CXMLCodeTable s_table;
    return s_table;
}

int XmlDecodeEntities(LPSTR lpszOut, int nOutSize, LPCSTR lpszIn, int nInLength) {
    if (lpszOut == nullptr || nOutSize < 1) return 0;
    if (lpszIn == nullptr || nInLength < 0) nInLength = 0;
    int o = 0;
    int i = 0;
    while (i < nInLength && o + 1 < nOutSize) {
        char c = lpszIn[i];
        if (c != '&') {
            // Copy the run up to the next reference in one go.
            const char* pAmp = static_cast<const char*>(
                memchr(lpszIn + i, '&', static_cast<size_t>(nInLength - i)));
            int nRun = (pAmp != nullptr ? static_cast<int>(pAmp - lpszIn) : nInLength) - i;
            if (nRun > nOutSize - 1 - o) nRun = nOutSize - 1 - o;
            memcpy(lpszOut + o, lpszIn + i, static_cast<size_t>(nRun));
            o += nRun;
            i += nRun;
            continue;
        }
        const char* pRef = lpszIn + i;
        const char* pSemi =
            static_cast<const char*>(memchr(pRef, ';', static_cast<size_t>(nInLength - i)));
        if (pSemi == nullptr) break;  // the text ends before a reference without ';'
        int nRef = static_cast<int>(pSemi - pRef) + 1;
        i += nRef;
        if (nRef < 4) continue;
        bool bNamed = false;
        for (const NamedEntity& e : kNamed) {
            if (static_cast<size_t>(nRef) == e.nLength &&
                strncasecmp(pRef, e.pszRef, e.nLength) == 0) {
                lpszOut[o++] = e.c;
                bNamed = true;
                break;
            }
        }
        if (bNamed || pRef[1] != '#') continue;
        if (nRef == 8 && (pRef[2] == 'x' || pRef[2] == 'X') && HexDigit(pRef[3]) >= 0 &&
            HexDigit(pRef[4]) >= 0 && HexDigit(pRef[5]) >= 0 && HexDigit(pRef[6]) >= 0) {
            // Four hex digits: one UTF-16 code unit, written as UTF-8.
            unsigned u = (HexDigit(pRef[3]) << 12) | (HexDigit(pRef[4]) << 8) |
                         (HexDigit(pRef[5]) << 4) | HexDigit(pRef[6]);
            if (o + 3 >= nOutSize) break;
            if (u < 0x80) {
                lpszOut[o++] = static_cast<char>(u);
            } else if (u < 0x800) {
                lpszOut[o++] = static_cast<char>(0xC0 | (u >> 6));
                lpszOut[o++] = static_cast<char>(0x80 | (u & 0x3F));
            } else {
                lpszOut[o++] = static_cast<char>(0xE0 | (u >> 12));
                lpszOut[o++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                lpszOut[o++] = static_cast<char>(0x80 | (u & 0x3F));
            }
            continue;
        }
        // Any other numeric reference is one byte: the decimal value modulo
        // 256 (the ';' ends the number).
        long nValue = strtol(pRef + 2, nullptr, 10);
        lpszOut[o++] = static_cast<char>(static_cast<unsigned long>(nValue) & 0xFF);
    }
    lpszOut[o] = '\0';
    return o;
}

int XmlEncodeEntities(LPSTR lpszOut, int nOutSize, LPCSTR lpszIn) {
    CLIBVERIFY_AT(kXmlentitySource, __LINE__, lpszOut != nullptr, "pszTemp!=NULL");
    CLIBVERIFY_AT(kXmlentitySource, __LINE__, nOutSize > 0, "cbTemp>0");
    CLIBVERIFY_AT(kXmlentitySource, __LINE__, lpszIn != nullptr, "pszIn!=NULL");
    if (lpszOut == nullptr || nOutSize < 1) return 0;
    int o = 0;
    if (lpszIn != nullptr) {
        const CXMLCodeTable& table = XmlCodeTable();
        for (const BYTE* p = reinterpret_cast<const BYTE*>(lpszIn); *p != 0; ++p) {
            if (table.m_bEscape[*p]) {
                if (nOutSize - o < 7) break;
                memcpy(lpszOut + o, table.m_szReplace[*p], table.m_nReplaceLength[*p]);
                o += table.m_nReplaceLength[*p];
            } else {
                if (nOutSize - o < 2) break;
                lpszOut[o++] = static_cast<char>(*p);
            }
        }
    }
    lpszOut[o] = '\0';
    return o;
}

LPCSTR XmlEncodingName(UINT nCodePage) {
    switch (nCodePage) {
        case CP_UTF7:
            return "UTF-7";
        case 65001:
            return "UTF-8";
        case CP_UTF16LE:
            return "UTF-16";
        case CP_UTF16BE:
            return "unicode";
        case 936:
            return "GB2312";
        case 950:
            return "BIG5";
        default:
            return "";
    }
}

UINT XmlEncodingCodePage(LPCSTR lpszName) {
    if (lpszName == nullptr) return 0;
    for (const EncodingName& e : kEncodings) {
        if (strcasecmp(lpszName, e.pszName) == 0) return e.nCodePage;
    }
    return 0;
}
