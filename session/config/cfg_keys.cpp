// The table of configuration files and system configuration keys.
#include "cfg_keys.h"

#include <strings.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "localcfg_kinds.h"
#include "safevcrt.h"

const LocalCfgFileInfo kLocalCfgFiles[] = {
    {LOCALCFG_SYSCFG_JSON, LocalCfgFolder_Home, CfgType_Json},
    {LOCALCFG_SYSCFG_INI, LocalCfgFolder_Home, CfgType_INI},
    {LOCALCFG_ROVED_XML, LocalCfgFolder_Home, CfgType_XML},
    {LOCALCFG_ROVED_DAX, LocalCfgFolder_Home, CfgType_XML},
    {LOCALCFG_DATACACHE, LocalCfgFolder_Temp, CfgType_Json},
    {LOCALCFG_MEMCACHE, LocalCfgFolder_Home, CfgType_MemCache},
    {LOCALCFG_MEMCACHE, LocalCfgFolder_User, CfgType_MemCache},
    {LOCALCFG_USERSET, LocalCfgFolder_User, CfgType_Json},
    {LOCALCFG_CACHE, LocalCfgFolder_User, CfgType_Json},
    {LOCALCFG_TIMECFG, LocalCfgFolder_Home, CfgType_Other},
    {LOCALCFG_UPGRADE, LocalCfgFolder_Temp, CfgType_Json},
};
const int kLocalCfgFileCount = sizeof(kLocalCfgFiles) / sizeof(kLocalCfgFiles[0]);

const LocalCfgFileInfo* LocalCfgFindFile(LPCSTR lpszName) {
    if (lpszName == nullptr) return nullptr;
    for (const LocalCfgFileInfo& file : kLocalCfgFiles) {
        if (strcmp(file.lpszName, lpszName) == 0) return &file;
    }
    return nullptr;
}

namespace {

constexpr int kAny = INT_MIN;
constexpr int kAll = INT_MAX;

}  // namespace

const SysCfgKey kSysCfgKeys[SysCfg_KeyCount] = {
    {SysCfg_LogLevel, "Public", "LogLevel", FALSE, 0, kAny, kAll, 0},
    {SysCfg_CfgEncrypt, "Public", "CfgEncrypt", FALSE, 0, kAny, kAll, 0},
    {SysCfg_UseHQDataMaintain, "Public", "UseHQDataMaintain", FALSE, 0, kAny, kAll, 0},
    {SysCfg_UserPath, "Public", "UserPath", TRUE, 48, 0, 0, 0},
    {SysCfg_hqcfg, "Public", "hqcfg", TRUE, 48, 0, 0, 0},
    {SysCfg_SystemFilePath, "Public", "SystemFilePath", TRUE, 48, 0, 0, 0},
    {SysCfg_AppTitle, "Public", "AppTitle", TRUE, 128, 0, 0, 0},
    {SysCfg_AppName, "Public", "AppName", TRUE, 128, 0, 0, 0},
    {SysCfg_DeviceName, "Public", "DeviceName", TRUE, 128, 0, 0, 0},
    {SysCfg_UserCache, "Public", "UserCache", FALSE, 0, kAny, kAll, 0},
    {SysCfg_UserNewCache, "Public", "UserNewCache", FALSE, 0, kAny, kAll, 0},
    {SysCfg_NeedCache, "Public", "NeedCache", TRUE, 1024, 0, 0, 0},
    // Seconds the error service holds back a repeated error text.
    {SysCfg_ErrReNotifyTime, "Public", "ErrReNotifyTime", FALSE, 0, 1, kAll, 4},
    // Milliseconds; the quote session's job time-out.
    {SysCfg_HQJobTimeOut, "Public", "HQJobTimeOut", FALSE, 0, 1, kAll, 8000},
    {SysCfg_HQMaxTimeOutTimes, "Public", "HQMaxTimeOutTimes", FALSE, 0, 1, kAll, 1},
    {SysCfg_HQMaintainMode, "HQ", "HQMaintainMode", FALSE, 0, kAny, 2, 0},
    // The key of the enciphered dax files (72 characters at most); missing
    // or empty: the key the shipped configuration packs use.
    {SysCfg_DaxKey, "Public", "DaxKey", TRUE, 73, 0, 0, 0},
};

const SysCfgKey* SysCfgFindKey(LPCSTR lpszSection, LPCSTR lpszKey) {
    if (lpszSection == nullptr || lpszKey == nullptr) return nullptr;
    for (const SysCfgKey& key : kSysCfgKeys) {
        if (strcasecmp(key.lpszSection, lpszSection) == 0 &&
            strcasecmp(key.lpszKey, lpszKey) == 0) {
            return &key;
        }
    }
    return nullptr;
}

int SysCfgGetInt(zav::mobile::ILocalCfg* pCfg, SysCfgKeyId id) {
    if (id < 0 || id >= SysCfg_KeyCount) return 0;
    const SysCfgKey& key = kSysCfgKeys[id];
    if (key.bText) return 0;
    int nValue =
        pCfg != nullptr ? pCfg->GetInt(key.lpszSection, key.lpszKey, LOCALCFG_NOROW, 0) : 0;
    if (nValue < key.nMin || nValue > key.nMax) nValue = key.nOutOfRange;
    return nValue;
}

const char* SysCfgGetText(zav::mobile::ILocalCfg* pCfg, SysCfgKeyId id, char* lpszBuffer,
                          int nSize) {
    if (lpszBuffer == nullptr || nSize < 1) return lpszBuffer;
    lpszBuffer[0] = 0;
    if (id < 0 || id >= SysCfg_KeyCount || pCfg == nullptr) return lpszBuffer;
    const SysCfgKey& key = kSysCfgKeys[id];
    if (!key.bText) return lpszBuffer;
    int nKeep = nSize < key.nTextSize ? nSize : key.nTextSize;
    pCfg->GetString(key.lpszSection, key.lpszKey, lpszBuffer, nKeep, LOCALCFG_NOROW, 0);
    return lpszBuffer;
}

long SysCfgGetUserPathValue(zav::mobile::ILocalCfg* pCfg) {
    char szValue[8];
    SysCfgGetText(pCfg, SysCfg_UserPath, szValue, sizeof(szValue));
    return atol(szValue);
}

CLocalCfgBase* SysCfgOpen(LPCSTR lpszHome) {
    char szPath[256];
    const char* lpszFolder = lpszHome != nullptr ? lpszHome : "";
    size_t nLength = strlen(lpszFolder);
    const char* lpszSlash = nLength > 0 && lpszFolder[nLength - 1] == '/' ? "" : "/";
    SafeSnprintf(szPath, sizeof(szPath), "%s%s%s", lpszFolder, lpszSlash, LOCALCFG_SYSCFG_JSON);
    if (FileExists(szPath)) return CreateLocalCfg(CfgType_Json, szPath, TRUE);
    SafeSnprintf(szPath, sizeof(szPath), "%s%s%s", lpszFolder, lpszSlash, LOCALCFG_SYSCFG_INI);
    return CreateLocalCfg(CfgType_INI, szPath, TRUE);
}

const char* SysCfgRovedFileName(int nCfgEncrypt) {
    return nCfgEncrypt == 1 ? LOCALCFG_ROVED_DAX : LOCALCFG_ROVED_XML;
}
