// The XML node tree: records from the three heaps, linking and unlinking,
// look-ups by name and path, attributes.
#include <strings.h>

#include <cstdlib>
#include <cstring>

#include "litexml/xml.h"
#include "litexml/xmlpath.h"
#include "safevcrt.h"

namespace {

const char kXmlcoreSource[] = "litexml/xml";

struct XmlGlobalHeaps {
    IHeapList* pNodes = nullptr;
    IHeapList* pAttribs = nullptr;
    IHeapList* pSmallStrs = nullptr;
    bool bValid = false;
};

XmlGlobalHeaps g_heaps;

void CreateHeaps(IHeapList** ppNodes, IHeapList** ppAttribs, IHeapList** ppStrs) {
    *ppNodes = THeapList::Create("XMLNODE", 0, 1, 128, sizeof(XMLNODE), 0, TRUE, nullptr);
    *ppAttribs = THeapList::Create("XMLATTRIB", 0, 1, 128, sizeof(XMLATTRIB), 0, TRUE, nullptr);
    *ppStrs = THeapList::Create("XMLSMALLSTR", 0, 1, 128, 16, 0, TRUE, nullptr);
}

// Builds the shared set on first use and releases it at exit, after every
// document made before it (statics are destroyed in reverse order).
struct XmlGlobalsLifetime {
    XmlGlobalsLifetime() { InitXmlGlobals(); }
    ~XmlGlobalsLifetime() { ReleaseGlobalXmlHeaps(); }
};

void EnsureXmlGlobals() { static XmlGlobalsLifetime s_lifetime; }

// Built at start-up as well, so that documents of any thread find it ready.
const bool g_bStarted = (EnsureXmlGlobals(), true);

inline LPCSTR Text(const XmlStr& s) { return s.m_pStr != nullptr ? s.m_pStr : ""; }

inline bool IsCommentOrCData(HXMLNODE h) {
    return h->nType == XMLNODE_COMMENT || h->nType == XMLNODE_CDATA;
}

inline bool NameEquals(const XmlStr& s, LPCSTR lpszName) {
    return strcasecmp(Text(s), lpszName) == 0;
}

}  // namespace

void InitXmlGlobals() {
    (void)g_bStarted;
    XmlCodeTable();
    if (g_heaps.bValid) return;
    CreateHeaps(&g_heaps.pNodes, &g_heaps.pAttribs, &g_heaps.pSmallStrs);
    g_heaps.bValid =
        g_heaps.pNodes != nullptr && g_heaps.pAttribs != nullptr && g_heaps.pSmallStrs != nullptr;
}

void ReleaseGlobalXmlHeaps() {
    g_heaps.bValid = false;
    THeapList::Release(g_heaps.pNodes);
    THeapList::Release(g_heaps.pAttribs);
    THeapList::Release(g_heaps.pSmallStrs);
    g_heaps = XmlGlobalHeaps();
}

// ---------------------------------------------------------------------------
// Construction and destruction

CXMLCore::CXMLCore(LPCSTR lpszRootName) : m_pFirstNode(nullptr), m_bOwnHeaps(false) {
    EnsureXmlGlobals();
    if (g_heaps.bValid) {
        m_pheapXmlNodes = g_heaps.pNodes;
        m_pheapXmlAttribs = g_heaps.pAttribs;
        m_pheapXmlSmallStrs = g_heaps.pSmallStrs;
    } else {
        CreateHeaps(&m_pheapXmlNodes, &m_pheapXmlAttribs, &m_pheapXmlSmallStrs);
        m_bOwnHeaps = true;
    }
    m_szRootName[0] = '\0';
    LPCSTR lpszName = lpszRootName != nullptr ? lpszRootName : "ROOT";
    SetRootName(lpszName, strlen(lpszName));
    AddChild(nullptr, m_szRootName, XMLNODE_ELEMENT, 2);
}

CXMLCore::~CXMLCore() {
    while (m_pFirstNode != nullptr) {
        HXMLNODE hNode = m_pFirstNode;
        m_pFirstNode = hNode->pNext;
        FreeNode(hNode);
    }
    if (m_bOwnHeaps) {
        THeapList::Release(m_pheapXmlNodes);
        THeapList::Release(m_pheapXmlAttribs);
        THeapList::Release(m_pheapXmlSmallStrs);
    }
}

// ---------------------------------------------------------------------------
// Records and texts

