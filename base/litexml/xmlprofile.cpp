// Item and attribute references, and the INI-like XML profile with its
// sections, keys and enumerators.
#include "litexml/xmlprofile.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "safevcrt.h"
#include "safevcrt_text.h"
#include "safevcrt_time.h"

namespace {

const char kXmlSource[] = "litexml/xml";
const char kProfileSource[] = "litexml/xmlprofile";

bool IsCommentOrCData(CXMLCore* pDoc, HXMLNODE h) {
    DWORD nType = pDoc->GetNodeType(h);
    return nType == XMLNODE_COMMENT || nType == XMLNODE_CDATA;
}

// Copies at most nSize - 1 bytes and a terminating zero.
void CopyOut(LPSTR lpBuffer, int nSize, LPCSTR lpszText) {
    size_t n = strlen(lpszText);
    if (n > static_cast<size_t>(nSize - 1)) n = static_cast<size_t>(nSize - 1);
    memcpy(lpBuffer, lpszText, n);
    lpBuffer[n] = '\0';
}

}  // namespace

// ---------------------------------------------------------------------------
// References

XMLKey::XMLKey(LPCSTR lpszName, int nIndex, BOOL bCreate)
    : m_strName(lpszName), m_nIndex(nIndex), m_bCreate(bCreate != 0) {
    CLIBVERIFY_AT(kXmlSource, __LINE__, lpszName != nullptr && *lpszName != '\0',
                  "pszName!=NULL&&(*pszName)!='\\0'");
    CLIBVERIFY_AT(kXmlSource, __LINE__, nIndex >= 0, "nIndex>=0");
}

XMLKey::XMLKey(LPCSTR lpszPath, BOOL bCreate)
    : m_strName(lpszPath), m_nIndex(-1), m_bCreate(bCreate != 0) {
    CLIBVERIFY_AT(kXmlSource, __LINE__, lpszPath != nullptr && *lpszPath != '\0',
                  "pszName!=NULL&&(*pszName)!='\\0'");
}

CXMLItemRef::CXMLItemRef(CXML* pDoc, const XMLKey& key)
    : CXMLItemRef(pDoc, pDoc != nullptr ? pDoc->GetRootElement() : nullptr, key) {}

CXMLItemRef::CXMLItemRef(CXML* pDoc, HXMLNODE hParent, const XMLKey& key)
    : m_pDoc(pDoc), m_hElement(nullptr) {
    if (pDoc == nullptr || hParent == nullptr) return;
    if (key.m_nIndex < 0) {
        m_hElement = pDoc->GetItemByPathFrom(hParent, key.m_strName, key.m_bCreate);
    } else {
        m_hElement = pDoc->GetNthChild(hParent, key.m_strName, key.m_nIndex, key.m_bCreate);
    }
}

CXMLItemRef CXMLItemRef::operator[](const XMLKey& key) const {
    return CXMLItemRef(m_pDoc, m_hElement, key);
}

int CXMLItemRef::GetCount(LPCSTR lpszName) const {
    if (m_pDoc == nullptr || m_hElement == nullptr || lpszName == nullptr) return 0;
    int n = 0;
    for (HXMLNODE h = m_pDoc->GetFirstChild(m_hElement); h != nullptr;
         h = m_pDoc->GetNextSibling(h)) {
        if (!IsCommentOrCData(m_pDoc, h) && strcasecmp(m_pDoc->GetNodeName(h), lpszName) == 0) ++n;
    }
    return n;
}

CXMLAttrRef::CXMLAttrRef(const CXMLItemRef& item, LPCSTR lpszName)
    : m_pDoc(item.GetDocument()),
      m_hElement(item.GetElement()),
      m_strName(lpszName),
      m_hAttrib(nullptr) {
    if (m_pDoc != nullptr && m_hElement != nullptr && !m_strName.IsEmpty()) {
        m_hAttrib = m_pDoc->FindAttribute(m_hElement, m_strName);
    }
}

