// INI configuration files, read and written key by key through the profile
// functions, and plain files read and written whole.
#include <strings.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <new>

#include "localcfg_kinds.h"
#include "profile.h"
#include "safevcrt.h"
#include "xlog.h"

namespace {

const char* Safe(const char* lpsz) { return lpsz != nullptr ? lpsz : ""; }

}  // namespace

CCfgINI::CCfgINI(DWORD dwType, LPCSTR lpszPath, BOOL bEncipher, BOOL bReadOnly)
    : CLocalCfgBase(dwType, lpszPath, bEncipher, bReadOnly) {
    if (!FileExists(m_szPath)) XLOG(XLOG_NOTICE, 0, "配置文件(%s)不存在", m_szPath);
}

int CCfgINI::AddNode(const char* lpszPath, const char* lpszKey, DWORD) {
    CCfgLock lock(&m_lock);
    NotifyChanging(m_szPath, lpszPath, lpszKey);
    WritePrivateProfileString(lpszPath, lpszKey, "", m_szPath);
    return 0;
}

int CCfgINI::AddRow(const char*, const char*, DWORD) { return 0; }

void CCfgINI::DeleteData(const char*, const char*, int, DWORD) {
    XLOG(XLOG_NOTICE, 0, "INI配置不能删除数据");
}

int CCfgINI::GetCount(const char*, const char*, DWORD) {
    XLOG(XLOG_NOTICE, 0, "INI配置获取条数");
    return 0;
}

void CCfgINI::SetString(const char* lpszPath, const char* lpszKey, const char* lpszValue, int,
                        DWORD) {
    CCfgLock lock(&m_lock);
    if (!WritePrivateProfileString(lpszPath, lpszKey, Safe(lpszValue), m_szPath)) return;
    NotifyChanged(m_szPath, lpszPath, lpszKey, Safe(lpszValue));
}

const char* CCfgINI::GetString(const char* lpszPath, const char* lpszKey, char* lpszBuffer,
                               int nSize, int, DWORD) {
    if (lpszBuffer == nullptr || nSize < 1) return lpszBuffer;
    CCfgLock lock(&m_lock);
    GetPrivateProfileString(lpszPath, lpszKey, "", lpszBuffer, (DWORD)nSize, m_szPath);
    return lpszBuffer;
}

void CCfgINI::SetInt(const char* lpszPath, const char* lpszKey, int nValue, int, DWORD) {
    CCfgLock lock(&m_lock);
    if (!WritePrivateProfileInt(lpszPath, lpszKey, nValue, m_szPath)) return;
    NotifyChangedInt(m_szPath, lpszPath, lpszKey, nValue);
}

int CCfgINI::GetInt(const char* lpszPath, const char* lpszKey, int, DWORD) {
    CCfgLock lock(&m_lock);
    return (int)GetPrivateProfileInt(lpszPath, lpszKey, 0, m_szPath);
}

void CCfgINI::SetFloat(const char* lpszPath, const char* lpszKey, float fValue, int, DWORD) {
    char szValue[16];
    SafeSnprintf(szValue, sizeof(szValue), "%f", fValue);
    CCfgLock lock(&m_lock);
    if (!WritePrivateProfileString(lpszPath, lpszKey, szValue, m_szPath)) return;
    NotifyChangedFloat(m_szPath, lpszPath, lpszKey, fValue);
}

float CCfgINI::GetFloat(const char* lpszPath, const char* lpszKey, int, DWORD) {
    char szValue[16];
    CCfgLock lock(&m_lock);
    GetPrivateProfileString(lpszPath, lpszKey, "0.0", szValue, sizeof(szValue), m_szPath);
    return (float)atof(szValue);
}

const char* CCfgINI::GetCfgString() {
    CCfgLock lock(&m_lock);
    std::string strData = ReadFile();
    if (m_bEncipher) LocalCfgDaxDecipher(strData);
    m_strText.assign(strData.data(), strnlen(strData.data(), strData.size()));
    return m_strText.c_str();
}

