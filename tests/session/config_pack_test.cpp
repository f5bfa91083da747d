// The generated configuration pack read by the session layer: the system
// configuration home/syscfg/qscfg.ini gives every key the session reads, and
// the engine's server list home/syscfg/roved.xml names only loopback hosts,
// and the trading-session table home/syscfg/timecfg.ini names its markets.
#include <gtest/gtest.h>

#include "cfg_keys.h"
#include "config_support.h"
#include "tradetime_table.h"

namespace {

using namespace cfgtest;

const std::string kPackHome = std::string(CLIENT_PACK_DIR) + "/home/";

TEST(GeneratedPack, SystemConfigurationHasEveryKey) {
    CfgPtr cfg(SysCfgOpen(kPackHome.c_str()));
    ASSERT_NE(cfg, nullptr);
    EXPECT_EQ(cfg->GetCfgType(), DWORD(CfgType_INI));
    for (int id = 0; id < SysCfg_KeyCount; ++id) {
        const SysCfgKey& key = kSysCfgKeys[id];
        char szValue[256] = "";
        EXPECT_NE(std::string(cfg->GetString(key.lpszSection, key.lpszKey, szValue, sizeof(szValue),
                                             LOCALCFG_NOROW, 0)),
                  "")
            << key.lpszSection << "/" << key.lpszKey;
    }
    EXPECT_EQ(SysCfgGetInt(cfg.get(), SysCfg_HQJobTimeOut), 15000);
    EXPECT_EQ(SysCfgGetInt(cfg.get(), SysCfg_CfgEncrypt), 0);
    EXPECT_STREQ(SysCfgRovedFileName(SysCfgGetInt(cfg.get(), SysCfg_CfgEncrypt)),
                 "syscfg/roved.xml");
}

TEST(GeneratedPack, ServerListNamesLoopbackHostsOnly) {
    CfgPtr roved = Open(CfgType_XML, kPackHome + "syscfg/roved.xml", TRUE);
    ASSERT_NE(roved, nullptr);
    int nHosts = 0;
    for (int row = 0; row < 8; ++row) {
        std::string addr =
            GetString(roved.get(), "TAEngine/ClusterGroup/Cluster/Host", "Addr", row);
        if (addr.empty()) break;
        EXPECT_EQ(addr, "127.0.0.1");
        ++nHosts;
    }
    EXPECT_GE(nHosts, 1);
}

TEST(GeneratedPack, TradingSessionTableNamesItsMarkets) {
    CTradeTimeTable table;
    ASSERT_TRUE(table.Load(kPackHome.c_str()));
    EXPECT_EQ(table.Find(1, "600000"), &table.Entry(0)) << "domestic markets: default hours";
    for (int nSetcode : {31, 74, 9}) {
        const TradeTimeEntry* pEntry = table.Find(nSetcode, "00700");
        ASSERT_NE(pEntry, &table.Entry(0)) << nSetcode;
        EXPECT_GT(pEntry->wSessionCount, 0) << nSetcode;
    }
}

}  // namespace
