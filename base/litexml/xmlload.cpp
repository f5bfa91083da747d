// Loading XML: files (plain or in the enciphered form), byte-order marks,
// the declaration's encoding, conversion into the caller's code page, and
// the simplified/traditional script step.
#include <strings.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bytereader.h"
#include "codepage.h"
#include "litexml/xml.h"
#include "safevcrt.h"

namespace {

std::atomic<PFNXMLDECIPHER> g_pfnDecipher{nullptr};

inline bool XmlloadIsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// UTF-16 units to the code page; empty when the conversion gives nothing.
std::string FromUtf16(const WCHAR* pUnits, int nUnits, UINT nCodePage) {
    std::string out;
    if (nUnits < 1) return out;
    int cb = WideCharToMultiByte(nCodePage, 0, pUnits, nUnits, nullptr, 0);
    if (cb < 1) return out;
    out.resize(static_cast<size_t>(cb));
    cb = WideCharToMultiByte(nCodePage, 0, pUnits, nUnits, out.data(), cb);
    out.resize(cb > 0 ? static_cast<size_t>(cb) : 0);
    return out;
}

// Bytes of a code page to UTF-16; empty when the conversion gives nothing.
std::u16string ToUtf16(const char* pText, int nLength, UINT nCodePage) {
    std::u16string out;
    if (nLength < 1) return out;
    int n = MultiByteToWideChar(nCodePage, 0, pText, nLength, nullptr, 0);
    if (n < 1) return out;
    out.resize(static_cast<size_t>(n));
    n = MultiByteToWideChar(nCodePage, 0, pText, nLength, reinterpret_cast<LPWSTR>(out.data()), n);
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// TRUE when converting the UTF-8 text to UTF-16 and back gives the same
// bytes, so the round trip can be skipped: every character is ASCII or a
// well-formed two- or three-byte sequence. Four-byte characters (written
// back as two surrogate halves), malformed or overlong sequences and a
// character cut by the end all change in the round trip.
bool Utf8RoundTripsUnchanged(const char* pText, size_t nLength) {
    const BYTE* p = reinterpret_cast<const BYTE*>(pText);
    const BYTE* const pEnd = p + nLength;
    while (p < pEnd) {
        if (pEnd - p >= 8) {
            UINT64 nBlock;
            memcpy(&nBlock, p, 8);
            if ((nBlock & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        BYTE b = *p;
        if (b < 0x80) {
            ++p;
        } else if (b >= 0xC2 && b < 0xE0) {
            if (pEnd - p < 2 || (p[1] & 0xC0) != 0x80) return false;
            p += 2;
        } else if (b >= 0xE0 && b < 0xF0) {
            if (pEnd - p < 3 || (p[1] & 0xC0) != 0x80 || (p[2] & 0xC0) != 0x80) return false;
            if (b == 0xE0 && p[1] < 0xA0) return false;  // overlong
            p += 3;
        } else {
            return false;
        }
    }
    return true;
}

// The text in the code page, through UTF-16 (empty when the conversion
// gives nothing); UTF-8 text that the round trip would not change is
// copied as it is.
std::string Utf8ToCodePage(const char* pText, int nLength, UINT nCodePage) {
    if (nLength > 0 && nCodePage == 65001 &&
        Utf8RoundTripsUnchanged(pText, static_cast<size_t>(nLength))) {
        return std::string(pText, static_cast<size_t>(nLength));
    }
    std::u16string units = ToUtf16(pText, nLength, 65001);
    if (units.empty()) return std::string();
    return FromUtf16(reinterpret_cast<const WCHAR*>(units.data()), static_cast<int>(units.size()),
                     nCodePage);
}

}  // namespace

PFNXMLDECIPHER XmlSetDecipher(PFNXMLDECIPHER pfnDecipher) {
    return g_pfnDecipher.exchange(pfnDecipher);
}

int CXML::LoadFromFile(LPCSTR lpszPath, LPCSTR lpszKey, UINT nCodePage) {
    if (lpszPath == nullptr) return 0;
    FILE* pFile = fopen(lpszPath, "rb");
    if (pFile == nullptr) return 0;
    INT64 nSize = GetFileSize(fileno(pFile));
    std::string data;
    bool bRead = nSize >= 0 && nSize < 0x7FFFFFFF;
    if (bRead) {
        data.resize(static_cast<size_t>(nSize));
        bRead = nSize == 0 || fread(data.data(), 1, data.size(), pFile) == data.size();
    }
    fclose(pFile);
    if (!bRead) return 0;
    if (lpszKey == nullptr) {
        return LoadFromBuffer(data.data(), static_cast<int>(data.size()), nCodePage);
    }
    // Enciphered form: a little-endian plain length, then the body in whole
    // 24-byte units of DES mode 3.
    if (data.size() < 4 || (data.size() - 4) % 24 != 0) return 0;
    UINT64 nPlain = CByteReader(data.data(), data.size()).U32At(0);
    UINT64 nBody = (nPlain + 23) / 24 * 24;
    if (nBody + 4 != data.size()) return 0;
    PFNXMLDECIPHER pfnDecipher = g_pfnDecipher.load();
    if (pfnDecipher == nullptr) return 0;
    BYTE* pBody = reinterpret_cast<BYTE*>(data.data()) + 4;
    if (!pfnDecipher(lpszKey, pBody, static_cast<DWORD>(nBody))) return 0;
    int nResult =
        LoadFromBuffer(reinterpret_cast<LPCSTR>(pBody), static_cast<int>(nPlain), nCodePage);
    // The deciphered text may be secret: do not leave it in freed memory.
    volatile char* pWipe = data.data();
    for (size_t i = 0; i < data.size(); ++i) pWipe[i] = 0;
    return nResult;
}

int CXML::LoadFromBuffer(LPCSTR lpszText, int nLength, UINT nCodePage) {
    DeleteChildren(nullptr, nullptr);
    if (lpszText == nullptr || nLength < 0) return 0;
    const BYTE* pBytes = reinterpret_cast<const BYTE*>(lpszText);
    std::string text;
    UINT nTextCodePage;
    UINT nDeclared;
    float fVersion = 1.0f;

    bool bBE = nLength >= 2 && pBytes[0] == 0xFE && pBytes[1] == 0xFF;
    bool bLE = nLength >= 2 && pBytes[0] == 0xFF && pBytes[1] == 0xFE;
    if (bBE || bLE) {
        int nUnits = (nLength - 2) / 2;
        if (nUnits < 1) return 0;
        std::u16string units(static_cast<size_t>(nUnits), u'\0');
        for (int i = 0; i < nUnits; ++i) {
            BYTE b0 = pBytes[2 + 2 * i];
            BYTE b1 = pBytes[3 + 2 * i];
            units[static_cast<size_t>(i)] =
                bBE ? static_cast<char16_t>((b0 << 8) | b1) : static_cast<char16_t>((b1 << 8) | b0);
        }
        text = FromUtf16(reinterpret_cast<const WCHAR*>(units.data()), nUnits, nCodePage);
        if (text.empty()) return 0;
        nDeclared = DetectDeclaration(text.c_str(), &fVersion);
        if (nDeclared != CP_UTF16LE && nDeclared != CP_UTF16BE) return 0;
        nTextCodePage = nCodePage;
    } else if (nLength >= 3 && pBytes[0] == 0xEF && pBytes[1] == 0xBB && pBytes[2] == 0xBF) {
        text = Utf8ToCodePage(lpszText + 3, nLength - 3, nCodePage);
        if (text.empty()) return 0;
        nDeclared = DetectDeclaration(text.c_str(), &fVersion);
        if (nDeclared != 65001) return 0;
        nTextCodePage = nCodePage;
    } else {
        text.assign(lpszText, static_cast<size_t>(nLength));
        nDeclared = DetectDeclaration(text.c_str(), &fVersion);
        if (nDeclared == 65001) {
            // Converted in place of the copy when the round trip changes it.
            if (text.empty() || nCodePage != 65001 ||
                !Utf8RoundTripsUnchanged(text.data(), text.size())) {
                text = Utf8ToCodePage(text.data(), static_cast<int>(text.size()), nCodePage);
            }
            if (text.empty()) return 0;
            nTextCodePage = nCodePage;
        } else if (nDeclared == CP_UTF7) {
            std::u16string units = ToUtf16(text.data(), static_cast<int>(text.size()), nDeclared);
            if (units.empty()) return 0;
            text = FromUtf16(reinterpret_cast<const WCHAR*>(units.data()),
                             static_cast<int>(units.size()), nCodePage);
            if (text.empty()) return 0;
            nTextCodePage = nCodePage;
        } else if (nDeclared == CP_UTF16LE || nDeclared == CP_UTF16BE) {
            return 0;  // UTF-16 needs its byte-order mark
        } else {
            nTextCodePage = nDeclared;
        }
    }
    ConvertScript(text.data(), static_cast<int>(text.size()) + 1, nTextCodePage, TRUE);
    if (!Parse(text.data(), nTextCodePage, nDeclared, fVersion)) {
        DeleteChildren(nullptr, nullptr);
        return 0;
    }
    return 1;
}

UINT CXML::DetectDeclaration(LPCSTR lpszText, float* pfVersion) {
    float fVersion = 1.0f;
    UINT nCodePage = 0;
    if (pfVersion != nullptr) *pfVersion = fVersion;
    if (lpszText == nullptr) return 0;
    const char* p = lpszText;
    while (XmlloadIsBlank(*p)) ++p;
    if (strncasecmp(p, "<?xml", 5) != 0 || !XmlloadIsBlank(p[5])) return 0;
    p += 5;
    for (;;) {
        while (XmlloadIsBlank(*p)) ++p;
        if (*p == '\0' || *p == '<' || *p == '>' || *p == '?') break;
        const char* pName = p;
        while (*p != '\0' && !XmlloadIsBlank(*p) && *p != '=') ++p;
        size_t nName = static_cast<size_t>(p - pName);
        while (XmlloadIsBlank(*p)) ++p;
        if (*p != '=') break;
        ++p;
        while (XmlloadIsBlank(*p)) ++p;
        if (*p != '"') break;
        ++p;
        const char* pValue = p;
        while (*p != '\0' && *p != '"') ++p;
        size_t nValue = static_cast<size_t>(p - pValue);
        bool bClosed = *p == '"';
        if (nName < 260 && nValue < 260) {
            std::string name(pName, nName);
            std::string value(pValue, nValue);
            if (strcasecmp(name.c_str(), "version") == 0) {
                fVersion = static_cast<float>(atof(value.c_str()));
            } else if (strcasecmp(name.c_str(), "encoding") == 0) {
                UINT nNamed = XmlEncodingCodePage(value.c_str());
                if (nNamed != 0) nCodePage = nNamed;
            }
        }
        if (!bClosed) break;
        ++p;
    }
    if (pfVersion != nullptr) *pfVersion = fVersion;
    return nCodePage;
}

void CXML::ConvertScript(LPSTR lpszText, int nSize, UINT nCodePage, BOOL bReading) {
    bool bSimplified = nCodePage == 936 && m_nFileCodePage == 950;
    bool bTraditional = nCodePage == 950 && m_nFileCodePage == 936;
    if (lpszText == nullptr || nSize < 1 || (!bSimplified && !bTraditional)) return;
    std::string out(static_cast<size_t>(nSize), '\0');
    bool bUseA = bSimplified == static_cast<bool>(bReading);
    // The buffer need not be terminated (a cut save): bound the text by it.
    int nLength = static_cast<int>(strnlen(lpszText, static_cast<size_t>(nSize)));
    if (nLength >= nSize) return;
    int n = bUseA ? ScriptConvertCopyA(lpszText, nLength, out.data(), nSize)
                  : ScriptConvertCopyB(lpszText, nLength, out.data(), nSize);
    if (n > 0 && n < nSize) memcpy(lpszText, out.data(), static_cast<size_t>(n) + 1);
}
