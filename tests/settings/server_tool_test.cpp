// The server tool and its editors in the client's frame over the fake
// session manager: the tool opened as the stock search's hidden code asks
// the table of screens for it, a cluster added under a picked free group
// ID with two hosts filled in the editors by taps and typing, the editors'
// refusals, and the document handed to the session layer only on the tool's
// own back button and only when every cluster passes.
#include "engine_cfg_document.h"
#include "server_clusters.h"
#include "settings_fixture.h"
#include "ui/alert_view.h"
#include "ui/text_field.h"
#include "zav_cluster_view.h"
#include "zav_host_view.h"
#include "zav_picker_view.h"
#include "zav_tools.h"
#include "zav_tools_view_controller.h"

namespace settingstest {
namespace {

using settings::ZavClusterView;
using settings::ZavHostView;
using settings::ZavPickerView;
using settings::zavToolsViewController;

const char kDocument[] =
    "<?xml version=\"1.0\" encoding=\"gb2312\"?>"
    "<Config><TAEngine><ClusterGroup>"
    "<Cluster ID=\"100\" Name=\"quotes\" DefHost=\"1\" Balance=\"NO\">"
    "<Host ID=\"1\" Name=\"one\" Addr=\"127.0.0.1\" Port=\"7709\" WeightFactor=\"0\"/>"
    "</Cluster></ClusterGroup></TAEngine></Config>";

class ServerToolTest : public SettingsTest {
protected:
    zavToolsViewController* OpenTool() {
        m_fake->SetRovedXML(kDocument);
        m_sites = {"", "", ""};
        // As the search's page router asks on the hidden code.
        shell::ScreenRequest request;
        request.key = settings::kToolsScreenKey;
        request.params = {{"name", "服务器配置"}, {"param", ""}};
        auto screen = m_client->screens().Make(request);
        EXPECT_TRUE(screen && screen->hidesBottomBarWhenPushed());
        currentTab()->pushViewController(screen, true);
        Settle();
        return TopAs<zavToolsViewController>();
    }
    void TapInAlert(const std::string& title) {
        ui::AlertView* alert = ui::AlertView::Showing();
        ASSERT_NE(alert, nullptr);
        for (int i = 0; i < alert->numberOfButtons(); ++i)
            if (alert->buttonTitleAtIndex(i) == title) {
                m_driver.Tap(*alert->buttonAtIndex(i));
                Settle();
                return;
            }
        FAIL() << "no button " << title;
    }
    void Type(ui::TextField* field, const std::string& text) {
        ASSERT_NE(field, nullptr);
        m_driver.Tap(*field);
        field->setText("");
        m_driver.TypeText(text);
        Settle();
    }
    // The host editor on top: its fields typed, the weight dragged.
    void FillHost(const std::string& name, const std::string& addr, const std::string& port) {
        auto* host = TopAs<ZavHostView>();
        ASSERT_NE(host, nullptr);
        Type(host->nameField(), name);
        Type(host->addrField(), addr);
        Type(host->portField(), port);
        host->dismissKeyboard();
        Settle();
        ui::Slider* slider = host->weightSlider();
        const ui::Rect r = slider->convertRectToView(slider->bounds(), nullptr);
        m_driver.Drag({r.x() + 10, r.MidY()}, {r.MaxX() + 50, r.MidY()});
        Settle();
        EXPECT_EQ(host->weightLabel()->text(), "100");
        Back();
    }
};

TEST_F(ServerToolTest, AddsAClusterWithTwoHostsAndSavesItOnLeaving) {
    zavToolsViewController* tool = OpenTool();
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->clusters().size(), 1u);
    ASSERT_NE(m_driver.FindByText("100"), nullptr);
    ASSERT_NE(m_driver.FindByText("engine.xml"), nullptr);

    TapText("添加");
    auto* picker = TopAs<ZavPickerView>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->pickerData,
              (std::vector<std::string>{"101", "102", "103", "200", "201", "202"}));
    TapText("选 择");
    ASSERT_EQ(Top(), tool);
    ASSERT_EQ(tool->clusters().size(), 2u);
    EXPECT_EQ(tool->clusters()[1]->ID, "101");