void CXMLCore::FreeStr(XmlStr& str) {
    if (str.m_pStr != nullptr) {
        if (str.m_bSmall) {
            if (m_pheapXmlSmallStrs != nullptr) m_pheapXmlSmallStrs->Free(str.m_pStr);
        } else {
            free(str.m_pStr);
        }
    }
    str.m_pStr = nullptr;
    str.m_bSmall = 0;
}

void CXMLCore::StoreStr(XmlStr& str, LPCSTR lpszText, size_t nLength) {
    // The new text is built before the old one goes, since the caller may
    // pass the old text (or a part of it) as the new one.
    char* pNew = nullptr;
    BYTE bSmall = 0;
    if (nLength < 16) {
        if (str.m_bSmall && str.m_pStr != nullptr) {
            // A short text replacing a short text keeps its slot.
            memmove(str.m_pStr, lpszText, nLength);
            str.m_pStr[nLength] = '\0';
            return;
        }
        pNew = m_pheapXmlSmallStrs != nullptr ? static_cast<char*>(m_pheapXmlSmallStrs->Alloc())
                                              : nullptr;
        if (pNew != nullptr) {
            bSmall = 1;
        } else {
            ClibVerifyFailed(kXmlcoreSource, __LINE__, "XmlStr.m_pStr");
        }
    }
    if (pNew == nullptr) pNew = static_cast<char*>(malloc(nLength + 1));
    if (pNew == nullptr) {
        ClibVerifyFailed(kXmlcoreSource, __LINE__, "XmlStr.m_pStr");
        return;
    }
    if (nLength != 0) memcpy(pNew, lpszText, nLength);
    pNew[nLength] = '\0';
    FreeStr(str);
    str.m_pStr = pNew;
    str.m_bSmall = bSmall;
}

HXMLNODE CXMLCore::NewNode(HXMLNODE hParent) {
    HXMLNODE hNode =
        m_pheapXmlNodes != nullptr ? static_cast<HXMLNODE>(m_pheapXmlNodes->Alloc()) : nullptr;
    if (hNode == nullptr) {
        ClibVerifyFailed(kXmlcoreSource, __LINE__, "pNode");
        return nullptr;
    }
    memset(hNode, 0, sizeof(XMLNODE));
    hNode->pParent = hParent;
    if (hParent != nullptr && m_pFirstNode == nullptr) {
        ClibVerifyFailed(kXmlcoreSource, __LINE__, "pParentNode==NULL");
    }
    return hNode;
}

void CXMLCore::FreeAttrib(HXMLATTRIB hAttrib) {
    FreeStr(hAttrib->name);
    FreeStr(hAttrib->value);
    m_pheapXmlAttribs->Free(hAttrib);
}

void CXMLCore::FreeNode(HXMLNODE hNode) {
    // Iterative, so that deeply nested trees cannot exhaust the stack: the
    // children of each freed node are spliced in front of the nodes pending.
    hNode->pNext = nullptr;
    HXMLNODE hPending = hNode;
    while (hPending != nullptr) {
        HXMLNODE hCur = hPending;
        hPending = hCur->pNext;
        if (hCur->pFirstChild != nullptr) {
            HXMLNODE hLast = hCur->pFirstChild;
            while (hLast->pNext != nullptr) hLast = hLast->pNext;
            hLast->pNext = hPending;
            hPending = hCur->pFirstChild;
        }
        HXMLATTRIB hAttrib = hCur->pFirstAttrib;
        while (hAttrib != nullptr) {
            HXMLATTRIB hNext = hAttrib->pNext;
            FreeAttrib(hAttrib);
            hAttrib = hNext;
        }
        FreeStr(hCur->name);
        m_pheapXmlNodes->Free(hCur);
    }
}

HXMLNODE CXMLCore::FindRootElement() {
    for (HXMLNODE h = m_pFirstNode; h != nullptr; h = h->pNext) {
        if (h->nType != XMLNODE_PI && !IsCommentOrCData(h)) return h;
    }
    return nullptr;
}

void CXMLCore::SetRootName(LPCSTR lpszName, size_t nLength) {
    if (nLength > 255) nLength = 255;
    memmove(m_szRootName, lpszName, nLength);
    m_szRootName[nLength] = '\0';
}

void CXMLCore::EnsureRoot() {
    if (m_pFirstNode == nullptr) AddChild(nullptr, m_szRootName, XMLNODE_ELEMENT, 2);
}

// ---------------------------------------------------------------------------
// Nodes