int CCfgINI::GetCfgText(char* lpszBuffer, int nSize) {
    if (lpszBuffer == nullptr || nSize < 1) return 1;
    CCfgLock lock(&m_lock);
    // At most size - 1 bytes and a terminator: callers read the text as a
    // string.
    const char* pText = GetCfgString();
    size_t nLength = std::min<size_t>(strlen(pText), (size_t)nSize - 1);
    memcpy(lpszBuffer, pText, nLength);
    lpszBuffer[nLength] = 0;
    return 1;
}

int CCfgINI::SetCfgText(const char* lpszText) {
    CCfgLock lock(&m_lock);
    NotifyReplaced(m_szPath);
    const char* pText = Safe(lpszText);
    if (!WriteText(pText, strlen(pText))) return LOCALCFG_ERR_SAVE;
    m_bChanged = 0;
    return 1;
}

int CCfgINI::ReloadCfg(BOOL) {
    XLOG(XLOG_NOTICE, 0, "配置文件(%s)不支持ReloadCfg", m_szPath);
    return 1;
}

int CCfgINI::FlushCfg(BOOL) {
    XLOG(XLOG_NOTICE, 0, "配置文件(%s)不支持FlushCfg", m_szPath);
    return 1;
}

int CCfgOther::AddNode(const char* lpszPath, const char* lpszKey, DWORD) {
    CCfgLock lock(&m_lock);
    NotifyChanging(m_szPath, lpszPath, lpszKey);
    XLOG_CHECK(m_CFGType != CfgType_Other);
    return 0;
}

int CCfgOther::AddRow(const char*, const char*, DWORD) {
    XLOG_CHECK(m_CFGType != CfgType_Other);
    return 0;
}

void CCfgOther::DeleteData(const char*, const char*, int, DWORD) {
    XLOG_CHECK(m_CFGType != CfgType_Other);
}

int CCfgOther::GetCount(const char*, const char*, DWORD) {
    XLOG_CHECK(m_CFGType != CfgType_Other);
    return 0;
}

void CCfgOther::SetString(const char*, const char*, const char*, int, DWORD) {
    XLOG_CHECK(m_CFGType != CfgType_Other);
}

const char* CCfgOther::GetString(const char*, const char*, char* lpszBuffer, int nSize, int,
                                 DWORD) {
    XLOG_CHECK(m_CFGType != CfgType_Other);
    if (lpszBuffer != nullptr && nSize > 0) lpszBuffer[0] = 0;
    return lpszBuffer;
}

void CCfgOther::SetInt(const char*, const char*, int, int, DWORD) {
    XLOG_CHECK(m_CFGType != CfgType_Other);
}

int CCfgOther::GetInt(const char*, const char*, int, DWORD) {
    XLOG_CHECK(m_CFGType != CfgType_Other);
    return 0;
}

void CCfgOther::SetFloat(const char*, const char*, float, int, DWORD) {
    XLOG_CHECK(m_CFGType != CfgType_Other);
}

float CCfgOther::GetFloat(const char*, const char*, int, DWORD) {
    XLOG_CHECK(m_CFGType != CfgType_Other);
    return 0;
}

CLocalCfgBase* CreateLocalCfg(DWORD dwType, LPCSTR lpszPath, BOOL bReadOnly) {
    // The extension as written (at most 7 characters kept): "dax" in lower
    // case only marks the enciphered form.
    char szExtension[8];
    GetFileExtension(Safe(lpszPath), szExtension, sizeof(szExtension));
    BOOL bEncipher = strcmp(szExtension, "dax") == 0;
    switch (dwType) {
        case CfgType_Json:
        case CfgType_MemCache:
            return new (std::nothrow) CCfgJson(dwType, lpszPath, bEncipher, bReadOnly);
        case CfgType_XML:
        // Kind 4 is XML text kept as a document: the XML class serves it.
        case CfgType_XMLOther:
            return new (std::nothrow) CCfgXML(dwType, lpszPath, bEncipher, bReadOnly);
        case CfgType_INI:
            return new (std::nothrow) CCfgINI(dwType, lpszPath, bEncipher, bReadOnly);
        case CfgType_Other:
            return new (std::nothrow) CCfgOther(dwType, lpszPath, bEncipher, bReadOnly);
        default:
            return nullptr;
    }
}
