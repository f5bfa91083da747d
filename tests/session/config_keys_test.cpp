// The system configuration keys: every key read from syscfg.json, from
// syscfg/qscfg.ini when syscfg.json is missing, and with neither file, with
// the values that stand in for missing or out-of-range ones.
#include <cstring>

#include "cfg_keys.h"
#include "config_support.h"

namespace {

using namespace cfgtest;

struct KeyCase {
    SysCfgKeyId id;
    const char* lpszJson;  // the value in syscfg.json
    const char* lpszIni;   // the value in syscfg/qscfg.ini
    const char* lpszNone;  // the value with neither file
};

const KeyCase kKeys[] = {
    {SysCfg_LogLevel, "3", "2", "0"},
    {SysCfg_CfgEncrypt, "0", "1", "0"},
    {SysCfg_UseHQDataMaintain, "1", "1", "0"},
    {SysCfg_UserPath, "user", "users", ""},
    {SysCfg_hqcfg, "hqcfg", "hq", ""},
    {SysCfg_SystemFilePath, "sysfile", "system", ""},
    {SysCfg_AppTitle, "Sample Trader", "Sample Trader INI", ""},
    {SysCfg_AppName, "sampletrader", "sampletrader-ini", ""},
    {SysCfg_DeviceName, "sample-device", "ini-device", ""},
    {SysCfg_UserCache, "1", "1", "0"},
    {SysCfg_UserNewCache, "1", "0", "0"},
    {SysCfg_NeedCache, "4650,3000;4611,60000", "4650,1000", ""},
    {SysCfg_ErrReNotifyTime, "6", "9", "4"},
    {SysCfg_HQJobTimeOut, "5000", "12000", "8000"},
    {SysCfg_HQMaxTimeOutTimes, "3", "2", "1"},
    {SysCfg_HQMaintainMode, "2", "1", "0"},
    {SysCfg_DaxKey, "", "", ""},
};

std::string Read(zav::mobile::ILocalCfg* pCfg, SysCfgKeyId id) {
    if (kSysCfgKeys[id].bText) {
        char szBuffer[1024];
        return SysCfgGetText(pCfg, id, szBuffer, sizeof(szBuffer));
    }
    return std::to_string(SysCfgGetInt(pCfg, id));
}

TEST(SysCfgKeys, TableCoversEveryKeyInOrder) {
    ASSERT_EQ(sizeof(kKeys) / sizeof(kKeys[0]), (size_t)SysCfg_KeyCount);
    for (int i = 0; i < SysCfg_KeyCount; i++) {
        EXPECT_EQ(kSysCfgKeys[i].id, i);
        EXPECT_EQ(kKeys[i].id, i);
        EXPECT_EQ(SysCfgFindKey(kSysCfgKeys[i].lpszSection, kSysCfgKeys[i].lpszKey),
                  &kSysCfgKeys[i]);
    }
    EXPECT_EQ(SysCfgFindKey("Public", "NoSuchKey"), nullptr);
}

TEST(SysCfgKeys, EveryKeyWithAndWithoutItsFile) {
    TempFolder json, ini, none;
    CopyFixture(json, "syscfg.json");
    CopyFixture(json, "syscfg/qscfg.ini");  // syscfg.json wins
    CopyFixture(ini, "syscfg/qscfg.ini");
    struct Home {
        const TempFolder& folder;
        const char* KeyCase::*value;
        DWORD dwType;
    } homes[] = {{json, &KeyCase::lpszJson, CfgType_Json},
                 {ini, &KeyCase::lpszIni, CfgType_INI},
                 {none, &KeyCase::lpszNone, CfgType_INI}};
    for (const Home& home : homes) {
        CfgPtr cfg(SysCfgOpen((home.folder.Path() + "/").c_str()));
        ASSERT_NE(cfg, nullptr);
        EXPECT_EQ(cfg->GetCfgType(), home.dwType);
        for (const KeyCase& key : kKeys) {
            SCOPED_TRACE(kSysCfgKeys[key.id].lpszKey);
            EXPECT_EQ(Read(cfg.get(), key.id), key.*home.value);
        }
    }
    for (const KeyCase& key : kKeys) EXPECT_EQ(Read(nullptr, key.id), key.lpszNone);
}

TEST(SysCfgKeys, OutOfRangeValuesAndTextSizes) {
    TempFolder home;
    struct Case {
        SysCfgKeyId id;
        const char* lpszValue;
        int nRead;
    } cases[] = {
        {SysCfg_HQJobTimeOut, "0", 8000},    {SysCfg_HQJobTimeOut, "-5", 8000},
        {SysCfg_HQJobTimeOut, "1", 1},       {SysCfg_HQMaxTimeOutTimes, "0", 1},
        {SysCfg_HQMaxTimeOutTimes, "-1", 1}, {SysCfg_HQMaintainMode, "3", 0},
        {SysCfg_HQMaintainMode, "2", 2},     {SysCfg_ErrReNotifyTime, "0", 4},
        {SysCfg_LogLevel, "-2", -2},         {SysCfg_LogLevel, "12abc", 12},
    };
    for (const Case& c : cases) {
        const SysCfgKey& key = kSysCfgKeys[c.id];
        home.Write("syscfg.json", std::string("{\"") + key.lpszSection + "\":{\"" + key.lpszKey +
                                      "\":\"" + c.lpszValue + "\"}}");
        CfgPtr cfg(SysCfgOpen(home.Path().c_str()));
        EXPECT_EQ(SysCfgGetInt(cfg.get(), c.id), c.nRead) << key.lpszKey << "=" << c.lpszValue;
    }
    // Texts are cut to their key's size and to the caller's buffer.
    home.Write("syscfg.json", "{\"Public\":{\"UserPath\":\"" + std::string(100, 'u') +
                                  "\",\"AppName\":\"" + std::string(200, 'a') + "\"}}");
    CfgPtr cfg(SysCfgOpen(home.Path().c_str()));
    char szBuffer[1024];
    EXPECT_EQ(strlen(SysCfgGetText(cfg.get(), SysCfg_UserPath, szBuffer, sizeof(szBuffer))), 47u);
    EXPECT_EQ(strlen(SysCfgGetText(cfg.get(), SysCfg_AppName, szBuffer, sizeof(szBuffer))), 127u);
    EXPECT_EQ(strlen(SysCfgGetText(cfg.get(), SysCfg_AppName, szBuffer, 10)), 9u);
    home.Write("syscfg.json", "{\"Public\":{\"UserPath\":\"12345678901\"}}");
    CfgPtr numbered(SysCfgOpen(home.Path().c_str()));
    EXPECT_EQ(SysCfgGetUserPathValue(numbered.get()), 1234567);
}

TEST(SysCfgKeys, EngineConfigurationFileAndTheFileTable) {
    EXPECT_STREQ(SysCfgRovedFileName(0), "syscfg/roved.xml");
    EXPECT_STREQ(SysCfgRovedFileName(1), "syscfg/roved.dax");
    EXPECT_STREQ(SysCfgRovedFileName(2), "syscfg/roved.xml");
    struct Where {
        const char* lpszName;
        LocalCfgFolder folder;
        DWORD dwType;
    } files[] = {{"syscfg.json", LocalCfgFolder_Home, CfgType_Json},
                 {"datacache.json", LocalCfgFolder_Temp, CfgType_Json},
                 {"upgrade.json", LocalCfgFolder_Temp, CfgType_Json},
                 {"userset.json", LocalCfgFolder_User, CfgType_Json},
                 {"cache.json", LocalCfgFolder_User, CfgType_Json},
                 {"syscfg/roved.dax", LocalCfgFolder_Home, CfgType_XML}};
    for (const Where& w : files) {
        const LocalCfgFileInfo* pInfo = LocalCfgFindFile(w.lpszName);
        ASSERT_NE(pInfo, nullptr) << w.lpszName;
        EXPECT_EQ(pInfo->folder, w.folder) << w.lpszName;
        EXPECT_EQ(pInfo->dwType, w.dwType) << w.lpszName;
    }
    // Every listed fixture opens with its kind.
    TempFolder home;
    for (int i = 0; i < kLocalCfgFileCount; i++) {
        const LocalCfgFileInfo& file = kLocalCfgFiles[i];
        SCOPED_TRACE(file.lpszName);
        CfgPtr cfg = Open(file.dwType, CopyFixture(home, file.lpszName), TRUE);
        ASSERT_NE(cfg, nullptr);
        if (file.dwType == CfgType_Json) {
            EXPECT_STRNE(cfg->GetCfgString(), "{}");
        }
    }
}

// The datacache.json keys the layer keeps.
TEST(SysCfgKeys, DataCacheFixtureHoldsTheLayersKeys) {
    TempFolder home;
    CfgPtr cfg = Open(CfgType_Json, CopyFixture(home, "datacache.json"), TRUE);
    char szPath[64];
    snprintf(szPath, sizeof(szPath), DATACACHE_PATH_HOSTSET, "1");
    EXPECT_EQ(GetString(cfg.get(), szPath, DATACACHE_KEY_DEFHOST), "2");
    EXPECT_EQ(cfg->GetInt(szPath, DATACACHE_KEY_BALANCE, LOCALCFG_NOROW, 0), 0);
    snprintf(szPath, sizeof(szPath), DATACACHE_PATH_SELFSTOCK, "default");
    EXPECT_EQ(GetString(cfg.get(), szPath, "file"), "default.blk");
    EXPECT_EQ(GetString(cfg.get(), DATACACHE_PATH_TRAFFIC, "DownTraffic"), "4096");
    snprintf(szPath, sizeof(szPath), DATACACHE_PATH_UPGRADE_MODULE, "sample-device");
    EXPECT_EQ(GetString(cfg.get(), szPath, "FileName"), "sample.pkg");
}

}  // namespace
