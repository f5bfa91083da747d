// The server tool's cluster records over the engine configuration document:
// reading (encoding names, missing attributes, several groups), saving (the
// group rebuilt as the engine element's last child, the rest kept, the
// result read back by the bridge's reader of the engine's document), the
// checks of a cluster and of the list as tables, and the free group IDs.
#include <gtest/gtest.h>

#include "engine_cfg_document.h"
#include "server_clusters.h"

namespace {

using settings::ClusterFault;
using settings::ClusterList;
using settings::EngineClusterDocument;

const char kDocument[] =
    "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n"
    "<Config><TAEngine><ClusterGroup Tag=\"old\">"
    "<Cluster ID=\"100\" Name=\"行情\" DefHost=\"1\" Balance=\"yes\">"
    "<Host ID=\"1\" Name=\"一号\" Addr=\"127.0.0.1\" Port=\"7709\" WeightFactor=\"5\"/>"
    "<Host ID=\"2\" Name=\"GB2312站\" Addr=\"127.0.0.2\" YYS=\"电信\" UseIPV6=\"1\"/></Cluster>"
    "<Cluster ID=\"200\"/></ClusterGroup>"
    "<Log Path=\"\" On=\"0\"/></TAEngine><Other Keep=\"1\"/></Config>";

TEST(EngineClusterDocument, ReadsEveryClusterWithAttributesAsTexts) {
    EngineClusterDocument doc;
    ASSERT_TRUE(doc.Load(kDocument));
    const ClusterList clusters = doc.Clusters();
    ASSERT_EQ(clusters.size(), 2u);
    EXPECT_EQ(clusters[0]->Name, "行情");
    EXPECT_EQ(clusters[0]->Balance, "yes");  // kept as read
    ASSERT_EQ(clusters[0]->hosts.size(), 2u);
    EXPECT_EQ(clusters[0]->hosts[0]->WeightFactor, "5");
    // The encoding's name is replaced everywhere, attribute values included.
    EXPECT_EQ(clusters[0]->hosts[1]->Name, "UTF-8站");
    EXPECT_EQ(clusters[0]->hosts[1]->Port, "");
    EXPECT_TRUE(clusters[1]->hosts.empty());
    EXPECT_EQ(clusters[1]->DefHost, "");

    // The engine element as the root, or inside any root, reads the same;
    // text that does not parse gives no document and nothing to save.
    EngineClusterDocument bare;
    ASSERT_TRUE(
        bare.Load("<TAEngine><ClusterGroup><Cluster ID=\"1\"/></ClusterGroup>"
                  "<ClusterGroup><Cluster ID=\"2\"/></ClusterGroup></TAEngine>"));
    ASSERT_EQ(bare.Clusters().size(), 2u);
    EXPECT_EQ(bare.Clusters()[1]->ID, "2");
    EngineClusterDocument broken;
    EXPECT_FALSE(broken.Load("<TAEngine><Cluster"));
    EXPECT_TRUE(broken.Clusters().empty());
    EXPECT_FALSE(broken.Save({}).has_value());
}

TEST(EngineClusterDocument, SavesTheEditedRecordsAndTheEngineReadsThem) {
    EngineClusterDocument doc;
    ASSERT_TRUE(doc.Load(kDocument));
    ClusterList clusters = doc.Clusters();
    clusters[0]->hosts[0]->Port = "8801";
    clusters.erase(clusters.begin() + 1);
    clusters.push_back(settings::NewClusterRecord("101"));
    clusters.back()->hosts[0]->Addr = "127.0.0.9";
    clusters.back()->hosts[0]->Port = "9901";
    const std::optional<std::string> text = doc.Save(clusters);
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("encoding=\"UTF-8\""), std::string::npos) << *text;
    // The group is rebuilt as the engine element's last child, without the
    // old group's attributes; what is around it stays.
    EXPECT_EQ(text->find("Tag=\"old\""), std::string::npos);
    EXPECT_LT(text->find("<Log"), text->find("<ClusterGroup"));
    EXPECT_NE(text->find("<Other Keep=\"1\""), std::string::npos);
    EXPECT_NE(text->find("ID=\"101\" Name=\"\" DefHost=\"1011\" Balance=\"\""), std::string::npos);