LPCSTR CXMLAttrRef::GetString() const {
    if (m_hAttrib == nullptr) return "";
    LPCSTR lpszValue = m_pDoc->GetAttributeValue(m_hElement, m_strName);
    return lpszValue != nullptr ? lpszValue : "";
}

long CXMLAttrRef::GetLong() const { return atol(GetString()); }

double CXMLAttrRef::GetDouble() const { return atof(GetString()); }

CXMLAttrRef& CXMLAttrRef::SetString(LPCSTR lpszValue) {
    if (m_pDoc == nullptr || m_hElement == nullptr || m_strName.IsEmpty()) return *this;
    if (m_hAttrib == nullptr) {
        m_hAttrib = m_pDoc->FindAttribute(m_hElement, m_strName);
        if (m_hAttrib == nullptr) m_hAttrib = m_pDoc->AddAttribute(m_hElement, m_strName);
    }
    m_pDoc->SetAttributeValue(m_hAttrib, lpszValue != nullptr ? lpszValue : "");
    return *this;
}

CXMLAttrRef& CXMLAttrRef::SetLong(long nValue) {
    CClibString text;
    text.Format("%d", static_cast<int>(nValue));
    return SetString(text);
}

CXMLAttrRef& CXMLAttrRef::SetDouble(double fValue) {
    CClibString text;
    text.Format("%f", fValue);
    return SetString(text);
}

// ---------------------------------------------------------------------------
// Profile

CXMLProfile::CXMLProfile(CXML* pDoc, BOOL bLoading, DWORD dwOptions)
    : m_bLoading(bLoading),
      m_dwOptions(dwOptions),
      m_pDoc(pDoc),
      m_bExternal(1),
      m_hRoot(pDoc != nullptr ? pDoc->GetRootElement() : nullptr),
      m_pDefaultDoc(nullptr),
      m_hDefaultRoot(nullptr) {}

CXMLProfile::CXMLProfile(LPCSTR lpszRootName, UINT nFileCodePage, BOOL bLoading, DWORD dwOptions)
    : m_bLoading(bLoading),
      m_dwOptions(dwOptions),
      m_pDoc(new (std::nothrow) CXML(lpszRootName, nFileCodePage)),
      m_bExternal(0),
      m_hRoot(m_pDoc != nullptr ? m_pDoc->GetRootElement() : nullptr),
      m_pDefaultDoc(nullptr),
      m_hDefaultRoot(nullptr) {}

CXMLProfile::~CXMLProfile() {
    if (!m_bExternal && m_pDoc != nullptr) {
        m_pDoc->Clear();
        delete m_pDoc;
    }
}

HXMLNODE CXMLProfile::GetRoot() {
    // Loading or clearing the document replaces its root element; the
    // profile follows rather than keep a freed handle.
    if (m_pDoc != nullptr) m_hRoot = m_pDoc->GetRootElement();
    return m_hRoot;
}

CXMLProfileSection CXMLProfile::GetRootSection() {
    return CXMLProfileSection(this, GetRoot(), m_hDefaultRoot);
}

CXMLProfileSection CXMLProfile::GetSection(LPCSTR lpszName, DWORD dwFlags) {
    HXMLNODE hRoot = GetRoot();
    CLIBVERIFY_AT(kProfileSource, __LINE__, hRoot != nullptr, "m_hRoot!=NULL");
    HXMLNODE hDefault = nullptr;
    if (m_pDefaultDoc != nullptr) hDefault = m_pDefaultDoc->FindChild(m_hDefaultRoot, lpszName);
    HXMLNODE hElement = nullptr;
    if (hRoot != nullptr && lpszName != nullptr) {
        if (!IsLoading() || (dwFlags & XMLPROFILE_CREATE)) {
            hElement = m_pDoc->AddChild(hRoot, lpszName, XMLNODE_ELEMENT, dwFlags);
        } else {
            hElement = m_pDoc->FindChild(hRoot, lpszName);
        }
    }
    return CXMLProfileSection(this, hElement, hDefault);
}