DWORD CXMLCore::GetNodeType(HXMLNODE hNode) {
    return hNode != nullptr ? hNode->nType : static_cast<DWORD>(-1);
}

LPCSTR CXMLCore::GetNodeName(HXMLNODE hNode) {
    return hNode != nullptr ? Text(hNode->name) : nullptr;
}

LPCSTR CXMLCore::GetNodeText(HXMLNODE hNode) {
    if (hNode == nullptr || hNode->pFirstChild == nullptr) return nullptr;
    if (hNode->pFirstChild->nType != XMLNODE_TEXT) return nullptr;
    return Text(hNode->pFirstChild->name);
}

HXMLNODE CXMLCore::GetParent(HXMLNODE hNode) { return hNode != nullptr ? hNode->pParent : nullptr; }

HXMLNODE CXMLCore::GetFirstChild(HXMLNODE hNode) {
    return hNode != nullptr ? hNode->pFirstChild : m_pFirstNode;
}

HXMLNODE CXMLCore::GetNextSibling(HXMLNODE hNode) {
    return hNode != nullptr ? hNode->pNext : nullptr;
}

HXMLNODE CXMLCore::FindChild(HXMLNODE hParent, LPCSTR lpszName) {
    if (lpszName == nullptr) return nullptr;
    for (HXMLNODE h = FirstLink(hParent); h != nullptr; h = h->pNext) {
        if (!IsCommentOrCData(h) && NameEquals(h->name, lpszName)) return h;
    }
    return nullptr;
}

HXMLNODE CXMLCore::AddChild(HXMLNODE hParent, LPCSTR lpszName, DWORD nType, DWORD dwFlags) {
    if (lpszName == nullptr) return nullptr;
    if (hParent != nullptr && (hParent->nType == XMLNODE_PI || hParent->nType == XMLNODE_TEXT)) {
        return nullptr;
    }
    if (hParent == nullptr && nType != XMLNODE_PI) {
        // The call names the root element: the document keeps one.
        dwFlags &= ~static_cast<DWORD>(XMLADD_NOFIND);
        SetRootName(lpszName, strlen(lpszName));
        HXMLNODE hRoot = FindRootElement();
        if (hRoot != nullptr && !NameEquals(hRoot->name, m_szRootName)) {
            StoreStr(hRoot->name, m_szRootName, strlen(m_szRootName));
        }
    }
    if (!(dwFlags & XMLADD_NOFIND)) {
        HXMLNODE hFound = FindChild(hParent, lpszName);
        if (hFound != nullptr) {
            if (dwFlags & XMLADD_EMPTY) {
                DeleteChildren(hFound, nullptr);
                DeleteAllAttributes(hFound);
            }
            return hFound;
        }
    }
    HXMLNODE hNode = NewNode(hParent);
    if (hNode == nullptr) return nullptr;
    HXMLNODE& hFirst = FirstLink(hParent);
    if ((dwFlags & XMLADD_FIRST) || hFirst == nullptr) {
        hNode->pNext = hFirst;
        hFirst = hNode;
    } else {
        HXMLNODE hLast = hFirst;
        while (hLast->pNext != nullptr) hLast = hLast->pNext;
        hLast->pNext = hNode;
    }
    StoreStr(hNode->name, lpszName, strlen(lpszName));
    hNode->nType = nType;
    if (hParent != nullptr && hParent->nType == XMLNODE_EMPTY) hParent->nType = XMLNODE_ELEMENT;
    return hNode;
}

HXMLNODE CXMLCore::InsertChild(HXMLNODE hParent, HXMLNODE hAfter, LPCSTR lpszText, int nLength,
                               DWORD nType) {
    size_t cb = (lpszText != nullptr && nLength > 0) ? static_cast<size_t>(nLength) : 0;
    if (hParent == nullptr && nType != XMLNODE_PI && nType != XMLNODE_COMMENT &&
        nType != XMLNODE_CDATA) {
        SetRootName(cb != 0 ? lpszText : "", cb);
        HXMLNODE hRoot = FindRootElement();
        if (hRoot != nullptr) {
            if (!NameEquals(hRoot->name, m_szRootName)) {
                StoreStr(hRoot->name, m_szRootName, strlen(m_szRootName));
            }
            return hRoot;
        }
    }
    HXMLNODE hNode = NewNode(hParent);
    if (hNode == nullptr) return nullptr;
    if (hAfter != nullptr) {
        hNode->pNext = hAfter->pNext;
        hAfter->pNext = hNode;
    } else {
        HXMLNODE& hFirst = FirstLink(hParent);
        hNode->pNext = hFirst;
        hFirst = hNode;
    }
    StoreStr(hNode->name, cb != 0 ? lpszText : "", cb);
    hNode->nType = nType;
    return hNode;
}