    EngineClusterDocument again;
    ASSERT_TRUE(again.Load(*text));
    const ClusterList read = again.Clusters();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->hosts[1]->Port, "");  // an empty attribute stays one
    // The engine's other host attributes are kept.
    EXPECT_EQ(read[0]->hosts[1]->others, (std::vector<std::pair<std::string, std::string>>{
                                             {"YYS", "电信"}, {"UseIPV6", "1"}}));
    EXPECT_EQ(read[1]->hosts[0]->ID, "1011");
    EXPECT_EQ(read[1]->hosts[0]->WeightFactor, "0");

    EngineCfgDocument engine;
    ASSERT_TRUE(engine.Load(*text));
    EXPECT_EQ(engine.HostAddress(100, 1)["port"].StringValue(), "8801");
    EXPECT_EQ(engine.HostAddress(101, 1011)["ip"].StringValue(), "127.0.0.9");
    EXPECT_TRUE(engine.HostAddress(200, 1).IsNull());
}

settings::ClusterRecord GoodCluster() {
    settings::ClusterRecord cluster;
    cluster.ID = "100";
    cluster.Name = "行情";
    cluster.DefHost = "1";
    for (const char* id : {"1", "2"}) {
        auto host = settings::NewHostRecord(id);
        host->Name = "站";
        host->Addr = "quotes-1.example";
        host->Port = "7709";
        cluster.hosts.push_back(host);
    }
    return cluster;
}

TEST(ClusterChecks, RefuseEachBadFieldAndPassAGoodCluster) {
    EXPECT_FALSE(ClusterFault(GoodCluster()).has_value());
    struct Case {
        const char* what;
        void (*spoil)(settings::ClusterRecord&);
        const char* message;
    } cases[] = {
        {"empty name", [](auto& c) { c.Name.clear(); }, "请把参数填写完整或正确"},
        {"empty default host", [](auto& c) { c.DefHost.clear(); }, "请把参数填写完整或正确"},
        {"default host not a host", [](auto& c) { c.DefHost = "3"; }, "请把参数填写完整或正确"},
        {"no hosts", [](auto& c) { c.hosts.clear(); }, "请把参数填写完整或正确"},
        {"shared host ID", [](auto& c) { c.hosts[1]->ID = "1"; }, "请把参数填写完整或正确"},
        {"host without name", [](auto& c) { c.hosts[1]->Name.clear(); }, "请把参数填写完整或正确"},
        {"host without port", [](auto& c) { c.hosts[0]->Port.clear(); }, "请把参数填写完整或正确"},
        {"address with a space", [](auto& c) { c.hosts[1]->Addr = "1.2.3.4 x"; },
         "服务器2的IP地址不正确"},
        {"address with a slash", [](auto& c) { c.hosts[0]->Addr = "host/../x"; },
         "服务器1的IP地址不正确"},
        {"port 0", [](auto& c) { c.hosts[0]->Port = "0"; }, "服务器1的端口号应为1-65535"},
        {"port 65536", [](auto& c) { c.hosts[0]->Port = "65536"; }, "服务器1的端口号应为1-65535"},
        {"port with a sign", [](auto& c) { c.hosts[0]->Port = "+80"; },
         "服务器1的端口号应为1-65535"},
        {"weight 101", [](auto& c) { c.hosts[1]->WeightFactor = "101"; },
         "服务器2的权重因子应为0-100"},
        {"weight not a number", [](auto& c) { c.hosts[1]->WeightFactor = "5kg"; },
         "服务器2的权重因子应为0-100"},
    };
    for (const Case& c : cases) {
        settings::ClusterRecord cluster = GoodCluster();
        c.spoil(cluster);
        EXPECT_EQ(ClusterFault(cluster).value_or("passed"), c.message) << c.what;
    }
    // The edges that pass: port 1 and 65535, weight 100 and none (the
    // engine's 0, as the shipped document has it), an IPv6 address.
    settings::ClusterRecord edges = GoodCluster();
    edges.hosts[0]->Port = "1";
    edges.hosts[1]->Port = "65535";
    edges.hosts[0]->WeightFactor = "100";
    edges.hosts[1]->WeightFactor.clear();
    edges.hosts[1]->Addr = "::1";
    EXPECT_FALSE(ClusterFault(edges).has_value());
}