CXMLProfileSection CXMLProfile::GetSectionByPath(LPCSTR lpszPath, DWORD dwFlags) {
    HXMLNODE hRoot = GetRoot();
    CLIBVERIFY_AT(kProfileSource, __LINE__, hRoot != nullptr, "m_hRoot!=NULL");
    HXMLNODE hDefault = nullptr;
    if (m_pDefaultDoc != nullptr)
        hDefault = m_pDefaultDoc->FindItemByPathFrom(m_hDefaultRoot, lpszPath);
    HXMLNODE hElement = nullptr;
    if (hRoot != nullptr) {
        if (!IsLoading() || (dwFlags & XMLPROFILE_CREATE)) {
            hElement = m_pDoc->AddItemByPath(hRoot, lpszPath, XMLNODE_ELEMENT, dwFlags);
        } else {
            hElement = m_pDoc->FindItemByPathFrom(hRoot, lpszPath);
        }
    }
    return CXMLProfileSection(this, hElement, hDefault);
}

// ---------------------------------------------------------------------------
// Sections and keys

CXMLProfileSection CXMLProfileSection::GetKey(LPCSTR lpszName, DWORD dwFlags) {
    if (!CLIBVERIFY_AT(kProfileSource, __LINE__, m_pPX != nullptr, "m_pPX!=NULL")) {
        return CXMLProfileSection(nullptr, nullptr, nullptr);
    }
    HXMLNODE hDefault = nullptr;
    CXML* pDefaultDoc = m_pPX->GetDefaultDocument();
    if (pDefaultDoc != nullptr && m_hDefault != nullptr) {
        hDefault = pDefaultDoc->FindChild(m_hDefault, lpszName);
    }
    HXMLNODE hElement = nullptr;
    if (m_hElement != nullptr && lpszName != nullptr) {
        CXML* pDoc = m_pPX->GetDocument();
        if (!m_pPX->IsLoading() || (dwFlags & XMLPROFILE_CREATE)) {
            hElement = pDoc->AddChild(m_hElement, lpszName, XMLNODE_ELEMENT, dwFlags);
        } else {
            hElement = pDoc->FindChild(m_hElement, lpszName);
        }
    }
    return CXMLProfileSection(m_pPX, hElement, hDefault);
}

CXMLProfileEnumerator CXMLProfileSection::Enumerate(LPCSTR lpszPattern, int nCount) {
    CLIBVERIFY_AT(kProfileSource, __LINE__, m_pPX != nullptr, "m_pPX!=NULL");
    return CXMLProfileEnumerator(m_pPX, m_hElement, lpszPattern, nCount);
}

LPCSTR CXMLProfileSection::ValueOf(CXMLCore* pDoc, HXMLNODE hElement, LPCSTR lpszAttr) const {
    if (pDoc == nullptr || hElement == nullptr || lpszAttr == nullptr) return nullptr;
    LPCSTR lpszValue = pDoc->GetAttributeValue(hElement, lpszAttr);
    if (lpszValue != nullptr && (m_pPX->GetOptions() & 3) != 0 &&
        strcasecmp(lpszValue, "[default]") == 0) {
        return nullptr;
    }
    return lpszValue;
}

int CXMLProfileSection::GetString(LPCSTR lpszAttr, LPSTR lpBuffer, int nSize, LPCSTR lpszDefault) {
    bool bBuffer = lpBuffer != nullptr && nSize >= 1;
    if (m_pPX != nullptr) {
        LPCSTR lpszValue = ValueOf(m_pPX->GetDocument(), m_hElement, lpszAttr);
        if (lpszValue == nullptr && m_pPX->GetDefaultDocument() != nullptr) {
            lpszValue = ValueOf(m_pPX->GetDefaultDocument(), m_hDefault, lpszAttr);
        }
        if (lpszValue != nullptr) {
            if (bBuffer) CopyOut(lpBuffer, nSize, lpszValue);
            return 1;
        }
    }
    if (bBuffer) CopyOut(lpBuffer, nSize, lpszDefault != nullptr ? lpszDefault : "");
    return 0;
}

