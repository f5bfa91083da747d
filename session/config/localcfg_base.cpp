// Common part of the configuration files: naming, hooks and change
// notification, whole-file reading, the dax cipher and atomic saves.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "atomic_file.h"
#include "localcfg.h"
#include "log/system_log.h"
#include "safevcrt.h"
#include "security/tblowfish.h"
#include "xlog.h"

namespace {

// The key the shipped configuration packs are enciphered with.
const char kDefaultDaxKey[] = "plumb@velostrak@quirnd@fejo@wab@";
constexpr int kMaxDaxKey = 72;

struct DaxKey {
    CRITICAL_SECTION lock;
    char szKey[kMaxDaxKey + 1];
    int nLength;
    DaxKey() {
        InitializeCriticalSection(&lock);
        SafeSnprintf(szKey, sizeof(szKey), "%s", kDefaultDaxKey);
        nLength = (int)strlen(szKey);
    }
};

DaxKey& TheDaxKey() {
    static DaxKey key;
    return key;
}

// Keys a context with the current dax key.
void KeyDaxContext(BlowfishContext* pContext) {
    DaxKey& key = TheDaxKey();
    CCfgLock lock(&key.lock);
    BlowfishInit(pContext, reinterpret_cast<const BYTE*>(key.szKey), key.nLength);
}

}  // namespace

BOOL LocalCfgSetDaxKey(LPCSTR lpszKey) {
    if (lpszKey != nullptr && lpszKey[0] == 0) return FALSE;
    DaxKey& key = TheDaxKey();
    CCfgLock lock(&key.lock);
    LPCSTR lpszNew = lpszKey != nullptr ? lpszKey : kDefaultDaxKey;
    size_t nLength = strnlen(lpszNew, kMaxDaxKey);
    memcpy(key.szKey, lpszNew, nLength);
    key.szKey[nLength] = 0;
    key.nLength = (int)nLength;
    return TRUE;
}

std::string LocalCfgDaxEncipher(const char* pText, size_t nLength) {
    std::string strImage((nLength + 10) / 8 * 8, '\0');
    memcpy(strImage.data(), pText, nLength);
    BlowfishContext context;
    KeyDaxContext(&context);
    BlowfishEncrypt(&context, reinterpret_cast<BYTE*>(strImage.data()), (DWORD)strImage.size());
    memset(&context, 0, sizeof(context));
    return strImage;
}

void LocalCfgDaxDecipher(std::string& strData) {
    BlowfishContext context;
    KeyDaxContext(&context);
    BlowfishDecrypt(&context, reinterpret_cast<BYTE*>(strData.data()),
                    (DWORD)(strData.size() / 8 * 8));
    memset(&context, 0, sizeof(context));
}

CLocalCfgBase::CLocalCfgBase(DWORD dwType, LPCSTR lpszPath, BOOL bEncipher, BOOL bReadOnly)
    : m_CFGType(dwType),
      m_arHook(2),
      m_bEncipher(bEncipher ? 1 : 0),
      m_bReadOnly(bReadOnly ? 1 : 0),
      m_bChanged(0) {
    SafeSnprintf(m_szPath, sizeof(m_szPath), "%s", lpszPath != nullptr ? lpszPath : "");
    GetFileTitle(m_szPath, m_szName, sizeof(m_szName));
    InitializeCriticalSection(&m_lock);
}

CLocalCfgBase::~CLocalCfgBase() { DeleteCriticalSection(&m_lock); }

void CLocalCfgBase::AddHook(zav::mobile::IConfigHook* pHook) {
    XLOG_CHECK(pHook != NULL);
    if (pHook == nullptr) return;
    CCfgLock lock(&m_lock);
    for (int i = 0; i < m_arHook.GetSize(); i++) {
        if (m_arHook[i] == pHook) return;
    }
    m_arHook.SetAtGrow(m_arHook.GetSize(), pHook);
}

void CLocalCfgBase::RemoveHook(zav::mobile::IConfigHook* pHook) {
    XLOG_CHECK(pHook != NULL);
    if (pHook == nullptr) return;
    CCfgLock lock(&m_lock);
    for (int i = 0; i < m_arHook.GetSize(); i++) {
        if (m_arHook[i] == pHook) {
            m_arHook.RemoveAt(i);
            return;
        }
    }
}

void CLocalCfgBase::RemoveAllHooks() {
    CCfgLock lock(&m_lock);
    m_arHook.SetSize(0);
}

// Hooks are called under the file's lock, in list order; a hook may call back
// into the file (the lock is recursive) but must not add or remove hooks of it
// while being told, so the loop reads the list afresh each step.
void CLocalCfgBase::NotifyChanging(const char* lpszFile, const char* lpszPath,
                                   const char* lpszKey) {
    CCfgLock lock(&m_lock);
    for (int nIndex = 0; nIndex < m_arHook.GetSize(); nIndex++) {
        auto* pHook = static_cast<zav::mobile::IConfigHook*>(m_arHook[nIndex]);
        XLOG_CHECK(m_arHook[nIndex] != NULL);
        if (pHook != nullptr) pHook->OnCfgChanging(lpszFile, lpszPath, lpszKey);
    }
    m_bChanged = 1;
}