    TapText("101");
    auto* cluster = TopAs<ZavClusterView>();
    ASSERT_NE(cluster, nullptr);
    // The new cluster's one host, then a second one added under a typed ID.
    TapText("1011");
    FillHost("甲站", "127.0.0.1", "17709");
    ASSERT_EQ(Top(), cluster);
    TapText("添加");
    ASSERT_NE(ui::AlertView::Showing(), nullptr);
    m_driver.TypeText("1011");
    TapInAlert("确定");
    EXPECT_EQ(ShowingAlertMessage(), "不能添加已有ID");
    DismissAlerts();
    TapText("添加");
    m_driver.TypeText("1012");
    TapInAlert("确定");
    ASSERT_NE(TopAs<ZavHostView>(), nullptr);  // the new host opens at once
    FillHost("乙站", "localhost", "17710");
    ASSERT_EQ(Top(), cluster);
    EXPECT_NE(m_driver.FindByText("1012"), nullptr);

    // Without a name the editor refuses to go, the typed text kept.
    Back();
    EXPECT_EQ(ShowingAlertMessage(), "请把参数填写完整或正确");
    DismissAlerts();
    ASSERT_EQ(Top(), cluster);
    Type(cluster->nameField(), "新集群");
    m_driver.Tap(*cluster->balanceSwitch());
    Settle();
    EXPECT_EQ(cluster->cluster()->Balance, "YES");
    Back();
    ASSERT_EQ(Top(), tool);
    EXPECT_EQ(m_fake->GetRovedXML(), std::optional<std::string>(kDocument));  // not yet

    Back();
    EXPECT_NE(Top(), tool);
    const std::string saved = m_fake->GetRovedXML().value_or("");
    settings::EngineClusterDocument read;
    ASSERT_TRUE(read.Load(saved)) << saved;
    const settings::ClusterList clusters = read.Clusters();
    ASSERT_EQ(clusters.size(), 2u);
    const settings::ClusterRecord& added = *clusters[1];
    EXPECT_EQ(added.Name, "新集群");
    EXPECT_EQ(added.DefHost, "1011");
    EXPECT_EQ(added.Balance, "YES");
    ASSERT_EQ(added.hosts.size(), 2u);
    EXPECT_EQ(added.hosts[1]->Addr, "localhost");
    EXPECT_EQ(added.hosts[1]->WeightFactor, "100");
    EngineCfgDocument engine;
    ASSERT_TRUE(engine.Load(saved));
    EXPECT_EQ(engine.HostAddress(101, 1011)["port"].StringValue(), "17709");
}

TEST_F(ServerToolTest, RefusesBadFieldsAndSavesNothing) {
    zavToolsViewController* tool = OpenTool();
    ASSERT_NE(tool, nullptr);
    TapText("100");
    auto* cluster = TopAs<ZavClusterView>();
    ASSERT_NE(cluster, nullptr);
    TapText("1");
    auto* host = TopAs<ZavHostView>();
    ASSERT_NE(host, nullptr);
    Type(host->portField(), "70000");
    Back();
    ASSERT_EQ(Top(), cluster);
    Back();
    EXPECT_EQ(ShowingAlertMessage(), "服务器1的端口号应为1-65535");
    DismissAlerts();
    ASSERT_EQ(Top(), cluster);
    // The one host cannot be deleted.
    TapText("删除");
    EXPECT_EQ(ShowingAlertMessage(), "请至少保留一个Host");
    DismissAlerts();

    // A cluster added and never opened keeps the tool from saving.
    cluster->cluster()->hosts[0]->Port = "7709";
    Back();
    ASSERT_EQ(Top(), tool);
    TapText("添加");
    TapText("选 择");
    ASSERT_EQ(Top(), tool);
    Back();
    EXPECT_EQ(ShowingAlertMessage(), "集群101: 请把参数填写完整或正确");
    DismissAlerts();
    EXPECT_EQ(Top(), tool);
    EXPECT_EQ(m_fake->GetRovedXML(), std::optional<std::string>(kDocument));

    // Deleted in editing mode, the cluster goes and the rest is saved.
    TapText("删除");
    ASSERT_TRUE(tool->table()->isEditing());
    tool->commitEditingStyle(*tool->table(), ui::TableViewCellEditingStyle::kDelete,
                             ui::IndexPath{0, 2});
    Settle();
    ASSERT_EQ(tool->clusters().size(), 1u);
    Back();
    EXPECT_NE(Top(), tool);
    EXPECT_NE(m_fake->GetRovedXML().value_or("").find("Port=\"7709\""), std::string::npos);
}

