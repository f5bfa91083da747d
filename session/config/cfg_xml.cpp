// XML configuration files: elements addressed by path, values in attributes.
#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "localcfg_kinds.h"
#include "safevcrt.h"
#include "xlog.h"

namespace {

constexpr UINT kXmlCodePage = 936;
constexpr UINT kUtf8 = 65001;
// Element paths are formatted "//%s" into this many bytes.
constexpr int kXmlPathSize = 48;

const char* XmlSafe(const char* lpsz) { return lpsz != nullptr ? lpsz : ""; }

// Paths start below the root element ("//" + path). A path whose first part
// names the root element itself ("TAEngine/Log" in a document whose root is
// TAEngine) starts at the root: the rest of the path.
const char* BelowRoot(CXML& doc, const char* lpszPath) {
    lpszPath = XmlSafe(lpszPath);
    HXMLNODE hRoot = doc.GetRootElement();
    const char* lpszRoot = hRoot != nullptr ? doc.GetNodeName(hRoot) : nullptr;
    if (lpszRoot == nullptr || lpszRoot[0] == 0) return lpszPath;
    const char* p = lpszPath;
    while (*p == '/') ++p;
    const size_t n = strlen(lpszRoot);
    if (strncmp(p, lpszRoot, n) != 0 || (p[n] != 0 && p[n] != '/')) return lpszPath;
    return p + n;
}

}  // namespace

CCfgXML::CCfgXML(DWORD dwType, LPCSTR lpszPath, BOOL bEncipher, BOOL bReadOnly)
    : CLocalCfgBase(dwType, lpszPath, bEncipher, bReadOnly), m_CXMLPro("XMLPro") {
    if (!Load()) {
        XLOG(XLOG_ERR, 0, "加载XML(%s)失败", m_szPath);
        LogUnusable("XML");
    }
}

CCfgXML::~CCfgXML() { m_CXMLPro.Clear(); }

BOOL CCfgXML::ParseText(const char* pText, int nLength) {
    if (nLength == 0) {
        m_CXMLPro.Clear();
        return FALSE;
    }
    return m_CXMLPro.LoadFromBuffer(pText, nLength, kXmlCodePage) ? TRUE : FALSE;
}

HXMLNODE CCfgXML::FindElement(const char* lpszPath, int nRow, BOOL bCreate) {
    lpszPath = BelowRoot(m_CXMLPro, lpszPath);
    char szPath[kXmlPathSize];
    if (nRow < 0) {
        SafeSnprintf(szPath, sizeof(szPath), "//%s", XmlSafe(lpszPath));
        return bCreate ? m_CXMLPro.GetItemByPath(szPath, XMLNODE_ELEMENT, 0)
                       : m_CXMLPro.FindItemByPath(szPath);
    }
    // A table: the path's last part names the rows under the element the
    // part before it names.
    char szParent[kXmlPathSize];
    SafeSnprintf(szParent, sizeof(szParent), "%s", XmlSafe(lpszPath));
    const char* lpszRows = szParent;
    char* pSlash = strrchr(szParent, '/');
    if (pSlash != nullptr) {
        *pSlash = 0;
        lpszRows = pSlash + 1;
    } else {
        lpszRows = XmlSafe(lpszPath);
        szParent[0] = 0;
    }
    if (*lpszRows == 0) return nullptr;
    SafeSnprintf(szPath, sizeof(szPath), "//%s", pSlash != nullptr ? szParent : "");
    HXMLNODE hParent = bCreate ? m_CXMLPro.GetItemByPath(szPath, XMLNODE_ELEMENT, 0)
                               : m_CXMLPro.FindItemByPath(szPath);
    if (hParent == nullptr) return nullptr;
    return m_CXMLPro.GetNthChild(hParent, lpszRows, nRow, bCreate);
}

