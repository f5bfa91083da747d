// CXML's tree helpers: the root element, emptying, and the slash-path and
// n-th-child walkers. They reach the tree only through CXMLCore's operations.
#include <strings.h>

#include <cstring>
#include <string>

#include "litexml/xml.h"
#include "litexml/xmlpath.h"

namespace {

bool CountsByName(CXMLCore* pDoc, HXMLNODE h, LPCSTR lpszName) {
    DWORD nType = pDoc->GetNodeType(h);
    return nType != XMLNODE_COMMENT && nType != XMLNODE_CDATA &&
           strcasecmp(pDoc->GetNodeName(h), lpszName) == 0;
}

}  // namespace

CXML::CXML(LPCSTR lpszRootName, UINT nFileCodePage)
    : CXMLCore(lpszRootName),
      m_nFileCodePage(nFileCodePage),
      m_nTextCodePage(936),
      m_nDeclaredEncoding(65001),
      m_fVersion(1.0f) {}

HXMLNODE CXML::GetRootElement() {
    for (HXMLNODE h = GetFirstChild(nullptr); h != nullptr; h = GetNextSibling(h)) {
        DWORD nType = GetNodeType(h);
        if (nType != XMLNODE_PI && nType != XMLNODE_COMMENT && nType != XMLNODE_CDATA) return h;
    }
    return nullptr;
}

void CXML::Clear() { DeleteChildren(nullptr, nullptr); }

void CXML::ClearRoot() { DeleteChildren(GetRootElement(), nullptr); }

int CXML::DeleteNodeAndAttributes(HXMLNODE hNode) {
    DeleteChildren(hNode, nullptr);
    DeleteAllAttributes(hNode);
    return 1;
}

HXMLNODE CXML::GetItemByPathFrom(HXMLNODE hStart, LPCSTR lpszPath, BOOL bCreate) {
    if (lpszPath == nullptr) return nullptr;
    XmlPathSplitter split(lpszPath);
    HXMLNODE hCur = hStart;
    for (LPCSTR lpszPart = split.Next(); lpszPart != nullptr; lpszPart = split.Next()) {
        HXMLNODE hChild = FindChild(hCur, lpszPart);
        if (hChild == nullptr) {
            if (!bCreate) return nullptr;
            hChild = AddChild(hCur, lpszPart, XMLNODE_ELEMENT, 2);
            if (hChild == nullptr) return nullptr;
        }
        hCur = hChild;
    }
    return hCur;
}

HXMLNODE CXML::AddItemByPath(HXMLNODE hStart, LPCSTR lpszPath, DWORD nType, DWORD dwFlags) {
    if (lpszPath == nullptr) return nullptr;
    XmlPathSplitter split(lpszPath);
    HXMLNODE hCur = hStart;
    for (LPCSTR lpszPart = split.Next(); lpszPart != nullptr; lpszPart = split.Next()) {
        hCur = AddChild(hCur, lpszPart, nType, dwFlags);
        if (hCur == nullptr) return nullptr;
    }
    return hCur;
}

HXMLNODE CXML::GetNthChild(HXMLNODE hParent, LPCSTR lpszName, int nIndex, BOOL bCreate) {
    if (lpszName == nullptr || nIndex < 0) return nullptr;
    int nSeen = 0;
    HXMLNODE hLastOfName = nullptr;
    for (HXMLNODE h = GetFirstChild(hParent); h != nullptr; h = GetNextSibling(h)) {
        if (!CountsByName(this, h, lpszName)) continue;
        if (nSeen == nIndex) return h;
        ++nSeen;
        hLastOfName = h;
    }
    if (!bCreate) return nullptr;
    int nLength = static_cast<int>(strlen(lpszName));
    HXMLNODE hNode = nullptr;
    while (nSeen <= nIndex) {
        hNode = InsertChild(hParent, hLastOfName, lpszName, nLength, XMLNODE_ELEMENT);
        if (hNode == nullptr) return nullptr;
        hLastOfName = hNode;
        ++nSeen;
    }
    return hNode;
}
