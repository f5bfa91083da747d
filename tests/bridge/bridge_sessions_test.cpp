// The bridge's session operations over fake sessions: opening and quitting
// the fixed sessions, every other operation as a table of what it does
// below, the engine configuration's addresses and the branch lookup.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "bridge_rig.h"

namespace {

using namespace bridgetest;

using BridgeSessions = BridgeRig;

TEST_F(BridgeSessions, FixedSessionsOpenOnTheirClustersOnceUntilQuit) {
    const std::vector<std::pair<int, std::string>> clusters = {
        {0, "100"}, {1, "200"}, {2, "101"}, {3, "102"}, {4, "103"}, {5, "202"}, {8, "203"}};
    for (const auto& [nType, cluster] : clusters) {
        SCOPED_TRACE(nType);
        Session* p = Open(nType, ConnectionTo(requester));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(cluster, p->m_cluster);
    }
    // A second open keeps the first record and session.
    auto second = std::make_shared<Requester>();
    EXPECT_TRUE(bridge->ConnectSession(0, ConnectionTo(second)));
    EXPECT_EQ(7u, core.m_created.size());
    core.SessionNamed("HQSession")->Queue(SE_CONNECTED, "CTAJob_OpenEx", 0, 2);
    Deliver();
    EXPECT_EQ(1u, requester->connections.size());
    EXPECT_TRUE(second->connections.empty());
    // After a quit the type opens afresh with the new record.
    bridge->HQQuit();
    EXPECT_TRUE(bridge->ConnectSession(0, ConnectionTo(second), "900"));
    EXPECT_EQ("900", core.SessionNamed("HQSession")->m_cluster);
    core.SessionNamed("HQSession")->Queue(SE_CONNECTED, "CTAJob_OpenEx", 0, 2);
    Deliver();
    EXPECT_EQ(1u, second->connections.size());

    // JYQuit takes only 3 and 4; TPJYQuit quits 5.
    bridge->JYQuit(5);
    EXPECT_NE(nullptr, mgr.GetSession(5));
    bridge->TPJYQuit();
    EXPECT_EQ(nullptr, mgr.GetSession(5));
    bridge->JYQuit(4);
    EXPECT_EQ(nullptr, mgr.GetSession(4));
    // Types opened elsewhere keep their record and answer NO, then YES.
    EXPECT_FALSE(bridge->ConnectSession(6, ConnectionTo(requester)));
    EXPECT_TRUE(bridge->ConnectSession(6, ConnectionTo(requester)));
    EXPECT_EQ(nullptr, mgr.GetSession(6));
}

TEST_F(BridgeSessions, EveryOperationReachesWhatItDrives) {
    Session* pHQ = Open(0);
    Session* pJY = Open(3);
    Open(2);
    core.ClientNamed("HQSession")->m_services["SelfStockDS"] = std::make_unique<DataService>();
    core.ClientNamed("HQSession")->m_services["UpgradeService"] = std::make_unique<DataService>();
    core.m_services["HQDataService"] = std::make_unique<DataService>();
    core.m_services["HQDataMaintainSvr"] = std::make_unique<DataService>();
    auto stock = std::make_shared<SelfStockNotifyProtocol>();
    auto update = std::make_shared<UpdateNotifyProtocol>();

    struct Case {
        const char* lpszOperation;
        std::function<void()> run;
        std::function<std::string()> observed;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"DisConnectSession", [&] { bridge->DisConnectSession(0); },
         [&] {
             return pHQ->LastSent()->m_cls + "/" + std::to_string(pHQ->LastSent()->m_dwJobType);
         },
         "CTAJob_CloseEx/5"},
        {"ActivationSession", [&] { bridge->ActivationSession(3); },
         [&] { return std::to_string(pJY->m_nActivates.load()); }, "1"},
        {"SetSessionPolicy", [&] { bridge->SetSessionPolicy("101", true, ""); },
         [&] { return core.m_policy; }, "101,,1"},
        {"ZAVSetNetworkStatus", [&] { bridge->ZAVSetNetworkStatus(2); },
         [&] { return std::to_string(core.m_dwNetwork); }, "2"},
        {"HQSetNeedInfo", [&] { bridge->HQSetNeedInfo("8800", "u", "b", 33); },
         [&] {
             return core.ClientNamed("HQSession")->m_login + "|" +
                    std::filesystem::path(mgr.AppInfo().GetUserPath())
                        .parent_path()
                        .filename()
                        .string();
         },
         "8800,u,b,33|user_8800"},
        {"JYLoginSuccess 3", [&] { bridge->JYLoginSuccess("z3", "u", "b", 1, 3); },
         [&] { return core.ClientNamed("JY5xHSession")->m_login; }, "z3,u,b,1"},
        {"JYLoginSuccess 5 does nothing", [&] { bridge->JYLoginSuccess("z5", "u", "b", 1, 5); },
         [&] { return std::to_string(pJY->m_nLogins.load()); }, "1"},
        {"KwLoginSuccess", [&] { bridge->KwLoginSuccess("zk", "u", "b", 2); },
         [&] { return core.ClientNamed("KwSession")->m_login; }, "zk,u,b,2"},
        {"TCJYLoginSuccess without its connect record",
         [&] { bridge->TCJYLoginSuccess("z", "u", "b", 1, 2001); },
         [&] { return std::to_string(core.m_clients.size()); }, "3"},
        {"JYSetBranchID", [&] { bridge->JYSetBranchID(808, 3); },
         [&] { return std::to_string(pJY->m_client.m_dwBranch); }, "808"},
        {"TCJYSetBranchID without its connect record", [&] { bridge->TCJYSetBranchID(9, 2001); },
         [&] { return std::to_string(pJY->m_client.m_dwBranch); }, "808"},
        {"SelfStockDS",
         [&] { bridge->SelfStockDS(SelfStockNotifyParam(stock), 0, true, true, "user"); },
         [&] { return core.ClientNamed("HQSession")->m_services["SelfStockDS"]->m_calls[1]; },
         "FroceUp=1"},
        {"StockDSMerge", [&] { bridge->StockDSMerge(SelfStockNotifyParam(stock), 0, ""); },
         [&] { return core.ClientNamed("HQSession")->m_services["SelfStockDS"]->m_calls[7]; },
         "MergeDown=1"},
        {"Update", [&] { bridge->Update(UpdateNotifyParam(update), 0); },
         [&] {
             return core.ClientNamed("HQSession")->m_services["UpgradeService"]->m_calls.back();
         },
         "Run:"},
        {"HQDataMaintainSubscribeStock", [&] { bridge->HQDataMaintainSubscribeStock("600000", 1); },
         [&] { return core.m_services["HQDataMaintainSvr"]->m_calls.back(); },
         "SubscribeStock=600000,1"},
        {"HQDataMaintainUnSubscribeStock with an empty code",
         [&] { bridge->HQDataMaintainUnSubscribeStock("", 1); },
         [&] { return std::to_string(core.m_services["HQDataMaintainSvr"]->m_calls.size()); }, "1"},
        {"GetSecuZDT", [] {},
         [&] {
             platform::Array a = bridge->GetSecuZDT("600000", "名称", 1, 10.0);
             return a[0].String() + "," + a[1].String() + "|" +
                    core.m_services["HQDataService"]->m_calls.back();
         },
         "11.000,9.000|CalcDZT=600000,名称,10.000000,1"},
        {"GetSecuZDT with an empty name", [] {},
         [&] {
             platform::Array a = bridge->GetSecuZDT("600000", "", 1, 10.0);
             return a[0].String() + "," + a[1].String();
         },
         "0.000,0.000"},
        {"GetCurentConnectID and GetGroupID", [] {},
         [&] {
             return std::to_string(bridge->GetCurentConnectID(3)) + "," +
                    std::to_string(bridge->GetGroupID(3)) + "," +
                    std::to_string(bridge->GetCurentConnectID(7));
         },
         "2,100,-1"},
        {"GetInternetIP", [] {},
         [&] { return bridge->GetInternetIP(3) + "|" + bridge->GetInternetIP(7); }, "10.1.2.3|"},
        {"SetEnableHQSessionPushData", [&] { bridge->SetEnableHQSessionPushData(true); },
         [&] { return std::to_string(bridge->HQSessionPushData()); }, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lpszOperation);
        c.run();
        EXPECT_EQ(c.expected, c.observed());
    }
}