TEST(ClusterChecks, SavingRefusesTheUsersFaultsAndNamesTheDocumentsOwn) {
    using settings::CheckClustersForSave;
    using settings::ClusterSnapshot;
    auto good = std::make_shared<settings::ClusterRecord>(GoodCluster());
    // As a shipped document may have them: an IPv6-only host without
    // "Addr", and a weight out of range.
    auto ipv6Only = std::make_shared<settings::ClusterRecord>(GoodCluster());
    ipv6Only->ID = "200";
    ipv6Only->hosts[1]->Addr.clear();
    ipv6Only->hosts[1]->others = {{"AddrIPV6", "::1"}, {"UseIPV6", "1"}};
    auto heavy = std::make_shared<settings::ClusterRecord>(GoodCluster());
    heavy->ID = "201";
    heavy->hosts[0]->WeightFactor = "250";
    const ClusterList read = {good, ipv6Only, heavy};
    const ClusterSnapshot snapshot(read);
    auto ClusterSaveCheckIs = [](const settings::ClusterSaveCheck& check, const char* edited,
                                 const char* fromFile) {
        EXPECT_EQ(check.edited.value_or(""), edited);
        EXPECT_EQ(check.fromFile.value_or(""), fromFile);
    };

    // Untouched: nothing to check, whatever the document holds.
    ClusterSaveCheckIs(CheckClustersForSave(read, snapshot), "", "");
    // The user changes a sound cluster: the document's faulty ones are
    // named, not refused.
    good->Name = "renamed";
    ClusterSaveCheckIs(CheckClustersForSave(read, snapshot), "", "集群200: 请把参数填写完整或正确");
    // ... and deleting them lets the save go.
    ClusterSaveCheckIs(CheckClustersForSave({good}, snapshot), "", "");
    // A change that breaks a cluster is refused, also in one of the
    // document's faulty clusters; a cluster added and never filled too.
    heavy->hosts[0]->Port = "0";
    ClusterSaveCheckIs(CheckClustersForSave(read, snapshot), "集群201: 服务器1的端口号应为1-65535",
                       "集群200: 请把参数填写完整或正确");
    heavy->hosts[0]->Port = "7709";
    ClusterSaveCheckIs(CheckClustersForSave({good, settings::NewClusterRecord("101")}, snapshot),
                       "集群101: 请把参数填写完整或正确", "");
    // A host edited through the shared record counts as a change of its
    // cluster.
    ipv6Only->hosts[1]->Addr = "not an address";
    ClusterSaveCheckIs(CheckClustersForSave(read, snapshot), "集群200: 服务器2的IP地址不正确", "");
    ipv6Only->hosts[1]->Addr.clear();
    // Two clusters of one group ID in the document are its own fault.
    auto twin = std::make_shared<settings::ClusterRecord>(GoodCluster());
    const ClusterSnapshot twins({good, twin});
    ClusterSaveCheckIs(CheckClustersForSave({good, twin}, twins), "", "");
    ClusterSaveCheckIs(CheckClustersForSave({twin, good}, twins), "", "集群ID重复: 100");
}

TEST(FreeGroupIDs, OfferTheUnusedCandidatesInOrderWithRepeats) {
    auto used = [](std::vector<std::string> ids) {
        ClusterList list;
        for (auto& id : ids) list.push_back(settings::NewClusterRecord(id));
        return list;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(settings::FreeGroupIDs({}, "", "", ""),
              (V{"100", "101", "102", "103", "200", "201", "202"}));
    EXPECT_EQ(settings::FreeGroupIDs(used({"100", "103"}), "100", "", "2"),
              (V{"101", "200", "201", "2"}));
    EXPECT_EQ(settings::FreeGroupIDs(used({"102"}), "200", "105", ""),
              (V{"100", "101", "200", "105", "200", "201", "202"}));
    EXPECT_TRUE(
        settings::FreeGroupIDs(used({"100", "101", "102", "103", "200", "201", "202"}), "", "", "")
            .empty());
}

}  // namespace
