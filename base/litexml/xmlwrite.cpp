// Writing XML: the declaration, one line per node with tab indentation and
// CR LF ends, numeric references for control characters and markup, and the
// conversion into the file's code page.
#include <climits>
#include <cstring>
#include <string>

#include "codepage.h"
#include "litexml/xml.h"
#include "safevcrt.h"

namespace {

const char kXmlwriteSource[] = "litexml/xml";
const char kTabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";

// Copies what fits below the size and counts everything, so that the same
// walk both measures and writes.
class Sink {
public:
    Sink(char* pOut, int nSize, INT64 nPos)
        : m_pOut(pOut), m_nSize(pOut != nullptr ? nSize : 0), m_nPos(nPos) {}

    void Put(const char* p, size_t n) {
        if (m_nPos < m_nSize) {
            INT64 nRoom = m_nSize - m_nPos;
            memcpy(m_pOut + m_nPos, p,
                   static_cast<size_t>(n < static_cast<size_t>(nRoom) ? n : nRoom));
        }
        m_nPos += static_cast<INT64>(n);
    }
    void Put(const char* psz) { Put(psz, strlen(psz)); }

    // Plain runs are copied in one go; bytes flagged in the escape table
    // become their "&#NN;" reference.
    void PutEscaped(const char* psz) {
        const CXMLCodeTable& table = XmlCodeTable();
        const BYTE* p = reinterpret_cast<const BYTE*>(psz);
        for (;;) {
            const BYTE* pRun = p;
            while (*p != 0 && !table.m_bEscape[*p]) ++p;
            if (p != pRun) Put(reinterpret_cast<const char*>(pRun), static_cast<size_t>(p - pRun));
            if (*p == 0) return;
            Put(table.m_szReplace[*p], table.m_nReplaceLength[*p]);
            ++p;
        }
    }

    void Indent(int nDepth) {
        if (nDepth > 259) nDepth = 259;
        while (nDepth > 0) {
            int n = nDepth < 32 ? nDepth : 32;
            Put(kTabs, static_cast<size_t>(n));
            nDepth -= n;
        }
    }

