// The XML parser: elements, attributes in either quote, text, comments,
// CDATA sections, processing instructions and entity references, into the
// node tree. No document types, namespaces or validation: a DOCTYPE is read
// as an element named "!DOCTYPE" that is never closed, so it fails the load.
#include <strings.h>

#include <cstring>
#include <string>

#include "litexml/xml.h"

namespace {

// Character classes: blank (space, tab, CR, LF) and name delimiter (blanks
// and < > / ? = ").
struct ParseTables {
    bool bBlank[256];
    bool bDelim[256];
    ParseTables() {
        for (int i = 0; i < 256; ++i) {
            bBlank[i] = i == ' ' || i == '\t' || i == '\r' || i == '\n';
            bDelim[i] =
                bBlank[i] || i == '<' || i == '>' || i == '/' || i == '?' || i == '=' || i == '"';
        }
    }
};

const ParseTables g_tables;

inline bool XmlparseIsBlank(char c) { return g_tables.bBlank[static_cast<BYTE>(c)]; }
inline bool IsDelim(char c) { return g_tables.bDelim[static_cast<BYTE>(c)]; }

const char* Find(const char* p, const char* pEnd, const char* pszNeedle, size_t nNeedle) {
    if (static_cast<size_t>(pEnd - p) < nNeedle) return nullptr;
    const void* pHit = memmem(p, static_cast<size_t>(pEnd - p), pszNeedle, nNeedle);
    return static_cast<const char*>(pHit);
}

// Decoded texts: a range without '&' is used as it is; otherwise it is
// decoded into the scratch buffer. Names and attribute values keep at most
// 4095 bytes, texts are decoded whole.
class Decoder {
public:
    void Decode(const char* p, int nLength, bool bWhole, const char** ppOut, int* pnOut) {
        int nCap = bWhole ? nLength + 1 : 4096;
        if (memchr(p, '&', static_cast<size_t>(nLength)) == nullptr) {
            *ppOut = p;
            *pnOut = nLength < nCap ? nLength : nCap - 1;
            return;
        }
        if (static_cast<int>(m_buffer.size()) < nCap) m_buffer.resize(static_cast<size_t>(nCap));
        *pnOut = XmlDecodeEntities(m_buffer.data(), nCap, p, nLength);
        *ppOut = m_buffer.data();
    }

private:
    std::string m_buffer;
};

}  // namespace