HXMLNODE CXMLCore::GetItemByPath(LPCSTR lpszPath, DWORD nType, DWORD dwFlags) {
    if (lpszPath == nullptr) return nullptr;
    XmlPathSplitter split(lpszPath);
    HXMLNODE hCur = split.FromRoot() ? FindChild(nullptr, m_szRootName) : nullptr;
    bool bCurCreated = false;
    for (LPCSTR lpszPart = split.Next(); lpszPart != nullptr; lpszPart = split.Next()) {
        HXMLNODE hChild = FindChild(hCur, lpszPart);
        if (hChild != nullptr) {
            hCur = hChild;
            bCurCreated = false;
            continue;
        }
        if (hCur != nullptr) {
            // A node made by this call becomes an element before it receives
            // a child; an existing node must already be one.
            if (bCurCreated) hCur->nType = XMLNODE_ELEMENT;
            if (hCur->nType != XMLNODE_ELEMENT) return nullptr;
        }
        HXMLNODE hNode = NewNode(hCur);
        if (hNode == nullptr) return nullptr;
        HXMLNODE& hFirst = FirstLink(hCur);
        if ((dwFlags & XMLADD_FIRST) || hFirst == nullptr) {
            hNode->pNext = hFirst;
            hFirst = hNode;
        } else if (nType != XMLNODE_PI) {
            HXMLNODE hLast = hFirst;
            while (hLast->pNext != nullptr) hLast = hLast->pNext;
            hLast->pNext = hNode;
        } else {
            // Processing instructions gather at the front, in their order.
            HXMLNODE hAt = hFirst;
            while (hAt->pNext != nullptr && hAt->pNext->nType == XMLNODE_PI) hAt = hAt->pNext;
            if (hAt->nType == XMLNODE_PI) {
                hNode->pNext = hAt->pNext;
                hAt->pNext = hNode;
            } else {
                hNode->pNext = hFirst;
                hFirst = hNode;
            }
        }
        StoreStr(hNode->name, lpszPart, strlen(lpszPart));
        hNode->nType = nType;
        hCur = hNode;
        bCurCreated = true;
    }
    return hCur;
}

HXMLNODE CXMLCore::FindItemByPath(LPCSTR lpszPath) {
    if (lpszPath == nullptr) return nullptr;
    XmlPathSplitter split(lpszPath);
    HXMLNODE hCur = split.FromRoot() ? FindChild(nullptr, m_szRootName) : nullptr;
    for (LPCSTR lpszPart = split.Next(); lpszPart != nullptr; lpszPart = split.Next()) {
        hCur = FindChild(hCur, lpszPart);
        if (hCur == nullptr) return nullptr;
    }
    return hCur;
}

int CXMLCore::DeleteNode(HXMLNODE hNode) {
    if (hNode == nullptr) return 0;
    if (hNode == XMLNODE_DOCUMENT) {
        DeleteChildren(nullptr, nullptr);
        while (m_pFirstNode != nullptr) {
            HXMLNODE h = m_pFirstNode;
            m_pFirstNode = h->pNext;
            FreeNode(h);
        }
        return 1;
    }
    HXMLNODE& hFirst = FirstLink(hNode->pParent);
    HXMLNODE hPrev = nullptr;
    HXMLNODE h = hFirst;
    while (h != nullptr && h != hNode) {
        hPrev = h;
        h = h->pNext;
    }
    // A handle that is not linked where its parent says is not ours to free.
    if (h == nullptr) return 0;
    if (hPrev != nullptr) {
        hPrev->pNext = hNode->pNext;
    } else {
        hFirst = hNode->pNext;
    }
    FreeNode(hNode);
    EnsureRoot();
    return 1;
}

int CXMLCore::DeleteChildren(HXMLNODE hParent, LPCSTR lpszName) {
    return DeleteMatching(hParent, lpszName, false, nullptr, nullptr);
}

int CXMLCore::DeleteChildrenByAttr(HXMLNODE hParent, LPCSTR lpszName, LPCSTR lpszAttrName,
                                   LPCSTR lpszValue) {
    return DeleteMatching(hParent, lpszName, true, lpszAttrName, lpszValue);
}