    INT64 Pos() const { return m_nPos; }

private:
    char* m_pOut;
    INT64 m_nSize;
    INT64 m_nPos;
};

inline LPCSTR XmlwriteText(const XmlStr& s) { return s.m_pStr != nullptr ? s.m_pStr : ""; }

void PutAttributes(Sink& sink, HXMLNODE hNode) {
    for (HXMLATTRIB h = hNode->pFirstAttrib; h != nullptr; h = h->pNext) {
        // An attribute without a name has no form a reader takes: written,
        // it would make the whole file unreadable.
        if (XmlwriteText(h->name)[0] == '\0') continue;
        sink.Put(" ", 1);
        sink.PutEscaped(XmlwriteText(h->name));
        sink.Put("=\"", 2);
        sink.PutEscaped(XmlwriteText(h->value));
        sink.Put("\"", 1);
    }
}

// Writes the node's own line; true when its children follow on lines of
// their own (an element with content other than one text).
bool WriteOpen(Sink& sink, HXMLNODE hNode, int nDepth) {
    switch (hNode->nType) {
        case XMLNODE_PI:
            sink.Indent(nDepth);
            sink.Put("<?", 2);
            sink.PutEscaped(XmlwriteText(hNode->name));
            PutAttributes(sink, hNode);
            sink.Put("?>\r\n", 4);
            return false;
        case XMLNODE_EMPTY:
            sink.Indent(nDepth);
            sink.Put("<", 1);
            sink.PutEscaped(XmlwriteText(hNode->name));
            PutAttributes(sink, hNode);
            sink.Put("/>\r\n", 4);
            return false;
        case XMLNODE_ELEMENT: {
            HXMLNODE hChild = hNode->pFirstChild;
            sink.Indent(nDepth);
            sink.Put("<", 1);
            sink.PutEscaped(XmlwriteText(hNode->name));
            PutAttributes(sink, hNode);
            if (hChild == nullptr || (hChild->nType == XMLNODE_TEXT && hChild->pNext == nullptr)) {
                LPCSTR lpszText = hChild != nullptr ? XmlwriteText(hChild->name) : "";
                if (*lpszText == '\0') {
                    sink.Put("/>\r\n", 4);
                } else {
                    sink.Put(">", 1);
                    sink.PutEscaped(lpszText);
                    sink.Put("</", 2);
                    sink.PutEscaped(XmlwriteText(hNode->name));
                    sink.Put(">\r\n", 3);
                }
                return false;
            }
            sink.Put(">\r\n", 3);
            return true;
        }
        case XMLNODE_TEXT:
            sink.Indent(nDepth);
            sink.PutEscaped(XmlwriteText(hNode->name));
            sink.Put("\r\n", 2);
            return false;
        case XMLNODE_COMMENT:
            sink.Indent(nDepth);
            sink.Put("<!--", 4);
            sink.Put(XmlwriteText(hNode->name));
            sink.Put("-->\r\n", 5);
            return false;
        case XMLNODE_CDATA:
            sink.Indent(nDepth);
            sink.Put("<![CDATA[", 9);
            sink.Put(XmlwriteText(hNode->name));
            sink.Put("]]>\r\n", 5);
            return false;
        default:
            return false;
    }
}

void WriteClose(Sink& sink, HXMLNODE hNode, int nDepth) {
    sink.Indent(nDepth);
    sink.Put("</", 2);
    sink.PutEscaped(XmlwriteText(hNode->name));
    sink.Put(">\r\n", 3);
}

// The whole document level, in order.
INT64 WriteDocument(CXML* pDoc, char* pOut, int nSize) {
    INT64 nPos = 0;
    for (HXMLNODE h = pDoc->GetFirstChild(nullptr); h != nullptr; h = h->pNext) {
        pDoc->WriteNode(h, pOut, nSize, &nPos, 0);
    }
    return nPos;
}

}  // namespace

void CXML::WriteNode(HXMLNODE hNode, LPSTR lpOut, int nSize, INT64* pnPos, int nDepth) {
    if (hNode == nullptr || pnPos == nullptr) return;
    Sink sink(lpOut, nSize, *pnPos);
    // A walk along the parent links instead of recursion, so that the depth
    // of a tree is not limited by the stack.
    HXMLNODE hCur = hNode;
    for (;;) {
        if (WriteOpen(sink, hCur, nDepth)) {
            hCur = hCur->pFirstChild;
            ++nDepth;
            continue;
        }
        while (hCur != hNode && hCur->pNext == nullptr) {
            hCur = hCur->pParent;
            --nDepth;
            WriteClose(sink, hCur, nDepth);
        }
        if (hCur == hNode) break;
        hCur = hCur->pNext;
    }
    *pnPos = sink.Pos();
}