TEST_F(ServerToolTest, ADocumentsFaultyClusterIsNamedWithTheChoiceToLeaveUnsaved) {
    // The document brings a cluster the editor would refuse: an IPv6-only
    // host without "Addr".
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Config><TAEngine><ClusterGroup>"
        "<Cluster ID=\"100\" Name=\"quotes\" DefHost=\"1\" Balance=\"NO\">"
        "<Host ID=\"1\" Name=\"one\" Addr=\"127.0.0.1\" Port=\"7709\" WeightFactor=\"0\"/>"
        "</Cluster><Cluster ID=\"200\" Name=\"v6\" DefHost=\"1\" Balance=\"NO\">"
        "<Host ID=\"1\" Name=\"six\" Addr=\"\" Port=\"7709\" AddrIPV6=\"::1\" UseIPV6=\"1\"/>"
        "</Cluster></ClusterGroup></TAEngine></Config>";
    auto Open = [&] {
        zavToolsViewController* tool = OpenTool();
        m_fake->SetRovedXML(document);
        tool->LoadRoVEDXml();
        tool->table()->reloadData();
        Settle();
        return tool;
    };
    // Nothing changed: the back button leaves as ever.
    zavToolsViewController* tool = Open();
    ASSERT_EQ(tool->clusters().size(), 2u);
    Back();
    EXPECT_NE(Top(), tool);
    EXPECT_EQ(ui::AlertView::Showing(), nullptr);

    // The user renames the sound cluster in its editor: leaving names the
    // other one, and "返回修改" stays with nothing written.
    tool = Open();
    TapText("100");
    auto* cluster = TopAs<ZavClusterView>();
    ASSERT_NE(cluster, nullptr);
    Type(cluster->nameField(), "renamed");
    cluster->nameField()->resignFirstResponder();
    Back();
    ASSERT_EQ(Top(), tool);
    const std::optional<std::string> before = m_fake->GetRovedXML();
    Back();
    ui::AlertView* alert = ui::AlertView::Showing();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), std::string("集群200: 请把参数填写完整或正确") +
                                    zavToolsViewController::kFromFileNote);
    TapInAlert(zavToolsViewController::kStayTitle);
    EXPECT_EQ(Top(), tool);
    EXPECT_EQ(m_fake->GetRovedXML(), before);
    // "不保存离开" leaves, still writing nothing.
    Back();
    TapInAlert(zavToolsViewController::kLeaveTitle);
    EXPECT_NE(Top(), tool);
    EXPECT_EQ(m_fake->GetRovedXML(), before);

    // Deleting the faulty cluster lets the edit be saved.
    tool = Open();
    TapText("100");
    cluster = TopAs<ZavClusterView>();
    ASSERT_NE(cluster, nullptr);
    Type(cluster->nameField(), "renamed");
    cluster->nameField()->resignFirstResponder();
    Back();
    TapText("删除");
    tool->commitEditingStyle(*tool->table(), ui::TableViewCellEditingStyle::kDelete,
                             ui::IndexPath{0, 2});
    Settle();
    Back();
    EXPECT_NE(Top(), tool);
    const std::string saved = m_fake->GetRovedXML().value_or("");
    EXPECT_NE(saved.find("Name=\"renamed\""), std::string::npos) << saved;
    EXPECT_EQ(saved.find("ID=\"200\""), std::string::npos) << saved;
}

TEST_F(ServerToolTest, TheFactoryMakesOnlyTheServerTool) {
    EXPECT_EQ(settings::CreateZavToolsController("其他", "", &locator(), nullptr), nullptr);
    // Every group ID in use: no picker, the alert.
    m_fake->SetRovedXML(
        "<TAEngine><ClusterGroup><Cluster ID=\"100\"/><Cluster ID=\"101\"/>"
        "<Cluster ID=\"102\"/><Cluster ID=\"103\"/><Cluster ID=\"200\"/><Cluster ID=\"201\"/>"
        "<Cluster ID=\"202\"/></ClusterGroup></TAEngine>");
    auto screen = settings::CreateZavToolsController("服务器配置", "", &locator(),
                                                     [] { return settings::BrokerSites{}; });
    ASSERT_NE(screen, nullptr);
    currentTab()->pushViewController(screen, false);
    Settle();
    TapText("添加");
    EXPECT_EQ(ShowingAlertMessage(), "ID已全部被使用。");
    DismissAlerts();
    EXPECT_EQ(Top(), screen.get());
}

}  // namespace
}  // namespace settingstest