std::string CCfgXML::Render(UINT nCodePage) {
    int nLength = 0;
    m_CXMLPro.SaveToBuffer(nullptr, 0, &nLength, kXmlCodePage, nCodePage);
    if (nLength <= 0) return std::string();
    std::string strText((size_t)nLength + 1, '\0');
    if (!m_CXMLPro.SaveToBuffer(strText.data(), (int)strText.size(), &nLength, kXmlCodePage,
                                nCodePage)) {
        return std::string();
    }
    strText.resize((size_t)std::max(0, std::min(nLength, (int)strText.size() - 1)));
    return strText;
}

int CCfgXML::AddNode(const char* lpszPath, const char* lpszKey, DWORD dwFlag) {
    CCfgLock lock(&m_lock);
    NotifyChanging(m_szPath, lpszPath, lpszKey);
    if (XmlSafe(lpszKey)[0] == 0) return 0;
    HXMLNODE hParent = FindElement(lpszPath, LOCALCFG_NOROW, TRUE);
    if (hParent == nullptr) return 0;
    int nIndex = 0;
    for (HXMLNODE h = m_CXMLPro.GetFirstChild(hParent); h != nullptr;
         h = m_CXMLPro.GetNextSibling(h)) {
        if (strcmp(m_CXMLPro.GetNodeName(h), lpszKey) == 0) nIndex++;
    }
    m_CXMLPro.AddChild(hParent, lpszKey, XMLNODE_ELEMENT, XMLADD_NOFIND);
    if (dwFlag & LOCALCFG_FLAG_SYNC) FlushCfg(FALSE);
    return nIndex;
}

int CCfgXML::AddRow(const char*, const char*, DWORD) { return 0; }

void CCfgXML::DeleteData(const char* lpszPath, const char* lpszKey, int nRow, DWORD dwFlag) {
    CCfgLock lock(&m_lock);
    NotifyChanging(m_szPath, lpszPath, lpszKey);
    HXMLNODE hNode = FindElement(lpszPath, nRow, FALSE);
    if (hNode != nullptr) m_CXMLPro.DeleteNodeAndAttributes(hNode);
    if (dwFlag & LOCALCFG_FLAG_SYNC) FlushCfg(FALSE);
}

int CCfgXML::GetCount(const char* lpszPath, const char* lpszKey, DWORD dwFlag) {
    CCfgLock lock(&m_lock);
    if (dwFlag & LOCALCFG_FLAG_SYNC) ReloadCfg(FALSE);
    HXMLNODE hParent = FindElement(lpszPath, LOCALCFG_NOROW, FALSE);
    int nCount = 0;
    if (hParent == nullptr) return 0;
    for (HXMLNODE h = m_CXMLPro.GetFirstChild(hParent); h != nullptr;
         h = m_CXMLPro.GetNextSibling(h)) {
        DWORD nType = m_CXMLPro.GetNodeType(h);
        if ((nType == XMLNODE_ELEMENT || nType == XMLNODE_EMPTY) &&
            strcmp(m_CXMLPro.GetNodeName(h), XmlSafe(lpszKey)) == 0) {
            nCount++;
        }
    }
    return nCount;
}

void CCfgXML::SetAttribute(const char* lpszPath, const char* lpszKey, const char* lpszValue,
                           int nRow, DWORD dwFlag) {
    HXMLNODE hNode = FindElement(lpszPath, nRow, TRUE);
    if (hNode == nullptr || XmlSafe(lpszKey)[0] == 0) return;
    m_CXMLPro.SetAttribute(hNode, lpszKey, XmlSafe(lpszValue));
    NotifyChanged(m_szPath, lpszPath, lpszKey, XmlSafe(lpszValue));
    if (dwFlag & LOCALCFG_FLAG_SYNC) FlushCfg(FALSE);
}

const char* CCfgXML::GetAttribute(const char* lpszPath, const char* lpszKey, int nRow,
                                  DWORD dwFlag) {
    if (dwFlag & LOCALCFG_FLAG_SYNC) ReloadCfg(FALSE);
    HXMLNODE hNode = FindElement(lpszPath, nRow, FALSE);
    if (hNode == nullptr) return "";
    return XmlSafe(m_CXMLPro.GetAttributeValue(hNode, XmlSafe(lpszKey)));
}