int CXMLProfileSection::GetLong(LPCSTR lpszAttr, LONG* pnValue, LONG nDefault) {
    char szValue[260];
    int bFound = GetString(lpszAttr, szValue, sizeof(szValue), nullptr);
    if (pnValue != nullptr) *pnValue = bFound ? static_cast<LONG>(atol(szValue)) : nDefault;
    return bFound;
}

int CXMLProfileSection::GetString(LPCSTR lpszKey, LPCSTR lpszAttr, LPSTR lpBuffer, int nSize,
                                  LPCSTR lpszDefault) {
    return GetKey(lpszKey, 2)
        .GetString(lpszAttr != nullptr ? lpszAttr : "Val", lpBuffer, nSize, lpszDefault);
}

int CXMLProfileSection::GetWord(LPCSTR lpszKey, LPCSTR lpszAttr, WORD* pValue, WORD nDefault) {
    char szValue[260];
    int bFound = GetString(lpszKey, lpszAttr, szValue, sizeof(szValue), nullptr);
    if (pValue != nullptr) *pValue = bFound ? static_cast<WORD>(TextToUInt(szValue)) : nDefault;
    return bFound;
}

int CXMLProfileSection::GetLong(LPCSTR lpszKey, LPCSTR lpszAttr, LONG* pValue, LONG nDefault) {
    char szValue[260];
    int bFound = GetString(lpszKey, lpszAttr, szValue, sizeof(szValue), nullptr);
    if (pValue != nullptr) *pValue = bFound ? static_cast<LONG>(atol(szValue)) : nDefault;
    return bFound;
}

int CXMLProfileSection::GetDword(LPCSTR lpszKey, LPCSTR lpszAttr, DWORD* pValue, DWORD nDefault) {
    char szValue[260];
    int bFound = GetString(lpszKey, lpszAttr, szValue, sizeof(szValue), nullptr);
    if (pValue != nullptr) *pValue = bFound ? static_cast<DWORD>(TextToUInt(szValue)) : nDefault;
    return bFound;
}

int CXMLProfileSection::GetUInt(LPCSTR lpszKey, LPCSTR lpszAttr, UINT* pValue, UINT nDefault) {
    char szValue[260];
    int bFound = GetString(lpszKey, lpszAttr, szValue, sizeof(szValue), nullptr);
    if (pValue != nullptr) *pValue = bFound ? TextToUInt(szValue) : nDefault;
    return bFound;
}

int CXMLProfileSection::GetBool(LPCSTR lpszKey, LPCSTR lpszAttr, BYTE* pValue, BYTE nDefault) {
    char szValue[260];
    int bFound = GetString(lpszKey, lpszAttr, szValue, sizeof(szValue), nullptr);
    if (pValue != nullptr) *pValue = bFound ? (TextToBool(szValue) ? 1 : 0) : nDefault;
    return bFound;
}

int CXMLProfileSection::SetString(LPCSTR lpszAttr, LPCSTR lpszValue) {
    if (m_pPX == nullptr || m_hElement == nullptr) return 0;
    char szValue[260];
    SafeSnprintf(szValue, sizeof(szValue), "%s", lpszValue != nullptr ? lpszValue : "");
    return m_pPX->GetDocument()->SetAttribute(m_hElement, lpszAttr, szValue);
}

int CXMLProfileSection::SetInt(LPCSTR lpszAttr, int nValue) {
    char szValue[32];
    SafeSnprintf(szValue, sizeof(szValue), "%d", nValue);
    return SetString(lpszAttr, szValue);
}

int CXMLProfileSection::SetLong(LPCSTR lpszAttr, LONG nValue) { return SetInt(lpszAttr, nValue); }

int CXMLProfileSection::SetShort(LPCSTR lpszAttr, short nValue) { return SetInt(lpszAttr, nValue); }

int CXMLProfileSection::SetByte(LPCSTR lpszAttr, BYTE nValue) { return SetInt(lpszAttr, nValue); }