void CLocalCfgBase::NotifyChanged(const char* lpszFile, const char* lpszPath, const char* lpszKey,
                                  const char* lpszText) {
    CCfgLock lock(&m_lock);
    for (int nIndex = 0; nIndex < m_arHook.GetSize(); nIndex++) {
        auto* pHook = static_cast<zav::mobile::IConfigHook*>(m_arHook[nIndex]);
        XLOG_CHECK(m_arHook[nIndex] != NULL);
        if (pHook != nullptr) pHook->OnCfgChanged(lpszFile, lpszPath, lpszKey, lpszText);
    }
    m_bChanged = 1;
}

void CLocalCfgBase::NotifyChangedInt(const char* lpszFile, const char* lpszPath,
                                     const char* lpszKey, int nValue) {
    char szValue[32];
    SafeSnprintf(szValue, sizeof(szValue), "%d", nValue);
    NotifyChanged(lpszFile, lpszPath, lpszKey, szValue);
}

void CLocalCfgBase::NotifyChangedFloat(const char* lpszFile, const char* lpszPath,
                                       const char* lpszKey, float fValue) {
    char szValue[32];
    SafeSnprintf(szValue, sizeof(szValue), "%f", fValue);
    NotifyChanged(lpszFile, lpszPath, lpszKey, szValue);
}

void CLocalCfgBase::NotifyReplaced(const char* lpszFile) {
    CCfgLock lock(&m_lock);
    for (int nIndex = 0; nIndex < m_arHook.GetSize(); nIndex++) {
        auto* pHook = static_cast<zav::mobile::IConfigHook*>(m_arHook[nIndex]);
        XLOG_CHECK(m_arHook[nIndex] != NULL);
        if (pHook != nullptr) pHook->OnCfgReplaced(lpszFile);
    }
    m_bChanged = 1;
}

std::string CLocalCfgBase::ReadFile() {
    struct stat st;
    if (stat(m_szPath, &st) != 0) return std::string();
    if (st.st_size > LOCALCFG_MAX_FILE_SIZE) {
        XLOG(XLOG_ERR, 0, "配置文件(%s)过大(%lld字节),使用缺省值", m_szPath, (long long)st.st_size);
        return std::string();
    }
    std::optional<std::string> data = platform::ReadWholeFile(m_szPath);
    if (!data || data->size() > LOCALCFG_MAX_FILE_SIZE) return std::string();
    return std::move(*data);
}

BOOL CLocalCfgBase::WriteFile(const char* pData, size_t nLength) {
    if (!platform::WriteFileAtomically(m_szPath, std::string_view(pData, nLength), 0600)) {
        XLOG(XLOG_NOTICE, 0, "配置文件(%s)打开失败", m_szPath);
        return FALSE;
    }
    return TRUE;
}

BOOL CLocalCfgBase::WriteText(const char* pText, size_t nLength) {
    if (!m_bEncipher) return WriteFile(pText, nLength);
    std::string strImage = LocalCfgDaxEncipher(pText, nLength);
    return WriteFile(strImage.data(), strImage.size());
}

int CLocalCfgBase::Load(char* lpBuffer, int nSize) {
    std::string strData = ReadFile();
    // A missing or empty file reads as zero bytes, which every kind parses as
    // its empty document.
    if (strData.empty()) strData.assign(128, '\0');
    if (m_bEncipher) LocalCfgDaxDecipher(strData);
    if (lpBuffer != nullptr && nSize > 0) {
        memcpy(lpBuffer, strData.data(), std::min<size_t>((size_t)nSize, strData.size()));
    }
    // The text ends at its first zero byte: the padding of a dax image and the
    // stand-in of a missing file.
    int nLength = (int)strnlen(strData.data(), strData.size());
    int nResult = ParseText(strData.data(), nLength);
    m_bChanged = 0;
    return nResult;
}

void CLocalCfgBase::LogUnusable(const char* lpszKind) const {
    struct stat st;
    // A missing or empty file is the empty document, which some files start
    // as; one with bytes that do not read is a damaged file.
    if (stat(m_szPath, &st) != 0 || st.st_size == 0) return;
    platform::SystemLogf(
        "session: configuration file %s cannot be read as %s; its values are "
        "empty",
        m_szPath, lpszKind);
}

int CLocalCfgBase::Save() {
    if (m_bReadOnly || !m_bChanged) return 0;
    const char* pText = GetCfgString();
    if (!WriteText(pText, strlen(pText))) return LOCALCFG_ERR_SAVE;
    m_bChanged = 0;
    return 0;
}
