// The session layer's configuration files and keys, with the values that
// stand in when a file or key is missing.
//
// The system configuration is syscfg.json in the home folder or, when that
// file is missing, syscfg/qscfg.ini with the same sections and keys. Each key
// is read through the file's GetInt or GetString: a missing key reads as 0 or
// an empty text; a few integer keys then replace values out of their range.
#pragma once

#include "localcfg.h"

// The folder a configuration file lies in.
enum LocalCfgFolder {
    LocalCfgFolder_Home = 0,  // home/
    LocalCfgFolder_Temp = 1,  // home/tmp/
    LocalCfgFolder_User = 2,  // the client's user folder
};

struct LocalCfgFileInfo {
    const char* lpszName;  // relative to the folder
    LocalCfgFolder folder;
    DWORD dwType;  // CfgType
};

// Every configuration file the session layer opens itself.
extern const LocalCfgFileInfo kLocalCfgFiles[];
extern const int kLocalCfgFileCount;
// The entry of a file name, or NULL.
const LocalCfgFileInfo* LocalCfgFindFile(LPCSTR lpszName);

#define LOCALCFG_SYSCFG_JSON "syscfg.json"
#define LOCALCFG_SYSCFG_INI "syscfg/qscfg.ini"
#define LOCALCFG_ROVED_XML "syscfg/roved.xml"
#define LOCALCFG_ROVED_DAX "syscfg/roved.dax"
#define LOCALCFG_DATACACHE "datacache.json"
#define LOCALCFG_MEMCACHE "memcache.json"
#define LOCALCFG_USERSET "userset.json"
#define LOCALCFG_CACHE "cache.json"
#define LOCALCFG_TIMECFG "syscfg/timecfg.ini"
#define LOCALCFG_UPGRADE "upgrade.json"

// Keys of the system configuration.
enum SysCfgKeyId {
    SysCfg_LogLevel,
    SysCfg_CfgEncrypt,
    SysCfg_UseHQDataMaintain,
    SysCfg_UserPath,
    SysCfg_hqcfg,
    SysCfg_SystemFilePath,
    SysCfg_AppTitle,
    SysCfg_AppName,
    SysCfg_DeviceName,
    SysCfg_UserCache,
    SysCfg_UserNewCache,
    SysCfg_NeedCache,
    SysCfg_ErrReNotifyTime,
    SysCfg_HQJobTimeOut,
    SysCfg_HQMaxTimeOutTimes,
    SysCfg_HQMaintainMode,
    SysCfg_DaxKey,
    SysCfg_KeyCount
};

struct SysCfgKey {
    SysCfgKeyId id;
    const char* lpszSection;
    const char* lpszKey;
    BOOL bText;     // a text (else an integer)
    int nTextSize;  // texts: the buffer size (characters kept + 1)
    // Integers: a value below nMin or above nMax reads as nOutOfRange.
    int nMin;
    int nMax;
    int nOutOfRange;
};

// The table, indexed by SysCfgKeyId.
extern const SysCfgKey kSysCfgKeys[SysCfg_KeyCount];
// The entry of a section and key (compared without case), or NULL.
const SysCfgKey* SysCfgFindKey(LPCSTR lpszSection, LPCSTR lpszKey);

// An integer key: the file's value (0 when the file or the key is missing)
// with the key's range applied. A text key reads as 0.
int SysCfgGetInt(zav::mobile::ILocalCfg* pCfg, SysCfgKeyId id);
// A text key into the buffer, cut to the key's size and the buffer's; empty
// when the file or the key is missing. The buffer.
const char* SysCfgGetText(zav::mobile::ILocalCfg* pCfg, SysCfgKeyId id, char* lpszBuffer,
                          int nSize);
// "UserPath" read as a number: atol of its first 7 characters.
long SysCfgGetUserPathValue(zav::mobile::ILocalCfg* pCfg);

// Opens the system configuration of the home folder (with or without its
// final '/'): syscfg.json, or syscfg/qscfg.ini when syscfg.json is missing.
// Both missing: the INI object, whose keys all read as missing. NULL only when
// no object could be made.
CLocalCfgBase* SysCfgOpen(LPCSTR lpszHome);
// The engine configuration's file below home: the dax form when "CfgEncrypt"
// is 1.
const char* SysCfgRovedFileName(int nCfgEncrypt);

// datacache.json: the host policy of a cluster, the self-selected stock
// groups, the upgrade state and the traffic counters.
#define DATACACHE_PATH_HOSTSET "RovedSet/HostSet/%s"
#define DATACACHE_KEY_DEFHOST "DefHost"
#define DATACACHE_KEY_BALANCE "Balance"
#define DATACACHE_PATH_SELFSTOCK "SelfStock/%s"
#define DATACACHE_PATH_UPGRADE "Upgrade"
#define DATACACHE_PATH_UPGRADE_MODULE "Upgrade/%s"
#define DATACACHE_PATH_TRAFFIC "Traffic"

// roved.xml: the elements the session layer touches.
#define ROVED_PATH_LOG "TAEngine/Log"
#define ROVED_PATH_CLUSTERGROUP "TAEngine/ClusterGroup"
#define ROVED_ELEMENT_CLUSTER "Cluster"
#define ROVED_ELEMENT_HOST "Host"