int CXMLCore::DeleteMatching(HXMLNODE hParent, LPCSTR lpszName, bool bByAttr, LPCSTR lpszAttrName,
                             LPCSTR lpszValue) {
    HXMLNODE& hFirst = FirstLink(hParent);
    HXMLNODE hPrev = nullptr;
    HXMLNODE h = hFirst;
    while (h != nullptr) {
        HXMLNODE hNext = h->pNext;
        bool bMatch = lpszName == nullptr || NameEquals(h->name, lpszName);
        if (bMatch && bByAttr) {
            HXMLATTRIB hAttrib = FindAttribute(h, lpszAttrName);
            bMatch = hAttrib != nullptr &&
                     (lpszValue == nullptr || NameEquals(hAttrib->value, lpszValue));
        }
        if (bMatch) {
            if (hPrev != nullptr) {
                hPrev->pNext = hNext;
            } else {
                hFirst = hNext;
            }
            FreeNode(h);
        } else {
            hPrev = h;
        }
        h = hNext;
    }
    EnsureRoot();
    return 1;
}

int CXMLCore::SetNodeText(HXMLNODE hNode, LPCSTR lpszText) {
    if (hNode == nullptr || lpszText == nullptr) return 0;
    HXMLNODE hChild = hNode->pFirstChild;
    if (hChild == nullptr) {
        hChild = NewNode(hNode);
        if (hChild == nullptr) return 0;
        hChild->nType = XMLNODE_TEXT;
        hNode->pFirstChild = hChild;
    } else if (hChild->nType != XMLNODE_TEXT) {
        return 0;
    }
    StoreStr(hChild->name, lpszText, strlen(lpszText));
    return 1;
}

int CXMLCore::SetNodeType(HXMLNODE hNode, DWORD nType) {
    if (hNode == nullptr) return 0;
    hNode->nType = nType;
    return 1;
}

int CXMLCore::UnwrapNode(HXMLNODE hNode) {
    if (hNode == nullptr || hNode->pParent == nullptr) return 0;
    if (hNode->pFirstChild != nullptr) {
        HXMLNODE hLast = nullptr;
        for (HXMLNODE h = hNode->pFirstChild; h != nullptr; h = h->pNext) {
            h->pParent = hNode->pParent;
            hLast = h;
        }
        hLast->pNext = hNode->pNext;
        hNode->pNext = hNode->pFirstChild;
        hNode->pFirstChild = nullptr;
    }
    return DeleteNode(hNode);
}

int CXMLCore::SetNodeName(HXMLNODE hNode, LPCSTR lpszText) {
    if (hNode == nullptr || lpszText == nullptr) return 0;
    StoreStr(hNode->name, lpszText, strlen(lpszText));
    return 1;
}

// ---------------------------------------------------------------------------
// Attributes

LPCSTR CXMLCore::GetAttrName(HXMLATTRIB hAttrib) {
    return hAttrib != nullptr ? Text(hAttrib->name) : nullptr;
}

LPCSTR CXMLCore::GetAttrValue(HXMLATTRIB hAttrib) {
    return hAttrib != nullptr ? Text(hAttrib->value) : nullptr;
}

LPCSTR CXMLCore::GetAttributeValue(HXMLNODE hNode, LPCSTR lpszName) {
    HXMLATTRIB hAttrib = FindAttribute(hNode, lpszName);
    return hAttrib != nullptr ? Text(hAttrib->value) : nullptr;
}

HXMLATTRIB CXMLCore::GetFirstAttribute(HXMLNODE hNode) {
    return hNode != nullptr ? hNode->pFirstAttrib : nullptr;
}

HXMLATTRIB CXMLCore::GetNextAttribute(HXMLATTRIB hAttrib) {
    return hAttrib != nullptr ? hAttrib->pNext : nullptr;
}

HXMLATTRIB CXMLCore::FindAttribute(HXMLNODE hNode, LPCSTR lpszName) {
    if (hNode == nullptr || lpszName == nullptr) return nullptr;
    for (HXMLATTRIB h = hNode->pFirstAttrib; h != nullptr; h = h->pNext) {
        if (NameEquals(h->name, lpszName)) return h;
    }
    return nullptr;
}