int CXML::SaveToBuffer(LPSTR lpBuffer, int nSize, int* pnLength, UINT nInternalCodePage,
                       UINT nFileCodePage) {
    HXMLNODE hDecl = GetItemByPath("xml", XMLNODE_PI, XMLADD_FIRST);
    if (hDecl != nullptr) {
        char szVersion[32];
        SafeSnprintf(szVersion, sizeof(szVersion), "%.1f", static_cast<double>(m_fVersion));
        SetAttribute(hDecl, "version", szVersion);
        SetAttribute(hDecl, "encoding", XmlEncodingName(nFileCodePage));
    }
    bool bUtf8 = nFileCodePage == CP_UTF7 || nFileCodePage == 65001;
    bool bUtf16 = nFileCodePage == CP_UTF16LE || nFileCodePage == CP_UTF16BE;
    INT64 nCount = WriteDocument(this, nullptr, 0);
    INT64 nNeed = bUtf8 ? nCount * 2 + 2 : bUtf16 ? (nCount + 1) * 2 + 2 : nCount + 1;
    if (nNeed > INT_MAX) return 0;
    if (!bUtf8 && !bUtf16) {
        if (lpBuffer == nullptr || nSize == 0) {
            if (pnLength != nullptr) *pnLength = static_cast<int>(nNeed);
            return 1;
        }
        if (nSize < 0) return 0;
        WriteDocument(this, lpBuffer, nSize);
        if (pnLength != nullptr) *pnLength = static_cast<int>(nCount);
        ConvertScript(lpBuffer, nSize, nInternalCodePage, FALSE);
        return 1;
    }
    // The text in UTF-16, the step before either Unicode file form.
    std::u16string units;
    auto toUnits = [&]() -> int {
        std::string work(static_cast<size_t>(nCount) + 1, '\0');
        WriteDocument(this, work.data(), static_cast<int>(nCount));
        ConvertScript(work.data(), static_cast<int>(work.size()), nInternalCodePage, FALSE);
        int nText = static_cast<int>(strlen(work.c_str()));
        int n = nText > 0
                    ? MultiByteToWideChar(nInternalCodePage, 0, work.data(), nText, nullptr, 0)
                    : 0;
        if (n < 1) return 0;
        units.assign(static_cast<size_t>(n), u'\0');
        return MultiByteToWideChar(nInternalCodePage, 0, work.data(), nText,
                                   reinterpret_cast<LPWSTR>(units.data()), n);
    };
    if (lpBuffer == nullptr || nSize == 0) {
        // Twice the byte count covers every character the code page maps,
        // but a byte it does not map becomes U+FFFD, three bytes in UTF-8:
        // then the exact length is asked for, so that a buffer of the
        // measured size always takes the text.
        if (bUtf8) {
            int nUnits = toUnits();
            int cb = nUnits > 0 ? WideCharToMultiByte(nFileCodePage, 0,
                                                      reinterpret_cast<LPCWSTR>(units.data()),
                                                      nUnits, nullptr, 0)
                                : 0;
            if (cb >= nNeed) nNeed = static_cast<INT64>(cb) + 1;
        }
        if (pnLength != nullptr) *pnLength = static_cast<int>(nNeed);
        return 1;
    }
    if (nSize < 0) return 0;
    int nUnits = toUnits();
    if (nUnits < 1) return 0;
    if (bUtf8) {
        int cb = WideCharToMultiByte(nFileCodePage, 0, reinterpret_cast<LPCWSTR>(units.data()),
                                     nUnits, nullptr, 0);
        if (cb < 1 || cb + 1 > nSize) return 0;
        cb = WideCharToMultiByte(nFileCodePage, 0, reinterpret_cast<LPCWSTR>(units.data()), nUnits,
                                 lpBuffer, cb);
        if (cb < 1) return 0;
        lpBuffer[cb] = '\0';
        if (pnLength != nullptr) *pnLength = cb;
        return 1;
    }
    CLIBVERIFY_AT(kXmlwriteSource, __LINE__, bUtf16,
                  "nFileCONVCodePage==CP_UTF16LE||nFileCONVCodePage==CP_UTF16BE");
    if (nSize < 3) return 0;
    if (2 * static_cast<INT64>(nUnits) + 4 > nSize) return 0;
    BYTE* pOut = reinterpret_cast<BYTE*>(lpBuffer);
    bool bBE = nFileCodePage == CP_UTF16BE;
    pOut[0] = bBE ? 0xFE : 0xFF;
    pOut[1] = bBE ? 0xFF : 0xFE;
    for (int i = 0; i < nUnits; ++i) {
        char16_t u = units[static_cast<size_t>(i)];
        pOut[2 + 2 * i] = static_cast<BYTE>(bBE ? u >> 8 : u & 0xFF);
        pOut[3 + 2 * i] = static_cast<BYTE>(bBE ? u & 0xFF : u >> 8);
    }
    if (pnLength != nullptr) *pnLength = 2 * nUnits + 2;
    return 1;
}