int CXMLProfileSection::SetUnsigned(LPCSTR lpszAttr, UINT nValue) {
    char szValue[32];
    SafeSnprintf(szValue, sizeof(szValue), "%u", nValue);
    return SetString(lpszAttr, szValue);
}

int CXMLProfileSection::SetBool(LPCSTR lpszAttr, BOOL bValue) {
    char szValue[8];
    return SetString(lpszAttr, BoolToText(bValue, szValue, sizeof(szValue)));
}

int CXMLProfileSection::SetTime(LPCSTR lpszAttr, time_t tValue) {
    char szValue[64];
    return SetString(lpszAttr, FormatDateTime(tValue, szValue, sizeof(szValue)));
}

int CXMLProfileSection::ImportIni(LPCSTR lpszText, int nLength, UINT nCodePage) {
    if (m_pPX == nullptr) return 0;
    return m_pPX->GetDocument()->ImportIni(m_hElement, lpszText, nLength, nCodePage);
}

// ---------------------------------------------------------------------------
// Enumerator

CXMLProfileEnumerator::CXMLProfileEnumerator(CXMLProfile* pPX, HXMLNODE hParent, LPCSTR lpszPattern,
                                             int nCount)
    : m_pPX(pPX), m_hParent(hParent), m_bLikeCompare(false), m_nCount(0) {
    SafeSnprintf(m_szPattern, sizeof(m_szPattern), "%s", lpszPattern != nullptr ? lpszPattern : "");
    m_bLikeCompare = strpbrk(m_szPattern, "*?") != nullptr;
    if (m_pPX == nullptr) return;
    CXML* pDoc = m_pPX->GetDocument();
    if (!m_pPX->IsLoading()) {
        CLIBVERIFY_AT(kProfileSource, __LINE__, m_pPX->IsLoading() || !m_bLikeCompare,
                      "m_pPX->IsLoading()||!m_bLikeCompare");
        if (nCount >= 0 && m_hParent != nullptr) {
            // Opened for writing with a count: exactly that many fresh elements.
            pDoc->DeleteChildren(m_hParent, m_szPattern);
            for (int i = 0; i < nCount; ++i) {
                pDoc->AddChild(m_hParent, m_szPattern, XMLNODE_ELEMENT, XMLADD_NOFIND | 2);
            }
        }
    }
    if (m_hParent == nullptr) return;
    for (HXMLNODE h = pDoc->GetFirstChild(m_hParent); h != nullptr; h = pDoc->GetNextSibling(h)) {
        if (Matches(h)) ++m_nCount;
    }
}

bool CXMLProfileEnumerator::Matches(HXMLNODE hNode) {
    // An empty pattern stands for every child (comments and CDATA sections
    // aside), both when counting and when walking.
    CXML* pDoc = m_pPX->GetDocument();
    if (IsCommentOrCData(pDoc, hNode)) return false;
    if (m_szPattern[0] == '\0') return true;
    LPCSTR lpszName = pDoc->GetNodeName(hNode);
    return m_bLikeCompare ? WildcardMatch(lpszName, m_szPattern) != 0
                          : strcasecmp(lpszName, m_szPattern) == 0;
}

HXMLNODE CXMLProfileEnumerator::First() {
    if (m_pPX == nullptr || m_hParent == nullptr) return nullptr;
    CXML* pDoc = m_pPX->GetDocument();
    for (HXMLNODE h = pDoc->GetFirstChild(m_hParent); h != nullptr; h = pDoc->GetNextSibling(h)) {
        if (Matches(h)) return h;
    }
    return nullptr;
}

CXMLProfileSection CXMLProfileEnumerator::Next(HXMLNODE& hPosition) {
    CXMLProfileSection section(m_pPX, hPosition, nullptr);
    if (hPosition == nullptr || m_pPX == nullptr) return section;
    CXML* pDoc = m_pPX->GetDocument();
    HXMLNODE h = pDoc->GetNextSibling(hPosition);
    while (h != nullptr && !Matches(h)) h = pDoc->GetNextSibling(h);
    hPosition = h;
    return section;
}
