// JSON configuration files and the memory-only JSON cache.
#include <cstdlib>
#include <algorithm>
#include <cstring>

#include "localcfg_kinds.h"
#include "safevcrt.h"
#include "xlog.h"

namespace {

constexpr int kMaxPathText = 259;
constexpr int kMaxPathParts = 10;
constexpr UINT kCodePage = 936;

bool IsPending(HJSONVARIANT hNode) { return hNode != nullptr && (hNode->bType & JT_PENDING) != 0; }

// Replaces the node's value by an empty container of the type.
void AssignEmpty(HJSONVARIANT hNode, int nType) {
    HJSONVARIANT hEmpty = JsonVariantNew(nullptr, nullptr, nType);
    JsonVariantAssign(hNode, hEmpty);
    JsonVariantRelease(hEmpty);
}

// Appends empty children of the type until the container holds nCount.
void FillTo(HJSONVARIANT hNode, int nCount, int nType) {
    while (JsonVariantGetCount(hNode) < nCount) {
        HJSONVARIANT hChild = JsonVariantNew(hNode, nullptr, nType);
        if (hChild == nullptr) return;
        JsonVariantRelease(hChild);
    }
}

const char* JsonSafe(const char* lpsz) { return lpsz != nullptr ? lpsz : ""; }

}  // namespace

CCfgJson::CCfgJson(DWORD dwType, LPCSTR lpszPath, BOOL bEncipher, BOOL bReadOnly)
    : CLocalCfgBase(dwType, lpszPath, bEncipher, bReadOnly), m_hRoot(nullptr) {
    XLOG_CHECK(dwType == CfgType_Json || dwType == CfgType_MemCache);
    if (dwType == CfgType_MemCache) {
        ParseText("{}", 2);
    } else if (!Load()) {
        XLOG(XLOG_ERR, 0, "JSON文件%s读取解释失败,请假检查配置", m_szPath);
        LogUnusable("JSON");
    }
}

CCfgJson::~CCfgJson() {
    // A changed JSON file is written when its owner ends; the memory cache
    // never is.
    if (m_CFGType == CfgType_Json) Save();
    m_hRoot = nullptr;
}

BOOL CCfgJson::ParseText(const char* pText, int nLength) {
    if (nLength == 0 || (nLength == 4 && memcmp(pText, "null", 4) == 0)) {
        pText = "{}";
        nLength = 2;
    }
    CJson parsed;
    BOOL bOk = parsed.Parse(pText, nLength, kCodePage, kCodePage);
    // The document takes the new tree; a text that does not parse leaves an
    // empty object, so the defaults stand in.
    JsonVariantReleaseRef(m_json.m_hRoot);
    if (bOk) {
        m_json.m_hRoot = parsed.m_hRoot;
        parsed.m_hRoot = nullptr;
    }
    m_json.EnsureObjectRoot();
    m_hRoot = m_json.GetRoot();
    return bOk;
}

HJSONVARIANT CCfgJson::ResolvePath(const char* lpszPath) {
    char szPath[kMaxPathText + 1];
    SafeSnprintf(szPath, sizeof(szPath), "%s", JsonSafe(lpszPath));
    char* apszParts[kMaxPathParts];
    int nParts = 0;
    bool bTooMany = false;
    for (char* p = szPath; *p != 0 && !bTooMany;) {
        char* pEnd = strchr(p, '/');
        if (pEnd != nullptr) *pEnd = 0;
        while (*p == ' ' || *p == '\t') p++;
        char* pLast = p + strlen(p);
        while (pLast > p && (pLast[-1] == ' ' || pLast[-1] == '\t')) *--pLast = 0;
        if (*p != 0) {
            if (nParts == kMaxPathParts)
                bTooMany = true;
            else
                apszParts[nParts++] = p;
        }
        if (pEnd == nullptr) break;
        p = pEnd + 1;
    }
    // A path of more parts than the table holds addresses the root.
    if (bTooMany) nParts = 0;

    HJSONVARIANT hNode = JsonVariantAddRef(m_hRoot);
    for (int i = 0; i < nParts && hNode != nullptr; i++) {
        HJSONVARIANT hMember = JsonVariantGetMember(hNode, apszParts[i], TRUE);
        JsonVariantRelease(hNode);
        if (IsPending(hMember)) AssignEmpty(hMember, JT_OBJECT);
        hNode = hMember;
    }
    return hNode;
}

