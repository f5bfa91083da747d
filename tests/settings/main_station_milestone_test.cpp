// The host policy the main-station chooser hands over, against two loopback
// servers (and a third host where nothing listens) over the real session
// layer and engine: choosing the other host moves the connected quote
// session to the other server and is stored for the next start; a host the
// cluster does not list is not taken.
#include <fstream>

#include "dead_port.h"
#include "market_client_rig.h"
#include "temp_folder.h"

namespace settingstest {
namespace {

std::string TwoServers(uint16_t first, uint16_t second, uint16_t dead) {
    auto host = [](const char* id, const char* name, uint16_t port) {
        return std::string("<Host ID=\"") + id + "\" Name=\"" + name +
               "\" Addr=\"127.0.0.1\" Port=\"" + std::to_string(port) + "\"/>";
    };
    return "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<TAEngine>"
           "<CertRoot><Root Path=\"srv/\"/></CertRoot><ClusterGroup>"
           "<Cluster ID=\"100\" Name=\"quotes\" DefHost=\"1\" Balance=\"NO\">" +
           host("1", "first", first) + host("2", "second", second) + host("3", "dead", dead) +
           "</Cluster><Cluster ID=\"200\" Name=\"quotes2\" DefHost=\"1\">" +
           host("1", "first", first) + "</Cluster></ClusterGroup></TAEngine>\n";
}

TEST(MainStationMilestone, TheChosenHostCarriesTheQuoteSession) {
    TempFolder root;
    const std::string keys = root.Path() + "/Caches/home/srv";
    // Both servers sign with the keys of one folder, which the client trusts.
    marketrig::MarketServer first(keys);
    marketrig::MarketServer second(keys);
    ASSERT_TRUE(first.started && second.started);
    marketrig::Client client(root.Path(), first.server->port(), "phone");
    std::ofstream(client.Home() + "syscfg/roved.xml", std::ios::trunc)
        << TwoServers(first.server->port(), second.server->port(), DeadPort());
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.ConnectQuotes());
    SessionMgrBridge& bridge = *client.bridge;
    // Connected to one of the two servers; the policy moves it to the other.
    const int64_t start = bridge.GetCurentConnectID(0);
    ASSERT_TRUE(start == 1 || start == 2) << start;
    const std::string other = start == 1 ? "2" : "1";
    loopback::Server& target = (start == 1 ? second : first).server->server();
    const uint64_t acceptedBefore = target.accepted();
    bridge.SetSessionPolicy("100", false, other);
    EXPECT_TRUE(marketrig::Client::RunUntil([&] {
        return bridge.GetCurentConnectID(0) == std::stoll(other) &&
               target.accepted() > acceptedBefore;
    })) << bridge.GetCurentConnectID(0);
    // Stored for the next start.
    const platform::Value stored = bridge.GetRovedSetJson();
    EXPECT_EQ(stored["HostSet"]["100"]["DefHost"].StringValue(), other);
    EXPECT_EQ(stored["HostSet"]["100"]["Balance"].IntegerValue(), 0);
    // A host the cluster does not list is not taken.
    bridge.SetSessionPolicy("100", false, "9");
    EXPECT_EQ(bridge.GetRovedSetJson()["HostSet"]["100"]["DefHost"].StringValue(), other);
    client.Close();
}

}  // namespace
}  // namespace settingstest
