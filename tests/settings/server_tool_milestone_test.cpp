// The server tool over the real session layer and engine against two
// loopback servers: the quote cluster replaced by one with two hosts and
// saved by leaving the tool; the client started again connects its quote
// session to the new default host. Then the configuration copied out to
// the exchange folder, changed there and copied in; the next start uses
// the changed file.
#include <fstream>

#include "client_ui_settings.h"
#include "files/atomic_file.h"
#include "dead_port.h"
#include "market_client_rig.h"
#include "temp_folder.h"
#include "zav_core.h"
#include "zav_service_locator.h"
#include "zav_tools.h"
#include "zav_tools_view_controller.h"

namespace settingstest {
namespace {

// The tool over a client's bridge, its view loaded as on opening.
struct OpenTool {
    explicit OpenTool(marketrig::Client& client) : core(client.bridge), locator(core, settings) {
        auto screen = settings::CreateZavToolsController(settings::kServerToolName, "", &locator,
                                                         [] { return settings::BrokerSites{}; });
        tool = std::dynamic_pointer_cast<settings::zavToolsViewController>(screen);
        tool->view();
    }
    core::ZavCore core;
    shell::ControllerCustomSetting settings;
    shell::ZavServiceLocator locator;
    std::shared_ptr<settings::zavToolsViewController> tool;
};

std::string EngineFile(marketrig::Client& client) {
    return platform::ReadWholeFile(client.Home() + "syscfg/roved.xml").value_or("");
}

// A client started on the engine file given (the rig writes its own first).
void StartOn(marketrig::Client& client, const std::string& engineFile) {
    ASSERT_TRUE(platform::WriteFileAtomically(client.Home() + "syscfg/roved.xml", engineFile));
    ASSERT_TRUE(client.Start());
    ASSERT_TRUE(client.ConnectQuotes());
}

TEST(ServerToolMilestone, TheSavedClusterAndTheCopiedInFileCarryTheNextStart) {
    TempFolder root;
    const std::string keys = root.Path() + "/Caches/home/srv";
    marketrig::MarketServer first(keys);
    marketrig::MarketServer second(keys);
    ASSERT_TRUE(first.started && second.started);
    const std::string secondPort = std::to_string(second.server->port());
    const std::string firstPort = std::to_string(first.server->port());

    std::string saved;
    {
        marketrig::Client client(root.Path(), first.server->port(), "phone");
        ASSERT_TRUE(client.Start());
        OpenTool open(client);
        settings::zavToolsViewController& tool = *open.tool;
        ASSERT_EQ(tool.clusters().size(), 2u);
        // The quote cluster deleted and added again under the picked ID,
        // with two hosts: the second server and a port where nobody listens.
        tool.commitEditingStyle(*tool.table(), ui::TableViewCellEditingStyle::kDelete,
                                ui::IndexPath{0, 1});
        tool.addCluster();
        ASSERT_EQ(tool.offeredIDs().front(), "100");
        tool.passValue(std::string("100"));
        const settings::ClusterRecordPtr added = tool.clusters().back();
        added->Name = "新行情";
        added->hosts[0]->Name = "second";
        added->hosts[0]->Addr = "127.0.0.1";
        added->hosts[0]->Port = secondPort;
        auto dead = settings::NewHostRecord("1002");
        dead->Name = "dead";
        dead->Addr = "127.0.0.1";
        dead->Port = std::to_string(DeadPort());
        added->hosts.push_back(dead);
        tool.buttonBack();
        saved = EngineFile(client);
        client.Close();
    }
    ASSERT_NE(saved.find("Port=\"" + secondPort + "\""), std::string::npos) << saved;

    std::string copiedIn;
    {
        const uint64_t acceptedBefore = second.server->server().accepted();
        marketrig::Client client(root.Path(), first.server->port(), "phone");
        StartOn(client, saved);
        EXPECT_EQ(client.bridge->GetCurentConnectID(0), 1001);
        EXPECT_GT(second.server->server().accepted(), acceptedBefore);

        // Copied out; in the exchange folder the dead host moved to the first
        // server and made the default, the other host's port closed; copied
        // in.
        OpenTool open(client);
        settings::zavToolsViewController& tool = *open.tool;
        tool.didSelectRowAtIndexPath(*tool.table(), ui::IndexPath{1, 1});  // "engine.xml"
        ASSERT_EQ(tool.checkedRows().front(), true);
        tool.copyoutData();
        const std::string exchanged = root.Path() + "/Documents/home/engine.xml";
        std::string text = platform::ReadWholeFile(exchanged).value_or("");
        ASSERT_NE(text.find("DefHost=\"1001\""), std::string::npos) << text;
        text.replace(text.find("DefHost=\"1001\""), 14, "DefHost=\"1002\"");
        // Whether the session seeks the fastest host or takes the default,
        // only the first server answers now.
        const std::string deadPort = std::to_string(DeadPort());
        for (const auto& [host, newPort] :
             {std::pair{"ID=\"1001\"", deadPort}, std::pair{"ID=\"1002\"", firstPort}}) {
            const size_t at = text.find(host);
            ASSERT_NE(at, std::string::npos);
            const size_t port = text.find("Port=\"", at) + 6;
            text.replace(port, text.find('"', port) - port, newPort);
        }
        ASSERT_TRUE(platform::WriteFileAtomically(exchanged, text));
        tool.copyinData();
        client.Close();
        copiedIn = EngineFile(client);
    }
    EXPECT_NE(copiedIn.find("DefHost=\"1002\""), std::string::npos) << copiedIn;
    {
        const uint64_t acceptedBefore = first.server->server().accepted();
        marketrig::Client client(root.Path(), first.server->port(), "phone");
        StartOn(client, copiedIn);
        EXPECT_EQ(client.bridge->GetCurentConnectID(0), 1002) << copiedIn;
        EXPECT_GT(first.server->server().accepted(), acceptedBefore);
        client.Close();
    }
}

}  // namespace
}  // namespace settingstest