HJSONVARIANT CCfgJson::GetValue(HJSONVARIANT hNode, const char* lpszKey, int nRow, BOOL bCreate) {
    if (hNode == nullptr) return nullptr;
    if (nRow < 0) return JsonVariantGetMember(hNode, JsonSafe(lpszKey), bCreate);

    int nCell = atoi(JsonSafe(lpszKey));
    if (nCell < 0) return nullptr;
    int nType = JsonVariantGetType(hNode);
    if (bCreate && (nType == JT_NULL || (nType == JT_OBJECT && JsonVariantGetCount(hNode) == 0))) {
        AssignEmpty(hNode, JT_ARRAY);
        nType = JT_ARRAY;
    }
    if (nType != JT_ARRAY) return nullptr;
    if (bCreate) FillTo(hNode, nRow + 1, JT_ARRAY);
    if (nRow >= JsonVariantGetCount(hNode)) return nullptr;
    HJSONVARIANT hRow = JsonVariantGetItem(hNode, nRow, FALSE);
    int nRowType = JsonVariantGetType(hRow);
    if (bCreate && nRowType != JT_ARRAY &&
        (nRowType == JT_NULL || JsonVariantGetCount(hRow) == 0)) {
        AssignEmpty(hRow, JT_ARRAY);
        nRowType = JT_ARRAY;
    }
    HJSONVARIANT hCell = nullptr;
    if (nRowType == JT_ARRAY) {
        if (bCreate) FillTo(hRow, nCell + 1, JT_NULL);
        if (nCell < JsonVariantGetCount(hRow)) hCell = JsonVariantGetItem(hRow, nCell, FALSE);
    }
    JsonVariantRelease(hRow);
    return hCell;
}

BOOL CCfgJson::SetValue(const char* lpszPath, const char* lpszKey, int nRow, HJSONVARIANT hValue) {
    HJSONVARIANT hNode = ResolvePath(lpszPath);
    HJSONVARIANT hTarget = GetValue(hNode, lpszKey, nRow, TRUE);
    BOOL bOk = hTarget != nullptr && hValue != nullptr && JsonVariantAssign(hTarget, hValue);
    JsonVariantRelease(hTarget);
    JsonVariantRelease(hNode);
    JsonVariantRelease(hValue);
    return bOk;
}

void CCfgJson::ReloadIfAsked(DWORD dwFlag) {
    if (dwFlag & LOCALCFG_FLAG_SYNC) ReloadCfg(FALSE);
}

int CCfgJson::AddNode(const char* lpszPath, const char* lpszKey, DWORD dwFlag) {
    CCfgLock lock(&m_lock);
    NotifyChanging(m_szPath, lpszPath, lpszKey);
    HJSONVARIANT hNode = ResolvePath(lpszPath);
    HJSONVARIANT hMember = GetValue(hNode, lpszKey, LOCALCFG_NOROW, TRUE);
    if (hMember != nullptr) AssignEmpty(hMember, JT_OBJECT);
    int nCount = JsonVariantGetCount(hNode);
    JsonVariantRelease(hMember);
    JsonVariantRelease(hNode);
    if (dwFlag & LOCALCFG_FLAG_SYNC) FlushCfg(FALSE);
    return nCount;
}