HXMLATTRIB CXMLCore::AddAttribute(HXMLNODE hNode, LPCSTR lpszName) {
    if (hNode == nullptr || lpszName == nullptr) return nullptr;
    HXMLATTRIB hAttrib = FindAttribute(hNode, lpszName);
    if (hAttrib == nullptr) {
        HXMLATTRIB hLast = hNode->pFirstAttrib;
        while (hLast != nullptr && hLast->pNext != nullptr) hLast = hLast->pNext;
        hAttrib = NewAttribute(hNode, hLast);
        if (hAttrib == nullptr) return nullptr;
        StoreStr(hAttrib->name, lpszName, strlen(lpszName));
    }
    StoreStr(hAttrib->value, "", 0);
    return hAttrib;
}

HXMLATTRIB CXMLCore::NewAttribute(HXMLNODE hNode, HXMLATTRIB hPrevious) {
    if (hNode == nullptr) return nullptr;
    HXMLATTRIB hAttrib = m_pheapXmlAttribs != nullptr
                             ? static_cast<HXMLATTRIB>(m_pheapXmlAttribs->Alloc())
                             : nullptr;
    if (hAttrib == nullptr) {
        ClibVerifyFailed(kXmlcoreSource, __LINE__, "pAttrib");
        return nullptr;
    }
    memset(hAttrib, 0, sizeof(XMLATTRIB));
    if (hNode->pFirstAttrib == nullptr) {
        hNode->pFirstAttrib = hAttrib;
    } else {
        // Without a previous attribute the new one goes last, so that it is
        // never left unreachable.
        if (hPrevious == nullptr) {
            hPrevious = hNode->pFirstAttrib;
            while (hPrevious->pNext != nullptr) hPrevious = hPrevious->pNext;
        }
        hAttrib->pNext = hPrevious->pNext;
        hPrevious->pNext = hAttrib;
    }
    return hAttrib;
}

int CXMLCore::SetAttributeNameValue(HXMLATTRIB hAttrib, LPCSTR lpszName, LPCSTR lpszValue) {
    if (hAttrib == nullptr) return 0;
    if (lpszName != nullptr) StoreStr(hAttrib->name, lpszName, strlen(lpszName));
    if (lpszValue != nullptr) StoreStr(hAttrib->value, lpszValue, strlen(lpszValue));
    return 1;
}

int CXMLCore::SetAttribute(HXMLNODE hNode, LPCSTR lpszName, LPCSTR lpszValue) {
    if (hNode == nullptr || lpszName == nullptr || lpszValue == nullptr) return 0;
    HXMLATTRIB hAttrib = FindAttribute(hNode, lpszName);
    if (hAttrib == nullptr) hAttrib = AddAttribute(hNode, lpszName);
    if (hAttrib == nullptr) return 0;
    StoreStr(hAttrib->value, lpszValue, strlen(lpszValue));
    return 1;
}

int CXMLCore::DeleteAttribute(HXMLNODE hNode, LPCSTR lpszName) {
    if (hNode == nullptr || lpszName == nullptr) return 0;
    HXMLATTRIB hPrev = nullptr;
    HXMLATTRIB h = hNode->pFirstAttrib;
    while (h != nullptr) {
        HXMLATTRIB hNext = h->pNext;
        if (NameEquals(h->name, lpszName)) {
            if (hPrev != nullptr) {
                hPrev->pNext = hNext;
            } else {
                hNode->pFirstAttrib = hNext;
            }
            FreeAttrib(h);
        } else {
            hPrev = h;
        }
        h = hNext;
    }
    return 1;
}

int CXMLCore::DeleteAllAttributes(HXMLNODE hNode) {
    if (hNode == nullptr) return 1;
    HXMLATTRIB h = hNode->pFirstAttrib;
    hNode->pFirstAttrib = nullptr;
    while (h != nullptr) {
        HXMLATTRIB hNext = h->pNext;
        FreeAttrib(h);
        h = hNext;
    }
    return 1;
}

int CXMLCore::SetAttributeName(HXMLATTRIB hAttrib, LPCSTR lpszName) {
    if (hAttrib == nullptr || lpszName == nullptr) return 0;
    StoreStr(hAttrib->name, lpszName, strlen(lpszName));
    return 1;
}

int CXMLCore::SetAttributeValue(HXMLATTRIB hAttrib, LPCSTR lpszValue) {
    if (hAttrib == nullptr || lpszValue == nullptr) return 0;
    StoreStr(hAttrib->value, lpszValue, strlen(lpszValue));
    return 1;
}