int CXML::Parse(LPSTR lpszText, UINT nTextCodePage, UINT nDeclared, float fVersion) {
    DeleteNode(XMLNODE_DOCUMENT);
    m_nTextCodePage = nTextCodePage;
    m_nDeclaredEncoding = nDeclared;
    m_fVersion = fVersion;
    if (lpszText == nullptr) return 1;
    const char* p = lpszText;
    const char* const pEnd = lpszText + strlen(lpszText);
    HXMLNODE hParent = nullptr;
    HXMLNODE hLast = nullptr;
    Decoder nameDecoder;
    Decoder valueDecoder;
    const char* pOut;
    int nOut;

    for (;;) {
        while (p < pEnd && XmlparseIsBlank(*p)) ++p;
        if (p == pEnd) return hParent == nullptr ? 1 : 0;

        if (*p != '<') {
            // Text, up to the next tag; blanks at its end are cut.
            const char* pLt =
                static_cast<const char*>(memchr(p, '<', static_cast<size_t>(pEnd - p)));
            if (pLt == nullptr || hParent == nullptr) return 0;
            const char* pStop = pLt;
            while (pStop > p && XmlparseIsBlank(pStop[-1])) --pStop;
            nameDecoder.Decode(p, static_cast<int>(pStop - p), true, &pOut, &nOut);
            hLast = InsertChild(hParent, hLast, pOut, nOut, XMLNODE_TEXT);
            if (hLast == nullptr) return 0;
            p = pLt;
            continue;
        }

        if (p + 1 < pEnd && p[1] == '/') {
            // End tag: matched to the open element without regard to case.
            p += 2;
            while (p < pEnd && XmlparseIsBlank(*p)) ++p;
            if (p == pEnd || *p == '>') return 0;
            const char* pGt =
                static_cast<const char*>(memchr(p, '>', static_cast<size_t>(pEnd - p)));
            if (pGt == nullptr || hParent == nullptr) return 0;
            const char* pStop = pGt;
            while (pStop > p && XmlparseIsBlank(pStop[-1])) --pStop;
            nameDecoder.Decode(p, static_cast<int>(pStop - p), false, &pOut, &nOut);
            LPCSTR lpszOpen = hParent->name.m_pStr != nullptr ? hParent->name.m_pStr : "";
            if (strlen(lpszOpen) != static_cast<size_t>(nOut) ||
                strncasecmp(lpszOpen, pOut, static_cast<size_t>(nOut)) != 0) {
                return 0;
            }
            hLast = hParent;
            hParent = hParent->pParent;
            // Normally the closed element is the last child already; after a
            // second top-level element took the root element's place it may not be.
            while (hLast->pNext != nullptr) hLast = hLast->pNext;
            p = pGt + 1;
            continue;
        }

        if (pEnd - p >= 9 && strncasecmp(p, "<![CDATA[", 9) == 0) {
            const char* pClose = Find(p + 9, pEnd, "]]>", 3);
            if (pClose == nullptr) return 0;
            hLast = InsertChild(hParent, hLast, p + 9, static_cast<int>(pClose - (p + 9)),
                                XMLNODE_CDATA);
            if (hLast == nullptr) return 0;
            p = pClose + 3;
            continue;
        }
        if (pEnd - p >= 4 && memcmp(p, "<!--", 4) == 0) {
            const char* pClose = Find(p + 4, pEnd, "-->", 3);
            if (pClose == nullptr) return 0;
            hLast = InsertChild(hParent, hLast, p + 4, static_cast<int>(pClose - (p + 4)),
                                XMLNODE_COMMENT);
            if (hLast == nullptr) return 0;
            p = pClose + 3;
            continue;
        }

        // Start tag or processing instruction.
        bool bPI = p + 1 < pEnd && p[1] == '?';
        p += bPI ? 2 : 1;
        while (p < pEnd && XmlparseIsBlank(*p)) ++p;
        const char* pName = p;
        while (p < pEnd && !IsDelim(*p)) ++p;
        if (p == pEnd || p == pName) return 0;
        nameDecoder.Decode(pName, static_cast<int>(p - pName), false, &pOut, &nOut);
        HXMLNODE hNode;
        if (bPI) {
            hNode = InsertChild(hParent, hLast, pOut, nOut, XMLNODE_PI);
        } else {
            hNode = InsertChild(hParent, hLast, pOut, nOut, XMLNODE_OPEN);
            if (hNode != nullptr && hNode->nType != XMLNODE_OPEN) {
                // A second element at the document level takes the place of
                // the root element: what the earlier one held is replaced.
                DeleteNodeAndAttributes(hNode);
                hNode->nType = XMLNODE_OPEN;
            }
        }
        if (hNode == nullptr) return 0;

        HXMLATTRIB hPrevAttrib = nullptr;
        for (;;) {
            while (p < pEnd && XmlparseIsBlank(*p)) ++p;
            if (p == pEnd || IsDelim(*p)) break;
            const char* pAttrName = p;
            while (p < pEnd && !IsDelim(*p)) ++p;
            if (p == pEnd) return 0;
            const char* pAttrNameEnd = p;
            while (p < pEnd && XmlparseIsBlank(*p)) ++p;
            if (p == pEnd || *p != '=') return 0;
            ++p;
            while (p < pEnd && XmlparseIsBlank(*p)) ++p;
            if (p == pEnd || (*p != '"' && *p != '\'')) return 0;
            char cQuote = *p++;
            const char* pValue = p;
            const char* pClose =
                static_cast<const char*>(memchr(p, cQuote, static_cast<size_t>(pEnd - p)));
            if (pClose == nullptr) return 0;
            HXMLATTRIB hAttrib = NewAttribute(hNode, hPrevAttrib);
            if (hAttrib == nullptr) return 0;
            nameDecoder.Decode(pAttrName, static_cast<int>(pAttrNameEnd - pAttrName), false, &pOut,
                               &nOut);
            StoreStr(hAttrib->name, pOut, static_cast<size_t>(nOut));
            valueDecoder.Decode(pValue, static_cast<int>(pClose - pValue), false, &pOut, &nOut);
            StoreStr(hAttrib->value, pOut, static_cast<size_t>(nOut));
            hPrevAttrib = hAttrib;
            p = pClose + 1;
        }

        while (p < pEnd && XmlparseIsBlank(*p)) ++p;
        if (p == pEnd) return 0;
        if (*p == '?' && p + 1 < pEnd && p[1] == '>') {
            if (!bPI) return 0;
            p += 2;
            hLast = hNode;
            while (hLast->pNext != nullptr) hLast = hLast->pNext;
        } else if (*p == '/' && p + 1 < pEnd && p[1] == '>') {
            if (bPI) return 0;
            hNode->nType = XMLNODE_EMPTY;
            p += 2;
            hLast = hNode;
            while (hLast->pNext != nullptr) hLast = hLast->pNext;
        } else if (*p == '>') {
            if (bPI) return 0;
            hNode->nType = XMLNODE_ELEMENT;
            ++p;
            hParent = hNode;
            hLast = nullptr;
        } else {
            return 0;
        }
    }
}