void CCfgXML::SetString(const char* lpszPath, const char* lpszKey, const char* lpszValue, int nRow,
                        DWORD dwFlag) {
    CCfgLock lock(&m_lock);
    SetAttribute(lpszPath, lpszKey, lpszValue, nRow, dwFlag);
}

const char* CCfgXML::GetString(const char* lpszPath, const char* lpszKey, char* lpszBuffer,
                               int nSize, int nRow, DWORD dwFlag) {
    if (lpszBuffer == nullptr || nSize < 1) return lpszBuffer;
    CCfgLock lock(&m_lock);
    SafeSnprintf(lpszBuffer, nSize, "%s", GetAttribute(lpszPath, lpszKey, nRow, dwFlag));
    return lpszBuffer;
}

void CCfgXML::SetInt(const char* lpszPath, const char* lpszKey, int nValue, int nRow,
                     DWORD dwFlag) {
    char szValue[32];
    SafeSnprintf(szValue, sizeof(szValue), "%d", nValue);
    CCfgLock lock(&m_lock);
    SetAttribute(lpszPath, lpszKey, szValue, nRow, dwFlag);
}

int CCfgXML::GetInt(const char* lpszPath, const char* lpszKey, int nRow, DWORD dwFlag) {
    CCfgLock lock(&m_lock);
    return (int)atol(GetAttribute(lpszPath, lpszKey, nRow, dwFlag));
}

void CCfgXML::SetFloat(const char* lpszPath, const char* lpszKey, float fValue, int nRow,
                       DWORD dwFlag) {
    char szValue[32];
    SafeSnprintf(szValue, sizeof(szValue), "%f", fValue);
    CCfgLock lock(&m_lock);
    SetAttribute(lpszPath, lpszKey, szValue, nRow, dwFlag);
}

float CCfgXML::GetFloat(const char* lpszPath, const char* lpszKey, int nRow, DWORD dwFlag) {
    CCfgLock lock(&m_lock);
    return (float)atof(GetAttribute(lpszPath, lpszKey, nRow, dwFlag));
}

int CCfgXML::GetCfgText(char* lpszBuffer, int nSize) {
    if (lpszBuffer == nullptr || nSize < 1) return 0;
    CCfgLock lock(&m_lock);
    std::string strText = Render(kUtf8);
    int nLength = (int)std::min<size_t>(strText.size(), (size_t)nSize - 1);
    memcpy(lpszBuffer, strText.data(), nLength);
    lpszBuffer[nLength] = 0;
    return nLength;
}

const char* CCfgXML::GetCfgString() {
    CCfgLock lock(&m_lock);
    m_strText = Render(kXmlCodePage);
    return m_strText.c_str();
}

int CCfgXML::SetCfgText(const char* lpszText) {
    CCfgLock lock(&m_lock);
    NotifyReplaced(m_szPath);
    const char* pText = XmlSafe(lpszText);
    // Checked aside first, so a text that does not parse leaves the document
    // as it was.
    CXMLPro check("XMLPro");
    if (!check.LoadFromBuffer(pText, (int)strlen(pText), kXmlCodePage) ||
        !m_CXMLPro.LoadFromBuffer(pText, (int)strlen(pText), kXmlCodePage)) {
        XLOG(XLOG_ERR, 0, "配置文件(%s)加载失败", m_szPath);
        return LOCALCFG_ERR_LOAD;
    }
    return Save();
}

int CCfgXML::ReloadCfg(BOOL bLock) {
    CCfgLock lock(&m_lock, bLock);
    if (Load()) return 0;
    XLOG(XLOG_ERR, 0, "配置文件(%s)加载失败", m_szPath);
    return LOCALCFG_ERR_LOAD;
}

int CCfgXML::FlushCfg(BOOL bLock) {
    CCfgLock lock(&m_lock, bLock);
    return Save();
}

void CCfgXML::ClearCfg() {
    CCfgLock lock(&m_lock);
    m_CXMLPro.ClearRoot();
}