TEST_F(BridgeSessions, AddressesComeFromTheEngineConfigurationParsedOnce) {
    EXPECT_TRUE(bridge->GetCfgAddr("100").IsNull()) << "no configuration yet";
    core.m_roved.m_text = "<TAEngine><Cluster ID=";  // does not parse
    EXPECT_TRUE(bridge->GetCfgAddr("100").IsNull());
    core.m_roved.m_text =
        "<?xml version=\"1.0\" encoding=\"gb2312\"?><TAEngine><ClusterGroup>"
        "<Cluster ID=\"100\"><Host ID=\"1\" Addr=\"127.0.0.2\" Port=\"7001\"/>"
        "<Host ID=\"2\" Addr=\"\" Port=\"7002\"/><Host ID=\"2\" Addr=\"127.0.0.3\" Port=\"7003\"/>"
        "<Host ID=\"4\" Addr=\"127.0.0.4\"/></Cluster>"
        "<Cluster ID=\"101\"/></ClusterGroup></TAEngine>";
    const platform::Value hosts = bridge->GetCfgAddr("100");
    ASSERT_EQ(2u, hosts.Count());
    EXPECT_EQ("127.0.0.2", hosts[0]["ip"].String());
    EXPECT_EQ("7003", hosts[1]["port"].String());
    EXPECT_EQ(0u, bridge->GetCfgAddr("101").Count());
    EXPECT_TRUE(bridge->GetCfgAddr("101").IsArray());
    EXPECT_TRUE(bridge->GetCfgAddr("5").IsNull());

    Open(3);                             // cluster 100, host 2: the first host 2 lacks an address
    bridge->SetRovedXML("<TAEngine/>");  // the parsed document stays
    const platform::Value addr = bridge->GetCurentConnectAddr(3);
    EXPECT_EQ("127.0.0.3", addr["ip"].String());
    EXPECT_EQ("7003", addr["port"].String());
    EXPECT_TRUE(bridge->GetCurentConnectAddr(0).IsNull());  // no session: cluster 0
}

TEST_F(BridgeSessions, BranchLookupReadsTheBrokerListUnderTheCachesFolder) {
    EXPECT_EQ(-1, bridge->UseMapFindYYBID(33, "12345678"));  // no file
    const std::string folder = platform::Folders::Caches() + "/home/jycfg";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::string(CLIENT_TEST_DATA) + "/bridge/eTrade.xml",
                               folder + "/eTrade.xml");
    EXPECT_EQ(101, bridge->UseMapFindYYBID(33, "12345678"));
    EXPECT_EQ(900, bridge->UseMapFindYYBID(7, "12345678"));
    EXPECT_EQ(-1, bridge->UseMapFindYYBID(33, ""));
    EXPECT_EQ(-1, bridge->UseMapFindYYBID(34, "12345678"));
}

}  // namespace