int CCfgJson::AddRow(const char* lpszPath, const char* lpszKey, DWORD dwFlag) {
    CCfgLock lock(&m_lock);
    NotifyChanging(m_szPath, lpszPath, lpszKey);
    HJSONVARIANT hNode = ResolvePath(lpszPath);
    int nRow = 0;
    if (JsonVariantGetType(hNode) == JT_ARRAY) {
        HJSONVARIANT hRow = JsonVariantNew(hNode, nullptr, JT_ARRAY);
        JsonVariantRelease(hRow);
        nRow = JsonVariantGetCount(hNode) - 1;
    } else if (hNode != nullptr) {
        HJSONVARIANT hTable = JsonVariantNew(nullptr, nullptr, JT_ARRAY);
        JsonVariantRelease(JsonVariantNew(hTable, nullptr, JT_ARRAY));
        HJSONVARIANT hMember = JsonVariantGetMember(hNode, JsonSafe(lpszKey), TRUE);
        if (hMember != nullptr) JsonVariantAssign(hMember, hTable);
        JsonVariantRelease(hMember);
        JsonVariantRelease(hTable);
    }
    JsonVariantRelease(hNode);
    if (dwFlag & LOCALCFG_FLAG_SYNC) FlushCfg(FALSE);
    return nRow;
}

void CCfgJson::DeleteData(const char* lpszPath, const char* lpszKey, int nRow, DWORD dwFlag) {
    CCfgLock lock(&m_lock);
    NotifyChanging(m_szPath, lpszPath, lpszKey);
    HJSONVARIANT hNode = ResolvePath(lpszPath);
    HJSONVARIANT hValue = GetValue(hNode, lpszKey, nRow, TRUE);
    if (hValue != nullptr) AssignEmpty(hValue, nRow < 0 ? JT_OBJECT : JT_ARRAY);
    JsonVariantRelease(hValue);
    JsonVariantRelease(hNode);
    if (dwFlag & LOCALCFG_FLAG_SYNC) FlushCfg(FALSE);
}

int CCfgJson::GetCount(const char* lpszPath, const char* lpszKey, DWORD dwFlag) {
    CCfgLock lock(&m_lock);
    ReloadIfAsked(dwFlag);
    HJSONVARIANT hNode = ResolvePath(lpszPath);
    HJSONVARIANT hMember = JsonVariantGetType(hNode) == JT_OBJECT
                               ? JsonVariantGetMember(hNode, JsonSafe(lpszKey), FALSE)
                               : nullptr;
    int nCount = JsonVariantGetCount(hMember);
    JsonVariantRelease(hMember);
    JsonVariantRelease(hNode);
    return nCount;
}

void CCfgJson::SetString(const char* lpszPath, const char* lpszKey, const char* lpszValue, int nRow,
                         DWORD dwFlag) {
    CCfgLock lock(&m_lock);
    if (!SetValue(lpszPath, lpszKey, nRow, JsonVariantNewString(JsonSafe(lpszValue)))) return;
    NotifyChanged(m_szPath, lpszPath, lpszKey, JsonSafe(lpszValue));
    if (dwFlag & LOCALCFG_FLAG_SYNC) FlushCfg(FALSE);
}

const char* CCfgJson::GetString(const char* lpszPath, const char* lpszKey, char* lpszBuffer,
                                int nSize, int nRow, DWORD dwFlag) {
    if (lpszBuffer == nullptr || nSize < 1) return lpszBuffer;
    CCfgLock lock(&m_lock);
    ReloadIfAsked(dwFlag);
    HJSONVARIANT hNode = ResolvePath(lpszPath);
    if (hNode != nullptr && JsonVariantGetType(hNode) != JT_NULL) {
        HJSONVARIANT hValue = GetValue(hNode, lpszKey, nRow, FALSE);
        SafeSnprintf(lpszBuffer, nSize, "%s",
                     hValue != nullptr ? JsonVariantGetString(hValue, FALSE) : "<null>");
        JsonVariantRelease(hValue);
    }
    JsonVariantRelease(hNode);
    if (strcmp(lpszBuffer, "null") == 0 || strcmp(lpszBuffer, "<null>") == 0) lpszBuffer[0] = 0;
    return lpszBuffer;
}

void CCfgJson::SetInt(const char* lpszPath, const char* lpszKey, int nValue, int nRow,
                      DWORD dwFlag) {
    CCfgLock lock(&m_lock);
    if (!SetValue(lpszPath, lpszKey, nRow, JsonVariantNewInt(nValue))) return;
    NotifyChangedInt(m_szPath, lpszPath, lpszKey, nValue);
    if (dwFlag & LOCALCFG_FLAG_SYNC) FlushCfg(FALSE);
}

int CCfgJson::GetInt(const char* lpszPath, const char* lpszKey, int nRow, DWORD dwFlag) {
    CCfgLock lock(&m_lock);
    ReloadIfAsked(dwFlag);
    HJSONVARIANT hNode = ResolvePath(lpszPath);
    int nValue = 0;
    if (hNode != nullptr && JsonVariantGetType(hNode) != JT_NULL) {
        HJSONVARIANT hValue = GetValue(hNode, lpszKey, nRow, FALSE);
        nValue = atoi(JsonVariantGetString(hValue, TRUE));
        JsonVariantRelease(hValue);
    }
    JsonVariantRelease(hNode);
    return nValue;
}

void CCfgJson::SetFloat(const char* lpszPath, const char* lpszKey, float fValue, int nRow,
                        DWORD dwFlag) {
    CCfgLock lock(&m_lock);
    if (!SetValue(lpszPath, lpszKey, nRow, JsonVariantNewDouble(fValue, 6))) return;
    NotifyChangedFloat(m_szPath, lpszPath, lpszKey, fValue);
    if (dwFlag & LOCALCFG_FLAG_SYNC) FlushCfg(FALSE);
}

float CCfgJson::GetFloat(const char* lpszPath, const char* lpszKey, int nRow, DWORD dwFlag) {
    CCfgLock lock(&m_lock);
    ReloadIfAsked(dwFlag);
    HJSONVARIANT hNode = ResolvePath(lpszPath);
    float fValue = 0;
    if (hNode != nullptr && JsonVariantGetType(hNode) != JT_NULL) {
        HJSONVARIANT hValue = GetValue(hNode, lpszKey, nRow, FALSE);
        fValue = (float)atof(JsonVariantGetString(hValue, TRUE));
        JsonVariantRelease(hValue);
    }
    JsonVariantRelease(hNode);
    return fValue;
}

const char* CCfgJson::GetCfgString() {
    CCfgLock lock(&m_lock);
    CClibString strText;
    if (!JsonVariantRender(m_hRoot, JSON_WRITE_COMPACT, strText)) strText = "{}";
    m_strText.assign(strText, strText.GetLength());
    return m_strText.c_str();
}

int CCfgJson::GetCfgText(char* lpszBuffer, int nSize) {
    if (lpszBuffer == nullptr || nSize < 1) return 0;
    CCfgLock lock(&m_lock);
    const char* pText = GetCfgString();
    int nLength = (int)std::min<size_t>(strlen(pText), (size_t)nSize - 1);
    memcpy(lpszBuffer, pText, nLength);
    lpszBuffer[nLength] = 0;
    return nLength;
}

int CCfgJson::SetCfgText(const char* lpszText) {
    CCfgLock lock(&m_lock);
    NotifyReplaced(m_szPath);
    const char* pText = JsonSafe(lpszText);
    // Parsed aside first: a text that does not parse leaves the document as
    // it was.
    CJson parsed;
    if (!parsed.Parse(pText, (int)strlen(pText), kCodePage, kCodePage)) return LOCALCFG_ERR_LOAD;
    JsonVariantReleaseRef(m_json.m_hRoot);
    m_json.m_hRoot = parsed.m_hRoot;
    parsed.m_hRoot = nullptr;
    m_json.EnsureObjectRoot();
    m_hRoot = m_json.GetRoot();
    return Save();
}

int CCfgJson::ReloadCfg(BOOL bLock) {
    CCfgLock lock(&m_lock, bLock);
    if (m_CFGType == CfgType_MemCache) return 0;
    return Load() ? 0 : LOCALCFG_ERR_LOAD;
}

int CCfgJson::FlushCfg(BOOL bLock) {
    CCfgLock lock(&m_lock, bLock);
    if (m_CFGType == CfgType_MemCache) return 0;
    return Save();
}

void CCfgJson::ClearCfg() {
    CCfgLock lock(&m_lock);
    JsonVariantReleaseRef(m_json.m_hRoot);
    m_json.EnsureObjectRoot();
    m_hRoot = m_json.GetRoot();
}
